/*
 * Keeps the probe's report in an ini file together with the identity of the ffmpeg binary and
 * devices it was made for. Saving builds the whole text in memory, writes a temporary file and
 * renames it into place. Loading reads the key first and then the states, and hands out a report
 * only if both are complete and the key equals the caller's. The caller fills that identity
 * beforehand, partly through ReadFileFacts and ListRenderNodes.
 */
#include "engine/ffmpeg/encodercache.h"

#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>

namespace
{
// Raised when the file's meaning changes, so an older one is probed again.
const long kFormat = 1;
}

bool FfmpegIdentity::operator==(const FfmpegIdentity& other) const
{
    // The device lists are compared in order, so both sides must be sorted the same way.
    return path == other.path && size == other.size && mtimeNs == other.mtimeNs && version == other.version &&
           devices == other.devices;
}

bool ReadFileFacts(const wxString& path, FfmpegIdentity& identity)
{
    // stat follows symbolic links, so size and time are those of the target while `path` stays as
    // given. On failure `identity` is untouched; version and devices are the caller's to fill.
    struct stat info;
    if (stat(path.fn_str(), &info) != 0)
        return false;
    identity.path = path;
    identity.size = static_cast<long long>(info.st_size);
    // 2 s and 5 ns become 2000000005, so a binary replaced within the same second still differs
    // where the file system keeps such times.
    identity.mtimeNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return true;
}

wxArrayString ListRenderNodes(const wxString& folder)
{
    wxArrayString nodes;
    if (!wxDirExists(folder))
        return nodes;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, "renderD*"); more; more = dir.GetNext(&name))
        nodes.push_back(wxFileName(folder, name).GetFullPath());
    // A directory lists its entries in no fixed order; unsorted, the same devices could look like
    // different ones.
    nodes.Sort();
    return nodes;
}

const EncoderState* EncoderReport::Find(const wxString& preset, const wxString& device) const
{
    // The first match wins. With an empty device that may be an unavailable state even if a later
    // device works. The pointer leads into `states` and is invalid once the vector changes.
    for (const EncoderState& state : states)
        if (state.preset == preset && (device.empty() || state.device == device))
            return &state;
    return nullptr;
}

