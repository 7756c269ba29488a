/*
 * Drives a ServerStore through refreshes with a fake collector, restarter and alert list from the
 * fixture, and checks what it stores, saves, signals and reports. A test usually builds the store
 * with storeWith, starts a refresh and waits on its future before reading results. Collectors run
 * on other threads while the test goes on, so semaphores hold them back to fix the order of
 * events, and atomics count them. Whatever a collector captures by reference must outlive the
 * refresh, which is why the tests wait for their futures or destroy the store before they return.
 */
#include <atomic>

#include <QSemaphore>
#include <QSignalSpy>

#include "support/StoreFixture.h"

using namespace Qt::StringLiterals;
using TestSupport::readFile;
using TestSupport::waitFor;
using TestSupport::writeFile;

namespace
{
Server remote(const QString &name, bool enabled = true)
{
    return Server {
        .id = QUuid::createUuid(), .name = name, .host = name + u".example"_s, .user = u"root"_s, .isEnabled = enabled
    };
}

// Memory and disk both stand at 10 percent, well under the alert limits, so a test gets alerts
// just for the values it raises.
ServerMetrics sample(double cpu)
{
    return ServerMetrics { .cpuPercent = cpu,
                           .memoryUsedMB = 100,
                           .memoryTotalMB = 1000,
                           .diskUsedGB = 10,
                           .diskTotalGB = 100,
                           .lastChecked = QDateTime::currentDateTimeUtc() };
}

class RefreshCycle : public StoreFixture
{
protected:
    // Saves the servers first and then makes the store, which loads them from that file. A
    // collector set before this call also serves the first refresh, so tests that count calls
    // reset their counter afterwards; one that blocks on a gate must be set after it, or settling
    // would hang.
    ServerStore &storeWith(const QList<Server> &servers)
    {
        writeFile(serversFile(), *Server::encodeList(servers));
        ServerStore &store = makeStore();
        // The queued first refresh runs with the collector of the test, so let it pass first.
        TestSupport::flushEvents();
        settle(store);
        alerts.clear();
        return store;
    }

