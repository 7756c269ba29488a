/*
 * Shows a real SettingsView and checks what each control changes in the store, what reaches the
 * settings file and what the widgets then display. The sliders and the sound toggle change only
 * the store, while the label toggle, the pin boxes and the presets also save at once. Changes not
 * yet saved reach the file with the next refresh, on Done or Escape, or on quit. Widgets follow
 * the store while events settle, so tests read the store and the file first and the widgets after
 * settleEvents. One test hosts the view in MenuBarView to cover the tour that opens over it.
 */
#include "views/sheets/SettingsView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "services/PinRules.h"
#include "support/Builders.h"
#include "support/TestSupport.h"
#include "support/ViewFixture.h"
#include "views/dashboard/MenuBarView.h"
#include "views/kit/Palette.h"
#include "views/tour/OnboardingView.h"

using namespace Qt::StringLiterals;
using namespace TestSupport;
using namespace std::chrono_literals;

namespace
{
// The UI state and the file paths belong to the fixture and are shared by the views a test builds,
// so flags and saved settings outlive a single view.
class Settings : public ViewFixture
{
protected:
    ServerStore &settledStore()
    {
        return storeWith({ remoteServer(u"a"_s) });
    }

    // The view shown and synced, as the dashboard would host it.
    std::unique_ptr<SettingsView> shownView(
        ServerStore &store, std::function<void()> quit = [] {})
    {
        // The quit action is replaced in the context before the view is built from it. By default
        // it does nothing, so a click on Quit cannot end the test program.
        ViewContext viewContext = context(store);
        viewContext.machine.quit = std::move(quit);
        auto view = std::make_unique<SettingsView>(viewContext);
        view->show();
        settleEvents();
        return view;
    }

    static void click(QWidget *widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Content that does not decode reads as default settings, so a check for a value equal to the
    // default does not by itself show that a save took place.
    AppSettings savedSettings() const
    {
        return AppSettings::decode(TestSupport::readFile(settingsFile())).value_or(AppSettings {});
    }

    bool bothFilesExist() const
    {
        return QFile::exists(serversFile()) && QFile::exists(settingsFile());
    }

    // Lets a later existence check show that the files were written after this point. A failed
    // assertion in a helper ends only the helper, so the calling test goes on with the failure
    // recorded.
    void removeBothFiles() const
    {
        QFile::remove(serversFile());
        QFile::remove(settingsFile());
        ASSERT_FALSE(QFile::exists(serversFile()) || QFile::exists(settingsFile()));
    }

    static QColor textColor(QLabel *label)
    {
        return label->palette().color(QPalette::WindowText);
    }
};

TEST_F(Settings, IntervalSliderWritesEveryStepAndRestartsTheTimerWithoutSaving)
{
    ServerStore &store = settledStore();
    ASSERT_EQ(store.settings().refreshIntervalSeconds, 30);
    // Writes the file once, so there are bytes to compare with after the slider has moved.
    store.save();
    const QByteArray before = TestSupport::readFile(settingsFile());
    auto view = shownView(store);
    auto *slider = child<QSlider>(*view, u"refreshIntervalSlider"_s);
    ASSERT_TRUE(slider);
    EXPECT_EQ(child<QLabel>(*view, u"refreshIntervalValue"_s)->text(), u"30 seconds"_s);

    QSignalSpy changes(&store, &ServerStore::settingsChanged);
    std::vector<qint64> written;
    std::vector<std::chrono::milliseconds> timers;
    // Each key press is one step of 5 seconds. The store and its timer are read inside the loop
    // without settling events, so both must change within the key press itself: 30 becomes 35, 40
    // and 45.
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(slider, Qt::Key_Right);
        written.push_back(store.settings().refreshIntervalSeconds);
        timers.push_back(store.refreshTimerInterval());
    }
    EXPECT_EQ(written, (std::vector<qint64> { 35, 40, 45 }));
    EXPECT_EQ(timers, (std::vector<std::chrono::milliseconds> { 35s, 40s, 45s }));
    // One signal per step: a slider that wrote its value back after the store changed would raise
    // the count.
    EXPECT_EQ(changes.count(), 3);
    settleEvents();
    EXPECT_EQ(child<QLabel>(*view, u"refreshIntervalValue"_s)->text(), u"45 seconds"_s);
    // Comparing the bytes rules out any save, even one that would have changed nothing.
    EXPECT_EQ(TestSupport::readFile(settingsFile()), before);

