// The processors a run may use: the affinity mask, not the machine's count.
// Each case restricts a child process with sched_setaffinity (as taskset
// does) and asks there, so the test's own process keeps its processors.

#include "engine/run/usableprocessors.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace
{
std::vector<int> AllowedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> allowed;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                allowed.push_back(cpu);
    return allowed;
}

// What UsableProcessorCount() answers in a child restricted to `cpus`
// (-1 when the restriction failed).
int CountUnder(const std::vector<int>& cpus)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -2;
    const pid_t child = fork();
    if (child == 0)
    {
        close(fds[0]);
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu : cpus)
            CPU_SET(cpu, &set);
        const int count = sched_setaffinity(0, sizeof set, &set) == 0 ? UsableProcessorCount() : -1;
        const ssize_t written = write(fds[1], &count, sizeof count);
        _exit(written == sizeof count ? 0 : 1);
    }
    close(fds[1]);
    int count = -3;
    if (read(fds[0], &count, sizeof count) != sizeof count)
        count = -3;
    close(fds[0]);
    int status;
    waitpid(child, &status, 0);
    return count;
}
}  // namespace

TEST(UsableProcessors, CountsTheAffinityMaskNotTheMachine)
{
    const std::vector<int> allowed = AllowedProcessors();
    ASSERT_FALSE(allowed.empty());
    EXPECT_EQ(UsableProcessorCount(), static_cast<int>(allowed.size()));
    // One processor, two (where there are two to give), and all of them.
    EXPECT_EQ(CountUnder({allowed.back()}), 1);
    if (allowed.size() >= 2)
    {
        EXPECT_EQ(CountUnder({allowed.front(), allowed.back()}), 2);
    }
    EXPECT_EQ(CountUnder(allowed), static_cast<int>(allowed.size()));
}