    // Points into the store's own list, so the result is good only until that list changes. Gives
    // null for an unknown name; the tests dereference it directly because they know the server is
    // there.
    const Server *find(const ServerStore &store, const QString &name) const
    {
        for (const Server &server : store.servers()) {
            if (server.name == name)
                return &server;
        }
        return nullptr;
    }
};

TEST_F(RefreshCycle, CollectsEnabledServersAndSavesAfterTheLast)
{
    // Atomic because the servers may be collected on several threads at once.
    std::atomic<int> collected = 0;
    collector = [&](const Server &server, std::stop_token) {
        ++collected;
        return sample(server.name == u"A" ? 10 : 20);
    };
    const QDateTime moment(QDate(2026, 5, 4), QTime(3, 2, 1), Qt::UTC);
    // A fixed time lets the test compare lastRefreshedAll exactly instead of within a range.
    clock.wall = [moment] { return moment; };
    ServerStore &store = storeWith({ remote(u"A"_s), remote(u"B"_s), remote(u"Paused"_s, false) });
    collected = 0;
    // Removed so that a file found after the refresh must have been written by it.
    QFile::remove(serversFile());

    const QFuture<void> done = store.refreshAll();
    EXPECT_TRUE(store.isRefreshing());
    ASSERT_TRUE(waitFor(done));

    // Two of the three servers: the paused one is not collected.
    EXPECT_EQ(collected, 2);
    EXPECT_FALSE(store.isRefreshing());
    EXPECT_EQ(store.lastRefreshedAll(), moment); // read from the store's clock
    EXPECT_EQ(find(store, u"A"_s)->metrics->cpuPercent, 10);
    EXPECT_EQ(find(store, u"B"_s)->metrics->cpuPercent, 20);
    const auto onDisk = Server::decodeList(readFile(serversFile()));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(*onDisk, store.servers());
}

TEST_F(RefreshCycle, ARefreshWhileOneRunsIsDropped)
{
    // Starts without permits, so the first collection blocks until the test releases it and the
    // second refresh surely meets a running one.
    QSemaphore gate;
    std::atomic<int> collected = 0;
    ServerStore &store = storeWith({ remote(u"A"_s) });
    collector = [&](const Server &, std::stop_token) {
        ++collected;
        gate.acquire();
        return sample(1);
    };
    const QFuture<void> first = store.refreshAll();
    const QFuture<void> second = store.refreshAll();
    // The dropped call returns a future that has already ended; it does not follow the first
    // refresh.
    EXPECT_TRUE(second.isFinished());
    gate.release();
    ASSERT_TRUE(waitFor(first));
    EXPECT_EQ(collected, 1);

    // The permit is given in advance and waits in the semaphore, so this refresh runs through. The
    // count of 2 shows that a finished refresh no longer blocks new ones.
    gate.release();
    ASSERT_TRUE(waitFor(store.refreshAll()));
    EXPECT_EQ(collected, 2);
}

TEST_F(RefreshCycle, NoEnabledServerStillEndsTheRefresh)
{
    ServerStore &store = storeWith({ remote(u"Paused"_s, false) });
    QFile::remove(serversFile());
    QSignalSpy refreshing(&store, &ServerStore::isRefreshingChanged);
    ASSERT_TRUE(waitFor(store.refreshAll()));
    // One signal for the start and one for the end, even with nothing to collect.
    EXPECT_EQ(refreshing.count(), 2);
    EXPECT_FALSE(store.isRefreshing());
    EXPECT_TRUE(store.lastRefreshedAll());
    EXPECT_TRUE(QFileInfo::exists(serversFile()));
}

TEST_F(RefreshCycle, ServerRemovedDuringCollectionIsDropped)
{
    QSemaphore fullGate;
    QSemaphore singleGate;
    ServerStore &store = storeWith({ remote(u"A"_s), remote(u"B"_s) });
    collector = [&](const Server &server, std::stop_token) {
        (server.name == u"A-single" ? singleGate : fullGate).acquire();
        return sample(50);
    };
    // A copy with the same id but another name: the store still takes it for server A, while the
    // collector can tell the single refresh from the full one and pick its gate. It also stays
    // usable after A is removed.
    Server singleCopy = *find(store, u"A"_s);
    singleCopy.name = u"A-single"_s;
    const QFuture<void> full = store.refreshAll();
    const QFuture<void> single = store.refreshServer(singleCopy);
    store.removeServer(singleCopy.id);
    // Done after removeServer, so a save made by the removal cannot be mistaken for one made by
    // the single refresh.
    QFile::remove(serversFile());
    singleGate.release();
    ASSERT_TRUE(waitFor(single));
    EXPECT_FALSE(QFileInfo::exists(serversFile())); // the single refresh of a gone server writes nothing
    // One permit each for A and B, because the collection of A still runs although the server is
    // gone. Its result must not bring A back into the list.
    fullGate.release(2);
    ASSERT_TRUE(waitFor(full));
    EXPECT_EQ(store.servers().size(), 1);
    EXPECT_EQ(find(store, u"B"_s)->metrics->cpuPercent, 50);
}

TEST_F(RefreshCycle, PausedServerRefreshedFromItsCardStoresWithoutAlerts)
{
    ServerStore &store = storeWith({ remote(u"Paused"_s, false) });
    // The same kind of sample raises an offline alert for an enabled server in a full refresh, so
    // the empty alert list below comes from how this refresh is handled.
    collector = [](const Server &, std::stop_token) { return ServerMetrics::offline(u"Connection refused"_s); };
    QFile::remove(serversFile());
    const auto lastFullRefresh = store.lastRefreshedAll();
    QSignalSpy refreshing(&store, &ServerStore::isRefreshingChanged);
    QSignalSpy lastRefreshed(&store, &ServerStore::lastRefreshedAllChanged);
    ASSERT_TRUE(waitFor(store.refreshServer(store.servers().at(0))));
    EXPECT_EQ(store.servers().at(0).metrics->errorMessage, u"Connection refused"_s);
    EXPECT_TRUE(alerts.empty());
    EXPECT_TRUE(QFileInfo::exists(serversFile()));
    // A single refresh leaves the full refresh's state alone.
    EXPECT_EQ(store.lastRefreshedAll(), lastFullRefresh);
    EXPECT_EQ(refreshing.count(), 0);
    EXPECT_EQ(lastRefreshed.count(), 0);
}

TEST_F(RefreshCycle, TheLastFinisherWins)
{
    ServerStore &store = storeWith({ remote(u"A"_s) });
    for (const bool singleFinishesLast : { false, true }) {
        // Gates and counter are new for each pass, and both futures are awaited before the pass
        // ends, so no collector is left holding references to them.
        QSemaphore fullGate;
        QSemaphore singleGate;
        std::atomic<int> calls = 0;
        collector = [&](const Server &, std::stop_token) {
            // The first call belongs to the full refresh and yields 22, the next to the single one
            // and yields 11.
            if (calls++ == 0) {
                fullGate.acquire();
                return sample(22);
            }
            singleGate.acquire();
            return sample(11);
        };
        const QFuture<void> full = store.refreshAll();
        // Waits until the full refresh has taken call number 0. Otherwise the single refresh could
        // get there first and the two would swap gates and values.
        while (calls < 1)
            QThread::msleep(1);
        const QFuture<void> single = store.refreshServer(store.servers().at(0));
        (singleFinishesLast ? fullGate : singleGate).release();
        // The first finisher must be done before the other gate opens. With singleFinishesLast
        // true, 22 is stored first and 11 then replaces it.
        ASSERT_TRUE(waitFor(singleFinishesLast ? full : single));
        (singleFinishesLast ? singleGate : fullGate).release();
        ASSERT_TRUE(waitFor(singleFinishesLast ? single : full));
        EXPECT_EQ(store.servers().at(0).metrics->cpuPercent, singleFinishesLast ? 11 : 22);
    }
}

TEST_F(RefreshCycle, AlertsFollowTheThresholds)
{
    Server server = remote(u"web"_s);
    ServerStore &store = storeWith({ server });
    AppSettings settings = store.settings();
    settings.soundAlerts = false;
    store.setSettings(settings);
    // Alert keys use the id in capitals and without braces, followed by the kind of alert.
    const QString key = server.id.toString(QUuid::WithoutBraces).toUpper();

    collector = [](const Server &, std::stop_token) {
        ServerMetrics m = sample(1);
        // 45.62 of 50 is 91.24 percent, shown as 91.2, and 980 of the sample's 1000 MB is 98.0
        // percent. Both limits are passed, and the disk alert comes first.
        m.diskUsedGB = 45.62;
        m.diskTotalGB = 50;
        m.memoryUsedMB = 980;
        return m;
    };
    ASSERT_TRUE(waitFor(store.refreshAll()));
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, u"Disk Full Warning: web"_s);
    EXPECT_EQ(alerts[0].message, u"Disk is at 91.2% (45.6 GB used of 50.0 GB)"_s);
    EXPECT_EQ(alerts[0].key, key + u"-disk"_s);
    EXPECT_FALSE(alerts[0].withSound);
    EXPECT_EQ(alerts[1].title, u"High RAM Usage: web"_s);
    EXPECT_EQ(alerts[1].message, u"Memory is at 98.0%"_s);
    EXPECT_EQ(alerts[1].key, key + u"-ram"_s);

