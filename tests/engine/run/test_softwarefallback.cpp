// A file whose hardware encoder fails with a device error is run once
// more with the preset's software encoder, that file alone: against a
// stand-in ffmpeg (wrapping the real one) whose VAAPI passes the probe and
// fails every real run, as a device that vanished after the probe does.
// Its row says "Done (software: ...)", the session counts it, and the
// output is a real, decodable H.264 file.

#include "engine/ffmpeg/hardwareencoders.h"
#include "engine/job/batchrows.h"
#include "engine/run/runsession.h"
#include "tests/engine/eventloop.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;
std::string U(const wxString& s) { return s.utf8_string(); }
wxString W(const std::string& s) { return wxString::FromUTF8(s); }

class QuietHost : public JobHost
{
public:
    Answer AskOverwrite(const wxString&, bool) override { return Decline; }
    void ShowStatus(const wxString&) override {}
    void ReportError(const wxString& text) override { errors.push_back(U(text)); }
    void Notify(const wxString&) override {}
    bool IsCancelled() const override { return false; }
    Lines errors;
};

// The list's rows, as the window keeps them, and each run's console text.
class RowsListener : public RunListener
{
public:
    explicit RowsListener(BatchRows& rows) : m_rows(rows) {}
    void RunBegan(const RunBegin& begin) override
    {
        ++began[begin.step];
        m_rows.StepStarted(begin.step);
    }
    void RunOutput(size_t step, const char* data, size_t size) override { console[step].append(data, size); }
    void RunEnded(const RunFinish& finish) override
    {
        m_rows.StepEnded(finish.step, finish.outcome, finish.reason, finish.output);
    }
    std::map<size_t, int> began;
    std::map<size_t, std::string> console;

private:
    BatchRows& m_rows;
};

const HardwarePreset& VaapiH264()
{
    return HardwareFamilies().front().presets.front();
}

std::string VideoCodec(const std::string& path)
{
    const ProgramResult probed = RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                             "stream=codec_name", "-of", "default=nw=1:nk=1", path});
    return probed.output.substr(0, probed.output.find('\n'));
}
}

class SoftwareFallback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mkdir(in.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    }

    // Runs a batch of `names` with `switches` through the stand-in; the rows' texts after.
    Lines RunBatch(const Lines& names, const wxString& switches)
    {
        JobSettings settings;
        wxArrayString inputs;
        for (const std::string& name : names)
            inputs.push_back(W(in + "/" + name));
        settings.inputs = inputs;
        settings.outputFolder = W(out);
        settings.outputSpec = "_hw.mkv";
        settings.switches = switches;
        settings.hideConsole = true;
        settings.maxParallel = 2;
        bool ended = false;
        session.reset(new RunSession(settings, host, [&](JobEnding) { ended = true; }));
        rows.Begin(inputs, false);
        listener.reset(new RowsListener(rows));
        session->AddListener(listener.get());
        session->Start();
        EXPECT_TRUE(WaitFor([&] { return ended; }, 60000));
        rows.End(false);
        Lines texts;
        for (const wxString& input : inputs)
            texts.push_back(U(RowStatusText(rows.StatusOf(input))));
        return texts;
    }

    TempDir tmp;
    const std::string in = tmp / "in";
    const std::string out = tmp / "out";
    const std::string bin = tmp / "bin";
    QuietHost host;
    BatchRows rows;
    std::unique_ptr<RowsListener> listener;
    std::unique_ptr<RunSession> session;
};

