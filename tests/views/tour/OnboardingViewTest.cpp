/*
 * Drives the five-step onboarding tour through its widgets, the shared UI state and the files its
 * store writes, with a fake host in place of the machine. Tests that need the view set a step or a
 * hardware snapshot first, then call tour(), which builds and shows it, and then click through
 * helpers that let pending events settle before anything is checked. Finishing runs a callback
 * that records whether the completion flag had already reached the store and the settings file.
 * Table-driven cases check texts and colours, several of them through static functions that need
 * no widget. The demo server lives only in the view, so several tests look for its id where it
 * must not turn up.
 */
#include "views/tour/OnboardingView.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "services/DisplayFormat.h"
#include "services/PinRules.h"
#include "support/Builders.h"
#include "support/FakeHost.h"
#include "support/TestSupport.h"
#include "support/ViewFixture.h"
#include "views/card/ContainerListView.h"
#include "views/card/MetricBarView.h"
#include "views/card/ServerCardView.h"
#include "views/kit/AppIcon.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Palette.h"
#include "views/kit/PlainButton.h"
#include "views/kit/StatusDot.h"
#include "views/kit/SymbolLabel.h"

using namespace Qt::StringLiterals;
using namespace TestSupport;

// The embedded application icon taken away and given back (the macros declare functions at file scope).
static void removeAppIconResource()
{
    // The argument is the resource's base name and must match the one in restoreAppIconResource(),
    // so that what is unregistered here is what comes back.
    Q_CLEANUP_RESOURCE(norvanta_app_icon);
}

static void restoreAppIconResource()
{
    Q_INIT_RESOURCE(norvanta_app_icon);
}

namespace
{
// While it lives, the application icon cannot be found: no embedded image, no icon theme.
class NoAppIcon
{
public:
    // The search paths are copied in the initialiser list, before the body empties them, so the
    // destructor has the originals to give back. Paths and resource registration are process-wide,
    // so the effect is not limited to one view.
    NoAppIcon()
        : m_themePaths(QIcon::themeSearchPaths())
        , m_fallbackPaths(QIcon::fallbackSearchPaths())
    {
        removeAppIconResource();
        QIcon::setThemeSearchPaths({});
        QIcon::setFallbackSearchPaths({});
    }

    // Runs on an early return from a failed ASSERT as well, so later tests in the same process
    // find the icon again.
    ~NoAppIcon()
    {
        restoreAppIconResource();
        QIcon::setThemeSearchPaths(m_themePaths);
        QIcon::setFallbackSearchPaths(m_fallbackPaths);
    }

    // A copy would restore the icon when it died, while the first object still promised its
    // absence.
    Q_DISABLE_COPY_MOVE(NoAppIcon)

private:
    QStringList m_themePaths;
    QStringList m_fallbackPaths;
};

// A host that counts snapshots: every snapshot reads the temperature sensors once.
class CountingHost : public FakeHost
{
public:
    QList<TemperatureService> temperatureServices() const override
    {
        ++snapshots;
        return FakeHost::temperatureServices();
    }