    // The wheel scrolls the sheet past the slider and leaves the interval alone.
    QWheelEvent wheel(QPointF(slider->rect().center()),
                      slider->mapToGlobal(QPointF(slider->rect().center())),
                      QPoint(),
                      QPoint(0, -120),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
    // The angle of -120 is one notch of an ordinary mouse wheel. Sending the event straight to the
    // slider means that it is delivered when the call returns.
    QApplication::sendEvent(slider, &wheel);
    EXPECT_EQ(store.settings().refreshIntervalSeconds, 45);

    // The next refresh's save carries it to the file.
    ASSERT_TRUE(TestSupport::waitFor(store.refreshAll()));
    // The slider never saved, so 45 can have reached the file only through the refresh.
    EXPECT_EQ(savedSettings().refreshIntervalSeconds, 45);
}

// Screen readers read and set the slider in seconds, as its label shows them; the Increase action
// adds the step size it reads. A value between two steps (a drag, a value set) lands on the nearer one.
TEST_F(Settings, IntervalSliderSpeaksSecondsToTheAccessibilityBus)
{
    ServerStore &store = settledStore();
    auto view = shownView(store);
    auto *slider = child<QSlider>(*view, u"refreshIntervalSlider"_s);
    ASSERT_TRUE(slider);
    // Assistive tools use this interface in place of keys or the mouse. A value set through it has
    // to reach the store just like a key press does.
    QAccessibleValueInterface *value = QAccessible::queryAccessibleInterface(slider)->valueInterface();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->currentValue().toInt(), 30);
    EXPECT_EQ(value->minimumValue().toInt(), 10);
    EXPECT_EQ(value->maximumValue().toInt(), 120);
    EXPECT_EQ(value->minimumStepSize().toInt(), 5);

    // Does what an Increase action does: reads 30, adds the step size of 5 and sets 35.
    value->setCurrentValue(value->currentValue().toInt() + value->minimumStepSize().toInt());
    EXPECT_EQ(store.settings().refreshIntervalSeconds, 35);
    // 42 is 2 away from 40 and 3 away from 45, so it lands on 40. The store must get the stepped
    // value at once, without passing on the 42.
    value->setCurrentValue(42);
    EXPECT_EQ(store.settings().refreshIntervalSeconds, 40);
    EXPECT_EQ(store.refreshTimerInterval(), 40s);
    settleEvents();
    EXPECT_EQ(value->currentValue().toInt(), 40);
    EXPECT_EQ(child<QLabel>(*view, u"refreshIntervalValue"_s)->text(), u"40 seconds"_s);
}

TEST_F(Settings, StoredIntervalOutsideTheRangeIsShownAsStoredAndWrittenOnlyWhenMoved)
{
    // Three values the slider cannot represent: 5 is below its minimum of 10, 500 above its
    // maximum of 120, and 33 lies between two steps. The label shows each as stored, while the
    // knob goes to the nearest position it has.
    const struct
    {
        qint64 stored;
        QString shown;
        int position;
        Qt::Key key;
        // A key press counts from the knob and not from the stored value: 33 sits at 35 and moves
        // to 40, and 500 sits at 120 and moves to 115.
        qint64 moved;
    } rows[] = {
        { 5, u"5 seconds"_s, 10, Qt::Key_Right, 15 },
        { 500, u"500 seconds"_s, 120, Qt::Key_Left, 115 },
        { 33, u"33 seconds"_s, 35, Qt::Key_Right, 40 },
    };
    ServerStore &store = settledStore();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stored);
        AppSettings settings = store.settings();
        settings.refreshIntervalSeconds = row.stored;
        store.setSettings(settings);
        // Applies the stored interval to the timer explicitly, so the check on the timer below
        // does not depend on setSettings doing so.
        store.setupTimer();
        auto view = shownView(store);
        auto *slider = child<QSlider>(*view, u"refreshIntervalSlider"_s);
        ASSERT_TRUE(slider);
        EXPECT_EQ(child<QLabel>(*view, u"refreshIntervalValue"_s)->text(), row.shown);
        EXPECT_EQ(slider->value(), row.position);
        // Placing the knob must not write its position back, or just opening the sheet would turn
        // a stored 500 into 120.
        EXPECT_EQ(store.settings().refreshIntervalSeconds, row.stored);
        // The timer has its own lower limit: a stored 5 still refreshes no faster than every 10
        // seconds.
        EXPECT_GE(store.refreshTimerInterval(), 10s);

