/*
 * Makes a uniquely named private folder, marks it as in use through a locked owner file inside,
 * and clears out such folders once nobody holds the lock. The descriptor stays open as long as the
 * object lives, because the kernel drops the lock when the last descriptor closes, even after a
 * crash. RemoveAbandoned filters entries by name first, then by owner, mode and lock, and deletes
 * what passes.
 */
#include "engine/files/privatetempfolder.h"

#include <wx/filename.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

const char* const PrivateTempFolder::kOwnerFileName = ".quorvid-owner";

namespace
{
const char kPrefix[] = "quorvid-";
const size_t kPrefixLength = sizeof kPrefix - 1;
// mkdtemp's six characters.
const size_t kUniqueLength = 6;

bool IsFolderName(const char* name)
{
    // The length must match exactly: quorvid-aB3xY9 has 8 + 6 = 14 characters and passes,
    // quorvid-notes has 13 and does not.
    if (std::strncmp(name, kPrefix, kPrefixLength) != 0 || std::strlen(name) != kPrefixLength + kUniqueLength)
        return false;
    for (const char* c = name + kPrefixLength; *c; ++c)
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

// Locks the owner file first and only then writes into it: a folder whose
// owner file is empty may be one that is still being made.
int MakeOwnerFile(const wxString& folder)
{
    const wxString path = folder + "/" + PrivateTempFolder::kOwnerFileName;
    const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const std::string owner = std::to_string(getpid()) + "\n";
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || write(fd, owner.data(), owner.size()) != ssize_t(owner.size()))
    {
        close(fd);
        return -1;
    }
    return fd;
}

bool IsOwnedPrivately(const struct stat& info)
{
    // Any group or other permission bit disqualifies: 0700 & 077 is 0, while 0750 & 077 leaves
    // 050.
    return info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// Whether folder `name` in `parentFd` is one of ours whose program is gone.
bool IsAbandoned(int parentFd, const char* name)
{
    const int folder = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat info;
    bool abandoned = fstat(folder, &info) == 0 && IsOwnedPrivately(info);
    // Opened relative to the folder just checked, not by path again. O_NONBLOCK keeps a pipe of
    // this name from stalling the open; S_ISREG then rejects it.
    const int owner =
        abandoned ? openat(folder, PrivateTempFolder::kOwnerFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                  : -1;
    // LOCK_NB makes flock fail at once while the owner lives, even when that is another object in
    // this process, since the lock belongs to the open file description.
    abandoned = owner >= 0 && fstat(owner, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                info.st_size > 0 && flock(owner, LOCK_EX | LOCK_NB) == 0;
    if (owner >= 0)
        close(owner);
    close(folder);
    return abandoned;
}
}

PrivateTempFolder::PrivateTempFolder(const wxString& parent)
{
    // An owned copy: fn_str() of a temporary points into that temporary.
    const wxCharBuffer pattern(wxFileName(parent, wxString(kPrefix) + "XXXXXX").GetFullPath().fn_str());
    // mkdtemp replaces the X's in place, so it needs a writable copy with the terminating null,
    // hence the + 1.
    std::vector<char> name(pattern.data(), pattern.data() + pattern.length() + 1);
    // mkdtemp creates the folder with mode 0700.
    if (!mkdtemp(name.data()))
        return;
    m_path = wxString(name.data(), *wxConvFileName);
    m_ownerFd = MakeOwnerFile(m_path);
}

PrivateTempFolder::~PrivateTempFolder()
{
    // The folder goes while the lock is still held, so RemoveAbandoned in another process does not
    // take it for abandoned meanwhile.
    if (!m_path.empty())
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
    if (m_ownerFd >= 0)
        close(m_ownerFd);
}

int PrivateTempFolder::RemoveAbandoned(const wxString& parent)
{
    const wxCharBuffer parentPath(parent.fn_str());
    DIR* dir = opendir(parentPath.data());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir))
    {
        if (!IsFolderName(entry->d_name) || !IsAbandoned(dirfd(dir), entry->d_name))
            continue;
        // Links inside are removed, never followed.
        std::error_code error;
        // remove_all returns 0 when the folder is already gone and the largest uintmax_t on
        // failure, so both tests are needed to count real removals.
        if (std::filesystem::remove_all(std::filesystem::path(parentPath.data()) / entry->d_name, error) > 0 && !error)
            ++removed;
    }
    closedir(dir);
    return removed;
}
