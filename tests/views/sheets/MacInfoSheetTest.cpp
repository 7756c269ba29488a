/*
 * Builds a real MacInfoSheet over a fake host and checks what it shows, pins, saves and collects.
 * A snapshot reaches the sheet in one of two ways: a test stores a finished one with
 * ui.setMacInfo, or the sheet collects one from the host, and the host's collection counter tells
 * the two apart. Clicks change the store and the settings file at once, so tests read those
 * straight after the click. Widgets follow a change in the store or the UI state later, so tests
 * call settleEvents before they look at them again.
 */
#include "views/sheets/MacInfoSheet.h"

#include <functional>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "services/ServerStore.h"
#include "support/FakeHost.h"
#include "support/TestSupport.h"
#include "support/ViewFixture.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Palette.h"
#include "views/kit/PlainButton.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/Symbols.h"

using namespace Qt::StringLiterals;

namespace
{
// Counts whole snapshots: the thermal state is read once per collection and by nothing else.
class CountingHost final : public FakeHost
{
public:
    // Mutable because thermalState() is const and still has to count.
    mutable int collections = 0;

    ThermalState thermalState() const override
    {
        // The count goes up before the reading is handed on, so one full collection adds exactly
        // one, whichever state the host reports.
        ++collections;
        return FakeHost::thermalState();
    }
};

// The cast makes the arithmetic 64 bits wide: 64 * GiB is 68,719,476,736, which would overflow a
// 32-bit integer.
constexpr quint64 GiB = quint64(1) << 30;

// A workstation with a long CPU brand, a storage sensor, a CPU die, a graphics chip and two sensors without names.
void describeWorkstation(FakeHost &host)
{
    host.model = u"ThinkStation P3"_s;
    host.brand = u"Intel(R) Core(TM) i7-10750H CPU @ 2.60GHz"_s;
    host.performanceCores = 16;
    host.efficiencyCores = 0;
    host.memoryBytes = 64 * GiB;
    host.gpuDescription = u"AMD Radeon RX 7600"_s;
    host.os = u"Debian GNU/Linux"_s;
    host.version = u"12"_s;
    host.versionText = u"Debian GNU/Linux 12 (bookworm)"_s;
    host.kernel = u"6.1.0-28-amd64"_s;
    host.now = 1'800'000'000;
    // Boot time is derived from the fixed clock, so the uptime is exact: 259,200 + 14,400 + 300 =
    // 273,900 seconds, shown as "3d 4h 5m". A test that moves host.now and leaves boot alone
    // lengthens the uptime by the same amount.
    host.boot = host.now - (3 * 86400 + 4 * 3600 + 5 * 60);
    host.ticks = CpuTicks { .user = 300, .system = 100, .idle = 600, .nice = 0 };
    host.gpu = 7.6;
    host.memory = MemoryCounters { .totalBytes = 64 * GiB, .availableBytes = 40 * GiB };
    host.thermal = ThermalState::Fair;
    // Listed in no order of heat (44.9, 61.5, 54.97, 75, 33), so a sorted list on screen cannot
    // come from the input order. The sensor test removes the last entry and then expects four
    // rows.
    host.temperatures = {
        FakeHost::sensor(u"Composite"_s, 44.9, u"nvme"_s),
        FakeHost::sensor(u"Tctl"_s, 61.5, u"k10temp"_s),
        TemperatureService { .chip = u"acpitz"_s, .celsius = 54.97 },
        FakeHost::sensor(u"edge"_s, 75, u"amdgpu"_s),
        TemperatureService { .chip = u"acpitz"_s, .celsius = 33 },
    };
}

// A snapshot as the collector would give it, for the tests that set the shown snapshot directly.
MacHardwareInfo snapshot()
{
    // The chip differs from the host's CPU brand on purpose of telling sources apart: text with
    // the AMD name comes from this snapshot, text with the Intel name from a collection. The
    // memory numbers agree with each other, 25.6 of 64 GB being 40%. Members not named here keep
    // their defaults.
    return MacHardwareInfo {
        .modelName = u"ThinkStation P3"_s,
        .modelIdentifier = u"ThinkStation P3"_s,
        .chip = u"AMD Ryzen 9 7950X"_s,
        .cpuCores = u"16 Cores (16 Performance + 0 Efficiency)"_s,
        .gpuCores = u"AMD Radeon RX 7600"_s,
        .memoryString = u"64 GB Unified Memory"_s,
        .osVersion = u"Debian GNU/Linux 12"_s,
        .osBuild = u"Debian GNU/Linux 12 (bookworm)"_s,
        .kernelVersion = u"6.1.0-28-amd64"_s,
        .uptimeString = u"3d 4h 5m"_s,
        .thermalState = u"Nominal (Cool & Quiet)"_s,
        .avgSocTemp = 48,
        .peakSocTemp = 61.5,
        .ssdTemp = 44.9,
        .cpuUsagePercent = 12,
        .gpuUsagePercent = 8,
        .ramUsagePercent = 40,
        .ramUsedGB = 25.6,
        .ramTotalGB = 64,
    };
}

// Gives nullptr for a null parent as well as for an unknown name. The search covers the whole
// subtree, so pass the box or row the label belongs to: names such as "value" and "subtitle"
// repeat from box to box.
QLabel *childLabel(QWidget *parent, const QString &name)
{
    return parent ? parent->findChild<QLabel *>(name) : nullptr;
}

// Reads the palette role a QLabel paints its text with, so this sees colours set through the
// palette and not ones set by a style sheet.
QColor textColor(QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// The host belongs to the fixture and the sheets are locals of the test bodies, so the host
// outlives them. Sheets read it live: a test can change a reading after building the sheet and see
// it in the next collection.
class MacInfoSheetTest : public ViewFixture
{
protected:
    // Runs on a new fixture for each test, so a test may change the host or its counter without
    // affecting the next one.
    void SetUp() override
    {
        describeWorkstation(host);
    }

    // Object names are built from the item's raw value, for example "metricBox.gpuUsage", so
    // renaming a raw value must go along with the name the sheet gives its box.
    QAbstractButton *box(MacInfoSheet &sheet, MenuBarItem item)
    {
        return sheet.findChild<QAbstractButton *>(u"metricBox."_s + MenuBarItems::rawValue(item));
    }

    // Finds a button by the exact text a screen reader would announce, for buttons that tests know
    // by label and not by object name. The first match wins, and nullptr means there is none.
    static QAbstractButton *button(QWidget &sheet, const QString &name)
    {
        for (auto *candidate : sheet.findChildren<QAbstractButton *>())
            if (candidate->accessibleName() == name)
                return candidate;
        return nullptr;
    }

    // Reads the pins back from the file rather than from the store, which is what shows that a
    // click was saved. Content that does not decode gives an empty set, the same as a file without
    // pins.
    std::set<MenuBarItem> savedPins() const
    {
        const auto saved = AppSettings::decode(TestSupport::readFile(settingsFile()));
        return saved ? saved->pinnedMenuBarItems : std::set<MenuBarItem> {};
    }

    // Collects the rows as "name temperature" in the order the widget tree holds them, which lets
    // a test check both wording and sorting with one comparison.
    static QStringList sensorRows(MacInfoSheet &sheet)
    {
        QStringList rows;
        // isVisibleTo ignores whether the sheet itself is on screen but does notice a hidden
        // widget in between, so the rows of a collapsed list are left out.
        for (auto *row : sheet.findChildren<QWidget *>(u"sensorRow"_s))
            if (row->isVisibleTo(&sheet))
                rows << childLabel(row, u"name"_s)->text() + u' ' + childLabel(row, u"temperature"_s)->text();
        return rows;
    }

    CountingHost host;
};

// One metric box and one edit to the standard snapshot, with the three things the box must then
// show.
struct BoxCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and may hold
    // only letters, digits and underscores.
    const char *name;
    // Applied to a fresh snapshot() each time; a case states just the fields it depends on and the
    // rest keep the standard values.
    std::function<void(MacHardwareInfo &)> change;
    MenuBarItem item;
    QString value;
    QString subtitle;
    // Kept as a function and called inside the test body, so the colour is fetched while the test
    // runs and not when the table is built.
    QColor (*color)();
};

class MetricBoxes : public MacInfoSheetTest, public testing::WithParamInterface<BoxCase>
{
};

// Value and colour are checked separately because they come from the same number by different
// routes: the text is rounded, while the colour is decided on the number as it is.
TEST_P(MetricBoxes, ValueSubLineAndColourFromTheShownSnapshot)
{
    ServerStore &store = storeWith({});
    MacHardwareInfo info = snapshot();
    GetParam().change(info);
    // Has to come before the sheet is built. Without a stored snapshot the constructor collects
    // one from the host, and the box would show the host's values in place of the edited ones.
    ui.setMacInfo(info);
    MacInfoSheet sheet(context(store, host));
    QAbstractButton *metric = box(sheet, GetParam().item);
    ASSERT_TRUE(metric);
    EXPECT_EQ(childLabel(metric, u"value"_s)->text(), GetParam().value);
    EXPECT_EQ(childLabel(metric, u"subtitle"_s)->text(), GetParam().subtitle);
    EXPECT_EQ(textColor(childLabel(metric, u"value"_s)), GetParam().color());
    EXPECT_EQ(host.collections, 0); // a stored snapshot needs no collection
}

// The numbers sit on or next to the colour limits. Usage turns orange at 65 and red at 85, and a
// temperature of 75 is red, so each limit belongs to the hotter colour. 54.97 reads "55.0°C" yet
// stays green, since the unrounded value is compared. The CPU value keeps one decimal and the GPU
// value none, so 7.6 becomes "8%". Cases that leave the CPU usage alone show the standard 12 as
// "12.0%".
INSTANTIATE_TEST_SUITE_P(
    MacInfoSheet,
    MetricBoxes,
    testing::Values(
        BoxCase { "CpuOneDecimal",
                  [](auto &i) {
                      i.cpuUsagePercent = 12.345;
                      // The sub-line keeps the text before the first space and adds " Cores": "10
                      // Cores (4 Performance + 6 Efficiency)" gives "10 Cores". Text without a
                      // space is kept whole, so "Octa" gives "Octa Cores", and empty text leaves
                      // just " Cores".
                      i.cpuCores = u"10 Cores (4 Performance + 6 Efficiency)"_s;
                  },
                  MenuBarItem::cpuUsage,
                  u"12.3%"_s,
                  u"10 Cores"_s,
                  Palette::green },
        BoxCase { "CpuCoresWithoutSpaces",
                  [](auto &i) { i.cpuCores = u"Octa"_s; },
                  MenuBarItem::cpuUsage,
                  u"12.0%"_s,
                  u"Octa Cores"_s,
                  Palette::green },
        BoxCase { "CpuCoresEmpty",
                  [](auto &i) { i.cpuCores.clear(); },
                  MenuBarItem::cpuUsage,
                  u"12.0%"_s,
                  u" Cores"_s,
                  Palette::green },
        BoxCase { "CpuRedAt85",
                  [](auto &i) { i.cpuUsagePercent = 85; },
                  MenuBarItem::cpuUsage,
                  u"85.0%"_s,
                  u"16 Cores"_s,
                  Palette::red },
        BoxCase { "GpuNoDecimals",
                  [](auto &i) { i.gpuUsagePercent = 7.6; },
                  MenuBarItem::gpuUsage,
                  u"8%"_s,
                  u"Integrated GPU (Metal)"_s,
                  Palette::green },
        BoxCase { "GpuOrangeAt65",
                  [](auto &i) { i.gpuUsagePercent = 65; },
                  MenuBarItem::gpuUsage,
                  u"65%"_s,
                  u"Integrated GPU (Metal)"_s,
                  Palette::orange },
        BoxCase { "RamUsedOfTotal",
                  [](auto &i) {
                      // Used memory is shown with one decimal and the total with none, giving
                      // "10.3/16GB". 10.26 of 16 is 64.125%, just under the orange limit of 65, so
                      // the box stays green.
                      i.ramUsedGB = 10.26;
                      i.ramTotalGB = 16;
                      i.ramUsagePercent = 64.125;
                  },
                  MenuBarItem::ramUsage,
                  u"64%"_s,
                  u"10.3/16GB"_s,
                  Palette::green },
        BoxCase { "SocDecidedUnrounded",
                  [](auto &i) { i.avgSocTemp = 54.97; },
                  MenuBarItem::socTemp,
                  u"55.0°C"_s,
                  u"CPU & GPU Die"_s,
                  Palette::green },
        BoxCase { "NoSocSensors",
                  [](auto &i) {
                      // Zero in both fields is shown as a plain reading, "0.0°C" in green. An
                      // absent SSD temperature differs: it is an empty optional and shows "--" in
                      // gray.
                      i.avgSocTemp = 0;
                      i.peakSocTemp = 0;
                  },
                  MenuBarItem::peakTemp,
                  u"0.0°C"_s,
                  u"Hotspot Core"_s,
                  Palette::green },
        BoxCase { "PeakRedAt75",
                  [](auto &i) { i.peakSocTemp = 75; },
                  MenuBarItem::peakTemp,
                  u"75.0°C"_s,
                  u"Hotspot Core"_s,
                  Palette::red },
        BoxCase { "SsdReading", [](auto &) {}, MenuBarItem::ssdTemp, u"44.9°C"_s, u"NAND Flash"_s, Palette::green },
        BoxCase { "SsdAbsent",
                  [](auto &i) { i.ssdTemp.reset(); },
                  MenuBarItem::ssdTemp,
                  u"--"_s,
                  u"NAND Flash"_s,
                  Palette::gray }),
    [](const auto &info) { return std::string(info.param.name); });

// Text and colour come from different fields, so both halves pair a state with an average that
// contradicts it: "Serious" at 40 degrees is green and "Nominal" at 80 is red.
TEST_F(MacInfoSheetTest, ThermalPillFollowsTheSocAverageNotTheStateItNames)
{
    ServerStore &store = storeWith({});
    MacHardwareInfo info = snapshot();
    info.thermalState = u"Serious (Thermal Throttling)"_s;
    info.avgSocTemp = 40;
    ui.setMacInfo(info);
    MacInfoSheet sheet(context(store, host));
    auto *state = sheet.findChild<ElidedLabel *>(u"thermalState"_s);
    ASSERT_TRUE(state);
    // The full text is compared because an elided label may paint a shortened form, which depends
    // on the width it gets.
    EXPECT_EQ(state->fullText(), u"Serious (Thermal Throttling)"_s);
    EXPECT_EQ(textColor(state), Palette::green());

    info.thermalState = u"Nominal (Cool & Quiet)"_s;
    info.avgSocTemp = 80;
    // The sheet is already built, so this also covers updating in place: the label found above
    // must still exist and take the new colour.
    ui.setMacInfo(info);
    settleEvents();
    EXPECT_EQ(textColor(state), Palette::red());
}

TEST_F(MacInfoSheetTest, ClickingAMetricPinsAndUnpinsItAndSaves)
{
    ServerStore &store = storeWith({});
    MacHardwareInfo info = snapshot();
    // Removes the SSD reading up front, so the last step of the test can click a box that shows
    // "--".
    info.ssdTemp.reset();
    ui.setMacInfo(info);
    MacInfoSheet sheet(context(store, host));

    // Tooltips name the box's own title and follow the pins (socTemp is pinned by default).
    const std::pair<MenuBarItem, QString> tooltips[] = {
        { MenuBarItem::cpuUsage, u"Click to add CPU Usage to menu bar"_s },
        { MenuBarItem::gpuUsage, u"Click to add GPU Usage to menu bar"_s },
        { MenuBarItem::ramUsage, u"Click to add Unified RAM to menu bar"_s },
        { MenuBarItem::socTemp, u"Click to remove SoC Average from menu bar"_s },
        { MenuBarItem::peakTemp, u"Click to add Peak Core to menu bar"_s },
        { MenuBarItem::ssdTemp, u"Click to add SSD Storage to menu bar"_s },
    };
    // The tooltip doubles as the accessible name, so a screen reader also announces which way the
    // click will go. Both texts must therefore change together when a pin changes.
    for (const auto &[item, tooltip] : tooltips) {
        EXPECT_EQ(box(sheet, item)->toolTip(), tooltip);
        EXPECT_EQ(box(sheet, item)->accessibleName(), tooltip);
    }

    QAbstractButton *gpu = box(sheet, MenuBarItem::gpuUsage);
    EXPECT_EQ(childLabel(gpu, u"badge"_s)->text(), u"Pin to Bar +"_s);
    // The sheet is not shown in this test, so isVisible() would be false in either state.
    // isVisibleTo(gpu) asks only whether the pin symbol is hidden inside its box.
    EXPECT_FALSE(gpu->findChild<SymbolLabel *>(u"pin"_s)->isVisibleTo(gpu));
    QTest::mouseClick(gpu, Qt::LeftButton);
    // Checked before events are settled: the store and the file must already hold the pin when the
    // click returns, while the badge and tooltip may follow later.
    EXPECT_TRUE(store.settings().isPinned(MenuBarItem::gpuUsage));
    EXPECT_TRUE(savedPins().contains(MenuBarItem::gpuUsage));
    settleEvents();
    EXPECT_EQ(childLabel(gpu, u"badge"_s)->text(), u"✓ Pinned"_s);
    EXPECT_TRUE(gpu->findChild<SymbolLabel *>(u"pin"_s)->isVisibleTo(gpu));
    EXPECT_EQ(gpu->toolTip(), u"Click to remove GPU Usage from menu bar"_s);

    // The second click takes the pin away again, which shows that the box acts on the current
    // setting and does not just add.
    QTest::mouseClick(gpu, Qt::LeftButton);
    EXPECT_FALSE(savedPins().contains(MenuBarItem::gpuUsage));
    settleEvents();
    EXPECT_EQ(childLabel(gpu, u"badge"_s)->text(), u"Pin to Bar +"_s);
    EXPECT_EQ(gpu->toolTip(), u"Click to add GPU Usage to menu bar"_s);

    // The SSD box pins its item while it has no reading.
    QTest::mouseClick(box(sheet, MenuBarItem::ssdTemp), Qt::LeftButton);
    EXPECT_TRUE(savedPins().contains(MenuBarItem::ssdTemp));
}

TEST_F(MacInfoSheetTest, ServerStatusRowShowsItsPinAndToggles)
{
    ServerStore &store = storeWith({});
    ui.setMacInfo(snapshot());
    MacInfoSheet sheet(context(store, host));
    auto *row = sheet.findChild<QAbstractButton *>(u"toggleItem.serverStatus"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->accessibleName(), u"Server Corvel Status"_s);
    EXPECT_TRUE(row->toolTip().isEmpty());
    auto *check = row->findChild<SymbolLabel *>(u"check"_s);
    // The store has no servers, yet the preview reads "2 OK": it is sample text for the menu bar
    // item and not a live count.
    EXPECT_EQ(childLabel(row, u"preview"_s)->text(), u"2 OK"_s);
    EXPECT_EQ(textColor(childLabel(row, u"preview"_s)), Palette::blue());
    EXPECT_EQ(check->symbolName(), u"checkmark.circle.fill"_s);
    EXPECT_EQ(check->color(), Palette::blue());
    // Screen readers hear what the check mark shows.
    const auto state = [row] { return QAccessible::queryAccessibleInterface(row)->text(QAccessible::Description); };
    // The helper queries the description anew on each call, so the same check works before and
    // after the click.
    EXPECT_EQ(state(), u"Pinned"_s);

    QTest::mouseClick(row, Qt::LeftButton);
    // The default set holds socTemp and serverStatus. Comparing the whole set shows that the click
    // removed one and left the other.
    EXPECT_EQ(savedPins(), std::set<MenuBarItem> { MenuBarItem::socTemp });
    settleEvents();
    EXPECT_EQ(check->symbolName(), u"circle"_s);
    EXPECT_EQ(textColor(childLabel(row, u"preview"_s)), Palette::secondary());
    EXPECT_EQ(state(), u"Not pinned"_s);
}

TEST_F(MacInfoSheetTest, PresetsReplaceThePinnedSet)
{
    ServerStore &store = storeWith({});
    ui.setMacInfo(snapshot());
    MacInfoSheet sheet(context(store, host));
    using Pins = std::set<MenuBarItem>;
    // The order matters, because each preset starts from the pins the one before it left. "Reset
    // Default" has to take five of the seven items away, and "Pin Resources" shares no item with
    // the default, so a preset that merely added its items would fail here.
    const std::pair<QString, Pins> steps[] = {
        { u"Pin All (7 Items)"_s, Pins(MenuBarItems::allCases.begin(), MenuBarItems::allCases.end()) },
        { u"Reset Default"_s, Pins { MenuBarItem::socTemp, MenuBarItem::serverStatus } },
        { u"Pin Resources"_s, Pins { MenuBarItem::cpuUsage, MenuBarItem::gpuUsage, MenuBarItem::ramUsage } },
        { u"Pin All Temps"_s, Pins { MenuBarItem::socTemp, MenuBarItem::peakTemp, MenuBarItem::ssdTemp } },
    };
    for (const auto &[label, pins] : steps) {
        QAbstractButton *preset = button(sheet, label);
        ASSERT_TRUE(preset) << label.toStdString();
        QTest::mouseClick(preset, Qt::LeftButton);
        EXPECT_EQ(store.settings().pinnedMenuBarItems, pins) << label.toStdString();
        EXPECT_EQ(savedPins(), pins) << label.toStdString();
    }
}

TEST_F(MacInfoSheetTest, WithoutAStoredSnapshotARenderingCollectsItsOwnAndKeepsIt)
{
    ServerStore &store = storeWith({});
    MacInfoSheet sheet(context(store, host));
    // The constructor already renders once and needs data for it, hence one collection. The result
    // stays inside the sheet, and the shared UI state remains empty.
    EXPECT_EQ(host.collections, 1);
    EXPECT_FALSE(ui.macInfo());
    EXPECT_EQ(childLabel(&sheet, u"sheetTitle"_s)->text(),
              u"ThinkStation P3 (Intel(R) Core(TM) i7-10750H CPU @ 2.60GHz)"_s);
    EXPECT_EQ(childLabel(&sheet, u"sheetSubtitle"_s)->text(), u"ThinkStation P3 • Debian GNU/Linux 12"_s);

    // Every further rendering without a snapshot collects again, and still stores nothing.
    store.setServers({});
    // The server list was empty and stays so; the call serves only to trigger a rendering, which
    // runs while events settle.
    settleEvents();
    EXPECT_EQ(host.collections, 2);
    EXPECT_FALSE(ui.macInfo());

    // Coming on screen stores one; renderings then show it without collecting.
    sheet.show();
    // Read before events settle, because showing the sheet collects and stores within the call
    // itself.
    EXPECT_EQ(host.collections, 3);
    ASSERT_TRUE(ui.macInfo());
    EXPECT_EQ(ui.macInfo()->modelIdentifier, u"ThinkStation P3"_s);
    // Settling here lets the rendering caused by the new snapshot run first. The next change to
    // the store then triggers a separate one, and the count must still be 3 after both.
    settleEvents();
    store.setServers({});
    settleEvents();
    EXPECT_EQ(host.collections, 3);
}

TEST_F(MacInfoSheetTest, RefreshTimerRunsOnlyWhileTheSheetIsShown)
{
    ServerStore &store = storeWith({});
    ui.setMacInfo(snapshot());
    MacInfoSheet sheet(context(store, host));
    auto *timer = sheet.findChild<QTimer *>(u"refreshTimer"_s);
    ASSERT_TRUE(timer);
    // The timer exists from construction but must not run yet, or a sheet that is never shown
    // would keep reading the sensors.
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(host.collections, 0);

    sheet.show();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2500);
    // Appearing collects even though a snapshot is already stored, so a reopened sheet starts with
    // new readings and does not wait 2.5 seconds for the first tick.
    EXPECT_EQ(host.collections, 1); // on appear
    EXPECT_EQ(ui.macInfo()->uptimeString, u"3d 4h 5m"_s);