        QTest::keyClick(slider, row.key);
        EXPECT_EQ(store.settings().refreshIntervalSeconds, row.moved);
    }
}

TEST_F(Settings, DiskThresholdShowsTheRoundedPercentAndTheSliderOnlyWrites)
{
    // Label and knob work from the stored number independently. 200 is above the slider's range,
    // so the label reads "200%" while the knob stops at 98.
    const struct
    {
        double stored;
        QString shown;
        int position;
    } rows[] = {
        { 90, u"90%"_s, 90 },
        { 87.6, u"88%"_s, 88 },
        { 86.5, u"86%"_s, 87 }, // printf rounds the half to even; the knob just sits nearest
        { 200, u"200%"_s, 98 },
    };
    ServerStore &store = settledStore();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stored);
        AppSettings settings = store.settings();
        settings.alertDiskThresholdPercent = row.stored;
        store.setSettings(settings);
        auto view = shownView(store);
        EXPECT_EQ(child<QLabel>(*view, u"diskThresholdValue"_s)->text(), row.shown);
        EXPECT_EQ(child<QSlider>(*view, u"diskThresholdSlider"_s)->value(), row.position);
        EXPECT_EQ(store.settings().alertDiskThresholdPercent, row.stored);
    }

    store.save();
    const QByteArray before = TestSupport::readFile(settingsFile());
    // The store still holds 200 from the last row. The knob stands at 98, so one step to the left
    // writes 97 and not 199.
    auto view = shownView(store);
    QTest::keyClick(child<QSlider>(*view, u"diskThresholdSlider"_s), Qt::Key_Left);
    EXPECT_EQ(store.settings().alertDiskThresholdPercent, 97);
    settleEvents();
    EXPECT_EQ(child<QLabel>(*view, u"diskThresholdValue"_s)->text(), u"97%"_s);
    EXPECT_EQ(TestSupport::readFile(settingsFile()), before);
}

TEST_F(Settings, LabelToggleSavesAtOnceAndTheSoundToggleOnlyWrites)
{
    ServerStore &store = settledStore();
    auto view = shownView(store);
    auto *label = child<QCheckBox>(*view, u"showMenuBarLabel"_s);
    auto *sound = child<QCheckBox>(*view, u"soundAlerts"_s);
    ASSERT_TRUE(label && sound);
    // Both start switched on, so the checks for false below can pass only through the clicks.
    ASSERT_TRUE(label->isChecked() && sound->isChecked());

    click(label);
    EXPECT_FALSE(store.settings().showMenuBarLabel);
    EXPECT_FALSE(savedSettings().showMenuBarLabel);

    click(sound);
    EXPECT_FALSE(store.settings().soundAlerts);
    // The file was last written by the click on the label toggle, when sound was still on. The
    // order of the two clicks matters: with sound first, the label's save would have carried the
    // sound change along.
    EXPECT_TRUE(savedSettings().soundAlerts);
    settleEvents();
    EXPECT_FALSE(label->isChecked());
    EXPECT_FALSE(sound->isChecked());
}

