// The probe of the hardware encoders against the real ffmpeg of this
// machine (no graphics chip: every family fails, each with its own words)
// and against a stand-in that wraps it: one whose VAAPI passes, one whose
// probe hangs, one without any hardware encoder. The event loop answers
// throughout, the cache spares the next start every probe, and another
// ffmpeg binary is probed again.

#include "engine/run/encoderprobe.h"
#include "tests/engine/eventloop.h"
#include "tests/support/loopwatch.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <chrono>

namespace
{
struct Probed
{
    EncoderReport report;
    bool usedCache = false;
    size_t probesRun = 0;
    double seconds = 0;
    size_t ticksBeforeAnswer = 0;  // the loop's turns while the probe ran
};

Probed RunProbe(const wxString& ffmpeg, const wxString& cache, const wxString& devices = "/dev/dri")
{
    EncoderProbe::Options options;
    options.ffmpeg = ffmpeg;
    options.cachePath = cache;
    options.deviceFolder = devices;
    EncoderProbe probe(options);
    bool told = false;
    LoopWatch watch;
    size_t ticksWhenTold = 0;
    probe.Subscribe([&] {
        told = true;
        ticksWhenTold = watch.Ticks();
    });
    const auto start = std::chrono::steady_clock::now();
    probe.Start();
    // A deadline for the wait only; its speed is measured by bench/probe_pauses.
    EXPECT_TRUE(WaitFor([&] { return told; }, 15000));
    Probed probed;
    probed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    probed.ticksBeforeAnswer = ticksWhenTold;
    probed.report = probe.Report();
    probed.usedCache = probe.UsedCache();
    probed.probesRun = probe.ProbesRun();
    EXPECT_TRUE(probe.CacheError().empty()) << probe.CacheError();
    return probed;
}

wxString Reason(const EncoderReport& report, const char* preset)
{
    const EncoderState* state = report.Find(preset);
    return state ? state->reason : wxString("(not in the report)");
}

size_t LinesOf(const std::string& path)
{
    const std::string text = FileExists(path) ? ReadFile(path) : std::string();
    return size_t(std::count(text.begin(), text.end(), '\n'));
}
}

TEST(EncoderProbe, WithoutAGraphicsChipEveryFamilyIsUnavailableWithFfmpegsReason)
{
    TempDir dir;
    const Probed probed = RunProbe("/usr/bin/ffmpeg", wxString::FromUTF8(dir / "cache.ini"));
    // The loop kept turning while ffmpeg ran (how long it paused: bench/probe_pauses).
    EXPECT_GT(probed.ticksBeforeAnswer, 0u);
    EXPECT_FALSE(probed.usedCache);
    size_t presets = 0;
    for (const HardwareFamily& family : HardwareFamilies())
        presets += family.presets.size();
    ASSERT_EQ(probed.report.states.size(), presets);
    for (const EncoderState& state : probed.report.states)
    {
        EXPECT_FALSE(state.available) << state.preset;
        EXPECT_FALSE(state.reason.empty()) << state.preset;
    }
    // Each family in its own words; the rest of a family shares its first's.
    EXPECT_EQ(Reason(probed.report, "h264_vaapi"), "No VA display found for device /dev/dri/renderD128.");
    EXPECT_EQ(Reason(probed.report, "hevc_vaapi"), "No VA display found for device /dev/dri/renderD128.");
    EXPECT_EQ(Reason(probed.report, "h264_nvenc"), "Cannot load libcuda.so.1");
    EXPECT_TRUE(Reason(probed.report, "h264_qsv").Contains("MFX session")) << Reason(probed.report, "h264_qsv");
    EXPECT_EQ(Reason(probed.report, "h264_v4l2m2m").BeforeFirst(';'), "Could not find a valid device");
    EXPECT_TRUE(Reason(probed.report, "h264_omx").Contains("libOMX_Core.so not found"));
    // One probe per family, after the encoder list.
    EXPECT_EQ(probed.probesRun, 1 + HardwareFamilies().size());
}

TEST(EncoderProbe, ASecondStartUsesTheCacheAndAnotherBinaryIsProbedAgain)
{
    TempDir dir;
    const std::string log = dir / "calls.log";
    HardwareStandIn standIn(dir.path(), "", log);
    const wxString ffmpeg = wxString::FromUTF8(standIn.path());
    const wxString cache = wxString::FromUTF8(dir / "cache/quorvid/hardware-encoders.ini");
    const Probed first = RunProbe(ffmpeg, cache);
    EXPECT_FALSE(first.usedCache);
    const size_t firstCalls = LinesOf(log);
    EXPECT_EQ(firstCalls, 2 + HardwareFamilies().size());  // -version, -encoders, one per family

    const Probed second = RunProbe(ffmpeg, cache);
    EXPECT_TRUE(second.usedCache);
    EXPECT_EQ(second.probesRun, 0u);
    // Only its version was asked.
    EXPECT_EQ(LinesOf(log), firstCalls + 1);
    EXPECT_TRUE(ReadFile(log).substr(ReadFile(log).rfind("-version")) == "-version\n");
    ASSERT_EQ(second.report.states.size(), first.report.states.size());
    for (size_t i = 0; i < first.report.states.size(); ++i)
        EXPECT_EQ(second.report.states[i].reason, first.report.states[i].reason);

    // Replaced by another binary at the same path: probed again.
    WriteFile(standIn.path(), ReadFile(standIn.path()) + "# another build\n");
    const Probed third = RunProbe(ffmpeg, cache);
    EXPECT_FALSE(third.usedCache);
    EXPECT_EQ(LinesOf(log), firstCalls + 1 + firstCalls);
}

