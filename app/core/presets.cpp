#include "app/core/presets.h"

#include "common/kwxfilecommon.h"

#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/txtstrm.h>
#include <wx/wfstream.h>

wxArrayString BuiltInPresets()
{
    static const char* const presets[] = {
        "-vcodec copy -acodec copy",
        "-sn -an -crf 20 -vcodec libx264",
        "-sn -crf 20 -vcodec libx264 -acodec aac",
        "-sn -crf 20 -vcodec libx264 -vf format=yuv420p -acodec aac",
        "-sn -crf 20 -vcodec libx264 -b:a 256k -ac 2 -clev 1.414 -slev .5",
        "-sn -vcodec copy -b:a 256k -ac 2 -clev 1.414 -slev .5",
        "-sn -crf 20 -vcodec libx264 -filter:v scale=720:trunc(ow/a/2)*2 -c:a copy",
        "-sn -crf 20 -vcodec libx264 -filter:v scale=trunc(oh*a/2)*2:720 -c:a aac",
        "-sn -crf 20 -vcodec libx264 -filter:v scale=720:trunc(ow/a/2)*2 -b:a 256k -ac 2 -clev 1.414 -slev .5",
        "-sn -vcodec libx264 -acodec aac -max_muxing_queue_size 9999",
        "-metadata:s:v rotate=\"-90\" -codec copy",
        "-sn -vn -acodec libmp3lame",
    };
    wxArrayString list;
    for (const char* preset : presets)
        list.push_back(preset);
    return list;
}

wxArrayString ReadPresetsFile(const wxString& path)
{
    wxArrayString presets;
    if (!wxFileName::FileExists(path))
        return presets;
    wxFFileInputStream stream(path, "rb");
    if (!stream.IsOk() || stream.Eof())
        return presets;
    // wxTextInputStream ends lines at LF, CR LF and a lone CR alike.
    wxConvAuto converter;
    wxTextInputStream text(stream, " \t", converter);
    while (stream.IsOk() && !stream.Eof())
    {
        wxString line = text.ReadLine();
        ksFileCommon::TrimLeading(line, " \t");
        ksFileCommon::TrimTrailing(line, " \t");
        if (!line.empty())
            presets.push_back(line);
    }
    return presets;
}

wxArrayString PresetsFileLocations(const wxString& resourcesDir, const wxString& userConfigDir)
{
    wxArrayString files;
    files.push_back(wxFileName(resourcesDir, "commandlines.txt").GetFullPath());
    files.push_back(wxFileName(userConfigDir, "commandlines.txt").GetFullPath());
    return files;
}
