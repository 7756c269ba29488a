/*
 * Runs an AppDelegate through launch, status item clicks, sheet changes, outside presses and
 * termination, and checks the windows, UI flags, status text and saved files that result. Every
 * test calls launch() first, because the delegate pointer is null until then and popoverShown()
 * dereferences it. Time for the click guard comes from the fixture's now, which moves only when a
 * test adds to it. Results that arrive through the event loop are read after
 * TestSupport::flushEvents(), while those expected within the call itself are read directly.
 */
#include "AppDelegate.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include "PopoverWindow.h"
#include "StatusItem.h"
#include "models/UIState.h"
#include "services/PinRules.h"
#include "support/StoreFixture.h"
#include "support/TestMachine.h"
#include "views/dashboard/MenuBarView.h"
#include "views/tour/OnboardingView.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// A delegate on the offscreen platform with a store on a temporary folder, a fake collector, no bus
// (tray icon backend) and a clock the test moves.
class AppDelegateTest : public StoreFixture
{
protected:
    // Builds and starts the delegate. The settings file is written first so that it is there for
    // the store to load; with false nothing is written, the completion flag is absent and the
    // welcome window opens.
    AppDelegate &launch(bool onboardingCompleted = true)
    {
        if (onboardingCompleted)
            TestSupport::writeFile(settingsFile(), R"({"hasCompletedOnboarding": true})");
        ServerStore::Dependencies store = dependencies();
        // Captures the fixture rather than a value, so a later change to now is seen by the
        // running store.
        store.clock.steady = [this] { return now; };
        delegate = std::make_unique<AppDelegate>(
            AppDelegate::Dependencies { .store = store, .readings = {}, .views = machine.views() });
        delegate->applicationDidFinishLaunching();
        return *delegate;
    }

    // Destroys the delegate while the fixture is still whole, since its clock reads now and its
    // views use machine. GoogleTest runs this after a failed ASSERT too.
    void TearDown() override
    {
        delegate.reset();
    }

    bool popoverShown() const
    {
        return delegate->popover()->isShown();
    }

    // Starts an hour past the clock's zero, so a time stamp left at zero lies far outside the
    // quarter second.
    std::chrono::steady_clock::time_point now { 1h };
    TestMachine machine; // outlives the delegate
    std::unique_ptr<AppDelegate> delegate;
};

// The popover closes at 100 ms. A click 249 ms later is ignored and one at exactly 250 ms opens
// it, so the bound is exclusive. The ignored click must not restart the guard, or the last click,
// 1 ms after it, would be ignored as well.
TEST_F(AppDelegateTest, ClickWithinAQuarterSecondOfClosingDoesNothing)
{
    launch();
    EXPECT_FALSE(popoverShown());
    delegate->statusBarButtonClicked();
    EXPECT_TRUE(popoverShown());
    now += 100ms;
    delegate->statusBarButtonClicked();
    EXPECT_FALSE(popoverShown());

    now += 249ms;
    delegate->statusBarButtonClicked();
    EXPECT_FALSE(popoverShown());
    now += 1ms;
    delegate->statusBarButtonClicked();
    EXPECT_TRUE(popoverShown());
}

TEST_F(AppDelegateTest, PopoverIsAFramelessToolWindowOfTheDashboardSize)
{
    launch();
    delegate->showPopover();
    const PopoverWindow *popover = delegate->popover();
    EXPECT_EQ(popover->windowType(), Qt::Tool);
    EXPECT_TRUE(popover->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(popover->size(), QSize(400, 560));
    EXPECT_TRUE(delegate->hasEventMonitor());
}

TEST_F(AppDelegateTest, WindowTakesTheSheetsSizeAndReturnsToTheDashboards)
{
    launch();
    delegate->showPopover();
    PopoverWindow *popover = delegate->popover();
    delegate->ui()->setShowingAddServer(true);
    TestSupport::flushEvents();
    EXPECT_EQ(popover->size(), QSize(480, 460));
    // No events run between these two writes, so the window goes from one sheet to the other
    // within a single flush.
    delegate->ui()->setShowingAddServer(false);
    delegate->ui()->setShowingSettings(true);
    TestSupport::flushEvents();
    EXPECT_EQ(popover->size(), QSize(400, 560));
    delegate->ui()->setShowingSettings(false);
    TestSupport::flushEvents();
    EXPECT_EQ(popover->size(), QSize(400, 560));
}

TEST_F(AppDelegateTest, ClosingClearsTheThreeSheetFlagsInOrderAndStopsTheMonitor)
{
    launch();
    delegate->showPopover();
    UIState &ui = *delegate->ui();
    ui.setShowingAddServer(true);
    ui.setShowingSettings(true);
    ui.setShowingMacInfoSheet(true);
    // Connected after the flags are raised, so the list holds only the changes made by
    // closePopover(). It is compared without a flush: the flags must be cleared before the call
    // returns.
    QStringList writes;
    QObject::connect(&ui, &UIState::showingAddServerChanged, [&] { writes.append(u"addServer"_s); });
    QObject::connect(&ui, &UIState::showingSettingsChanged, [&] { writes.append(u"settings"_s); });
    QObject::connect(&ui, &UIState::showingMacInfoSheetChanged, [&] { writes.append(u"macInfo"_s); });

    delegate->closePopover();
    EXPECT_EQ(writes, (QStringList { u"addServer"_s, u"settings"_s, u"macInfo"_s }));
    EXPECT_FALSE(ui.showingAddServer() || ui.showingSettings() || ui.showingMacInfoSheet());
    EXPECT_FALSE(popoverShown());
    EXPECT_FALSE(delegate->hasEventMonitor());
}

TEST_F(AppDelegateTest, EveryShowBuildsANewDashboardPage)
{
    launch();
    delegate->showPopover();
    // A QPointer turns null when its widget is destroyed, so the old page's release can be
    // observed and a reused address cannot pass for the same page.
    QPointer<QWidget> first = delegate->popover()->content();
    ASSERT_TRUE(qobject_cast<MenuBarView *>(first.data()));
    delegate->closePopover();
    delegate->showPopover();
    QPointer<QWidget> second = delegate->popover()->content();
    ASSERT_TRUE(qobject_cast<MenuBarView *>(second.data()));
    EXPECT_NE(first, second);
    TestSupport::flushEvents();
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(second.isNull());
}

TEST_F(AppDelegateTest, WelcomeWindowOpensAtLaunchUntilTheTourIsCompleted)
{
    launch(false);
    QWidget *window = delegate->onboardingWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"Welcome to Norvanta"_s);
    EXPECT_EQ(window->size(), QSize(540, 510));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->findChild<OnboardingView *>());
    EXPECT_FALSE(popoverShown());
}

