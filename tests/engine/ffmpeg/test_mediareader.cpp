// The media reader program against what once crashed, stalled or steered
// the window's process: manifests that name other files and URLs, FIFOs, a
// reader that dies, names of any bytes.

#include "engine/ffmpeg/mediaduration.h"
#include "engine/ffmpeg/readerprocess.h"
#include "engine/ffmpeg/readerprotocol.h"
#include "tests/engine/eventloop.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace
{
using Clock = std::chrono::steady_clock;

// A path made of the file system's bytes, as the program holds it.
wxString P(const std::string& bytes) { return wxString(bytes.c_str(), *wxConvFileName); }

// What a DurationReader reported, by path.
class Reports
{
public:
    // The returned callback keeps a bare pointer to this object, so a Reports must outlive the
    // DurationReader it serves. The tests declare it first, which makes it the last of the two to
    // be destroyed. It locks because reports arrive on the reader's threads while the test polls
    // Count.
    DurationReader::Report Sink()
    {
        return [this](const wxString& path, const DurationRead& read) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_reads[path] = read;
        };
    }
    // Counts distinct paths, since a second report for a path replaces the first. A test that
    // waits for Count to reach the number of requested paths must therefore request each path
    // once, or it waits until its time runs out.
    size_t Count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reads.size();
    }
    // Returns a copy, so the caller needs no lock afterwards. A path without a report fails the
    // test but lets it run on with a default DurationRead.
    DurationRead Of(const std::string& bytes) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_reads.find(P(bytes));
        if (found == m_reads.end())
        {
            ADD_FAILURE() << "no report for " << bytes;
            return DurationRead();
        }
        return found->second;
    }

private:
    mutable std::mutex m_mutex;
    std::map<wxString, DurationRead> m_reads;
};

wxArrayString Paths(const std::vector<std::string>& bytes)
{
    wxArrayString out;
    for (const std::string& path : bytes)
        out.push_back(P(path));
    return out;
}

// Measured on the steady clock, so a change of the system time during a test cannot distort the
// limits it checks.
double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sets an environment variable for the life of the object.
class ScopedEnv
{
public:
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. The
    // name is kept as a pointer only, so it must outlive the object, as a string literal does.
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old.reset(new std::string(old));
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        // A null m_old means the variable was not set at all, which is restored by unsetting it; a
        // variable that was set but empty gets its empty value back.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::unique_ptr<std::string> m_old;
};

// A FIFO nobody writes to: opening it for reading blocks for ever.
void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; }

