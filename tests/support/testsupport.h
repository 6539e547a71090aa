#ifndef QUORVID_TESTSUPPORT_H
#define QUORVID_TESTSUPPORT_H

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Window-free helpers for tests: temporary folders, real files, running
// programs without a shell, and clips made with ffmpeg's lavfi sources.

// A fresh folder under the temporary-files folder, removed with everything
// in it when the object goes away.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string operator/(const std::string& name) const;

private:
    std::string m_path;
};

struct ProgramResult
{
    int exitCode = -1;       // -1 when it could not be started or died by a signal
    std::string output;      // standard output and error together
};

// Runs argv[0] (searched on PATH) with the arguments as they are, no shell.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workingDir = "");

// A small clip with a test picture and a tone, `seconds` long.
void MakeClip(const std::string& path, double seconds = 1.0);

// A clip made as MakeClip makes it, whose movie header then claims the
// longest duration its field holds (about 1193 hours), as a file with
// broken or wrapped timestamps does; its media stays `seconds` long.
void MakeClipClaimingAges(const std::string& path, double seconds = 1.0);

// The duration ffprobe reports for a media file, or -1 when it cannot read it.
double ProbeDuration(const std::string& path);

// Media damaged as files in the wild are, made with ffmpeg from a 4 s
// H.264 and AAC clip: the clip itself (Matroska), cut to 60 % of its bytes
// (Matroska still declaring 4 s, or MPEG-TS), an MP4 whose moov box went
// with the cut, 100 bytes overwritten in the middle (Matroska).
enum class Damage
{
    None,
    TruncatedMkv,
    TruncatedTs,
    MoovlessMp4,
    Overwritten
};
void MakeDamagedClip(const std::string& path, Damage damage);

bool FileExists(const std::string& path);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& path);
// Last-modification time in seconds since the epoch, or -1.
long long ModificationTime(const std::string& path);
void SetModificationTime(const std::string& path, long long seconds);

// What wx's log adds to a system error, " (error 2: No such file or
// directory)", with the system's words in the process's language (the
// tests load no catalog of wx's).
std::string SystemReason(int code);

// Permission checks grant root everything, so a refusal is only real for
// an ordinary user: while it lives, a test running as root is "nobody"
// (root stays the saved id, to come back). What that user must reach has
// to be open to others.
class AsOrdinaryUser
{
public:
    static const unsigned kId = 65534;
    AsOrdinaryUser();
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool m_switched;
};

// While it lives, no file may grow past `bytes` (0: no limit): a write
// beyond fails with EFBIG, as one on a full disk fails with ENOSPC.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(size_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_old;
    sighandler_t m_handler;
};

// Writes an executable stand-in "ffmpeg" script into `folder` that exits with
// `exitCode` (after touching its last argument when touchOutput is set).
void WriteStandInFfmpeg(const std::string& folder, int exitCode, bool touchOutput = false);

// Writes an executable stand-in "ffmpeg" into `folder` that runs, as sh, the
// commands its input file holds (the argument after "-i"), with $out set to
// its last argument: each input says how its own run ends.
void WriteScriptedStandInFfmpeg(const std::string& folder);

// The hardware stand-in (tests/support/hardware-ffmpeg.sh, which wraps the
// real ffmpeg) as "ffmpeg" in `folder`, playing `mode`, for the life of
// the object (its environment variables are set meanwhile).
class HardwareStandIn
{
public:
    // `mode`: "" (all real), "vaapi" or "hang:ENCODER"; `log`: where each
    // call's arguments go ("" for nowhere).
    HardwareStandIn(const std::string& folder, const std::string& mode, const std::string& log = "");
    ~HardwareStandIn();
    HardwareStandIn(const HardwareStandIn&) = delete;
    HardwareStandIn& operator=(const HardwareStandIn&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// A real unfinished output of `output`: a program makes its temporary
// output, writes into it and is killed (SIGKILL) in the middle, as when
// Quorvid is killed during a run. Returns the file's path ("" on failure).
std::string LeaveUnfinishedOutput(const std::string& output);

// Calls `pump` (one round of an event loop) until `done` holds; false when
// it did not within the time.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& pump);

// Sets PATH for the life of the object.
class ScopedPath
{
public:
    explicit ScopedPath(const std::string& value)
    {
        const char* old = getenv("PATH");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("PATH", value.c_str(), 1);
    }
    ~ScopedPath()
    {
        if (m_had)
            setenv("PATH", m_old.c_str(), 1);
        else
            unsetenv("PATH");
    }
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

#endif
