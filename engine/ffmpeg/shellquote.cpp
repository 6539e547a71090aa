#include "engine/ffmpeg/shellquote.h"

namespace
{
const char* const kLineFeed = "${lf}";
const char* const kSetLineFeed = "lf=$(printf '\\n.'); lf=${lf%.}; ";

bool IsShellSafe(wxUniChar c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return wxString("_@%+=:,./-").Find(c) != wxNOT_FOUND;
}

// The file-name conversion the program installs: a byte that is not UTF-8
// is carried as U+100000 + the byte and written back as that byte.
const wxMBConvUTF8& FileNameConversion()
{
    static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

bool IsCarriedByte(wxUint32 value)
{
    return value >= 0x100000 && value <= 0x1000FF;
}

// What UTF-8 text cannot hold: a surrogate, or beyond U+10FFFF (the
// conversion reads some bytes that are not UTF-8 as such a value).
bool IsOutsideUnicode(wxUint32 value)
{
    return (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF;
}

// Characters that cannot stand as they are on the reader's line; a line
// feed never can, as it would end the line.
bool NeedsEscape(wxUniChar c, ShellReader reader)
{
    if (c == '\n')
        return true;
    if (reader == ShellReader::Script)
        return false;
    const wxUint32 value = c.GetValue();
    return value < 0x20 || (value >= 0x7F && value < 0xA0) || IsCarriedByte(value) || IsOutsideUnicode(value);
}

// The bytes `c` stands for in a file name, as printf octal escapes.
wxString OctalEscapes(wxUniChar c)
{
    // The buffer points into the string's own conversion: both stay alive.
    const wxString text(c);
    const wxScopedCharBuffer bytes = text.mb_str(FileNameConversion());
    wxString escapes;
    for (size_t i = 0; i < bytes.length(); ++i)
        escapes += wxString::Format("\\%03o", unsigned(static_cast<unsigned char>(bytes.data()[i])));
    return escapes;
}

// sh text that expands to `run`, a run of characters that need an escape;
// it is valid both bare and inside double quotes. A printf's output never
// ends in a line feed, which command substitution would drop.
wxString ExpandEscapes(const wxString& run)
{
    wxString text, octal;
    auto flush = [&] {
        if (!octal.empty())
            text += "$(printf '" + octal + "')";
        octal.clear();
    };
    for (wxUniChar c : run)
    {
        if (c == '\n')
        {
            flush();
            text += kLineFeed;
        }
        else
        {
            octal += OctalEscapes(c);
        }
    }
    flush();
    return text;
}

// `text` split into runs that alternate between characters that can stand
// as they are and characters that need an escape; calls `plain` or
// `escaped` for each run in order.
template <typename Plain, typename Escaped>
void ForEachRun(const wxString& text, ShellReader reader, Plain plain, Escaped escaped)
{
    wxString run;
    bool runEscaped = false;
    for (wxUniChar c : text)
    {
        const bool needs = NeedsEscape(c, reader);
        if (needs != runEscaped && !run.empty())
        {
            runEscaped ? escaped(run) : plain(run);
            run.clear();
        }
        runEscaped = needs;
        run += c;
    }
    if (!run.empty())
        runEscaped ? escaped(run) : plain(run);
}

wxString SingleQuoteRun(const wxString& text)
{
    wxString quoted = text;
    quoted.Replace("'", "'\\''");
    return "'" + quoted + "'";
}

// Single-quoted text, with each run that needs an escape in double quotes
// of its own between the quoted parts.
wxString SingleQuote(const wxString& text, ShellReader reader)
{
    wxString quoted;
    ForEachRun(
        text, reader, [&](const wxString& run) { quoted += SingleQuoteRun(run); },
        [&](const wxString& run) { quoted += "\"" + ExpandEscapes(run) + "\""; });
    return quoted;
}

// Double-quoted text, for text sh leaves alone inside double quotes.
wxString DoubleQuote(const wxString& text, ShellReader reader)
{
    wxString quoted = "\"";
    ForEachRun(
        text, reader, [&](const wxString& run) { quoted += run; },
        [&](const wxString& run) { quoted += ExpandEscapes(run); });
    return quoted + "\"";
}
}

wxString QuoteShellWord(const wxString& word, ShellReader reader)
{
    if (word.empty())
        return "''";
    for (wxUniChar c : word)
        if (!IsShellSafe(c))
            return SingleQuote(word, reader);
    return word;
}

wxString QuoteShellPath(const wxString& path, ShellReader reader)
{
    // Inside double quotes sh still expands $, ` and \, and " ends the quote.
    for (wxUniChar c : path)
        if (c == '$' || c == '`' || c == '\\' || c == '"')
            return SingleQuote(path, reader);
    return DoubleQuote(path, reader);
}

void ShellLine::Holds(const wxString& argument)
{
    if (argument.Find('\n') != wxNOT_FOUND)
        m_needsLineFeed = true;
}

void ShellLine::AddPath(const wxString& path)
{
    Holds(path);
    m_line += QuoteShellPath(path, m_reader);
}

void ShellLine::AddWords(const wxArrayString& words)
{
    for (size_t i = 0; i < words.size(); ++i)
    {
        Holds(words[i]);
        m_line += (i ? " " : "") + QuoteShellWord(words[i], m_reader);
    }
}

wxString ShellLine::Line() const
{
    return m_needsLineFeed ? kSetLineFeed + m_line : m_line;
}
