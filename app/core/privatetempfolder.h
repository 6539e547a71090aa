#ifndef QUORVID_PRIVATETEMPFOLDER_H
#define QUORVID_PRIVATETEMPFOLDER_H

#include <wx/string.h>

// A folder only this user can enter, made afresh with a unique name inside
// `parent`, and removed with everything in it when the object goes away.
// A fixed name in a shared folder would let another user plant a link there.
class PrivateTempFolder
{
public:
    explicit PrivateTempFolder(const wxString& parent);
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    bool IsOk() const { return !m_path.empty(); }
    const wxString& GetPath() const { return m_path; }

private:
    wxString m_path;
};

#endif
