#ifndef QUORVID_FFMPEGCOMMAND_H
#define QUORVID_FFMPEGCOMMAND_H

#include "engine/ffmpeg/shellquote.h"

#include <wx/arrstr.h>
#include <wx/string.h>

// How a script's line treats an output that exists when the line runs.
enum class ScriptExisting
{
    Replace,  // write over it, as Execute does when told to
    Skip      // leave it and do nothing: a script run again makes only what is missing
};

// One ffmpeg run, kept as its argument slots so that the same command can be
// executed without a shell and written as one script line that reads like
// the command the user would type.
struct FfmpegCommand
{
    enum Kind
    {
        Convert,        // ffmpeg -i "in" SWITCHES -y "out"
        Cut,            // ffmpeg SEEK -i "in" SWITCHES -y "out"
        CutWithLength,  // ffmpeg SEEK -i "in" DURATION SWITCHES -y "out"
        Join            // ffmpeg -safe 0 -f concat -i "list" SWITCHES -y "out"
    };

    Kind kind = Convert;
    wxArrayString seek;      // "-ss" and the start text, or nothing
    wxString input;          // input file, or the concatenation list
    wxArrayString duration;  // "-t" and the length, or nothing
    wxArrayString switches;  // the user's switches, already split
    wxString output;

    // The argument vector to execute; the first element is "ffmpeg".
    wxArrayString Arguments() const;
    // The command as one POSIX sh line: paths double-quoted where sh leaves
    // them alone, else single-quoted; other arguments bare when safe.
    wxString Line(ShellReader reader) const;
    // The command alone as a script would run it.
    wxString ScriptLine() const { return Line(ShellReader::Script); }
    // The line for a script file, which stands alone and can be run again:
    // ffmpeg writes PartialOutput(), renamed to the output only when it
    // succeeded, and removed otherwise, when the line fails (status 1), so
    // a line killed half-way leaves nothing under the real name. With
    // Skip, a line whose output exists does nothing.
    //   ffmpeg ... -y "/o/.a.partial.mkv" && mv -f "/o/.a.partial.mkv" "/o/a.mkv" || { rm -f "/o/.a.partial.mkv"; false; }
    //   [ -e "/o/a.mkv" ] || { ffmpeg ... ; }
    wxString ScriptFileLine(ScriptExisting existing) const;
    // Where a script's line has ffmpeg write: a hidden name beside the
    // output, with the output's extension, so ffmpeg picks the same format.
    wxString PartialOutput() const;
    // The line shown and copied: text only, and when pasted into a shell it
    // runs what Arguments() runs.
    wxString ShownLine() const { return Line(ShellReader::Person); }

private:
    // The template's slots into `line`, writing to `outputPath`.
    void AddCommand(ShellLine& line, const wxString& outputPath) const;
};

FfmpegCommand MakeConvertCommand(const wxString& input, const wxArrayString& switches, const wxString& output);
// seekSwitch and durationSwitch as the segment times give them ("-ss 10",
// "-t 9.5", or empty).
FfmpegCommand MakeCutCommand(const wxString& seekSwitch, const wxString& input, const wxString& durationSwitch,
                             const wxArrayString& switches, const wxString& output);
FfmpegCommand MakeJoinCommand(const wxString& listFile, const wxArrayString& switches, const wxString& output);

// Splits the switches text into arguments with sh word rules: blanks
// separate, single and double quotes group, backslash escapes; nothing is
// expanded. Returns false, with `error` saying why, on an unbalanced quote
// or a trailing backslash.
bool SplitSwitches(const wxString& text, wxArrayString& arguments, wxString& error);

// The launched form of a command: `arguments` ("ffmpeg", ..., "-y", out)
// with "-progress pipe:<fd>" added right after the program, and "-nostats"
// too when `quiet`, where nobody reads the stats line. Only for the list
// that is started: a script line or a command shown to the user is made
// from the command as it was.
wxArrayString WithProgressSwitches(const wxArrayString& arguments, int fd, bool quiet);

#endif
