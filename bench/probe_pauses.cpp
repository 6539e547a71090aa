// The hardware encoder probe as a user meets it, with the real ffmpeg of a
// machine without a graphics chip: the time from the probe's start until
// every hardware preset in the drop-down is shown unavailable with its
// reason (goal: 1 s), and the longest pause of the window's event loop
// meanwhile (goal: 50 ms). Each round starts with an empty cache, so that
// every probe really runs; the goals hold for the rounds' medians.
//
// QUORVID_BENCH_ROUNDS (5), QUORVID_BENCH_SECONDS (1.0: the time allowed)
// and QUORVID_BENCH_PAUSE (0.050: the longest pause allowed, in seconds)
// change the run.

#include "tests/ui/presettest.h"

#include "bench/benchsupport.h"
#include "bench/looppause.h"

#include "engine/ffmpeg/hardwareencoders.h"
#include "engine/run/encoderprobe.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string kUnavailable = " \xE2\x80\x94 unavailable: ";

class ProbePauses : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        setenv("XDG_CACHE_HOME", (tmp / "cache").c_str(), 1);
        PresetWindowTest::SetUp();
    }
    void TearDown() override
    {
        PresetWindowTest::TearDown();
        probe.reset();
        unsetenv("XDG_CACHE_HOME");
    }

    // The window's entry for `name` says it is unavailable, for a reason
    // other than still being checked.
    bool ShownWithReason(const std::vector<std::string>& labels, const std::string& name) const
    {
        for (const std::string& label : labels)
            if (label.rfind(name + kUnavailable, 0) == 0)
            {
                const std::string reason = label.substr(name.size() + kUnavailable.size());
                return !reason.empty() && reason != "still being checked";
            }
        return false;
    }

    bool EveryPresetShownUnavailable() const
    {
        const std::vector<std::string> labels = Labels();
        for (const HardwareFamily& family : HardwareFamilies())
            for (const HardwarePreset& preset : family.presets)
                if (!ShownWithReason(labels, preset.name))
                    return false;
        return true;
    }

    // One round, as at the program's start: a probe with nothing cached,
    // the window, then the probe's start. Returns its seconds and longest
    // pause.
    std::pair<double, double> Round(int round)
    {
        EncoderProbe::Options options;
        options.ffmpeg = "/usr/bin/ffmpeg";
        options.cachePath = W(tmp / ("cache-" + std::to_string(round) + ".ini"));
        std::unique_ptr<EncoderProbe> next(new EncoderProbe(options));
        EncoderProbe::SetForProgram(next.get());
        Restart();
        probe = std::move(next);
        PumpEvents(200);
        LoopPauseWatch watch;
        watch.Start();
        const auto start = std::chrono::steady_clock::now();
        probe->Start();
        EXPECT_TRUE(RunLoopUntil([&] { return EveryPresetShownUnavailable(); }, 15000)) << "round " << round;
        const double seconds = Seconds(start);
        return {seconds, watch.Stop()};
    }

    std::unique_ptr<EncoderProbe> probe;
};

TEST_F(ProbePauses, EveryFamilyShownUnavailable)
{
    const int rounds = static_cast<int>(EnvNumber("QUORVID_BENCH_ROUNDS", 5));
    const double timeLimit = EnvNumber("QUORVID_BENCH_SECONDS", 1.0);
    const double pauseLimit = EnvNumber("QUORVID_BENCH_PAUSE", 0.050);
    std::vector<double> times, pauses;
    for (int i = 0; i < rounds; ++i)
    {
        const auto [seconds, pause] = Round(i);
        std::printf("round %d: shown in %.3f s, longest pause %.1f ms\n", i + 1, seconds, pause * 1e3);
        std::fflush(stdout);
        times.push_back(seconds);
        pauses.push_back(pause);
    }
    ASSERT_FALSE(times.empty());
    const double time = Median(times), pause = Median(pauses);
    std::printf("every family shown unavailable: median %.3f s (goal %.1f s), rounds %.3f-%.3f s\n", time,
                timeLimit, *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()));
    std::printf("longest pause meanwhile: median %.1f ms (goal %.0f ms), rounds %.1f-%.1f ms\n", pause * 1e3,
                pauseLimit * 1e3, *std::min_element(pauses.begin(), pauses.end()) * 1e3,
                *std::max_element(pauses.begin(), pauses.end()) * 1e3);
    std::fflush(stdout);
    EXPECT_LE(time, timeLimit);
    EXPECT_LE(pause, pauseLimit);
}
} // namespace
