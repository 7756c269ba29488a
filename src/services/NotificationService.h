#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include "Clock.h"

// Desktop notifications, at most one per key every 300 seconds. Called on the GUI thread only;
// returns at once and never waits for the notifier. Failures are silent.
namespace NotificationService
{
// Starts the notifier on its own and never waits for it: a notifier that hangs cannot hold the caller.
void launchDetached(const QString &program, const QStringList &arguments);

// Starts notifiers one after another on a thread of its own: a fork and exec takes some 13 ms, so a
// burst of alerts (many servers going offline at once) would otherwise hold the GUI thread for
// seconds. Its end drops the launches not yet started and waits only for the one under way.
class Launcher
{
public:
    using Launch = std::function<void(const QString &program, const QStringList &arguments)>;

    explicit Launcher(Launch launch = &launchDetached);
    ~Launcher();
    Launcher(const Launcher &) = delete;
    Launcher &operator=(const Launcher &) = delete;

    void post(const QString &program, const QStringList &arguments);
    // Drops what waits and ends the thread; later posts are dropped too.
    void stop();

    // The process's own, stopped when the program exits.
    [[nodiscard]] static Launcher &shared();

private:
    void run();

    Launch m_launch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<QString, QStringList>> m_pending;
    bool m_stopped = false;
    std::thread m_thread;
};

// When each key was last launched.
using SentTable = QHash<QString, QDateTime>;

// Seams for tests; production uses the defaults.
struct Options
{
    Clock clock = {}; // the cooldown's time
    QStringList searchPath = {}; // where notify-send is looked for; empty: the program's PATH
    // How a post is started; the default hands it to the shared launcher and returns.
    std::function<void(const QString &program, const QStringList &arguments)> launch =
        [](const QString &program, const QStringList &arguments) { Launcher::shared().post(program, arguments); };
    SentTable *sent = nullptr; // the cooldown table; null: the process's own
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
