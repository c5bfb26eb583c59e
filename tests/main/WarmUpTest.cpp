#include "main/WarmUp.h"
#include "system/Threads.h"

#include <gtest/gtest.h>

#include <QImageReader>

// The warm-up is a head start: with no thread to be had for any of its
// work, the program goes on, and the work is still there to be done.
TEST(WarmUp, NoThreadToBeHadLeavesTheWorkToTheWindowsThread)
{
    Threads::refuseNext(3);
    {
        WarmUp warmUp;
        warmUp.applicationReady();
        warmUp.finish();
    }
    Threads::refuseNext(0);
    EXPECT_FALSE(QImageReader(QStringLiteral(":/icons/orvo97-16.png")).read().isNull());
}