TEST_F(Settings, PinCheckboxFlipsMembershipWhateverItShowsAndSaves)
{
    ServerStore &store = settledStore();
    auto view = shownView(store);
    for (const MenuBarItem item : MenuBarItems::allCases) {
        SCOPED_TRACE(MenuBarItems::rawValue(item).toStdString());
        auto *box = child<QCheckBox>(*view, u"pin."_s + MenuBarItems::rawValue(item));
        auto *preview = child<QLabel>(*view, u"preview."_s + MenuBarItems::rawValue(item));
        ASSERT_TRUE(box && preview);
        EXPECT_EQ(box->text(), MenuBarItems::title(item));
        EXPECT_EQ(preview->text(), MenuBarItems::previewExample(item));
        // Remembered before the click, because the items start from different states and the click
        // must reverse whichever one it finds.
        const bool was = store.settings().isPinned(item);
        EXPECT_EQ(box->isChecked(), was);
        // The sample text is blue for a pinned item and secondary otherwise, so it repeats the
        // state of the box in colour.
        EXPECT_EQ(textColor(preview), was ? Palette::blue() : Palette::secondary());

        click(box);
        EXPECT_EQ(store.settings().isPinned(item), !was);
        EXPECT_EQ(savedSettings().isPinned(item), !was);
        settleEvents();
        EXPECT_EQ(box->isChecked(), !was);
        EXPECT_EQ(textColor(preview), was ? Palette::secondary() : Palette::blue());
    }

    // The sample text belongs to the box's label: a click on it flips the pin too.
    auto *gpuPreview = child<QLabel>(*view, u"preview.gpuUsage"_s);
    const bool gpuWas = store.settings().isPinned(MenuBarItem::gpuUsage);
    // The click goes to the widget around the sample text, at the spot where the text lies, so
    // that widget has to pass it on to the pin.
    QTest::mouseClick(gpuPreview->parentWidget(), Qt::LeftButton, {}, gpuPreview->geometry().center());
    EXPECT_EQ(store.settings().isPinned(MenuBarItem::gpuUsage), !gpuWas);
    EXPECT_EQ(savedSettings().isPinned(MenuBarItem::gpuUsage), !gpuWas);

    // A box that still shows a pin removed elsewhere: the click pins it again rather than echoing "off".
    AppSettings settings = store.settings();
    settings.pinnedMenuBarItems = { MenuBarItem::socTemp };
    store.setSettings(settings);
    settleEvents();
    settings.pinnedMenuBarItems = {};
    store.setSettings(settings);
    // No events are settled after the pin was removed, so the box still shows its old check mark.
    // Settling here would update it and the case would be lost.
    auto *soc = child<QCheckBox>(*view, u"pin.socTemp"_s);
    ASSERT_TRUE(soc->isChecked());
    click(soc);
    // The click unchecks the box, yet the item ends up pinned: the handler reverses the stored
    // membership, from absent to present, and ignores what the box shows.
    EXPECT_EQ(store.settings().pinnedMenuBarItems, std::set<MenuBarItem> { MenuBarItem::socTemp });
    EXPECT_EQ(savedSettings().pinnedMenuBarItems, std::set<MenuBarItem> { MenuBarItem::socTemp });
}

// However a toggle is flipped, the setting changes (and is saved where the control saves), and the
// box then shows the setting.
TEST_F(Settings, TogglesActHoweverTheyAreFlippedAndShowTheSetting)
{
    ServerStore &store = settledStore();
    auto view = shownView(store);
    const struct
    {
        QString box;
        // Controls that save are read from the file and the sound toggle from the store, so one
        // comparison covers both the change and, where it applies, the save.
        std::function<bool()> setting;
    } controls[] = {
        { u"showMenuBarLabel"_s, [&] { return savedSettings().showMenuBarLabel; } },
        { u"soundAlerts"_s, [&] { return store.settings().soundAlerts; } },
        { u"pin.socTemp"_s, [&] { return savedSettings().isPinned(MenuBarItem::socTemp); } },
        { u"pin.gpuUsage"_s, [&] { return savedSettings().isPinned(MenuBarItem::gpuUsage); } },
    };
    for (const auto &control : controls) {
        auto *box = child<QCheckBox>(*view, control.box);
        ASSERT_TRUE(box);
        // The flips run one after the other on the same box, so each begins in the state the one
        // before it left.
        for (const Flip way : allFlips) {
            SCOPED_TRACE(control.box.toStdString() + ' ' + name(way));
            const bool was = control.setting();
            // Box and setting must agree before the flip; otherwise the checks after it could pass
            // for the wrong reason.
            ASSERT_EQ(box->isChecked(), was);
            flip(box, way);
            EXPECT_EQ(control.setting(), !was);
            settleEvents();
            EXPECT_EQ(box->isChecked(), !was);
        }
    }
}

TEST_F(Settings, PresetsReplaceThePinnedSetAndSave)
{
    ServerStore &store = settledStore();
    auto view = shownView(store);
    const struct
    {
        QString button;
        // Refers to the sets in PinRules without copying them, so the expected pins follow the
        // rules when those change.
        const std::set<MenuBarItem> &pinned;
    } rows[] = {
        { u"presetAll"_s, PinRules::pinPresetAllItems },
        { u"presetReset"_s, PinRules::pinPresetDefault },
        { u"presetResources"_s, PinRules::pinPresetResources },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.button.toStdString());
        auto *button = child<QAbstractButton>(*view, row.button);
        ASSERT_TRUE(button);
        click(button);
        EXPECT_EQ(store.settings().pinnedMenuBarItems, row.pinned);
        EXPECT_EQ(savedSettings().pinnedMenuBarItems, row.pinned);
    }
    // The resources preset ran last, so its result is what the boxes must show: the GPU pin on and
    // the SoC temperature off, although the preset before it had pinned that.
    settleEvents();
    EXPECT_TRUE(child<QCheckBox>(*view, u"pin.gpuUsage"_s)->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*view, u"pin.socTemp"_s)->isChecked());
}