    // A disk that stays full is reported again at the next refresh, so the list is emptied between
    // steps to keep the counts right.
    alerts.clear();
    collector = [](const Server &, std::stop_token) {
        ServerMetrics m = sample(1);
        m.diskUsedGB = 90; // exactly the threshold
        return m;
    };
    ASSERT_TRUE(waitFor(store.refreshAll()));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, u"Disk is at 90.0% (90.0 GB used of 100.0 GB)"_s);

    // An exact half rounds to even, as printf does.
    alerts.clear();
    collector = [](const Server &, std::stop_token) {
        ServerMetrics m = sample(1);
        // 45.25 has an exact binary form, so this is a true tie: it becomes 45.2, where rounding
        // half up would give 45.3.
        m.diskUsedGB = 45.25;
        m.diskTotalGB = 50;
        return m;
    };
    ASSERT_TRUE(waitFor(store.refreshAll()));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, u"Disk is at 90.5% (45.2 GB used of 50.0 GB)"_s);

    alerts.clear();
    collector = [](const Server &, std::stop_token) {
        ServerMetrics m = ServerMetrics::offline(u"Host key verification failed."_s);
        // A full disk would raise its own alert, but a sample with an error gives the offline
        // alert alone.
        m.diskUsedGB = 100;
        m.diskTotalGB = 100;
        return m;
    };
    ASSERT_TRUE(waitFor(store.refreshAll()));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, u"Server Offline: web"_s);
    EXPECT_EQ(alerts[0].message, u"Host key verification failed."_s);
    EXPECT_EQ(alerts[0].key, key + u"-offline"_s);
}

