/*
 * Reserves a hidden, randomly tagged file beside an output and renames it over that output once it
 * has content and has been flushed. Create leaves two descriptors open: one carries the lock by
 * which RemoveLeftovers tells a file in use from an abandoned one, the other is the folder through
 * which Discard unlinks. A non-empty m_path marks a pending file. Commit and Discard both clear it
 * and release the descriptors, so a later Discard, the destructor's included, does nothing.
 */
#include "app/core/temporaryoutput.h"

#include "app/core/filenamefit.h"
#include "app/core/runresult.h"

#include <wx/translation.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace
{
wxString RandomTag()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    // The range is inclusive and sizeof counts the terminating zero: 63 - 2 gives 61, the index of
    // the last of 62 characters.
    std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
    wxString tag;
    for (int i = 0; i < 6; ++i)
        tag += kChars[pick(generator)];
    return tag;
}

wxString SystemError(int code)
{
    return SystemErrorText(code);
}

bool IsTagChar(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Flushes `path` to disk and gives it `mode`; false with errno set.
bool Settle(const wxString& path, const struct stat* replaced, bool& empty)
{
    // A read-only descriptor is enough for fchmod and fsync; O_NOFOLLOW makes the open fail if a
    // link stands under the name.
    const int fd = open(path.fn_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0;
    // An empty file still returns true, with `empty` set, so the caller has to test both.
    empty = ok && info.st_size == 0;
    // A replaced output keeps its permissions (as far as we may set them).
    if (ok && !empty && replaced)
        ok = fchmod(fd, replaced->st_mode & 07777) == 0 || errno == EPERM;
    if (ok && !empty)
        ok = fsync(fd) == 0;
    // close may change errno, which Commit turns into its message.
    const int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

// So that the rename itself survives a crash too.
void SyncFolderOf(const wxString& path)
{
    const size_t slash = path.rfind('/');
    // "out.mp4" gives ".", "/out.mp4" gives "/", and "/a/out.mp4" gives "/a".
    const wxString folder = slash == wxString::npos ? wxString(".") : slash == 0 ? wxString("/") : path.substr(0, slash);
    const int fd = open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}
}

TemporaryOutput::~TemporaryOutput()
{
    Discard();
}

wxString TemporaryOutput::NameFor(const wxString& outputPath, const wxString& tag)
{
    const size_t slash = outputPath.rfind('/');
    const wxString folder = slash == wxString::npos ? wxString() : outputPath.substr(0, slash + 1);
    const wxString name = slash == wxString::npos ? outputPath : outputPath.substr(slash + 1);
    // The extension is what follows the last dot, unless that dot starts
    // the name (".hidden" has none).
    const size_t dot = name.rfind('.');
    wxString stem = dot == wxString::npos || dot == 0 ? name : name.substr(0, dot);
    const wxString ext = dot == wxString::npos || dot == 0 ? wxString() : name.substr(dot);
    // The prefix passed below already supplies a dot, so the one from a hidden name is dropped.
    if (stem.StartsWith("."))
        stem.erase(0, 1);
    // IsTemporaryName searches for this mark followed by six tag characters; the two must change
    // together.
    const wxString middle = ".q-" + tag;
    // A long name is shortened in its stem, whole characters at a time.
    return folder + FitFileName(".", stem, middle + ext);
}

bool TemporaryOutput::Suits(const wxString& outputPath)
{
    // Only the last path component counts, so a '%' in a folder name does not matter.
    const wxString name = outputPath.AfterLast('/');
    const wxString ext = name.Contains(".") ? name.AfterLast('.').Lower() : wxString();
    return !name.Contains("%") && ext != "m3u8" && ext != "mpd";
}

bool TemporaryOutput::Create(const wxString& outputPath, wxString& error)
{
    Discard();
    // Only a name already taken is worth another tag; any other error ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const wxString path = NameFor(outputPath, RandomTag());
        const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            // Closing this descriptor drops the lock, so it stays open while the file is pending.
            flock(fd, LOCK_EX | LOCK_NB);
            m_lockFd = fd;
            // Its folder held open: the file is removed from where it is,
            // even if someone moves the folder during the run.
            const wxString folder = path.BeforeLast('/');
            // If this fails, m_folderFd is -1 and Discard unlinks by the full path instead.
            m_folderFd = open(path.Contains("/") ? (folder.empty() ? wxString("/") : folder).fn_str()
                                                 : wxString(".").fn_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            m_outputPath = outputPath;
            m_path = path;
            return true;
        }
        if (errno != EEXIST)
        {
            m_error = errno;
            error = SystemError(errno);
            return false;
        }
    }
    m_error = EEXIST;
    error = SystemError(EEXIST);
    return false;
}

bool TemporaryOutput::Commit(wxString& error)
{
    if (m_path.empty())
    {
        error = SystemError(ENOENT);
        return false;
    }
    struct stat replaced;
    // stat follows a link, so the permissions kept are those of the file it leads to, while the
    // rename replaces the link itself.
    const bool replacing = stat(m_outputPath.fn_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
    bool empty = false;
    if (!Settle(m_path, replacing ? &replaced : nullptr, empty) || empty)
    {
        // The message is built before Discard, whose system calls may change errno.
        error = empty ? wxString(_("ffmpeg wrote nothing")) : SystemError(errno);
        Discard();
        return false;
    }
    if (std::rename(m_path.fn_str(), m_outputPath.fn_str()) != 0)
    {
        error = SystemError(errno);
        Discard();
        return false;
    }
    // A failed sync here is not reported, as the output already has its real name.
    SyncFolderOf(m_outputPath);
    m_path.clear();
    Unlock();
    return true;
}

void TemporaryOutput::Unlock()
{
    if (m_lockFd >= 0)
        close(m_lockFd);
    m_lockFd = -1;
    if (m_folderFd >= 0)
        close(m_folderFd);
    m_folderFd = -1;
}

bool TemporaryOutput::IsTemporaryName(const wxString& name)
{
    if (!name.StartsWith("."))
        return false;
    const size_t mark = name.rfind(".q-");
    // In ".clip.q-3kf9Zx.mp4" the mark is at 5, the tag fills 8 to 13 and the extension starts at
    // 14, which is mark + 9.
    if (mark == wxString::npos || mark == 0 || mark + 9 > name.size())
        return false;
    for (size_t i = mark + 3; i < mark + 9; ++i)
        if (!IsTagChar(name[i]))
            return false;
    // NameFor puts at most one extension after the tag, so ".mp4" passes and ".tar.gz" does not.
    const wxString ext = name.substr(mark + 9);
    return ext.empty() || (ext[0] == '.' && ext.find('.', 1) == wxString::npos);
}

int TemporaryOutput::RemoveLeftovers(const wxString& folder)
{
    DIR* dir = opendir(folder.fn_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir))
    {
        const wxString name = wxString(entry->d_name, wxConvFile);
        if (!IsTemporaryName(name))
            continue;
        // O_NONBLOCK keeps the open from waiting for a writer when the entry is a named pipe.
        const int fd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The tests below run in order: only a regular file whose lock was gained is unlinked, and
        // the lock lasts until the close.
        struct stat info;
        // Held by a run still writing it: not a leftover.
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            unlinkat(dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
        close(fd);
    }
    closedir(dir);
    return removed;
}

void TemporaryOutput::Discard()
{
    if (m_path.empty())
        return;
    if (m_folderFd >= 0)
        unlinkat(m_folderFd, m_path.AfterLast('/').fn_str(), 0);
    else
        unlink(m_path.fn_str());
    m_path.clear();
    Unlock();
}
