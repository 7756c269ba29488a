/*
 * Posts desktop alerts and limits how often each key may do so. sendAlert checks and updates the
 * cooldown table on the calling thread, builds the platform's command and hands it to
 * options.launch, which by default queues it on the shared Launcher. The Launcher's own thread
 * takes the queue in order and starts each program detached. The mutex guards the queue and the
 * stop flag, but not the cooldown table, which relies on calls from one thread.
 */
#include "NotificationService.h"

#include <QHash>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{
constexpr qint64 cooldownMs = 300'000;
const QString productName = u"Norvanta"_s;

// Lives for the whole process.
NotificationService::SentTable &processSent()
{
    static NotificationService::SentTable table;
    return table;
}

QString appleScriptLiteral(QString text)
{
    // Backslashes go first; otherwise the ones added before quotes would be doubled and the quotes
    // would end the literal.
    text.replace(u'\\', u"\\\\"_s);
    text.replace(u'"', u"\\\""_s);
    return u'"' + text + u'"';
}

} // namespace

namespace NotificationService
{
void launchDetached(const QString &program, const QStringList &arguments)
{
    // The object may go at the end of the function because a detached child does not belong to it.
    // The null devices keep the child off this program's own streams.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    (void)process.startDetached();
}

// m_thread is declared last in the class, so the mutex, queue and flag exist before run() uses
// them. Keep that order.
Launcher::Launcher(Launch launch)
    : m_launch(std::move(launch))
    , m_thread([this] { run(); })
{
}

Launcher::~Launcher()
{
    stop();
}

void Launcher::post(const QString &program, const QStringList &arguments)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_pending.emplace_back(program, arguments);
    }
    m_wake.notify_one();
}

void Launcher::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_pending.clear();
    }
    m_wake.notify_one();
    // A second call, such as the destructor's after an explicit stop(), finds the thread already
    // joined.
    if (m_thread.joinable())
        m_thread.join();
}

void Launcher::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The condition is tested before sleeping too, so a post made before the thread got here
        // is not missed.
        m_wake.wait(lock, [this] { return m_stopped || !m_pending.empty(); });
        if (m_stopped)
            return;
        const auto [program, arguments] = std::move(m_pending.front());
        m_pending.pop_front();
        // Unlocked during the launch, so post() does not wait for a process to start.
        lock.unlock();
        m_launch(program, arguments);
        lock.lock();
    }
}

Launcher &Launcher::shared()
{
    static Launcher launcher;
    return launcher;
}

void sendAlert(const QString &title, const QString &message, const QString &key, bool withSound, const Options &options)
{
    SentTable &sent = options.sent ? *options.sent : processSent();
    const QDateTime now = options.clock.now();
    // A key last sent 299,999 ms ago is dropped; at 300,000 ms it is sent again.
    const auto last = sent.constFind(key);
    // A recorded time in the future (the clock was set back) also counts as too recent.
    if (last != sent.constEnd() && last->msecsTo(now) < cooldownMs)
        return;
    // Recorded before the launch, so a failing notifier is not retried within the cooldown.
    sent.insert(key, now);

#ifdef Q_OS_MACOS
    options.launch(u"/usr/bin/osascript"_s, { u"-e"_s, appleScriptStatement(title, message, withSound) });
#else
    const QString program = QStandardPaths::findExecutable(u"notify-send"_s, options.searchPath);
    if (!program.isEmpty())
        options.launch(program, notifySendArguments(title, message, withSound));
#endif
}

QStringList notifySendArguments(const QString &title, const QString &message, bool withSound)
{
    QStringList arguments { u"--app-name="_s + productName };
    if (withSound)
        arguments << u"--hint=string:sound-name:message-new-instant"_s;
    // "--": a title or message that begins with "-" is text, not an option.
    arguments << u"--"_s << title << message;
    return arguments;
}

// The application name takes the title, so the alert's headline becomes the subtitle. All texts
// pass through appleScriptLiteral, which keeps quotes in them from ending the string.
QString appleScriptStatement(const QString &title, const QString &message, bool withSound)
{
    QString statement = u"display notification "_s + appleScriptLiteral(message) + u" with title "_s
        + appleScriptLiteral(productName) + u" subtitle "_s + appleScriptLiteral(title);
    if (withSound)
        statement += u" sound name "_s + appleScriptLiteral(u"Hero"_s);
    return statement;
}
} // namespace NotificationService
