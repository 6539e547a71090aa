#include "tests/support/testsupport.h"

#include "engine/run/temporaryoutput.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utime.h>

namespace
{
// Uses lstat so that a symbolic link is removed itself and its target left alone. A missing path
// is passed over. A folder's mode is changed first, because listing it and deleting its entries
// need permissions on the folder.
void RemoveTree(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode))
    {
        chmod(path.c_str(), 0700);  // tests make folders read-only on purpose
        for (const std::string& name : ListFolder(path))
            RemoveTree(path + "/" + name);
        rmdir(path.c_str());
    }
    else
    {
        unlink(path.c_str());
    }
}
}

TempDir::TempDir()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quorvid-test-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable copy ending in a null
    // byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        ADD_FAILURE() << "mkdtemp failed";
    m_path = buffer.data();
}

TempDir::~TempDir()
{
    RemoveTree(m_path);
}

std::string TempDir::operator/(const std::string& name) const
{
    return m_path + "/" + name;
}

// The exit code stays -1 for an empty argv, a failed pipe or fork, and a death by signal. A
// program that cannot be executed, or a working folder that cannot be entered, gives 127.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workingDir)
{
    ProgramResult result;
    int pipeFds[2];
    if (argv.empty() || pipe(pipeFds) != 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // With /dev/null as its input, a program that asks something reads end of file instead of
        // waiting at the terminal.
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0)
            dup2(devNull, 0);
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0)
            _exit(127);
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit skips the exit handlers and buffered output the child copied from the test
        // process; exit would run and flush them a second time.
        _exit(127);
    }
    // While the parent holds the writing end, read never reports end of file. The output is
    // drained before waitpid because a child filling the pipe would block and never exit.
    close(pipeFds[1]);
    char chunk[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0)
        result.output.append(chunk, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

void MakeClip(const std::string& path, double seconds)
{
    // With a point whatever the locale (std::to_string follows LC_NUMERIC).
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << seconds;
    const std::string d = text.str();
    // "-f mp4" fixes the container whatever the path ends in, and MakeClipClaimingAges counts on
    // that to find a movie header.
    const ProgramResult r = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y",
        "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=" + d,
        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=" + d,
        "-c:v", "mpeg4", "-c:a", "aac", "-shortest", "-f", "mp4", path});
    ASSERT_EQ(r.exitCode, 0) << "could not make clip " << path << ": " << r.output;
}

void MakeClipClaimingAges(const std::string& path, double seconds)
{
    MakeClip(path, seconds);
    std::string clip = ReadFile(path);
    // "mvhd", version 0: flags, creation and change times, time scale, then
    // the 32-bit duration.
    const size_t header = clip.find("mvhd");
    ASSERT_NE(header, std::string::npos) << path << " has no movie header";
    ASSERT_EQ(clip[header + 4], 0) << path << ": a movie header of another version";
    // Counted from the "m" of "mvhd": 4 bytes of name, 4 of version and flags, 4 each for the two
    // times and the time scale, so the duration starts at 20. Replacing 4 bytes by 4 keeps every
    // other offset in the file valid.
    clip.replace(header + 20, 4, "\xff\xff\xff\xff");
    WriteFile(path, clip);
}

namespace
{
// Copies the streams without encoding them again. ffmpeg picks the container from the ending of
// `to`, so the caller's path decides it.
void Convert(const std::string& from, const std::string& to)
{
    const ProgramResult r = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", from, "-c", "copy", to});
    ASSERT_EQ(r.exitCode, 0) << "could not make " << to << ": " << r.output;
}

// Keeps the share plus 50 bytes: of 1000 bytes at 0.6, the first 650 stay.
void KeepFirstPart(const std::string& path, double share)
{
    const std::string bytes = ReadFile(path);
    WriteFile(path, bytes.substr(0, static_cast<size_t>(bytes.size() * share) + 50));
}
} // namespace

