#include "views/dashboard/MenuBarView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QTest>
#include <QThread>

#include "support/Builders.h"
#include "support/ViewFixture.h"
#include "views/card/ContainerListView.h"
#include "views/card/MetricBarView.h"
#include "views/card/ServerCardView.h"
#include "views/kit/AnimatedColumn.h"
#include "views/kit/PlainButton.h"
#include "views/sheets/AddServerSheet.h"

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace
{
// Built and shown: the card builds its parts when first needed.
bool shown(const QWidget *widget, const QWidget *ancestor)
{
    return widget && widget->isVisibleTo(ancestor);
}

class DashboardCards : public ViewFixture
{
protected:
    static CardServices machine()
    {
        return CardServices { .socTemperature = [] { return std::optional<double>(47.6); },
                              .gpuUsage = [] { return 18.0; },
                              .openServerSSH = [](const Server &) {},
                              .openDockerContainer = [](const Server &, const ContainerInfo &) {} };
    }
};

TEST_F(DashboardCards, HeaderButtonsRefreshAllAndSetTheirFlags)
{
    Server paused = remoteServer(u"c"_s);
    paused.isEnabled = false;
    ServerStore &store = storeWith({ remoteServer(u"a"_s), remoteServer(u"b"_s), paused });
    MenuBarView view(context(store, machine()));
    settleEvents();
    QHash<QString, PlainButton *> buttons;
    for (PlainButton *button : view.findChildren<PlainButton *>())
        buttons.insert(button->toolTip(), button);

    // Every enabled server is collected; the button stays disabled until the last one has answered.
    QMutex mutex;
    QStringList collected;
    std::atomic<bool> release = false;
    collector = [&](const Server &server, std::stop_token) {
        const QDeadlineTimer deadline(10000);
        while (!release && !deadline.hasExpired())
            QThread::msleep(1);
        const QMutexLocker lock(&mutex);
        collected.append(server.name);
        ServerMetrics metrics = healthySample();
        metrics.uptimeString = u"new"_s;
        return metrics;
    };
    ASSERT_TRUE(buttons.value(u"Refresh All Servers"_s));
    buttons.value(u"Refresh All Servers"_s)->click();
    settleEvents();
    EXPECT_TRUE(store.isRefreshing());
    EXPECT_FALSE(buttons.value(u"Refresh All Servers"_s)->isEnabled());
    release = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store.isRefreshing(); }, 10000));
    settleEvents();
    collected.sort();
    EXPECT_EQ(collected, (QStringList { u"a"_s, u"b"_s }));
    EXPECT_EQ(store.servers()[0].metrics->uptimeString, u"new"_s);
    EXPECT_EQ(store.servers()[1].metrics->uptimeString, u"new"_s);
    EXPECT_TRUE(buttons.value(u"Refresh All Servers"_s)->isEnabled());
    collector = {}; // its captures end with this test

    ASSERT_TRUE(buttons.value(u"Add New Server"_s));
    buttons.value(u"Add New Server"_s)->click();
    EXPECT_TRUE(ui.showingAddServer());
    ui.setShowingAddServer(false);
    buttons.value(u"Settings"_s)->click();
    EXPECT_TRUE(ui.showingSettings());
    ui.setShowingSettings(false);
    // The dashboard's own hardware button, not the card's badge: both carry the same help.
    for (PlainButton *button : view.findChildren<PlainButton *>()) {
        if (button->toolTip() == u"Hardware Specs & Thermals"_s && !qobject_cast<ServerCardView *>(button->parent()))
            button->click();
    }
    EXPECT_TRUE(ui.showingMacInfoSheet());
}

