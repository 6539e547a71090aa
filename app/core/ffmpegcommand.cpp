/*
 * Builds ffmpeg commands and renders them in two forms: an argument vector to run without a shell,
 * and a line of sh text for a script. The Make functions fill the slots of an FfmpegCommand and
 * set its kind; Arguments and ScriptLine then lay the same slots out in the same order, so a
 * change to one needs the matching change in the other. Quoting happens only in ScriptLine, since
 * the vector's elements reach ffmpeg as they are. SplitSwitches goes the other way, turning typed
 * switches into the separate arguments that the switches slot holds.
 */
#include "app/core/ffmpegcommand.h"

#include <wx/translation.h>

namespace
{
// Characters outside ASCII count as unsafe, and so do blanks, * and ~; they merely cause the word
// to be quoted.
bool IsShellSafe(wxUniChar c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return wxString("_@%+=:,./-").Find(c) != wxNOT_FOUND;
}

wxString SingleQuote(const wxString& text)
{
    wxString quoted = text;
    // A single-quoted sh string cannot hold a single quote, so each one closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.Replace("'", "'\\''");
    return "'" + quoted + "'";
}

wxString JoinWords(const wxArrayString& words)
{
    wxString line;
    for (const wxString& word : words)
    {
        // An empty line means the first word, since QuoteShellWord returns at least '' even for an
        // empty argument.
        if (!line.empty())
            line += " ";
        line += QuoteShellWord(word);
    }
    return line;
}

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

wxString QuoteShellWord(const wxString& word)
{
    // Written bare, an empty argument would vanish from the line and the ones after it would move
    // up a place.
    if (word.empty())
        return "''";
    for (wxUniChar c : word)
        if (!IsShellSafe(c))
            return SingleQuote(word);
    return word;
}

wxString QuoteShellPath(const wxString& path)
{
    // Inside double quotes sh still expands $, ` and \, and " ends the quote.
    for (wxUniChar c : path)
        if (c == '$' || c == '`' || c == '\\' || c == '"')
            return SingleQuote(path);
    return "\"" + path + "\"";
}

wxArrayString FfmpegCommand::Arguments() const
{
    wxArrayString args;
    args.push_back("ffmpeg");
    Append(args, seek);
    // Options before -i apply to the input. Without -safe 0 the concat reader refuses absolute
    // paths in the list.
    if (kind == Join)
    {
        for (const char* arg : {"-safe", "0", "-f", "concat"})
            args.push_back(arg);
    }
    args.push_back("-i");
    args.push_back(input);
    // An empty slot adds nothing, so the seek and duration slots need no check of the kind here,
    // unlike in ScriptLine.
    Append(args, duration);
    Append(args, switches);
    // With -y ffmpeg overwrites an existing output without asking, so any question about it has to
    // be settled before the run.
    args.push_back("-y");
    args.push_back(output);
    return args;
}

wxString FfmpegCommand::ScriptLine() const
{
    // Each template slot is joined with single blanks, so an empty slot
    // leaves two blanks, as the typed command would.
    wxString line = "ffmpeg ";
    switch (kind)
    {
    case Convert:
        break;
    case Cut:
    case CutWithLength:
        line += JoinWords(seek) + " ";
        break;
    case Join:
        line += "-safe 0 -f concat ";
        break;
    }
    line += "-i " + QuoteShellPath(input) + " ";
    if (kind == CutWithLength)
        line += JoinWords(duration) + " ";
    line += JoinWords(switches) + " -y " + QuoteShellPath(output);
    return line;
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
    // The kind has to agree with the slots: ScriptLine prints the duration only for CutWithLength,
    // while Arguments adds whatever the slot holds.
    command.kind = durationSwitch.empty() ? FfmpegCommand::Cut : FfmpegCommand::CutWithLength;
    command.seek = SplitSwitchAndValue(seekSwitch);
    command.duration = SplitSwitchAndValue(durationSwitch);
    return command;
}

FfmpegCommand MakeJoinCommand(const wxString& listFile, const wxArrayString& switches, const wxString& output)
{
    // The list file takes the input slot, so it is what follows -i.
    FfmpegCommand command = MakeConvertCommand(listFile, switches, output);
    command.kind = FfmpegCommand::Join;
    return command;
}

bool SplitSwitches(const wxString& text, wxArrayString& arguments, wxString& error)
{
    arguments.clear();
    wxString word;
    // Kept apart from word.empty() so that a quoted empty string still counts as an argument:
    // -metadata "" gives two arguments, the second one empty.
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
            // The closing quote does not end the word, so 'a b'c gives "a bc". A backslash has no
            // meaning in here.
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
                    // Moves onto the escaped character only; the loop's own increment then steps
                    // past it.
                    it = next;
                }
                else if (next != text.end() && wxString("$`\"\\").Find(*next) != wxNOT_FOUND)
                {
                    it = next;
                    word += *it;
                }
                else
                {
                    // Before any other character the backslash stays: "a\d" keeps all three
                    // characters.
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
        // Arguments already split off are dropped, so a failed call leaves none behind.
        arguments.clear();
        return false;
    }
    // The last word usually has no blank after it to push it.
    if (inWord)
        arguments.push_back(word);
    return true;
}