// Whether some process has `fifo` open for reading now.
bool SomeoneReads(const std::string& fifo)
{
    // Opening a FIFO for writing without blocking fails when no process has it open for reading,
    // so success itself is the answer. The probe has a side effect: it also completes the open of
    // a reader that was blocked waiting for a writer. Call it only once a test no longer needs
    // that reader stuck.
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

// The manifest declares 7 s, a length none of the clips has, and names a single segment. The
// segment goes into the XML as it is, so it must hold no character that XML reserves, such as & or
// <.
std::string DashManifest(const std::string& segment)
{
    return "<?xml version=\"1.0\"?>\n"
           "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" mediaPresentationDuration=\"PT7S\"\n"
           "     minBufferTime=\"PT1S\" profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">\n"
           " <Period><AdaptationSet mimeType=\"video/mp4\"><Representation id=\"1\" bandwidth=\"100000\">\n"
           "  <BaseURL>" + segment + "</BaseURL>\n"
           " </Representation></AdaptationSet></Period>\n"
           "</MPD>\n";
}

// A TCP port on the loopback that this test listens on.
class Listener
{
public:
    Listener()
    {
        // Non-blocking and closed on exec, so the reader processes started during the test do not
        // inherit the listening socket.
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The port is still 0 here, which lets the kernel pick a free one; getsockname below reads
        // back which it was. Tests running side by side thus cannot collide on a fixed port.
        EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&address), size), 0);
        EXPECT_EQ(listen(m_fd, 16), 0);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { close(m_fd); }
    int Port() const { return m_port; }
    // A connection waits to be accepted.
    bool Connected() const
    {
        // Nothing ever accepts: the kernel completes a connection and queues it by itself, and the
        // queue makes the socket readable. The zero timeout only looks at the present state, so
        // ask after the reads are done.
        pollfd ready = {m_fd, POLLIN, 0};
        return poll(&ready, 1, 0) > 0;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The program's own file-name conversion, which carries any byte.
class ProgramFileNames
{
public:
    // Swaps a global that P consults on each call, so the object must exist before the first path
    // is converted and stay until the last one is used. Invalid UTF-8 bytes, such as the lone 0xE9
    // in one test name, are mapped to private-use characters and back instead of being lost.
    ProgramFileNames() : m_old(wxConvFileName) { wxConvFileName = &m_conversion; }
    ~ProgramFileNames() { wxConvFileName = m_old; }

private:
    wxMBConvUTF8 m_conversion{wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA};
    wxMBConv* m_old;
};

TEST(MediaReader, ReadsNamesOfAnyBytes)
{
    ProgramFileNames conversion;
    TempDir tmp;
    // Each name would break a protocol of lines, of text or of separators.
    const std::vector<std::pair<std::string, double>> cases = {
        {"plain.mp4", 1.0},
        {"line\nbreak\r.mp4", 2.0},
        {"caf\xe9 not UTF-8.mp4", 3.0},
        {"12:3,4:5.mp4", 1.0},
        {"concat:x|y %d.mp4", 2.0},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases)
    {
        paths.push_back(tmp / c.first);
        MakeClip(paths.back(), c.second);
        // Checks the round trip from bytes to wxString and back first, so that a failure further
        // down points at the reader and not at the conversion.
        ASSERT_EQ(std::string(P(paths.back()).fn_str()), paths.back()) << "the name does not survive as a path";
    }
    Reports reports;
    DurationReader reader(reports.Sink());
    reader.Request(Paths(paths));
    ASSERT_TRUE(WaitFor([&] { return reports.Count() == paths.size(); }, 20000));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].first);
        EXPECT_NEAR(reports.Of(paths[i]).seconds, cases[i].second, 0.1);
        EXPECT_EQ(reports.Of(paths[i]).problem, "");
    }
    // The one-off read a join makes goes the same way.
    EXPECT_NEAR(ReadMediaDuration(P(paths[1])), 2.0, 0.1);
}

