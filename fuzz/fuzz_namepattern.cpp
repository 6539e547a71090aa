// Name patterns: any text parses or is refused with a reason, and a
// rendered name never leaves the output folder, never has an empty, "." or
// ".." part, and keeps every part within 255 bytes; on a Windows file
// system no part holds a character it refuses.
#include "fuzz/common.h"

#include "engine/files/namepattern.h"

#include <wx/tokenzr.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The pattern, then after the first NUL the input's name.
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    const NamePattern pattern(TextFromBytes(data, split));
    if (!pattern.Ok() && pattern.Error().empty())
        abort();
    NameFacts facts;
    facts.name = split < size ? TextFromBytes(data + split + 1, size - split - 1) : wxString("clip");
    facts.ext = "mp4";
    facts.folder = facts.name;
    facts.path = facts.name + "/" + facts.name;
    facts.place = 12;
    facts.start = "00:01:30";
    facts.end = "00:02";
    facts.modified = wxDateTime(1, wxDateTime::Jan, 2027, 12, 0, 0);
    for (const bool windows : {false, true})
    {
        NameRules rules;
        rules.windowsNames = windows;
        wxString error;
        const wxString path = pattern.Render(facts, rules, error);
        if (path.empty() != !error.empty())
            abort();
        if (path.StartsWith("/") || path.EndsWith("/"))
            abort();
        for (const wxString& part : wxStringTokenize(path, "/", wxTOKEN_RET_EMPTY_ALL))
        {
            if (path.empty())
                break;
            if (part.empty() || part == "." || part == ".." || part.utf8_string().size() > 255)
                abort();
            if (windows && (part.find_first_of(":*?\"<>|\\") != wxString::npos || part.Last() == '.' ||
                            part.Last() == ' '))
                abort();
        }
    }
    return 0;
}
