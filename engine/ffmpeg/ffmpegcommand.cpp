#include "engine/ffmpeg/ffmpegcommand.h"

#include <wx/translation.h>

namespace
{
void Append(wxArrayString& to, const wxArrayString& from)
{
    for (const wxString& item : from)
        to.push_back(item);
}

// "-ss 10" -> {"-ss", "10"}: the switch and what follows its first blank,
// without the blanks a shell would have dropped around it.
wxArrayString SplitSwitchAndValue(const wxString& text)
{
    wxArrayString pair;
    if (!text.empty())
    {
        pair.push_back(text.BeforeFirst(' '));
        pair.push_back(text.AfterFirst(' ').Strip(wxString::both));
    }
    return pair;
}
}

wxArrayString FfmpegCommand::Arguments() const
{
    wxArrayString args;
    args.push_back("ffmpeg");
    Append(args, seek);
    if (kind == Join)
    {
        for (const char* arg : {"-safe", "0", "-f", "concat"})
            args.push_back(arg);
    }
    args.push_back("-i");
    args.push_back(input);
    Append(args, duration);
    Append(args, switches);
    args.push_back("-y");
    args.push_back(output);
    return args;
}

wxString FfmpegCommand::Line(ShellReader reader) const
{
    // Each template slot is joined with single blanks, so an empty slot
    // leaves two blanks, as the typed command would.
    ShellLine line(reader);
    line.AddText("ffmpeg ");
    switch (kind)
    {
    case Convert:
        break;
    case Cut:
    case CutWithLength:
        line.AddWords(seek);
        line.AddText(" ");
        break;
    case Join:
        line.AddText("-safe 0 -f concat ");
        break;
    }
    line.AddText("-i ");
    line.AddPath(input);
    line.AddText(" ");
    if (kind == CutWithLength)
    {
        line.AddWords(duration);
        line.AddText(" ");
    }
    line.AddWords(switches);
    line.AddText(" -y ");
    line.AddPath(output);
    return line.Line();
}

FfmpegCommand MakeConvertCommand(const wxString& input, const wxArrayString& switches, const wxString& output)
{
    FfmpegCommand command;
    command.kind = FfmpegCommand::Convert;
    command.input = input;
    command.switches = switches;
    command.output = output;
    return command;
}

FfmpegCommand MakeCutCommand(const wxString& seekSwitch, const wxString& input, const wxString& durationSwitch,
                             const wxArrayString& switches, const wxString& output)
{
    FfmpegCommand command = MakeConvertCommand(input, switches, output);
    command.kind = durationSwitch.empty() ? FfmpegCommand::Cut : FfmpegCommand::CutWithLength;
    command.seek = SplitSwitchAndValue(seekSwitch);
    command.duration = SplitSwitchAndValue(durationSwitch);
    return command;
}

FfmpegCommand MakeJoinCommand(const wxString& listFile, const wxArrayString& switches, const wxString& output)
{
    FfmpegCommand command = MakeConvertCommand(listFile, switches, output);
    command.kind = FfmpegCommand::Join;
    return command;
}

bool SplitSwitches(const wxString& text, wxArrayString& arguments, wxString& error)
{
    arguments.clear();
    wxString word;
    bool inWord = false;
    enum { Plain, Single, Double } state = Plain;
    for (auto it = text.begin(); it != text.end(); ++it)
    {
        const wxUniChar c = *it;
        switch (state)
        {
        case Plain:
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            {
                if (inWord)
                    arguments.push_back(word);
                word.clear();
                inWord = false;
            }
            else if (c == '\'')
            {
                state = Single;
                inWord = true;
            }
            else if (c == '"')
            {
                state = Double;
                inWord = true;
            }
            else if (c == '\\')
            {
                if (++it == text.end())
                {
                    error = _("The switches end with a lone backslash.");
                    arguments.clear();
                    return false;
                }
                // A backslash before a line break joins the lines, as in sh.
                if (*it == '\n')
                    break;
                word += *it;
                inWord = true;
            }
            else
            {
                word += c;
                inWord = true;
            }
            break;
        case Single:
            if (c == '\'')
                state = Plain;
            else
                word += c;
            break;
        case Double:
            if (c == '"')
            {
                state = Plain;
            }
            else if (c == '\\')
            {
                // Inside double quotes a backslash escapes only $ ` " \ and a
                // line break; a backslash and line break vanish together.
                auto next = it + 1;
                if (next != text.end() && *next == '\n')
                {
                    it = next;
                }
                else if (next != text.end() && wxString("$`\"\\").Find(*next) != wxNOT_FOUND)
                {
                    it = next;
                    word += *it;
                }
                else
                {
                    word += c;
                }
            }
            else
            {
                word += c;
            }
            break;
        }
    }
    if (state != Plain)
    {
        error = state == Single ? _("The switches have a single quote (') that is not closed.")
                                : _("The switches have a double quote (\") that is not closed.");
        arguments.clear();
        return false;
    }
    if (inWord)
        arguments.push_back(word);
    return true;
}

wxArrayString WithProgressSwitches(const wxArrayString& arguments, int fd, bool quiet)
{
    wxArrayString launched;
    if (arguments.empty())
        return launched;
    launched.push_back(arguments[0]);
    launched.push_back("-progress");
    launched.push_back(wxString::Format("pipe:%d", fd));
    if (quiet)
        launched.push_back("-nostats");
    for (size_t i = 1; i < arguments.size(); ++i)
        launched.push_back(arguments[i]);
    return launched;
}
