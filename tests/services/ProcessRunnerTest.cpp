/*
 * Runs small real programs through ProcessRunner::run and checks the outcome for each way a run
 * can end: finished, crashed, not started, timed out or cancelled. Two tests also look past the
 * returned status: one follows a grandchild process through /proc to see that the time limit ended
 * it too, the other measures how soon a stop takes effect.
 */
#include "services/ProcessRunner.h"

#include <thread>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// A zombie left to a parent that never reaps it counts as gone.
bool isRunning(qint64 pid)
{
    // The state letter follows the program name in brackets, as in "42 (sleep) S". The name may
    // itself hold a bracket, so the last one counts: here it is at 9 and the state at 11. Empty
    // text gives -1 and so "not running".
    const QByteArray stat = TestSupport::readFile(u"/proc/%1/stat"_s.arg(pid));
    const qsizetype end = stat.lastIndexOf(')');
    return end >= 0 && stat.size() > end + 2 && stat.at(end + 2) != 'Z';
}

TEST(ProcessRunner, TheBoundEndsWhatTheShellStartedToo)
{
    QTemporaryDir dir;
    // The outer shell gets this path as $0 and hands it to the inner one as $1. There exec keeps
    // the process id, so the number written is that of the sleep itself.
    const QString pidFile = dir.filePath(u"pid"_s);
    // The sleep runs in a subshell of the command substitution, not as the shell itself.
    const ProcessOutcome outcome = ProcessRunner::run(
        u"/bin/sh"_s, { u"-c"_s, u"x=$(sh -c 'echo $$ > \"$1\"; exec sleep 30' sh \"$0\"); echo done"_s, pidFile }, 1s);
    EXPECT_EQ(outcome.status, ProcessOutcome::Status::TimedOut);
    // Missing or unreadable text converts to 0, which the next line rejects before it is used as a
    // process id.
    const qint64 pid = TestSupport::readFile(pidFile).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    // Waits up to 100 times 20 ms, two seconds in all, since the process may vanish a little after
    // run returns.
    for (int i = 0; i < 100 && isRunning(pid); ++i)
        QThread::msleep(20);
    EXPECT_FALSE(isRunning(pid));
}

TEST(ProcessRunner, OutcomesOfFinishedAndMissingPrograms)
{
    const ProcessOutcome finished =
        ProcessRunner::run(u"/bin/sh"_s, { u"-c"_s, u"printf out; printf err >&2; exit 3"_s }, 10s);
    EXPECT_EQ(finished.status, ProcessOutcome::Status::Finished);
    EXPECT_EQ(finished.exitCode, 3);
    EXPECT_EQ(finished.standardOutput, "out");
    EXPECT_EQ(finished.standardError, "err");

    const ProcessOutcome crashed = ProcessRunner::run(u"/bin/sh"_s, { u"-c"_s, u"kill -9 $$"_s }, 10s);
    EXPECT_EQ(crashed.status, ProcessOutcome::Status::Crashed);
    // For a crash the exit code is the signal number, here 9 from kill -9.
    EXPECT_EQ(crashed.exitCode, 9);

    const ProcessOutcome missing = ProcessRunner::run(u"/nonexistent/program"_s, {}, 10s);
    EXPECT_EQ(missing.status, ProcessOutcome::Status::FailedToStart);
    EXPECT_FALSE(missing.errorString.isEmpty());

    // The stop is already requested when run is called, so the sleep must not be waited for.
    std::stop_source stop;
    stop.request_stop();
    const ProcessOutcome cancelled = ProcessRunner::run(u"/bin/sleep"_s, { u"30"_s }, 10s, stop.get_token());
    EXPECT_EQ(cancelled.status, ProcessOutcome::Status::Cancelled);
}

// A stop asked for from another thread while the process runs ends it at once, not at the bound.
TEST(ProcessRunner, StopDuringTheRunEndsItAtOnce)
{
    std::stop_source stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(200ms);
        stop.request_stop();
    });
    QElapsedTimer clock;
    clock.start();
    const ProcessOutcome outcome = ProcessRunner::run(u"/bin/sleep"_s, { u"30"_s }, 60s, stop.get_token());
    stopper.join();
    EXPECT_EQ(outcome.status, ProcessOutcome::Status::Cancelled);
    // Ten seconds is well below both the sleep of 30 s and the bound of 60 s, so only the stop can
    // explain a shorter run.
    EXPECT_LT(clock.elapsed(), 10'000);
}
} // namespace
