#pragma once

#include <functional>

#include <QDateTime>
#include <QString>
#include <QStringList>

// Desktop notifications, at most one per key every 300 seconds. Called on the GUI thread only;
// returns at once and never waits for the notifier. Failures are silent.
namespace NotificationService
{
// Starts the notifier on its own and never waits for it: a notifier that hangs cannot hold the caller.
void launchDetached(const QString &program, const QStringList &arguments);

// Seams for tests; production uses the defaults.
struct Options
{
    std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc;
    QStringList searchPath = {}; // where notify-send is looked for; empty: the program's PATH
    std::function<void(const QString &program, const QStringList &arguments)> launch = &launchDetached;
};

// `title` is the alert's headline, `message` its body; the application name is always "Norvanta".
void sendAlert(const QString &title,
               const QString &message,
               const QString &key,
               bool withSound = true,
               const Options &options = {});

// notify-send's argument list for one alert.
[[nodiscard]] QStringList notifySendArguments(const QString &title, const QString &message, bool withSound);

// The one-line AppleScript statement that posts the alert through osascript on macOS.
[[nodiscard]] QString appleScriptStatement(const QString &title, const QString &message, bool withSound = true);
} // namespace NotificationService
