#include "engine/files/lockfile.h"

#include "engine/files/filenamefit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace
{
// Whether `fd` is still the file at `name`: the holder before us removes
// it when it is done, and someone else may have made a new one since.
bool StillAtName(int fd, const std::string& name)
{
    struct stat held, named;
    return fstat(fd, &held) == 0 && stat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}
}

wxString LockFile::PathFor(const wxString& path)
{
    const size_t slash = path.rfind('/');
    const wxString folder = slash == wxString::npos ? wxString() : path.substr(0, slash + 1);
    const wxString name = slash == wxString::npos ? path : path.substr(slash + 1);
    return folder + FitFileName(".", name, ".lock");
}

LockFile::Result LockFile::Take(const wxString& path, int waitMs)
{
    Release();
    const wxCharBuffer bytes = PathFor(path).fn_str();
    const std::string name = bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (true)
    {
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            m_error = errno;
            return Failed;
        }
        // Polled rather than waited for, so a holder that never lets go
        // costs a bounded wait.
        bool locked;
        while (!(locked = flock(fd, LOCK_EX | LOCK_NB) == 0) && (errno == EWOULDBLOCK || errno == EINTR) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (locked && StillAtName(fd, name))
        {
            m_fd = fd;
            m_lockName = name;
            return Locked;
        }
        const int code = errno;
        close(fd);
        if (!locked && code != EWOULDBLOCK && code != EINTR)
        {
            m_error = code;
            return Failed;
        }
        if (!locked)
            return TimedOut;
    }
}

void LockFile::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still held: whoever waits on it then finds it gone.
    unlink(m_lockName.c_str());
    close(m_fd);
    m_fd = -1;
    m_lockName.clear();
}