    // One hour later with the same boot time: 273,900 + 3,600 seconds is 3d 5h 5m.
    host.now += 3600;
    // Fires the timer's signal by hand, so the test need not wait out the interval.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(host.collections, 2);
    EXPECT_EQ(ui.macInfo()->uptimeString, u"3d 5h 5m"_s);
    settleEvents();
    // System Uptime is the last row of the hardware details, so the last value label is the one
    // that must follow the new snapshot.
    EXPECT_EQ(sheet.findChildren<QLabel *>(u"specValue"_s).last()->text(), u"3d 5h 5m"_s);

    QAbstractButton *refresh = button(sheet, u"Refresh Sensors"_s);
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->toolTip(), u"Refresh Sensors"_s);
    refresh->click();
    EXPECT_EQ(host.collections, 3);

    // Hiding stops the timer without destroying the sheet. The second show starts it again and
    // collects once more, which accounts for the fourth collection.
    sheet.hide();
    EXPECT_FALSE(timer->isActive());
    sheet.show();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(host.collections, 4);
}

TEST_F(MacInfoSheetTest, DoneAndEscapeClearTheFlag)
{
    ServerStore &store = storeWith({});
    ui.setMacInfo(snapshot());
    // Each way of closing gets its own sheet and a flag set to true again, since the first pass
    // leaves the flag false.
    for (const bool escape : { false, true }) {
        ui.setShowingMacInfoSheet(true);
        MacInfoSheet sheet(context(store, host));
        sheet.show();
        sheet.activateWindow();
        // Qt triggers keyboard shortcuts only in the active window, so the test waits for
        // activation before it sends a key.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        if (escape) {
            QTest::keyClick(&sheet, Qt::Key_Escape);
        } else {
            // Looked up by type alone, which takes the first push button in the sheet. The text
            // check below confirms that it is the right one.
            QPushButton *done = sheet.findChild<QPushButton *>();
            ASSERT_TRUE(done);
            EXPECT_EQ(done->text(), u"Done"_s);
            done->click();
        }
        // The sheet clears the flag and is not expected to close itself; in this test it stays
        // alive until the end of the pass.
        EXPECT_FALSE(ui.showingMacInfoSheet()) << (escape ? "Escape" : "Done");
    }
}

