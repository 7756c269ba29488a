#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QTest>

#include "support/Builders.h"
#include "support/FakeHost.h"
#include "support/ViewFixture.h"
#include "views/card/ServerCardView.h"
#include "views/dashboard/MenuBarView.h"
#include "views/kit/AnimatedColumn.h"
#include "views/kit/FocusRing.h"
#include "views/kit/PlainButton.h"
#include "views/sheets/MacInfoSheet.h"
#include "views/tour/OnboardingView.h"

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace
{
CardServices machine()
{
    return CardServices { .socTemperature = [] { return std::optional<double>(47.6); },
                          .gpuUsage = [] { return 18.0; },
                          .openServerSSH = [](const Server &) {},
                          .openDockerContainer = [](const Server &, const ContainerInfo &) {} };
}

QString describe(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u" '"_s + widget->objectName() + u"' '"_s
        + widget->accessibleName() + u'\'';
}

class KeyboardFocus : public ViewFixture
{
protected:
    // The window's picture of the control and a few pixels round it, where its focus ring shows.
    static QImage around(const QWidget &control)
    {
        QWidget *window = control.window();
        const QRect area(control.mapTo(window, QPoint(0, 0)), control.size());
        return window->grab(area.marginsAdded(QMargins(4, 4, 4, 4))).toImage();
    }

    // The window shown and active, with the focus nowhere yet.
    static void activate(QWidget &page)
    {
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        settleEvents();
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    }

    // Presses Tab until the focus comes back round; calls `visit` with each widget it reaches.
    static QList<QWidget *> tabRound(QWidget &page, const std::function<void(QWidget *)> &visit = {})
    {
        QList<QWidget *> chain;
        for (int step = 0; step < 200; ++step) {
            QWidget *from = QApplication::focusWidget();
            QTest::keyClick(from ? from : &page, Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            if (!focused || chain.contains(focused))
                break;
            chain.append(focused);
            settleEvents();
            if (visit)
                visit(focused);
        }
        return chain;
    }
};

// Cards in the list's order, each with its parts as shown (built later than the card), then the footer.
TEST_F(KeyboardFocus, TabFollowsTheDashboardsOrder)
{
    Server remote = remoteServer(u"alpha"_s);
    remote.metrics = healthySample();
    remote.metrics->containers = { container(u"c1"_s, u"web"_s, u"running"_s),
                                   container(u"c2"_s, u"db"_s, u"running"_s) };
    Server local = localServer(u"beta"_s);
    local.metrics = healthySample();
    ServerStore &store = storeWith({ remote, local });
    MenuBarView view(context(store, machine()));
    ASSERT_NO_FATAL_FAILURE(activate(view));
    store.moveServer(local.id, remote.id);
    ui.toggleExpanded(remote.id);
    settleEvents();
    view.column()->finishAnimations();

    QStringList names;
    for (QWidget *widget : tabRound(view)) {
        QString owner;
        for (QWidget *up = widget; up && owner.isEmpty(); up = up->parentWidget()) {
            if (auto *card = qobject_cast<ServerCardView *>(up))
                owner = card->server().name + u": "_s;
        }
        names << owner + widget->accessibleName();
    }
    const QStringList card = {
        u"Pause monitoring"_s, u"Open SSH in Terminal"_s, u"Refresh this server"_s, u"Remove server from Norvanta"_s
    };
    QStringList expected = { u"Refresh All Servers"_s,
                             u"Add New Server"_s,
                             u"Hardware Specs & Thermals"_s,
                             u"Settings"_s,
                             u"Servers"_s, // the list, for scrolling by keys
                             u"beta: Hardware Specs & Thermals"_s };
    for (const QString &button : card)
        expected << u"beta: "_s + button;
    expected << u"beta: Hardware Specs & Thermal Sensors"_s;
    for (const QString &button : card)
        expected << u"alpha: "_s + button;
    expected << u"alpha: 2 / 2 Containers, Hide"_s;
    for (int row = 0; row < 2; ++row)
        expected << u"alpha: Enter container shell (docker exec)"_s << u"alpha: Restart container"_s;
    expected << u"Visit norvanta.app"_s << u"Support Norvanta on Ko-fi"_s;
    EXPECT_EQ(names, expected);
}

// A click gives a control the focus without a ring (as a window that opens does); the first Tab shows it.
TEST_F(KeyboardFocus, TheRingShowsOnceTheKeyboardMovesTheFocus)
{
    ServerStore &store = storeWith({ remoteServer(u"alpha"_s) });
    MenuBarView view(context(store, machine()));
    ASSERT_NO_FATAL_FAILURE(activate(view));
    QHash<QString, PlainButton *> buttons;
    for (PlainButton *button : view.cards().front()->findChildren<PlainButton *>())
        buttons.insert(button->accessibleName(), button);
    PlainButton *ssh = buttons.value(u"Open SSH in Terminal"_s);
    PlainButton *refresh = buttons.value(u"Refresh this server"_s);
    ASSERT_TRUE(ssh && refresh);
    const QImage sshUnfocused = around(*ssh);
    const QImage refreshUnfocused = around(*refresh);

    QTest::mouseClick(ssh, Qt::LeftButton);
    settleEvents();
    ASSERT_EQ(QApplication::focusWidget(), ssh);
    EXPECT_EQ(around(*ssh), sshUnfocused);

    QTest::keyClick(ssh, Qt::Key_Tab);
    settleEvents();
    ASSERT_EQ(QApplication::focusWidget(), refresh);
    EXPECT_NE(around(*refresh), refreshUnfocused);
}

// A sheet that closes gives the focus back to the button that opened it, else to the control that had
// the focus, else to the header button of that sheet.
TEST_F(KeyboardFocus, ClosingASheetReturnsTheFocusToWhatOpenedIt)
{
    Server local = localServer(u"beta"_s);
    local.metrics = healthySample();
    ServerStore &store = storeWith({ local });
    MenuBarView view(context(store, machine()));
    ASSERT_NO_FATAL_FAILURE(activate(view));
    const auto named = [&](const QString &name) {
        for (PlainButton *button : view.findChildren<PlainButton *>()) {
            if (button->accessibleName() == name && button->isVisibleTo(&view))
                return button;
        }
        return static_cast<PlainButton *>(nullptr);
    };
    const auto closeByEscape = [&] {
        ASSERT_TRUE(view.sheet());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        settleEvents();
        ASSERT_FALSE(view.sheet());
    };

    // By the keyboard: Space on the focused header button, Escape on the sheet; the ring shows.
    for (const QString &name : { u"Settings"_s, u"Add New Server"_s, u"Hardware Specs & Thermals"_s }) {
        SCOPED_TRACE(name.toStdString());
        PlainButton *opener = named(name);
        ASSERT_TRUE(opener);
        opener->setFocus(Qt::ShortcutFocusReason);
        ASSERT_TRUE(FocusRing::isShown(*opener));
        QTest::keyClick(opener, Qt::Key_Space);
        settleEvents();
        ASSERT_NO_FATAL_FAILURE(closeByEscape());
        EXPECT_EQ(QApplication::focusWidget(), opener);
        EXPECT_TRUE(FocusRing::isShown(*opener));
    }

    // A card's row opens the hardware sheet; the focus returns to the row.
    PlainButton *row = named(u"Hardware Specs & Thermal Sensors"_s);
    ASSERT_TRUE(row);
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Space);
    settleEvents();
    ASSERT_NO_FATAL_FAILURE(closeByEscape());
    EXPECT_EQ(QApplication::focusWidget(), row);

    // A header button pressed without the focus (the bus's Press) gets it back all the same.
    row->setFocus(Qt::ShortcutFocusReason);
    named(u"Settings"_s)->click();
    settleEvents();
    ASSERT_NO_FATAL_FAILURE(closeByEscape());
    EXPECT_EQ(QApplication::focusWidget(), named(u"Settings"_s));

    // Nothing had the focus: the sheet's own header button takes it.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    ui.setShowingMacInfoSheet(true);
    settleEvents();
    ASSERT_NO_FATAL_FAILURE(closeByEscape());
    EXPECT_EQ(QApplication::focusWidget(), named(u"Hardware Specs & Thermals"_s));
}

class KeyboardFocusPages;

struct PageCase
{
    const char *name;
    std::function<std::unique_ptr<QWidget>(KeyboardFocusPages &)> build;
    // The object or accessible name of the control that has the focus in the page's picture.
    QString pictured = {};
};

void PrintTo(const PageCase &page, std::ostream *out)
{
    *out << page.name;
}

class KeyboardFocusPages : public KeyboardFocus, public testing::WithParamInterface<PageCase>
{
public:
    // The local machine with its hardware row and thermal badge, and a host with its containers shown.
    std::unique_ptr<QWidget> dashboard()
    {
        Server local = localServer(u"workstation"_s);
        local.metrics = healthySample();
        Server docker = remoteServer(u"docker-host"_s, u"10.0.0.12"_s);
        docker.metrics = healthySample();
        docker.metrics->containers = { container(u"c1"_s, u"web"_s, u"running"_s),
                                       container(u"c2"_s, u"nightly-job"_s, u"exited"_s) };
        ServerStore &store = storeWith({ local, docker });
        ui.toggleExpanded(docker.id);
        auto view = std::make_unique<MenuBarView>(context(store, machine()));
        view->show();
        settleEvents();
        view->column()->finishAnimations();
        return view;
    }

    // With a name and a host, so that "Save Server" is enabled.
    std::unique_ptr<QWidget> addServerSheet()
    {
        ui.setNewServerName(u"web"_s);
        ui.setNewServerHost(u"203.0.113.10"_s);
        return sheet(&UIState::setShowingAddServer);
    }

    std::unique_ptr<QWidget> settingsSheet()
    {
        return sheet(&UIState::setShowingSettings);
    }

    std::unique_ptr<QWidget> hardwareSheet()
    {
        host.temperatures = { FakeHost::sensor(u"Composite"_s, 44.9, u"nvme"_s),
                              FakeHost::sensor(u"Tctl"_s, 61.5, u"k10temp"_s) };
        host.memory = MemoryCounters { .totalBytes = quint64(16) << 30, .availableBytes = quint64(8) << 30 };
        ui.setShowingMacInfoSheet(true);
        return std::make_unique<MacInfoSheet>(context(storeWith({}), host));
    }

    std::unique_ptr<QWidget> tourStep(int step)
    {
        ServerStore &store = storeWith({ remoteServer(u"web"_s) });
        ui.setOnboardingStep(step);
        auto tour = std::make_unique<OnboardingView>(context(store, host), [] {});
        tour->setTransitionDuration(0);
        return tour;
    }

private:
    // The dashboard's window showing one of its sheets.
    std::unique_ptr<QWidget> sheet(void (UIState::*show)(const bool &))
    {
        ServerStore &store = storeWith({ remoteServer(u"web"_s) });
        (ui.*show)(true);
        return std::make_unique<MenuBarView>(context(store));
    }

    FakeHost host;
};

// Everything of the page that takes the focus from the keyboard.
QList<QWidget *> focusable(QWidget &page)
{
    QList<QWidget *> result;
    for (QWidget *widget : page.findChildren<QWidget *>()) {
        if (widget->isVisibleTo(&page) && widget->isEnabled() && !widget->focusProxy()
            && (widget->focusPolicy() & Qt::TabFocus))
            result.append(widget);
    }
    return result;
}

// Tab reaches every control of the page, and each one looks different while it has the focus: the
// custom ones by the view kit's ring, the standard ones by Qt's own drawing.
TEST_P(KeyboardFocusPages, TabReachesEveryControlAndShowsWhereItIs)
{
    std::unique_ptr<QWidget> page = GetParam().build(*this);
    ASSERT_NO_FATAL_FAILURE(activate(*page));
    const QList<QWidget *> controls = focusable(*page);
    ASSERT_FALSE(controls.isEmpty());

    bool pictured = false;
    const QList<QWidget *> chain = tabRound(*page, [&](QWidget *focused) {
        // A screen reader says what each stop is: a stop without a name is announced as nothing.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
        ASSERT_TRUE(accessible);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << "unnamed: " << describe(focused).toStdString();
        const QImage withFocus = around(*focused);
        if (!GetParam().pictured.isEmpty()
            && (focused->objectName() == GetParam().pictured || focused->accessibleName() == GetParam().pictured)) {
            savePng(*page, u"focus-"_s + QString::fromLatin1(GetParam().name));
            pictured = true;
        }
        // The same place without the focus; then on with the round.
        focused->clearFocus();
        settleEvents();
        EXPECT_NE(withFocus, around(*focused)) << describe(focused).toStdString();
        focused->setFocus(Qt::TabFocusReason);
    });
    // Tab stops once in an exclusive group of buttons, at its checked one; the arrow keys move on.
    const auto reached = [&](QWidget *control) {
        const auto *button = qobject_cast<QAbstractButton *>(control);
        if (!button || !button->group() || !button->group()->exclusive())
            return chain.contains(control);
        const QList<QAbstractButton *> members = button->group()->buttons();
        return std::any_of(
            members.begin(), members.end(), [&](QAbstractButton *member) { return chain.contains(member); });
    };
    for (QWidget *control : controls)
        EXPECT_TRUE(reached(control)) << "not reached: " << describe(control).toStdString();
    EXPECT_EQ(pictured, !GetParam().pictured.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Pages,
    KeyboardFocusPages,
    testing::Values(
        PageCase { "Dashboard", [](KeyboardFocusPages &test) { return test.dashboard(); }, u"Open SSH in Terminal"_s },
        PageCase { "AddServer", [](KeyboardFocusPages &test) { return test.addServerSheet(); }, u"save"_s },
        PageCase { "Settings", [](KeyboardFocusPages &test) { return test.settingsSheet(); }, u"presetAll"_s },
        PageCase { "Hardware", [](KeyboardFocusPages &test) { return test.hardwareSheet(); }, u"metricBox.cpuUsage"_s },
        PageCase { "TourWelcome", [](KeyboardFocusPages &test) { return test.tourStep(0); } },
        PageCase { "TourServers", [](KeyboardFocusPages &test) { return test.tourStep(1); } },
        PageCase { "TourHardware", [](KeyboardFocusPages &test) { return test.tourStep(2); } },
        PageCase { "TourPinning", [](KeyboardFocusPages &test) { return test.tourStep(3); }, u"pinAllButton"_s },
        PageCase { "TourAllSet", [](KeyboardFocusPages &test) { return test.tourStep(4); }, u"kofiLink"_s }),
    [](const testing::TestParamInfo<PageCase> &info) { return std::string(info.param.name); });
} // namespace
