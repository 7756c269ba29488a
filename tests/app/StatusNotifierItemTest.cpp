/*
 * Runs the tray item against a real D-Bus daemon started for each test, with a fake watcher in the
 * panel's role. The fixture starts the bus, exports the watcher and claims its name before launch
 * builds the app delegate, whose status item then registers itself. Tests act as the panel through
 * a separate client connection: they read properties, call the click methods and listen for label
 * signals. All of this shares one thread, so waiting is done with the event loop running. The last
 * two tests use StatusItem without a bus.
 */
#include "StatusNotifierItem.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "AppDelegate.h"
#include "PopoverWindow.h"
#include "StatusItem.h"
#include "services/PinRules.h"
#include "support/StoreFixture.h"
#include "support/TestMachine.h"

using namespace Qt::StringLiterals;

namespace
{
const QString itemInterface = u"org.kde.StatusNotifierItem"_s;
const QString watcherName = u"org.kde.StatusNotifierWatcher"_s;

// What a panel runs: the watcher the items register with. It also listens for label changes the way
// a host does.
class TestWatcher final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems MEMBER registered)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    // Grows by one entry per registration without removing repeats, so a second registration by
    // the same item is visible as a second entry.
    QStringList registered;
    QStringList labels;

    static bool isHostRegistered()
    {
        // Tells items that a panel is present to show them.
        return true;
    }

    static int protocolVersion()
    {
        return 0;
    }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service)
    {
        registered.append(service);
    }

    // Part of the watcher's interface, so it has to exist, but hosts are not tracked here.
    void RegisterStatusNotifierHost(const QString &)
    {
    }

    // Receives the label signal over the bus. The second argument, the guide text, is dropped.
    void labelChanged(const QString &label, const QString &)
    {
        labels.append(label);
    }
};

// A private session bus from dbus-daemon, a watcher on its own connection, and a delegate whose
// status item sits on a third.
class StatusNotifierItemTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        // Skipping ends SetUp early and the test body is not run, but TearDown still is, so it has
        // to cope with a daemon that was not started.
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed (Debian package dbus-daemon)";
        // The daemon prints its address on standard output, and staying in the foreground keeps it
        // our child process, so TearDown can kill it.
        m_daemon.start(daemon, { u"--session"_s, u"--print-address"_s, u"--nofork"_s });
        ASSERT_TRUE(m_daemon.waitForStarted(5000));
        // Output may arrive in pieces, so this waits for a complete line and gives up after five
        // seconds without new data. The address is then empty and the assertion below stops the
        // test.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) { }
        address = QString::fromUtf8(m_daemon.readLine().trimmed());
        ASSERT_FALSE(address.isEmpty());
        // Nothing in this process may reach the user's own session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

        // Two connections give watcher and client their own bus names, so messages between them
        // and the item really pass through the daemon.
        watcherBus = connect(u"watcher"_s);
        clientBus = connect(u"client"_s);
        // The object is exported before the name is claimed: an item that reacts to the name
        // appearing must find something to call.
        ASSERT_TRUE(watcherBus.registerObject(u"/StatusNotifierWatcher"_s,
                                              &watcher,
                                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(watcherBus.registerService(watcherName));
    }

    void TearDown() override
    {
        // The delegate goes first because its status item still uses the connection closed next.
        // The daemon goes last, when the named connections have been released.
        delegate.reset();
        for (const QString &name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    QDBusConnection connect(const QString &role)
    {
        // Qt keeps connections in a process-wide table by name, and an existing name would give
        // back the old connection. The fixture's address keeps names apart, so each role is to be
        // used once per test.
        const QString name = role + u'-' + QString::number(reinterpret_cast<quintptr>(this));
        m_connections.append(name);
        return QDBusConnection::connectToBus(address, name);
    }

    AppDelegate &launch()
    {
        // With onboarding marked as complete the delegate starts without the welcome window.
        TestSupport::writeFile(settingsFile(), R"({"hasCompletedOnboarding": true})");
        ServerStore::Dependencies storeDependencies = dependencies();
        // The store reads the time from the fixture, so a test can move it by changing now instead
        // of sleeping.
        storeDependencies.clock.steady = [this] { return now; };
        // The fixed readings must match those in the label test, which recomputes the title from
        // the same numbers.
        delegate = std::make_unique<AppDelegate>(AppDelegate::Dependencies {
            .store = storeDependencies,
            .readings = { .thermals = [] { return MacHardwareCollector::QuickThermals { .avgSoc = 41.6 }; },
                          .cpuUsage = [] { return 12.4; } },
            .bus = connect(u"item"_s),
            .views = machine.views(),
        });
        delegate->applicationDidFinishLaunching();
        // The first refresh samples the local machine; the label is compared after its redraws.
        const ServerStore &store = *delegate->store();
        // An EXPECT rather than an ASSERT, since a fatal assertion cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return store.servers().first().metrics && !store.isRefreshing(); }));
        TestSupport::flushEvents();
        return *delegate;
    }

    // Calls are asynchronous with the event loop running: the item answers on this thread.
    QDBusMessage call(const QString &method, const QVariantList &arguments, const QString &interface = itemInterface)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            delegate->statusItem()->serviceName(), u"/StatusNotifierItem"_s, interface, method);
        message.setArguments(arguments);
        // The wait lets the event loop run until the reply is in. After a timeout the failure is
        // recorded and the reply is not a normal one, which property turns into an empty value.
        const QDBusPendingCall pending = clientBus.asyncCall(message);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }));
        return pending.reply();
    }

    // Reads a property the way a panel does, through the standard Properties interface. Its Get
    // reply wraps the value in a D-Bus variant, which is unpacked here. An error gives an invalid
    // QVariant, so a comparison with expected text fails instead of crashing.
    QVariant property(const QString &name)
    {
        const QDBusMessage reply = call(u"Get"_s, { itemInterface, name }, u"org.freedesktop.DBus.Properties"_s);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    QString address;
    // QDBusConnection has no default constructor; these unconnected placeholders are replaced in
    // SetUp.
    QDBusConnection watcherBus { QString() };
    QDBusConnection clientBus { QString() };
    TestWatcher watcher;
    std::chrono::steady_clock::time_point now { std::chrono::hours(1) };
    TestMachine machine; // outlives the delegate
    std::unique_ptr<AppDelegate> delegate;

private:
    QProcess m_daemon;
    QStringList m_connections;
};

