/*
 * Prepares stores, contexts and screenshots for view tests and operates buttons the way a user
 * would. Changes reach the widgets through queued events, so the helpers that change or draw
 * something settle those events before they return or grab. The context() overloads share one UI
 * state and differ in where the readings and card services come from.
 */
#include "ViewFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

void ViewFixture::TearDown()
{
    // Delivers pending deletions and queued calls while the store, UI state and test machine still
    // exist.
    settleEvents();
}

ServerStore &ViewFixture::storeWith(const QList<Server> &servers)
{
    // The first refresh has ended before the servers go in, so it cannot touch their samples.
    ServerStore &store = makeSettledStore();
    store.setServers(servers);
    settleEvents();
    return store;
}

QString ViewFixture::savePng(QWidget &widget, const QString &name)
{
    const QString folder = QStringLiteral(NORVANTA_PNG_DIR);
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    // A hidden widget is shown for the picture and stays shown afterwards.
    if (!widget.isVisible())
        widget.show();
    settleEvents();
    widget.grab().save(path);
    return path;
}

ViewContext ViewFixture::context(ServerStore &store)
{
    return ViewContext { .store = store, .ui = ui, .machine = testMachine.views() };
}

ViewContext ViewFixture::context(ServerStore &store, CardServices cards)
{
    ViewContext result = context(store);
    // Replaces the card services alone; host, home folder, links and quits remain the test
    // machine's.
    result.machine.cards = std::move(cards);
    return result;
}

ViewContext ViewFixture::context(ServerStore &store, HostReadings &host)
{
    return ViewContext { .store = store, .ui = ui, .machine = testMachine.views(host) };
}
const char *ViewFixture::name(Flip way)
{
    switch (way) {
    case Flip::Mouse:
        return "Mouse";
    case Flip::Space:
        return "Space";
    case Flip::AccessibleToggle:
        return "AccessibleToggle";
    case Flip::AccessiblePress:
        return "AccessiblePress";
    }
    return "";
}

void ViewFixture::flip(QAbstractButton *button, Flip way)
{
    // A failed ASSERT leaves this helper but not the calling test.
    ASSERT_TRUE(button);
    switch (way) {
    case Flip::Mouse:
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        return;
    case Flip::Space:
        QTest::keyClick(button, Qt::Key_Space);
        return;
    case Flip::AccessibleToggle:
    case Flip::AccessiblePress: {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(accessible && accessible->actionInterface());
        QAccessibleActionInterface *actions = accessible->actionInterface();
        if (way == Flip::AccessibleToggle) {
            actions->doAction(QAccessibleActionInterface::toggleAction());
            return;
        }
        // The spy exists before the press because the click may come during doAction() or later
        // from the event loop: the count covers the first, the wait of up to 5 s the second.
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        actions->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(clicked.count() > 0 || clicked.wait(5000)) << button->objectName().toStdString();
        return;
    }
    }
}
