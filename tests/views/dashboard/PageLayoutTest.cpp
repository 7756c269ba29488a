/*
 * Lays out the dashboard, the sheets and the tour with oversized content and checks that each
 * keeps its fixed size and that LayoutCheck::overflows() reports nothing. Server data comes from
 * longStore(), machine data from describeLaptop() or, for the tour, from laptopSnapshot(). Each
 * test fills the store and the UI state, builds and shows the page, and lets events settle before
 * it measures, since sizes are only final then. The empty dashboard is the exception: it has no
 * long data and is measured against exact insets. The saved pictures are for looking at and decide
 * nothing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "services/PinRules.h"
#include "support/Builders.h"
#include "support/FakeHost.h"
#include "support/LayoutCheck.h"
#include "support/TestSupport.h"
#include "support/ViewFixture.h"
#include "views/card/ServerCardView.h"
#include "views/dashboard/MenuBarView.h"
#include "views/kit/AnimatedColumn.h"
#include "views/kit/Divider.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/PlainButton.h"
#include "views/kit/SymbolLabel.h"
#include "views/sheets/AddServerSheet.h"
#include "views/sheets/MacInfoSheet.h"
#include "views/sheets/SettingsView.h"
#include "views/tour/OnboardingView.h"

using namespace Qt::StringLiterals;
using namespace TestSupport;

// Every fixed-size page filled with the longest values a user meets: no text may widen it, so
// nothing it shows reaches past its right edge and no one-line text is cut without an ellipsis.
namespace
{
// As most Intel machines report it.
const QString longBrand = u"11th Gen Intel(R) Core(TM) i7-1185G7 @ 3.00GHz"_s;
// Serves as server name, as Host alias in the SSH config and as part of a key file's name.
// Suffixes such as "-replica" make the other servers' names longer still and keep them distinct.
const QString longName = u"production-database-primary-eu-west-1-with-replicas"_s;
// 59 characters. With the user "deployment-automation" and port 65022 the full address comes to
// 87.
const QString longHost = u"db-primary.eu-west-1.internal.corporate-network.example.com"_s;
const QString longContainer = u"analytics-ingest-worker-with-a-rather-long-generated-name-7f9c2"_s;
const QString longError = u"ssh: connect to host db-primary.eu-west-1.internal.corporate-network.example.com "
                          u"port 22: Connection timed out while waiting for the banner exchange to finish"_s;

// A laptop as the Linux host describes it, with the long brand and long sensor names.
void describeLaptop(FakeHost &host)
{
    // The cast makes the products below 64-bit: 32 * GiB is 34,359,738,368, which would overflow
    // an int.
    constexpr quint64 GiB = quint64(1) << 30;
    host.model = u"Latitude 7420 Business Laptop"_s;
    host.brand = longBrand;
    host.performanceCores = 4;
    host.efficiencyCores = 0;
    host.memoryBytes = 32 * GiB;
    host.gpuDescription = u"Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]"_s;
    host.os = u"Ubuntu"_s;
    host.version = u"24.04.1 LTS"_s;
    host.versionText = u"Ubuntu 24.04.1 LTS (Noble Numbat)"_s;
    host.kernel = u"6.8.0-45-generic-with-a-long-local-version-suffix"_s;
    host.now = 1'800'000'000;
    // 86400 seconds before a fixed clock is one day, the "1d 0h 0m" that laptopSnapshot() spells
    // out. With both times fixed, the real clock does not matter.
    host.boot = host.now - 86400;
    host.ticks = CpuTicks { .user = 300, .system = 100, .idle = 600, .nice = 0 };
    host.gpu = 12;
    // 12 of 32 GiB available leaves 20 in use, or 62.5 percent, the same figures as in
    // laptopSnapshot().
    host.memory = MemoryCounters { .totalBytes = 32 * GiB, .availableBytes = 12 * GiB };
    host.thermal = ThermalState::Serious;
    host.temperatures = {
        FakeHost::sensor(u"Package id 0"_s, 71, u"coretemp"_s),
        FakeHost::sensor(u"Sensor 1 of the NVMe controller on the second PCIe slot"_s, 44.9, u"nvme"_s),
        FakeHost::sensor(u"Core 0"_s, 68, u"coretemp"_s),
    };
}

// The same laptop as finished display values, which the tour test hands to the UI state instead of
// having them read from a host. Nothing links the two descriptions, so a change to
// describeLaptop() has to be repeated here by hand.
MacHardwareInfo laptopSnapshot()
{
    return MacHardwareInfo {
        .modelName = u"Latitude 7420 Business Laptop"_s,
        .modelIdentifier = u"Latitude 7420 Business Laptop"_s,
        .chip = longBrand,
        .cpuCores = u"4 Cores (4 Performance + 0 Efficiency)"_s,
        .gpuCores = u"Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]"_s,
        .memoryString = u"32 GB Unified Memory"_s,
        .osVersion = u"Ubuntu 24.04.1 LTS (Noble Numbat)"_s,
        .osBuild = u"Ubuntu 24.04.1 LTS (Noble Numbat)"_s,
        .kernelVersion = u"6.8.0-45-generic"_s,
        .uptimeString = u"1d 0h 0m"_s,
        .thermalState = u"Serious (Thermal Throttling)"_s,
        .avgSocTemp = 71,
        .peakSocTemp = 88.5,
        .ssdTemp = 44.9,
        .cpuUsagePercent = 42.5,
        .gpuUsagePercent = 12,
        .ramUsagePercent = 62.5,
        .ramUsedGB = 20,
        .ramTotalGB = 32,
    };
}

class PageLayout : public ViewFixture
{
protected:
    // The store holds a card of every kind, each with long texts, and every item is pinned.
    ServerStore &longStore()
    {
        // Each server covers another form of card: the local machine, a remote host with
        // containers, one with an error and one that is paused.
        Server local = localServer(longName + u"-local"_s);
        local.metrics = healthySample();
        Server docker = remoteServer(longName, longHost);
        docker.user = u"deployment-automation"_s;
        // Five digits is the longest a port can be, so this gives the widest address.
        docker.port = 65022;
        docker.metrics = healthySample();
        // One running container with two published ports and one exited container without any, so
        // both forms of a container row are measured.
        docker.metrics->containers = {
            ContainerInfo::make(u"c1"_s,
                                longContainer,
                                u"registry.example.com/analytics/ingest-worker:2024.11.3-alpine"_s,
                                u"Up 3 hours (healthy)"_s,
                                u"running"_s,
                                u"0.0.0.0:8080->8080/tcp, 0.0.0.0:8443->8443/tcp"_s),
            ContainerInfo::make(u"c2"_s,
                                longContainer + u"-exited"_s,
                                u"busybox"_s,
                                u"Exited (137) 5 hours ago"_s,
                                u"exited"_s,
                                QString()),
        };
        // Offline metrics carry the error text, which puts the longest message on a card.
        Server failing = remoteServer(longName + u"-replica"_s, longHost);
        failing.metrics = ServerMetrics::offline(longError);
        Server paused = remoteServer(longName + u"-staging"_s, longHost);
        paused.isEnabled = false;
        paused.metrics = healthySample();
        // The list takes copies, so every field of the servers must be set before this line. The
        // ids stay the same, which lets docker.id still find its card below.
        ServerStore &store = storeWith({ local, docker, failing, paused });
        // This is a toggle: a second call for the same id would fold the containers away and leave
        // their rows unmeasured.
        ui.toggleExpanded(docker.id);
        PinRules::applyPinPreset(store, PinRules::pinPresetAllItems);
        settleEvents();
        return store;
    }

    // Supplies fixed readings, and actions that do nothing, so a card has all its services without
    // starting a terminal.
    static CardServices machine()
    {
        return CardServices { .socTemperature = [] { return std::optional<double>(71.4); },
                              .gpuUsage = [] { return 12.0; },
                              .openServerSSH = [](const Server &) {},
                              .openDockerContainer = [](const Server &, const ContainerInfo &) {} };
    }

    // GoogleTest builds a new fixture for each test, so what describeLaptop() sets here does not
    // reach the next one.
    FakeHost host;
};

TEST_F(PageLayout, DashboardWithLongNamesHostsContainersAndErrorStaysInside)
{
    ServerStore &store = longStore();
    MenuBarView view(context(store, machine()));
    view.show();
    settleEvents();
    // Puts the cards at their final places; otherwise the check could measure them halfway through
    // a move. Events settle once more afterwards so that the layout follows.
    view.column()->finishAnimations();
    settleEvents();
    ASSERT_EQ(view.cards().size(), 4);
    // The qualified call is needed because MenuBarView has a constant of its own named size, which
    // hides QWidget::size().
    EXPECT_EQ(view.QWidget::size(), QSize(400, 560));
    EXPECT_EQ(LayoutCheck::overflows(view), QStringList());
    savePng(*view.column(), u"layout-dashboard-list"_s);
}

// The empty state lies inside the list's inset of 12, like the cards, with its own 30 inside that.
TEST_F(PageLayout, EmptyDashboardSitsInsideTheListInset)
{
    ServerStore &store = storeWith({});
    MenuBarView view(context(store, machine()));
    view.show();
    settleEvents();
    auto *empty = view.findChild<QWidget *>(u"emptyState"_s);
    ASSERT_TRUE(empty && empty->isVisible());
    const auto *divider = view.findChild<Divider *>();
    const auto *symbol = empty->findChild<SymbolLabel *>();
    ASSERT_TRUE(divider && symbol);
    // The list begins at the divider's lower edge. Mapping the point (0, height) into the view
    // gives that edge in the same coordinates as the symbol below.
    const int listTop = divider->mapTo(&view, QPoint(0, divider->height())).y();
    // The 42 is the list's inset of 12 plus the empty state's 30.
    EXPECT_EQ(symbol->mapTo(&view, QPoint()).y() - listTop, 42);
    QLabel *hint = nullptr;
    // The hint has no object name to search for, so it is recognised by its word wrap. If several
    // labels wrapped, the last one would be taken.
    for (QLabel *label : empty->findChildren<QLabel *>()) {
        if (label->wordWrap())
            hint = label;
    }
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->mapTo(&view, QPoint()).x(), 42);
    // The page's width of 400 less 42 on either side.
    EXPECT_EQ(hint->width(), 316);
    EXPECT_EQ(LayoutCheck::overflows(view), QStringList());
}

TEST_F(PageLayout, AddServerSheetWithLongEntriesStaysInsideOnBothTabs)
{
    // Stands in for the user's home and is deleted with its contents at the end of the test. It is
    // declared before the sheet and so outlives it.
    QTemporaryDir home;
    QDir().mkpath(home.path() + u"/.ssh"_s);
    // Two Host entries: the long one, whose user, host and port make up the address checked below,
    // and a short one beside it.
    const QString config = u"Host "_s + longName + u"\n    HostName "_s + longHost
        + u"\n    User deployment-automation\n    Port 65022\n    IdentityFile ~/.ssh/keys/"_s + longName
        + u"_ed25519\nHost short\n    HostName 203.0.113.9\n"_s;
    TestSupport::writeFile(home.path() + u"/.ssh/config"_s, config.toUtf8());
    ServerStore &store = longStore();
    ui.setShowingAddServer(true);
    ui.setNewServerName(longName);
    ui.setNewServerHost(longHost);
    ui.setNewServerKey(u"~/.ssh/keys/"_s + longName + u"_ed25519"_s);
    ViewContext sheetContext = context(store);
    // Must be set before the sheet is built from this context, so that it works with the config
    // written above and not with that of whoever runs the test.
    sheetContext.machine.homeDirectory = home.path();
    AddServerSheet sheet(sheetContext);
    sheet.show();
    settleEvents();
    EXPECT_EQ(sheet.QWidget::size(), QSize(480, 460));
    EXPECT_EQ(LayoutCheck::overflows(sheet), QStringList());

    // Tab 1 is the import from the SSH config. The sheet has to keep its size when the tab
    // changes, so both checks are repeated.
    ui.setAddServerTab(1);
    settleEvents();
    EXPECT_EQ(sheet.QWidget::size(), QSize(480, 460));
    EXPECT_EQ(LayoutCheck::overflows(sheet), QStringList());
    // An address too long for its row ends with "…"; screen readers get it whole.
    auto *address = sheet.findChild<ElidedLabel *>(u"address"_s);
    ASSERT_TRUE(address);
    EXPECT_TRUE(address->text().endsWith(u'…')) << address->text().toStdString();
    // The accessible name keeps all 87 characters although the visible text is shortened.
    EXPECT_EQ(address->accessibleName(), u"deployment-automation@"_s + longHost + u":65022"_s);
    savePng(sheet, u"layout-add-server-import"_s);
}

TEST_F(PageLayout, HardwareSheetWithTheLongBrandAndSensorNamesStaysInside)
{
    describeLaptop(host);
    ServerStore &store = longStore();
    ui.setShowingMacInfoSheet(true);
    // Unfolds the full sensor list, so that the long NVMe sensor name is on the page when it is
    // measured.
    ui.setShowingAllSensors(true);
    MacInfoSheet sheet(context(store, host));
    sheet.show();
    settleEvents();
    EXPECT_EQ(sheet.QWidget::size(), QSize(400, 560));
    EXPECT_EQ(LayoutCheck::overflows(sheet), QStringList());
    savePng(sheet, u"layout-hardware-sheet"_s);
    // Scrolls to the end only for the second picture; the overflow check has already run. The
    // maximum is meaningful only after the layout has settled.
    sheet.scrollArea()->verticalScrollBar()->setValue(sheet.scrollArea()->verticalScrollBar()->maximum());
    savePng(sheet, u"layout-hardware-sheet-sensors"_s);
}

TEST_F(PageLayout, SettingsWithEveryPinStaysInside)
{
    // longStore() has already applied the preset with all items, so the settings open with
    // everything pinned.
    ServerStore &store = longStore();
    ui.setShowingSettings(true);
    SettingsView view(context(store));
    view.show();
    settleEvents();
    EXPECT_EQ(view.QWidget::size(), QSize(400, 560));
    EXPECT_EQ(LayoutCheck::overflows(view), QStringList());
}

// The hardware step with the long brand, the pinning step with all seven pins: both stay inside the
// window, and Reset can still be reached.
TEST_F(PageLayout, TourStepsWithTheLongBrandAndEveryPinStayInside)
{
    ServerStore &store = longStore();
    ui.setMacInfo(laptopSnapshot());
    OnboardingView view(context(store, host), [] {});
    // Without a transition a step is in place once events have settled; otherwise the loop could
    // measure two steps sliding past each other.
    view.setTransitionDuration(0);
    view.show();
    settleEvents();
    for (int step = 0; step < OnboardingView::stepCount; ++step) {
        ui.setOnboardingStep(step);
        settleEvents();
        EXPECT_EQ(view.QWidget::size(), QSize(540, 510)) << "step " << step;
        EXPECT_EQ(LayoutCheck::overflows(view), QStringList()) << "step " << step;
    }

    // The loop ended on the last step, so this goes back to the hardware step for its picture.
    ui.setOnboardingStep(2);
    settleEvents();
    savePng(view, u"layout-tour-hardware-long-brand"_s);

    // As the user gets there: from the default pins, Pin All.
    ui.setOnboardingStep(3);
    // longStore() pinned everything, so without this the click on Pin All would change nothing and
    // prove nothing.
    PinRules::applyPinPreset(store, PinRules::pinPresetDefault);
    settleEvents();
    auto *pinAll = view.findChild<PlainButton *>(u"pinAllButton"_s);
    auto *reset = view.findChild<PlainButton *>(u"resetButton"_s);
    ASSERT_TRUE(pinAll && reset);
    pinAll->click();
    settleEvents();
    EXPECT_EQ(store.settings().pinnedMenuBarItems, PinRules::pinPresetAllItems);
    EXPECT_EQ(LayoutCheck::overflows(view), QStringList());
    savePng(view, u"layout-tour-pinning-all"_s);
    // Reset is where the window shows it, not pushed out of sight.
    QWidget *atReset = view.childAt(reset->mapTo(&view, reset->rect().center()));
    // childAt() returns the innermost visible widget at that point, or null where there is none.
    // That may be a child of the button, hence the second condition.
    EXPECT_TRUE(atReset && (atReset == reset || reset->isAncestorOf(atReset)));
    reset->click();
    // The pins are back at the preset set before Pin All, so the button is not only visible but
    // also works.
    EXPECT_EQ(store.settings().pinnedMenuBarItems, PinRules::pinPresetDefault);
}
} // namespace
