/*
 * Checks how alerts become notifications: sendAlert() applies a cooldown per key, looks for
 * notify-send on the search path and has it launched with the title and body as arguments. The
 * fixtures supply their own clock, search path and table of sent alerts, with either a fake
 * notify-send that writes its arguments to files or a launch function that only records them. The
 * remaining tests cover the background launcher and the escaping in the AppleScript statement.
 */
#include "services/NotificationService.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include "support/SshdFixture.h" // writeScript
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

// A fake notify-send first on a private search path: each launch leaves one file with its arguments.
class Notifications : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir(m_dir.path()).mkpath(u"bin"_s);
        QDir(m_dir.path()).mkpath(u"posts"_s);
        // Arguments are separated by NUL, which cannot occur inside one, so spaces, quotes and
        // line breaks survive. $$ is the script's process id and gives each launch its own file.
        TestSupport::writeScript(m_dir.filePath(u"bin/notify-send"_s),
                                 "dir='" + m_dir.filePath(u"posts"_s).toUtf8()
                                     + "'\n"
                                       // written aside first: a half-written post must not match post.*
                                       "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$dir/partial.$$\"\n"
                                       "mv \"$dir/partial.$$\" \"$dir/post.$$\"");
        options.clock.wall = [this] { return now; };
        options.searchPath = { m_dir.filePath(u"bin"_s) };
        options.sent = &sent;
    }

    void send(const QString &title, const QString &key, bool withSound = true)
    {
        NotificationService::sendAlert(title, u"body of "_s + title, key, withSound, options);
    }

    // The argument lists of the launches so far, once `count` of them have arrived.
    QList<QStringList> posts(qsizetype count) const
    {
        const QDir dir(m_dir.filePath(u"posts"_s));
        const QDeadlineTimer deadline(10000);
        // Launched processes finish in their own time, so the folder is polled for up to 10
        // seconds. After a timeout the list may be shorter than count, and the caller has to check
        // its size.
        while (dir.entryList({ u"post.*"_s }, QDir::Files).size() < count && !deadline.hasExpired())
            QThread::msleep(10);
        QList<QStringList> lists;
        for (const QString &name : dir.entryList({ u"post.*"_s }, QDir::Files)) {
            QStringList arguments = QString::fromUtf8(TestSupport::readFile(dir.filePath(name))).split(QChar(0));
            // The last argument also ends in a NUL, so split() yields an extra empty string at the
            // end.
            arguments.removeLast();
            lists << arguments;
        }
        return lists;
    }

    QTemporaryDir m_dir;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    NotificationService::Options options;
    NotificationService::SentTable sent;
    const QString key = u"server-offline"_s;
};

// The cooldown is checked through a recording launcher: nothing runs in parallel, so a post that
// should not have happened cannot hide behind one that arrives late.
class Cooldown : public Notifications
{
protected:
    void SetUp() override
    {
        Notifications::SetUp();
        options.launch = [this](const QString &program, const QStringList &arguments) {
            launched << program.section(u'/', -1) + u' ' + arguments.value(arguments.size() - 2);
        };
    }

    QStringList launched;
};

// 299 seconds is still inside the cooldown and 300 is the first moment outside it. Once the clock
// goes back, the time is 200 seconds before the last post, and that is blocked too.
TEST_F(Cooldown, OnePostPerKeyEvery300Seconds)
{
    const QDateTime start = now;
    send(u"first"_s, key);
    now = start.addSecs(299);
    send(u"too soon"_s, key);
    send(u"other key"_s, key + u"-disk"_s);
    now = start.addSecs(300);
    send(u"after cooldown"_s, key);
    now = start.addSecs(100); // the clock was set back behind the last post
    send(u"clock set back"_s, key);

    EXPECT_EQ(launched,
              (QStringList { u"notify-send first"_s, u"notify-send other key"_s, u"notify-send after cooldown"_s }));
}

