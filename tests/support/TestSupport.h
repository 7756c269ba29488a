#pragma once

#include <ostream>

#include <QByteArray>
#include <QString>

// Failures print text, not bytes.
void PrintTo(const QString &value, std::ostream *out);
void PrintTo(const QByteArray &value, std::ostream *out);

namespace TestSupport
{
[[nodiscard]] QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &data);
} // namespace TestSupport

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>

namespace TestSupport
{
// Runs the event loop until the future ends; false after `timeoutMs`.
template <typename T> bool waitFor(const QFuture<T> &future, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.isFinished();
}
} // namespace TestSupport
