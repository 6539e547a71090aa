/*
 * Builds one record per file, as plain text or as JSON, each closed by its own line feed. Both
 * forms pass the reason through OneLine, so an error of several lines cannot split a record. They
 * differ in how names are encoded: the text form uses the file system's encoding, the JSON form
 * UTF-8.
 */
#include "engine/run/runreport.h"

#include "engine/files/pathtext.h"

#include <wx/strconv.h>

#include <cstdio>

namespace
{
const char* StatusWord(FileReport::Status status)
{
    switch (status)
    {
    case FileReport::Done:
        return "Done";
    case FileReport::Failed:
        return "Failed";
    case FileReport::Skipped:
        return "Skipped";
    case FileReport::Stopped:
        return "Stopped";
    }
    // Reached only by a value outside the enumeration.
    return "Failed";
}

// A name's bytes as the file system holds them.
std::string NameBytes(const wxString& name)
{
    const wxScopedCharBuffer bytes = name.mb_str(*wxConvFileName);
    return std::string(bytes.data(), bytes.length());
}

std::string JsonString(const wxString& text)
{
    std::string json = "\"";
    const wxScopedCharBuffer utf8 = text.utf8_str();
    for (size_t i = 0; i < utf8.length(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '"' || c == '\\')
        {
            json += '\\';
            json += char(c);
        }
        else if (c < 0x20 || c == 0x7F)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        }
        else
        {
            json += char(c);
        }
    }
    return json + "\"";
}
}  // namespace

wxString OneLine(const wxString& text)
{
    wxString line;
    bool blank = false;
    for (wxUniChar c : text)
    {
        const bool lineEnd = c == '\n' || c == '\r';
        if (lineEnd || c == ' ')
        {
            // A blank is only remembered here and written before the next other character, so runs
            // of them shrink to one space and both ends are trimmed: " a\r\n b\n" gives "a b".
            blank = !line.empty();
            continue;
        }
        if (blank)
            line += ' ';
        blank = false;
        line += c;
    }
    return line;
}

std::string ReportLine(const FileReport& report)
{
    std::string line = NameBytes(PathText::DisplayLine(report.file)) + ": " + StatusWord(report.status);
    if (report.status == FileReport::Failed && !report.reason.empty())
        line += ": " + NameBytes(OneLine(report.reason));
    return line + "\n";
}

std::string ReportJson(const FileReport& report)
{
    wxString status = StatusWord(report.status);
    status.MakeLower();
    return "{\"file\":" + JsonString(report.file) + ",\"output\":" + JsonString(report.output) +
           ",\"status\":" + JsonString(status) + ",\"reason\":" + JsonString(OneLine(report.reason)) + "}\n";
}
