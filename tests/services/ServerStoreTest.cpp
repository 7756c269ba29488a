/*
 * Checks ServerStore through real files: what it loads or seeds at start, what an edit changes in
 * memory and on disk, which signals it sends and what a failed save leaves behind. Tests prepare
 * the folder and the fixture's inputs before the store is made, edit it, then decode the files
 * again and compare them with the list in memory. To prove that an edit writes nothing, a test
 * deletes the files after the start and checks that they stay away.
 */
#include <csignal>
#include <limits>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSemaphore>
#include <QSignalSpy>

#include "support/StoreFixture.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace
{
// Each call draws a new id, so two servers with the same name are still different ones.
Server remote(const QString &name)
{
    return Server { .id = QUuid::createUuid(), .name = name, .host = name + u".example"_s, .user = u"root"_s };
}

class ServerStoreTest : public StoreFixture
{
protected:
    QStringList names(const ServerStore &store) const
    {
        QStringList result;
        for (const Server &server : store.servers())
            result.append(server.name);
        return result;
    }

    // A file that does not decode counts as an empty list, so a comparison with expected names
    // fails normally instead of reading an empty optional.
    QStringList namesOnDisk() const
    {
        QStringList result;
        for (const Server &server : Server::decodeList(readFile(serversFile())).value_or(QList<Server>()))
            result.append(server.name);
        return result;
    }

    // A store holding A, B, C, D, written to disk; returns their ids.
    QList<QUuid> storeWithFour()
    {
        // The ids come from this list, in the order A to D, so ids.at(2) means C even after a
        // store has moved it.
        QList<Server> servers { remote(u"A"_s), remote(u"B"_s), remote(u"C"_s), remote(u"D"_s) };
        writeFile(serversFile(), *Server::encodeList(servers));
        makeSettledStore();
        QList<QUuid> ids;
        for (const Server &server : servers)
            ids.append(server.id);
        return ids;
    }
};

TEST_F(ServerStoreTest, FirstStartCreatesTheFolderSeedsAndWritesBothFiles)
{
    // User, port and key path differ from those of the local entry, so a host that merely took the
    // defaults would fail below.
    configuredHosts = { SSHConfigHost { .alias = u"web"_s,
                                        .hostname = u"10.0.0.5"_s,
                                        .user = u"deploy"_s,
                                        .port = 2222,
                                        .identityFile = u"/keys/web"_s } };
    ServerStore &store = makeStore();

    ASSERT_EQ(store.servers().size(), 2);
    const Server &local = store.servers().at(0);
    EXPECT_EQ(local.name, u"test-box"_s);
    EXPECT_EQ(local.host, u"localhost"_s);
    EXPECT_EQ(local.user, u"root"_s);
    EXPECT_EQ(local.port, 22);
    EXPECT_TRUE(local.isLocal && local.dockerEnabled && local.isEnabled);
    EXPECT_FALSE(local.customSshKeyPath || local.metrics);
    const Server &web = store.servers().at(1);
    EXPECT_EQ(web.name, u"web"_s);
    EXPECT_EQ(web.host, u"10.0.0.5"_s);
    EXPECT_EQ(web.user, u"deploy"_s);
    EXPECT_EQ(web.port, 2222);
    EXPECT_EQ(web.customSshKeyPath, u"/keys/web"_s);
    EXPECT_TRUE(!web.isLocal && web.dockerEnabled && web.isEnabled);

    // This also fails when the file does not decode, since an empty optional equals no list.
    EXPECT_EQ(Server::decodeList(readFile(serversFile())), store.servers());
    const auto settings = AppSettings::decode(readFile(settingsFile()));
    ASSERT_TRUE(settings);
    EXPECT_EQ(*settings, store.settings());
    EXPECT_EQ(settings->refreshIntervalSeconds, 30);
}

TEST_F(ServerStoreTest, LocalMachineWithoutComputerName)
{
    computerName.clear();
    EXPECT_EQ(makeStore().servers().at(0).name, u"Local Machine"_s);
}

TEST_F(ServerStoreTest, EmptyListIsSeededAgain)
{
    // An empty array is well-formed, yet the start treats it like a missing list and seeds the
    // local machine.
    writeFile(serversFile(), "[]");
    ServerStore &store = makeStore();
    EXPECT_EQ(names(store), QStringList { u"test-box"_s });
    EXPECT_EQ(namesOnDisk(), QStringList { u"test-box"_s });
}

TEST_F(ServerStoreTest, BrokenSettingsKeepTheServers)
{
    const Server a = remote(u"A"_s);
    writeFile(serversFile(), *Server::encodeList({ a }));
    // One value of the wrong type gives up the whole settings file for the defaults. The list is
    // read on its own, so A stays the sole entry and nothing is seeded.
    writeFile(settingsFile(), R"({"refreshIntervalSeconds":"often"})");
    ServerStore &store = makeStore();
    EXPECT_EQ(store.servers(), QList<Server> { a });
    EXPECT_EQ(store.settings().refreshIntervalSeconds, 30);
    EXPECT_FALSE(store.settings().hasCompletedOnboarding);
}

TEST_F(ServerStoreTest, UnreadableFilesAreSetAsideBeforeBeingReplaced)
{
    // Both texts are well-formed JSON, so a file is judged by its values and not just by its
    // syntax.
    const QByteArray brokenServers = R"([{"id":"not-a-uuid"}])";
    const QByteArray brokenSettings = R"({"showMenuBarLabel":7})";
    writeFile(serversFile(), brokenServers);
    writeFile(serversFile() + u".unreadable"_s, "older");
    writeFile(serversFile() + u".unreadable.1"_s, "old");
    writeFile(settingsFile(), brokenSettings);
    ServerStore &store = makeStore();

    // An earlier copy may hold the user's real list: it stays, the new one takes the next free name.
    EXPECT_EQ(readFile(serversFile() + u".unreadable"_s), "older");
    EXPECT_EQ(readFile(serversFile() + u".unreadable.1"_s), "old");
    // The names .unreadable and .unreadable.1 are taken, so this copy lands in .unreadable.2. Each
    // file is numbered on its own, which is why the settings get the plain name.
    EXPECT_EQ(readFile(serversFile() + u".unreadable.2"_s), brokenServers);
    EXPECT_EQ(readFile(settingsFile() + u".unreadable"_s), brokenSettings);
    EXPECT_FALSE(QFileInfo::exists(settingsFile() + u".unreadable.1"_s));
    EXPECT_EQ(names(store), QStringList { u"test-box"_s });
    EXPECT_EQ(namesOnDisk(), QStringList { u"test-box"_s });
    EXPECT_TRUE(AppSettings::decode(readFile(settingsFile())));
}

TEST_F(ServerStoreTest, ReadableFilesAreNotSetAside)
{
    writeFile(serversFile(), *Server::encodeList({ remote(u"A"_s) }));
    // A field missing from the file does not make it unreadable; one key is enough.
    writeFile(settingsFile(), R"({"hasCompletedOnboarding":true})");
    ServerStore &store = makeStore();
    EXPECT_TRUE(store.settings().hasCompletedOnboarding);
    EXPECT_FALSE(QFileInfo::exists(serversFile() + u".unreadable"_s));
    EXPECT_FALSE(QFileInfo::exists(settingsFile() + u".unreadable"_s));
}

struct LargePortCase
{
    const char *name;
    qint64 port;
};

class LargePorts : public ServerStoreTest, public testing::WithParamInterface<LargePortCase>
{
};

// Any signed 64-bit port the form accepts is written exactly and read back at the next start.
TEST_P(LargePorts, SurviveARestart)
{
    Server server = remote(u"big"_s);
    server.port = GetParam().port;
    makeSettledStore().addServer(server);
    // The first store has to be gone before the next one starts, so that the port can come from
    // the file alone.
    destroyStore();

    const ServerStore &store = makeStore();
    ASSERT_EQ(names(store), (QStringList { u"test-box"_s, u"big"_s }));
    EXPECT_EQ(store.servers().at(1).port, GetParam().port);
    EXPECT_FALSE(QFileInfo::exists(serversFile() + u".unreadable"_s));
}

INSTANTIATE_TEST_SUITE_P(ServerStore,
                         LargePorts,
                         testing::Values(LargePortCase { "SmallestInt64", std::numeric_limits<qint64>::min() },
                                         LargePortCase { "LargestInt64", std::numeric_limits<qint64>::max() },
                                         // Past 2^53: a double would round it to 9200000000000000000.
                                         LargePortCase { "Above9_2e18", 9200000000000000001 }),
                         [](const auto &info) { return std::string(info.param.name); });

struct MoveCase
{
    const char *name;
    int from;
    int to;
    QStringList expected;
};

class Moves : public ServerStoreTest, public testing::WithParamInterface<MoveCase>
{
};

// The target's index is the one it had before the move. A moved to C (index 2) is taken out,
// leaving B, C, D, and put in at 2: B, C, A, D. D moved to B (index 1) gives A, D, B, C. So a
// server moved down ends after its target, and one moved up ends before it.
TEST_P(Moves, MoveServerPlacesItAtTheTargetsIndex)
{
    const QList<QUuid> ids = storeWithFour();
    ServerStore &store = makeStore();
    store.moveServer(ids.at(GetParam().from), ids.at(GetParam().to));
    EXPECT_EQ(names(store), GetParam().expected);
    EXPECT_EQ(namesOnDisk(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ServerStore,
                         Moves,
                         testing::Values(MoveCase { "AtoC", 0, 2, { u"B"_s, u"C"_s, u"A"_s, u"D"_s } },
                                         MoveCase { "DtoB", 3, 1, { u"A"_s, u"D"_s, u"B"_s, u"C"_s } },
                                         MoveCase { "AtoA", 0, 0, { u"A"_s, u"B"_s, u"C"_s, u"D"_s } }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ServerStoreTest, UpAndDownSwapWithTheNeighbour)
{
    const QList<QUuid> ids = storeWithFour();
    ServerStore &store = makeStore();
    store.moveServerUp(ids.at(2));
    EXPECT_EQ(names(store), (QStringList { u"A"_s, u"C"_s, u"B"_s, u"D"_s }));
    // The neighbour is looked up in the current order: the list is now A, C, B, D, so A changes
    // places with C and not with B.
    store.moveServerDown(ids.at(0));
    EXPECT_EQ(names(store), (QStringList { u"C"_s, u"A"_s, u"B"_s, u"D"_s }));
    EXPECT_EQ(namesOnDisk(), names(store));
}

TEST_F(ServerStoreTest, NoOpEditsWriteNothing)
{
    const QList<QUuid> ids = storeWithFour();
    ServerStore &store = makeStore();
    QFile::remove(serversFile());
    QFile::remove(settingsFile());

    // Six ways to change nothing: the first server up, the last one down, an unknown id, a move
    // onto itself, an unknown target, and an update for an id that is not in the list.
    store.moveServerUp(ids.first());
    store.moveServerDown(ids.last());
    store.moveServerUp(QUuid::createUuid());
    store.moveServer(ids.at(1), ids.at(1));
    store.moveServer(ids.at(1), QUuid::createUuid());
    store.updateServer(remote(u"stranger"_s));

    EXPECT_FALSE(QFileInfo::exists(serversFile()));
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));
    EXPECT_EQ(names(store), (QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s }));
}

TEST_F(ServerStoreTest, RemovingAnUnknownIdStillWritesBothFiles)
{
    storeWithFour();
    ServerStore &store = makeStore();
    QFile::remove(serversFile());
    QFile::remove(settingsFile());
    // Unlike the moves and updates in the test above, a removal saves even when it took nothing
    // out.
    store.removeServer(QUuid::createUuid());
    EXPECT_EQ(namesOnDisk(), names(store));
    EXPECT_TRUE(QFileInfo::exists(settingsFile()));
}

TEST_F(ServerStoreTest, UpdateReplacesTheWholeServer)
{
    const QList<QUuid> ids = storeWithFour();
    ServerStore &store = makeStore();
    Server changed = store.servers().at(1);
    changed.name = u"B2"_s;
    // The copy replaces the stored server in every field, the last sample included, so a caller
    // has to start from the current entry as done here.
    changed.metrics.reset();
    changed.isEnabled = false;
    store.updateServer(changed);
    EXPECT_EQ(store.servers().at(1), changed);
    EXPECT_EQ(Server::decodeList(readFile(serversFile()))->at(1), changed);
}

TEST_F(ServerStoreTest, AddServerSavesBeforeItsFirstSampleAndAgainAfter)
{
    storeWithFour();
    ServerStore &store = makeSettledStore();
    QSemaphore gate;
    // The semaphore starts at zero, so the sample cannot arrive until the test releases it. This
    // leaves time to look at the file between the two saves.
    collector = [&gate](const Server &, std::stop_token) {
        gate.acquire();
        return ServerMetrics { .cpuPercent = 7, .lastChecked = QDateTime::currentDateTimeUtc() };
    };
    const Server e = remote(u"E"_s);
    store.addServer(e);
    EXPECT_EQ(namesOnDisk().last(), u"E"_s);
    EXPECT_FALSE(Server::decodeList(readFile(serversFile()))->last().metrics);

    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.servers().last().metrics.has_value(); }));
    // There is no second wait: once the sample shows in memory, it has to be in the file too.
    EXPECT_EQ(Server::decodeList(readFile(serversFile()))->last().metrics->cpuPercent, 7);
}