TEST_F(StatusNotifierItemTest, RegistersWithTheWatcherAndDescribesItself)
{
    launch();
    StatusItem &item = *delegate->statusItem();
    // Registration is a message to the watcher and arrives some time after launch returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.registered.isEmpty(); }));
    EXPECT_EQ(watcher.registered, QStringList { item.serviceName() });
    EXPECT_TRUE(item.usesStatusNotifier());

    EXPECT_EQ(property(u"Id"_s).toString(), u"norvanta"_s);
    EXPECT_EQ(property(u"Category"_s).toString(), u"ApplicationStatus"_s);
    EXPECT_EQ(property(u"Status"_s).toString(), u"Active"_s);
    EXPECT_EQ(property(u"Title"_s).toString(), u"Norvanta"_s);
    // Structured values arrive as raw D-Bus arguments and have to be converted to the item's own
    // types.
    const auto toolTip = qdbus_cast<StatusNotifierToolTip>(property(u"ToolTip"_s).value<QDBusArgument>());
    EXPECT_EQ(toolTip.title, u"Norvanta"_s);
    // The title's leading space is meant for the panel label and is cut from the tooltip.
    EXPECT_EQ(toolTip.description, item.title().trimmed());

    const auto pixmaps = qdbus_cast<StatusNotifierPixmaps>(property(u"IconPixmap"_s).value<QDBusArgument>());
    ASSERT_FALSE(pixmaps.isEmpty());
    for (const StatusNotifierPixmap &pixmap : pixmaps) {
        EXPECT_EQ(pixmap.width, pixmap.height);
        // Four bytes per pixel without row padding: a 22 x 22 icon would need 1936 bytes.
        EXPECT_EQ(pixmap.argb.size(), pixmap.width * pixmap.height * 4);
        // Alpha is the first byte of each big-endian ARGB pixel.
        bool inked = false;
        for (qsizetype i = 0; i < pixmap.argb.size(); i += 4)
            inked = inked || pixmap.argb.at(i) != 0;
        EXPECT_TRUE(inked) << pixmap.width;
    }
}