TEST_F(MacInfoSheetTest, HardwareDetailRowsInOrder)
{
    ServerStore &store = storeWith({});
    ui.setMacInfo(snapshot());
    MacInfoSheet sheet(context(store, host));
    QStringList rows;
    const auto labels = sheet.findChildren<QLabel *>(u"specLabel"_s);
    const auto values = sheet.findChildren<QLabel *>(u"specValue"_s);
    // Labels and values are paired by position, so unequal counts would shift the pairs or read
    // past the end of the shorter list. The assertion stops the test before that.
    ASSERT_EQ(labels.size(), values.size());
    for (qsizetype i = 0; i < labels.size(); ++i)
        rows << labels[i]->text() + u": "_s + values[i]->text();
    // "OS Version" shows the snapshot's osBuild, the longer text with "(bookworm)", and not its
    // osVersion. "GPU Cores" carries the name of the graphics chip.
    EXPECT_EQ(rows,
              QStringList({ u"Chip: AMD Ryzen 9 7950X"_s,
                            u"CPU Cores: 16 Cores (16 Performance + 0 Efficiency)"_s,
                            u"GPU Cores: AMD Radeon RX 7600"_s,
                            u"Unified Memory: 64 GB Unified Memory"_s,
                            u"Model Number: ThinkStation P3"_s,
                            u"OS Version: Debian GNU/Linux 12 (bookworm)"_s,
                            u"Kernel: 6.1.0-28-amd64"_s,
                            u"System Uptime: 3d 4h 5m"_s }));
}

