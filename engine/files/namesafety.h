#ifndef QUORVID_NAMESAFETY_H
#define QUORVID_NAMESAFETY_H

// What a folder's file system takes in a name. Linux file systems refuse
// only '/' and NUL; vfat, exFAT and NTFS (a USB stick, a Windows disk) also
// refuse :*?"<>|\ and control characters, drop trailing dots and blanks,
// and do not tell upper from lower case.

#include <wx/string.h>

struct NameRules
{
    bool windowsNames = false;  // the restricted set above applies
};

// The rules of the file system `folder` is on (its nearest existing
// ancestor when it does not exist yet), read with statfs.
NameRules NameRulesOf(const wxString& folder);

// `text` with every character the rules refuse in a name replaced by '_'
// ('/' too: a token's text never makes a folder).
wxString SafeNamePart(const wxString& text, const NameRules& rules);
// One folder or file name made whole: trailing dots and blanks replaced
// where the file system would drop them, then cut to 255 bytes at a
// character boundary, the extension (from `extStart`, npos: none) kept.
wxString FinishName(const wxString& name, const NameRules& rules, size_t extStart);
// How two names compare on that file system: the key they clash under.
wxString ClashKey(const wxString& path, const NameRules& rules);

#endif
