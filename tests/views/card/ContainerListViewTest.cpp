/*
 * Checks the container rows of a card: how each row shows its container's state, how rows survive
 * a new sample, and how a restart runs from click to refresh. The plain row tests build a list
 * directly over a server; the restart tests build the whole menu bar view, so that a press on one
 * card can be seen on another. A restart blocks on a shared gate, which lets a test look at the
 * busy state for as long as it needs and then open the gate and wait for the mark to go. The
 * gate's counters tell how many restarts and collections really ran, and the fixture opens the
 * gate on teardown whatever the outcome.
 */
#include "views/card/ContainerListView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QThread>

#include "support/Builders.h"
#include "support/TestSupport.h"
#include "support/ViewFixture.h"
#include "views/card/ServerCardView.h"
#include "views/dashboard/MenuBarView.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Palette.h"
#include "views/kit/PlainButton.h"
#include "views/kit/Spinner.h"
#include "views/kit/StatusDot.h"
#include "views/kit/SymbolLabel.h"

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace
{
// A restart that waits until the test lets it finish. Shared, so a test that ends early cannot
// leave the store's pool waiting on a gate that is gone.
struct Gate
{
    // Atomic because the restart polls it away from the test's thread while the test thread sets
    // it; a restart run inside the click itself would never see the gate open.
    std::atomic<bool> open = false;
    std::atomic<int> restarts = 0;
    // Collections stand for refreshes: the restart tests expect one after a success and none after
    // a failure.
    std::atomic<int> collections = 0;
};

// Base for the tests of this file: restarts that can be held back, servers with chosen containers,
// and card services that record the shells opened.
class Containers : public ViewFixture
{
protected:
    void TearDown() override
    {
        // Must come before the base teardown, since a restart still in its polling loop ends only
        // when the gate is open.
        gate->open = true;
        ViewFixture::TearDown();
    }

    // The store's restart answers `succeeds` once the gate opens; every collection is counted.
    void gateRestarts(bool succeeds)
    {
        // The gate is captured as a shared pointer by value, so the counters and the flag stay
        // valid even if the fixture is destroyed while the function still runs.
        restarter = [gate = gate, succeeds](const Server &, const QString &) {
            // Counted before the wait, so a test can see that the restart has begun while it is
            // still held back.
            ++gate->restarts;
            while (!gate->open)
                QThread::msleep(2);
            return succeeds;
        };
        collector = [gate = gate](const Server &, std::stop_token) {
            ++gate->collections;
            return healthySample();
        };
    }

    Server serverWith(const QString &name, const QList<ContainerInfo> &containers)
    {
        // The metrics are optional and need a value before the container list can be set through
        // them.
        Server server = remoteServer(name);
        server.metrics = healthySample();
        server.metrics->containers = containers;
        return server;
    }

    CardServices services()
    {
        return CardServices { .socTemperature = [] { return std::optional<double>(); },
                              .gpuUsage = [] { return 0.0; },
                              .openServerSSH = [](const Server &) {},
                              .openDockerContainer =
                                  [this](const Server &server, const ContainerInfo &container) {
                                      // Server and container are joined with a space, so the shell
                                      // of container api on server web is recorded as "web api".
                                      opened.append(server.name + u' ' + container.name);
                                  } };
    }

    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    QStringList opened;
};

// One container state as the sample spells it, and whether the row must treat it as running.
struct StateRow
{
    const char *name;
    QString state;
    bool running;
};

// GoogleTest picks this up by its name and signature, and prints the row's name in failures
// instead of its raw bytes.
void PrintTo(const StateRow &row, std::ostream *out)
{
    *out << row.name;
}

class ContainerStates : public Containers, public testing::WithParamInterface<StateRow>
{
};

TEST_P(ContainerStates, DotAndShellButtonFollowTheState)
{
    const StateRow &row = GetParam();
    ServerStore &store = storeWith({});
    const Server server = serverWith(u"web"_s, { container(u"c1"_s, u"api"_s, row.state) });
    // The store is empty here: the list gets its server and containers as arguments, so the row
    // does not depend on a stored server.
    ContainerListView list(server, server.metrics->containers, context(store, services()));
    list.show();
    settleEvents();
    // For an empty list, value(0) gives a default row instead of reading out of range, and the
    // check of the panel then ends the test.
    const ContainerListView::Row shown = list.rows().value(0);
    ASSERT_TRUE(shown.panel);
    EXPECT_EQ(shown.dot->color(), row.running ? Palette::green() : Palette::red());
    // Read by screen readers, which see no colour.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shown.dot)->text(QAccessible::Name),
              row.running ? u"Running"_s : u"Stopped"_s);
    EXPECT_EQ(shown.shell->isEnabled(), row.running);
    EXPECT_EQ(shown.shell->toolTip(),
              row.running ? u"Enter container shell (docker exec)"_s : u"Container is stopped"_s);
    EXPECT_EQ(shown.shell->accessibleName(), shown.shell->toolTip());
    EXPECT_EQ(shown.shellSymbol->color(),
              row.running ? Palette::blue() : Palette::withOpacity(Palette::secondary(), 0.3));
    // Stopped containers can be restarted.
    EXPECT_TRUE(shown.restart->isEnabled());
    EXPECT_EQ(shown.restart->accessibleName(), u"Restart container"_s);

    // Clicked in both cases: a running container is opened once as "web api", while a stopped one
    // must leave the record empty.
    shown.shell->click();
    EXPECT_EQ(opened, row.running ? QStringList { u"web api"_s } : QStringList {});
}

