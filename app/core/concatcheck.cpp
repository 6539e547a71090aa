#include "app/core/concatcheck.h"

#include "app/core/textdecode.h"

#include <wx/strconv.h>

wxString UnopenedConcatInput(const std::string& line)
{
    static const std::string kMarker = "Impossible to open '";
    const size_t at = line.find(kMarker);
    if (at == std::string::npos)
        return wxString();
    const size_t start = at + kMarker.size();
    // The name may itself hold quotes: it ends at the line's last one.
    const size_t end = line.rfind('\'');
    if (end == std::string::npos || end < start)
        return wxString();
    const std::string name = line.substr(start, end - start);
    return DecodeUtf8OrLatin1(name);
}
