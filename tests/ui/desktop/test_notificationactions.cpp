// Buttons on desktop notifications, against a stand-in notification
// service (tests/support/notifications.py) that records what it is asked to
// show and presses a button on request: they go where the service shows
// buttons, stay away where it does not, and a press acts in the program.

#include "tests/ui/desktoptest.h"

#include "ui/desktop/notifier.h"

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