TEST_F(Cooldown, MissingNotifierIsSilentAndStillBlocksTheKey)
{
    options.searchPath = { m_dir.filePath(u"empty"_s) };
    // The key is marked as sent although nothing could be launched, so the retry 10 seconds later
    // is blocked. The marker under another key then gets through, which shows that the restored
    // search path works.
    send(u"lost"_s, key);
    EXPECT_TRUE(launched.isEmpty());
    options.searchPath = { m_dir.filePath(u"bin"_s) };
    now = now.addSecs(10);
    send(u"blocked"_s, key);
    send(u"marker"_s, key + u"-ram"_s);
    EXPECT_EQ(launched, QStringList { u"notify-send marker"_s });
}

TEST_F(Notifications, ArgumentListWithAndWithoutSound)
{
    // The -- ends the options, so a title or body that starts with a dash stays text. $(id) and
    // the quotes must arrive unchanged, so no shell may interpret them on the way.
    NotificationService::sendAlert(u"-Disk \"Full\""_s, u"--help; $(id) \\ 'x'"_s, key, true, options);
    NotificationService::sendAlert(u"Quiet"_s, u"no sound"_s, key + u"-ram"_s, false, options);

    QList<QStringList> lists = posts(2);
    // Files are listed by name, not by launch order, so the lists are told apart by length: 5
    // arguments with sound, 4 without.
    std::sort(lists.begin(), lists.end(), [](const auto &a, const auto &b) { return a.size() > b.size(); });
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0],
              (QStringList { u"--app-name=Norvanta"_s,
                             u"--hint=string:sound-name:message-new-instant"_s,
                             u"--"_s,
                             u"-Disk \"Full\""_s,
                             u"--help; $(id) \\ 'x'"_s }));
    EXPECT_EQ(lists[1], (QStringList { u"--app-name=Norvanta"_s, u"--"_s, u"Quiet"_s, u"no sound"_s }));
}

// The start of a notifier leaves the caller's thread; stopping drops what has not started yet and
// waits only for the launch under way.
TEST(NotificationLauncher, StartsOffTheCallersThreadAndStopDropsTheBacklog)
{
    std::mutex mutex;
    std::condition_variable changed;
    QStringList started;
    bool release = false;
    std::thread::id launchThread;
    NotificationService::Launcher launcher([&](const QString &program, const QStringList &) {
        std::unique_lock lock(mutex);
        launchThread = std::this_thread::get_id();
        started << program;
        changed.notify_all();
        // Holds the first launch open, with the mutex released while waiting, so the other two
        // stay queued behind it.
        changed.wait(lock, [&] { return release; });
    });
    for (const QString &program : { u"first"_s, u"second"_s, u"third"_s })
        launcher.post(program, {});
    {
        // stop() must not come before the first launch has begun, or that one could be dropped as
        // well. The block ends before stop() because the releaser needs this mutex.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return !started.isEmpty(); }));
        EXPECT_NE(launchThread, std::this_thread::get_id());
    }
    // stop() blocks this thread until the launch ends, so the release must come from another one.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::lock_guard lock(mutex);
        release = true;
        changed.notify_all();
    });
    launcher.stop();
    releaser.join();
    launcher.post(u"after stop"_s, {});
    EXPECT_EQ(started, QStringList { u"first"_s });
}

// A backslash followed by a quote shows why the order matters: \" becomes \\\". Escaping quotes
// first would give \\\\", four backslashes that pair up and leave the quote to end the literal.
TEST(NotificationScript, OneStatementWithEscapedLiteralsInOrder)
{
    EXPECT_EQ(
        NotificationService::appleScriptStatement(u"Server Offline: web"_s, u"web is not responding"_s),
        uR"(display notification "web is not responding" with title "Norvanta" subtitle "Server Offline: web" sound name "Hero")"_s);
    // Backslashes are doubled before quotes are escaped, so neither can end a literal early.
    EXPECT_EQ(NotificationService::appleScriptStatement(u"a \"b\""_s, u"c:\\d \\\" e"_s),
              uR"(display notification "c:\\d \\\" e" with title "Norvanta" subtitle "a \"b\"" sound name "Hero")"_s);
    EXPECT_EQ(NotificationService::appleScriptStatement(u"t"_s, u"m"_s, false),
              uR"(display notification "m" with title "Norvanta" subtitle "t")"_s);
}