TEST_F(ServerStoreTest, EveryWriteNotifiesEvenWithoutChange)
{
    ServerStore &store = makeSettledStore();
    QSignalSpy changed(&store, &ServerStore::changed);
    QSignalSpy settingsChanged(&store, &ServerStore::settingsChanged);
    // Both calls hand back what the store already holds. Together they give two changed signals
    // and one settingsChanged.
    store.setSettings(store.settings());
    store.setServers(store.servers());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(settingsChanged.count(), 1);
}

TEST_F(ServerStoreTest, UpdateSettingsChangesOneFieldNotifiesOnceAndSavesNothing)
{
    ServerStore &store = makeSettledStore();
    AppSettings before = store.settings();
    before.soundAlerts = false;
    store.setSettings(before);
    const QByteArray onDisk = readFile(settingsFile());
    QSignalSpy changed(&store, &ServerStore::changed);
    QSignalSpy settingsChanged(&store, &ServerStore::settingsChanged);
    // Starts empty, so the check below fails both when the signal does not come and when it comes
    // before the new value is in place.
    std::optional<qint64> seenInSignal;
    QObject::connect(
        &store, &ServerStore::settingsChanged, &store, [&] { seenInSignal = store.settings().refreshIntervalSeconds; });

    store.updateSettings([&](AppSettings &settings) {
        EXPECT_EQ(settings, before); // the change starts from the current settings
        settings.refreshIntervalSeconds = 75;
    });

    AppSettings expected = before;
    expected.refreshIntervalSeconds = 75;
    EXPECT_EQ(store.settings(), expected);
    EXPECT_EQ(seenInSignal, 75);
    EXPECT_EQ(settingsChanged.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(readFile(settingsFile()), onDisk);
    EXPECT_EQ(store.refreshTimerInterval(), 30s); // the caller restarts the timer
}

TEST_F(ServerStoreTest, TimerIntervalHasAFloorOfTenSeconds)
{
    ServerStore &store = makeSettledStore();
    EXPECT_EQ(store.refreshTimerInterval(), 30s);
    EXPECT_EQ(store.refreshTimerType(), Qt::PreciseTimer);
    AppSettings settings = store.settings();
    // 2147483 s is 2147483000 ms, the longest whole second that fits a signed 32-bit count of
    // milliseconds (2147483647); 2147484 s is already too long. In 32 bits, 4294968 s would be
    // 4294968000 ms, which wraps to 704 ms.
    for (const auto &[stored, expected] :
         { std::pair { qint64(5), 10s },
           { qint64(120), 120s },
           { qint64(10), 10s },
           // beyond what a timer can hold: the longest it can, never a wrapped short one
           { qint64(4294968), std::chrono::seconds(2147483) },
           { qint64(2147484), std::chrono::seconds(2147483) },
           { std::numeric_limits<qint64>::max(), std::chrono::seconds(2147483) } }) {
        settings.refreshIntervalSeconds = stored;
        store.setSettings(settings);
        store.setupTimer();
        EXPECT_EQ(store.refreshTimerInterval(), expected) << stored;
    }
}

TEST_F(ServerStoreTest, FailedServersWriteSkipsTheSettings)
{
    ServerStore &store = makeSettledStore();
    Server broken = store.servers().at(0);
    // JSON has no number for NaN, so the list cannot be encoded and the save fails before the old
    // file is touched.
    broken.metrics = ServerMetrics { .cpuPercent = std::numeric_limits<double>::quiet_NaN() };
    const QByteArray serversBefore = readFile(serversFile());
    QFile::remove(settingsFile());
    QList<Server> servers = store.servers();
    servers[0] = broken;
    store.setServers(servers);
    // The servers go first and a failure there ends the save, so the deleted settings file does
    // not come back.
    EXPECT_FALSE(store.save());
    EXPECT_EQ(readFile(serversFile()), serversBefore);
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));
}

