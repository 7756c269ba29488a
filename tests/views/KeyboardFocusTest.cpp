/*
 * Checks the keyboard's path through the whole dashboard by pressing Tab for real and comparing
 * the accessible names it reaches. activate() gives the window an empty focus, tabRound() then
 * collects the widgets until the focus repeats, and the test turns them into names prefixed with
 * their card's server.
 */
#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "support/ViewFixture.h"
#include "views/AnimatedColumn.h"
#include "views/MenuBarView.h"
#include "views/ServerCardView.h"

using namespace Qt::StringLiterals;

namespace
{
// Fixed readings and terminal openers that do nothing. The temperature is set so that the local
// card has its thermal badge as a tab stop.
CardServices machine()
{
    return CardServices { .socTemperature = [] { return std::optional<double>(47.6); },
                          .gpuUsage = [] { return 18.0; },
                          .openServerSSH = [](const Server &) {},
                          .openDockerContainer = [](const Server &, const ContainerInfo &) {} };
}

class KeyboardFocus : public ViewFixture
{
protected:
    // The window shown and active, with the focus nowhere yet.
    static void activate(QWidget &page)
    {
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        settleEvents();
        // Clearing the focus makes the first Tab start from the beginning. Callers wrap this
        // helper in ASSERT_NO_FATAL_FAILURE, as its own ASSERT ends just the helper.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    }

    // Presses Tab until the focus comes back round; calls `visit` with each widget it reaches.
    static QList<QWidget *> tabRound(QWidget &page, const std::function<void(QWidget *)> &visit = {})
    {
        QList<QWidget *> chain;
        // The cap of 200 steps ends a walk that never repeats. A repeated widget is not added
        // again, and lost focus ends the walk too.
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
    MenuBarView view(store, ui, machine());
    ASSERT_NO_FATAL_FAILURE(activate(view));
    // Moving and expanding happen after the view is built, so creation order and tab order differ:
    // the cards were made alpha, beta and must be walked beta, alpha, with alpha's container rows
    // added late.
    store.moveServer(local.id, remote.id);
    ui.toggleExpanded(remote.id);
    settleEvents();
    view.column()->finishAnimations();

    QStringList names;
    for (QWidget *widget : tabRound(view)) {
        QString owner;
        // Climbs to the nearest enclosing card; widgets outside any card keep a bare name.
        for (QWidget *up = widget; up && owner.isEmpty(); up = up->parentWidget()) {
            if (auto *card = qobject_cast<ServerCardView *>(up))
                owner = card->server().name + u": "_s;
        }
        names << owner + widget->accessibleName();
    }
    const QStringList card = {
        u"Pause monitoring"_s, u"Open SSH in Terminal"_s, u"Refresh this server"_s, u"Remove server from Norvanta"_s
    };
    // The local card has a thermal badge before its buttons and a specs button after them; the
    // remote card has neither but ends with its container toggle and two buttons per container.
    QStringList expected = { u"Refresh All Servers"_s,
                             u"Add New Server"_s,
                             u"Hardware Specs & Thermals"_s,
                             u"Settings"_s,
                             QString(), // the list, for scrolling by keys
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
    // Comparing whole lists makes a missing, extra or misplaced stop fail.
    EXPECT_EQ(names, expected);
}
} // namespace
