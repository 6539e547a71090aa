/*
 * Describes one ffmpeg run and renders it either as an argument list for launching or as shell
 * text. The Make functions set the kind and fill the slots; Arguments and AddCommand then lay the
 * slots out in the same order, so a change to one must be made in the other. SplitSwitches turns
 * typed switches into the word list those functions take, and WithProgressSwitches extends a
 * finished argument list just before launch.
 */
#include "engine/ffmpeg/ffmpegcommand.h"

#include "engine/files/filenamefit.h"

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
        // Both parts are added for any text that is not empty, so "-ss   10 " gives "-ss" and
        // "10".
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
    // ffmpeg applies options to the file named after them, so the order carries meaning: seek
    // stands before -i and acts on the input, while duration and switches stand before the output.
    Append(args, seek);
    if (kind == Join)
    {
        // For a join `input` is a list file, read by the concat demuxer. "-safe 0" lets the list
        // name files by any path, such as absolute ones.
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
    ShellLine line(reader);
    AddCommand(line, output);
    return line.Line();
}

wxString FfmpegCommand::PartialOutput() const
{
    // The partial file stays in the output's own folder, so the later mv is a rename within one
    // file system and not a copy.
    const wxString folder = output.Contains("/") ? output.BeforeLast('/') + "/" : wxString();
    const wxString name = output.AfterLast('/');
    // The search starts at index 1 so that a leading dot does not count: ".clip" is all stem,
    // while "clip.mp4" splits into "clip" and ".mp4". The extension stays last because ffmpeg
    // picks the container format from it.
    const bool hasExt = name.find('.', 1) != wxString::npos;
    const wxString stem = hasExt ? name.BeforeLast('.') : name;
    const wxString ext = hasExt ? "." + name.AfterLast('.') : wxString();
    return folder + FitFileName(".", stem, ".partial" + ext);
}

wxString FfmpegCommand::ScriptFileLine(ScriptExisting existing) const
{
    const wxString partial = PartialOutput();
    ShellLine line(ShellReader::Script);
    // When the output exists the test succeeds, the group after || is not run, and the line as a
    // whole counts as a success.
    if (existing == ScriptExisting::Skip)
    {
        line.AddText("[ -e ");
        line.AddPath(output);
        line.AddText(" ] || { ");
    }
    AddCommand(line, partial);
    line.AddText(" && mv -f ");
    line.AddPath(partial);
    line.AddText(" ");
    line.AddPath(output);
    // Reached when either ffmpeg or mv fails. It removes the partial file, and the closing "false"
    // keeps the line's status a failure, which rm -f alone would turn into success.
    line.AddText(" || { rm -f ");
    line.AddPath(partial);
    line.AddText("; false; }");
    if (existing == ScriptExisting::Skip)
        line.AddText("; }");
    return line.Line();
}

