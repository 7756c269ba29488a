/*
 * Checks the text and icon that compose derives from a server list, the settings and a set of
 * reading callbacks. Small builders make servers in each state, and a table of cases combines them
 * with pins and temperatures; omitted fields fall back to the defaults in LabelCase. Two further
 * tests cover the order of the parts and how often compose calls each callback. Nothing is drawn:
 * the callbacks return fixed values, so every title can be worked out by hand.
 */
#include "StatusBarButton.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;
using MacHardwareCollector::QuickThermals;
using Pins = std::set<MenuBarItem>;

namespace
{
ServerMetrics sample(double cpu)
{
    // Memory stays at 10 of 100, so the CPU figure is the one load that differs between samples.
    return ServerMetrics { .cpuPercent = cpu, .memoryUsedMB = 10, .memoryTotalMB = 100, .diskTotalGB = 100 };
}

Server server(std::optional<ServerMetrics> metrics, bool enabled = true)
{
    // Each call makes a new id, so servers built alike still count as separate ones.
    return Server { .id = QUuid::createUuid(), .name = u"s"_s, .isEnabled = enabled, .metrics = std::move(metrics) };
}

Server answering(double cpu = 5)
{
    return server(sample(cpu));
}

// Has metrics, but they record a failure. This differs from unsampled, which has no metrics at
// all; the label counts neither as OK.
Server failing()
{
    return server(ServerMetrics::offline(u"timed out"_s));
}

Server unsampled()
{
    return server(std::nullopt);
}

// A failed sample on a disabled server. It must leave both the count and the warning icon alone:
// in OneErrorOfThree it is the fourth server, yet the title says 2/3.
Server paused()
{
    return server(ServerMetrics::offline(u"down"_s), false);
}

// The same set a fresh AppSettings holds, spelled out here so that the expected titles do not
// depend on it.
const Pins defaultPins { MenuBarItem::socTemp, MenuBarItem::serverStatus };
// Rounds to 42 and 55 in the titles. The SSD reading is absent, which prints as "--" and is not
// the same as a reading of 0.
const QuickThermals warm { .avgSoc = 41.6, .peakSoc = 55.2, .ssd = std::nullopt };

// One row of the table. Rows name only the fields they care about; pins, thermals and showLabel
// otherwise keep the values given here.
struct LabelCase
{
    const char *name;
    QList<Server> servers;
    Pins pins = defaultPins;
    QuickThermals thermals = warm;
    bool showLabel = true;
    QString title;
    QString symbol;
};

class Label : public testing::TestWithParam<LabelCase>
{
};

TEST_P(Label, FollowsServersPinsAndReadings)
{
    const LabelCase &row = GetParam();
    AppSettings settings;
    settings.pinnedMenuBarItems = row.pins;
    settings.showMenuBarLabel = row.showLabel;
    // 12.4 prints as 12 and 7.6 as 8. The memory percentage is deliberately not the quotient of
    // its neighbours: 10 of 16 is 62.5, which would round to 62, so the expected 63 proves that
    // the percent field is used.
    const StatusBarButton::Readings readings {
        .thermals = [&] { return row.thermals; },
        .cpuUsage = [] { return 12.4; },
        .gpuUsage = [] { return 7.6; },
        .ramUsage = [] { return MacHardwareCollector::RamUsage { .usedGB = 10, .totalGB = 16, .percent = 63.2 }; },
    };
    const auto content = StatusBarButton::compose(row.servers, settings, readings);
    EXPECT_EQ(content.title, row.title);
    EXPECT_EQ(content.symbolName, row.symbol);
}

// Replaces every other icon as soon as an enabled server is failing or unsampled, even with the
// label off or nothing pinned.
const auto warning = u"exclamationmark.triangle.fill"_s;
// Without a warning the icon follows the first pinned part in title order, and the SoC temperature
// comes first.
const auto thermometer = u"thermometer.medium"_s;
// Shown when no reading is pinned, so for an empty set as well as for the server status alone.
const auto pulse = u"waveform.path.ecg"_s;

// A title starts with a space and joins its parts with a bullet; with no parts it is empty. The
// server part reads "0" without enabled servers, "3 OK" when all answer, "2/3 OK" when some do and
// "ALL OFF" when none does. High load still counts as answering. Halves round to even: 42.5 gives
// 42 and 43.5 gives 44. An SoC average of 0 or a peak of -1 counts as missing and prints "--",
// while an SSD at 0 prints 0°C.
INSTANTIATE_TEST_SUITE_P(
    StatusBarButton,
    Label,
    testing::Values(
        LabelCase { .name = "NoServers", .servers = {}, .title = u" 42°C • 0"_s, .symbol = thermometer },
        LabelCase {
            .name = "AllPaused", .servers = { paused(), paused() }, .title = u" 42°C • 0"_s, .symbol = thermometer },
        LabelCase { .name = "AllAnsweringWithWarnings",
                    .servers = { answering(85), answering(97), answering(5) },
                    .title = u" 42°C • 3 OK"_s,
                    .symbol = thermometer },
        LabelCase { .name = "NoneSampled",
                    .servers = { unsampled(), unsampled() },
                    .title = u" 42°C • ALL OFF"_s,
                    .symbol = warning },
        LabelCase { .name = "OneErrorOfThree",
                    .servers = { answering(), failing(), answering(), paused() },
                    .title = u" 42°C • 2/3 OK"_s,
                    .symbol = warning },
        LabelCase { .name = "LabelOff",
                    .servers = { answering(), failing() },
                    .showLabel = false,
                    .title = u""_s,
                    .symbol = warning },
        LabelCase { .name = "NothingPinned", .servers = { answering() }, .pins = {}, .title = u""_s, .symbol = pulse },
        LabelCase { .name = "NothingPinnedServerDown",
                    .servers = { failing() },
                    .pins = {},
                    .title = u""_s,
                    .symbol = warning },
        LabelCase { .name = "OnlyServerStatus",
                    .servers = { answering() },
                    .pins = { MenuBarItem::serverStatus },
                    .title = u" 1 OK"_s,
                    .symbol = pulse },
        LabelCase { .name = "HalvesRoundToEven",
                    .servers = {},
                    .pins = { MenuBarItem::socTemp, MenuBarItem::peakTemp },
                    .thermals = { .avgSoc = 42.5, .peakSoc = 43.5 },
                    .title = u" 42°C • Peak 44°C"_s,
                    .symbol = thermometer },
        LabelCase { .name = "SocZero",
                    .servers = { answering() },
                    .thermals = { .avgSoc = 0, .peakSoc = 0 },
                    .title = u" --°C • 1 OK"_s,
                    .symbol = thermometer },
        LabelCase { .name = "SsdZeroAndPeakMissing",
                    .servers = {},
                    .pins = { MenuBarItem::ssdTemp, MenuBarItem::peakTemp },
                    .thermals = { .avgSoc = 40, .peakSoc = -1, .ssd = 0 },
                    .title = u" Peak --°C • SSD 0°C"_s,
                    .symbol = u"flame.fill"_s },
        LabelCase { .name = "PeakSsdAbsentRam",
                    .servers = {},
                    .pins = { MenuBarItem::ramUsage, MenuBarItem::ssdTemp, MenuBarItem::peakTemp },
                    .title = u" Peak 55°C • SSD --°C • RAM 63%"_s,
                    .symbol = u"flame.fill"_s },
        LabelCase { .name = "EverythingInCaseOrder",
                    .servers = { answering(), unsampled() },
                    .pins = { MenuBarItems::allCases.begin(), MenuBarItems::allCases.end() },
                    .thermals = { .avgSoc = 41.6, .peakSoc = 55.2, .ssd = 33.5 },
                    .title = u" 42°C • Peak 55°C • SSD 34°C • CPU 12% • GPU 8% • RAM 63% • 1/2 OK"_s,
                    .symbol = warning },
        LabelCase { .name = "SsdIcon",
                    .servers = {},
                    .pins = { MenuBarItem::ssdTemp, MenuBarItem::cpuUsage },
                    .thermals = { .ssd = 30 },
                    .title = u" SSD 30°C • CPU 12%"_s,
                    .symbol = u"internaldrive"_s },
        LabelCase { .name = "CpuIcon",
                    .servers = {},
                    .pins = { MenuBarItem::cpuUsage, MenuBarItem::gpuUsage },
                    .title = u" CPU 12% • GPU 8%"_s,
                    .symbol = u"cpu"_s },
        LabelCase { .name = "GpuIcon",
                    .servers = {},
                    .pins = { MenuBarItem::gpuUsage, MenuBarItem::ramUsage },
                    .title = u" GPU 8% • RAM 63%"_s,
                    .symbol = u"square.grid.2x2"_s },
        LabelCase { .name = "RamIcon",
                    .servers = {},
                    .pins = { MenuBarItem::ramUsage, MenuBarItem::serverStatus },
                    .title = u" RAM 63% • 0"_s,
                    .symbol = u"memorychip"_s }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StatusBarButton, PinOrderDoesNotChangeThePartOrder)
{
    AppSettings settings;
    // The default set already holds socTemp, so without clearing it the toggle below would remove
    // that pin instead of adding it.
    settings.pinnedMenuBarItems.clear();
    settings.togglePinned(MenuBarItem::ramUsage);
    settings.togglePinned(MenuBarItem::socTemp);
    // CPU and GPU have no callback here, which is fine as long as neither is pinned.
    const StatusBarButton::Readings readings {
        .thermals = [] { return warm; },
        .ramUsage = [] { return MacHardwareCollector::RamUsage { .percent = 50 }; },
    };
    EXPECT_EQ(StatusBarButton::compose({}, settings, readings).title, u" 42°C • RAM 50%"_s);
}

// The thermals are read on every call; CPU, GPU and memory once each, only when pinned.
TEST(StatusBarButton, TakesEachReadingAtMostOncePerCall)
{
    // One counter per callback. The defaulted comparison lets a whole set of counts be checked at
    // once, so an unexpected extra call to another reader also fails.
    struct Calls
    {
        int thermals = 0, cpu = 0, gpu = 0, ram = 0;
        bool operator==(const Calls &) const = default;
    } calls;
    const StatusBarButton::Readings readings {
        .thermals =
            [&] {
                ++calls.thermals;
                return warm;
            },
        .cpuUsage =
            [&] {
                ++calls.cpu;
                return 1.0;
            },
        .gpuUsage =
            [&] {
                ++calls.gpu;
                return 1.0;
            },
        .ramUsage =
            [&] {
                ++calls.ram;
                return MacHardwareCollector::RamUsage {};
            },
    };
    AppSettings settings;
    // Runs compose once for the given pins and returns a copy of the counts. The settings object
    // is shared between runs, so both fields are set every time.
    const auto composeWith = [&](Pins pins, bool label) {
        settings.pinnedMenuBarItems = std::move(pins);
        settings.showMenuBarLabel = label;
        // Reset before each run; otherwise the counts would add up over the expectations below.
        calls = {};
        (void)StatusBarButton::compose({ answering() }, settings, readings);
        return calls;
    };

    EXPECT_EQ(composeWith({}, true), (Calls { .thermals = 1 }));
    // With the label off the pinned parts are not built, yet the temperatures are still read.
    EXPECT_EQ(composeWith(defaultPins, false), (Calls { .thermals = 1 }));
    EXPECT_EQ(composeWith({ MenuBarItem::cpuUsage }, true), (Calls { .thermals = 1, .cpu = 1 }));
    EXPECT_EQ(composeWith({ MenuBarItem::gpuUsage, MenuBarItem::ramUsage }, true),
              (Calls { .thermals = 1, .gpu = 1, .ram = 1 }));
    // Three of the seven pins are temperatures, and one thermals call serves them all.
    EXPECT_EQ(composeWith({ MenuBarItems::allCases.begin(), MenuBarItems::allCases.end() }, true),
              (Calls { .thermals = 1, .cpu = 1, .gpu = 1, .ram = 1 }));
}
} // namespace
