#include "engine/files/filenamefit.h"

namespace
{
size_t FileNameBytes(const wxString& text)
{
    return text.empty() ? 0 : text.fn_str().length();
}
}

wxString FitFileName(const wxString& prefix, const wxString& stem, const wxString& suffix)
{
    const size_t fixed = FileNameBytes(prefix) + FileNameBytes(suffix);
    wxString fitted = stem;
    // One character at a time: a byte of a name that is not UTF-8 is one
    // character of its own in the file-name conversion, so no character
    // is ever split.
    while (!fitted.empty() && fixed + FileNameBytes(fitted) > kFileNameMax)
        fitted.RemoveLast();
    return prefix + fitted + suffix;
}
