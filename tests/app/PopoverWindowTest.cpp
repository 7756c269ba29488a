/*
 * Checks where the popover lands relative to its icon and which name screen readers get. A table
 * of icon rectangles goes through the static placement function with a fixed window and screen
 * size, so that arithmetic needs no window. The other two tests build a real window: one resizes
 * its page after showing, the other asks Qt's accessibility layer.
 */
#include "PopoverWindow.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QScreen>

#include "support/TestSupport.h"

namespace
{
struct PlacementCase
{
    const char *name;
    QRect anchor;
    QPoint expected;
};

class Placement : public testing::TestWithParam<PlacementCase>
{
};

// A 1000 x 700 screen and the dashboard's 400 x 560 window.
TEST_P(Placement, StaysUnderTheIconAndOnScreen)
{
    const QRect screen(0, 0, 1000, 700);
    EXPECT_EQ(PopoverWindow::placement(GetParam().anchor, QSize(400, 560), screen), GetParam().expected);
}

// Centred means 490 + 10 - 200 = 300, and a gap of 4 pixels below the icon gives y = 24. At the
// right edge 780 would end at 1180, so x is held at 1000 - 400 = 600; at the left edge -190
// becomes 0. A bottom icon leaves no room below, so the window goes above it: 680 - 4 - 560 = 116.
INSTANTIATE_TEST_SUITE_P(PopoverWindow,
                         Placement,
                         testing::Values(PlacementCase { "TopPanelCentred", QRect(490, 0, 20, 20), QPoint(300, 24) },
                                         PlacementCase { "TopPanelRightEdge", QRect(970, 0, 20, 20), QPoint(600, 24) },
                                         PlacementCase { "TopPanelLeftEdge", QRect(0, 0, 20, 20), QPoint(0, 24) },
                                         PlacementCase { "BottomPanel", QRect(490, 680, 20, 20), QPoint(300, 116) },
                                         PlacementCase { "ClickPoint", QRect(500, 10, 1, 1), QPoint(300, 15) }),
                         [](const auto &info) { return std::string(info.param.name); });
} // namespace

namespace
{
// A page of another size (a sheet) keeps the window under the icon and on screen.
TEST(PopoverWindow, StaysOnScreenWhenItsPageGrows)
{
    PopoverWindow window;
    auto *page = new QWidget;
    page->setFixedSize(400, 560);
    window.setContent(page);
    const QRect screen = window.screen()->availableGeometry();
    // The icon sits at the right edge, so the 140 pixels the page gains later can only fit if the
    // window moves left.
    window.showRelativeTo(QRect(screen.right() - 20, screen.top(), 20, 20));
    TestSupport::flushEvents();
    page->setFixedSize(540, 510);
    TestSupport::flushEvents();
    EXPECT_EQ(window.size(), QSize(540, 510));
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.frameGeometry().x();
}

// Screen readers name the window (the welcome window is "Welcome to Norvanta").
TEST(PopoverWindow, IsNamedAfterTheProduct)
{
    PopoverWindow window;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&window);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), "Norvanta");
}
} // namespace
