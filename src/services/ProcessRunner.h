#pragma once

#include <chrono>
#include <stop_token>

#include <QByteArray>
#include <QString>
#include <QStringList>

struct ProcessOutcome
{
    enum class Status
    {
        Finished,
        FailedToStart,
        TimedOut,
        Crashed,
        Cancelled
    };

    Status status = Status::FailedToStart;
    int exitCode = -1; // the exit status when Finished, the signal number when Crashed
    QByteArray standardOutput = {};
    QByteArray standardError = {};
    QString errorString = {}; // the launcher's own text when the program did not start
};

namespace ProcessRunner
{
// Runs the program with an argument list (no shell), reading both pipes to the end while it runs.
// Blocks until it ends, `timeout` passes or `stop` is requested (then kills it). Call from a pool thread:
// the wait runs a local event loop, which on the GUI thread would also run the GUI's own events.
[[nodiscard]] ProcessOutcome run(const QString &program,
                                 const QStringList &arguments,
                                 std::chrono::milliseconds timeout,
                                 std::stop_token stop = {});
} // namespace ProcessRunner
