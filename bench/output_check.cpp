// What the check of each output costs: a batch of stream copies with the
// check against the same batch without it, and a 1080p libx264 "medium"
// encode with the full decode against the encode alone. Both run through
// the job's run session on the program's own event loop, in alternating
// order round by round; the verdict is the median of the rounds' ratios.
//
// QUORVID_BENCH_FILES (300), QUORVID_BENCH_ROUNDS (5), QUORVID_BENCH_LIMIT
// (1.03: the default check's share of the batch), QUORVID_BENCH_DECODE_LIMIT
// (0.35: the full decode against the encode's time), QUORVID_BENCH_SECONDS
// (10: the 1080p sample's length).

#include "tests/ui/jobtest.h"

#include "bench/benchsupport.h"
#include "engine/run/runsession.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Measures how much wall time output checking adds to a job. Each test builds one JobSettings,
// copies it and changes a single flag, so the two timed jobs of a round differ in nothing else.
// The fixture runs one job at a time to its end and checks its counts along with its time, so a
// job that failed early cannot pass as a fast one. Both jobs write the same names into the same
// folder, so the host has to let existing outputs be replaced without a user there to answer.
class SilentHost : public JobHost
{
public:
    Answer AskOverwrite(const wxString&, bool) override { return ReplaceAll; }
    void ShowStatus(const wxString&) override {}
    // ADD_FAILURE does not stop the test: the job runs on and the timings are still printed, but
    // the test ends as failed.
    void ReportError(const wxString& text) override { ADD_FAILURE() << text.utf8_string(); }
    void Notify(const wxString&) override {}
    bool IsCancelled() const override { return false; }
};

class Benchmark : public ExecuteTest
{
protected:
    // Seconds the job takes from its start to its end.
    double TimeJob(const JobSettings& settings, int expectProcessed)
    {
        SilentHost host;
        // Declared before the session, so it is still alive when the session is destroyed; the
        // callback writes to it by reference.
        bool ended = false;
        RunSession session(settings, host, [&](JobEnding) { ended = true; });
        // The clock starts after the session is constructed, so only the work from Start() on is
        // timed.
        const auto start = std::chrono::steady_clock::now();
        session.Start();
        EXPECT_TRUE(WaitFor([&] { return ended; }, 3600000));
        const double seconds = Seconds(start);
        EXPECT_EQ(session.Processed(), expectProcessed);
        // Neither leg may have an output found short or warned about.
        EXPECT_EQ(session.Checks().shorter + session.Checks().warned, 0);
        return seconds;
    }

    // Leaves checkOutputs and checkFully at their defaults; the tests rely on that and override
    // one of them in a copy.
    JobSettings Job(const std::vector<std::string>& inputs, const std::string& out, const std::string& switches)
    {
        JobSettings settings;
        for (const std::string& input : inputs)
            settings.inputs.push_back(W(input));
        settings.outputFolder = W(out);
        settings.outputSpec = "_x.mkv";
        settings.switches = W(switches);
        settings.hideConsole = true;
        return settings;
    }
};

