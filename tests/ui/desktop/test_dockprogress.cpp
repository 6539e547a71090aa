// The batch's progress on the dock: Unity's LauncherEntry Update signal for
// the program's desktop entry, as a stand-in dock on the test session's bus
// records it: the fraction and the files left, only when they change,
// cleared at the end.

#include "tests/ui/desktoptest.h"

#include "ui/desktop/dockprogress.h"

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