TEST(MediaReader, FollowsNoManifestToOtherFilesOrAddresses)
{
    TempDir tmp;
    MakeClip(tmp / "clip.mp4", 2.0);
    MakeClip(tmp / "other.mp4", 1.0);
    // Nobody writes to this FIFO, so a reader that followed the manifest naming it would block
    // until the 3 s deadline and report a problem instead of a plain refusal.
    MakeFifo(tmp / "segment.fifo");
    Listener listener;
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/";
    std::vector<std::string> manifests;
    // The two remainders vary name and content independently: odd numbers get the .mpd ending and
    // even ones .mp4, while multiples of 3 name the URL and the others the clip. So m0.mp4 and
    // m3.mpd point to the listener, m1.mpd and m2.mp4 to clip.mp4.
    for (int i = 0; i < 400; ++i)
    {
        manifests.push_back(tmp / ("m" + std::to_string(i) + (i % 2 ? ".mpd" : ".mp4")));
        WriteFile(manifests.back(), DashManifest(i % 3 ? "clip.mp4" : url + "s.mp4"));
    }
    manifests.push_back(tmp / "fifo.mpd");
    WriteFile(manifests.back(), DashManifest("segment.fifo"));
    manifests.push_back(tmp / "web.m3u8");
    WriteFile(manifests.back(), "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + url + "a.ts\n#EXT-X-ENDLIST\n");
    manifests.push_back(tmp / "list.ffconcat");
    WriteFile(manifests.back(), "ffconcat version 1.0\nfile 'clip.mp4'\nfile 'other.mp4'\n");

    std::vector<std::string> all = manifests;
    // One real clip sits between m199 and m200 and another comes last, which shows that the
    // readers still answer correctly in the middle of the refusals and after them.
    all.insert(all.begin() + 200, tmp / "clip.mp4");
    all.push_back(tmp / "other.mp4");
    Reports reports;
    auto reader = std::make_unique<DurationReader>(reports.Sink(), 2, std::chrono::milliseconds(3000));
    reader->Request(Paths(all));
    ASSERT_TRUE(WaitFor([&] { return reports.Count() == all.size(); }, 60000)) << reports.Count() << " read";
    EXPECT_NEAR(reports.Of(tmp / "clip.mp4").seconds, 2.0, 0.1);
    EXPECT_NEAR(reports.Of(tmp / "other.mp4").seconds, 1.0, 0.1);
    for (const std::string& manifest : manifests)
    {
        SCOPED_TRACE(manifest);
        // Both values matter. A negative duration alone could also come from a crash or a timeout;
        // with an empty problem it means the reader looked at the file and answered that it has no
        // duration.
        const DurationRead read = reports.Of(manifest);
        EXPECT_LT(read.seconds, 0) << "a manifest was followed";
        EXPECT_EQ(read.problem, "") << "a manifest's read stalled or crashed";
    }
    EXPECT_FALSE(listener.Connected()) << "a manifest's URL was opened";
    EXPECT_FALSE(SomeoneReads(tmp / "segment.fifo")) << "a manifest's segment was opened";
    const Clock::time_point start = Clock::now();
    // All reads are reported by now, so this times the end of idle readers. The reader is held by
    // pointer so that its destruction can be timed.
    reader.reset();
    EXPECT_LT(MillisecondsSince(start), 1000);
}

TEST(MediaReader, AReaderThatDiesCostsOnlyTheFileItWasReading)
{
    TempDir tmp;
    // The second poison.mp4 is taken out again before the request, leaving a, poison, b and c.
    // Reports are kept by path, so with the duplicate the count could never reach the number of
    // paths.
    const std::vector<std::pair<std::string, double>> files = {
        {"a.mp4", 1.0}, {"poison.mp4", 1.0}, {"b.mp4", 2.0}, {"poison.mp4", 1.0}, {"c.mp4", 3.0}};
    std::vector<std::string> paths;
    for (const auto& file : files)
    {
        paths.push_back(tmp / file.first);
        MakeClip(paths.back(), file.second);
    }
    // One reader: every file after the crash needs a new one.
    paths.erase(paths.begin() + 3);
    // Both variables are declared before the reader and so stay set until it is gone. That covers
    // the process started in place of the crashed one as well as the first.
    ScopedEnv program("QUORVID_READER", QUORVID_MISBEHAVING_READER);
    ScopedEnv crash("QUORVID_CRASH_ON", "poison.mp4");
    Reports reports;
    DurationReader reader(reports.Sink(), 1);
    reader.Request(Paths(paths));
    ASSERT_TRUE(WaitFor([&] { return reports.Count() == paths.size(); }, 20000));
    EXPECT_NEAR(reports.Of(tmp / "a.mp4").seconds, 1.0, 0.1);
    EXPECT_NEAR(reports.Of(tmp / "b.mp4").seconds, 2.0, 0.1);
    EXPECT_NEAR(reports.Of(tmp / "c.mp4").seconds, 3.0, 0.1);
    const DurationRead poison = reports.Of(tmp / "poison.mp4");
    EXPECT_LT(poison.seconds, 0);
    // A crash marks the file unreadable. A read that ran out of time does not, as the next test
    // checks.
    EXPECT_TRUE(poison.unreadable);
    EXPECT_EQ(poison.problem, "the reader was ended by signal 11 (SIGSEGV)");
    EXPECT_FALSE(reports.Of(tmp / "a.mp4").unreadable);
}

TEST(MediaReader, AReadPastItsDeadlineIsGivenUpAndTheRestRead)
{
    TempDir tmp;
    MakeFifo(tmp / "stuck.mp4");
    MakeClip(tmp / "after.mp4", 2.0);
    Reports reports;
    DurationReader reader(reports.Sink(), 1, std::chrono::milliseconds(400));
    const Clock::time_point start = Clock::now();
    reader.Request(Paths({tmp / "stuck.mp4", tmp / "after.mp4"}));
    ASSERT_TRUE(WaitFor([&] { return reports.Count() == 2; }, 10000));
    // The clip after the stuck file is read only once the 400 ms deadline has freed the single
    // reader. The limit leaves ample room for that, for ending the stuck process and for starting
    // another.
    EXPECT_LT(MillisecondsSince(start), 4000);
    const DurationRead stuck = reports.Of(tmp / "stuck.mp4");
    EXPECT_LT(stuck.seconds, 0);
    EXPECT_FALSE(stuck.unreadable);
    EXPECT_EQ(stuck.problem, wxString::Format("reading took longer than %g s", 0.4));
    EXPECT_NEAR(reports.Of(tmp / "after.mp4").seconds, 2.0, 0.1);
    // Polled rather than checked once, since a killed process may take a moment to let go of the
    // FIFO.
    EXPECT_TRUE(WaitFor([&] { return !SomeoneReads(tmp / "stuck.mp4"); }, 1000)) << "the stuck reader lives on";

    // The one-off read a join makes keeps its deadline too.
    const std::vector<DurationRead> once =
        ReadMediaDurations(Paths({tmp / "stuck.mp4", tmp / "after.mp4"}), std::chrono::milliseconds(300));
    // The results stand in the order of the paths: the stuck file first, the clip second.
    EXPECT_LT(once[0].seconds, 0);
    EXPECT_FALSE(once[0].problem.empty());
    EXPECT_NEAR(once[1].seconds, 2.0, 0.1);
}

TEST(MediaReader, GoingAwayWaitsForNoStuckReader)
{
    TempDir tmp;
    MakeFifo(tmp / "one.mp4");
    MakeFifo(tmp / "two.mp4");
    Reports reports;
    auto reader = std::make_unique<DurationReader>(reports.Sink(), 2);
    reader->Request(Paths({tmp / "one.mp4", tmp / "two.mp4"}));
    // Gives both readers time to start and block on their FIFOs. The assertion after it makes sure
    // the destructor really meets two unfinished reads; otherwise the timing below would prove
    // nothing.
    PumpEvents(500);
    ASSERT_EQ(reader->Outstanding(), 2u) << "the readers are not stuck";
    const Clock::time_point start = Clock::now();
    reader.reset();
    EXPECT_LT(MillisecondsSince(start), 1000);
    // Reads abandoned by the destructor are dropped without a report, not reported as failures.
    EXPECT_EQ(reports.Count(), 0u);
    // Killed, not left behind.
    EXPECT_TRUE(WaitFor([&] { return !SomeoneReads(tmp / "one.mp4") && !SomeoneReads(tmp / "two.mp4"); }, 1000));
}

// A line of /proc/PID/limits, or "" when it has none. Unused where the
// sanitizer's own address space forbids a limit.
[[maybe_unused]] std::string LimitLine(pid_t pid, const std::string& name)
{
    // Matches the start of the line, so the name must be written as the kernel prints it. If the
    // process is gone the file does not open, the loop never runs and the result is empty.
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(limits, line);)
        if (line.compare(0, name.size(), name) == 0)
            return line;
    return "";
}

