/*
 * Keeps the server list and the settings in memory, mirrors them in two JSON files and fills in
 * metrics collected on a thread pool. A refresh copies each server into a pool job; the result is
 * queued back to the store's own thread, where storeSample() finds the server again by id,
 * publishes the new list and checks the alerts. The list, the settings and the refresh flag are
 * touched only on that thread, so there are no locks. List edits follow one pattern: copy, change,
 * setServers(), save(). Setters only assign and emit, so whoever needs the change on disk has to
 * save.
 */
#include "ServerStore.h"

#include <algorithm>
#include <limits>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

#include "DisplayFormat.h"
#include "NotificationService.h"
#include "SSHMetricsCollector.h"
#include "models/JsonReader.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
constexpr auto minimumRefreshInterval = 10s;
// Every enabled server is collected at once; collections mostly wait on their process.
constexpr int poolThreads = 256;

// QSaveFile writes to a temporary file and commit() renames it over the target, so after a false
// the earlier file is still there in full.
bool writeWhole(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    // Unbuffered, so a full disk fails the write itself: a failure that only shows in commit() would
    // still put the cut-off file in place of the whole one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // A short count is a failure too, not only -1. cancelWriting() then makes sure the partial
    // temporary file is not put in place.
    if (file.write(data) != data.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// An existing file that cannot be decoded is kept beside the folder's files instead of being
// overwritten by the seeded list or the defaults. An earlier copy is never replaced: it may be the
// one that held the user's real list.
void setAside(const QString &path)
{
    const QString first = path + u".unreadable"_s;
    QString target = first;
    // exists() follows links and reports a dangling one as absent, hence the second test. The
    // names tried are "servers.json.unreadable", then "servers.json.unreadable.1", ".2" and so on.
    for (int number = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++number)
        target = first + u'.' + QString::number(number);
    QFile::rename(path, target);
}

std::optional<QByteArray> readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty array and not nullopt, so it is the decoder that accepts or
    // rejects it.
    return file.readAll();
}

// One of the two files: nullopt when it is absent, or when it cannot be read or decoded (then it is
// set aside).
template <typename T>
std::optional<T> loadOrSetAside(const QString &path, std::optional<T> (*decode)(const QByteArray &, QString *))
{
    // Tested first so that a first start, with no files yet, is not taken for an unreadable file.
    if (!QFile::exists(path))
        return std::nullopt;
    const auto data = readWhole(path);
    auto value = data ? decode(*data, nullptr) : std::nullopt;
    if (!value)
        setAside(path);
    return value;
}
} // namespace

ServerStore::Dependencies ServerStore::Dependencies::production()
{
    // One clock is copied into the sample times, the alerts and the store itself, so they read the
    // same time source. The callbacks capture it by value and hold nothing of the store, as they
    // may run on a pool thread. A restart makes no sample and needs no clock.
    const Clock clock;
    return Dependencies {
        .storageDirectory = defaultStorageDirectory(),
        .collector =
            [clock](const Server &server, std::stop_token stop) {
                return SSHMetricsCollector::collect(server, { .stop = stop, .clock = clock });
            },
        .restarter =
            [](const Server &server, const QString &containerId, std::stop_token stop) {
                return SSHMetricsCollector::restartContainer(server, containerId, { .stop = stop });
            },
        .alertPoster =
            [clock](const QString &title, const QString &message, const QString &key, bool withSound) {
                NotificationService::sendAlert(title, message, key, withSound, { .clock = clock });
            },
        .configuredHosts = [] { return SSHConfigParser::parseUserConfig(); },
        .computerName = QSysInfo::machineHostName(),
        .clock = clock,
    };
}

QString ServerStore::defaultStorageDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Norvanta"_s;
}

