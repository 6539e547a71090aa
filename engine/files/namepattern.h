#ifndef QUORVID_NAMEPATTERN_H
#define QUORVID_NAMEPATTERN_H

// Output names the user designs: "{name}_{n:03}.mkv". A pattern is parsed
// once; an unknown token, an unclosed brace or a pattern that yields
// nothing is an error naming what is wrong, never a literal name.

#include "engine/files/namesafety.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

// What the tokens of one input's name are made of.
struct NameFacts
{
    wxString name;      // the input's name without extension
    wxString ext;       // its extension, without the dot
    wxString folder;    // the name of the folder it is in
    wxString path;      // its folder relative to the folder it was added from ("" when none)
    size_t place = 1;   // its place in the list, from 1
    wxString start;     // a segment's times as typed; empty when the job is no cut
    wxString end;
    wxDateTime modified;  // invalid when unknown
};

class NamePattern
{
public:
    // Parses `text`; Ok() tells whether it may be rendered.
    explicit NamePattern(const wxString& text);

    bool Ok() const { return m_error.empty(); }
    // Why the pattern cannot be used ("Unknown token {source}"...).
    const wxString& Error() const { return m_error; }
    bool UsesSegmentTimes() const;
    // The output's path relative to the output folder, every part made safe
    // for `rules` and cut to 255 bytes (a file name's extension kept);
    // empty, with `error` set, when the result is empty or leaves the folder.
    wxString Render(const NameFacts& facts, const NameRules& rules, wxString& error) const;

    // `suffix` as a pattern that takes it literally: "{name}<suffix>".
    static wxString FromSuffix(const wxString& suffix);

private:
    enum class Token
    {
        Text, Name, Ext, Folder, Path, Place, Start, End, Date
    };
    struct Piece
    {
        Token token = Token::Text;
        wxString text;  // literal text, or the token's format ("03", "%Y-%m-%d")
    };

    bool ParseToken(const wxString& body);
    wxString Yield(const Piece& piece, const NameFacts& facts, const NameRules& rules) const;

    std::vector<Piece> m_pieces;
    wxString m_error;
};

#endif
