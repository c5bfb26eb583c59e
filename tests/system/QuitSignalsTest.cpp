/*
 * Raises real termination signals in the test process and expects each to arrive as one Qt signal.
 */
#include "system/linux/QuitSignals.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <csignal>

TEST(QuitSignals, ATerminationSignalBecomesAQuitRequest)
{
    // Has to exist before the first raise, as the default action of SIGTERM ends the process.
    QuitSignals signals_;
    QSignalSpy requested(&signals_, &QuitSignals::requested);
    ::raise(SIGTERM);
    EXPECT_TRUE(requested.wait(2000));
    ::raise(SIGINT);
    EXPECT_TRUE(requested.wait(2000));
    EXPECT_EQ(requested.count(), 2);
}