TEST_F(MacInfoSheetTest, SensorListCountsTogglesFromAnywhereOnItsHeaderAndStaysAsLeft)
{
    ServerStore &store = storeWith({});
    auto sheet = std::make_unique<MacInfoSheet>(context(store, host));
    // With no fade the list is fully painted as soon as events settle, which the saved pictures
    // rely on.
    sheet->setAnimationDuration(0);
    sheet->show();
    settleEvents();
    auto *header = sheet->findChild<QAbstractButton *>(u"sensorHeader"_s);
    ASSERT_TRUE(header);
    EXPECT_EQ(childLabel(header, u"title"_s)->text(), u"Individual Thermal Sensors (5)"_s);
    EXPECT_EQ(header->accessibleName(), u"Individual Thermal Sensors (5)"_s);
    EXPECT_FALSE(sheet->findChild<QWidget *>(u"sensorList"_s)->isVisibleTo(sheet.get()));
    EXPECT_TRUE(sensorRows(*sheet).isEmpty());

    // The empty room between the title and the chevron is part of the button.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 40, header->height() / 2));
    // The open state lives in the shared UI state and not in the sheet, which is why it can
    // survive the sheet being destroyed further down.
    EXPECT_TRUE(ui.showingAllSensors());
    settleEvents();
    // Hottest first; the two unnamed sensors share a name and each has its own row.
    EXPECT_EQ(sensorRows(*sheet),
              QStringList({ u"edge 75.0 °C"_s,
                            u"Tctl 61.5 °C"_s,
                            u"Sensor 55.0 °C"_s,
                            u"Composite 44.9 °C"_s,
                            u"Sensor 33.0 °C"_s }));
    // The index follows the sorted order checked above: row 0 is "edge" at 75, which is red, and
    // row 2 is the unnamed sensor at 54.97.
    const auto rows = sheet->findChildren<QWidget *>(u"sensorRow"_s);
    EXPECT_EQ(textColor(childLabel(rows[0], u"temperature"_s)), Palette::red());
    EXPECT_EQ(textColor(childLabel(rows[2], u"temperature"_s)), Palette::green()); // 54.97 is below 55
    EXPECT_EQ(header->findChildren<SymbolLabel *>().last()->symbolName(), u"chevron.up"_s);
    savePng(*sheet, u"mac-info-sheet"_s);
    // A long CPU brand must not widen the column past the sheet.
    EXPECT_LE(sheet->scrollArea()->widget()->width(), sheet->scrollArea()->viewport()->width());
    // Scrolls to the end so the second picture shows the part of the column that does not fit in
    // the first.
    sheet->scrollArea()->verticalScrollBar()->setValue(sheet->scrollArea()->verticalScrollBar()->maximum());
    savePng(*sheet, u"mac-info-sheet-sensors"_s);

    // Closing and reopening keeps the list open.
    sheet.reset();
    // The old sheet is gone before this one is built, so an open list here can come only from the
    // UI state. That also ends the life of the old header, which is looked up again below.
    sheet = std::make_unique<MacInfoSheet>(context(store, host));
    sheet->show();
    settleEvents();
    EXPECT_EQ(sensorRows(*sheet).size(), 5);
    header = sheet->findChild<QAbstractButton *>(u"sensorHeader"_s);

    // Rows follow the readings: fewer sensors, fewer rows; none leaves the divider alone.
    host.temperatures.removeLast();
    // Collects directly, without waiting for the timer. The coolest sensor is gone from the host,
    // so four rows remain.
    sheet->refreshMacInfo();
    settleEvents();
    EXPECT_EQ(sensorRows(*sheet).size(), 4);
    host.temperatures.clear();
    sheet->refreshMacInfo();
    settleEvents();
    EXPECT_EQ(childLabel(header, u"title"_s)->text(), u"Individual Thermal Sensors (0)"_s);
    EXPECT_TRUE(sensorRows(*sheet).isEmpty());
    // With no readings the list is empty but still open: the user's choice holds until the header
    // is clicked again.
    EXPECT_TRUE(sheet->findChild<QWidget *>(u"sensorList"_s)->isVisibleTo(sheet.get()));

    header->click();
    EXPECT_FALSE(ui.showingAllSensors());
    sheet.reset();
    // The closed state carries over to a new sheet in the same way as the open one did.
    MacInfoSheet reopened(context(store, host));
    EXPECT_FALSE(reopened.findChild<QWidget *>(u"sensorList"_s)->isVisibleTo(&reopened));
}