// The dashboard as a user sees it: the local machine, a remote host with its containers shown, one
// that does not answer and one that is paused.
TEST_F(DashboardCards, FourKindsOfCards)
{
    Server local = localServer(u"workstation"_s);
    local.metrics = ServerMetrics { .cpuPercent = 24.5,
                                    .memoryUsedMB = 3280,
                                    .memoryTotalMB = 8192,
                                    .diskUsedGB = 42.5,
                                    .diskTotalGB = 120,
                                    .latencyMs = 1 };
    Server docker = remoteServer(u"docker-host"_s, u"10.0.0.12"_s);
    docker.user = u"deploy"_s;
    docker.metrics = healthySample();
    docker.metrics->cpuPercent = 83.4;
    docker.metrics->memoryUsedMB = 15100;
    docker.metrics->containers = {
        ContainerInfo::make(u"c1"_s, u"web"_s, u"nginx:1.27"_s, u"Up 3 hours"_s, u"running"_s, QString()),
        ContainerInfo::make(u"c2"_s,
                            u"postgres-primary-with-a-long-name"_s,
                            u"postgres:16-alpine"_s,
                            u"Up 3 hours (healthy)"_s,
                            u"running"_s,
                            QString()),
        ContainerInfo::make(
            u"c3"_s, u"nightly-job"_s, u"busybox"_s, u"Exited (0) 5 hours ago"_s, u"exited"_s, QString()),
    };
    Server offline = remoteServer(u"backup"_s, u"198.51.100.7"_s);
    offline.metrics = ServerMetrics::offline(u"ssh: connect to host 198.51.100.7 port 22: Connection timed out"_s);
    Server paused = remoteServer(u"staging"_s, u"192.0.2.40"_s);
    paused.isEnabled = false;
    paused.metrics = healthySample();

    ServerStore &store = storeWith({ local, docker, offline, paused });
    ui.toggleExpanded(docker.id);
    MenuBarView view(context(store, machine()));
    view.show();
    settleEvents();
    view.column()->finishAnimations();
    const QList<ServerCardView *> cards = view.cards();
    ASSERT_EQ(cards.size(), 4);
    EXPECT_TRUE(shown(cards[1]->containerList(), cards[1]));
    EXPECT_EQ(cards[1]->containerList()->rows().size(), 3);
    EXPECT_FALSE(shown(cards[3]->containerList(), cards[3]));
    // The cards fill the list's width and stack without overlapping.
    for (qsizetype i = 1; i < cards.size(); ++i)
        EXPECT_GE(cards[i]->geometry().top(), cards[i - 1]->geometry().bottom() + 12);
    EXPECT_EQ(view.QWidget::size(), MenuBarView::size);

    // Closing a container list resizes its card in the toggle's time; the next change in the usual one.
    const int height = cards[1]->height();
    cards[1]->containersToggle()->click();
    settleEvents();
    EXPECT_EQ(view.column()->duration(), MenuBarView::expandMilliseconds);
    view.column()->finishAnimations();
    EXPECT_LT(cards[1]->height(), height);
    cards[1]->containersToggle()->click();
    settleEvents();
    store.setServers(store.servers());
    settleEvents();
    view.column()->finishAnimations();
    EXPECT_EQ(view.column()->duration(), MenuBarView::cardMoveMilliseconds);
    savePng(view, u"dashboard-cards"_s);
    // The whole list, also what lies below the scroll area's fold.
    savePng(*view.column(), u"dashboard-cards-list"_s);
}
// Behind a sheet the dashboard does no work: typing into the add-server form scans none of the local
// card's sensors, and the card catches up once, with what changed meanwhile, when the dashboard returns.
TEST_F(DashboardCards, CardsBehindASheetWaitAndSyncOnceOnReturn)
{
    testMachine.host.temperatures = { FakeHost::sensor(u"Tctl"_s, 61.5, u"k10temp"_s) };
    Server local = localServer();
    local.metrics = healthySample();
    ServerStore &store = storeWith({ local });
    MenuBarView view(context(store));
    view.show();
    settleEvents();
    ServerCardView *card = view.cards().value(0);
    ASSERT_TRUE(card);
    const int beforeSync = testMachine.host.temperatureReads;
    card->sync();
    const int perSync = testMachine.host.temperatureReads - beforeSync;
    ASSERT_GT(perSync, 0); // the thermal badge and the TEMP bar

    ui.setShowingAddServer(true);
    settleEvents();
    auto *sheet = qobject_cast<AddServerSheet *>(view.sheet());
    ASSERT_TRUE(sheet);
    auto *name = sheet->findChild<QLineEdit *>(u"nameField"_s);
    ASSERT_TRUE(name);
    const int hidden = testMachine.host.temperatureReads;
    const QString typed = u"a-server-name-of-30-characters"_s;
    ASSERT_EQ(typed.size(), 30);
    for (const QChar key : typed) {
        QTest::keyClicks(name, QString(key));
        settleEvents();
    }
    EXPECT_EQ(ui.newServerName(), typed);
    QList<Server> servers = store.servers();
    servers[0].metrics->cpuPercent = 55;
    store.setServers(servers);
    settleEvents();
    EXPECT_EQ(testMachine.host.temperatureReads, hidden);

    sheet->findChild<QAbstractButton *>(u"close"_s)->click();
    settleEvents();
    EXPECT_EQ(view.sheet(), nullptr);
    EXPECT_EQ(testMachine.host.temperatureReads, hidden + perSync);
    ASSERT_FALSE(card->shownBars().isEmpty());
    EXPECT_EQ(card->shownBars().first()->percent(), 55);
}
} // namespace
