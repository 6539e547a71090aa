#ifndef QUORVID_RESOURCES_H
#define QUORVID_RESOURCES_H

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/string.h>

// The program's own images, compiled in and looked up by name
// ("programicon", "programiconbmp", "aboutback", "makerlogo").
// A name that is not compiled in gives an invalid image.
wxImage LoadResourceImage(const wxString& name);
wxBitmap LoadResourceBitmap(const wxString& name);
wxIcon LoadResourceIcon(const wxString& name);

#endif