TEST_F(MacInfoSheetTest, OnlyTheHeadersClickFadesTheSensorListIn)
{
    ServerStore &store = storeWith({});
    ui.setMacInfo(snapshot());
    // The animation duration is left at its default here, since the fade itself is under test.
    auto sheet = std::make_unique<MacInfoSheet>(context(store, host));
    sheet->show();
    auto *list = sheet->findChild<QWidget *>(u"sensorList"_s);
    sheet->findChild<QAbstractButton *>(u"sensorHeader"_s)->click();
    settleEvents();
    EXPECT_TRUE(list->isVisibleTo(sheet.get()));
    // The opacity effect exists only during the fade, so finding it shows that the fade is
    // running. This needs settleEvents to return before the fade has ended.
    EXPECT_TRUE(qobject_cast<QGraphicsOpacityEffect *>(list->graphicsEffect()));

    // Closed during the fade: no effect is left behind.
    sheet->findChild<QAbstractButton *>(u"sensorHeader"_s)->click();
    settleEvents();
    EXPECT_FALSE(list->isVisibleTo(sheet.get()));
    EXPECT_EQ(list->graphicsEffect(), nullptr);

    // A sheet that opens with the list left open shows it at once.
    ui.setShowingAllSensors(true);
    // The new sheet is built before the old one is destroyed. The list pointer belongs to the old
    // sheet, so it is fetched again before use.
    sheet = std::make_unique<MacInfoSheet>(context(store, host));
    sheet->show();
    settleEvents();
    list = sheet->findChild<QWidget *>(u"sensorList"_s);
    EXPECT_TRUE(list->isVisibleTo(sheet.get()));
    EXPECT_EQ(list->graphicsEffect(), nullptr);
}

TEST_F(MacInfoSheetTest, EveryButtonHasANameAndEverySymbolAGlyph)
{
    ServerStore &store = storeWith({});
    ui.setMacInfo(snapshot());
    MacInfoSheet sheet(context(store, host));
    // The accessible name is what a screen reader announces for such a button. The object name
    // goes into the failure message, since a button without a name would be hard to identify.
    for (auto *plain : sheet.findChildren<PlainButton *>())
        EXPECT_FALSE(plain->accessibleName().isEmpty()) << plain->objectName().toStdString();
    for (auto *push : sheet.findChildren<QPushButton *>())
        EXPECT_FALSE(push->text().isEmpty());
    // Some symbol names come from tables, out of sight of the source scan.
    for (auto *symbol : sheet.findChildren<SymbolLabel *>())
        EXPECT_FALSE(Symbols::ligature(symbol->symbolName()).isEmpty()) << symbol->symbolName().toStdString();
}
} // namespace
