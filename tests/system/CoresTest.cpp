/*
 * Checks how a thread gives up a core, counts the cores it may use and lowers its priority,
 * measured by what the kernel itself reports: the affinity mask and the nice value. The work under
 * test runs on a short-lived thread that is joined before the test ends, so the test runner's own
 * thread keeps its mask and priority.
 */
#include "system/linux/Cores.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <thread>

namespace {

// Process id 0 means the calling thread, so this must be called on the thread whose mask is
// wanted.
cpu_set_t allowed()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return set;
}

void allowOnly(const cpu_set_t &set)
{
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
}

} // namespace

// Each case runs on a thread of its own: what it does to its affinity goes
// with it.
TEST(Cores, AHelperLeavesTheGivenCoreAndKeepsTheOthers)
{
    std::thread([] {
        const cpu_set_t before = allowed();
        if (CPU_COUNT(&before) < 2)
            GTEST_SKIP() << "one core only";
        const int core = Cores::current();
        ASSERT_GE(core, 0);
        Cores::avoid(core);
        const cpu_set_t after = allowed();
        EXPECT_FALSE(CPU_ISSET(core, &after));
        EXPECT_EQ(CPU_COUNT(&after), CPU_COUNT(&before) - 1);
        EXPECT_NE(Cores::current(), core);
    }).join();
}

TEST(Cores, WithNowhereElseToGoNothingChanges)
{
    std::thread([] {
        const int core = Cores::current();
        ASSERT_GE(core, 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        allowOnly(one);
        Cores::avoid(core);
        const cpu_set_t after = allowed();
        EXPECT_TRUE(CPU_EQUAL(&after, &one));

        // A core it may not run on anyway, or none at all, changes nothing either.
        for (const int other : {core + 1, -1, CPU_SETSIZE}) {
            Cores::avoid(other);
            const cpu_set_t still = allowed();
            EXPECT_TRUE(CPU_EQUAL(&still, &one)) << other;
        }
    }).join();
}

TEST(Cores, TheUsableCoresAreThoseTheThreadMayRunOn)
{
    std::thread([] {
        const cpu_set_t before = allowed();
        EXPECT_EQ(Cores::usable(), unsigned(CPU_COUNT(&before)));
        // As taskset leaves a program: two cores, whatever the machine has.
        cpu_set_t two;
        CPU_ZERO(&two);
        // Takes the first two cores of the present mask, since asking for others could be refused.
        // Where just one is allowed, the set holds one, and the comparison below still works
        // because it counts the set.
        for (int core = 0, taken = 0; core < CPU_SETSIZE && taken < 2; ++core) {
            if (CPU_ISSET(core, &before)) {
                CPU_SET(core, &two);
                ++taken;
            }
        }
        allowOnly(two);
        EXPECT_EQ(Cores::usable(), unsigned(CPU_COUNT(&two)));
    }).join();
}

TEST(Cores, AHelperThatStandsBackLowersItsOwnPriorityOnly)
{
    const int mine = getpriority(PRIO_PROCESS, id_t(gettid()));
    int helpers = 0;
    std::thread([&helpers] {
        const int before = getpriority(PRIO_PROCESS, id_t(gettid()));
        Cores::standBack();
        helpers = getpriority(PRIO_PROCESS, id_t(gettid())) - before;
    }).join();
    // A new thread inherits its creator's nice value, and 19 is the ceiling: from 0 the helper
    // gains 5, from 17 only 2.
    EXPECT_EQ(helpers, std::min(5, 19 - mine));
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(gettid())), mine);
}