TEST_F(Benchmark, DefaultCheckOfAStreamCopyBatch)
{
    const int files = static_cast<int>(EnvNumber("QUORVID_BENCH_FILES", 300));
    const int rounds = static_cast<int>(EnvNumber("QUORVID_BENCH_ROUNDS", 5));
    const double limit = EnvNumber("QUORVID_BENCH_LIMIT", 1.03);
    const std::string in = tmp / "in";
    const std::string out = tmp / "out";
    MakeFolder(in);
    MakeFolder(out);
    std::vector<std::string> inputs;
    for (int i = 0; i < files; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "clip%03d.mp4", i + 1);
        inputs.push_back(in + "/" + name);
        // The first clip must exist before the others, which are copies of it, so each file costs
        // the job the same work.
        if (i == 0)
            MakeClip(inputs[0]);
        else
            CopyFile(inputs[0], inputs.back());
    }
    std::vector<double> ratios;
    double checkedTotal = 0, plainTotal = 0;
    for (int round = 0; round < rounds; ++round)
    {
        JobSettings checked = Job(inputs, out, "-c copy");
        JobSettings plain = checked;
        plain.checkOutputs = false;
        // Alternating order: both legs of a round meet the same load.
        const bool checkedFirst = round % 2 == 0;
        // Round 0 runs the checked job first, round 1 the plain one; the two lines after these
        // sort the times back by kind.
        const double first = TimeJob(checkedFirst ? checked : plain, files);
        const double second = TimeJob(checkedFirst ? plain : checked, files);
        const double withCheck = checkedFirst ? first : second;
        const double without = checkedFirst ? second : first;
        checkedTotal += withCheck;
        plainTotal += without;
        ratios.push_back(withCheck / without);
        std::printf("round %d: checked %.3f s, unchecked %.3f s, ratio %.4f\n", round + 1, withCheck, without,
                    withCheck / without);
    }
    // One disturbed round does not decide the result: 1.01, 1.02, 1.30, 1.01, 1.02 give 1.02,
    // which passes a limit of 1.03.
    const double median = Median(ratios);
    // Totals of 15.45 s and 15.00 s over 5 rounds of 300 files come to 0.30 ms a file. The figure
    // can be negative when noise outweighs the check.
    std::printf("%d stream copies: checked %.3f s, unchecked %.3f s a round (%.2f ms a file more); "
                "median ratio %.4f (limit %.2f)\n",
                files, checkedTotal / rounds, plainTotal / rounds, (checkedTotal - plainTotal) / rounds / files * 1000,
                median, limit);
    EXPECT_LE(median, limit);
}

TEST_F(Benchmark, FullDecodeOfA1080pEncode)
{
    const int rounds = static_cast<int>(EnvNumber("QUORVID_BENCH_ROUNDS", 5));
    const double limit = EnvNumber("QUORVID_BENCH_DECODE_LIMIT", 0.35);
    const std::string seconds = std::to_string(EnvNumber("QUORVID_BENCH_SECONDS", 10));
    const std::string source = tmp / "source.mkv";
    // The source is prepared outside the timing, so a fast preset will do. Its AAC track lets the
    // timed jobs copy the audio and spend their encoding time on video.
    const ProgramResult made = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                           "testsrc2=size=1920x1080:rate=25:duration=" + seconds, "-f", "lavfi", "-i",
                                           "sine=duration=" + seconds, "-c:v", "libx264", "-preset", "ultrafast",
                                           "-crf", "12", "-c:a", "aac", "-y", source});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string out = tmp / "out";
    MakeFolder(out);
    std::vector<double> shares;
    for (int round = 0; round < rounds; ++round)
    {
        JobSettings encode = Job({source}, out, "-c:v libx264 -preset medium -c:a copy");
        JobSettings decoded = encode;
        decoded.checkFully = true;
        const bool decodedFirst = round % 2 == 0;
        const double first = TimeJob(decodedFirst ? decoded : encode, 1);
        const double second = TimeJob(decodedFirst ? encode : decoded, 1);
        const double withDecode = decodedFirst ? first : second;
        const double alone = decodedFirst ? second : first;
        // This is the extra time alone, not the ratio of the two runs as in the stream copy test:
        // 13 s against 10 s gives 0.3, within a limit of 0.35.
        shares.push_back((withDecode - alone) / alone);
        std::printf("round %d: encode %.3f s, encode and full decode %.3f s, decode %.3f of the encode\n", round + 1,
                    alone, withDecode, shares.back());
    }
    const double median = Median(shares);
    std::printf("1080p libx264 medium, %s s: the full decode costs %.3f of the encode (median; limit %.2f)\n",
                seconds.c_str(), median, limit);
    EXPECT_LE(median, limit);
}
} // namespace
