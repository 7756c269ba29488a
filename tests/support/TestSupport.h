#pragma once

#include <ostream>
#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QTest>

// Failures print text, not bytes.
void PrintTo(const QString &value, std::ostream *out);
void PrintTo(const QByteArray &value, std::ostream *out);

namespace TestSupport
{
[[nodiscard]] QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &data);

// Delivers what is queued on this thread (queued calls and syncs, deferred deletions, layout
// requests, the window system's events) until a pass delivers nothing. Waits for nothing that is
// not queued yet: for work on another thread, wait for its outcome with QTest::qWaitFor.
void flushEvents();

// Runs the event loop until the future ends; false after `timeoutMs`.
template <typename T> bool waitFor(const QFuture<T> &future, int timeoutMs = 20000)
{
    return QTest::qWaitFor([&future] { return future.isFinished(); }, timeoutMs);
}

// The descendant of `parent` of type T named `name`, never null. A missing one throws, and gtest
// reports an exception from a test body as that test's failure, so the run goes on.
template <typename T> T *child(const QObject &parent, const QString &name)
{
    if (T *found = parent.findChild<T *>(name))
        return found;
    throw std::runtime_error("no " + std::string(T::staticMetaObject.className()) + " named \"" + name.toStdString()
                             + "\" under " + parent.metaObject()->className());
}
} // namespace TestSupport
