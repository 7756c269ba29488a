#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{
// Counts the events delivered to any object of this thread while it lives. Timer events are left
// out: a running timer (a spinner) would otherwise keep every pass busy.
class DeliveryCounter final : public QObject
{
public:
    DeliveryCounter()
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    ~DeliveryCounter() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
    }

    [[nodiscard]] int count() const
    {
        return m_count;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Timer)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};
} // namespace

void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

void PrintTo(const QByteArray &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

namespace TestSupport
{
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data);
}

void flushEvents()
{
    // A pass delivers what was queued before it; what it queues in turn waits for the next one.
    // Something that queues again on every pass is a fault of its own: reported, not waited out.
    const QDeadlineTimer deadline(10000);
    for (;;) {
        const DeliveryCounter delivered;
        QCoreApplication::processEvents();
        // Outside any event loop a deferred deletion is delivered only when asked for by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (delivered.count() == 0)
            return;
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "events were still being queued after 10 s";
            return;
        }
    }
}
} // namespace TestSupport
