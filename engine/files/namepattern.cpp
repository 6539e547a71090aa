/*
 * Parses a name pattern into pieces and builds each input's output path from them. The constructor
 * cuts the text into literal runs and tokens, handing the tokens to ParseToken, and stops at the
 * first error, which Render then passes on. Render joins what Yield gives for each piece, splits
 * the whole at '/' again and finishes each part. Names are thus treated twice: characters piece by
 * piece, length and ending on the complete part.
 */
#include "engine/files/namepattern.h"

#include <wx/tokenzr.h>
#include <wx/translation.h>

namespace
{
const char* const kDefaultDate = "%Y-%m-%d";

// At most two digits, which keeps the width Yield reads from them between 0 and 99: "03" passes,
// "100" does not.
bool AllDigits(const wxString& text)
{
    if (text.empty() || text.length() > 2)
        return false;
    for (const wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A segment's time as a name can hold it: "00:01:30.5" gives "00-01-30.5".
wxString TimeForName(wxString time)
{
    time.Replace(":", "-");
    return time;
}
}

NamePattern::NamePattern(const wxString& text)
{
    wxString literal;
    for (size_t i = 0; i < text.length() && m_error.empty(); ++i)
    {
        const wxUniChar c = text[i];
        const bool doubled = i + 1 < text.length() && text[i + 1] == c;
        // Pairs are taken before single braces, from the left: "{{{name}}}" is a literal "{", the
        // token {name} and a literal "}".
        if ((c == '{' || c == '}') && doubled)
        {
            literal += c;  // "{{" and "}}" are the braces themselves
            ++i;
            continue;
        }
        if (c == '}')
            m_error = _("A \"}\" without its \"{\" in the name pattern");
        else if (c != '{')
            literal += c;
        else
        {
            const size_t close = text.find('}', i + 1);
            if (close == wxString::npos)
            {
                m_error = wxString::Format(_("An unclosed brace in the name pattern: %s"), text.Mid(i));
                break;
            }
            // The text before the token goes in first, since the pieces are rendered in this
            // order.
            if (!literal.empty())
                m_pieces.push_back({Token::Text, literal});
            literal.clear();
            // The result can be ignored: a failure sets m_error, which ends the loop.
            ParseToken(text.SubString(i + 1, close - 1));
            i = close;
        }
    }
    if (!literal.empty())
        m_pieces.push_back({Token::Text, literal});
    if (m_error.empty() && m_pieces.empty())
        m_error = _("The name pattern is empty");
}

bool NamePattern::ParseToken(const wxString& body)
{
    // Only the first ':' separates, so a date format may contain more: "date:%H:%M" has the format
    // "%H:%M".
    const wxString key = body.BeforeFirst(':');
    const bool formatted = body.Find(':') != wxNOT_FOUND;
    const wxString format = body.AfterFirst(':');
    static const struct
    {
        const char* key;
        Token token;
    } plain[] = {{"name", Token::Name},   {"ext", Token::Ext},     {"folder", Token::Folder},
                 {"path", Token::Path},   {"start", Token::Start}, {"end", Token::End}};
    for (const auto& entry : plain)
        if (!formatted && key == entry.key)
        {
            m_pieces.push_back({entry.token, wxString()});
            return true;
        }
    // "{n:}" is refused, as AllDigits is false for an empty format.
    if (key == "n" && (!formatted || AllDigits(format)))
    {
        m_pieces.push_back({Token::Place, format});
        return true;
    }
    if (key == "date" && (!formatted || !format.empty()))
    {
        m_pieces.push_back({Token::Date, formatted ? format : wxString(kDefaultDate)});
        return true;
    }
    m_error = wxString::Format(_("Unknown token {%s} in the name pattern"), body);
    return false;
}

bool NamePattern::UsesSegmentTimes() const
{
    for (const Piece& piece : m_pieces)
        if (piece.token == Token::Start || piece.token == Token::End)
            return true;
    return false;
}

wxString NamePattern::Yield(const Piece& piece, const NameFacts& facts, const NameRules& rules) const
{
    switch (piece.token)
    {
    case Token::Text:
    {
        // The pattern's own '/' makes folders; the rest is made as safe as
        // a token's text, or a ':' typed in it would fail on a USB stick.
        const wxArrayString parts = wxStringTokenize(piece.text, "/", wxTOKEN_RET_EMPTY_ALL);
        // Empty parts are kept, so a '/' at either end of the literal survives: "_/" gives "_" and
        // "", joined to "_/" again.
        wxString text;
        for (size_t i = 0; i < parts.size(); ++i)
            text << (i ? "/" : "") << SafeNamePart(parts[i], rules);
        return text;
    }
    case Token::Name: return SafeNamePart(facts.name, rules);
    case Token::Ext: return SafeNamePart(facts.ext, rules);
    case Token::Folder: return SafeNamePart(facts.folder, rules);
    case Token::Path:
    {
        // The one token that makes folders: each of its parts made safe alone.
        wxString path;
        for (const wxString& part : wxStringTokenize(facts.path, "/", wxTOKEN_STRTOK))
            path << (path.empty() ? "" : "/") << SafeNamePart(part, rules);
        return path;
    }
    case Token::Place:
    {
        // The width is a minimum: with "03", place 7 gives "007" and place 1234 stays whole.
        const int width = piece.text.empty() ? 0 : wxAtoi(piece.text);
        return wxString::Format("%0*zu", width, facts.place);
    }
    case Token::Start: return SafeNamePart(TimeForName(facts.start), rules);
    case Token::End: return SafeNamePart(TimeForName(facts.end), rules);
    case Token::Date:
        // A '/' in the date format becomes '_' and makes no folder; an unknown time gives no text
        // at all.
        return facts.modified.IsValid() ? SafeNamePart(facts.modified.Format(piece.text), rules) : wxString();
    }
    return wxString();
}

wxString NamePattern::Render(const NameFacts& facts, const NameRules& rules, wxString& error) const
{
    if (!Ok())
    {
        error = m_error;
        return wxString();
    }
    // Refused only when both times are empty: a segment with one of them still renders, the other
    // token giving nothing.
    if (UsesSegmentTimes() && facts.start.empty() && facts.end.empty())
    {
        error = _("{start} and {end} name a cut's times: they are for the cut only");
        return wxString();
    }
    wxString joined;
    for (const Piece& piece : m_pieces)
        joined += Yield(piece, facts, rules);

    // Checked after joining, because a ".." can come about from two pieces that each hold one dot.
    // Empty parts are dropped here, so a leading '/' cannot make the path absolute.
    const wxArrayString parts = wxStringTokenize(joined, "/", wxTOKEN_STRTOK);
    wxString path;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (parts[i] == ".")
            continue;
        if (parts[i] == "..")
        {
            error = wxString::Format(_("The name pattern leads out of the output folder: %s"), joined);
            return wxString();
        }
        const bool last = i + 1 == parts.size();
        const size_t dot = parts[i].rfind('.');
        // Only the file name has an extension to keep, not the folders before it. A dot at the
        // very start marks a hidden name, so ".mkv" counts as a stem without extension.
        const size_t extStart = last && dot != wxString::npos && dot > 0 ? dot : wxString::npos;
        path << (path.empty() ? "" : "/") << FinishName(parts[i], rules, extStart);
    }
    // A trailing '/' was lost in the split, so it is looked for in `joined`: "out/" would
    // otherwise pass as a file named "out".
    if (path.empty() || joined.EndsWith("/"))
        error = wxString::Format(_("The name pattern gives no file name for %s"), facts.name + "." + facts.ext);
    return error.empty() ? path : wxString();
}

wxString NamePattern::FromSuffix(const wxString& suffix)
{
    // Doubled braces are literal to the constructor: the suffix "_{a}" becomes "{name}_{{a}}",
    // which adds "_{a}" to the name.
    wxString escaped = suffix;
    escaped.Replace("{", "{{");
    escaped.Replace("}", "}}");
    return "{name}" + escaped;
}
