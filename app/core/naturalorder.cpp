#include "app/core/naturalorder.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>

namespace
{
// The fold must not depend on the user's locale (under "C" towlower leaves
// every non-ASCII letter alone), so it uses the C.UTF-8 locale, which glibc
// always provides.
locale_t FoldLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

wchar_t Fold(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    const locale_t locale = FoldLocale();
    return locale ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale))
                  : static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// The rank of a character that is not part of a number. Numbers rank
// where the digit '0' does; '/' ranks below everything.
long Rank(wchar_t c)
{
    return c == L'/' ? -1 : static_cast<long>(Fold(c));
}

int Sign(long v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Compares the natural keys only; 0 for texts that differ merely in case or
// in leading zeros.
int CompareKeys(const wxString& a, const wxString& b)
{
    const std::wstring& x = a.ToStdWstring();
    const std::wstring& y = b.ToStdWstring();
    size_t i = 0, j = 0;
    while (i < x.size() && j < y.size())
    {
        const bool xDigit = IsDigit(x[i]);
        const bool yDigit = IsDigit(y[j]);
        if (xDigit && yDigit)
        {
            // Skip leading zeros, then the longer run of significant digits
            // is the bigger number; equal lengths compare digit by digit.
            while (i < x.size() && x[i] == L'0')
                ++i;
            while (j < y.size() && y[j] == L'0')
                ++j;
            size_t iEnd = i, jEnd = j;
            while (iEnd < x.size() && IsDigit(x[iEnd]))
                ++iEnd;
            while (jEnd < y.size() && IsDigit(y[jEnd]))
                ++jEnd;
            if (iEnd - i != jEnd - j)
                return iEnd - i < jEnd - j ? -1 : 1;
            for (; i < iEnd; ++i, ++j)
                if (x[i] != y[j])
                    return x[i] < y[j] ? -1 : 1;
            continue;
        }
        const long xRank = xDigit ? static_cast<long>(L'0') : Rank(x[i]);
        const long yRank = yDigit ? static_cast<long>(L'0') : Rank(y[j]);
        if (xRank != yRank)
            return Sign(xRank - yRank);
        ++i;
        ++j;
    }
    if (i < x.size())
        return 1;
    if (j < y.size())
        return -1;
    return 0;
}
}

int NaturalCompare(const wxString& a, const wxString& b)
{
    const int byKey = CompareKeys(a, b);
    if (byKey != 0)
        return byKey;
    return Sign(a.compare(b));
}

void NaturalSort(wxArrayString& texts)
{
    std::sort(texts.begin(), texts.end(), NaturalLess);
}
