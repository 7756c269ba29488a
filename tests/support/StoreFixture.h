/*
 * Builds a ServerStore whose outside dependencies are members of the test fixture. The collector,
 * restarter and configured hosts are looked up when the store calls for them, so a test may change
 * them at any time; the computer name and clock are taken when the store is made and must be set
 * before that. Alerts the store posts collect in `alerts`.
 */
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "services/ServerStore.h"
#include "support/TestSupport.h"

// A store on a temporary folder with a fake collector, restarter and notification poster.
class StoreFixture : public testing::Test
{
protected:
    struct Alert
    {
        QString title;
        QString message;
        QString key;
        bool withSound;
    };

    // A subfolder the fixture does not create itself, so a test can begin without any storage
    // folder.
    QString folder() const
    {
        return m_dir.path() + QStringLiteral("/Norvanta");
    }

    QString serversFile() const
    {
        return folder() + QStringLiteral("/servers.json");
    }

    QString settingsFile() const
    {
        return folder() + QStringLiteral("/settings.json");
    }

    // The lambdas capture `this`, so a store built from them must not outlive the fixture.
    ServerStore::Dependencies dependencies()
    {
        return ServerStore::Dependencies {
            .storageDirectory = folder(),
            .collector =
                [this](const Server &server, std::stop_token stop) {
                    // Without a collector a refresh yields a default sample; without a restarter a
                    // restart reports failure.
                    return collector ? collector(server, stop) : ServerMetrics {};
                },
            .restarter = [this](const Server &server,
                                const QString &id,
                                std::stop_token) { return restarter ? restarter(server, id) : false; },
            .alertPoster =
                [this](const QString &title, const QString &message, const QString &key, bool sound) {
                    alerts.push_back({ title, message, key, sound });
                },
            .configuredHosts = [this] { return configuredHosts; },
            .computerName = computerName,
            .clock = clock,
        };
    }

    // The new store is constructed before the old one is released. Call destroyStore() first when
    // the old one must be gone, and drop references to it.
    ServerStore &makeStore()
    {
        m_store = std::make_unique<ServerStore>(dependencies());
        return *m_store;
    }

    // Lets the queued first refresh run and end, so a test starts from a quiet store.
    ServerStore &makeSettledStore()
    {
        ServerStore &store = makeStore();
        TestSupport::flushEvents();
        EXPECT_TRUE(TestSupport::waitFor(store.refreshAll()));
        settle(store);
        return store;
    }

    static void settle(ServerStore &store)
    {
        EXPECT_TRUE(QTest::qWaitFor([&store] { return !store.isRefreshing(); }, 10000));
    }

    void destroyStore()
    {
        m_store.reset();
    }

    // A new QFileInfo for each call, so no cached time is returned.
    QDateTime modified(const QString &path) const
    {
        return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
    }

    std::function<ServerMetrics(const Server &, std::stop_token)> collector;
    std::function<bool(const Server &, const QString &)> restarter;
    QList<SSHConfigHost> configuredHosts;
    QString computerName = QStringLiteral("test-box");
    Clock clock; // empty: the system's clocks
    std::vector<Alert> alerts;

private:
    QTemporaryDir m_dir;
    // Declared last and so destroyed first, while the folder and the callbacks it uses still
    // exist.
    std::unique_ptr<ServerStore> m_store;
};
