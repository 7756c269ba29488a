/*
 * Raises SIGTERM and SIGINT back to back and checks that the event loop delivers them as a single
 * quitRequested.
 */
#include "TerminationSignals.h"

#include <csignal>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "support/TestSupport.h"

TEST(TerminationSignals, TermAndIntBecomeOneQuitRequest)
{
    TerminationSignals termination;
    // Without an installed handler, the raise below would end the test process.
    ASSERT_TRUE(termination.isActive());
    QSignalSpy requests(&termination, &TerminationSignals::quitRequested);
    std::raise(SIGTERM);
    std::raise(SIGINT);
    EXPECT_TRUE(requests.wait(5000));
    // Delivers a possible second request before counting.
    TestSupport::flushEvents();
    EXPECT_EQ(requests.count(), 1);
}