// The three spellings of running show that case does not matter. Everything else counts as
// stopped, including "restarting" and a null string.
INSTANTIATE_TEST_SUITE_P(ContainerListView,
                         ContainerStates,
                         testing::Values(StateRow { "running", u"running"_s, true },
                                         StateRow { "Running", u"Running"_s, true },
                                         StateRow { "RUNNING", u"RUNNING"_s, true },
                                         StateRow { "exited", u"exited"_s, false },
                                         StateRow { "paused", u"paused"_s, false },
                                         StateRow { "restarting", u"restarting"_s, false },
                                         StateRow { "empty", QString(), false }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Containers, RowsKeyedByIdInSampleOrderAndLongTextsStayOnOneLine)
{
    ServerStore &store = storeWith({});
    const QString longName = u"a-container-with-a-name-far-too-long-for-the-row-of-a-card"_s;
    Server server =
        serverWith(u"web"_s, { container(u"c1"_s, longName, u"running"_s), container(u"c2"_s, u"db"_s, u"exited"_s) });
    ContainerListView list(server, server.metrics->containers, context(store, services()));
    // Narrow enough that the long name cannot fit, which forces the cut checked below.
    list.setFixedWidth(340);
    list.show();
    settleEvents();
    // A copy of the rows, so the old panel pointers can still be compared after the list has been
    // updated.
    const QList<ContainerListView::Row> before = list.rows();
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(before[0].name->fullText(), longName);
    EXPECT_EQ(before[0].name->accessibleName(), longName);
    EXPECT_TRUE(before[0].name->text().endsWith(u"…"_s)) << before[0].name->text().toStdString();
    // A wrapped name would be taller than the short one, so equal heights show that the long name
    // stays on one line.
    EXPECT_EQ(before[0].name->height(), before[1].name->height());

    // The sample order becomes c2, c1, c3. The rows must follow it by moving the existing panels:
    // the first panel afterwards is the one that was second, and only c3 needs a new row.
    std::swap(server.metrics->containers[0], server.metrics->containers[1]);
    server.metrics->containers.append(container(u"c3"_s, u"cache"_s, u"running"_s));
    list.setContainers(server, server.metrics->containers);
    const QList<ContainerListView::Row> after = list.rows();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0].panel, before[1].panel);
    EXPECT_EQ(after[1].panel, before[0].panel);
    EXPECT_EQ(after[2].name->fullText(), u"cache"_s);
}

struct RestartCase
{
    const char *name;
    bool succeeds;
    // Number of collections expected by the time the restart mark is gone.
    int refreshes;
};