TEST_F(StatusNotifierItemTest, LabelIsTheComputedTitleAndFollowsThePins)
{
    launch();
    ASSERT_TRUE(clientBus.connect(delegate->statusItem()->serviceName(),
                                  u"/StatusNotifierItem"_s,
                                  itemInterface,
                                  u"XAyatanaNewLabel"_s,
                                  &watcher,
                                  SLOT(labelChanged(QString, QString))));
    // Recomputes the title from the store on each call, so it follows the pin change below.
    const auto expected = [&] {
        return StatusBarButton::compose(
                   delegate->store()->servers(),
                   delegate->store()->settings(),
                   { .thermals = [] { return MacHardwareCollector::QuickThermals { .avgSoc = 41.6 }; },
                     .cpuUsage = [] { return 12.4; } })
            .title;
    };
    EXPECT_EQ(property(u"XAyatanaLabel"_s).toString(), expected());
    EXPECT_EQ(property(u"XAyatanaLabelGuide"_s).toString(), expected());

    // CPU is listed first, but the label must still put the temperature first.
    PinRules::applyPinPreset(*delegate->store(), { MenuBarItem::cpuUsage, MenuBarItem::socTemp });
    // Earlier redraws may have sent other labels, so the wait looks for this text anywhere in the
    // list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.labels.contains(u" 42°C • CPU 12%"_s); }));
    EXPECT_EQ(property(u"XAyatanaLabel"_s).toString(), u" 42°C • CPU 12%"_s);
    EXPECT_EQ(expected(), u" 42°C • CPU 12%"_s);
}

TEST_F(StatusNotifierItemTest, EveryKindOfClickTogglesThePopover)
{
    launch();
    const PopoverWindow &popover = *delegate->popover();
    call(u"Activate"_s, { 100, 0 });
    EXPECT_TRUE(popover.isShown());
    // The panel passes just a click position, so the anchor is a single pixel there.
    EXPECT_EQ(delegate->statusItem()->anchor(), QRect(100, 0, 1, 1));
    // The right-click method opens no menu; as a second click it closes the popover.
    call(u"ContextMenu"_s, { 100, 0 });
    EXPECT_FALSE(popover.isShown());
    // The fake clock stands still, so without this step the next click would fall in the same
    // instant as the close and inside the reopen guard.
    now += AppDelegate::reopenGuard;
    call(u"SecondaryActivate"_s, { 100, 0 });
    EXPECT_TRUE(popover.isShown());
}

TEST_F(StatusNotifierItemTest, FallsBackToTheTrayIconAndRegistersAgainWhenTheWatcherReturns)
{
    launch();
    StatusItem &item = *delegate->statusItem();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registered.size() == 1; }));
    // Giving up the name looks to the item as if the panel had gone, while the bus itself stays
    // up.
    ASSERT_TRUE(watcherBus.unregisterService(watcherName));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item.usesStatusNotifier(); }));
    ASSERT_TRUE(watcherBus.registerService(watcherName));
    // The item has to notice the new owner by itself; nothing in the test asks it to register
    // again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registered.size() == 2; }));
    EXPECT_EQ(watcher.registered.last(), item.serviceName());
    EXPECT_TRUE(item.usesStatusNotifier());
}

// The hosts are woken only by a real change: the once-a-second redraw mostly repeats itself.
TEST(StatusItem, SignalsTheHostsOnlyWhenIconLabelOrToolTipDiffer)
{
    // A name that was not connected before gives an unusable connection, so the signals are
    // counted inside the process and no daemon is needed.
    StatusItem item(QDBusConnection(u"not connected"_s));
    auto *adaptor = item.findChild<StatusNotifierItem *>();
    ASSERT_NE(adaptor, nullptr);
    QSignalSpy icons(adaptor, &StatusNotifierItem::NewIcon);
    QSignalSpy toolTips(adaptor, &StatusNotifierItem::NewToolTip);
    QSignalSpy labels(adaptor, &StatusNotifierItem::XAyatanaNewLabel);
    for (int tick = 0; tick < 3; ++tick) {
        item.setImage(u"server.rack"_s);
        item.setTitle(u" 42°C"_s);
    }
    // The first round changes icon, label and tooltip; the next two repeat the same values and
    // must add nothing.
    EXPECT_EQ(icons.size(), 1);
    EXPECT_EQ(toolTips.size(), 1);
    EXPECT_EQ(labels.size(), 1);
    // A title that differs only in its outer spaces is a new label but the same tooltip.
    item.setTitle(u"42°C"_s);
    EXPECT_EQ(labels.size(), 2);
    EXPECT_EQ(toolTips.size(), 1);
}

TEST(StatusItem, LeftAndRightClicksCountAlike)
{
    EXPECT_TRUE(StatusItem::countsAsClick(QSystemTrayIcon::Trigger));
    EXPECT_TRUE(StatusItem::countsAsClick(QSystemTrayIcon::Context));
    // These two are refused here, although the D-Bus item accepts its secondary click.
    EXPECT_FALSE(StatusItem::countsAsClick(QSystemTrayIcon::DoubleClick));
    EXPECT_FALSE(StatusItem::countsAsClick(QSystemTrayIcon::MiddleClick));
}
} // namespace

#include "StatusNotifierItemTest.moc"
