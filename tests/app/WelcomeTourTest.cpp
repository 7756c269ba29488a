/*
 * Walks through the first-start welcome window using the real delegate, store and settings file.
 * Each test launches the app, jumps to a tour step through the UI state and clicks real buttons.
 * It then drops the delegate and launches again on the same folder to see what was remembered.
 * Finishing must be remembered, while merely closing the window must not.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "AppDelegate.h"
#include "PopoverWindow.h"
#include "StatusItem.h"
#include "models/UIState.h"
#include "support/StoreFixture.h"
#include "support/TestMachine.h"
#include "views/tour/OnboardingView.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// The welcome window of a first start, on the offscreen platform with a store on a temporary folder.
class WelcomeTour : public StoreFixture
{
protected:
    AppDelegate &launch()
    {
        ServerStore::Dependencies store = dependencies();
        // Time stands still at one hour. The readings are left empty, so the CPU shows as 0% in
        // the label.
        store.clock.steady = [] { return std::chrono::steady_clock::time_point(1h); };
        delegate = std::make_unique<AppDelegate>(
            AppDelegate::Dependencies { .store = store, .readings = {}, .views = machine.views() });
        delegate->applicationDidFinishLaunching();
        return *delegate;
    }

    void TearDown() override
    {
        delegate.reset();
    }

    // Null when no welcome window is open, as on a start after completion. The window keeps
    // ownership.
    OnboardingView *tour() const
    {
        QWidget *window = delegate->onboardingWindow();
        return window ? window->findChild<OnboardingView *>() : nullptr;
    }

    TestMachine machine; // outlives the delegate
    std::unique_ptr<AppDelegate> delegate;
};

// Records, when the window hides, what the files and the popover say at that moment.
class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget *window, std::function<void()> onHide)
        : m_onHide(std::move(onHide))
    {
        // An event filter sees the hide event before the window handles it, so the callback runs
        // in the middle of closing.
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_onHide();
        // False passes the event on; the watcher observes and does not block.
        return false;
    }

private:
    std::function<void()> m_onHide;
};

TEST_F(WelcomeTour, FinishingSavesTheFlagClosesTheWindowThenOpensTheDashboard)
{
    launch();
    QWidget *window = delegate->onboardingWindow();
    ASSERT_TRUE(window && tour());
    EXPECT_FALSE(window->windowIcon().isNull());
    // The finish button is looked up after this jump, once pending events have let the view catch
    // up.
    delegate->ui()->setOnboardingStep(4);
    TestSupport::flushEvents();

    // Empty until the window hides. If that does not happen, both comparisons below fail, which a
    // plain false would hide for the popover.
    std::optional<bool> flagWhenHidden;
    std::optional<bool> popoverWhenHidden;
    HideWatcher watcher(window, [&] {
        // Reads the file and not the store, so it proves that the flag was on disk before the
        // window went away. An unreadable file counts as false.
        const std::optional<AppSettings> saved = AppSettings::decode(TestSupport::readFile(settingsFile()));
        flagWhenHidden = saved && saved->hasCompletedOnboarding;
        popoverWhenHidden = delegate->popover()->isShown();
    });
    auto *finish = tour()->findChild<QPushButton *>(u"finishButton"_s);
    ASSERT_TRUE(finish);
    QTest::mouseClick(finish, Qt::LeftButton);
    TestSupport::flushEvents();

    EXPECT_EQ(flagWhenHidden, true);
    EXPECT_EQ(popoverWhenHidden, false);
    EXPECT_FALSE(window->isVisible());
    // The popover was still closed while the window was hiding and is open now, which fixes the
    // order of the two steps.
    EXPECT_TRUE(delegate->popover()->isShown());

    // The next start opens no welcome window.
    delegate.reset();
    // The second launch finds the settings saved by the first.
    launch();
    EXPECT_FALSE(delegate->onboardingWindow());
}

TEST_F(WelcomeTour, ThePinningStepChangesTheRealTrayLabel)
{
    launch();
    ASSERT_TRUE(tour());
    delegate->ui()->setOnboardingStep(3);
    TestSupport::flushEvents();
    const QString before = delegate->statusItem()->title();
    EXPECT_FALSE(before.contains(u"CPU"_s)) << before.toStdString();

    // Adds CPU to the two default pins.
    QTest::mouseClick(tour()->findChild<QCheckBox *>(u"pin.cpuUsage"_s), Qt::LeftButton);
    TestSupport::flushEvents();
    EXPECT_TRUE(delegate->statusItem()->title().contains(u"CPU 0%"_s)) << delegate->statusItem()->title().toStdString();

    // All three pins are set by now, so each click removes one. The empty set leaves an empty
    // title.
    for (const char *item : { "pin.socTemp", "pin.cpuUsage", "pin.serverStatus" })
        QTest::mouseClick(tour()->findChild<QCheckBox *>(QString::fromLatin1(item)), Qt::LeftButton);
    TestSupport::flushEvents();
    EXPECT_EQ(delegate->statusItem()->title(), QString());

    // Closing the window is no completion: it opens again at the next start.
    delegate->onboardingWindow()->close();
    delegate.reset();
    launch();
    EXPECT_TRUE(delegate->onboardingWindow());
}
} // namespace