// Offline outranks critical in whichever order the servers stand, paused servers do not count, and
// a server without metrics counts as healthy. A running refresh outranks these and gives checking.
TEST_F(RefreshCycle, GlobalStatusOverEnabledServers)
{
    Server offline = remote(u"down"_s);
    offline.metrics = ServerMetrics::offline(u"x"_s);
    Server critical = remote(u"busy"_s);
    critical.metrics = sample(99);
    Server pausedOffline = remote(u"paused"_s, false);
    pausedOffline.metrics = ServerMetrics::offline(u"x"_s);

    // Holds the collection back so that the checking state can be seen before the refresh ends.
    QSemaphore gate;
    collector = [&](const Server &server, std::stop_token) {
        gate.acquire();
        return server.metrics.value_or(sample(1));
    };
    ServerStore &store = makeStore();
    store.setServers({ offline, critical, pausedOffline });
    EXPECT_EQ(store.globalStatus(), ServerHealthStatus::offline);
    store.setServers({ critical, offline });
    EXPECT_EQ(store.globalStatus(), ServerHealthStatus::offline);
    store.setServers({ critical, pausedOffline });
    EXPECT_EQ(store.globalStatus(), ServerHealthStatus::critical);
    store.setServers({ pausedOffline, remote(u"new"_s) });
    EXPECT_EQ(store.globalStatus(), ServerHealthStatus::healthy);
    const QFuture<void> running = store.refreshAll();
    EXPECT_EQ(store.globalStatus(), ServerHealthStatus::checking);
    // More permits than the one enabled server needs, so a further collection would not block
    // either.
    gate.release(10);
    ASSERT_TRUE(waitFor(running));
}

TEST_F(RefreshCycle, RestartRefreshesOnlyOnSuccess)
{
    std::atomic<int> collected = 0;
    collector = [&](const Server &, std::stop_token) {
        ++collected;
        return sample(3);
    };
    ServerStore &store = storeWith({ remote(u"A"_s) });
    // Drops the calls made while the store was starting, since the collector was already set then.
    collected = 0;
    QString restartedId;
    restarter = [&](const Server &, const QString &id) {
        restartedId = id;
        return id == u"good";
    };
    QFuture<bool> failed = store.restartContainer(store.servers().at(0), u"bad"_s);
    ASSERT_TRUE(waitFor(failed));
    EXPECT_FALSE(failed.result());
    EXPECT_EQ(collected, 0);

    QFuture<bool> succeeded = store.restartContainer(store.servers().at(0), u"good"_s);
    ASSERT_TRUE(waitFor(succeeded));
    EXPECT_TRUE(succeeded.result());
    EXPECT_EQ(restartedId, u"good"_s);
    // The future of a successful restart ends after the refresh that follows it, so the new
    // collection is already counted here.
    EXPECT_EQ(collected, 1);
}

TEST_F(RefreshCycle, DestroyingTheStoreStopsRunningCollections)
{
    std::atomic<bool> sawStop = false;
    ServerStore &store = storeWith({ remote(u"A"_s) });
    collector = [&](const Server &, std::stop_token stop) {
        // Leaves this loop only on a stop request, so the test would hang if destroying the store
        // did not ask for one.
        while (!stop.stop_requested())
            QThread::msleep(5);
        sawStop = true;
        return sample(0);
    };
    (void)store.refreshAll();
    // sawStop is read right after this call, so destruction must also wait for the collector to
    // return, not just signal it.
    destroyStore();
    EXPECT_TRUE(sawStop);
}

TEST_F(RefreshCycle, DestroyingTheStoreDuringARestartsRefreshEndsItsFuture)
{
    std::atomic<bool> collecting = false;
    ServerStore &store = storeWith({ remote(u"A"_s) });
    restarter = [](const Server &, const QString &) { return true; };
    collector = [&](const Server &, std::stop_token stop) {
        collecting = true;
        while (!stop.stop_requested())
            QThread::msleep(5);
        return sample(0);
    };
    const QFuture<bool> restart = store.restartContainer(store.servers().at(0), u"c1"_s);
    // Makes sure the restart itself is over and its refresh is collecting, so the store is
    // destroyed in that second phase. The wait keeps handling events, which the step from restart
    // to refresh may need.
    ASSERT_TRUE(QTest::qWaitFor([&] { return collecting.load(); }));
    destroyStore();
    // The future ends (cancelled, without a result) instead of waiting forever or aborting.
    EXPECT_TRUE(restart.isFinished());
    EXPECT_TRUE(restart.isCanceled());
}
} // namespace