wxString EncoderCachePath()
{
    wxString base;
    // A relative value is ignored, as the cache would otherwise move with the working directory.
    if (!wxGetEnv("XDG_CACHE_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/.cache";
    return base + "/quorvid/hardware-encoders.ini";
}

namespace
{
wxString Number(long long value)
{
    return wxString::Format("%lld", value);
}

// 0, or the errno of what failed; the temporary file never stays.
int WriteWhole(const wxString& temporary, const wxString& path, const char* data, size_t size)
{
    const wxScopedCharBuffer temp = temporary.fn_str();
    // O_TRUNC drops what an earlier run may have left under this name, and O_NOFOLLOW makes the
    // open fail if the name is a symbolic link.
    const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno;
    int code = 0;
    for (size_t done = 0; done < size && code == 0;)
    {
        // write may take only part: of 100 bytes it may accept 60, and the next pass sends the 40
        // from offset 60. An interrupted call is simply repeated.
        const ssize_t wrote = write(fd, data + done, size - done);
        if (wrote < 0 && errno != EINTR)
            code = errno;
        else if (wrote > 0)
            done += size_t(wrote);
    }
    // Closing can report a write error that came late. The test on `code` keeps the first error
    // when there already is one.
    if (close(fd) != 0 && code == 0)
        code = errno;
    if (code == 0 && rename(temp, path.fn_str()) != 0)
        code = errno;
    if (code != 0)
        unlink(temp);
    return code;
}

bool ReadKey(wxFileConfig& config, FfmpegIdentity& key)
{
    wxString size, mtime, devices;
    long format = 0;
    if (!config.Read("/ffmpeg/format", &format) || format != kFormat || !config.Read("/ffmpeg/path", &key.path) ||
        !config.Read("/ffmpeg/size", &size) || !config.Read("/ffmpeg/mtime", &mtime) ||
        !config.Read("/ffmpeg/version", &key.version) || !config.Read("/ffmpeg/devices", &devices))
        return false;
    // Empty pieces are dropped so that an empty device list reads back as empty.
    for (const wxString& device : wxSplit(devices, ';', '\0'))
        if (!device.empty())
            key.devices.push_back(device);
    // Size and time are kept as text, since a long may have 32 bits and nanoseconds need more.
    return size.ToLongLong(&key.size) && mtime.ToLongLong(&key.mtimeNs);
}

bool ReadStates(wxFileConfig& config, EncoderReport& report)
{
    long count = -1;
    // The limit keeps a damaged count from driving a huge loop. Any missing entry below it also
    // fails the whole read.
    if (!config.Read("/ffmpeg/states", &count) || count < 0 || count > 1000)
        return false;
    for (long i = 0; i < count; ++i)
    {
        // The leading slash makes the path absolute; without it each group would be looked up
        // inside the one before.
        config.SetPath(wxString::Format("/state%ld", i));
        EncoderState state;
        if (!config.Read("preset", &state.preset) || state.preset.empty() || !config.Read("device", &state.device) ||
            !config.Read("available", &state.available) || !config.Read("reason", &state.reason))
            return false;
        report.states.push_back(state);
    }
    return true;
}
}

namespace
{
// The cache's key and report; false when there is no whole one.
bool ReadCache(const wxString& path, FfmpegIdentity& key, EncoderReport& report)
{
    if (!wxFileName::FileExists(path))
        return false;
    const wxLogNull quiet;  // an unreadable cache is only probed again
    wxFileInputStream in(path);
    if (!in.IsOk())
        return false;
    wxFileConfig config(in);
    return ReadKey(config, key) && ReadStates(config, report);
}
}

bool LoadEncoderCache(const wxString& path, const FfmpegIdentity& identity, EncoderReport& report)
{
    FfmpegIdentity key;
    EncoderReport read;
    // Read into locals, so the caller's report stays as it was unless everything fits.
    if (!ReadCache(path, key, read) || key != identity)
        return false;
    report = read;
    return true;
}

bool EncoderCacheMayFit(const wxString& path, const FfmpegIdentity& identity)
{
    FfmpegIdentity key;
    EncoderReport read;
    if (!ReadCache(path, key, read))
        return false;
    // Copying the version makes that one field equal, so the comparison decides on the others.
    key.version = identity.version;
    return key == identity;
}

bool SaveEncoderCache(const wxString& path, const FfmpegIdentity& identity, const EncoderReport& report,
                      wxString& error)
{
    // Built on an empty stream, the config lives in memory only and takes in no existing settings.
    wxStringInputStream empty(wxString{});
    wxFileConfig config(empty);
    config.Write("/ffmpeg/format", kFormat);
    config.Write("/ffmpeg/path", identity.path);
    config.Write("/ffmpeg/size", Number(identity.size));
    config.Write("/ffmpeg/mtime", Number(identity.mtimeNs));
    config.Write("/ffmpeg/version", identity.version);
    config.Write("/ffmpeg/devices", wxJoin(identity.devices, ';', '\0'));
    config.Write("/ffmpeg/states", long(report.states.size()));
    for (size_t i = 0; i < report.states.size(); ++i)
    {
        const EncoderState& state = report.states[i];
        config.SetPath(wxString::Format("/state%lu", (unsigned long)i));
        config.Write("preset", state.preset);
        config.Write("device", state.device);
        config.Write("available", state.available);
        config.Write("reason", state.reason);
    }
    wxStringOutputStream text;
    config.Save(text);

    const wxLogNull quiet;  // the failure is told through `error`
    const wxString folder = wxFileName(path).GetPath();
    // With wxPATH_MKDIR_FULL missing parents are made too, and a folder that already exists counts
    // as success.
    if (!wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
    {
        error = wxString::Format(_("Cannot create the folder %s for the encoder cache."), folder);
        return false;
    }
    // Written beside it and renamed over it: a reader sees the old file or
    // the new, never half of one.
    const wxString temporary = path + wxString::Format(".%lu.tmp", (unsigned long)wxGetProcessId());
    // The length must be that of the UTF-8 bytes, which exceeds the number of characters once a
    // path or reason is not plain ASCII.
    const wxScopedCharBuffer bytes = text.GetString().utf8_str();
    const int code = WriteWhole(temporary, path, bytes.data(), bytes.length());
    if (code != 0)
    {
        error = wxString::Format(_("Cannot write the encoder cache %s: %s"), path, wxSysErrorMsgStr(code));
        return false;
    }
    return true;
}