    // Mutable because temperatureServices() is const. Tests expect 0 when a snapshot was already
    // kept and 1 after a first reading.
    mutable int snapshots = 0;
};

// Several values sit on an edge that the tests check: 54.9 is just under the orange limit of 55,
// 75 is exactly the red one, 41.25 is a rounding tie and 3.46 rounds up to 3.5. Changing one moves
// expected texts or colours in more than one test.
MacHardwareInfo snapshot()
{
    return MacHardwareInfo {
        .modelName = u"Mac mini"_s,
        .modelIdentifier = u"Mac16,10"_s,
        .chip = u"Apple Silicon"_s,
        .cpuCores = u"10 Cores (4 Performance + 6 Efficiency)"_s,
        .osVersion = u"macOS 15.1"_s,
        .thermalState = u"Nominal"_s,
        .avgSocTemp = 54.9,
        .peakSocTemp = 75,
        .ssdTemp = 41.25,
        .cpuUsagePercent = 12.34,
        .gpuUsagePercent = 65,
        .ramUsagePercent = 85,
        .ramUsedGB = 3.46,
        .ramTotalGB = 16,
    };
}

// A text cut short on screen is read whole.
QString textOf(const QWidget &root, const char *name)
{
    const auto *label = root.findChild<QLabel *>(QString::fromLatin1(name));
    // qobject_cast of a null pointer gives null, so a missing label falls through to the marker
    // text below and the comparison fails readably instead of crashing.
    if (const auto *elided = qobject_cast<const ElidedLabel *>(label))
        return elided->fullText();
    return label ? label->text() : u"<missing>"_s;
}

// Reads the palette, so the colour is known without rendering. The label is dereferenced unchecked
// and must exist.
QColor textColor(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// Fixture for the tests that need a live view. Nothing is built until tour() is called, so a test
// can prepare the state that the view finds on its first appearance.
class Tour : public ViewFixture
{
protected:
    void SetUp() override
    {
        // One ordinary server, so the list is not empty when a test checks that the demo server
        // stayed out of it. The pointer does not own the store.
        store = &storeWith({ remoteServer(u"web"_s) });
    }

    // The tour, shown at its fixed size as its presenters show it; steps change without a fade.
    OnboardingView &tour()
    {
        // The new view is built before the assignment destroys the old one, so a test may call
        // this repeatedly to start afresh. The callback stores what was true when it ran, not just
        // that it ran.
        view = std::make_unique<OnboardingView>(context(*store, host),
                                                [this] { completions.push_back(completionSnapshot()); });
        // A test that wants the cross-fade sets its own duration after this call.
        view->setTransitionDuration(0);
        view->show();
        settleEvents();
        return *view;
    }

    // What held at the moment the completion callback ran. Memory and file are recorded apart,
    // because a flag set in the store but not yet written would otherwise go unnoticed.
    struct Completion
    {
        bool flagInStore;
        bool flagInFile;
    };

    Completion completionSnapshot() const
    {
        // A settings file that cannot be decoded counts as flag not set; the && below stops before
        // the empty optional is dereferenced.
        const std::optional<AppSettings> saved = AppSettings::decode(TestSupport::readFile(settingsFile()));
        return { store->settings().hasCompletedOnboarding, saved && saved->hasCompletedOnboarding };
    }

    // Changes the step through the shared state instead of a button, so it can jump to any step,
    // and returns once the view has had its events.
    void goTo(int step)
    {
        ui.setOnboardingStep(step);
        settleEvents();
    }

    // Returns the first step widget that would be visible if the view were, so a hidden window
    // does not change the answer. Null means that none of the five is shown.
    QWidget *shownStep() const
    {
        for (const char *name : { "welcomeStep", "serversStep", "hardwareStep", "pinningStep", "allSetStep" }) {
            auto *step = view->findChild<QWidget *>(QString::fromLatin1(name));
            if (step && step->isVisibleTo(view.get()))
                return step;
        }
        return nullptr;
    }

    // Goes through all the dots and keeps the last blue one, so -1 means that no dot is blue. Each
    // dot must exist, as the lookup is dereferenced at once.
    int blueDot() const
    {
        int blue = -1;
        for (int index = 0; index < OnboardingView::stepCount; ++index) {
            if (view->findChild<StatusDot *>(u"stepDot"_s + QString::number(index))->color() == Palette::blue())
                blue = index;
        }
        return blue;
    }

    // Null when no push button has that name; click() turns this into a test failure.
    QPushButton *button(const char *name) const
    {
        return view->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    void click(QAbstractButton *target)
    {
        // The assertion leaves only this helper: the failure is recorded, but the calling test
        // carries on with its next line.
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton);
        settleEvents();
    }

    ServerCardView *demoCard() const
    {
        return view->findChild<ServerCardView *>(u"demoCard"_s);
    }

    ServerStore *store = nullptr;
    // Declared before the view, so it is destroyed after it: the view is built on a context that
    // names this host.
    CountingHost host;
    std::unique_ptr<OnboardingView> view;
    // One entry for each run of the callback given in tour(); a test that replaces the callback
    // adds none.
    std::vector<Completion> completions;
};

// One row of the step table: a step put into the shared state and what the view must show for it.
// The step may lie outside 0 to 4.
struct StepCase
{
    const char *name;
    int step;
    QString subtitle;
    int blueDot; // -1: none
    bool back;
    QString next; // empty: no Next button
    const char *content;
};

// Uses WithParamInterface because Tour already brings the test base class; TestWithParam would add
// a second one.
class Steps : public Tour, public testing::WithParamInterface<StepCase>
{
};

TEST_P(Steps, SubtitleDotsButtonsAndContentFollowTheStep)
{
    const StepCase &row = GetParam();
    ui.setMacInfo(snapshot());
    // Set before the view exists, so each row checks what a first appearance shows, not the
    // reaction to a change.
    ui.setOnboardingStep(row.step);
    OnboardingView &view = tour();
    EXPECT_EQ(view.stepSubtitle(), row.subtitle);
    EXPECT_EQ(textOf(view, "stepSubtitle"), row.subtitle);
    EXPECT_EQ(blueDot(), row.blueDot);
    EXPECT_EQ(button("backButton")->isVisible(), row.back);
    // isVisible() also needs every parent to be shown, which tour() has seen to.
    EXPECT_EQ(button("nextButton")->isVisible(), !row.next.isEmpty());
    if (!row.next.isEmpty()) {
        EXPECT_EQ(textOf(view, "nextLabel"), row.next);
        // The visible words are in a separate label, so the button's accessible name could differ
        // from them and is checked by itself.
        EXPECT_EQ(button("nextButton")->accessibleName(), row.next);
    }
    ASSERT_TRUE(shownStep());
    EXPECT_EQ(shownStep()->objectName(), QString::fromLatin1(row.content));
    EXPECT_EQ(ui.onboardingStep(), row.step); // showing never resets the step
}

// The last two rows show that the parts treat a step out of range differently. Step 7 has Back but
// no Next, step -1 has Next but no Back, and both show the last step's subtitle and content with
// no blue dot. The function at the end makes test names of the rows, so these must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    OnboardingView,
    Steps,
    testing::Values(
        StepCase { "Introduction", 0, u"Step 1 of 5 • Introduction"_s, 0, false, u"Explore Features"_s, "welcomeStep" },
        StepCase { "Servers", 1, u"Step 2 of 5 • Server & Docker Corvels"_s, 1, true, u"Next"_s, "serversStep" },
        StepCase { "Telemetry", 2, u"Step 3 of 5 • Telemetry"_s, 2, true, u"Next"_s, "hardwareStep" },
        StepCase { "Pinning", 3, u"Step 4 of 5 • Menu Bar Customization"_s, 3, true, u"Next"_s, "pinningStep" },
        StepCase { "AllSet", 4, u"Step 5 of 5 • You're All Set!"_s, 4, true, QString(), "allSetStep" },
        StepCase { "AboveTheLast", 7, u"Step 5 of 5 • You're All Set!"_s, -1, true, QString(), "allSetStep" },
        StepCase { "Negative", -1, u"Step 5 of 5 • You're All Set!"_s, -1, false, u"Next"_s, "allSetStep" }),
    [](const auto &info) { return std::string(info.param.name); });

// The label is drawn white on the blue fill, as the chevron beside it: no pixel of it darker than the fill.
TEST_F(Tour, NextLabelIsDrawnLightOnTheBlueButton)
{
    // Step 0 reads "Explore Features" and step 1 "Next", so both wordings of the label are drawn.
    for (int step : { 0, 1 }) {
        SCOPED_TRACE(step);
        ui.setOnboardingStep(step);
        tour();
        QPushButton *next = button("nextButton");
        const auto *label = view->findChild<QLabel *>(u"nextLabel"_s);
        ASSERT_TRUE(next && label);
        const QImage image = next->grab().toImage();
        // The label's rectangle in the button's coordinates, cut to the button so that no pixel
        // outside it is asked for.
        const QRect area = QRect(label->mapTo(next, QPoint(0, 0)), label->size()) & next->rect();
        ASSERT_FALSE(area.isEmpty());
        int darkest = 255;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
        // White text blended into the fill gives greys between the two, so even its soft edges
        // stay at or above the fill's grey. Dark text would pull the minimum well below it; eight
        // levels are left as slack.
        EXPECT_GE(darkest, qGray(Palette::blue().rgb()) - 8);
    }
}

TEST_F(Tour, NextFourTimesReachesTheLastStepAndBackFourTimesReturns)
{
    ui.setMacInfo(snapshot());
    tour();
    int writes = 0;
    // Counts change signals, so a click that changed the step twice would show even if it ended on
    // the right one. Four clicks forward and four back make 8.
    QObject::connect(&ui, &UIState::onboardingStepChanged, [&] { ++writes; });
    for (int step = 1; step <= 4; ++step) {
        click(button("nextButton"));
        EXPECT_EQ(ui.onboardingStep(), step);
        EXPECT_EQ(blueDot(), step);
        EXPECT_EQ(writes, step);
    }
    EXPECT_FALSE(button("nextButton")->isVisible());
    // The first Back leaves step 4, so the expected values run from 3 down to 0.
    for (int step = 3; step >= 0; --step) {
        click(button("backButton"));
        EXPECT_EQ(ui.onboardingStep(), step);
        EXPECT_EQ(blueDot(), step);
    }
    EXPECT_EQ(writes, 8);
    EXPECT_FALSE(button("backButton")->isVisible());
    // Walking through the steps, the last one included, does not complete the tour; that takes the
    // finish button.
    EXPECT_FALSE(store->settings().hasCompletedOnboarding);
}

TEST_F(Tour, AStepChangeShowsAtOnceUnderItsCrossFade)
{
    ui.setMacInfo(snapshot());
    OnboardingView &view = tour();
    // Switched on only after the view has settled, so the fade belongs to the clicks below. It
    // must outlast the event handling in click(), or the overlay would be gone when it is looked
    // up.
    view.setTransitionDuration(200);
    click(button("nextButton"));
    EXPECT_EQ(shownStep()->objectName(), u"serversStep"_s);
    const auto *fade = view.findChild<QWidget *>(u"stepTransition"_s);
    ASSERT_TRUE(fade);
    EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    click(button("nextButton")); // a press during the fade still counts
    EXPECT_EQ(ui.onboardingStep(), 2);
    // A second change during the fade leaves one overlay. A hidden leftover would be counted too,
    // since findChildren() does not ask for visibility.
    EXPECT_EQ(view.findChildren<QWidget *>(u"stepTransition"_s).size(), 1);
}

TEST_F(Tour, EveryAppearanceOpensTheDemoCardOnceAndTakesASnapshotOnlyWhenNoneIsKept)
{
    const QUuid other = QUuid::createUuid();
    // An id already in the set shows whether the view adds the demo server or replaces what others
    // have opened.
    ui.setExpandedServers({ other });
    host.model = u"Mac16,10"_s;
    OnboardingView &view = tour();
    // Nothing was kept, so the first appearance reads the sensors once and stores the result in
    // the shared state.
    EXPECT_EQ(host.snapshots, 1);
    ASSERT_TRUE(ui.macInfo());
    EXPECT_EQ(ui.macInfo()->modelIdentifier, u"Mac16,10"_s);

    // A second appearance. If the card were toggled instead of opened, the demo id would be
    // missing from the set now; the snapshot kept from the first one holds the count at 1.
    view.hide();
    view.show();
    settleEvents();
    EXPECT_EQ(ui.expandedServers(), (QSet<QUuid> { other, OnboardingView::demoServerId() }));
    EXPECT_EQ(host.snapshots, 1);
}

TEST_F(Tour, AKeptSnapshotIsShownUnchanged)
{
    const MacHardwareInfo kept = snapshot();
    ui.setMacInfo(kept);
    ui.setOnboardingStep(2);
    OnboardingView &view = tour();
    // The kept snapshot is enough, so the host is not asked at all, though the hardware step is
    // the one on screen.
    EXPECT_EQ(host.snapshots, 0);
    EXPECT_EQ(ui.macInfo(), kept);
    EXPECT_EQ(textOf(view, "identity"), u"Mac mini (Apple Silicon)"_s);
    EXPECT_EQ(textOf(view, "identityDetail"), u"Mac16,10 • macOS 15.1"_s);
    EXPECT_EQ(textOf(view, "chip"), u"Apple Silicon"_s);
    const auto *cpu = view.findChild<QWidget *>(u"metricBox CPU Usage"_s);
    ASSERT_TRUE(cpu);
    QStringList texts;
    for (const QLabel *label : cpu->findChildren<QLabel *>())
        texts.append(label->text());
    // The whole list is compared, so an extra label in the box fails as well. 12.34 is shown as
    // 12.3%, and "10 Cores (4 Performance + 6 Efficiency)" is cut to "10 Cores".
    EXPECT_EQ(texts, (QStringList { u"CPU Usage"_s, u"12.3%"_s, u"10 Cores"_s }));
    // The utilisation card's three boxes, then the thermal card's, each left to right.
    QList<const QWidget *> boxes;
    for (const QWidget *box : view.findChildren<QWidget *>()) {
        if (box->objectName().startsWith(u"metricBox "_s))
            boxes.append(box);
    }
    // Sorts into reading order: the pair compares the top edge first and the left edge only when
    // the tops are equal. The boxes sit in different parents, so their positions are mapped to the
    // view before they can be compared.
    std::sort(boxes.begin(), boxes.end(), [&](const QWidget *a, const QWidget *b) {
        const QPoint at = a->mapTo(&view, QPoint());
        const QPoint bt = b->mapTo(&view, QPoint());
        return std::pair { at.y(), at.x() } < std::pair { bt.y(), bt.x() };
    });
    // The prefix "metricBox " is ten characters long, so mid(10) leaves the title.
    QStringList order;
    for (const QWidget *box : boxes)
        order.append(box->objectName().mid(10));
    EXPECT_EQ(
        order,
        (QStringList {
            u"CPU Usage"_s, u"GPU Usage"_s, u"Unified RAM"_s, u"SoC Average"_s, u"Peak Core"_s, u"SSD Storage"_s }));

    // Dropped from elsewhere while shown: this pass reads the machine, and keeps nothing.
    ui.setMacInfo(std::nullopt);
    settleEvents();
    // The count goes from 0 to 1 here, as the kept snapshot had needed no reading. The shared
    // state stays empty, unlike after an appearance, which stores what it read.
    EXPECT_EQ(host.snapshots, 1);
    EXPECT_FALSE(ui.macInfo());
}

// One machine snapshot, the box to look at, and that box's title, value, sub-line and colour.
struct HardwareCase
{
    const char *name;
    MacHardwareInfo info;
    MenuBarItem item;
    OnboardingView::MetricBox expected;
};

class HardwareBoxes : public testing::TestWithParam<HardwareCase>
{
};

// Applies the change to a fresh copy of snapshot(), so a row differs from the common values only
// where it says so and rows cannot affect each other.
MacHardwareInfo with(const std::function<void(MacHardwareInfo &)> &change)
{
    MacHardwareInfo info = snapshot();
    change(info);
    return info;
}

TEST_P(HardwareBoxes, ValueColourAndSubLine)
{
    const OnboardingView::HardwareTexts texts = OnboardingView::hardwareTexts(GetParam().info);
    // Checked first because value() returns a default-made box for a missing key, which would hide
    // the real cause behind a mismatch of texts.
    ASSERT_TRUE(texts.boxes.contains(GetParam().item));
    EXPECT_EQ(texts.boxes.value(GetParam().item), GetParam().expected);
}

// The rows pin the colour edges: an average of 54.9 is green and 55 orange, and a peak of 75 is
// already red. Temperatures keep one decimal, so 55 reads 55.0°C. 41.25 is exact in binary, a true
// tie, and goes to the even digit: 41.2°C. Without a reading the value is "--" in gray, while
// title and sub-line stay.
INSTANTIATE_TEST_SUITE_P(
    OnboardingView,
    HardwareBoxes,
    testing::Values(HardwareCase { "CpuWithCoreSplit",
                                   snapshot(),
                                   MenuBarItem::cpuUsage,
                                   { u"CPU Usage"_s, u"12.3%"_s, u"10 Cores"_s, Palette::green() } },
                    HardwareCase { "CoresWithoutSpace",
                                   with([](auto &info) { info.cpuCores = u"16"_s; }),
                                   MenuBarItem::cpuUsage,
                                   { u"CPU Usage"_s, u"12.3%"_s, u"16 Cores"_s, Palette::green() } },
                    HardwareCase { "GpuOrange",
                                   snapshot(),
                                   MenuBarItem::gpuUsage,
                                   { u"GPU Usage"_s, u"65%"_s, u"Metal"_s, Palette::orange() } },
                    HardwareCase { "RamRed",
                                   snapshot(),
                                   MenuBarItem::ramUsage,
                                   { u"Unified RAM"_s, u"85%"_s, u"3.5/16GB"_s, Palette::red() } },
                    HardwareCase { "SocGreenBelow55",
                                   snapshot(),
                                   MenuBarItem::socTemp,
                                   { u"SoC Average"_s, u"54.9°C"_s, u"CPU/GPU Die"_s, Palette::green() } },
                    HardwareCase { "SocOrangeAt55",
                                   with([](auto &info) { info.avgSocTemp = 55; }),
                                   MenuBarItem::socTemp,
                                   { u"SoC Average"_s, u"55.0°C"_s, u"CPU/GPU Die"_s, Palette::orange() } },
                    HardwareCase { "PeakRedAt75",
                                   snapshot(),
                                   MenuBarItem::peakTemp,
                                   { u"Peak Core"_s, u"75.0°C"_s, u"Hotspot"_s, Palette::red() } },
                    HardwareCase { "SsdHalfToEven",
                                   snapshot(),
                                   MenuBarItem::ssdTemp,
                                   { u"SSD Storage"_s, u"41.2°C"_s, u"NAND Flash"_s, Palette::green() } },
                    HardwareCase { "NoSsd",
                                   with([](auto &info) { info.ssdTemp.reset(); }),
                                   MenuBarItem::ssdTemp,
                                   { u"SSD Storage"_s, u"--"_s, u"NAND Flash"_s, Palette::gray() } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OnboardingView, ThermalStateTakesTheSocAverageColour)
{
    // Both snapshots say "Nominal", yet the colour goes from green at 54.9 to red at 75, so it
    // follows the average temperature and not the state's text.
    EXPECT_EQ(OnboardingView::hardwareTexts(snapshot()).thermalColor, Palette::green());
    EXPECT_EQ(OnboardingView::hardwareTexts(with([](auto &info) { info.avgSocTemp = 75; })).thermalColor,
              Palette::red());
}

TEST(OnboardingView, DemoServerIsTheFixedHealthyProductionBox)
{
    // The time is handed in, so the sample's lastChecked can be compared exactly below.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Server demo = OnboardingView::makeDemoServer(now);
    EXPECT_EQ(demo.id.toString(QUuid::WithoutBraces).toUpper(), u"00000000-0000-0000-0000-000000000001"_s);
    EXPECT_EQ(demo.name, u"Production VPS (Ubuntu 24.04)"_s);
    // Only the shape of the address is fixed: four parts, the first two given, the others numbers
    // up to 255.
    const QStringList octets = demo.host.split(u'.');
    ASSERT_EQ(octets.size(), 4) << demo.host.toStdString();
    EXPECT_EQ(octets.mid(0, 2), (QStringList { u"192"_s, u"168"_s }));
    for (const QString &octet : octets.mid(2)) {
        bool ok = false;
        // The left side of && runs first, so ok is set before it is read. Text that is no number
        // yields 0, which passes the limit and is caught by ok.
        EXPECT_TRUE(octet.toInt(&ok) <= 255 && ok) << demo.host.toStdString();
    }
    EXPECT_EQ(demo.user, u"ubuntu"_s);
    EXPECT_EQ(demo.port, 22);
    EXPECT_FALSE(demo.isLocal);
    EXPECT_TRUE(demo.dockerEnabled);
    EXPECT_FALSE(demo.customSshKeyPath);
    EXPECT_TRUE(demo.isEnabled);
    ASSERT_TRUE(demo.metrics);
    const ServerMetrics &sample = *demo.metrics;
    EXPECT_EQ(sample,
              (ServerMetrics { .cpuPercent = 24.5,
                               .memoryUsedMB = 3280,
                               .memoryTotalMB = 8192,
                               .diskUsedGB = 42.5,
                               .diskTotalGB = 120,
                               .uptimeString = u"14d 6h"_s,
                               .loadAvg1m = 0.45,
                               .containers = {
                                   ContainerInfo { u"c1"_s, u"nginx-proxy"_s, u"nginx:alpine"_s, u"Up 12 days"_s,
                                                   u"running"_s, u"80:80, 443:443"_s },
                                   ContainerInfo { u"c2"_s, u"postgres-db"_s, u"postgres:16"_s, u"Up 14 days"_s,
                                                   u"running"_s, u"5432:5432"_s },
                                   ContainerInfo { u"c3"_s, u"redis-cache"_s, u"redis:7-alpine"_s, u"Up 14 days"_s,
                                                   u"running"_s, u"6379:6379"_s },
                               },
                               .latencyMs = 19,
                               .lastChecked = now }));
    EXPECT_EQ(sample.status(), ServerHealthStatus::healthy);
}

TEST_F(Tour, DemoCardIsHealthyWithItsContainersOpen)
{
    ui.setOnboardingStep(1);
    OnboardingView &view = tour();
    ServerCardView *card = demoCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->server(), view.demoServer());
    // The view takes the time itself, so the sample's age is checked with a minute of slack in
    // either direction.
    EXPECT_LE(qAbs(view.demoServer().metrics->lastChecked.secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_EQ(card->statusDot()->color(), Palette::green());

    QStringList bars;
    // The checks in the loop run only for bars that are present; the list compared afterwards
    // proves that all three were.
    for (const MetricBarView *bar : card->shownBars()) {
        bars.append(bar->label());
        if (bar->label() == u"RAM"_s) {
            // 3280 of 8192 MB is 40.04 percent, which gives 40.0.
            EXPECT_EQ(DisplayFormat::fixed(bar->percent(), 1), u"40.0"_s);
        } else if (bar->label() == u"DISK"_s) {
            // 42.5 of 120 GB is 35.42 percent, which gives 35.4.
            EXPECT_EQ(DisplayFormat::fixed(bar->percent(), 1), u"35.4"_s);
        } else if (bar->label() == u"CPU"_s) {
            EXPECT_EQ(bar->detail(), u"24.5%"_s);
        }
    }
    EXPECT_EQ(bars, (QStringList { u"CPU"_s, u"RAM"_s, u"DISK"_s })); // no GPU row

    QStringList texts;
    // Labels hidden inside the card are left out, so a text counts only if the user could read it.
    // On a failure the texts found are printed.
    for (const QLabel *label : card->findChildren<QLabel *>()) {
        if (label->isVisibleTo(card))
            texts.append(label->text());
    }
    EXPECT_TRUE(texts.contains(u"19 ms"_s)) << texts.join(u" | "_s).toStdString();
    EXPECT_TRUE(texts.contains(u"3 / 3 Containers"_s)) << texts.join(u" | "_s).toStdString();

    // The list is open because the view's appearance puts the demo server's id into the expanded
    // set.
    ASSERT_TRUE(card->containerList());
    EXPECT_TRUE(card->containerList()->isVisibleTo(card));
    const QList<ContainerListView::Row> rows = card->containerList()->rows();
    ASSERT_EQ(rows.size(), 3);
    for (const ContainerListView::Row &row : rows)
        EXPECT_EQ(row.dot->color(), Palette::green());
    // Takes the bars to their end values, so the saved picture does not depend on how far an
    // animation has run.
    for (MetricBarView *bar : card->shownBars())
        bar->finishAnimation();
    savePng(view, u"onboarding-demo-card"_s);
}

TEST_F(Tour, DemoCardActionsLeaveTheListAndItsOrderAlone)
{
    // With one server a move could not change the order; with two it would show.
    const Server second = remoteServer(u"db"_s);
    store->addServer(second);
    const auto ids = [&] {
        QList<QUuid> result;
        for (const Server &server : store->servers())
            result.append(server.id);
        return result;
    };
    const QList<QUuid> before = ids();
    ASSERT_EQ(before.size(), 2);
    ui.setOnboardingStep(1);
    tour();
    ServerCardView *card = demoCard();
    ASSERT_TRUE(card);

    // Finds a visible button by its tooltip. Null when there is none, which click() reports as a
    // failure.
    const auto buttonWithHelp = [&](const QString &help) -> PlainButton * {
        for (PlainButton *candidate : card->findChildren<PlainButton *>()) {
            if (candidate->toolTip() == help && candidate->isVisibleTo(card))
                return candidate;
        }
        return nullptr;
    };
    click(buttonWithHelp(u"Pause monitoring"_s));
    EXPECT_EQ(ids(), before);

    // The test owns the menu and frees it. The actions are triggered directly, so the menu need
    // not be opened.
    std::unique_ptr<QMenu> menu(card->contextMenu());
    for (QAction *action : menu->actions()) {
        if (action->text() == u"Move Up"_s || action->text() == u"Move Down"_s)
            action->trigger();
    }
    settleEvents();
    EXPECT_EQ(ids(), before);

    // Both files are deleted first, so finding them again proves that Remove wrote them and that
    // they are not left from an earlier save.
    QFile::remove(serversFile());
    QFile::remove(settingsFile());
    click(buttonWithHelp(u"Remove server from Norvanta"_s));
    EXPECT_EQ(ids(), before);
    EXPECT_TRUE(QFile::exists(serversFile()));
    EXPECT_TRUE(QFile::exists(settingsFile()));
    const std::optional<QList<Server>> saved = Server::decodeList(TestSupport::readFile(serversFile()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), before.size());
    // Searches the raw bytes, so the demo id would be found in any field, not only as a decoded
    // server's id.
    EXPECT_FALSE(TestSupport::readFile(serversFile()).contains("00000000-0000-0000-0000-000000000001"));
}

// The pins are a std::set, so the order in which a row lists them cannot reach the preview.
struct PreviewCase
{
    const char *name;
    std::set<MenuBarItem> pinned;
    QString expected;
};

class Preview : public testing::TestWithParam<PreviewCase>
{
};

TEST_P(Preview, DemoTextsOfThePinsInTheirOwnOrder)
{
    EXPECT_EQ(OnboardingView::liveMenuBarPreview(GetParam().pinned), GetParam().expected);
}

// The average temperature and the server status appear as bare values, the other items with a
// short name in front. With nothing pinned the app's name takes their place, so the text is not
// empty.
INSTANTIATE_TEST_SUITE_P(OnboardingView,
                         Preview,
                         testing::Values(PreviewCase { "Defaults", PinRules::pinPresetDefault, u"36°C • 2 OK"_s },
                                         PreviewCase {
                                             "All",
                                             PinRules::pinPresetAllItems,
                                             u"36°C • Peak 42°C • SSD 32°C • CPU 12% • GPU 8% • RAM 69% • 2 OK"_s },
                                         PreviewCase { "OnlyRam", { MenuBarItem::ramUsage }, u"RAM 69%"_s },
                                         PreviewCase { "None", {}, u"Norvanta"_s }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Tour, CheckboxesAndPresetsChangeTheRealPinsAndSave)
{
    ui.setOnboardingStep(3);
    OnboardingView &view = tour();
    const auto box = [&](MenuBarItem item) {
        return view.findChild<QCheckBox *>(u"pin."_s + MenuBarItems::rawValue(item));
    };
    const auto sample = [&](MenuBarItem item) {
        return view.findChild<QLabel *>(u"preview."_s + MenuBarItems::rawValue(item));
    };
    // A file that cannot be decoded yields a set with only the CPU item. An empty set would let a
    // failed read pass the check made after every box is switched off.
    const auto savedPins = [&] {
        const std::optional<AppSettings> saved = AppSettings::decode(TestSupport::readFile(settingsFile()));
        return saved ? saved->pinnedMenuBarItems : std::set<MenuBarItem> { MenuBarItem::cpuUsage };
    };
    EXPECT_EQ(textOf(view, "menuBarPreview"), u"36°C • 2 OK"_s);

    click(view.findChild<PlainButton *>(u"pinAllButton"_s));
    EXPECT_EQ(store->settings().pinnedMenuBarItems, PinRules::pinPresetAllItems);
    EXPECT_EQ(savedPins(), PinRules::pinPresetAllItems);
    EXPECT_EQ(textOf(view, "menuBarPreview"), u"36°C • Peak 42°C • SSD 32°C • CPU 12% • GPU 8% • RAM 69% • 2 OK"_s);
    // Goes through all the menu bar items, so one without a box or a sample label cannot be passed
    // over.
    for (const MenuBarItem item : MenuBarItems::allCases) {
        EXPECT_TRUE(box(item)->isChecked()) << MenuBarItems::rawValue(item).toStdString();
        EXPECT_EQ(textColor(sample(item)), Palette::blue());
    }

    // Every box off: the plain name; then status first and SoC second still draw SoC first.
    for (const MenuBarItem item : MenuBarItems::allCases)
        click(box(item));
    EXPECT_TRUE(store->settings().pinnedMenuBarItems.empty());
    EXPECT_TRUE(savedPins().empty());
    EXPECT_EQ(textOf(view, "menuBarPreview"), u"Norvanta"_s);
    EXPECT_EQ(textColor(sample(MenuBarItem::socTemp)), Palette::secondary());
    click(box(MenuBarItem::serverStatus));
    click(box(MenuBarItem::socTemp));
    EXPECT_EQ(textOf(view, "menuBarPreview"), u"36°C • 2 OK"_s);

    // The sample text is part of the box's label: clicking it clicks the box.
    QTest::mouseClick(sample(MenuBarItem::ramUsage)->parentWidget(),
                      Qt::LeftButton,
                      {},
                      sample(MenuBarItem::ramUsage)->geometry().center());
    // geometry() is in the parent's coordinates, so the press above is sent to the parent at the
    // point where the sample lies. It bypasses click(), so the events have to be settled here.
    settleEvents();
    EXPECT_EQ(textOf(view, "menuBarPreview"), u"36°C • RAM 69% • 2 OK"_s);
    // The sample beside the box has its own fixed text, 42%, and is not fed from the preview,
    // which says 69%.
    EXPECT_EQ(sample(MenuBarItem::ramUsage)->text(), u"RAM 42%"_s);
    EXPECT_TRUE(box(MenuBarItem::ramUsage)->isChecked());

    click(view.findChild<PlainButton *>(u"resetButton"_s));
    EXPECT_EQ(store->settings().pinnedMenuBarItems, PinRules::pinPresetDefault);
    EXPECT_EQ(savedPins(), PinRules::pinPresetDefault);
    EXPECT_FALSE(box(MenuBarItem::ramUsage)->isChecked());

    // The accessibility bus's Toggle and Press pin and unpin as a click does.
    for (const Flip way : { Flip::AccessibleToggle, Flip::AccessiblePress }) {
        SCOPED_TRACE(name(way));
        // Read anew in each round: the reset left the peak unpinned, so the first way pins it and
        // the second unpins it.
        const bool was = store->settings().isPinned(MenuBarItem::peakTemp);
        flip(box(MenuBarItem::peakTemp), way);
        // The file is read before events are settled, so the save must happen within the flip
        // itself. The box and the preview are checked only afterwards.
        EXPECT_EQ(savedPins().contains(MenuBarItem::peakTemp), !was);
        settleEvents();
        EXPECT_EQ(box(MenuBarItem::peakTemp)->isChecked(), !was);
        EXPECT_EQ(textOf(view, "menuBarPreview"), was ? u"36°C • 2 OK"_s : u"36°C • Peak 42°C • 2 OK"_s);
    }
}

TEST_F(Tour, FinishingSavesTheFlagBeforeTheCallbackAndKeepsStepAndPins)
{
    ui.setOnboardingStep(3);
    OnboardingView &view = tour();
    // Moves the pins away from the defaults, so a reset to them on finishing would be noticed.
    click(view.findChild<QCheckBox *>(u"pin.cpuUsage"_s));
    const std::set<MenuBarItem> pins = store->settings().pinnedMenuBarItems;
    // Forward, back and forward again: reaching the last step, even twice, neither runs the
    // callback nor sets the flag.
    click(button("nextButton"));
    click(button("backButton"));
    click(button("nextButton"));
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(store->settings().hasCompletedOnboarding);

    click(button("finishButton"));
    // Asserted, not just expected, because the lines below index the first entry.
    ASSERT_EQ(completions.size(), 1U);
    // Both flags were taken inside the callback, so they prove the order: store and file first,
    // callback second.
    EXPECT_TRUE(completions[0].flagInStore);
    EXPECT_TRUE(completions[0].flagInFile);
    EXPECT_EQ(ui.onboardingStep(), 4);
    EXPECT_EQ(store->settings().pinnedMenuBarItems, pins);
}

TEST_F(Tour, ACallbackThatDeletesTheViewIsSafe)
{
    ui.setOnboardingStep(4);
    tour();
    bool called = false;
    // Replaces the callback given in tour(). The captures are used after the view is gone, so the
    // view must run the callback from a copy that outlives it, and must touch none of its own
    // members afterwards.
    view->setOnComplete([&] {
        view.reset();
        called = true;
    });
    QPushButton *finish = button("finishButton");
    ASSERT_TRUE(finish);
    // Called directly, not through click(), because the button dies during the call. The pointer
    // dangles from here on and is not used again.
    finish->click();
    EXPECT_TRUE(called);
    EXPECT_FALSE(view);
}

TEST_F(Tour, TheDemoServerNeverReachesTheStoreOrItsFile)
{
    ui.setOnboardingStep(1);
    tour();
    click(button("nextButton"));
    // Saves explicitly, so the file holds the store's present state when it is searched below.
    ASSERT_TRUE(store->save());
    for (const Server &server : store->servers())
        EXPECT_NE(server.id, OnboardingView::demoServerId());
    EXPECT_FALSE(TestSupport::readFile(serversFile()).contains("00000000-0000-0000-0000-000000000001"));
}

TEST(AppIcon, LooksUpTheResourceAndFallsBackToNothing)
{
    const std::optional<QPixmap> icon = AppIcon::appIconImage(28);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(28, 28));
    const QImage image = icon->toImage();
    // The centre is opaque and the corner fully clear, so the image was really drawn and has its
    // rounded shape.
    EXPECT_EQ(qAlpha(image.pixel(14, 14)), 255);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0); // rounded corners

    // The second argument is the pixel ratio: 84 at a ratio of 2 gives 168 pixels a side, while
    // the size in layout units stays 84.
    const std::optional<QPixmap> sharp = AppIcon::appIconImage(84, 2);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->size(), QSize(168, 168));
    EXPECT_EQ(sharp->deviceIndependentSize(), QSizeF(84, 84));

    // Both the resource path and the theme name are unknown here, so neither lookup can succeed
    // and the result is empty.
    EXPECT_FALSE(AppIcon::appIconImage(28, 1, u":/icons/missing.svg"_s, u"norvanta-missing-icon"_s));
    EXPECT_FALSE(AppIcon::windowIcon().isNull());
}

TEST_F(Tour, HeaderAndWelcomeShowTheAppIcon)
{
    OnboardingView &view = tour();
    const auto *header = view.findChild<QWidget *>(u"headerIcon"_s);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->size(), QSize(28, 28));
    EXPECT_FALSE(qobject_cast<const QLabel *>(header)); // the image, not the symbol fallback
    const auto *welcome = view.findChild<QLabel *>(u"welcomeIcon"_s);
    ASSERT_TRUE(welcome);
    // The fallback tile measures 80 by 80, so the size also tells which of the two is shown.
    EXPECT_EQ(welcome->size(), QSize(84, 84));
}

// Without the icon the header shows the blue waveform symbol, the welcome step a blue-to-cyan tile
// under the white one.
TEST_F(Tour, WithoutTheAppIconHeaderAndWelcomeShowTheirFallbacks)
{
    // Made before tour(), so the view is built with no icon to find, and it lives to the end of
    // the test. The assertion below makes sure that the icon is really gone, as otherwise the
    // fallbacks would not be reached.
    const NoAppIcon noIcon;
    ASSERT_FALSE(AppIcon::appIconImage(28));
    OnboardingView &view = tour();

    const auto *header = view.findChild<SymbolLabel *>(u"headerIcon"_s);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->symbolName(), u"waveform.path.ecg"_s);
    EXPECT_EQ(header->color(), Palette::blue());

