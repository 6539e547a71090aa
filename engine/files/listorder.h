#ifndef QUORVID_LISTORDER_H
#define QUORVID_LISTORDER_H

// Rearranging the input list by hand: the selected entries (indices,
// ascending) move together and stay selected.

#include <wx/arrstr.h>

#include <vector>

// Moves each selected entry one place up (`step` -1) or down (+1), past the
// unselected neighbour; entries already at that end stay. Returns the new
// indices of the selected entries, ascending.
std::vector<size_t> MoveEntries(wxArrayString& list, const std::vector<size_t>& selected, int step);

// Moves the selected entries, in their order, to just before the entry that
// was at `target` (list.size(): to the end), as a drag does. Returns their
// new indices.
std::vector<size_t> MoveEntriesTo(wxArrayString& list, const std::vector<size_t>& selected, size_t target);

#endif
