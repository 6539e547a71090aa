#ifndef QUORVID_FOLDERSHOWER_H
#define QUORVID_FOLDERSHOWER_H

#include <wx/string.h>

typedef struct _GCancellable GCancellable;

// Shows a file selected in its folder, through the desktop's file manager
// (org.freedesktop.FileManager1 on the session bus); where none answers in
// time, or there is no bus, the folder opens in the default program
// instead. The call is asynchronous: a file manager that never answers
// holds up nothing, and an answer that comes after this object has gone
// touches nothing.
class FolderShower
{
public:
    FolderShower();
    ~FolderShower();
    FolderShower(const FolderShower&) = delete;
    FolderShower& operator=(const FolderShower&) = delete;

    void Show(const wxString& path);

    // How long the file manager may take to answer before the folder opens
    // the other way; it may have to be started first.
    static constexpr int kReplyTimeoutMs = 5000;

private:
    GCancellable* m_cancellable;
};

#endif
