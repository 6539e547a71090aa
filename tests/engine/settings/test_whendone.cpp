// Which "When done:" actions are offered, after which job ends one follows,
// the countdown's words; and the order in which the desktop's services are
// asked to keep the computer awake.

#include "engine/run/keepawake.h"
#include "engine/settings/whendone.h"

#include <gtest/gtest.h>

namespace
{
using A = WhenDoneAction;

TEST(WhenDone, OffersWhatLogindPermits)
{
    // Each answer goes through LogindPermits on its own, so one refused action does not hide the
    // other. "challenge" permits as much as "yes" does.
    struct Case
    {
        const char* canSuspend;
        const char* canPowerOff;
        std::vector<A> offered;
    };
    const Case cases[] = {
        {"yes", "yes", {A::Nothing, A::Quit, A::Suspend, A::PowerOff}},
        {"challenge", "challenge", {A::Nothing, A::Quit, A::Suspend, A::PowerOff}},
        {"no", "yes", {A::Nothing, A::Quit, A::PowerOff}},
        {"yes", "na", {A::Nothing, A::Quit, A::Suspend}},
        {"", "", {A::Nothing, A::Quit}},           // no logind to ask
        {"Yes", "maybe", {A::Nothing, A::Quit}},   // only logind's own words count
    };
    for (const Case& c : cases)
        EXPECT_EQ(OfferedActions(LogindPermits(c.canSuspend), LogindPermits(c.canPowerOff)), c.offered)
            << c.canSuspend << " / " << c.canPowerOff;
}

TEST(WhenDone, FollowsOnlyAJobThatRanToItsEnd)
{
    struct Case
    {
        const char* what;
        // Failed files are not among the processed ones: when both files of a job fail, the counts
        // are 0 and 2.
        int processed, failed;
        bool stopped, refused;
        bool follows;
    };
    const Case cases[] = {
        {"all done", 3, 0, false, false, true},
        {"some failed", 2, 1, false, false, true},
        {"every file failed", 0, 2, false, false, true},
        {"stopped", 1, 0, true, false, false},
        {"stopped before anything ended", 0, 0, true, false, false},
        {"refused before any run", 0, 0, false, true, false},
        {"nothing run (every output declined)", 0, 0, false, false, false},
    };
    // An action follows when at least one file was processed or failed and the job was neither
    // stopped nor refused. A stop outweighs finished work: one file processed before it still
    // gives no action. With both flags false and both counts 0, nothing follows either.
    for (const Case& c : cases)
    {
        const JobOutcome outcome = OutcomeOf(c.processed, c.failed, c.stopped, c.refused);
        for (A action : {A::Quit, A::Suspend, A::PowerOff})
            EXPECT_EQ(ActionFollows(action, outcome, c.processed, c.failed), c.follows) << c.what;
        // Nothing never follows, even in the rows where the other three actions do.
        EXPECT_FALSE(ActionFollows(A::Nothing, outcome, c.processed, c.failed)) << c.what;
    }
}

TEST(WhenDone, LabelsAndCountdownTexts)
{
    EXPECT_EQ(ActionLabel(A::Nothing), "Do nothing");
    EXPECT_EQ(ActionLabel(A::Quit), "Quit Quorvid");
    EXPECT_EQ(ActionLabel(A::Suspend), "Suspend");
    EXPECT_EQ(ActionLabel(A::PowerOff), "Power off");
    EXPECT_EQ(CountdownText(A::PowerOff, 60), "Powering off in 60 seconds.");
    // One second takes the singular; every other count here, 0 included, takes the plural.
    EXPECT_EQ(CountdownText(A::Suspend, 1), "Suspending in 1 second.");
    EXPECT_EQ(CountdownText(A::Quit, 5), "Quitting Quorvid in 5 seconds.");
    // A count below zero is shown as 0, so a late tick cannot display a negative time.
    EXPECT_EQ(CountdownText(A::PowerOff, -3), "Powering off in 0 seconds.");
}

TEST(KeepAwake, AsksThePortalThenTheSessionManagerThenLogind)
{
    std::vector<InhibitService> order;
    // Walks the chain as a caller would after each service fails. Exhausted is the end mark and is
    // not itself a service to ask; if the chain came round to an earlier service, this loop would
    // not end.
    for (InhibitService s = FirstInhibitService(); s != InhibitService::Exhausted; s = NextInhibitService(s))
        order.push_back(s);
    EXPECT_EQ(order, (std::vector<InhibitService>{InhibitService::Portal, InhibitService::SessionManager,
                                                  InhibitService::Logind}));
    // Stepping past the end stays at the end, so one call too many does not start again at the
    // portal.
    EXPECT_EQ(NextInhibitService(InhibitService::Exhausted), InhibitService::Exhausted);
}

TEST(KeepAwake, ReasonNamesTheWorkAndItsFiles)
{
    // The job kind picks the verb and the count picks "file" or "files".
    EXPECT_EQ(InhibitReason(JobKind::Convert, 12), "Converting 12 files");
    EXPECT_EQ(InhibitReason(JobKind::Convert, 1), "Converting 1 file");
    EXPECT_EQ(InhibitReason(JobKind::Join, 3), "Joining 3 files");
    EXPECT_EQ(InhibitReason(JobKind::Cut, 2), "Cutting 2 files");
}
}