ServerStore::ServerStore(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    // The default limit follows the number of processor cores, which would queue collections
    // behind others that are merely waiting.
    m_pool.setMaxThreadCount(poolThreads);
    // No tolerance: a coarse timer may fire up to 5 % early.
    m_refreshTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refreshAll(); });

    QDir().mkpath(m_dependencies.storageDirectory);
    // The order matters: seeding depends on whether loading gave any servers, and the timer takes
    // its interval from the loaded settings. A file that holds an empty list is seeded again just
    // like an absent one.
    load();
    if (m_servers.isEmpty())
        seedDefaults();
    setupTimer();
    // Queued because refreshAll() emits at once; this way the code that creates the store can
    // connect to its signals first.
    QMetaObject::invokeMethod(
        this, [this] { refreshAll(); }, Qt::QueuedConnection);
}

ServerStore::~ServerStore()
{
    // The stop is requested before the wait, so running processes are ended early; otherwise
    // closing could take as long as the slowest collection's timeout. The wait has to end before
    // the members go, since the jobs hold a pointer to this store.
    m_refreshTimer.stop();
    m_stop.request_stop();
    m_pool.waitForDone();
}

const QList<Server> &ServerStore::servers() const
{
    return m_servers;
}

void ServerStore::setServers(const QList<Server> &servers)
{
    // The list is replaced before the signals, so a slot that reads servers() sees the new one.
    // Slots may edit the list again from here, so indexes found before this call may no longer fit
    // after it.
    m_servers = servers;
    Q_EMIT serversChanged();
    Q_EMIT changed();
}

const AppSettings &ServerStore::settings() const
{
    return m_settings;
}

void ServerStore::setSettings(const AppSettings &settings)
{
    m_settings = settings;
    Q_EMIT settingsChanged();
    Q_EMIT changed();
}

void ServerStore::updateSettings(const std::function<void(AppSettings &)> &change)
{
    // `change` works on a copy, so observers see all its edits at once and not one field at a
    // time.
    AppSettings settings = m_settings;
    change(settings);
    setSettings(settings);
}

bool ServerStore::isRefreshing() const
{
    return m_isRefreshing;
}

void ServerStore::setRefreshing(bool refreshing)
{
    m_isRefreshing = refreshing;
    Q_EMIT isRefreshingChanged();
    Q_EMIT changed();
}

const std::optional<QDateTime> &ServerStore::lastRefreshedAll() const
{
    return m_lastRefreshedAll;
}

void ServerStore::setLastRefreshedAll(const std::optional<QDateTime> &date)
{
    m_lastRefreshedAll = date;
    Q_EMIT lastRefreshedAllChanged();
    Q_EMIT changed();
}

const QString &ServerStore::storageDirectory() const
{
    return m_dependencies.storageDirectory;
}

QString ServerStore::serversFilePath() const
{
    return m_dependencies.storageDirectory + u"/servers.json"_s;
}

QString ServerStore::settingsFilePath() const
{
    return m_dependencies.storageDirectory + u"/settings.json"_s;
}

std::chrono::milliseconds ServerStore::refreshTimerInterval() const
{
    return m_refreshTimer.intervalAsDuration();
}

Qt::TimerType ServerStore::refreshTimerType() const
{
    return m_refreshTimer.timerType();
}

void ServerStore::seedDefaults()
{
    const QString computerName = m_dependencies.computerName;
    QList<Server> seeded { Server { .id = QUuid::createUuid(),
                                    .name = computerName.isEmpty() ? u"Local Machine"_s : computerName,
                                    .host = u"localhost"_s,
                                    .user = u"root"_s,
                                    .port = 22,
                                    .isLocal = true,
                                    .dockerEnabled = true,
                                    .isEnabled = true } };
    // Calling an empty std::function throws, so without a provider the list is just the local
    // machine.
    const QList<SSHConfigHost> hosts =
        m_dependencies.configuredHosts ? m_dependencies.configuredHosts() : QList<SSHConfigHost>();
    for (const SSHConfigHost &host : hosts) {
        seeded.append(Server { .id = QUuid::createUuid(),
                               .name = host.alias,
                               .host = host.hostname,
                               .user = host.user,
                               .port = host.port,
                               .isLocal = false,
                               .dockerEnabled = true,
                               .customSshKeyPath = host.identityFile,
                               .isEnabled = true });
    }
    setServers(seeded);
    // The ids are random, so the list is saved at once: the next start then loads these same
    // entries and does not make new ones.
    save();
}