// A full disk (here: a file size limit, which fails the write the same way) leaves both old files
// whole and reports the save as failed.
TEST_F(ServerStoreTest, WriteThatDoesNotFitKeepsTheOldFiles)
{
    ServerStore &store = makeSettledStore();
    QList<Server> many;
    for (int i = 0; i < 50; ++i)
        many.append(remote(u"server-"_s + QString::number(i)));
    for (const auto &[label, servers, limit] : { std::tuple { "servers.json does not fit", many, rlim_t(4096) },
                                                 // an empty list fits, the settings do not
                                                 { "settings.json does not fit", QList<Server> {}, rlim_t(64) } }) {
        // Each round first writes three servers without a limit, so both files have known content
        // whatever the round before left.
        store.setServers(many.mid(0, 3));
        ASSERT_TRUE(store.save());
        const QByteArray serversBefore = readFile(serversFile());
        const QByteArray settingsBefore = readFile(settingsFile());
        store.setServers(servers);

        // The limit holds for a whole process, and a lowered hard limit cannot be raised again
        // without privileges, so the save under test runs in a child. The child inherits the list
        // just set in memory.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // An oversized write raises SIGXFSZ, which ends a process by default; ignored, it makes
        // the write return an error that save can report. _exit skips the exit handlers the child
        // shares with the test program. Exit code 0 means that the save failed, as it should.
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit fileSize { limit, limit };
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
            ::_exit(store.save() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << label << ": the save reported success";
        // The list is written first: when only the settings fail, the list on disk is the new one.
        EXPECT_EQ(readFile(serversFile()), servers.isEmpty() ? *Server::encodeList(servers) : serversBefore) << label;
        EXPECT_EQ(readFile(settingsFile()), settingsBefore) << label;
        // servers.json and settings.json make two; a leftover from the abandoned write would be a
        // third.
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2) << label << ": a temporary file was left";
    }
}
} // namespace