void PrintTo(const RestartCase &row, std::ostream *out)
{
    *out << row.name;
}

class Restarts : public Containers, public testing::WithParamInterface<RestartCase>
{
};

// One restart at a time everywhere: the pressed row spins, every restart button of every card is
// disabled; a success refreshes the server once, a failure not at all; the mark goes either way.
TEST_P(Restarts, MarkSpinnerDisabledButtonsAndRefresh)
{
    const Server a =
        serverWith(u"a"_s, { container(u"a1"_s, u"web"_s, u"running"_s), container(u"a2"_s, u"db"_s, u"exited"_s) });
    const Server b = serverWith(u"b"_s, { container(u"b1"_s, u"job"_s, u"running"_s) });
    ServerStore &store = storeWith({ a, b });
    gateRestarts(GetParam().succeeds);
    // Both cards are expanded before the view is built, so their container lists exist when the
    // test asks for them.
    ui.toggleExpanded(a.id);
    ui.toggleExpanded(b.id);
    MenuBarView view(context(store, services()));
    view.show();
    settleEvents();
    ContainerListView *first = view.cards()[0]->containerList();
    ContainerListView *second = view.cards()[1]->containerList();

    first->rows()[1].restart->click();
    // Clicks in the same turn, before the sync disables the buttons, start nothing.
    first->rows()[1].restart->click();
    // A press on another card in the same turn is covered too, because the mark is shared through
    // the UI state and not kept per card.
    second->rows()[0].restart->click();
    settleEvents();
    EXPECT_EQ(ui.restartingContainerId(), u"a2"_s);
    EXPECT_TRUE(first->rows()[1].restartSpinner->isVisible());
    EXPECT_FALSE(first->rows()[0].restartSpinner->isVisible());
    for (const ContainerListView *list : { first, second }) {
        for (const ContainerListView::Row &row : list->rows())
            EXPECT_FALSE(row.restart->isEnabled());
    }
    EXPECT_TRUE(first->rows()[0].shell->isEnabled()); // shell buttons stay as they were
    // A second press cannot start another restart.
    second->rows()[0].restart->click();
    // The restart starts on another thread, so its count may rise some time after the click has
    // returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->restarts == 1; }, 10000));

    gate->open = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.restartingContainerId().has_value(); }, 10000));
    settleEvents();
    // Checked again after the end: a second press that had only been queued behind the first would
    // show up here as 2.
    EXPECT_EQ(gate->restarts, 1);
    EXPECT_EQ(gate->collections, GetParam().refreshes);
    EXPECT_FALSE(first->rows()[1].restartSpinner->isVisible());
    for (const ContainerListView *list : { first, second }) {
        for (const ContainerListView::Row &row : list->rows())
            EXPECT_TRUE(row.restart->isEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(ContainerListView,
                         Restarts,
                         testing::Values(RestartCase { "Success", true, 1 }, RestartCase { "Failure", false, 0 }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Containers, MarkClearedWhenTheCardIsDeletedMidRestart)
{
    const Server a = serverWith(u"a"_s, { container(u"a1"_s, u"web"_s, u"running"_s) });
    ServerStore &store = storeWith({ a, remoteServer(u"b"_s) });
    gateRestarts(true);
    ui.toggleExpanded(a.id);
    MenuBarView view(context(store, services()));
    view.show();
    settleEvents();
    // Becomes null when the card is destroyed, which proves that the card is gone while its
    // restart is still waiting at the gate.
    QPointer<ServerCardView> card = view.cards()[0];
    card->containerList()->rows()[0].restart->click();
    // Read without settling events first: the click itself sets the mark.
    EXPECT_EQ(ui.restartingContainerId(), u"a1"_s);

    store.removeServer(a.id);
    settleEvents();
    ASSERT_FALSE(card);
    gate->open = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.restartingContainerId().has_value(); }, 10000));
    settleEvents();
    // The refresh after the success ran and found no server to store into.
    EXPECT_EQ(gate->collections, 1);
    // Server b alone is left, so the late result has not brought the deleted server back.
    EXPECT_EQ(store.servers().size(), 1);
}
} // namespace