void ServerStore::setupTimer()
{
    // Clamped in seconds before converting: QTimer takes an int of milliseconds, so a huge stored
    // interval would wrap to a tiny or negative one.
    const qint64 seconds = std::clamp<qint64>(
        m_settings.refreshIntervalSeconds, minimumRefreshInterval.count(), std::numeric_limits<int>::max() / 1000);
    // For example, 3 becomes 10 seconds and 5,000,000 becomes 2,147,483. Starting a running timer
    // begins its interval anew, so the next refresh is a full interval away.
    m_refreshTimer.start(std::chrono::seconds(seconds));
}

// Gives -1 for an unknown id, which callers have to test before they index the list.
qsizetype ServerStore::indexOf(const QUuid &id) const
{
    const auto it = std::find_if(m_servers.cbegin(), m_servers.cend(), [&](const Server &s) { return s.id == id; });
    return it == m_servers.cend() ? -1 : it - m_servers.cbegin();
}

void ServerStore::addServer(const Server &server)
{
    QList<Server> servers = m_servers;
    servers.append(server);
    setServers(servers);
    save();
    // The new server gets its first sample now and not at the next tick, even if it is not
    // enabled. The list is saved again when that sample arrives.
    refreshServer(server);
}

void ServerStore::updateServer(const Server &server)
{
    // An unknown id changes nothing and emits nothing. Otherwise the whole entry is replaced, its
    // metrics included, so the caller's copy decides which sample the server shows.
    const qsizetype index = indexOf(server.id);
    if (index < 0)
        return;
    QList<Server> servers = m_servers;
    servers[index] = server;
    setServers(servers);
    save();
}

void ServerStore::removeServer(const QUuid &id)
{
    QList<Server> servers = m_servers;
    // An unknown id still emits and saves. A collection that is running for the removed server
    // ends normally and storeSample() drops its result.
    servers.removeIf([&](const Server &s) { return s.id == id; });
    setServers(servers);
    save();
}

void ServerStore::moveServer(const QUuid &from, const QUuid &to)
{
    if (from == to)
        return;
    const qsizetype fromIndex = indexOf(from);
    // Taken before the removal, so the server ends up at the place the target had. In A, B, C, D,
    // moving A to C gives B, C, A, D, and moving D to B gives A, D, B, C. The index is at most the
    // length after the removal, so the insert stays in range.
    const qsizetype toIndex = indexOf(to);
    if (fromIndex < 0 || toIndex < 0)
        return;
    QList<Server> servers = m_servers;
    const Server moved = servers.takeAt(fromIndex);
    // The move is published in two steps: observers first see the list without the server, then
    // with it in its new place. Only the final order is saved.
    setServers(servers);
    servers.insert(toIndex, moved);
    setServers(servers);
    save();
}

void ServerStore::moveServerUp(const QUuid &id)
{
    const qsizetype index = indexOf(id);
    // Covers both an unknown id (-1) and the first server, which has nothing above it.
    if (index <= 0)
        return;
    QList<Server> servers = m_servers;
    servers.swapItemsAt(index, index - 1);
    setServers(servers);
    save();
}

void ServerStore::moveServerDown(const QUuid &id)
{
    const qsizetype index = indexOf(id);
    // The first test is needed on its own: in a list that is not empty, -1 would pass the second
    // and index outside the list.
    if (index < 0 || index >= m_servers.size() - 1)
        return;
    QList<Server> servers = m_servers;
    servers.swapItemsAt(index, index + 1);
    setServers(servers);
    save();
}

