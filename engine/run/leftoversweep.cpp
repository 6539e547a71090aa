#include "engine/run/leftoversweep.h"

#include "engine/run/temporaryoutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

namespace
{
enum class Verdict
{
    NotOurs,
    InUse,     // a run holds its lock
    Recent,    // ours and unlocked, but written to within the last minute
    Abandoned  // ours, unlocked and quiet
};

bool CarriesMark(int fd, const TemporaryOutput::NameMark& mark)
{
    char value[64];
    const ssize_t size = fgetxattr(fd, TemporaryOutput::kMarkAttribute, value, sizeof value);
    if (size >= 0)
        return std::string(value, size_t(size)) == mark.AttributeValue().utf8_string();
    // A file system that keeps no extended attributes: the name is the only
    // mark there can be. Anywhere else a file without the mark is not ours.
    return errno == ENOTSUP;
}

// Opens `name` in `dirFd` and says what it is; `fd` is left open (and
// locked, when it is ours and unlocked) for the caller to close.
Verdict Judge(int dirFd, const wxString& name, int& fd, struct stat& info)
{
    TemporaryOutput::NameMark mark;
    if (!TemporaryOutput::IsTemporaryName(name, &mark))
        return Verdict::NotOurs;
    fd = openat(dirFd, name.fn_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Verdict::NotOurs;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() || !CarriesMark(fd, mark))
        return Verdict::NotOurs;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return Verdict::InUse;
    return std::time(nullptr) - info.st_mtime >= LeftoverSweep::kQuietSeconds ? Verdict::Abandoned
                                                                                : Verdict::Recent;
}

// Removes `name` from `dirFd` if it is still the file judged.
bool RemoveJudged(int dirFd, const wxString& name, const struct stat& judged)
{
    struct stat now;
    return fstatat(dirFd, name.fn_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == judged.st_dev &&
           now.st_ino == judged.st_ino && unlinkat(dirFd, name.fn_str(), 0) == 0;
}

// Judges `name` and removes it when it is abandoned, or recent too when
// `evenRecent`; returns the verdict, Abandoned once removed.
Verdict Sweep(int dirFd, const wxString& name, bool evenRecent)
{
    int fd = -1;
    struct stat info;
    Verdict verdict = Judge(dirFd, name, fd, info);
    const bool remove = verdict == Verdict::Abandoned || (evenRecent && verdict == Verdict::Recent);
    if (remove)
        verdict = RemoveJudged(dirFd, name, info) ? Verdict::Abandoned : Verdict::NotOurs;
    if (fd >= 0)
        close(fd);
    return verdict;
}
}

LeftoverSweep::LeftoverSweep(const wxString& folder) : m_folder(folder)
{
    DIR* dir = opendir(folder.fn_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir))
    {
        const wxString name(entry->d_name, *wxConvFileName);
        if (!TemporaryOutput::IsTemporaryName(name))
            continue;
        const Verdict verdict = Sweep(dirfd(dir), name, false);
        if (verdict == Verdict::Abandoned)
            ++m_removed;
        else if (verdict == Verdict::Recent)
            m_recent.push_back(name);
    }
    closedir(dir);
}

void LeftoverSweep::RemoveRecentOf(const wxString& outputPath)
{
    if (m_recent.empty())
        return;
    const int dirFd = open(m_folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    for (auto name = m_recent.begin(); name != m_recent.end();)
    {
        if (!TemporaryOutput::IsTemporaryNameOf(*name, outputPath))
        {
            ++name;
            continue;
        }
        if (Sweep(dirFd, *name, true) == Verdict::Abandoned)
            ++m_removed;
        name = m_recent.erase(name);
    }
    close(dirFd);
}
