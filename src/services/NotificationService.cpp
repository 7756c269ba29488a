#include "NotificationService.h"

#include <QHash>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace
{
constexpr qint64 cooldownMs = 300'000;
const QString productName = u"Norvanta"_s;

// When each key was last launched; lives for the whole process.
QHash<QString, QDateTime> &sent()
{
    static QHash<QString, QDateTime> table;
    return table;
}

QString appleScriptLiteral(QString text)
{
    text.replace(u'\\', u"\\\\"_s);
    text.replace(u'"', u"\\\""_s);
    return u'"' + text + u'"';
}

} // namespace

namespace NotificationService
{
void launchDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    (void)process.startDetached();
}

void sendAlert(const QString &title, const QString &message, const QString &key, bool withSound, const Options &options)
{
    const QDateTime now = options.now();
    const auto last = sent().constFind(key);
    // A recorded time in the future (the clock was set back) also counts as too recent.
    if (last != sent().constEnd() && last->msecsTo(now) < cooldownMs)
        return;
    // Recorded before the launch, so a failing notifier is not retried within the cooldown.
    sent().insert(key, now);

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

QString appleScriptStatement(const QString &title, const QString &message, bool withSound)
{
    QString statement = u"display notification "_s + appleScriptLiteral(message) + u" with title "_s
        + appleScriptLiteral(productName) + u" subtitle "_s + appleScriptLiteral(title);
    if (withSound)
        statement += u" sound name "_s + appleScriptLiteral(u"Hero"_s);
    return statement;
}
} // namespace NotificationService
