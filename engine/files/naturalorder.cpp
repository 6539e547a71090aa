/*
 * Sorts and compares paths folder by folder, with digits by value and case counting only between
 * texts that are otherwise equal. A NaturalOrder holds an ICU collator for the given locale or the
 * environment's. Compare collates two texts directly, while Sort makes byte keys first and
 * compares those; the two must agree on the order. NaturalCompare and NaturalSort share one
 * NaturalOrder per thread, so the environment is read at a thread's first call and later changes
 * to it have no effect there.
 */
#include "engine/files/naturalorder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/sortkey.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

struct NaturalOrder::Collation
{
    // Null when ICU cannot even make the root collator; Compare and Sort then use the plain text
    // order.
    std::unique_ptr<icu::Collator> collator;
};

namespace
{
int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// ICU wants a locale id without the charset or modifier: "de_DE.UTF-8@euro"
// becomes "de_DE"; "C" and "POSIX" collate like the root locale.
std::string IcuLocaleId(const std::string& posix)
{
    // Without '.' or '@' the whole text is kept. "C.UTF-8" is cut to "C" first and so becomes
    // "root" as well.
    std::string id = posix.substr(0, posix.find_first_of(".@"));
    if (id == "C" || id == "POSIX")
        return "root";
    return id;
}

icu::UnicodeString ToUnicode(const wxString& text, size_t from, size_t to)
{
    // wxString holds UTF-32 code points on Linux: no conversion can fail.
    static_assert(sizeof(wchar_t) == sizeof(UChar32), "wchar_t holds a code point");
    const std::wstring& wide = text.ToStdWstring();
    return icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(wide.data() + from),
                                         static_cast<int32_t>(to - from));
}

// The folder-by-folder parts of a path: [begin, end) index pairs.
std::vector<std::pair<size_t, size_t>> Components(const wxString& text)
{
    // There is at least one part, and parts may be empty: "/a/b" gives (0,0), (1,2) and (3,4), an
    // empty text (0,0).
    std::vector<std::pair<size_t, size_t>> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t slash = text.find('/', start);
        if (slash == wxString::npos)
        {
            parts.emplace_back(start, text.length());
            return parts;
        }
        parts.emplace_back(start, slash);
        start = slash + 1;
    }
}

// A text's collation keys, one per path component.
struct SortKeys
{
    std::vector<std::string> parts;
};

SortKeys KeysOf(const icu::Collator& collator, const wxString& text)
{
    SortKeys keys;
    for (const auto& part : Components(text))
    {
        const icu::UnicodeString unicode = ToUnicode(text, part.first, part.second);
        std::string key(64, '\0');
        // getSortKey returns the length the key needs even if the buffer is too small, so a key
        // longer than 64 bytes is made a second time at its full size.
        int32_t size = collator.getSortKey(unicode, reinterpret_cast<uint8_t*>(&key[0]),
                                           static_cast<int32_t>(key.size()));
        if (size > static_cast<int32_t>(key.size()))
        {
            key.resize(static_cast<size_t>(size));
            size = collator.getSortKey(unicode, reinterpret_cast<uint8_t*>(&key[0]), size);
        }
        // Cut to the bytes written, or the unused zeros of the buffer would take part in the
        // comparison. A size of 0 leaves an empty key, which sorts first.
        key.resize(size > 0 ? static_cast<size_t>(size) : 0);
        keys.parts.push_back(std::move(key));
    }
    return keys;
}

int CompareKeys(const SortKeys& a, const SortKeys& b)
{
    const size_t common = std::min(a.parts.size(), b.parts.size());
    for (size_t i = 0; i < common; ++i)
    {
        // std::string compares bytes as unsigned values, the order that sort keys are made for.
        const int byPart = Sign(a.parts[i].compare(b.parts[i]));
        if (byPart != 0)
            return byPart;
    }
    // When the shared parts are equal, the shorter path comes first: "a" before "a/b".
    return a.parts.size() == b.parts.size() ? 0 : (a.parts.size() < b.parts.size() ? -1 : 1);
}

// The same order as CompareKeys, without making keys that a single comparison would throw away. A
// part that fails to collate counts as equal and leaves the decision to the next.
int CompareTexts(const icu::Collator& collator, const wxString& a, const wxString& b)
{
    const auto x = Components(a);
    const auto y = Components(b);
    const size_t common = std::min(x.size(), y.size());
    for (size_t i = 0; i < common; ++i)
    {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult order = collator.compare(ToUnicode(a, x[i].first, x[i].second),
                                                        ToUnicode(b, y[i].first, y[i].second), status);
        if (U_SUCCESS(status) && order != UCOL_EQUAL)
            return order == UCOL_LESS ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

const NaturalOrder& ProcessOrder()
{
    // A collator is not safe to share between threads.
    thread_local const NaturalOrder order;
    return order;
}
}

NaturalOrder::NaturalOrder(const std::string& locale) : m_collation(new Collation)
{
    const std::string id = IcuLocaleId(locale.empty() ? EnvironmentLocale() : locale);
    UErrorCode status = U_ZERO_ERROR;
    m_collation->collator.reset(icu::Collator::createInstance(icu::Locale(id.c_str()), status));
    // A locale that ICU cannot open falls back to the root collation.
    if (U_FAILURE(status) || !m_collation->collator)
    {
        status = U_ZERO_ERROR;
        m_collation->collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (!m_collation->collator)
        return;
    // Secondary strength: accents count, case does not. Digits by value.
    m_collation->collator->setStrength(icu::Collator::SECONDARY);
    status = U_ZERO_ERROR;
    // With this, "file2" comes before "file10".
    m_collation->collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
}

NaturalOrder::~NaturalOrder() = default;

std::string NaturalOrder::EnvironmentLocale()
{
    // Takes the first variable that is set and not empty, in the precedence POSIX gives them.
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "C";
}

int NaturalOrder::Compare(const wxString& a, const wxString& b) const
{
    if (m_collation->collator)
    {
        const int byCollation = CompareTexts(*m_collation->collator, a, b);
        if (byCollation != 0)
            return byCollation;
    }
    // "File1" and "file1" collate as equal, so the plain comparison decides. Only identical texts
    // give 0.
    return Sign(a.compare(b));
}

void NaturalOrder::Sort(wxArrayString& texts) const
{
    if (!m_collation->collator)
    {
        std::sort(texts.begin(), texts.end());
        return;
    }
    // Each text's keys are made once: a sort of thousands of paths then
    // costs byte comparisons, not collations.
    std::vector<SortKeys> keys;
    keys.reserve(texts.size());
    for (const wxString& text : texts)
        keys.push_back(KeysOf(*m_collation->collator, text));
    // Indices are sorted instead of the texts, so that `keys` and `texts` stay in step while
    // std::sort runs.
    std::vector<size_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t i, size_t j) {
        const int byKey = CompareKeys(keys[i], keys[j]);
        // The same tie-break as in Compare, which makes the result independent of the order the
        // texts came in.
        return byKey != 0 ? byKey < 0 : texts[i].compare(texts[j]) < 0;
    });
    wxArrayString sorted;
    sorted.reserve(texts.size());
    for (size_t i : order)
        sorted.push_back(texts[i]);
    texts.swap(sorted);
}

int NaturalCompare(const wxString& a, const wxString& b)
{
    return ProcessOrder().Compare(a, b);
}

void NaturalSort(wxArrayString& texts)
{
    ProcessOrder().Sort(texts);
}
