#include "engine/run/temporaryoutput.h"

#include "engine/files/filenamefit.h"
#include "engine/run/runresult.h"

#include <wx/translation.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <string>

namespace
{
// What a temporary name holds between its stem and its extension:
// ".quorvid-", the process, '-' and the tag.
const char kNameMark[] = ".quorvid-";
const size_t kNameMarkLength = sizeof kNameMark - 1;
const size_t kTagLength = 6;

wxString RandomTag()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
    wxString tag;
    for (size_t i = 0; i < kTagLength; ++i)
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

// Marks the temporary file where the file system keeps extended
// attributes; where it keeps none, its name alone is the mark.
void SetMark(int fd, const TemporaryOutput::NameMark& mark)
{
    const std::string value = mark.AttributeValue().utf8_string();
    fsetxattr(fd, TemporaryOutput::kMarkAttribute, value.data(), value.size(), 0);
}

bool ParseOwner(const wxString& text, size_t& at, long& owner)
{
    const size_t start = at;
    owner = 0;
    while (at < text.size() && at - start < 10 && text[at] >= '0' && text[at] <= '9')
        owner = owner * 10 + (text[at++] - '0');
    return at > start && owner > 0;
}

// Flushes `path` to disk and gives it `mode`; false with errno set.
bool Settle(const wxString& path, const struct stat* replaced, bool& empty)
{
    const int fd = open(path.fn_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0;
    empty = ok && info.st_size == 0;
    // A replaced output keeps its permissions (as far as we may set them).
    if (ok && !empty && replaced)
        ok = fchmod(fd, replaced->st_mode & 07777) == 0 || errno == EPERM;
    if (ok && !empty)
        ok = fsync(fd) == 0;
    const int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

// The folder fsyncs of commits under way, by folder: a commit's rename is
// on disk once a sync that started after it has ended.
class FolderSyncs
{
public:
    void Sync(const std::string& folder)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Folder& state = m_folders[folder];
        const unsigned long long mine = ++state.renamed;
        while (state.synced < mine)
        {
            if (state.syncing)
            {
                m_changed.wait(lock);
                continue;
            }
            state.syncing = true;
            const unsigned long long covered = state.renamed;
            lock.unlock();
            if (TemporaryOutput::s_beforeFolderSync)
                TemporaryOutput::s_beforeFolderSync(folder.c_str(), covered);
            SyncNow(folder);
            lock.lock();
            state.synced = covered;
            state.syncing = false;
            m_changed.notify_all();
        }
    }

private:
    struct Folder
    {
        unsigned long long renamed = 0;  // renames told so far
        unsigned long long synced = 0;   // of those, on disk
        bool syncing = false;
    };

    static void SyncNow(const std::string& folder)
    {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        fsync(fd);
        close(fd);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Folder> m_folders;
};

FolderSyncs& Syncs()
{
    // For the program's life: a commit's thread may outlive static objects.
    static FolderSyncs* syncs = new FolderSyncs;
    return *syncs;
}

// So that the rename itself survives a crash too.
void SyncFolderOf(const wxString& path)
{
    const size_t slash = path.rfind('/');
    const wxString folder = slash == wxString::npos ? wxString(".") : slash == 0 ? wxString("/") : path.substr(0, slash);
    const wxCharBuffer bytes = folder.fn_str();
    Syncs().Sync(std::string(bytes.data(), bytes.length()));
}
}

void (*TemporaryOutput::s_beforeFolderSync)(const char*, unsigned long long) = nullptr;

const char* const TemporaryOutput::kMarkAttribute = "user.quorvid.temporary";

TemporaryOutput::~TemporaryOutput()
{
    Discard();
}

wxString TemporaryOutput::NameMark::AttributeValue() const
{
    return wxString::Format("%ld-", owner) + tag;
}

wxString TemporaryOutput::NameFor(const wxString& outputPath, long owner, const wxString& tag)
{
    const size_t slash = outputPath.rfind('/');
    const wxString folder = slash == wxString::npos ? wxString() : outputPath.substr(0, slash + 1);
    const wxString name = slash == wxString::npos ? outputPath : outputPath.substr(slash + 1);
    // The extension is what follows the last dot, unless that dot starts
    // the name (".hidden" has none).
    const size_t dot = name.rfind('.');
    wxString stem = dot == wxString::npos || dot == 0 ? name : name.substr(0, dot);
    const wxString ext = dot == wxString::npos || dot == 0 ? wxString() : name.substr(dot);
    if (stem.StartsWith("."))
        stem.erase(0, 1);
    const wxString middle = kNameMark + wxString::Format("%ld-", owner) + tag;
    // A long name is shortened in its stem, whole characters at a time.
    return folder + FitFileName(".", stem, middle + ext);
}

bool TemporaryOutput::Suits(const wxString& outputPath)
{
    const wxString name = outputPath.AfterLast('/');
    const wxString ext = name.Contains(".") ? name.AfterLast('.').Lower() : wxString();
    return !name.Contains("%") && ext != "m3u8" && ext != "mpd";
}

bool TemporaryOutput::Create(const wxString& outputPath, wxString& error)
{
    Discard();
    m_strandedPath.clear();
    m_strandedError = 0;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        NameMark mark;
        mark.owner = getpid();
        mark.tag = RandomTag();
        const wxString path = NameFor(outputPath, mark.owner, mark.tag);
        const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            flock(fd, LOCK_EX | LOCK_NB);
            SetMark(fd, mark);
            m_lockFd = fd;
            // Its folder held open: the file is removed from where it is,
            // even if someone moves the folder during the run.
            const wxString folder = path.BeforeLast('/');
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
    return FinishCommit(CommitOnDisk(), error);
}

TemporaryOutput::DiskCommit TemporaryOutput::CommitOnDisk()
{
    DiskCommit done;
    if (m_path.empty())
    {
        done.error = ENOENT;
        return done;
    }
    struct stat replaced;
    const bool replacing = stat(m_outputPath.fn_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
    bool empty = false;
    if (!Settle(m_path, replacing ? &replaced : nullptr, empty) || empty)
    {
        done.error = errno;
        done.stage = empty ? DiskCommit::Empty : errno == ENOENT ? DiskCommit::Vanished : DiskCommit::Failed;
        return done;
    }
    if (std::rename(m_path.fn_str(), m_outputPath.fn_str()) != 0)
    {
        done.error = errno;
        return done;
    }
    // The output is no temporary file any more.
    fremovexattr(m_lockFd, kMarkAttribute);
    SyncFolderOf(m_outputPath);
    m_path.clear();
    Unlock();
    done.stage = DiskCommit::Committed;
    return done;
}

bool TemporaryOutput::FinishCommit(const DiskCommit& done, wxString& error)
{
    if (done.stage == DiskCommit::Committed)
        return true;
    if (m_path.empty())
    {
        error = SystemError(done.error);  // nothing was pending
        return false;
    }
    // Errors name the output: the temporary name means nothing to the user.
    if (done.stage == DiskCommit::Empty)
        error = _("ffmpeg wrote nothing");
    else if (done.stage == DiskCommit::Vanished)
        error = wxString::Format(_("Cannot write %s: its unfinished file was removed during the run"), m_outputPath);
    else
        error = DescribeRun(RunResult::OutputNotPrepared(done.error, m_outputPath));
    Discard();
    return false;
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

bool TemporaryOutput::IsTemporaryName(const wxString& name, NameMark* mark)
{
    // The leading dot, the stem (perhaps shortened to nothing), the mark,
    // the extension.
    const size_t at = name.rfind(kNameMark);
    if (!name.StartsWith(".") || at == wxString::npos || at == 0)
        return false;
    size_t next = at + kNameMarkLength;
    NameMark found;
    if (!ParseOwner(name, next, found.owner) || next >= name.size() || name[next] != '-')
        return false;
    ++next;
    if (next + kTagLength > name.size())
        return false;
    for (size_t i = next; i < next + kTagLength; ++i)
        if (!IsTagChar(name[i]))
            return false;
    found.tag = name.substr(next, kTagLength);
    const wxString ext = name.substr(next + kTagLength);
    if (!ext.empty() && (ext[0] != '.' || ext.find('.', 1) != wxString::npos))
        return false;
    if (mark)
        *mark = found;
    return true;
}

bool TemporaryOutput::IsTemporaryNameOf(const wxString& name, const wxString& outputPath)
{
    NameMark mark;
    return IsTemporaryName(name, &mark) && NameFor(outputPath, mark.owner, mark.tag).AfterLast('/') == name;
}

void TemporaryOutput::Discard()
{
    if (m_path.empty())
        return;
    const int removed =
        m_folderFd >= 0 ? unlinkat(m_folderFd, m_path.AfterLast('/').fn_str(), 0) : unlink(m_path.fn_str());
    // Gone already is as good as removed.
    if (removed != 0 && errno != ENOENT)
    {
        m_strandedPath = m_path;
        m_strandedError = errno;
    }
    m_path.clear();
    Unlock();
}