    // The fallback has the same object name as the image label, so it is looked up as a plain
    // widget and told apart by its size and its symbol.
    QWidget *tile = view.findChild<QWidget *>(u"welcomeIcon"_s);
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->isVisible());
    EXPECT_EQ(tile->size(), QSize(80, 80));
    const auto *symbol = tile->findChild<SymbolLabel *>();
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->symbolName(), u"waveform.path.ecg"_s);
    EXPECT_EQ(symbol->color(), QColor(Qt::white));
    // Blue at the top-left, cyan at the bottom-right, outside the symbol's square.
    const QImage image = tile->grab().toImage();
    // Sum of the differences in red, green and blue: 0 for equal colours, 765 between black and
    // white.
    const auto distance = [](QColor a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // The point is given in eightieths of the picture and scaled to its pixels, so it stays in
    // place at another pixel ratio: in a picture 160 wide, 12 becomes 24. 12 and 68 lie equally
    // far from their corners.
    const QColor topLeft = image.pixelColor(image.width() * 12 / 80, image.height() * 12 / 80);
    const QColor bottomRight = image.pixelColor(image.width() * 68 / 80, image.height() * 68 / 80);
    // At these points the gradient is already a mixture, so the test asks which end colour is
    // nearer and not for an exact match.
    EXPECT_LT(distance(topLeft, Palette::blue()), distance(topLeft, Palette::cyan())) << topLeft.name().toStdString();
    EXPECT_LT(distance(bottomRight, Palette::cyan()), distance(bottomRight, Palette::blue()))
        << bottomRight.name().toStdString();
    savePng(view, u"onboarding-step0-no-icon"_s);
}

TEST_F(Tour, SavesThePngsOfTheFiveSteps)
{
    ui.setMacInfo(snapshot());
    OnboardingView &view = tour();
    // Names the base class, so the widget's real size is taken whatever the view itself may call
    // size.
    EXPECT_EQ(view.QWidget::size(), QSize(540, 510));
    const QWidget *area = view.findChild<QWidget *>(u"stepArea"_s);
    ASSERT_TRUE(area);
    // The height at step 0 is the measure for the others: buttons come and go in the footer, and
    // the area above it must not move with them.
    const int height = area->height();
    for (int step = 0; step < OnboardingView::stepCount; ++step) {
        // Steps through one and the same view, so a size left over from the step before would show
        // too.
        goTo(step);
        EXPECT_EQ(area->height(), height) << "the footer changed height at step " << step;
        for (MetricBarView *bar : demoCard()->shownBars())
            bar->finishAnimation();
        savePng(view, u"onboarding-step"_s + QString::number(step));
    }
}
} // namespace
