/*
 * Checks the server card from its pure text and row functions up to real menus and drags. Most
 * tests build a single card over a copy of a server, with a fake machine that supplies sensor
 * readings and records opened terminals, and then read back the visible texts, buttons and bars.
 * The card does not take a new sample from the store by itself here: a test hands it a new copy
 * with setServer() and then calls sync(). Actions go the other way, from a button or menu entry to
 * the store or the UI state, and several tests also read the saved file to see that the change was
 * written. Tables of cases cover the states, metric rows, menus and error texts.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include "services/PinRules.h"
#include "support/Builders.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"
#include "support/ViewFixture.h"
#include "views/card/ContainerListView.h"
#include "views/card/MetricBarView.h"
#include "views/card/ServerCardView.h"
#include "views/kit/Palette.h"
#include "views/kit/PlainButton.h"
#include "views/kit/StatusDot.h"
#include "views/kit/ViewSync.h"

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace
{
// Fed into samples to show where a reading that is not a number is passed on and where it becomes
// 0.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Readings of a machine with a fixed SoC average and GPU use, and terminals that only record.
struct FakeMachine
{
    // Without a value the machine has no SoC reading, which is not the same case as a reading of
    // 0.
    std::optional<double> soc;
    double gpu = 0;
    // The read counters let tests check how often a card asks the sensors, and that it does not
    // ask when it need not.
    int socReads = 0;
    int gpuReads = 0;
    QStringList opened = {};

    // The returned functions hold a pointer to this object, so it must stay in place and outlive
    // every card that uses them.
    CardServices services()
    {
        return CardServices {
            .socTemperature =
                [this] {
                    ++socReads;
                    return soc;
                },
            .gpuUsage =
                [this] {
                    ++gpuReads;
                    return gpu;
                },
            .openServerSSH = [this](const Server &server) { opened.append(u"ssh "_s + server.name); },
            .openDockerContainer =
                [this](const Server &server, const ContainerInfo &container) {
                    opened.append(u"docker "_s + server.name + u' ' + container.name);
                },
        };
    }
};

// Built and shown: the card builds its parts when first needed.
bool shown(const QWidget *widget, const QWidget *ancestor)
{
    // A part that was never built is a null pointer and counts as not shown. Visibility is asked
    // relative to the ancestor, so the ancestor need not be on screen itself.
    return widget && widget->isVisibleTo(ancestor);
}

// The texts of the visible labels under `widget`, in creation order.
QStringList visibleTexts(const QWidget &widget)
{
    QStringList texts;
    // Hidden labels are skipped because a card keeps parts it has built, so an old text may still
    // exist in a part that no longer shows.
    for (const QLabel *label : widget.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&widget) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

// The help texts of the visible buttons under `widget`, left to right.
QStringList visibleButtons(const QWidget &widget)
{
    QList<const PlainButton *> buttons;
    for (const PlainButton *button : widget.findChildren<PlainButton *>()) {
        // Buttons without a help text are left out, so they do not appear in the expected lists
        // either.
        if (button->isVisibleTo(&widget) && !button->toolTip().isEmpty())
            buttons.append(button);
    }
    // Creation order says nothing about position once parts are built on demand, so the buttons
    // are sorted by their left edge in the coordinates of the widget.
    std::sort(buttons.begin(), buttons.end(), [&](const PlainButton *a, const PlainButton *b) {
        return a->mapTo(&widget, QPoint()).x() < b->mapTo(&widget, QPoint()).x();
    });
    QStringList helps;
    for (const PlainButton *button : buttons)
        helps.append(button->toolTip());
    return helps;
}

// Fixture for one or more cards over a store that starts empty. A card's server is in the store
// only if the test puts it there.
class Card : public ViewFixture
{
protected:
    // A card on its own, shown and synced. It is its own page here: the test's sync stands in for the
    // dashboard's, which syncs its cards on every change; a new server copy is synced by hand.
    std::unique_ptr<ServerCardView> card(const Server &server)
    {
        // The card's services point into the fixture's machine, so readings set on it later are
        // seen by the next sync.
        auto view = std::make_unique<ServerCardView>(server, context(*storePtr, machine.services()));
        // The callback keeps a bare pointer to the card, which stays valid when the unique pointer
        // is returned, because only the ownership moves. The card is also passed as the last
        // argument, which ties the sync to it.
        new ViewSync(
            *storePtr, ui, [card = view.get()] { card->sync(); }, view.get());
        // The height is taken once from the present content; a test that adds parts later has to
        // resize the card again.
        view->resize(376, view->sizeHint().height());
        view->show();
        settleEvents();
        return view;
    }

    void SetUp() override
    {
        // Kept as a pointer because the store exists only from here on, after the fixture has been
        // constructed.
        storePtr = &storeWith({});
    }

    ServerStore *storePtr = nullptr;
    FakeMachine machine;
};

// One state of a server together with what the card must show for it.
struct StateCase
{
    const char *name;
    bool isLocal;
    bool isEnabled;
    // Empty means that no collection has answered yet, which the card shows as checking.
    std::optional<ServerMetrics> sample;
    std::optional<double> soc;
    QColor dot;
    QString body; // the text that says which body shows
    bool latency;
    bool thermal;
    // Left to right, without the drag handle and without the thermal badge, which the test handles
    // on its own.
    QStringList buttons;
};

// A failed collection that still measured its round trip: the latency must not show.
ServerMetrics withError(const QString &reason)
{
    ServerMetrics metrics = ServerMetrics::offline(reason);
    // The same 19 ms that the state test looks for, so a latency badge on a failed sample would be
    // noticed.
    metrics.latencyMs = 19;
    return metrics;
}

// In screen order from left to right, since the buttons found are sorted by position before they
// are compared.
const QStringList allButtons = {
    u"Pause monitoring"_s, u"Open SSH in Terminal"_s, u"Refresh this server"_s, u"Remove server from Norvanta"_s
};
// A paused card offers neither the terminal nor a refresh.
const QStringList pausedButtons = { u"Resume monitoring"_s, u"Remove server from Norvanta"_s };

void PrintTo(const StateCase &row, std::ostream *out)
{
    *out << row.name;
}

class CardStates : public Card, public testing::WithParamInterface<StateCase>
{
};

TEST_P(CardStates, DotBodyBadgesAndButtons)
{
    const StateCase &row = GetParam();
    Server server = row.isLocal ? localServer(u"box"_s) : remoteServer(u"web"_s);
    server.isEnabled = row.isEnabled;
    server.metrics = row.sample;
    // Has to be set before the card is built, since building and syncing it already read the
    // sensor.
    machine.soc = row.soc;
    const auto view = card(server);

    EXPECT_EQ(view->statusDot()->color(), row.dot);
    const QStringList texts = visibleTexts(*view);
    EXPECT_TRUE(texts.contains(row.body)) << texts.join(u" | "_s).toStdString();
    // Each text belongs to one body of the card, so the bodies not expected must be absent. An
    // error text is none of the three, and then all of them are checked.
    for (const QString &other : { u"Monitoring paused. Click play icon to resume."_s, u"Checking..."_s, u"CPU"_s }) {
        if (other != row.body) {
            EXPECT_FALSE(texts.contains(other)) << other.toStdString();
        }
    }
    EXPECT_EQ(texts.contains(u"PAUSED"_s), !row.isEnabled);
    EXPECT_EQ(texts.contains(u"19 ms"_s), row.latency);
    // The badge shows whole degrees: 104.2 is read as 104. A reading of 0 gives no badge, nor does
    // a missing one.
    EXPECT_EQ(texts.contains(u"104°C"_s), row.thermal);
    // Bars need an enabled server and a sample without an error; the hardware row also needs the
    // local machine.
    const bool barsShown = row.isEnabled && row.sample && !row.sample->errorMessage;
    EXPECT_EQ(texts.contains(u"Hardware Specs & Thermal Sensors"_s), row.isLocal && barsShown);

    QStringList expectedButtons = row.buttons;
    // The badge is itself a button and sits to the left of the others.
    if (row.thermal)
        expectedButtons.prepend(u"Hardware Specs & Thermals"_s);
    QStringList buttons = visibleButtons(*view);
    // The drag handle has a help text as well, but it is not one of the actions compared here.
    buttons.removeAll(u"Drag to reorder server"_s);
    EXPECT_EQ(buttons, expectedButtons);
}

// Pausing wins over the sample: an old healthy sample still gives a gray dot and no latency. The
// thermal badge depends on the local reading alone, so it stays on a paused or failed local card.
// The warning sample has only its CPU at 80, with totals set and nothing used.
INSTANTIATE_TEST_SUITE_P(
    ServerCardView,
    CardStates,
    testing::Values(
        StateCase { "PausedWithOldSample",
                    false,
                    false,
                    healthySample(),
                    {},
                    Palette::gray(),
                    u"Monitoring paused. Click play icon to resume."_s,
                    false,
                    false,
                    pausedButtons },
        StateCase { "PausedLocalKeepsThermalBadge",
                    true,
                    false,
                    healthySample(),
                    104.2,
                    Palette::gray(),
                    u"Monitoring paused. Click play icon to resume."_s,
                    false,
                    true,
                    pausedButtons },
        StateCase { "NoSampleYet", false, true, {}, {}, Palette::gray(), u"Checking..."_s, false, false, allButtons },
        StateCase { "ErrorSample",
                    false,
                    true,
                    withError(u"Connection refused"_s),
                    {},
                    Palette::red(),
                    u"Connection refused"_s,
                    false,
                    false,
                    allButtons },
        StateCase { "LocalErrorSampleHasNoHardwareRow",
                    true,
                    true,
                    withError(u"Connection refused"_s),
                    104.2,
                    Palette::red(),
                    u"Connection refused"_s,
                    false,
                    true,
                    allButtons },
        StateCase { "Healthy", false, true, healthySample(), {}, Palette::green(), u"CPU"_s, true, false, allButtons },
        StateCase { "LocalWithoutSocReading",
                    true,
                    true,
                    healthySample(),
                    0.0,
                    Palette::green(),
                    u"CPU"_s,
                    true,
                    false,
                    allButtons },
        StateCase { "WarningSample",
                    false,
                    true,
                    ServerMetrics { .cpuPercent = 80, .memoryTotalMB = 100, .diskTotalGB = 100, .latencyMs = 19 },
                    {},
                    Palette::orange(),
                    u"CPU"_s,
                    true,
                    false,
                    allButtons }),
    [](const auto &info) { return std::string(info.param.name); });

// The dot tells the health by colour alone; screen readers, which see no colour, read it as its name.
TEST_F(Card, StatusDotIsNamedByTheHealthItShows)
{
    // Builds the same remote server each time, varying only the enabled flag and the sample, which
    // together decide the health.
    const auto with = [](bool enabled, std::optional<ServerMetrics> sample) {
        Server server = remoteServer(u"web"_s);
        server.isEnabled = enabled;
        server.metrics = std::move(sample);
        return server;
    };
    const struct
    {
        const char *name;
        Server server;
        QString dot;
    } rows[] = {
        { "Paused", with(false, healthySample()), u"Paused"_s },
        { "NoSampleYet", with(true, {}), u"Checking..."_s },
        { "Healthy", with(true, healthySample()), u"Healthy"_s },
        { "Warning",
          with(true, ServerMetrics { .cpuPercent = 80, .memoryTotalMB = 100, .diskTotalGB = 100 }),
          u"Warning"_s },
        { "Critical",
          with(true, ServerMetrics { .cpuPercent = 95, .memoryTotalMB = 100, .diskTotalGB = 100 }),
          u"Critical"_s },
        { "Offline", with(true, withError(u"Connection refused"_s)), u"Offline"_s },
    };
    for (const auto &row : rows) {
        // Adds the row's name to a failure message, since these rows share one test body.
        SCOPED_TRACE(row.name);
        const auto view = card(row.server);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(view->statusDot())->text(QAccessible::Name), row.dot);
    }
    // It follows the next sample.
    const auto view = card(with(true, healthySample()));
    // setServer() only hands over the copy; the sync that follows brings the dot and its name up
    // to date.
    view->setServer(with(true, withError(u"Connection refused"_s)));
    view->sync();
    EXPECT_EQ(view->statusDot()->accessibleName(), u"Offline"_s);
}

// One sample and the bars it must produce, in order, with their label, percentage and detail text.
struct MetricCase
{
    const char *name;
    bool isLocal;
    ServerMetrics sample;
    std::optional<double> soc;
    // What the machine reports when asked directly, as opposed to the GPU value in the sample.
    double liveGpu;
    QList<ServerCardView::MetricRow> rows;
};

ServerMetrics sample(
    double cpu, double memUsed, double memTotal, double diskUsed, double diskTotal, std::optional<double> gpu = {})
{
    // The GPU is the last parameter so that it can be left out, which stands for a sample without
    // a GPU reading.
    return ServerMetrics { .cpuPercent = cpu,
                           .gpuPercent = gpu,
                           .memoryUsedMB = memUsed,
                           .memoryTotalMB = memTotal,
                           .diskUsedGB = diskUsed,
                           .diskTotalGB = diskTotal };
}

void PrintTo(const MetricCase &row, std::ostream *out)
{
    *out << row.name;
}

using Row = ServerCardView::MetricRow;
using Kind = Row::Kind;

// Needs no card or store, because the rows are computed by a static function from the server, the
// sample and the services.
class MetricRows : public testing::TestWithParam<MetricCase>
{
};

TEST_P(MetricRows, LabelsPercentsAndDetails)
{
    const MetricCase &row = GetParam();
    Server server = row.isLocal ? localServer() : remoteServer(u"web"_s);
    FakeMachine machine { .soc = row.soc, .gpu = row.liveGpu };
    const QList<Row> rows = ServerCardView::metricRows(server, row.sample, machine.services());
    // Ends the test on a difference, because the loop below uses one index for both lists.
    ASSERT_EQ(rows.size(), row.rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].kind, row.rows[i].kind) << rows[i].label.toStdString();
        EXPECT_EQ(rows[i].label, row.rows[i].label);
        // NaN is not equal to itself, so an expected NaN has to be tested by kind and not by
        // comparison.
        if (std::isnan(row.rows[i].percent)) {
            EXPECT_TRUE(std::isnan(rows[i].percent)) << rows[i].label.toStdString();
        } else {
            EXPECT_DOUBLE_EQ(rows[i].percent, row.rows[i].percent) << rows[i].label.toStdString();
        }
        EXPECT_EQ(rows[i].detail, row.rows[i].detail);
    }
    // The GPU is read live only on the local machine and only when the sample has none.
    EXPECT_EQ(machine.gpuReads, row.isLocal && !row.sample.gpuPercent ? 1 : 0);
}

// Memory is given in MB and shown in GB: 3280 / 1024 is 3.2, 8192 / 1024 is 8.0, and the quotient
// of 40.04 percent is shown as 40%. A zero total gives 0 percent instead of a division by zero.
// NaN and negative quotients also become 0 and those above 100 become 100, while the detail keeps
// the raw figures. The CPU value is passed on as it is, NaN included. TEMP fills the bar at 100
// but still reads 104.2, and 33.25 is shown as 33.2.
INSTANTIATE_TEST_SUITE_P(
    ServerCardView,
    MetricRows,
    testing::Values(MetricCase { "WorkedExample",
                                 false,
                                 sample(24.5, 3280, 8192, 42.5, 120),
                                 {},
                                 0,
                                 { Row { Kind::cpu, u"CPU"_s, 24.5, u"24.5%"_s },
                                   Row { Kind::ram, u"RAM"_s, 3280.0 / 8192 * 100, u"3.2 / 8.0 GB (40%)"_s },
                                   Row { Kind::disk, u"DISK"_s, 42.5 / 120 * 100, u"42.5 / 120.0 GB (35%)"_s } } },
                    MetricCase { "ZeroTotals",
                                 false,
                                 sample(0, 0, 0, 7, 0),
                                 {},
                                 0,
                                 { Row { Kind::cpu, u"CPU"_s, 0, u"0.0%"_s },
                                   Row { Kind::ram, u"RAM"_s, 0, u"0.0 / 0.0 GB (0%)"_s },
                                   Row { Kind::disk, u"DISK"_s, 0, u"7.0 / 0.0 GB (0%)"_s } } },
                    MetricCase { "NaNAndNegativeQuotients",
                                 false,
                                 sample(nan, nan, 1024, -5, 100),
                                 {},
                                 0,
                                 { Row { Kind::cpu, u"CPU"_s, nan, u"nan%"_s },
                                   Row { Kind::ram, u"RAM"_s, 0, u"nan / 1.0 GB (0%)"_s },
                                   Row { Kind::disk, u"DISK"_s, 0, u"-5.0 / 100.0 GB (0%)"_s } } },
                    MetricCase { "UsedAboveTotalIsFull",
                                 false,
                                 sample(1, 2048, 1024, 150, 100),
                                 {},
                                 0,
                                 { Row { Kind::cpu, u"CPU"_s, 1, u"1.0%"_s },
                                   Row { Kind::ram, u"RAM"_s, 100, u"2.0 / 1.0 GB (100%)"_s },
                                   Row { Kind::disk, u"DISK"_s, 100, u"150.0 / 100.0 GB (100%)"_s } } },
                    MetricCase { "RemoteWithGpu",
                                 false,
                                 sample(1, 0, 0, 0, 0, 33.25),
                                 {},
                                 0,
                                 { Row { Kind::cpu, u"CPU"_s, 1, u"1.0%"_s },
                                   Row { Kind::gpu, u"GPU"_s, 33.25, u"33.2% (Apple Silicon)"_s },
                                   Row { Kind::ram, u"RAM"_s, 0, u"0.0 / 0.0 GB (0%)"_s },
                                   Row { Kind::disk, u"DISK"_s, 0, u"0.0 / 0.0 GB (0%)"_s } } },
                    MetricCase { "LocalReadsGpuLiveAndCapsTemp",
                                 true,
                                 sample(1, 0, 0, 0, 0),
                                 104.2,
                                 12.5,
                                 { Row { Kind::cpu, u"CPU"_s, 1, u"1.0%"_s },
                                   Row { Kind::gpu, u"GPU"_s, 12.5, u"12.5% (Apple Silicon)"_s },
                                   Row { Kind::ram, u"RAM"_s, 0, u"0.0 / 0.0 GB (0%)"_s },
                                   Row { Kind::disk, u"DISK"_s, 0, u"0.0 / 0.0 GB (0%)"_s },
                                   Row { Kind::temp, u"TEMP"_s, 100, u"104.2°C (Apple Silicon)"_s } } },
                    MetricCase { "LocalSampleGpuWinsAndNoSocNoTemp",
                                 true,
                                 sample(1, 0, 0, 0, 0, 50),
                                 std::nullopt,
                                 12.5,
                                 { Row { Kind::cpu, u"CPU"_s, 1, u"1.0%"_s },
                                   Row { Kind::gpu, u"GPU"_s, 50, u"50.0% (Apple Silicon)"_s },
                                   Row { Kind::ram, u"RAM"_s, 0, u"0.0 / 0.0 GB (0%)"_s },
                                   Row { Kind::disk, u"DISK"_s, 0, u"0.0 / 0.0 GB (0%)"_s } } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ServerCardView, ContainerCountAndHostLine)
{
    // The id and the name are the same for each container, because the count looks only at the
    // state.
    const auto c = [](const char *state) { return container(u"id"_s, u"n"_s, QString::fromUtf8(state)); };
    // Running is counted whatever its case, so two of these three count. The total includes the
    // stopped ones.
    EXPECT_EQ(ServerCardView::containerCountText({ c("running"), c("Running"), c("Exited") }), u"2 / 3 Containers"_s);
    EXPECT_EQ(ServerCardView::containerCountText({ c("RUNNING") }), u"1 / 1 Containers"_s);
    EXPECT_EQ(ServerCardView::containerCountText({ c("paused"), c("") }), u"0 / 2 Containers"_s);

    Server remote = remoteServer(u"web"_s, u"10.0.0.5"_s);
    remote.user = u"deploy"_s;
    remote.port = 2222;
    // User, host and port make up the line of a remote server; the local machine has a fixed text
    // instead.
    EXPECT_EQ(ServerCardView::hostLine(remote), u"deploy@10.0.0.5:2222"_s);
    EXPECT_EQ(ServerCardView::hostLine(localServer()), u"Local Machine"_s);
}

TEST_F(Card, BarsFollowTheSampleAndTheLocalMachineReadsOnEverySync)
{
    Server server = localServer();
    // The sample has no GPU value, so the GPU bar has to come from the live reading of 7.
    server.metrics = sample(24.5, 3280, 8192, 42.5, 120);
    machine.soc = 104.2;
    machine.gpu = 7;
    const auto view = card(server);
    QStringList labels;
    for (MetricBarView *bar : view->shownBars()) {
        // Puts each bar at its final value, so that the colour read further down is not one from
        // the middle of a slide.
        bar->finishAnimation();
        labels.append(bar->label() + u' ' + bar->detail());
    }
    EXPECT_EQ(labels,
              (QStringList { u"CPU 24.5%"_s,
                             u"GPU 7.0% (Apple Silicon)"_s,
                             u"RAM 3.2 / 8.0 GB (40%)"_s,
                             u"DISK 42.5 / 120.0 GB (35%)"_s,
                             u"TEMP 104.2°C (Apple Silicon)"_s }));
    // The last bar is TEMP: 104.2 is limited to 100, which lies in the red range from 90 up.
    EXPECT_EQ(view->shownBars().last()->shownColor(), Palette::red());

    // Nothing is kept between evaluations: the badge and the TEMP bar read the sensors each time.
    const int socBefore = machine.socReads;
    // Differences are compared because building and showing the card has already read the sensors
    // an unstated number of times.
    const int gpuBefore = machine.gpuReads;
    view->sync();
    // One read for the badge and one for the TEMP bar. The GPU is read once, as the sample has no
    // value for it.
    EXPECT_EQ(machine.socReads - socBefore, 2);
    EXPECT_EQ(machine.gpuReads - gpuBefore, 1);
    savePng(*view, u"card-local"_s);
}

// A bar on screen slides to a new value; bars that come back after the error box start at theirs.
TEST_F(Card, BarsSlideOnlyWhileShown)
{
    Server server = remoteServer(u"web"_s);
    // Only the CPU varies here; zero totals keep the other bars at 0.
    server.metrics = sample(20, 0, 0, 0, 0);
    const auto view = card(server);
    MetricBarView *cpu = view->shownBars().value(0);
    ASSERT_TRUE(cpu);
    cpu->finishAnimation();

    server.metrics = sample(60, 0, 0, 0, 0);
    view->setServer(server);
    view->sync();
    settleEvents();
    // The slide from 20 to 60 is still under way, which holds only as long as settling events
    // takes less time than the animation.
    EXPECT_LT(cpu->shownPercent(), 60);
    // Ends the first slide, so that whatever happens after the error box starts from a bar at
    // rest.
    cpu->finishAnimation();

    server.metrics = ServerMetrics::offline(u"Connection refused"_s);
    view->setServer(server);
    view->sync();
    settleEvents();
    EXPECT_FALSE(visibleTexts(*view).contains(u"CPU"_s));
    // The bars are hidden and not listed while the error shows, although the CPU bar still exists.
    EXPECT_TRUE(view->shownBars().isEmpty());
    server.metrics = sample(90, 0, 0, 0, 0);
    view->setServer(server);
    view->sync();
    settleEvents();
    // It is the same widget as before, now back at 90. No animation was finished by hand this
    // time, so the exact value shows that it did not slide up from 60.
    ASSERT_EQ(view->shownBars().value(0), cpu);
    EXPECT_DOUBLE_EQ(cpu->shownPercent(), 90);
}

TEST_F(Card, ContainerToggleShowsCountAndExpandsOnlyItsOwnCard)
{
    Server server = remoteServer(u"docker-host"_s);
    server.metrics = healthySample();
    server.metrics->containers = { container(u"a1"_s, u"web"_s, u"running"_s),
                                   container(u"b2"_s, u"db"_s, u"running"_s),
                                   container(u"c3"_s, u"job"_s, u"Exited"_s) };
    Server other = server;
    // The same content under a new id. The expanded state is kept per id, so the two cards must
    // not open together.
    other.id = QUuid::createUuid();
    const auto view = card(server);
    const auto otherView = card(other);
    EXPECT_TRUE(visibleTexts(*view).contains(u"2 / 3 Containers"_s));
    EXPECT_TRUE(visibleTexts(*view).contains(u"Show"_s));
    EXPECT_FALSE(shown(view->containerList(), view.get()));

    view->containersToggle()->click();
    settleEvents();
    EXPECT_TRUE(ui.isExpanded(server.id));
    EXPECT_TRUE(visibleTexts(*view).contains(u"Hide"_s));
    // The list is asked for again after the click, because it may not have been built while the
    // card was collapsed.
    EXPECT_TRUE(shown(view->containerList(), view.get()));
    EXPECT_EQ(view->containerList()->rows().size(), 3);
    // The second card is synced by the same change of the UI state and still has to stay closed.
    EXPECT_FALSE(shown(otherView->containerList(), otherView.get()));

    // An empty container list has neither divider nor toggle.
    server.metrics->containers.clear();
    view->setServer(server);
    view->sync();
    settleEvents();
    EXPECT_FALSE(shown(view->containersToggle(), view.get()));
    EXPECT_FALSE(shown(view->containerList(), view.get()));
}

// An entry's text as the menu shows it, read as screen readers do: a single "&" in the action's
// text would be a shortcut marker, not part of what is shown.
QString shownText(const QMenu &menu, const QAction *action)
{
    // The accessibility query takes a non-const object, hence the cast; the menu is only read.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(const_cast<QMenu *>(&menu));
    for (int i = 0; accessible && i < accessible->childCount(); ++i) {
        // Entries are matched by their action and not by position, so dividers and hidden actions
        // cannot shift the result.
        if (accessible->child(i)->object() == action)
            return accessible->child(i)->text(QAccessible::Name);
    }
    // A missing entry is reported as a failure here, and the empty text returned lets the calling
    // test go on.
    ADD_FAILURE() << "no accessible entry for " << action->text().toStdString();
    return {};
}

// The visible entries of a menu as shown, and " (off)" when disabled; "-" for a divider.
QStringList entries(const QMenu &menu)
{
    QStringList result;
    for (const QAction *action : menu.actions()) {
        // Hidden actions are left out, so the result is what a user would see from top to bottom.
        if (!action->isVisible())
            continue;
        if (action->isSeparator())
            result.append(u"-"_s);
        else
            result.append(shownText(menu, action) + (action->isEnabled() ? QString() : u" (off)"_s));
    }
    return result;
}

// Every entry but the submenu carries a symbol that draws (an unknown name draws nothing).
void expectSymbols(const QMenu &menu)
{
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator() || action->menu())
            continue;
        // Drawn at a small size just to look for pixels; one that is not fully transparent is
        // enough, and the loops stop there.
        const QImage image = action->icon().pixmap(16, 16).toImage();
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y) {
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        }
        EXPECT_TRUE(drawn) << action->text().toStdString();
    }
}

// Finds an entry by the text shown, check mark included. Gives null when there is none, so callers
// assert on it before use where the entry may be missing.
QAction *entry(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator() && shownText(menu, action) == text)
            return action;
    }
    return nullptr;
}

// A card's position in the store and its flags, with the menu they must lead to.
struct MenuCase
{
    const char *name;
    int count; // servers in the store
    int index; // the card's server
    bool isLocal;
    bool isEnabled;
    QStringList entries;
};

void PrintTo(const MenuCase &row, std::ostream *out)
{
    *out << row.name;
}

// The entries that only the local machine has, placed ahead of the common ones.
const QStringList localHead = { u"Hardware Specs & Thermals..."_s, u"Pin to Menu Bar..."_s, u"-"_s };
// The letters in moves name the entries that are off: "U" turns off Move Up, "D" turns off Move
// Down, "UD" both, and an empty string neither.
QStringList tail(const QString &moves, bool enabled)
{
    QStringList result = { moves.contains(u'U') ? u"Move Up (off)"_s : u"Move Up"_s,
                           moves.contains(u'D') ? u"Move Down (off)"_s : u"Move Down"_s,
                           u"-"_s,
                           u"Open SSH in Terminal"_s,
                           u"Refresh"_s,
                           enabled ? u"Pause Monitoring"_s : u"Resume Monitoring"_s,
                           u"-"_s,
                           u"Delete Server"_s };
    return result;
}

class CardMenus : public Card, public testing::WithParamInterface<MenuCase>
{
};

TEST_P(CardMenus, EntriesShowAndDisableRules)
{
    const MenuCase &row = GetParam();
    QList<Server> servers;
    for (int i = 0; i < row.count; ++i)
        servers.append(remoteServer(u"s"_s + QString::number(i)));
    // Set before the list goes into the store, so the stored server and the card's copy agree.
    servers[row.index].isLocal = row.isLocal;
    servers[row.index].isEnabled = row.isEnabled;
    storePtr->setServers(servers);
    const auto view = card(servers[row.index]);
    // The caller takes the menu over here and deletes it at the end of the test.
    const std::unique_ptr<QMenu> menu(view->contextMenu());
    EXPECT_EQ(entries(*menu), row.entries);
    expectSymbols(*menu);
}

// The first card cannot move up, the last cannot move down, and a single one can do neither.
// Pausing changes only the wording of one entry, and being local only adds the head.
INSTANTIATE_TEST_SUITE_P(ServerCardView,
                         CardMenus,
                         testing::Values(MenuCase { "First", 3, 0, false, true, tail(u"U"_s, true) },
                                         MenuCase { "Middle", 3, 1, false, true, tail(QString(), true) },
                                         MenuCase { "Last", 3, 2, false, true, tail(u"D"_s, true) },
                                         MenuCase { "Single", 1, 0, false, true, tail(u"UD"_s, true) },
                                         MenuCase { "Local", 2, 0, true, true, localHead + tail(u"U"_s, true) },
                                         MenuCase { "PausedLocal", 2, 1, true, false, localHead + tail(u"D"_s, false) },
                                         MenuCase { "PausedRemote", 2, 1, false, false, tail(u"D"_s, false) }),
                         [](const auto &info) { return std::string(info.param.name); });

// Parts are built when first needed; one that comes later still takes its place in the order.
TEST_F(Card, PartsBuiltLaterTakeTheirPlace)
{
    Server server = localServer();
    server.metrics = healthySample();
    const auto view = card(server);
    // The containers arrive in a second sample, after the card has been built and shown once.
    server.metrics->containers = { container(u"a1"_s, u"web"_s, u"running"_s) };
    view->setServer(server);
    view->sync();
    settleEvents();
    // The card has grown by the new part, and the height set when it was created would not leave
    // room for it.
    view->resize(376, view->sizeHint().height());
    settleEvents();
    const auto top = [&](const QString &text) {
        for (const QLabel *label : view->findChildren<QLabel *>()) {
            if (label->isVisibleTo(view.get()) && label->text() == text)
                return label->mapTo(view.get(), QPoint()).y();
        }
        // A missing text gives -1, which would pass as lying above the others. The last check,
        // that DISK is below 0 on the y axis, rules this out for the first text, and the two
        // comparisons then rule it out for the rest.
        return -1;
    };
    EXPECT_LT(top(u"DISK"_s), top(u"1 / 1 Containers"_s));
    EXPECT_LT(top(u"1 / 1 Containers"_s), top(u"Hardware Specs & Thermal Sensors"_s));
    EXPECT_GT(top(u"DISK"_s), 0);
}

TEST_F(Card, LongNameAndHostAreCutAndTheButtonsStayInside)
{
    Server server = remoteServer(u"a-server-name-that-is-much-too-long-for-one-card-header"_s,
                                 u"a-very-long-host-name.internal.example.com"_s);
    server.metrics = healthySample();
    const auto view = card(server);
    const QStringList texts = visibleTexts(*view);
    // The label holds the shortened text itself, so the full name must not be among the visible
    // ones.
    EXPECT_FALSE(texts.contains(server.name));
    for (const PlainButton *button : view->findChildren<PlainButton *>()) {
        if (button->isVisibleTo(view.get())) {
            // The right edge of each visible button, in card coordinates, must leave at least 12
            // pixels to the card's edge.
            EXPECT_LE(button->mapTo(view.get(), QPoint(button->width(), 0)).x(), view->width() - 12)
                << button->toolTip().toStdString();
        }
    }
    savePng(*view, u"card-long-name"_s);
}

// An error text, the number of lines it must take, and whether it ends in an ellipsis.
struct ErrorCase
{
    const char *name;
    QString error;
    int lines;
    bool cut;
};

class ErrorBox : public Card, public testing::WithParamInterface<ErrorCase>
{
};

// At most two lines; a longer text ends its second line with an ellipsis and is read whole.
TEST_P(ErrorBox, WrapsOntoTwoLinesAndMarksTheCut)
{
    Server server = remoteServer(u"backup"_s);
    server.metrics = withError(GetParam().error);
    const auto view = card(server);
    // The height of a wrapped text depends on the width, so the card is given the height that
    // belongs to its present width.
    view->resize(view->width(), view->heightForWidth(view->width()));
    settleEvents();
    auto *text = view->findChild<QLabel *>(u"errorText"_s);
    ASSERT_TRUE(text);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(text)->text(QAccessible::Name), GetParam().error);
    // The label's text carries the line breaks itself, so the lines shown can be counted by
    // splitting it.
    const QStringList shown = text->text().split(u'\n');
    ASSERT_EQ(shown.size(), GetParam().lines) << text->text().toStdString();
    EXPECT_EQ(shown.last().endsWith(u'…'), GetParam().cut) << shown.last().toStdString();
    // What is shown is the text from its start, lines joined by a space where the text broke them.
    QString joined = shown.join(u' ');
    // Takes off the ellipsis and a space that may stand before it, leaving only characters of the
    // original text.
    if (GetParam().cut)
        joined = joined.chopped(1).trimmed();
    // The text's own breaks are made spaces as well, so both sides can be compared. In the case
    // with three lines, the second line shown is "Permission denied. Closed".
    QString whole = GetParam().error;
    whole.replace(u'\n', u' ');
    EXPECT_TRUE(whole.startsWith(joined)) << joined.toStdString();
    // The label must be tall enough for its wrapped lines, or the second one would be clipped
    // without a mark.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_EQ(LayoutCheck::overflows(*view), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    ServerCardView,
    ErrorBox,
    testing::Values(ErrorCase { "Short", u"Connection refused"_s, 1, false },
                    ErrorCase { "Long",
                                u"ssh: connect to host backup.eu-west-1.internal.example.com port 22: Connection "
                                u"timed out while waiting for the banner exchange to finish after thirty seconds"_s,
                                2,
                                true },
                    // The text's own line breaks count; the last line takes the rest.
                    ErrorCase { "OwnLineBreaks",
                                u"Warning: Permanently added 'backup' to known hosts.\nPermission denied.\nClosed"_s,
                                2,
                                false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Card, PinSubmenuMarksPinnedRowsAndARowTogglesAndSaves)
{
    // A known starting set with two items, so that exactly two rows carry the check mark.
    PinRules::applyPinPreset(*storePtr, { MenuBarItem::socTemp, MenuBarItem::serverStatus });
    const auto view = card(localServer());
    const std::unique_ptr<QMenu> menu(view->contextMenu());
    QAction *pinEntry = entry(*menu, u"Pin to Menu Bar..."_s);
    ASSERT_TRUE(pinEntry && pinEntry->menu());
    // The submenu is reached through the menu held above and must not be used after that one is
    // gone.
    QMenu &pins = *pinEntry->menu();
    EXPECT_EQ(entries(pins),
              (QStringList { u"✓ Mac SoC Average Temp"_s,
                             u"Hotspot / Peak Core Temp"_s,
                             u"SSD Storage Temp"_s,
                             u"Mac CPU Usage"_s,
                             u"Mac GPU Usage"_s,
                             u"Mac RAM Usage"_s,
                             u"✓ Server Corvel Status"_s,
                             u"-"_s,
                             u"Pin All Metrics (All 7)"_s,
                             u"Pin All Resources (CPU + GPU + RAM)"_s,
                             u"Pin All Thermals (SoC + Peak + SSD)"_s,
                             u"Reset Default (SoC + Status)"_s }));
    expectSymbols(pins);

    const QDateTime before = modified(settingsFile());
    QTest::qWait(20); // file times must be able to differ
    // The row is pinned, so triggering it removes the item: of the two, only the server status
    // stays.
    entry(pins, u"✓ Mac SoC Average Temp"_s)->trigger();
    EXPECT_EQ(storePtr->settings().pinnedMenuBarItems, (std::set<MenuBarItem> { MenuBarItem::serverStatus }));
    EXPECT_GT(modified(settingsFile()), before);
    const QByteArray saved = TestSupport::readFile(settingsFile());
    // Looks for the item's stored name in the raw file, so the check does not lean on the decoder.
    EXPECT_FALSE(saved.contains(MenuBarItems::rawValue(MenuBarItem::socTemp).toUtf8()));

    // Each preset replaces the whole set with its own, and saves it.
    const std::pair<QString, std::set<MenuBarItem>> presets[] = {
        { u"Pin All Metrics (All 7)"_s, PinRules::pinPresetAllItems },
        { u"Pin All Resources (CPU + GPU + RAM)"_s, PinRules::pinPresetResources },
        { u"Pin All Thermals (SoC + Peak + SSD)"_s, PinRules::pinPresetTemperatures },
        { u"Reset Default (SoC + Status)"_s, PinRules::pinPresetDefault },
    };
    // Run one after the other on the same menu, so each preset starts from the set the one before
    // it left behind.
    for (const auto &[text, preset] : presets) {
        ASSERT_TRUE(entry(pins, text)) << text.toStdString();
        entry(pins, text)->trigger();
        EXPECT_EQ(storePtr->settings().pinnedMenuBarItems, preset) << text.toStdString();
        // The file is decoded again each time, to show that what was saved equals what the store
        // holds.
        const std::optional<AppSettings> stored = AppSettings::decode(TestSupport::readFile(settingsFile()));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->pinnedMenuBarItems, preset) << text.toStdString();
    }
}

TEST_F(Card, HeaderButtonsActOnTheStoredServer)
{
    // The card gets a copy of this server, while the buttons must change the one in the store.
    Server web = remoteServer(u"web"_s);
    web.metrics = healthySample();
    storePtr->setServers({ web, remoteServer(u"db"_s) });
    const auto view = card(web);
    // Atomic because the collection may run on another thread than the one that compares the
    // count.
    std::atomic<int> collected = 0;
    collector = [&](const Server &server, std::stop_token) {
        ++collected;
        ServerMetrics metrics = healthySample();
        // The server's name travels in the uptime text, so the stored sample shows which server
        // was collected.
        metrics.uptimeString = server.name;
        return metrics;
    };
    // Looked up by its help text each time, because pausing changes which buttons are visible and
    // what they say. Gives null for a button that is not shown.
    const auto button = [&](const QString &help) {
        for (PlainButton *b : view->findChildren<PlainButton *>()) {
            if (b->toolTip() == help && b->isVisibleTo(view.get()))
                return b;
        }
        return static_cast<PlainButton *>(nullptr);
    };

    ASSERT_TRUE(button(u"Open SSH in Terminal"_s));
    button(u"Open SSH in Terminal"_s)->click();
    EXPECT_EQ(machine.opened, QStringList { u"ssh web"_s });

    button(u"Refresh this server"_s)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return storePtr->servers()[0].metrics->uptimeString == u"web"_s; }, 10000));
    EXPECT_EQ(collected, 1);

    // The store has a new sample, but the card still holds its older copy until it is handed the
    // new one.
    view->setServer(storePtr->servers()[0]);
    view->sync();
    settleEvents();
    button(u"Pause monitoring"_s)->click();
    EXPECT_FALSE(storePtr->servers()[0].isEnabled);
    // The copy's sample goes with the flag.
    EXPECT_EQ(storePtr->servers()[0].metrics, view->server().metrics);
    // The pause is also in the saved file, not just in memory.
    EXPECT_FALSE(Server::decodeList(TestSupport::readFile(serversFile())).value()[0].isEnabled);
    view->setServer(storePtr->servers()[0]);
    view->sync();
    settleEvents();
    // A paused card hides its terminal button, so the lookup finds none.
    EXPECT_FALSE(button(u"Open SSH in Terminal"_s));
    ASSERT_TRUE(button(u"Resume monitoring"_s));
    button(u"Resume monitoring"_s)->click();
    EXPECT_TRUE(storePtr->servers()[0].isEnabled);

    button(u"Remove server from Norvanta"_s)->click();
    ASSERT_EQ(storePtr->servers().size(), 1);
    EXPECT_EQ(storePtr->servers()[0].name, u"db"_s);
}

// The menu a secondary click opens, each entry chosen with the keyboard, on a server the store holds.
TEST_F(Card, MenuEntriesActOnTheStoredServer)
{
    Server box = localServer(u"box"_s);
    box.metrics = healthySample();
    // The local server stands in the middle, so that it can be moved both ways.
    storePtr->setServers({ remoteServer(u"web"_s), box, remoteServer(u"db"_s) });
    // The card keeps this copy to the end of the test. Its actions must find the stored server
    // again each time, wherever the moves have put it.
    const auto view = card(box);
    const auto order = [](const QList<Server> &servers) {
        QStringList names;
        for (const Server &server : servers)
            names.append(server.name);
        return names;
    };
    const auto savedOrder = [&] { return order(Server::decodeList(TestSupport::readFile(serversFile())).value()); };
    const auto choose = [&](const QString &text) {
        const QPoint at = view->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        // Sent directly, so the card has handled the event and opened its menu by the next line.
        QCoreApplication::sendEvent(view.get(), &event);
        // Only direct children are searched, so that a submenu is not taken for the menu itself.
        auto *menu = view->findChild<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
        // A failed assertion leaves only this helper; the test goes on with the next choice.
        ASSERT_TRUE(menu && menu->isVisible()) << text.toStdString();
        QAction *action = entry(*menu, text);
        ASSERT_TRUE(action && action->isEnabled()) << text.toStdString();
        // The Return key triggers the active entry, as it would after moving there with the arrow
        // keys.
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
        settleEvents();
        // A closed menu has to be deleted, or the next search could find the old one instead of
        // the new.
        EXPECT_FALSE(view->findChild<QMenu *>()) << "the closed menu stays: " << text.toStdString();
    };

    choose(u"Move Up"_s);
    EXPECT_EQ(order(storePtr->servers()), (QStringList { u"box"_s, u"web"_s, u"db"_s }));
    EXPECT_EQ(savedOrder(), (QStringList { u"box"_s, u"web"_s, u"db"_s }));
    choose(u"Move Down"_s);
    // The order goes from box, web, db over web, box, db to web, db, box.
    choose(u"Move Down"_s);
    EXPECT_EQ(order(storePtr->servers()), (QStringList { u"web"_s, u"db"_s, u"box"_s }));
    EXPECT_EQ(savedOrder(), (QStringList { u"web"_s, u"db"_s, u"box"_s }));

    choose(u"Open SSH in Terminal"_s);
    EXPECT_EQ(machine.opened, QStringList { u"ssh box"_s });
    choose(u"Hardware Specs & Thermals..."_s);
    EXPECT_TRUE(ui.showingMacInfoSheet());
    choose(u"Pause Monitoring"_s);
    // After the moves the server is at index 2.
    EXPECT_FALSE(storePtr->servers()[2].isEnabled);

    choose(u"Delete Server"_s);
    EXPECT_EQ(order(storePtr->servers()), (QStringList { u"web"_s, u"db"_s }));
    EXPECT_EQ(savedOrder(), (QStringList { u"web"_s, u"db"_s }));
}

TEST_F(Card, ThermalBadgeAndHardwareButtonOpenTheHardwareSheet)
{
    Server local = localServer();
    local.metrics = healthySample();
    machine.soc = 51;
    const auto view = card(local);
    // The badge is recognised by its help text and the hardware row by its accessible name.
    for (PlainButton *button : view->findChildren<PlainButton *>()) {
        if (button->toolTip() != u"Hardware Specs & Thermals"_s
            && button->accessibleName() != u"Hardware Specs & Thermal Sensors"_s)
            continue;
        // Reset before each click, so that one button cannot pass on the strength of the one
        // before.
        ui.setShowingMacInfoSheet(false);
        button->click();
        EXPECT_TRUE(ui.showingMacInfoSheet()) << button->accessibleName().toStdString();
    }
}

// The tour shows a card for a server the store does not hold: every action finds nothing.
TEST_F(Card, ActionsOnAServerOutsideTheStoreChangeNothing)
{
    const QList<Server> stored = { remoteServer(u"a"_s), remoteServer(u"b"_s) };
    storePtr->setServers(stored);
    // This server is never given to the store, but its card looks and behaves like any other.
    Server demo = remoteServer(u"demo"_s);
    demo.metrics = healthySample();
    demo.metrics->containers = { container(u"c1"_s, u"web"_s, u"running"_s) };
    std::atomic<int> collected = 0;
    collector = [&](const Server &, std::stop_token) {
        ++collected;
        return healthySample();
    };
    restarter = [](const Server &, const QString &) { return true; };
    // Expanded in advance, so that the container list with its restart button is there at once.
    ui.toggleExpanded(demo.id);
    const auto view = card(demo);

    const std::unique_ptr<QMenu> menu(view->contextMenu());
    // The server has no position in the store, so it is neither first nor last and both moves stay
    // enabled.
    EXPECT_TRUE(entry(*menu, u"Move Up"_s)->isEnabled());
    EXPECT_TRUE(entry(*menu, u"Move Down"_s)->isEnabled());
    for (const QString &text : { u"Move Up"_s, u"Move Down"_s, u"Pause Monitoring"_s, u"Refresh"_s })
        entry(*menu, text)->trigger();
    view->containerList()->rows()[0].restart->click();
    // Waits for both collections and for the mark to go, since they finish on their own time after
    // the triggers.
    EXPECT_TRUE(QTest::qWaitFor([&] { return collected >= 2 && !ui.restartingContainerId(); }, 10000));
    settleEvents();
    EXPECT_EQ(collected, 2); // the menu's refresh and the one after the restart, both dropped
    EXPECT_FALSE(ui.restartingContainerId());
    entry(*menu, u"Delete Server"_s)->trigger();
    EXPECT_EQ(storePtr->servers(), stored);
    // The saved file still decodes to the two original servers.
    EXPECT_EQ(Server::decodeList(TestSupport::readFile(serversFile())).value(), stored);
}

TEST_F(Card, DragItemMarksTheCardAndTheDraggedLookFollowsTheMark)
{
    Server server = remoteServer(u"web"_s);
    const auto view = card(server);
    const auto other = card(remoteServer(u"db"_s));
    // Making the drag data also sets the mark in the UI state, so a test can have the dragged look
    // without a running drag.
    const std::unique_ptr<QMimeData> item(view->makeDragItem());
    EXPECT_EQ(ui.draggedServerId(), server.id);
    EXPECT_EQ(item->text(), server.id.toString(QUuid::WithoutBraces).toUpper());
    // 32 hexadecimal digits and 4 hyphens, with the braces left out.
    EXPECT_EQ(item->text().size(), 36);
    settleEvents();
    EXPECT_EQ(view->opacity(), 0.6);
    EXPECT_EQ(view->stroke(), Palette::withOpacity(Palette::blue(), 0.6));
    EXPECT_EQ(view->strokeWidth(), 1.5);
    EXPECT_EQ(view->fill(), Palette::withOpacity(Palette::primary(), 0.08));
    // The inset is one hundredth of the card's size, so a width of 376 gives 3.76.
    EXPECT_NEAR(view->inset().left(), view->width() * 0.01, 1e-9);
    EXPECT_NEAR(view->inset().top(), view->height() * 0.01, 1e-9);
    EXPECT_EQ(other->opacity(), 1);
    EXPECT_EQ(other->strokeWidth(), 1);
    savePng(*view, u"card-dragged"_s);

    // Ended over no card: the mark goes, and with it the look.
    view->dragEnded();
    EXPECT_FALSE(ui.draggedServerId());
    settleEvents();
    EXPECT_EQ(view->opacity(), 1);
    EXPECT_EQ(view->inset(), QMarginsF());
    // Another card's mark is not this card's to clear.
    ui.setDraggedServerId(other->server().id);
    // The card compares the mark with its own id before clearing it, so a late end of one drag
    // cannot wipe out another.
    view->dragEnded();
    EXPECT_EQ(ui.draggedServerId(), other->server().id);
}

// A press and a move on the drag block run a real drag carrying the id; when it ends over no card,
// the mark is gone. A click starts nothing.
TEST_F(Card, PressAndMoveOnTheDragBlockRunsADragThatEndsWithoutTheMark)
{
    Server server = remoteServer(u"web"_s);
    const auto view = card(server);
    QWidget *block = view->dragBlock();
    ASSERT_TRUE(block);
    QStringList marks; // the mark at each change
    QString payload; // what the running drag carries when the mark goes
    // Runs inside the change of the mark, while the drag object still exists. Afterwards it is
    // gone and its data could no longer be read.
    QObject::connect(&ui, &UIState::draggedServerIdChanged, view.get(), [&] {
        const std::optional<QUuid> &id = ui.draggedServerId();
        marks.append(id ? id->toString(QUuid::WithoutBraces).toUpper() : u"none"_s);
        const auto *drag = view->findChild<QDrag *>();
        if (!id && drag && drag->mimeData())
            payload = drag->mimeData()->text();
    });
    const QString id = server.id.toString(QUuid::WithoutBraces).toUpper();
    const QPoint start = block->rect().center();

    QTest::mouseClick(block, Qt::LeftButton, {}, start);
    QTest::mousePress(block, Qt::LeftButton, {}, start);
    // One pixel after a press is less than the distance that makes a move a drag.
    QTest::mouseMove(block, start + QPoint(1, 0));
    QTest::mouseRelease(block, Qt::LeftButton, {}, start + QPoint(1, 0));
    EXPECT_TRUE(marks.isEmpty()) << marks.join(u" | "_s).toStdString();

    // The offscreen platform ends a drag at once; on a real display the drag runs a loop of its own,
    // which Escape ends.
    QTimer::singleShot(0, view.get(), [&] {
        if (ui.draggedServerId())
            QTest::keyClick(view.get(), Qt::Key_Escape);
    });
    QTest::mousePress(block, Qt::LeftButton, {}, start);
    // One pixel beyond the platform's drag distance, the smallest move sure to count as a drag.
    QTest::mouseMove(block, start + QPoint(QApplication::startDragDistance() + 1, 0));
    // Exactly two changes: the mark is set to this card when the drag starts and cleared when it
    // ends.
    EXPECT_EQ(marks, (QStringList { id, u"none"_s }));
    EXPECT_EQ(payload, id);
    EXPECT_FALSE(ui.draggedServerId());
    settleEvents();
    // Checked after settling events, so that a deletion put off to the event loop has been carried
    // out.
    EXPECT_FALSE(view->findChild<QDrag *>());
    EXPECT_EQ(view->opacity(), 1);
}
} // namespace
