// Per-file cost of a job at 1,000 and at 10,000 inputs: it must not grow
// with the number of inputs. Two measures:
//  - the job alone (the window-free job writing a script: naming, input
//    protection, one line per file), where the job's own cost is all there is;
//  - Execute through the real window with a stand-in "ffmpeg" that exits at
//    once, where the job's cost comes on top of starting a process per file.
//
// QUORVID_BENCH_SMALL (1000), QUORVID_BENCH_LARGE (10000) and
// QUORVID_BENCH_GROWTH (1.25: the largest allowed ratio of the per-file
// costs, large over small) change the run; QUORVID_BENCH_EXECUTE=0 leaves
// the Execute measure out.

#include "tests/ui/jobtest.h"

#include "bench/benchsupport.h"

#include "engine/job/job.h"
#include "engine/files/scriptsink.h"

#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Answers nothing and shows nothing: only the job is measured.
class QuietHost : public JobHost
{
public:
    Answer AskOverwrite(const wxString&, bool) override { return Decline; }
    void ShowStatus(const wxString&) override {}
    void ReportError(const wxString& text) override { errors.push_back(text); }
    void Notify(const wxString&) override {}
    bool IsCancelled() const override { return false; }
    std::vector<wxString> errors;
};

class ManyInputs : public ExecuteTest
{
protected:
    // `count` empty input files in a folder of their own.
    std::vector<std::string> MakeInputs(int count)
    {
        const std::string in = tmp / ("in" + std::to_string(count));
        MakeFolder(in);
        std::vector<std::string> inputs;
        for (int i = 0; i < count; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof name, "clip%05d.mp4", i + 1);
            inputs.push_back(in + "/" + name);
            WriteFile(inputs.back(), "");
        }
        return inputs;
    }

    // Seconds per file for writing the job's script.
    double ScriptJob(const std::vector<std::string>& inputs)
    {
        JobSettings settings;
        for (const std::string& input : inputs)
            settings.inputs.push_back(W(input));
        settings.outputFolder = W(tmp / "out-script");
        settings.outputSpec = ".mkv";
        settings.switches = "-c copy";
        settings.scriptFile = W(tmp / "job.sh");
        QuietHost host;
        const auto start = std::chrono::steady_clock::now();
        const int result = WriteJobScript(settings, host);
        const double seconds = Seconds(start);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(host.errors.empty());
        return seconds / inputs.size();
    }

    // Seconds per file for Execute with the stand-in ffmpeg.
    double Execute(const std::vector<std::string>& inputs)
    {
        const std::string out = tmp / ("out" + std::to_string(inputs.size()));
        MakeFolder(out);
        SetInputs(inputs);
        SetOutputFolder(out);
        Settings(".mkv", "-c copy");
        const auto start = std::chrono::steady_clock::now();
        ExecuteTest::Execute();
        const double seconds = Seconds(start);
        EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed " +
                                                       std::to_string(inputs.size()) + " files.\n"});
        return seconds / inputs.size();
    }
};

TEST_F(ManyInputs, PerFileCostDoesNotGrowWithTheInputs)
{
    const int small = static_cast<int>(EnvNumber("QUORVID_BENCH_SMALL", 1000));
    const int large = static_cast<int>(EnvNumber("QUORVID_BENCH_LARGE", 10000));
    const double growth = EnvNumber("QUORVID_BENCH_GROWTH", 1.25);
    const bool execute = EnvNumber("QUORVID_BENCH_EXECUTE", 1) != 0;
    MakeFolder(tmp / "out-script");
    const std::vector<std::string> smallInputs = MakeInputs(small);
    const std::vector<std::string> largeInputs = MakeInputs(large);

    // Best of five, alternating: a burst of someone else's work only ever adds.
    double smallScript = 1e9, largeScript = 1e9;
    for (int i = 0; i < 5; ++i)
    {
        smallScript = std::min(smallScript, ScriptJob(smallInputs));
        largeScript = std::min(largeScript, ScriptJob(largeInputs));
    }
    std::printf("job alone: %.1f us per file at %d inputs, %.1f us at %d, ratio %.3f (limit %.2f)\n",
                smallScript * 1e6, small, largeScript * 1e6, large, largeScript / smallScript, growth);
    std::fflush(stdout);
    EXPECT_LE(largeScript / smallScript, growth);

    if (!execute)
        return;
    const std::string bin = tmp / "bin";
    MakeFolder(bin);
    WriteStandInFfmpeg(bin, 0);
    ScopedPath path(bin + ":" + getenv("PATH"));
    const double smallRun = Execute(smallInputs);
    const double largeRun = Execute(largeInputs);
    std::printf("Execute: %.2f ms per file at %d inputs, %.2f ms at %d, ratio %.3f (limit %.2f)\n",
                smallRun * 1e3, small, largeRun * 1e3, large, largeRun / smallRun, growth);
    EXPECT_LE(largeRun / smallRun, growth);
}
}
