#ifndef QUORVID_NATURALORDER_H
#define QUORVID_NATURALORDER_H

#include <wx/arrstr.h>
#include <wx/string.h>

// The order people expect for file names and paths:
// - a run of ASCII digits is one number and compares by its value, so
//   "Part 2" comes before "Part 10" and "007" equals "7";
// - letters compare without regard to case, whatever the process locale
//   (the fold is Unicode's simple lower-case mapping);
// - "/" comes before every other character, so a folder's own files come
//   before those of a sibling folder whose name merely starts the same;
// - names that are still equal ("a.mp4" and "A.mp4", "01" and "1") are
//   ordered by their code units, so the order is total: two different texts
//   never compare equal and sorting gives the same list whatever order the
//   texts came in.
// Returns <0, 0 or >0 like strcmp; 0 only for identical texts.
int NaturalCompare(const wxString& a, const wxString& b);

inline bool NaturalLess(const wxString& a, const wxString& b)
{
    return NaturalCompare(a, b) < 0;
}

// Sorts `texts` into natural order.
void NaturalSort(wxArrayString& texts);

#endif
