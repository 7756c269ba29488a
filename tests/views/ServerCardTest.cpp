/*
 * Tests the server card at two levels: the static functions that turn a server and sample into
 * rows and texts, and the finished widget with its dot, body, badges, buttons and container list.
 * Two tables of cases drive the state and metric tests, and single tests cover live sensor reads
 * and container expansion. FakeMachine stands behind the card services in both levels, so a test
 * sets a reading, lets the card sync and then inspects the visible texts or the read counters.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "support/TestSupport.h"
#include "support/ViewFixture.h"
#include "views/ContainerListView.h"
#include "views/MetricBarView.h"
#include "views/Palette.h"
#include "views/PlainButton.h"
#include "views/ServerCardView.h"
#include "views/StatusDot.h"

using namespace Qt::StringLiterals;

namespace
{
// Used both as input and as expected value. NaN never equals itself, so comparisons go through
// std::isnan.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The fixture's builders, for the case tables outside a fixture.
struct Make : ViewFixture
{
    using ViewFixture::container;
    using ViewFixture::healthySample;
    using ViewFixture::localServer;
    using ViewFixture::remoteServer;
};

// Readings of a machine with a fixed SoC average and GPU use, and terminals that only record.
struct FakeMachine
{
    // Unset means no reading at all; 0.0 is a reading, and the state table expects no thermal
    // badge for it.
    std::optional<double> soc;
    double gpu = 0;
    // The counters show how often a card asked for a reading, which the displayed values alone
    // cannot.
    int socReads = 0;
    int gpuReads = 0;
    QStringList opened = {};

    // The lambdas capture `this` and read the members when called. The object must stay in place
    // as long as the services are used, and a changed value shows at the next sync.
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

// The texts of the visible labels under `widget`, in creation order.
QStringList visibleTexts(const QWidget &widget)
{
    QStringList texts;
    for (const QLabel *label : widget.findChildren<QLabel *>()) {
        // isVisibleTo() asks whether the label would show if `widget` did, so the answer does not
        // depend on the window itself being visible.
        if (label->isVisibleTo(&widget) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

// The help texts of the visible buttons under `widget`.
QStringList visibleButtons(const QWidget &widget)
{
    // Tooltips serve as the buttons' identity here; a button without one is left out. The order is
    // that of findChildren(), and the state test compares it.
    QStringList helps;
    for (const PlainButton *button : widget.findChildren<PlainButton *>()) {
        if (button->isVisibleTo(&widget) && !button->toolTip().isEmpty())
            helps.append(button->toolTip());
    }
    return helps;
}

// Gives each test an empty store and a fake machine. Cards receive their server directly, so the
// store never holds the servers under test and changes to one must be passed through setServer().
class Card : public ViewFixture
{
protected:
    // A card on its own, shown and synced.
    std::unique_ptr<ServerCardView> card(const Server &server)
    {
        auto view = std::make_unique<ServerCardView>(server, *storePtr, ui, machine.services());
        // The height follows the content at a fixed width, and settling afterwards runs the queued
        // sync, so callers can inspect the card at once.
        view->resize(376, view->sizeHint().height());
        view->show();
        settleEvents();
        return view;
    }

    void SetUp() override
    {
        storePtr = &storeWith({});
    }

    // Points at the store the base fixture owns; valid once SetUp() has run and until that store
    // is replaced or destroyed.
    ServerStore *storePtr = nullptr;
    FakeMachine machine;
};

// One card state: the first fields after the name are inputs, and those from `dot` on are what
// must be seen.
struct StateCase
{
    const char *name;
    bool isLocal;
    bool isEnabled;
    // Unset means the server has not been sampled yet, which differs from a sample that carries an
    // error.
    std::optional<ServerMetrics> sample;
    std::optional<double> soc;
    QColor dot;
    QString body; // the text that says which body shows
    // Whether "19 ms" is shown; samples in rows that expect it have to carry that latency.
    bool latency;
    // Whether "104°C" is shown, the rounded form of the 104.2 reading.
    bool thermal;
    // Tooltips in order, without the thermal badge's button, which the test prepends when
    // `thermal` is set.
    QStringList buttons;
};

ServerMetrics withError(const QString &reason)
{
    return ServerMetrics::offline(reason);
}

const QStringList allButtons = {
    u"Pause monitoring"_s, u"Open SSH in Terminal"_s, u"Refresh this server"_s, u"Remove server from Norvanta"_s
};
// A paused card offers neither the terminal nor a refresh.
const QStringList pausedButtons = { u"Resume monitoring"_s, u"Remove server from Norvanta"_s };

// gtest finds this by argument type and prints the case name instead of the object's bytes.
void PrintTo(const StateCase &row, std::ostream *out)
{
    *out << row.name;
}

// Combines through WithParamInterface because Card already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class CardStates : public Card, public testing::WithParamInterface<StateCase>
{
};

TEST_P(CardStates, DotBodyBadgesAndButtons)
{
    const StateCase &row = GetParam();
    Server server = row.isLocal ? localServer(u"box"_s) : remoteServer(u"web"_s);
    server.isEnabled = row.isEnabled;
    server.metrics = row.sample;
    machine.soc = row.soc;
    const auto view = card(server);

    EXPECT_EQ(view->statusDot()->color(), row.dot);
    const QStringList texts = visibleTexts(*view);
    EXPECT_TRUE(texts.contains(row.body)) << texts.join(u" | "_s).toStdString();
    // Exactly one body may show, so the fixed texts of the other bodies must be absent. For
    // "Connection refused" all three are checked.
    for (const QString &other : { u"Monitoring paused. Click play icon to resume."_s, u"Checking..."_s, u"CPU"_s }) {
        if (other != row.body) {
            EXPECT_FALSE(texts.contains(other)) << other.toStdString();
        }
    }
    EXPECT_EQ(texts.contains(u"PAUSED"_s), !row.isEnabled);
    EXPECT_EQ(texts.contains(u"19 ms"_s), row.latency);
    EXPECT_EQ(texts.contains(u"104°C"_s), row.thermal);
    // Bars need an enabled server and a sample without an error. The specs button under them
    // additionally needs the local machine, whereas the thermal badge stays even when paused.
    const bool barsShown = row.isEnabled && row.sample && !row.sample->errorMessage;
    EXPECT_EQ(texts.contains(u"Hardware Specs & Thermal Sensors"_s), row.isLocal && barsShown);

    QStringList expectedButtons = row.buttons;
    if (row.thermal)
        expectedButtons.prepend(u"Hardware Specs & Thermals"_s);
    QStringList buttons = visibleButtons(*view);
    // The reorder handle is no part of the expected lists, so its tooltip is dropped before
    // comparing.
    buttons.removeAll(u"Drag to reorder server"_s);
    EXPECT_EQ(buttons, expectedButtons);
}

INSTANTIATE_TEST_SUITE_P(
    ServerCardView,
    CardStates,
    testing::Values(
        StateCase { "PausedWithOldSample",
                    false,
                    false,
                    Make::healthySample(),
                    {},
                    Palette::gray(),
                    u"Monitoring paused. Click play icon to resume."_s,
                    false,
                    false,
                    pausedButtons },
        StateCase { "PausedLocalKeepsThermalBadge",
                    true,
                    false,
                    Make::healthySample(),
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
        StateCase {
            "Healthy", false, true, Make::healthySample(), {}, Palette::green(), u"CPU"_s, true, false, allButtons },
        StateCase { "LocalWithoutSocReading",
                    true,
                    true,
                    Make::healthySample(),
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

// Input for metricRows() and the rows it must return, in order.
struct MetricCase
{
    const char *name;
    bool isLocal;
    ServerMetrics sample;
    std::optional<double> soc;
    // What the fake machine answers if asked; a remote server or a sample with its own GPU value
    // must leave it unread.
    double liveGpu;
    QList<ServerCardView::MetricRow> rows;
};

// Memory is in MB and disk in GB, as the sample stores them. Leaving out `gpu` means the sample
// has no GPU value, not 0%. No latency or error is set.
ServerMetrics sample(
    double cpu, double memUsed, double memTotal, double diskUsed, double diskTotal, std::optional<double> gpu = {})
{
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

// metricRows() is static, so these cases need neither a store nor a widget; Make lends the server
// builders.
class MetricRows : public testing::TestWithParam<MetricCase>
{
};

TEST_P(MetricRows, LabelsPercentsAndDetails)
{
    const MetricCase &row = GetParam();
    Server server = row.isLocal ? Make::localServer() : Make::remoteServer(u"web"_s);
    FakeMachine machine { .soc = row.soc, .gpu = row.liveGpu };
    const QList<Row> rows = ServerCardView::metricRows(server, row.sample, machine.services());
    // An ASSERT, because the loop below indexes both lists with the same `i` and would run past
    // the shorter one.
    ASSERT_EQ(rows.size(), row.rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, row.rows[i].label);
        // An expected NaN must be matched by a NaN; the equality check in the other branch would
        // fail for it.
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

// Percentages are used / total * 100, held between 0 and 100: 3280 of 8192 MB is about 40.04,
// shown as "3.2 / 8.0 GB (40%)" after dividing by 1024. A total of 0 gives 0, 2048 of 1024 gives
// 100 instead of 200, and -5 of 100 gives 0. A NaN quotient becomes 0 for RAM, but a NaN CPU value
// passes through. Details keep the raw figures, so 104.2°C fills the bar to 100 yet reads 104.2.
// 33.25 is an exact tie and rounds to the even digit, 33.2.
INSTANTIATE_TEST_SUITE_P(
    ServerCardView,
    MetricRows,
    testing::Values(MetricCase { "WorkedExample",
                                 false,
                                 sample(24.5, 3280, 8192, 42.5, 120),
                                 {},
                                 0,
                                 { Row { u"CPU"_s, 24.5, u"24.5%"_s },
                                   Row { u"RAM"_s, 3280.0 / 8192 * 100, u"3.2 / 8.0 GB (40%)"_s },
                                   Row { u"DISK"_s, 42.5 / 120 * 100, u"42.5 / 120.0 GB (35%)"_s } } },
                    MetricCase { "ZeroTotals",
                                 false,
                                 sample(0, 0, 0, 7, 0),
                                 {},
                                 0,
                                 { Row { u"CPU"_s, 0, u"0.0%"_s },
                                   Row { u"RAM"_s, 0, u"0.0 / 0.0 GB (0%)"_s },
                                   Row { u"DISK"_s, 0, u"7.0 / 0.0 GB (0%)"_s } } },
                    MetricCase { "NaNAndNegativeQuotients",
                                 false,
                                 sample(nan, nan, 1024, -5, 100),
                                 {},
                                 0,
                                 { Row { u"CPU"_s, nan, u"nan%"_s },
                                   Row { u"RAM"_s, 0, u"nan / 1.0 GB (0%)"_s },
                                   Row { u"DISK"_s, 0, u"-5.0 / 100.0 GB (0%)"_s } } },
                    MetricCase { "UsedAboveTotalIsFull",
                                 false,
                                 sample(1, 2048, 1024, 150, 100),
                                 {},
                                 0,
                                 { Row { u"CPU"_s, 1, u"1.0%"_s },
                                   Row { u"RAM"_s, 100, u"2.0 / 1.0 GB (100%)"_s },
                                   Row { u"DISK"_s, 100, u"150.0 / 100.0 GB (100%)"_s } } },
                    MetricCase { "RemoteWithGpu",
                                 false,
                                 sample(1, 0, 0, 0, 0, 33.25),
                                 {},
                                 0,
                                 { Row { u"CPU"_s, 1, u"1.0%"_s },
                                   Row { u"GPU"_s, 33.25, u"33.2% (Apple Silicon)"_s },
                                   Row { u"RAM"_s, 0, u"0.0 / 0.0 GB (0%)"_s },
                                   Row { u"DISK"_s, 0, u"0.0 / 0.0 GB (0%)"_s } } },
                    MetricCase { "LocalReadsGpuLiveAndCapsTemp",
                                 true,
                                 sample(1, 0, 0, 0, 0),
                                 104.2,
                                 12.5,
                                 { Row { u"CPU"_s, 1, u"1.0%"_s },
                                   Row { u"GPU"_s, 12.5, u"12.5% (Apple Silicon)"_s },
                                   Row { u"RAM"_s, 0, u"0.0 / 0.0 GB (0%)"_s },
                                   Row { u"DISK"_s, 0, u"0.0 / 0.0 GB (0%)"_s },
                                   Row { u"TEMP"_s, 100, u"104.2°C (Apple Silicon)"_s } } },
                    MetricCase { "LocalSampleGpuWinsAndNoSocNoTemp",
                                 true,
                                 sample(1, 0, 0, 0, 0, 50),
                                 std::nullopt,
                                 12.5,
                                 { Row { u"CPU"_s, 1, u"1.0%"_s },
                                   Row { u"GPU"_s, 50, u"50.0% (Apple Silicon)"_s },
                                   Row { u"RAM"_s, 0, u"0.0 / 0.0 GB (0%)"_s },
                                   Row { u"DISK"_s, 0, u"0.0 / 0.0 GB (0%)"_s } } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ServerCardView, ContainerCountAndHostLine)
{
    // Id and name are the same throughout, as the count depends on the state alone.
    const auto c = [](const char *state) { return Make::container(u"id"_s, u"n"_s, QString::fromUtf8(state)); };
    // "running" matches in any letter case, and the total includes containers in other states,
    // even one with an empty state. The plural stays for a total of one.
    EXPECT_EQ(ServerCardView::containerCountText({ c("running"), c("Running"), c("Exited") }), u"2 / 3 Containers"_s);
    EXPECT_EQ(ServerCardView::containerCountText({ c("RUNNING") }), u"1 / 1 Containers"_s);
    EXPECT_EQ(ServerCardView::containerCountText({ c("paused"), c("") }), u"0 / 2 Containers"_s);

    Server remote = Make::remoteServer(u"web"_s, u"10.0.0.5"_s);
    remote.user = u"deploy"_s;
    remote.port = 2222;
    // A remote line is user@host:port; the local machine gets a fixed text instead.
    EXPECT_EQ(ServerCardView::hostLine(remote), u"deploy@10.0.0.5:2222"_s);
    EXPECT_EQ(ServerCardView::hostLine(Make::localServer()), u"Local Machine"_s);
}

// Checks the widget where the metric table checks the static function: a local card whose sample
// lacks a GPU value, so the 7% must come from the machine.
TEST_F(Card, BarsFollowTheSampleAndTheLocalMachineReadsOnEverySync)
{
    Server server = localServer();
    server.metrics = sample(24.5, 3280, 8192, 42.5, 120);
    machine.soc = 104.2;
    machine.gpu = 7;
    const auto view = card(server);
    QStringList labels;
    for (MetricBarView *bar : view->shownBars()) {
        // Jumps to the end value, so the colour checked below is the final one and not a step on
        // the way.
        bar->finishAnimation();
        labels.append(bar->label() + u' ' + bar->detail());
    }
    EXPECT_EQ(labels,
              (QStringList { u"CPU 24.5%"_s,
                             u"GPU 7.0% (Apple Silicon)"_s,
                             u"RAM 3.2 / 8.0 GB (40%)"_s,
                             u"DISK 42.5 / 120.0 GB (35%)"_s,
                             u"TEMP 104.2°C (Apple Silicon)"_s }));
    // The last bar is TEMP, capped at 100 for a reading of 104.2.
    EXPECT_EQ(view->shownBars().last()->shownColor(), Palette::red());

    // Nothing is kept between evaluations: the badge and the TEMP bar read the sensors each time.
    const int socBefore = machine.socReads;
    const int gpuBefore = machine.gpuReads;
    view->sync();
    EXPECT_EQ(machine.socReads - socBefore, 2);
    EXPECT_EQ(machine.gpuReads - gpuBefore, 1);
    savePng(*view, u"card-local"_s);
}

// Follows one card through collapsed, expanded and emptied, with a second card beside it that must
// stay collapsed.
TEST_F(Card, ContainerToggleShowsCountAndExpandsOnlyItsOwnCard)
{
    Server server = remoteServer(u"docker-host"_s);
    server.metrics = healthySample();
    server.metrics->containers = { container(u"a1"_s, u"web"_s, u"running"_s),
                                   container(u"b2"_s, u"db"_s, u"running"_s),
                                   container(u"c3"_s, u"job"_s, u"Exited"_s) };
    Server other = server;
    // Expansion is looked up by server id. The copy has the same name and containers, so the new
    // id is all that keeps the two cards apart.
    other.id = QUuid::createUuid();
    const auto view = card(server);
    const auto otherView = card(other);
    EXPECT_TRUE(visibleTexts(*view).contains(u"2 / 3 Containers"_s));
    EXPECT_TRUE(visibleTexts(*view).contains(u"Show"_s));
    // Asked relative to the card, so it tells whether the card itself hides the list.
    EXPECT_FALSE(view->containerList()->isVisibleTo(view.get()));

    view->containersToggle()->click();
    // The click changes the shared UI state; the card's text and list are checked after the queued
    // sync has run.
    settleEvents();
    EXPECT_TRUE(ui.isExpanded(server.id));
    EXPECT_TRUE(visibleTexts(*view).contains(u"Hide"_s));
    EXPECT_TRUE(view->containerList()->isVisibleTo(view.get()));
    // All three containers get a row, including the exited one that the "2 / 3" count leaves out
    // of its first number.
    EXPECT_EQ(view->containerList()->rows().size(), 3);
    EXPECT_FALSE(otherView->containerList()->isVisibleTo(otherView.get()));

    // An empty container list has neither divider nor toggle.
    server.metrics->containers.clear();
    // The id is unchanged and nothing collapsed the server, so the list must hide because it is
    // empty, even with the expansion still recorded.
    view->setServer(server);
    settleEvents();
    EXPECT_FALSE(view->containersToggle()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->containerList()->isVisibleTo(view.get()));
}
} // namespace