// `work` runs on a pool thread, while `done` is queued to the thread the store lives on and may
// therefore touch its members. The lambda is mutable so that the callback and the result can be
// moved on. When a queued call is discarded with the store, a promise held only by its callback
// goes too, and QPromise then ends its future as cancelled.
template <typename Result>
void ServerStore::runInPool(std::function<Result(std::stop_token)> work, std::function<void(Result)> done)
{
    // The destructor waits for the pool before the QObject goes, so the posted call either runs on a
    // live store or is discarded with it.
    m_pool.start([this, work = std::move(work), done = std::move(done), stop = m_stop.get_token()]() mutable {
        Result result = work(stop);
        QMetaObject::invokeMethod(
            this, [done = std::move(done), result = std::move(result)] { done(result); }, Qt::QueuedConnection);
    });
}

QFuture<void> ServerStore::refreshAll()
{
    // QPromise can only be moved, but std::function needs callables that can be copied, so the
    // callbacks share it through a pointer.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    // A timer tick during a slow refresh ends here, so refreshes do not pile up. The caller gets a
    // future that is already finished.
    if (m_isRefreshing) {
        promise->finish();
        return future;
    }
    setRefreshing(true);

    QList<Server> enabled;
    for (const Server &server : m_servers) {
        if (server.isEnabled)
            enabled.append(server);
    }
    // The time is set and the files are saved while the flag is still up, and the promise comes
    // last, so whoever waits on the future finds all of it done.
    const auto finish = [this, promise] {
        setLastRefreshedAll(m_dependencies.clock.now());
        save();
        setRefreshing(false);
        promise->finish();
    };
    // With no job to count down, nothing would call finish(): the flag would stay up and block
    // later refreshes.
    if (enabled.isEmpty()) {
        finish();
        return future;
    }

    // A plain number is enough, since the callbacks that lower it all run on the store's thread.
    // With three servers it goes 3, 2, 1, 0 and the last result closes the refresh, in whatever
    // order they arrive.
    auto remaining = std::make_shared<qsizetype>(enabled.size());
    for (const Server &server : enabled) {
        runInPool<ServerMetrics>(
            [collector = m_dependencies.collector, server](std::stop_token stop) { return collector(server, stop); },
            [this, id = server.id, remaining, finish](const ServerMetrics &metrics) {
                // The result is ignored on purpose: a server removed during the run must still be
                // counted, or the refresh would not end. Saving is left to finish(), once for the
                // whole round.
                storeSample(id, metrics);
                if (--*remaining == 0)
                    finish();
            });
    }
    return future;
}

QFuture<void> ServerStore::refreshServer(const Server &server)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    refreshServer(server, [promise] { promise->finish(); });
    return future;
}

void ServerStore::refreshServer(const Server &server, std::function<void()> done)
{
    // The collector and the server are copied into the job, so the pool thread reads nothing of
    // the store. A full refresh may be collecting the same server; the sample that arrives last
    // stays.
    runInPool<ServerMetrics>(
        [collector = m_dependencies.collector, server](std::stop_token stop) { return collector(server, stop); },
        [this, id = server.id, done = std::move(done)](const ServerMetrics &metrics) {
            if (storeSample(id, metrics))
                save();
            // Called even when the server is gone, so that a waiting future still ends.
            done();
        });
}

QFuture<bool> ServerStore::restartContainer(const Server &server, const QString &containerId)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    runInPool<bool>([restarter = m_dependencies.restarter, server, containerId](
                        std::stop_token stop) { return restarter(server, containerId, stop); },
                    [this, server, promise](bool succeeded) {
                        // Both outcomes end through this, so the promise gets one result and one
                        // finish. It captures by value because the refresh calls it long after
                        // this callback has returned.
                        const auto done = [promise, succeeded] {
                            promise->addResult(succeeded);
                            promise->finish();
                        };
                        // A plain callback rather than a continuation on the store: a continuation
                        // whose context is gone when the store goes away aborts.
                        if (succeeded)
                            refreshServer(server, done);
                        else
                            done();
                    });
    return future;
}

