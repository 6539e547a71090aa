// Buttons on desktop notifications, against a stand-in notification
// service (tests/support/notifications.py) that records what it is asked to
// show and presses a button on request: they go where the service shows
// buttons, stay away where it does not, and a press acts in the program.

#include "tests/ui/desktoptest.h"

#include "ui/desktop/notifier.h"

#include <sys/stat.h>

#include <cstdlib>

namespace
{
std::string LogPath()
{
    const char* path = getenv("QUORVID_NOTIFICATIONS_LOG");
    return path ? path : "";
}

// The recorded lines that begin with `prefix`.
std::vector<std::string> Recorded(const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(FileExists(LogPath()) ? ReadFile(LogPath()) : std::string());
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

// The desktop's default program for videos and folders, found by the real
// xdg-open through a desktop entry of the test's own: it writes down what
// it was asked to open.
class DefaultProgram
{
public:
    explicit DefaultProgram(const TempDir& tmp) : m_record(tmp / "opened.txt")
    {
        const std::string data = tmp / "data", config = tmp / "config";
        MakeFolder(data);
        MakeFolder(data + "/applications");
        MakeFolder(config);
        const std::string recorder = tmp / "recorder.sh";
        WriteFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >>'" + m_record + "'\n");
        chmod(recorder.c_str(), 0755);
        WriteFile(data + "/applications/quorvid-recorder.desktop",
                  "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder +
                      " %f\nMimeType=video/x-matroska;inode/directory;\n");
        WriteFile(config + "/mimeapps.list", "[Default Applications]\nvideo/x-matroska=quorvid-recorder.desktop\n"
                                             "inode/directory=quorvid-recorder.desktop\n");
        for (const auto& value : {std::make_pair("XDG_DATA_HOME", data), std::make_pair("XDG_CONFIG_HOME", config),
                                  std::make_pair("XDG_CURRENT_DESKTOP", std::string())})
        {
            const char* old = getenv(value.first);
            m_saved.emplace_back(value.first, old ? std::string(old) : std::string());
            if (value.second.empty())
                unsetenv(value.first);
            else
                setenv(value.first, value.second.c_str(), 1);
        }
    }
    ~DefaultProgram()
    {
        for (const auto& saved : m_saved)
            if (saved.second.empty())
                unsetenv(saved.first.c_str());
            else
                setenv(saved.first.c_str(), saved.second.c_str(), 1);
    }
    std::string Opened() const { return FileExists(m_record) ? ReadFile(m_record) : std::string(); }

private:
    std::string m_record;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

ProgramResult TellService(const std::string& method, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {"gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
                                     "--object-path", "/org/freedesktop/Notifications", "--method",
                                     "org.quorvid.TestNotifications." + method};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv);
}
}

class NotificationActions : public ExecuteTest
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(LogPath().empty()) << "run with the stand-in notification service";
        ASSERT_EQ(TellService("SetActions", {"true"}).exitCode, 0);
        ExecuteTest::SetUp();
        seen = Recorded("notify").size();
    }
    // The notifications shown since the test began.
    std::vector<std::vector<std::string>> Shown() const
    {
        std::vector<std::vector<std::string>> shown;
        const std::vector<std::string> lines = Recorded("notify");
        for (size_t i = seen; i < lines.size(); ++i)
            shown.push_back(Fields(lines[i]));
        return shown;
    }
    size_t seen = 0;
};

TEST_F(NotificationActions, ButtonsGoWhereTheServiceShowsThemAndAPressActs)
{
    Notifier notifier(frame, "Quorvid");
    std::vector<std::string> pressed;
    notifier.Show("Execution complete.", wxICON_INFORMATION, 5,
                  {{"open", "Open output", [&] { pressed.push_back("open"); }},
                   {"folder", "Show in folder", [&] { pressed.push_back("folder"); }}});
    ASSERT_TRUE(WaitFor([&] { return Shown().size() == 1; }));
    const std::vector<std::string> shown = Shown()[0];
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 3, shown.end()),
              (std::vector<std::string>{"Quorvid", "Execution complete.", "open", "Open output", "folder",
                                        "Show in folder"}));
    EXPECT_TRUE(notifier.SupportsActions());
    ASSERT_EQ(TellService("Invoke", {shown[1], "folder"}).exitCode, 0);
    ASSERT_TRUE(WaitFor([&] { return !pressed.empty(); }));
    EXPECT_EQ(pressed, std::vector<std::string>{"folder"});
    // A key it was not given, or another notification's, does nothing.
    ASSERT_EQ(TellService("Invoke", {shown[1], "nosuch"}).exitCode, 0);
    ASSERT_EQ(TellService("Invoke", {"999", "open"}).exitCode, 0);
    PumpEvents(300);
    EXPECT_EQ(pressed, std::vector<std::string>{"folder"});
}