TEST_F(Settings, DoneAndEscapeWriteBothFilesBeforeTheSheetCloses)
{
    ServerStore &store = settledStore();
    const struct
    {
        const char *name;
        std::function<void(SettingsView &)> dismiss;
    } rows[] = {
        { "Done", [](SettingsView &view) { click(view.findChild<QWidget *>(u"done"_s)); } },
        { "Escape", [](SettingsView &view) { QTest::keyClick(&view, Qt::Key_Escape); } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Done in every pass, since the first way of closing leaves both files behind and the
        // second must write them itself.
        removeBothFiles();
        ui.setShowingSettings(true);
        auto view = shownView(store);
        bool savedBeforeClosing = false;
        // Looks for the files at the moment the flag changes. That is when the owner of the sheet
        // may take it down, so a save that came afterwards would be too late.
        const auto connection =
            QObject::connect(&ui, &UIState::showingSettingsChanged, [&] { savedBeforeClosing = bothFilesExist(); });
        row.dismiss(*view);
        // The handler writes to a local of this pass while ui lives on, so it must be cut off
        // before the local goes out of scope.
        QObject::disconnect(connection);
        EXPECT_FALSE(ui.showingSettings());
        EXPECT_TRUE(savedBeforeClosing);
    }
}

TEST_F(Settings, ReplayOpensTheTourAtStepZeroOverTheSheetAndItsCompletionClosesOnlyTheTour)
{
    ServerStore &store = settledStore();
    // Leaves a later step behind, as an earlier run of the tour would, so a step of zero below
    // shows that it was reset.
    ui.setOnboardingStep(3);
    ui.setShowingSettings(true);
    // A window that takes the size of its page, as the popover does.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes the window take the size its page asks for and follow it whenever that changes. The
    // size checks below depend on this.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *dashboardPage = new MenuBarView(context(store));
    layout->addWidget(dashboardPage);
    MenuBarView &dashboard = *dashboardPage;
    window.show();
    settleEvents();
    auto *settings = qobject_cast<SettingsView *>(dashboard.sheet());
    ASSERT_TRUE(settings);
    EXPECT_EQ(window.size(), QSize(400, 560));

    // -1 is not a step, so it would reveal a signal that never came. The handler notes the step
    // when the flag changes: had the flag been raised before the reset, it would note 3 and the
    // tour could open there.
    int stepWhenShown = -1;
    const auto connection =
        QObject::connect(&ui, &UIState::showingOnboardingChanged, [&] { stepWhenShown = ui.onboardingStep(); });
    click(settings->findChild<QWidget *>(u"replay"_s));
    QObject::disconnect(connection);
    EXPECT_TRUE(ui.showingOnboarding());
    EXPECT_EQ(stepWhenShown, 0);
    settleEvents();
    ASSERT_TRUE(settings->tour());
    EXPECT_TRUE(settings->tour()->isVisible());
    // The settings are hidden under the tour and not destroyed, so they can come back as they
    // were.
    EXPECT_FALSE(settings->findChild<QWidget *>(u"settingsContent"_s)->isVisible());
    EXPECT_EQ(settings->tour()->QWidget::size(), QSize(540, 510));
    EXPECT_EQ(window.size(), QSize(540, 510));

    // Only the tour's completion closes the tour; Escape does not slip past it to the sheet.
    QTest::keyClick(settings, Qt::Key_Escape);
    // Both flags stay set, so the key press closed neither the tour nor the sheet beneath it.
    EXPECT_TRUE(ui.showingSettings());
    EXPECT_TRUE(ui.showingOnboarding());

    // Closing the popover clears the sheet flags but not the tour's: the sheet comes back with the tour.
    ui.setShowingSettings(false);
    settleEvents();
    // The dashboard has dropped the sheet, so the old settings pointer must not be used until it
    // is fetched again below.
    EXPECT_EQ(dashboard.sheet(), nullptr);
    ui.setOnboardingStep(2);
    ui.setShowingSettings(true);
    settleEvents();
    settings = qobject_cast<SettingsView *>(dashboard.sheet());
    ASSERT_TRUE(settings && settings->tour());
    // Reopening the sheet keeps the tour's step. The reset to zero belongs to the replay button
    // and not to the showing of the tour.
    EXPECT_EQ(ui.onboardingStep(), 2);
    EXPECT_EQ(window.size(), QSize(540, 510));

    // The first call fetches the completion callback and the second runs it, which stands for the
    // user finishing the tour.
    settings->tour()->onComplete()();
    EXPECT_FALSE(ui.showingOnboarding());
    settleEvents();
    EXPECT_TRUE(ui.showingSettings());
    // The same sheet object is still there: the end of the tour brings its content back without
    // building a new sheet.
    EXPECT_EQ(dashboard.sheet(), settings);
    EXPECT_EQ(settings->tour(), nullptr);
    EXPECT_TRUE(settings->findChild<QWidget *>(u"settingsContent"_s)->isVisible());
    EXPECT_EQ(window.size(), QSize(400, 560));
}

TEST_F(Settings, QuitWritesBothFilesWithUnsavedChangesBeforeQuitting)
{
    ServerStore &store = settledStore();
    // Comes after the store is set up, so files written during the setup are gone as well.
    removeBothFiles();
    int quits = 0;
    bool filesAtQuit = false;
    AppSettings atQuit;
    // Everything is recorded inside the callback, since the real quit ends the program and nothing
    // may be left to write after it.
    auto view = shownView(store, [&] {
        ++quits;
        filesAtQuit = bothFilesExist();
        atQuit = savedSettings();
    });
    click(child<QCheckBox>(*view, u"soundAlerts"_s)); // written, not saved
    // Makes sure the toggle has not saved, so the file seen at quit must come from the quit
    // button.
    ASSERT_FALSE(QFile::exists(settingsFile()));
    click(child<QPushButton>(*view, u"quit"_s));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(filesAtQuit);
    // The value in the file shows that the save included the pending change and did not just
    // create the file.
    EXPECT_FALSE(atQuit.soundAlerts);
}

TEST(SettingsQuit, ProductionQuitEndsTheEventLoopWithStatusZero)
{
    // Queued so that it runs once the event loop has started. Asking Qt to quit before exec() has
    // no effect, and the loop would then go on.
    QTimer::singleShot(0, ViewContext::Machine::production().quit);
    // A quit that does nothing; the guard stops its timer with the test, so it ends no later test's loop.
    const QObject guard;
    // Ends the loop after five seconds with a status of its own, so a quit that does nothing fails
    // as 7 instead of hanging the run.
    QTimer::singleShot(5000, &guard, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(Settings, SheetRendersWithEveryControlNamed)
{
    ServerStore &store = settledStore();
    AppSettings settings = store.settings();
    // A mix of pinned and unpinned items, so the picture shows both looks of a pin row.
    settings.pinnedMenuBarItems = { MenuBarItem::socTemp, MenuBarItem::cpuUsage, MenuBarItem::serverStatus };
    settings.alertDiskThresholdPercent = 87.6;
    store.setSettings(settings);
    auto view = shownView(store);
    // The class has a constant named size that hides the widget's method, so the qualified call is
    // needed to get the real size to compare with it.
    EXPECT_EQ(view->QWidget::size(), SettingsView::size);

    // Either an accessible name or a visible text will do for a button, as screen readers fall
    // back on the text. A slider has no text of its own, so the loop below insists on a name.
    for (QAbstractButton *button : view->findChildren<QAbstractButton *>())
        EXPECT_FALSE(button->accessibleName().isEmpty() && button->text().isEmpty())
            << button->objectName().toStdString();
    for (QSlider *slider : view->findChildren<QSlider *>())
        EXPECT_FALSE(slider->accessibleName().isEmpty());
    QStringList sliderNames;
    for (QSlider *slider : view->findChildren<QSlider *>())
        sliderNames.append(slider->accessibleName());
    // The exact list also fixes the number of sliders and their order, so an added slider has to
    // be entered here with its name.
    EXPECT_EQ(sliderNames, (QStringList { u"Refresh Interval"_s, u"Disk Full Alert Threshold"_s }));
    EXPECT_EQ(child<QAbstractButton>(*view, u"donationLink"_s)->accessibleName(), u"Support on Ko-fi"_s);

    savePng(*view, u"settings-sheet"_s);
    // The whole scrolling column, the part below the fold included.
    savePng(*view->findChild<QScrollArea *>()->widget(), u"settings-sheet-column"_s);
}
} // namespace
