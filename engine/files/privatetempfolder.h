#ifndef QUORVID_PRIVATETEMPFOLDER_H
#define QUORVID_PRIVATETEMPFOLDER_H

#include <wx/string.h>

// A folder only this user can enter, made afresh with a unique name inside
// `parent`, and removed with everything in it when the object goes away.
// A fixed name in a shared folder would let another user plant a link there.
//
// While it lives, the folder holds an owner file (kOwnerFileName, the
// process's number in it) that stays locked (flock), so that a program
// started later can tell the folder of a Quorvid that is gone (killed,
// crashed, the computer switched off) from one in use: RemoveAbandoned
// removes only the former.
class PrivateTempFolder
{
public:
    explicit PrivateTempFolder(const wxString& parent);
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    bool IsOk() const { return !m_path.empty(); }
    const wxString& GetPath() const { return m_path; }

    static const char* const kOwnerFileName;

    // Removes from `parent` the folders this class made for programs that
    // are gone: a folder of this class's name form, of this user's and
    // private, whose owner file is this user's, says who made it and is
    // locked by nobody. Returns how many were removed.
    static int RemoveAbandoned(const wxString& parent);

private:
    wxString m_path;
    int m_ownerFd = -1;
};

#endif