TEST_F(AppDelegateTest, NoWelcomeWindowOnceTheTourIsCompleted)
{
    launch(true);
    EXPECT_FALSE(delegate->onboardingWindow());
    EXPECT_FALSE(popoverShown());
}

TEST_F(AppDelegateTest, CompletingTheTourClosesTheWindowAndOpensThePopover)
{
    launch(false);
    QWidget *window = delegate->onboardingWindow();
    const auto *view = window->findChild<OnboardingView *>();
    ASSERT_TRUE(view && view->onComplete());
    // Calls the presenter's callback directly, bypassing the view's own finishing step, so only
    // the window switch is tested. The assertion above rules out an empty std::function, which
    // would throw here.
    view->onComplete()();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(popoverShown());

    // Kept: the next request shows the same window again.
    delegate->showOnboardingWindow();
    EXPECT_EQ(delegate->onboardingWindow(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AppDelegateTest, PressOutsideThePopoverClosesItAndClearsTheSheets)
{
    // The tour is left uncompleted so that the welcome window exists as a second window of the
    // application to press on.
    launch(false);
    delegate->showPopover();
    delegate->ui()->setShowingSettings(true);

    QTest::mouseClick(delegate->popover()->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    TestSupport::flushEvents();
    EXPECT_TRUE(popoverShown());

    // A right press counts as outside too, not just a left one.
    QTest::mouseClick(delegate->onboardingWindow()->windowHandle(), Qt::RightButton, {}, QPoint(20, 20));
    TestSupport::flushEvents();
    EXPECT_FALSE(popoverShown());
    EXPECT_FALSE(delegate->ui()->showingSettings());
    EXPECT_FALSE(delegate->hasEventMonitor());

    // The guard holds for the closing click's time stamp too.
    delegate->statusBarButtonClicked();
    EXPECT_FALSE(popoverShown());
}

TEST_F(AppDelegateTest, BecomingInactiveClosesThePopover)
{
    launch();
    delegate->showPopover();
    delegate->ui()->setShowingMacInfoSheet(true);
    // Emitted by hand, so no real focus change is needed; the application's own state stays as it
    // was.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    TestSupport::flushEvents();
    EXPECT_FALSE(popoverShown());
    EXPECT_FALSE(delegate->ui()->showingMacInfoSheet());
}

// Hiding the window directly skips the work of closePopover(): the sheet flag survives and the
// click guard does not start, so a click with now unchanged opens the popover at once.
TEST_F(AppDelegateTest, PopoverHiddenOtherwiseOnlyDropsTheMonitor)
{
    launch();
    delegate->showPopover();
    delegate->ui()->setShowingAddServer(true);
    delegate->popover()->hide();
    TestSupport::flushEvents();
    EXPECT_FALSE(delegate->hasEventMonitor());
    EXPECT_TRUE(delegate->ui()->showingAddServer());
    delegate->statusBarButtonClicked();
    EXPECT_TRUE(popoverShown());
}

TEST_F(AppDelegateTest, StatusItemIsRedrawnAtLaunchAndAfterEachStoreChange)
{
    launch();
    StatusItem &item = *delegate->statusItem();
    // Drawn at once: the local machine has no sample yet.
    EXPECT_EQ(item.symbolName(), u"exclamationmark.triangle.fill"_s);
    EXPECT_EQ(item.title(), u" --°C • ALL OFF"_s);
    // Waits up to ten seconds of real time, running the event loop, for the first sample; now
    // stands still meanwhile. The flush after it lets the queued redraw happen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate->store()->servers().first().metrics.has_value(); }, 10000));
    TestSupport::flushEvents();
    EXPECT_EQ(item.symbolName(), u"thermometer.medium"_s);
    EXPECT_EQ(item.title(), u" --°C • 1 OK"_s);

    // Pinning a metric replaces the server summary with that metric's symbol and text.
    PinRules::applyPinPreset(*delegate->store(), { MenuBarItem::cpuUsage });
    // The redraw is queued behind the change notification.
    EXPECT_EQ(item.symbolName(), u"thermometer.medium"_s);
    TestSupport::flushEvents();
    EXPECT_EQ(item.symbolName(), u"cpu"_s);
    EXPECT_EQ(item.title(), u" CPU 0%"_s);
    EXPECT_EQ(item.toolTip(), u"CPU 0%"_s);
}

TEST_F(AppDelegateTest, TerminationSavesBothFiles)
{
    launch();
    // Both files are removed first, because launch() itself writes the settings file; their
    // presence afterwards proves that termination saved them.
    QFile::remove(serversFile());
    QFile::remove(settingsFile());
    delegate->applicationWillTerminate();
    EXPECT_TRUE(QFile::exists(serversFile()));
    EXPECT_TRUE(QFile::exists(settingsFile()));
}
} // namespace