TEST(MediaReader, TheReaderRunsAloneWithinAMemoryLimitAndEndsWithItsInput)
{
    TempDir tmp;
    MakeClip(tmp / "clip.mp4", 1.0);
    ReaderProcess reader;
    std::string why;
    ASSERT_TRUE(reader.Start(ReaderProgramPath(), why)) << why;
    std::string answer;
    // The process answers one request and stays alive, which the checks on its group and limits
    // below rely on; it must not be killed before them.
    ASSERT_EQ(reader.Ask(ReaderProtocol::Request(tmp / "clip.mp4"), Clock::now() + std::chrono::seconds(10), -1, answer),
              ReaderProcess::Outcome::Answered);
    EXPECT_EQ(answer.compare(0, 3, "ok "), 0) << answer;
    // A process group of its own, which a kill at the deadline takes whole.
    EXPECT_EQ(getpgid(reader.Pid()), reader.Pid());
#if defined(__SANITIZE_ADDRESS__)
    std::printf("the address-space limit is not set under AddressSanitizer\n");
#else
    // Soft and hard limit are both 1073741824 bytes, which is 1024 * 1024 * 1024 or 1 GiB. The
    // whole line is compared, including the kernel's column padding.
    EXPECT_EQ(LimitLine(reader.Pid(), "Max address space"),
              "Max address space         1073741824           1073741824           bytes     ");
#endif
    reader.Kill();
    // Its input closed (here: never opened), it ends by itself.
    const ProgramResult alone = RunProgram({ReaderProgramPath()});
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
}
}
