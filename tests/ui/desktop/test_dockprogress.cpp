// The batch's progress on the dock: Unity's LauncherEntry Update signal for
// the program's desktop entry, as a stand-in dock on the test session's bus
// records it: the fraction and the files left, only when they change,
// cleared at the end.

#include "tests/ui/desktoptest.h"

#include "ui/desktop/dockprogress.h"

#include <set>
#include <string>

namespace
{
const std::string kEntry = "application://com.brindlecot.Quorvid.desktop";

class Dock : public DesktopTest
{
protected:
    std::vector<std::string> Updates() const { return services->Calls("dock"); }
    std::string Update(const char* progress, const char* visible, const char* count, const char* countVisible) const
    {
        return "dock\tUpdate\t" + kEntry + "\t" + progress + "\t" + visible + "\t" + count + "\t" + countVisible;
    }
};
}

TEST_F(Dock, ProgressRisesOnlyWhenItChangesAndIsClearedAtTheEnd)
{
    Begin({"--dock"});
    {
        DockProgress dock("com.brindlecot.Quorvid.desktop");
        // Nothing shown yet: clearing sends nothing.
        dock.Clear();
        dock.Show(0.0, 3);
        // Sent once the bus is reached.
        ASSERT_TRUE(WaitFor([&] { return Updates().size() == 1; })) << ::testing::PrintToString(Updates());
        dock.Show(0.254, 3);
        dock.Show(0.256, 3);  // the same whole per cent
        dock.Show(0.5, 2);
        dock.Show(1.0, 0);
        ASSERT_TRUE(WaitFor([&] { return Updates().size() == 4; })) << ::testing::PrintToString(Updates());
    }
    // Gone with the job: the dock shows nothing of it any more.
    ASSERT_TRUE(WaitFor([&] { return Updates().size() == 5; })) << ::testing::PrintToString(Updates());
    PumpEvents(300);
    EXPECT_EQ(Updates(), (std::vector<std::string>{
                             Update("0.000", "True", "3", "True"),
                             Update("0.250", "True", "3", "True"),
                             Update("0.500", "True", "2", "True"),
                             Update("1.000", "True", "0", "False"),
                             Update("0.000", "False", "0", "False"),
                         }));
}

// A batch through the window: the dock's fraction rises and the count of
// files left falls while it runs, and both go at its end.
TEST_F(Dock, ABatchShowsItsProgressOnTheDockAndClearsItAtTheEnd)
{
    Begin({"--dock"});
    MakeClip(tmp / "a.mp4", 1.5);
    CopyFile(tmp / "a.mp4", tmp / "b.mp4");
    SetInputs({tmp / "a.mp4", tmp / "b.mp4"});
    // Held to real time, so the batch lasts about three seconds. Without
    // sound: a copied audio stream runs ahead of the held video, and
    // ffmpeg's progress then says the file is done at once.
    Settings("_dock.mkv", "-vf realtime -c:v mpeg4 -an");
    StartExecute();
    ASSERT_TRUE(WaitForJobEnd());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Execution complete.\n\nSuccessfully processed 2 files.\n"});
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<std::string> updates = Updates();
        return !updates.empty() && updates.back() == Update("0.000", "False", "0", "False");
    })) << ::testing::PrintToString(Updates());

    const std::vector<std::string> updates = Updates();
    ASSERT_GE(updates.size(), 4u) << ::testing::PrintToString(updates);
    double last = -1;
    long lastLeft = 3;
    std::set<long> counts;
    for (size_t i = 0; i + 1 < updates.size(); ++i)
    {
        const std::vector<std::string> fields = Fields(updates[i]);
        ASSERT_EQ(fields.size(), 7u) << updates[i];
        EXPECT_EQ(fields[2], kEntry);
        EXPECT_EQ(fields[4], "True") << updates[i];
        const double progress = std::stod(fields[3]);
        const long left = std::stol(fields[5]);
        EXPECT_GE(progress, last) << updates[i];
        EXPECT_LE(left, lastLeft) << updates[i];
        EXPECT_EQ(fields[6], left > 0 ? "True" : "False") << updates[i];
        last = progress;
        lastLeft = left;
        counts.insert(left);
    }
    // It rose through the batch, with both files left at first and one later.
    EXPECT_GT(last, 0.4);
    EXPECT_TRUE(counts.count(2) && counts.count(1)) << ::testing::PrintToString(updates);
}
