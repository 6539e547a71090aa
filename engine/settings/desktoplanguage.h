#ifndef QUORVID_DESKTOPLANGUAGE_H
#define QUORVID_DESKTOPLANGUAGE_H

#include <wx/arrstr.h>
#include <wx/string.h>

// The program's own message catalogs are "quorvid.mo"; wx's are its own.
extern const char kCatalogDomain[];

// Folders holding LL/LC_MESSAGES/<domain>.mo catalogs, searched in order,
// for the program at EXE_PATH: a build tree's "locale" folder beside the
// program, then the install prefix's share/locale (the part of the path
// before its last "/bin/"), then the one wx itself was installed under,
// where its own catalog for the stock buttons lives.
wxArrayString CatalogFoldersFor(const wxString& exePath);

// Makes the process follow the desktop's locale (LANG, LC_*, LANGUAGE) and
// loads the matching translations, the program's and wx's, from the
// folders above. English, the texts' own language, needs no catalog.
void UseDesktopLanguage(const wxString& exePath);

// Gives back what UseDesktopLanguage set up.
void StopUsingTranslations();

#endif
