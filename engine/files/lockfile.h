#ifndef QUORVID_LOCKFILE_H
#define QUORVID_LOCKFILE_H

#include <wx/string.h>

#include <string>

// An exclusive lock that programs take before they read, change and
// replace a file: flock on a hidden lock file beside it (".name.lock"),
// which goes again when the lock is released. A program that finds the
// lock file gone or replaced once it holds the lock takes it afresh, so
// two programs never both hold one.
class LockFile
{
public:
    LockFile() = default;
    ~LockFile() { Release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    enum Result
    {
        Locked,
        Failed,  // the lock file could not be made (`Error` says why)
        TimedOut // another program held it for `waitMs`
    };
    // Locks the file at `path`, waiting up to `waitMs` for another holder.
    Result Take(const wxString& path, int waitMs);
    // The system's error of the last failed Take.
    int Error() const { return m_error; }
    void Release();

    // The lock file's name for `path`.
    static wxString PathFor(const wxString& path);

private:
    int m_fd = -1;
    std::string m_lockName;
    int m_error = 0;
};

#endif
