// The add-server sheet in a real window on an X display: clicks and keys come from the X server
// (xdotool), so what the user types reaches the fields only if the window really has the focus.
// Run by AddServerSheetWindowTest.sh, which starts the display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "PopoverWindow.h"
#include "support/Builders.h"
#include "support/ViewFixture.h"
#include "views/card/ServerCardView.h"
#include "views/dashboard/MenuBarView.h"
#include "views/kit/PlainButton.h"
#include "views/sheets/AddServerSheet.h"

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace
{
void xdotool(const QStringList &arguments)
{
    ASSERT_EQ(QProcess::execute(u"xdotool"_s, arguments), 0) << arguments.join(u' ').toStdString();
}

// A real pointer click in the middle of the widget.
void click(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    xdotool({ u"mousemove"_s, QString::number(centre.x()), QString::number(centre.y()) });
    xdotool({ u"click"_s, u"1"_s });
}

// Another window of the desktop takes the focus the way a user gives it: by a click into it.
void focusByClick(QWidget &window)
{
    window.resize(300, 200);
    window.move(100, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    click(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

class AddServerSheetWindow : public ViewFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "needs an X display (run by AddServerSheetWindowTest.sh)";
        // The dashboard builds its sheet over the home folder of the test's machine.
        const QString home = testMachine.home.path();
        QDir().mkpath(home + u"/.ssh"_s);
        QFile config(home + u"/.ssh/config"_s);
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("Host imported-box\n    HostName 198.51.100.40\n    User admin\n");
        config.close();
        collector = [](const Server &, std::stop_token) { return healthySample(); };
    }

    AddServerSheet *sheet(MenuBarView &view)
    {
        return qobject_cast<AddServerSheet *>(view.sheet());
    }
};

TEST_F(AddServerSheetWindow, OpeningTheSheetTakesTheFocusBackFromAnotherWindow)
{
    ServerStore &store = storeWith({});
    PopoverWindow popover;
    auto *view = new MenuBarView(context(store));
    popover.setContent(view);
    popover.showRelativeTo(QRect(700, 0, 24, 24));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    QWidget other;
    focusByClick(other);
    ASSERT_FALSE(popover.isActiveWindow());

    ui.setShowingAddServer(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet(*view) != nullptr; }));
    auto *name = sheet(*view)->findChild<QLineEdit *>(u"nameField"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover.isActiveWindow() && QApplication::focusWidget() == name; }));
    xdotool({ u"type"_s, u"--delay"_s, u"20"_s, u"web"_s });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.newServerName() == u"web"_s; })) << ui.newServerName().toStdString();
}

TEST_F(AddServerSheetWindow, TypedKeysReachTheFormAndBothWaysAddACard)
{
    ServerStore &store = storeWith({});
    // Another window has the focus when the dashboard opens, as a terminal would.
    QWidget other;
    focusByClick(other);

    PopoverWindow popover;
    auto *view = new MenuBarView(context(store));
    popover.setContent(view);
    popover.showRelativeTo(QRect(700, 0, 24, 24));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    settleEvents();

    PlainButton *add = nullptr;
    for (PlainButton *button : view->findChildren<PlainButton *>())
        if (button->accessibleName() == u"Add New Server"_s)
            add = button;
    click(add);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet(*view) != nullptr; }));
    auto *name = sheet(*view)->findChild<QLineEdit *>(u"nameField"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover.isActiveWindow() && QApplication::focusWidget() == name; }))
        << "popover active: " << popover.isActiveWindow();

    xdotool({ u"type"_s, u"--delay"_s, u"20"_s, u"Hand Box"_s });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.newServerName() == u"Hand Box"_s; }))
        << ui.newServerName().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(name->cursorPosition(), 8);
    xdotool({ u"key"_s, u"Tab"_s });
    xdotool({ u"type"_s, u"--delay"_s, u"20"_s, u"localhost"_s });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.newServerHost() == u"localhost"_s; }));

    click(sheet(*view)->findChild<QPushButton *>(u"save"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.servers().size() == 1 && !sheet(*view); }));
    EXPECT_EQ(store.servers().first().name, u"Hand Box"_s);
    EXPECT_TRUE(store.servers().first().isLocal);

    // Again, this time importing the configured host.
    click(add);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet(*view) != nullptr; }));
    click(sheet(*view)->findChild<QPushButton *>(u"importSegment"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.addServerTab() == 1; }));
    settleEvents();
    QWidget *row = sheet(*view)->findChild<QWidget *>(u"importRow"_s);
    ASSERT_NE(row, nullptr);
    click(row->findChild<QPushButton *>(u"import"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.servers().size() == 2; }));
    EXPECT_EQ(store.servers().last().name, u"imported-box"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->findChild<QWidget *>(u"added"_s)->isVisible(); }));

    // What the X server shows, for a look at the real window.
    const QString screenshot = qEnvironmentVariable("NORVANTA_SCREENSHOT");
    if (!screenshot.isEmpty() && QFile::exists(u"/usr/bin/import"_s))
        QProcess::execute(u"/usr/bin/import"_s, { u"-window"_s, u"root"_s, screenshot });
    xdotool({ u"key"_s, u"Escape"_s });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.showingAddServer() && !sheet(*view); }));

    // Both are cards, each with its first sample.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<ServerCardView *> cards = view->cards();
        return cards.size() == 2 && std::all_of(cards.begin(), cards.end(), [](ServerCardView *card) {
                   return card->server().metrics.has_value();
               });
    }));
    EXPECT_EQ(view->cards().first()->server().name, u"Hand Box"_s);
    EXPECT_EQ(view->cards().last()->server().name, u"imported-box"_s);
}
} // namespace
