#pragma once

#include <functional>
#include <optional>
#include <stop_token>

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QUuid>

#include "Clock.h"
#include "SSHConfigParser.h"
#include "models/AppSettings.h"
#include "models/Server.h"
#include "models/ServerHealthStatus.h"

// Owns the server list and the settings, their two files and the refresh cycle.
// Lives on the GUI thread; only the collectors and restarts run elsewhere, on the store's own pool.
// Every write of a published property emits its own signal and changed(), whether or not it differs.
class ServerStore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServerStore)

public:
    // Run on a pool thread and must not touch the store; `stop` is requested when the store goes away.
    using Collector = std::function<ServerMetrics(const Server &, std::stop_token stop)>;
    using Restarter = std::function<bool(const Server &, const QString &containerId, std::stop_token stop)>;
    // Called on the GUI thread; must return at once.
    using AlertPoster =
        std::function<void(const QString &title, const QString &message, const QString &key, bool withSound)>;
    using HostsProvider = std::function<QList<SSHConfigHost>()>;

    // What a test must control; production() gives the real ones.
    struct Dependencies
    {
        QString storageDirectory = {};
        Collector collector = {};
        Restarter restarter = {};
        AlertPoster alertPoster = {};
        HostsProvider configuredHosts = {};
        QString computerName = {}; // empty: "Local Machine"
        Clock clock = {};

        [[nodiscard]] static Dependencies production();
    };

    // Creates the folder, loads both files, seeds an empty list, starts the timer and queues the
    // first full refresh for when the event loop next runs.
    explicit ServerStore(Dependencies dependencies = Dependencies::production(), QObject *parent = nullptr);
    // Stops the timer, kills the processes still running and waits for them.
    ~ServerStore() override;

    [[nodiscard]] static QString defaultStorageDirectory();

    [[nodiscard]] const QList<Server> &servers() const;
    void setServers(const QList<Server> &servers);
    [[nodiscard]] const AppSettings &settings() const;
    void setSettings(const AppSettings &settings);
    // Applies `change` to a copy of the settings and sets that copy (one settingsChanged() and one
    // changed()). Neither saves nor restarts the timer: callers do what the field needs.
    void updateSettings(const std::function<void(AppSettings &)> &change);
    [[nodiscard]] bool isRefreshing() const;
    [[nodiscard]] const std::optional<QDateTime> &lastRefreshedAll() const;

    [[nodiscard]] const QString &storageDirectory() const;
    [[nodiscard]] QString serversFilePath() const;
    [[nodiscard]] QString settingsFilePath() const;
    [[nodiscard]] std::chrono::milliseconds refreshTimerInterval() const;
    [[nodiscard]] Qt::TimerType refreshTimerType() const;

    void setupTimer();
    void addServer(const Server &server);
    void updateServer(const Server &server);
    void removeServer(const QUuid &id);
    void moveServer(const QUuid &from, const QUuid &to);
    void moveServerUp(const QUuid &id);
    void moveServerDown(const QUuid &id);

    // Collects every enabled server at once; dropped while a full refresh runs. The future ends
    // after the save that closes the refresh (at once when dropped).
    QFuture<void> refreshAll();
    // Collects one server regardless of pause and of a running full refresh; stores and saves
    // only when the server still exists.
    QFuture<void> refreshServer(const Server &server);
    // True when the restart command succeeded; then the server is refreshed before the future ends.
    QFuture<bool> restartContainer(const Server &server, const QString &containerId);

    // Writes servers.json, then settings.json; a failed servers write skips the settings.
    bool save();
    void load();
    [[nodiscard]] ServerHealthStatus globalStatus() const;

Q_SIGNALS:
    void changed();
    void serversChanged();
    void settingsChanged();
    void isRefreshingChanged();
    void lastRefreshedAllChanged();

private:
    void seedDefaults();
    // The single refresh, calling `done` on the GUI thread at its end (not when the store goes first).
    void refreshServer(const Server &server, std::function<void()> done);
    void setRefreshing(bool refreshing);
    void setLastRefreshedAll(const std::optional<QDateTime> &date);
    // Stores the sample in the server with that id, if it still exists; true when stored.
    bool storeSample(const QUuid &id, const ServerMetrics &metrics);
    void checkAlerts(const Server &server, const ServerMetrics &metrics);
    [[nodiscard]] qsizetype indexOf(const QUuid &id) const;
    // Runs `work` on the pool and hands its result to `done` on the GUI thread.
    template <typename Result>
    void runInPool(std::function<Result(std::stop_token)> work, std::function<void(Result)> done);

    Dependencies m_dependencies;
    QList<Server> m_servers;
    AppSettings m_settings;
    bool m_isRefreshing = false;
    std::optional<QDateTime> m_lastRefreshedAll;
    QTimer m_refreshTimer;
    QThreadPool m_pool;
    std::stop_source m_stop;
};