bool ServerStore::storeSample(const QUuid &id, const ServerMetrics &metrics)
{
    // Looked up again because the list may have changed while the collection ran. Only the metrics
    // are replaced, so a new name or order set meanwhile is kept.
    const qsizetype index = indexOf(id);
    if (index < 0)
        return false;
    QList<Server> servers = m_servers;
    servers[index].metrics = metrics;
    // The check sees the server as stored, even if an observer edits the list meanwhile.
    const Server stored = servers.at(index);
    setServers(servers);
    checkAlerts(stored, metrics);
    return true;
}

void ServerStore::checkAlerts(const Server &server, const ServerMetrics &metrics)
{
    if (!server.isEnabled || !m_dependencies.alertPoster)
        return;
    // The key joins the server's id and the kind of alert, which tells the poster which alerts are
    // the same. Nothing here remembers earlier alerts: a server that stays over a limit is posted
    // again with each sample.
    const QString key = uuidText(server.id);
    const bool withSound = m_settings.soundAlerts;
    // An error sample carries no readings, so the limits are not tested on it.
    if (metrics.errorMessage) {
        m_dependencies.alertPoster(
            u"Server Offline: "_s + server.name, *metrics.errorMessage, key + u"-offline"_s, withSound);
        return;
    }
    // The limit itself counts: with 90 set, exactly 90 % posts. Disk and memory are tested
    // separately, so one sample can post both alerts.
    if (metrics.diskPercent() >= m_settings.alertDiskThresholdPercent) {
        m_dependencies.alertPoster(u"Disk Full Warning: "_s + server.name,
                                   u"Disk is at "_s + DisplayFormat::fixed(metrics.diskPercent(), 1) + u"% ("_s
                                       + DisplayFormat::fixed(metrics.diskUsedGB, 1) + u" GB used of "_s
                                       + DisplayFormat::fixed(metrics.diskTotalGB, 1) + u" GB)"_s,
                                   key + u"-disk"_s,
                                   withSound);
    }
    if (metrics.memoryPercent() >= m_settings.alertRamThresholdPercent) {
        m_dependencies.alertPoster(u"High RAM Usage: "_s + server.name,
                                   u"Memory is at "_s + DisplayFormat::fixed(metrics.memoryPercent(), 1) + u'%',
                                   key + u"-ram"_s,
                                   withSound);
    }
}

bool ServerStore::save()
{
    // A list that cannot be encoded leaves both files as they were. After a false from the
    // settings write, servers.json is already the new one.
    const auto servers = Server::encodeList(m_servers);
    if (!servers || !writeWhole(serversFilePath(), *servers))
        return false;
    return writeWhole(settingsFilePath(), m_settings.encode());
}

void ServerStore::load()
{
    // The two files are read independently, so a bad one does not cost the other. What is not
    // loaded keeps its present value, which at construction is an empty list or the default
    // settings.
    if (const auto servers = loadOrSetAside(serversFilePath(), &Server::decodeList))
        setServers(*servers);
    if (const auto settings = loadOrSetAside(settingsFilePath(), &AppSettings::decode))
        setSettings(*settings);
}

ServerHealthStatus ServerStore::globalStatus() const
{
    bool anyCritical = false;
    bool anyWarning = false;
    for (const Server &server : m_servers) {
        // Paused servers and those without a sample yet have no say, so before the first results
        // the answer is checking or healthy.
        if (!server.isEnabled || !server.metrics)
            continue;
        switch (server.metrics->status()) {
        case ServerHealthStatus::offline:
            // Nothing outranks offline, so the search can end here; critical and warning are only
            // noted because a later server may be worse.
            return ServerHealthStatus::offline;
        case ServerHealthStatus::critical:
            anyCritical = true;
            break;
        case ServerHealthStatus::warning:
            anyWarning = true;
            break;
        default:
            break;
        }
    }
    if (anyCritical)
        return ServerHealthStatus::critical;
    if (anyWarning)
        return ServerHealthStatus::warning;
    // Reached only without a problem: a running refresh does not hide a known warning.
    return m_isRefreshing ? ServerHealthStatus::checking : ServerHealthStatus::healthy;
}
