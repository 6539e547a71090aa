#ifndef QUORVID_SHELLQUOTE_H
#define QUORVID_SHELLQUOTE_H

#include <wx/arrstr.h>
#include <wx/string.h>

// Who reads a command line written for sh.
enum class ShellReader
{
    // sh, from a script file: a file name's bytes go in as they are.
    Script,
    // A person, who reads the line or pastes it into a terminal: the line is
    // text, so a byte of a name that is not UTF-8, and a control character,
    // are written as printf octal escapes ("$(printf '\377')"), which sh
    // turns back into the same bytes.
    Person
};

// One argument as sh text that sh reads back as exactly that argument, on
// one line: a line feed is written ${lf} (see ShellLine).
//
// A path goes in double quotes, unless it holds a character sh expands
// inside them ($, a backquote, \, "), then in single quotes.
wxString QuoteShellPath(const wxString& path, ShellReader reader = ShellReader::Script);
// Any other argument is bare when it holds only characters sh leaves alone
// (letters, digits and _@%+=:,./-), else in single quotes.
wxString QuoteShellWord(const wxString& word, ShellReader reader = ShellReader::Script);

// A command built up as one line of sh. When an argument holds a line feed,
// the line starts by setting lf to one ("lf=$(printf '\n.'); lf=${lf%.}; ":
// command substitution drops trailing line feeds, the dot keeps it), so the
// line still stands alone and needs nothing but a POSIX sh.
class ShellLine
{
public:
    explicit ShellLine(ShellReader reader) : m_reader(reader) {}
    // The template's own words and blanks, as they are.
    void AddText(const wxString& text) { m_line += text; }
    void AddPath(const wxString& path);
    // The words quoted one by one, joined with single blanks.
    void AddWords(const wxArrayString& words);
    wxString Line() const;

private:
    void Holds(const wxString& argument);

    ShellReader m_reader;
    wxString m_line;
    bool m_needsLineFeed = false;
};

#endif
