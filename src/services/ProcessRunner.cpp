#include "ProcessRunner.h"

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QProcess>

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

    // Short waits so a stop request is seen promptly; QProcess drains both pipes during each wait.
    const QDeadlineTimer deadline(timeout);
    bool finished = false;
    while (!finished) {
        finished = process.waitForFinished(50) || process.state() == QProcess::NotRunning;
        if (finished)
            break;
        if (stop.stop_requested() || deadline.hasExpired()) {
            // Record why before killing: afterwards QProcess only reports a crash.
            outcome.status =
                stop.stop_requested() ? ProcessOutcome::Status::Cancelled : ProcessOutcome::Status::TimedOut;
            ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
            process.kill();
            process.waitForFinished(-1);
            outcome.standardOutput = process.readAllStandardOutput();
            outcome.standardError = process.readAllStandardError();
            return outcome;
        }
    }
    outcome.standardOutput = process.readAllStandardOutput();
    outcome.standardError = process.readAllStandardError();
    outcome.status = process.exitStatus() == QProcess::CrashExit ? ProcessOutcome::Status::Crashed
                                                                 : ProcessOutcome::Status::Finished;
    outcome.exitCode = process.exitCode(); // for a crash, the number of the signal that ended it
    return outcome;
}
} // namespace ProcessRunner