// Makes a whole Matroska clip beside `path`, brings it into the wanted container, then damages it.
// For TruncatedTs and MoovlessMp4 the path needs an ending ffmpeg knows as that format, since
// Convert goes by it. The cut takes the moov box because ffmpeg writes it at the end of an MP4 by
// default.
void MakeDamagedClip(const std::string& path, Damage damage)
{
    const std::string clip = path + ".whole.mkv";
    const ProgramResult r = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y",
        "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4",
        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=4",
        "-c:v", "libx264", "-preset", "ultrafast", "-g", "10", "-c:a", "aac", "-shortest", clip});
    ASSERT_EQ(r.exitCode, 0) << "could not make clip " << clip << ": " << r.output;
    if (damage == Damage::None || damage == Damage::TruncatedMkv || damage == Damage::Overwritten)
        ASSERT_EQ(rename(clip.c_str(), path.c_str()), 0) << path;
    else
    {
        Convert(clip, path);
        unlink(clip.c_str());
    }
    if (damage == Damage::TruncatedMkv || damage == Damage::TruncatedTs || damage == Damage::MoovlessMp4)
        KeepFirstPart(path, 0.6);
    if (damage == Damage::Overwritten)
    {
        std::string bytes = ReadFile(path);
        // A fixed pattern (11, 48, 85, ...) makes the damage the same in each run. The file must
        // hold at least 200 bytes for the 100 to fit after its middle.
        for (size_t i = 0; i < 100; ++i)
            bytes[bytes.size() / 2 + i] = static_cast<char>((i * 37 + 11) & 0xff);
        WriteFile(path, bytes);
    }
}

double ProbeDuration(const std::string& path)
{
    const ProgramResult r = RunProgram({"ffprobe", "-v", "error", "-show_entries",
        "format=duration", "-of", "default=noprint_wrappers=1:nokey=1", path});
    if (r.exitCode != 0)
        return -1;
    // ffprobe prints with a point whatever the locale.
    std::istringstream in(r.output);
    in.imbue(std::locale::classic());
    double value = -1;
    in >> value;
    // A failed read stores 0 in `value`, so the stream is tested instead; output such as "N/A"
    // gives -1.
    return in ? value : -1;
}

bool FileExists(const std::string& path)
{
    struct stat info;
    // stat follows links, so a link to a regular file counts, while a folder does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << "could not write " << path;
}