TEST(EncoderProbe, ADamagedCacheMeansProbingAgain)
{
    TempDir dir;
    const wxString cache = wxString::FromUTF8(dir / "hardware-encoders.ini");
    RunProbe("/usr/bin/ffmpeg", cache);
    WriteFile(cache.ToStdString(), ReadFile(cache.ToStdString()).substr(0, 100));
    const Probed again = RunProbe("/usr/bin/ffmpeg", cache);
    EXPECT_FALSE(again.usedCache);
    EXPECT_GT(again.probesRun, 0u);
    // And it is whole again.
    EXPECT_TRUE(RunProbe("/usr/bin/ffmpeg", cache).usedCache);
}

TEST(EncoderProbe, AHangingProbeIsCutAtFiveSecondsAndTheRestIsUnaffected)
{
    TempDir dir;
    HardwareStandIn standIn(dir.path(), "hang:h264_nvenc");
    // Its own sleepers: tests running beside this one hang probes too.
    const std::string hung = dir / "hung-pids";
    setenv("QUORVID_HANG_PIDS", hung.c_str(), 1);
    const Probed probed = RunProbe(wxString::FromUTF8(standIn.path()), wxString::FromUTF8(dir / "cache.ini"));
    EXPECT_GE(probed.seconds, 5.0);
    EXPECT_LT(probed.seconds, 6.5);
    // The loop kept turning through the five seconds.
    EXPECT_GT(probed.ticksBeforeAnswer, 0u);
    EXPECT_EQ(Reason(probed.report, "h264_nvenc"), "ffmpeg gave no answer within 5 s");
    EXPECT_EQ(Reason(probed.report, "hevc_nvenc"), "ffmpeg gave no answer within 5 s");
    EXPECT_EQ(Reason(probed.report, "h264_vaapi"), "No VA display found for device /dev/dri/renderD128.");
    // Nothing of it is left running.
    unsetenv("QUORVID_HANG_PIDS");
    std::istringstream pids(ReadFile(hung));
    size_t sleepers = 0;
    for (pid_t pid; pids >> pid; ++sleepers)
        EXPECT_TRUE(WaitFor([&] { return kill(pid, 0) != 0; }, 2000)) << "sleeper " << pid << " still runs";
    EXPECT_GT(sleepers, 0u);
}

TEST(EncoderProbe, EachRenderNodeIsProbedAndAPassingFamilyHasItsOtherPresetsProbed)
{
    TempDir dir;
    const std::string nodes = dir / "dri";
    ASSERT_EQ(mkdir(nodes.c_str(), 0755), 0);
    WriteFile(nodes + "/renderD128", "");
    WriteFile(nodes + "/renderD129", "");
    HardwareStandIn standIn(dir.path(), "vaapi");
    const Probed probed =
        RunProbe(wxString::FromUTF8(standIn.path()), wxString::FromUTF8(dir / "cache.ini"), wxString::FromUTF8(nodes));
    for (const char* node : {"/renderD128", "/renderD129"})
        for (const char* preset : {"h264_vaapi", "hevc_vaapi"})
        {
            const EncoderState* state = probed.report.Find(preset, wxString::FromUTF8(nodes + node));
            ASSERT_NE(state, nullptr) << preset << node;
            EXPECT_TRUE(state->available) << preset << node << state->reason;
        }
    EXPECT_FALSE(probed.report.Find("h264_nvenc")->available);
    // Encoder list, two presets on each of two nodes, one per other family.
    EXPECT_EQ(probed.probesRun, 1 + 4 + (HardwareFamilies().size() - 1));
}

TEST(EncoderProbe, AnFfmpegWithoutHardwareEncodersHasEachPresetMissing)
{
    TempDir dir;
    HardwareStandIn standIn(dir.path(), "nohw");
    const Probed probed = RunProbe(wxString::FromUTF8(standIn.path()), wxString::FromUTF8(dir / "cache.ini"));
    // The families' first probes run alongside the list; none goes further.
    EXPECT_EQ(probed.probesRun, 1 + HardwareFamilies().size());
    EXPECT_EQ(Reason(probed.report, "h264_vaapi"), "This ffmpeg has no h264_vaapi encoder");
    EXPECT_EQ(Reason(probed.report, "hevc_nvenc"), "This ffmpeg has no hevc_nvenc encoder");
}

TEST(EncoderProbe, NoFfmpegMeansEveryPresetSaysSo)
{
    TempDir dir;
    const Probed probed = RunProbe("", wxString::FromUTF8(dir / "cache.ini"));
    EXPECT_EQ(probed.probesRun, 0u);
    EXPECT_EQ(Reason(probed.report, "h264_qsv"), "No ffmpeg was found on PATH");
    EXPECT_FALSE(FileExists(dir / "cache.ini"));
}
