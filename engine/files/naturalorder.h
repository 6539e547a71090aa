#ifndef QUORVID_NATURALORDER_H
#define QUORVID_NATURALORDER_H

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <string>

// The order a file manager shows names in, in the user's language:
// - letters by the locale's collation: case ignored, an accented letter
//   right after its base letter ("École" among the E's);
// - a run of digits is one number and compares by its value, so "Part 2"
//   comes before "Part 10" and "007" equals "7";
// - paths compare folder by folder, so a folder's own files come before
//   those of a sibling folder whose name merely starts the same;
// - texts that are still equal ("a.mp4" and "A.mp4", "01" and "1") are
//   ordered by their code units, so the order is total: two different texts
//   never compare equal and sorting gives the same list whatever order the
//   texts came in.
class NaturalOrder
{
public:
    // `locale` as in LANG ("de_DE.UTF-8", "fr_FR@euro", "C"); empty: the
    // process's collation locale (LC_ALL, else LC_COLLATE, else LANG).
    explicit NaturalOrder(const std::string& locale = std::string());
    ~NaturalOrder();
    NaturalOrder(const NaturalOrder&) = delete;
    NaturalOrder& operator=(const NaturalOrder&) = delete;

    // <0, 0 or >0 like strcmp; 0 only for identical texts.
    int Compare(const wxString& a, const wxString& b) const;
    void Sort(wxArrayString& texts) const;

    // The locale the desktop collates in, from the environment.
    static std::string EnvironmentLocale();

private:
    struct Collation;
    std::unique_ptr<Collation> m_collation;
};

// The same with the process's own locale (one collator per thread).
int NaturalCompare(const wxString& a, const wxString& b);

inline bool NaturalLess(const wxString& a, const wxString& b)
{
    return NaturalCompare(a, b) < 0;
}

// Sorts `texts` into natural order.
void NaturalSort(wxArrayString& texts);

#endif