std::vector<std::string> ListFolder(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str()))
    {
        while (const dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order, so sorting lets tests compare whole lists. A folder that cannot
    // be opened gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

long long ModificationTime(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_mtime) : -1;
}

void SetModificationTime(const std::string& path, long long seconds)
{
    struct utimbuf times;
    times.actime = static_cast<time_t>(seconds);
    times.modtime = static_cast<time_t>(seconds);
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

void WriteStandInFfmpeg(const std::string& folder, int exitCode, bool touchOutput)
{
    std::string script = "#!/bin/sh\n";
    if (touchOutput)
        script += "for last; do :; done\n: > \"$last\"\n";
    script += "exit " + std::to_string(exitCode) + "\n";
    const std::string path = folder + "/ffmpeg";
    WriteFile(path, script);
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

void WriteScriptedStandInFfmpeg(const std::string& folder)
{
    const std::string path = folder + "/ffmpeg";
    // Every argument passes through `out`, so the last one stays there: "-i /t/a.mp4 -y /t/b.mkv"
    // ends with in=/t/a.mp4 and out=/t/b.mkv. The dot command looks up a name without a slash on
    // PATH, so inputs should be given with their folder.
    WriteFile(path, "#!/bin/sh\n"
                    "while [ $# -gt 0 ]; do\n"
                    "  if [ \"$1\" = -i ]; then shift; in=$1; fi\n"
                    "  out=$1; shift\n"
                    "done\n"
                    ". \"$in\"\n");
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

HardwareStandIn::HardwareStandIn(const std::string& folder, const std::string& mode, const std::string& log)
    : m_path(folder + "/ffmpeg")
{
    // The real one as the tests find it, before PATH leads to the stand-in.
    const ProgramResult which = RunProgram({"sh", "-c", "command -v ffmpeg"});
    std::string real = which.output.substr(0, which.output.find('\n'));
    if (real.empty() || real == m_path)
        real = "/usr/bin/ffmpeg";
    WriteFile(m_path, ReadFile(QUORVID_SUPPORT_DIR "/hardware-ffmpeg.sh"));
    chmod(m_path.c_str(), 0755);
    setenv("QUORVID_REAL_FFMPEG", real.c_str(), 1);
    setenv("QUORVID_STANDIN", mode.c_str(), 1);
    // Unsetting matters too: a value inherited from the environment would otherwise still name a
    // log.
    if (log.empty())
        unsetenv("QUORVID_FFMPEG_LOG");
    else
        setenv("QUORVID_FFMPEG_LOG", log.c_str(), 1);
}

// Clears the variables instead of restoring earlier values, so only one of these objects should
// live at a time.
HardwareStandIn::~HardwareStandIn()
{
    unsetenv("QUORVID_STANDIN");
    unsetenv("QUORVID_FFMPEG_LOG");
    unsetenv("QUORVID_REAL_FFMPEG");
}

// `done` is asked before the clock, so a condition that already holds succeeds even with a timeout
// of 0. The time is checked only between rounds, so a `pump` that blocks can overrun it.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& pump)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        pump();
    }
    return true;
}

FileSizeLimit::FileSizeLimit(size_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_old);
    // SIGXFSZ ends the process by default; ignored, it lets the write return EFBIG instead.
    m_handler = signal(SIGXFSZ, SIG_IGN);
    if (bytes > 0)
    {
        struct rlimit limit = m_old;
        // Only the soft limit is lowered: an ordinary process may raise it again up to the hard
        // limit, which the destructor relies on.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_handler);
}

// The group changes first, because after the user id is given up the process may no longer change
// its groups. Does nothing unless the test runs as root.
AsOrdinaryUser::AsOrdinaryUser() : m_switched(geteuid() == 0)
{
    if (m_switched)
    {
        EXPECT_EQ(setresgid(kId, kId, 0), 0);
        EXPECT_EQ(setresuid(kId, kId, 0), 0);
    }
}

// Takes the reverse order: the saved id 0 allows the return to root, and only root may then take
// group 0 back.
AsOrdinaryUser::~AsOrdinaryUser()
{
    if (m_switched)
    {
        EXPECT_EQ(setresuid(0, 0, 0), 0);
        EXPECT_EQ(setresgid(0, 0, 0), 0);
    }
}

std::string SystemReason(int code)
{
    return " (error " + std::to_string(code) + ": " + std::strerror(code) + ")";
}

// The child sends the path only after writing the file, so once the parent has read it the file is
// there with its content. A child that fails earlier sends nothing, which gives "".
std::string LeaveUnfinishedOutput(const std::string& output)
{
    int ready[2];
    if (pipe(ready) != 0)
        return "";
    const pid_t child = fork();
    if (child == 0)
    {
        close(ready[0]);
        TemporaryOutput dying;
        wxString error;
        if (!dying.Create(wxString::FromUTF8(output), error))
            _exit(1);
        const std::string path = dying.Path().utf8_string();
        WriteFile(path, "half an encode");
        if (write(ready[1], path.data(), path.size()) != ssize_t(path.size()))
            _exit(1);
        // Closing this end finishes the parent's read loop while the child lives on. It then waits
        // in pause with `dying` still in scope, and SIGKILL ends it without running any
        // destructor.
        close(ready[1]);
        pause();
        _exit(0);
    }
    close(ready[1]);
    std::string path;
    char buffer[4096];
    ssize_t got;
    while ((got = read(ready[0], buffer, sizeof buffer)) > 0)
        path.append(buffer, size_t(got));
    close(ready[0]);
    kill(child, SIGKILL);
    int status;
    // Reaps the killed child, so it is gone for certain before the caller looks at the file.
    waitpid(child, &status, 0);
    return path;
}