TEST_F(NotificationActions, AServiceWithoutButtonsGetsTheMessageAlone)
{
    ASSERT_EQ(TellService("SetActions", {"false"}).exitCode, 0);
    Notifier notifier(frame, "Quorvid");
    notifier.Show("Execution complete.", wxICON_INFORMATION, 5, {{"open", "Open output", [] {}}});
    ASSERT_TRUE(WaitFor([&] { return Shown().size() == 1; }));
    EXPECT_EQ(Shown()[0].size(), 5u) << ::testing::PrintToString(Shown()[0]);
    EXPECT_FALSE(notifier.SupportsActions());
}

// The end of a real batch: one file done, one failed. Its notification
// offers the single output, its folder and the failed file again; each
// button acts in the window.
TEST_F(NotificationActions, TheEndOfABatchOffersItsOutputItsFolderAndTheFailedFilesAgain)
{
    const std::string out = tmp / "out";
    MakeFolder(out);
    SetOutputFolder(out);
    MakeClip(tmp / "a.mp4", 0.5);
    WriteFile(tmp / "b.mp4", "not a video at all");
    SetInputs({tmp / "a.mp4", tmp / "b.mp4"});
    Settings("_x.mkv", "-c copy");
    Execute();
    ASSERT_TRUE(WaitFor([&] { return !Shown().empty(); }));
    std::vector<std::string> end = Shown().back();
    ASSERT_GE(end.size(), 5u);
    EXPECT_EQ(end[4], "Execution complete: 1 of 2 files failed.");
    EXPECT_EQ(std::vector<std::string>(end.begin() + 5, end.end()),
              (std::vector<std::string>{"open", "Open output", "folder", "Show in folder", "retry",
                                        "Run failed again"}));
    const std::string id = end[1];

    const DefaultProgram program(tmp);
    ASSERT_EQ(TellService("Invoke", {id, "open"}).exitCode, 0);
    ASSERT_TRUE(WaitFor([&] { return !program.Opened().empty(); }, 15000));
    EXPECT_EQ(program.Opened(), out + "/a_x.mkv\n");
    // No file manager on the bus: the folder opens in the default program.
    ASSERT_EQ(TellService("Invoke", {id, "folder"}).exitCode, 0);
    ASSERT_TRUE(WaitFor([&] { return program.Opened() == out + "/a_x.mkv\n" + out + "\n"; }, 15000))
        << program.Opened();

    // Run failed again: a job over the failed file alone, in this window.
    log->Clear();
    const size_t before = Shown().size();
    ASSERT_EQ(TellService("Invoke", {id, "retry"}).exitCode, 0);
    ASSERT_TRUE(WaitFor([&] { return Shown().size() > before && !frame->IsJobRunning(); }, 30000));
    end = Shown().back();
    EXPECT_EQ(end[4], "Execution failed.");
    // Nothing was done this time, so no output to open; the failed file again.
    EXPECT_EQ(std::vector<std::string>(end.begin() + 5, end.end()),
              (std::vector<std::string>{"retry", "Run failed again"}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Successfully processed 0 files.\nFailed to process 1 file."), std::string::npos)
        << Messages()[0];
}

TEST_F(NotificationActions, ABatchOfManyOutputsOffersTheirFolderOnly)
{
    const std::string out = tmp / "out";
    MakeFolder(out);
    SetOutputFolder(out);
    MakeClip(tmp / "a.mp4", 0.5);
    CopyFile(tmp / "a.mp4", tmp / "b.mp4");
    SetInputs({tmp / "a.mp4", tmp / "b.mp4"});
    Settings("_x.mkv", "-c copy");
    Execute();
    ASSERT_TRUE(WaitFor([&] { return !Shown().empty(); }));
    const std::vector<std::string> end = Shown().back();
    EXPECT_EQ(std::vector<std::string>(end.begin() + 4, end.end()),
              (std::vector<std::string>{"Execution complete.", "folder", "Show in folder"}));
}
