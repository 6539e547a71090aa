#ifndef QUORVID_IDENTITY_H
#define QUORVID_IDENTITY_H

#include <wx/cursor.h>
#include <wx/string.h>

// Who the program is, as its windows name it, and the cursor they show
// while busy. The application object is the one identity; windows reach it
// through Current() and need not know the application object.
class AppIdentity
{
public:
    AppIdentity();
    virtual ~AppIdentity();
    AppIdentity(const AppIdentity&) = delete;
    AppIdentity& operator=(const AppIdentity&) = delete;

    static AppIdentity& Current();

    wxString m_name;
    wxString m_vendor;
    wxString m_nameVersion;
    wxString m_rightsNotice;
    wxString m_licence;
    wxString m_aboutNote1;
    wxString m_aboutNote2;
    wxCursor m_busyCursor;

private:
    static AppIdentity* ms_current;
};

#endif
