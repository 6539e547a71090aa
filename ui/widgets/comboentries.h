#ifndef QUORVID_COMBOENTRIES_H
#define QUORVID_COMBOENTRIES_H

#include <vector>

class wxComboBox;

// Shows the entries of `combo`'s drop-down for which `usable` is false
// greyed out, and GTK then does not let them be chosen. Entries past the
// end of `usable` stay usable.
void GreyComboEntries(wxComboBox* combo, const std::vector<bool>& usable);

#endif
