#include "ProcessRunner.h"

#include <algorithm>
#include <csignal>
#include <limits>

#include <sys/types.h>
#include <unistd.h>

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace ProcessRunner
{
ProcessOutcome run(const QString &program,
                   const QStringList &arguments,
                   std::chrono::milliseconds timeout,
                   std::stop_token stop)
{
    ProcessOutcome outcome;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so a kill also reaches what a shell started (a hung docker inside $(...)).
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        outcome.status = ProcessOutcome::Status::FailedToStart;
        outcome.errorString = process.errorString();
        return outcome;
    }

    // A local event loop sleeps until the process ends, the bound passes or a stop is requested;
    // meanwhile it drains both pipes. Nothing wakes it otherwise, so a wait costs no CPU.
    auto ended = ProcessOutcome::Status::Finished;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer bound;
    bound.setSingleShot(true);
    bound.setTimerType(Qt::PreciseTimer);
    QObject::connect(&bound, &QTimer::timeout, &loop, [&] {
        ended = ProcessOutcome::Status::TimedOut;
        loop.quit();
    });
    bound.start(std::clamp<std::chrono::milliseconds>(
        timeout, std::chrono::milliseconds(0), std::chrono::milliseconds(std::numeric_limits<int>::max())));
    // Runs on the thread that asks for the stop (or here, when it was asked already): only a queued
    // call reaches the loop safely. The callback is gone before the loop is.
    const std::stop_callback onStop(stop, [&loop, &ended] {
        QMetaObject::invokeMethod(
            &loop,
            [&loop, &ended] {
                ended = ProcessOutcome::Status::Cancelled;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (ended != ProcessOutcome::Status::Finished && process.state() != QProcess::NotRunning) {
        // Recorded before the kill: afterwards QProcess only reports a crash.
        outcome.status = ended;
        ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
        process.kill();
        process.waitForFinished(-1);
        outcome.standardOutput = process.readAllStandardOutput();
        outcome.standardError = process.readAllStandardError();
        return outcome;
    }
    outcome.standardOutput = process.readAllStandardOutput();
    outcome.standardError = process.readAllStandardError();
    outcome.status = process.exitStatus() == QProcess::CrashExit ? ProcessOutcome::Status::Crashed
                                                                 : ProcessOutcome::Status::Finished;
    outcome.exitCode = process.exitCode(); // for a crash, the number of the signal that ended it
    return outcome;
}
} // namespace ProcessRunner