void FfmpegCommand::AddCommand(ShellLine& line, const wxString& outputPath) const
{
    // Each template slot is joined with single blanks, so an empty slot
    // leaves two blanks, as the typed command would.
    line.AddText("ffmpeg ");
    // Here `kind` decides which slots are written, whereas Arguments appends seek and duration
    // whenever they are filled. The two agree as long as commands come from the Make functions.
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
    // -y keeps ffmpeg from stopping to ask about an existing file.
    line.AddText(" -y ");
    line.AddPath(outputPath);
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
    // An empty duration means cutting to the end. The kind must follow it, as AddCommand writes
    // the duration only for CutWithLength.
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

namespace
{
// Splits switches into words by sh's rules, one character at a time.
class SwitchSplitter
{
public:
    // Keeps a reference to the text and an iterator into it, so the text must outlive the splitter
    // and stay unchanged.
    explicit SwitchSplitter(const wxString& text) : m_text(text), m_it(text.begin()) {}

    bool Split(wxArrayString& arguments, wxString& error)
    {
        // The loop steps over one character per pass. The Take methods may move further, but must
        // stop on the last character they used, not after it.
        for (; m_it != m_text.end(); ++m_it)
        {
            const bool ok = m_state == Plain ? TakePlain(error) : m_state == Single ? TakeSingle() : TakeDouble();
            if (!ok)
                return false;
        }
        if (m_state != Plain)
        {
            error = m_state == Single ? _("The switches have a single quote (') that is not closed.")
                                      : _("The switches have a double quote (\") that is not closed.");
            return false;
        }
        // The last word has no blank after it to end it. `arguments` is filled only here, so an
        // error leaves it without partial words.
        EndWord();
        arguments = m_words;
        return true;
    }

private:
    enum State { Plain, Single, Double };

    void EndWord()
    {
        // m_inWord, not the length of m_word, tells whether there is a word: two blanks in a row
        // add nothing, while '' adds an empty argument.
        if (m_inWord)
            m_words.push_back(m_word);
        m_word.clear();
        m_inWord = false;
    }

    void Add(wxUniChar c)
    {
        m_word += c;
        m_inWord = true;
    }

    bool TakePlain(wxString& error)
    {
        const wxUniChar c = *m_it;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            EndWord();
        else if (c == '\'' || c == '"')
        {
            // Quotes do not end a word: a'b c'd becomes the single word "ab cd". Marking the word
            // as begun is what lets an empty pair count.
            m_state = c == '\'' ? Single : Double;
            m_inWord = true;
        }
        else if (c == '\\')
        {
            // Moves on to the escaped character, so a backslash and a blank put the blank into the
            // word instead of ending it.
            if (++m_it == m_text.end())
            {
                error = _("The switches end with a lone backslash.");
                return false;
            }
            // A backslash before a line break joins the lines, as in sh.
            if (*m_it != '\n')
                Add(*m_it);
        }
        else
            Add(c);
        return true;
    }

    bool TakeSingle()
    {
        // Only the closing quote is special here; a backslash is kept as it is.
        if (*m_it == '\'')
            m_state = Plain;
        else
            m_word += *m_it;
        return true;
    }

    bool TakeDouble()
    {
        const wxUniChar c = *m_it;
        if (c == '"')
        {
            m_state = Plain;
            return true;
        }
        if (c != '\\')
        {
            m_word += c;
            return true;
        }
        // Inside double quotes a backslash escapes only $ ` " \ and a
        // line break; a backslash and line break vanish together.
        const auto next = m_it + 1;
        // So "\$x" gives $x, but "\d" keeps its backslash and the next pass adds the d. The checks
        // against the end matter when the text stops right after a backslash.
        if (next != m_text.end() && *next == '\n')
            m_it = next;
        else if (next != m_text.end() && wxString("$`\"\\").Find(*next) != wxNOT_FOUND)
        {
            m_it = next;
            m_word += *m_it;
        }
        else
            m_word += c;
        return true;
    }

    const wxString& m_text;
    wxString::const_iterator m_it;
    State m_state = Plain;
    wxString m_word;
    bool m_inWord = false;
    wxArrayString m_words;
};
} // namespace

bool SplitSwitches(const wxString& text, wxArrayString& arguments, wxString& error)
{
    arguments.clear();
    SwitchSplitter splitter(text);
    return splitter.Split(arguments, error);
}

wxArrayString WithProgressSwitches(const wxArrayString& arguments, int fd, bool quiet)
{
    wxArrayString launched;
    if (arguments.empty())
        return launched;
    // The program name must stay first. With fd 3 and quiet, {ffmpeg, -i, a} becomes {ffmpeg,
    // -progress, pipe:3, -nostats, -i, a}. The started process must have that descriptor open
    // under the same number.
    launched.push_back(arguments[0]);
    launched.push_back("-progress");
    launched.push_back(wxString::Format("pipe:%d", fd));
    if (quiet)
        launched.push_back("-nostats");
    for (size_t i = 1; i < arguments.size(); ++i)
        launched.push_back(arguments[i]);
    return launched;
}