TEST_F(SoftwareFallback, EveryFileWhoseDeviceFailsIsDoneInSoftwareWithADecodableOutput)
{
    HardwareStandIn standIn(bin, "vaapi");
    ScopedPath path(bin + ":/usr/bin:/bin");
    const Lines names = {"a.mp4", "b c.mp4", "d.mp4"};
    for (const std::string& name : names)
        MakeClip(in + "/" + name, 0.5);
    const Lines texts = RunBatch(names, HardwareSwitches(VaapiH264(), "/dev/dri/renderD128"));
    for (const std::string& text : texts)
        EXPECT_EQ(text, "Done (software: Failed to set value '/dev/dri/renderD128' for option 'vaapi_device': "
                        "Input/output error)");
    EXPECT_EQ(session->Processed(), 3);
    EXPECT_EQ(session->Failed(), 0);
    EXPECT_EQ(session->FellBack(), 3);
    for (const std::string name : {"a_hw.mkv", "b c_hw.mkv", "d_hw.mkv"})
    {
        EXPECT_EQ(VideoCodec(out + "/" + name), "h264") << name;
        EXPECT_NEAR(ProbeDuration(out + "/" + name), 0.5, 0.15) << name;
    }
    EXPECT_EQ(ListFolder(out), (Lines{"a_hw.mkv", "b c_hw.mkv", "d_hw.mkv"}));
    // Each file's run is told once; its console says why it ran again, and how.
    for (size_t step = 0; step < names.size(); ++step)
    {
        EXPECT_EQ(listener->began[step], 1) << step;
        const std::string& console = listener->console[step];
        EXPECT_NE(console.find("Running it again in software:\nffmpeg -i "), std::string::npos) << console;
        EXPECT_NE(console.find("-sn -c:a aac -vf format=yuv420p -c:v libx264 -crf 23 -y "), std::string::npos) << console;
    }
}

TEST_F(SoftwareFallback, OnlyADeviceErrorOfAHardwarePresetFallsBack)
{
    ScopedPath path(bin + ":/usr/bin:/bin");
    MakeClip(in + "/a.mp4", 0.5);
    WriteFile(in + "/broken.mp4", "not a video at all");
    const struct
    {
        const char* what;
        const char* standIn;  // its mode; "": the real ffmpeg's own answers
        const char* input;
        wxString switches;
        const char* row;
        bool triedInSoftware;
    } cases[] = {
        // The file itself is at fault: the software run says so, and the
        // file is the job's failure.
        {"a broken input", "vaapi", "broken.mp4", HardwareSwitches(VaapiH264(), "/dev/dri/renderD128"),
         "Failed: ", true},
        // The user's own VAAPI switches: no preset names a software stand-in.
        {"switches of one's own", "vaapi", "a.mp4", "-vaapi_device /dev/dri/renderD128 -c:v h264_vaapi",
         "Failed: Failed to set value '/dev/dri/renderD128' for option 'vaapi_device': Input/output error", false},
        // Not a device error: the real ffmpeg refuses the switches first.
        {"an error of the switches", "", "a.mp4", HardwareSwitches(VaapiH264(), "/dev/dri/renderD128") + " -nosuch",
         "Failed: Unrecognized option 'nosuch'.", false},
    };
    for (const auto& c : cases)
    {
        HardwareStandIn standIn(bin, c.standIn);
        const Lines texts = RunBatch({c.input}, c.switches);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind(c.row, 0), 0u) << c.what << ": " << texts[0];
        EXPECT_EQ(session->FellBack(), 0) << c.what;
        EXPECT_EQ(session->Failed(), 1) << c.what;
        EXPECT_EQ(listener->console[0].find("again in software") != std::string::npos, c.triedInSoftware) << c.what;
    }
}

TEST_F(SoftwareFallback, ASoftwareRunThatFailsTooIsTheFilesFailure)
{
    // No libx264 in this ffmpeg: the stand-in fails the software run as well.
    HardwareStandIn standIn(bin, "vaapi");
    WriteFile(bin + "/ffmpeg",
              "#!/bin/sh\ncase \" $* \" in *\" libx264 \"*) echo \"Unknown encoder 'libx264'\" >&2; exit 1;; esac\n" +
                  ReadFile(bin + "/ffmpeg").substr(ReadFile(bin + "/ffmpeg").find('\n') + 1));
    ScopedPath path(bin + ":/usr/bin:/bin");
    MakeClip(in + "/a.mp4", 0.5);
    const Lines texts = RunBatch({"a.mp4"}, HardwareSwitches(VaapiH264(), "/dev/dri/renderD128"));
    EXPECT_EQ(texts, Lines{"Failed: Unknown encoder 'libx264'"});
    EXPECT_EQ(session->FellBack(), 0);
    EXPECT_EQ(ListFolder(out), Lines{});
}
