/*
 * Tests the pieces the views share, such as colour thresholds, button texts, symbol names and the
 * sliding column, and the dashboard built from them. The dashboard tests put a MenuBarView over a
 * store from ViewFixture, change the store or the shared ui state, and then look at the widgets.
 * They call settleEvents between a change and a check, so that the view has caught up with its
 * state.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include "support/Builders.h"
#include "support/TestSupport.h"
#include "support/ViewFixture.h"
#include "views/card/ServerCardView.h"
#include "views/dashboard/MenuBarView.h"
#include "views/kit/AnimatedColumn.h"
#include "views/kit/ColorScales.h"
#include "views/kit/Fonts.h"
#include "views/kit/Labels.h"
#include "views/kit/Palette.h"
#include "views/kit/PlainButton.h"
#include "views/kit/ProminentButton.h"
#include "views/kit/Spinner.h"
#include "views/kit/Symbols.h"
#include "views/sheets/AddServerSheet.h"
#include "views/sheets/MacInfoSheet.h"
#include "views/sheets/SettingsView.h"

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(ColorScales, EdgesAndNaN)
{
    // Each threshold belongs to the band above it: 79.99 is still blue, 80 is orange, and 90 is
    // red. A negative value falls into the lowest band.
    EXPECT_EQ(ColorScales::barColor(0), Palette::blue());
    EXPECT_EQ(ColorScales::barColor(79.99), Palette::blue());
    EXPECT_EQ(ColorScales::barColor(80), Palette::orange());
    EXPECT_EQ(ColorScales::barColor(89.99), Palette::orange());
    EXPECT_EQ(ColorScales::barColor(90), Palette::red());
    EXPECT_EQ(ColorScales::barColor(-5), Palette::blue());

    EXPECT_EQ(ColorScales::usageColor(64.9), Palette::green());
    EXPECT_EQ(ColorScales::usageColor(65), Palette::orange());
    EXPECT_EQ(ColorScales::usageColor(84.9), Palette::orange());
    EXPECT_EQ(ColorScales::usageColor(85), Palette::red());
    // NaN compares false with every threshold, so the outcome depends on how the comparisons are
    // written. Here it ends in green, while temperatureColor below ends in red; reordering the
    // tests in either function can change that.
    EXPECT_EQ(ColorScales::usageColor(nan), Palette::green());

    EXPECT_EQ(ColorScales::temperatureColor(54.9), Palette::green());
    // Rounded to one decimal this would be 55.0 and orange, so the colour must come from the
    // unrounded value.
    EXPECT_EQ(ColorScales::temperatureColor(54.97), Palette::green());
    EXPECT_EQ(ColorScales::temperatureColor(55), Palette::orange());
    EXPECT_EQ(ColorScales::temperatureColor(74.9), Palette::orange());
    EXPECT_EQ(ColorScales::temperatureColor(75), Palette::red());
    EXPECT_EQ(ColorScales::temperatureColor(nan), Palette::red());
}

TEST(ColorScales, StatusDotByPauseSampleAndHealth)
{
    Server server { .id = QUuid::createUuid() };
    EXPECT_EQ(ColorScales::statusColor(server), Palette::gray()); // no sample yet
    // With a sample but no load set the dot is green; the next steps raise only cpuPercent, so the
    // change of colour comes from it alone.
    server.metrics = ServerMetrics { .memoryTotalMB = 100, .diskTotalGB = 100 };
    EXPECT_EQ(ColorScales::statusColor(server), Palette::green());
    server.metrics->cpuPercent = 80;
    EXPECT_EQ(ColorScales::statusColor(server), Palette::orange());
    server.metrics->cpuPercent = 95;
    EXPECT_EQ(ColorScales::statusColor(server), Palette::red());
    server.metrics = ServerMetrics::offline(u"down"_s);
    EXPECT_EQ(ColorScales::statusColor(server), Palette::red());
    // The server still holds the offline sample that gave red a moment ago, so gray here shows
    // that being disabled is decided before the sample is looked at.
    server.isEnabled = false;
    EXPECT_EQ(ColorScales::statusColor(server), Palette::gray());
}

TEST(MenuBarView, UpdatedTextHasSecondsAndNoDateOrZone)
{
    const QDateTime date(QDate(2026, 3, 4), QTime(15, 4, 5));
    // The 12-hour form: hours, minutes, seconds and the day period, whatever blank stands before it.
    const QString american = MenuBarView::updatedText(date, QLocale(u"en_US"_s));
    EXPECT_TRUE(american.startsWith(u"Updated 3:04:05"_s)) << american.toStdString();
    EXPECT_TRUE(american.endsWith(u"PM"_s)) << american.toStdString();
    // The start takes 15 characters and "PM" takes 2, so a limit of 18 leaves room for a single
    // blank between them and none for a date or a zone.
    EXPECT_LE(american.size(), QStringLiteral("Updated 3:04:05 PM").size());
    EXPECT_EQ(MenuBarView::updatedText(date, QLocale(u"de_DE"_s)), u"Updated 15:04:05"_s);
    EXPECT_EQ(MenuBarView::updatedText(date, QLocale(u"en_GB"_s)), u"Updated 15:04:05"_s);
}

// Every symbol a view asks for by name has a glyph in the table.
TEST(Symbols, EveryNameTheViewsUseIsInTheTable)
{
    // Finds a symbol name written as a literal right after one of these calls or assignments:
    // Symbols::image(u"cpu" captures cpu. A name that reaches the call through a variable is not
    // seen, so it is not checked here.
    const QRegularExpression use(
        uR"re((?:SymbolLabel|PlainButton::symbol|Symbols::image|Symbols::pixmap|setSymbol|symbolName\s*=)\s*\(?\s*u"([a-z0-9.]+)")re"_s);
    // The macro is joined to "/src" as adjacent string literals, so it has to expand to a literal.
    // The source tree must also be present when the test runs, not just when it is built.
    QDirIterator files(QStringLiteral(NORVANTA_SOURCE_DIR "/src"),
                       { u"*.cpp"_s, u"*.h"_s },
                       QDir::Files,
                       QDirIterator::Subdirectories);
    int names = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        const QString text = QString::fromUtf8(TestSupport::readFile(path));
        for (auto match = use.globalMatch(text); match.hasNext();) {
            const QString name = match.next().captured(1);
            EXPECT_FALSE(Symbols::ligature(name).isEmpty()) << name.toStdString() << " in " << path.toStdString();
            ++names;
        }
    }
    // Without this the test would pass when the folder is empty or the pattern matches nothing.
    EXPECT_GT(names, 0);
}

class Dashboard : public ViewFixture
{
};

TEST_F(Dashboard, EmptyStateUntilAServerExistsAndItsButtonOpensTheSheet)
{
    ServerStore &store = storeWith({});
    MenuBarView view(context(store));
    view.show();
    settleEvents();
    auto *empty = view.findChild<QWidget *>(u"emptyState"_s);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(view.cards().isEmpty());
    savePng(view, u"dashboard-empty"_s);

    auto *add = empty->findChild<QAbstractButton *>();
    ASSERT_TRUE(add);
    EXPECT_EQ(add->text(), u"Add First Server"_s);
    // The click only has to set the flag in the UI state; the test clears it again before going on
    // with the store.
    add->click();
    EXPECT_TRUE(ui.showingAddServer());

    ui.setShowingAddServer(false);
    store.addServer(remoteServer(u"web"_s));
    settleEvents();
    // The pointer found earlier is used again, so the view has to hide the empty state rather than
    // delete it when the first card comes.
    EXPECT_FALSE(empty->isVisible());
    ASSERT_EQ(view.cards().size(), 1);
}

TEST_F(Dashboard, CardsFollowTheListByIdentity)
{
    const Server a = remoteServer(u"a"_s), b = remoteServer(u"b"_s), c = remoteServer(u"c"_s);
    ServerStore &store = storeWith({ a, b, c });
    MenuBarView view(context(store));
    view.show();
    settleEvents();
    const QList<ServerCardView *> before = view.cards();
    ASSERT_EQ(before.size(), 3);

    // c takes a's place, which gives c, a, b; removing b then leaves c, a.
    store.moveServer(c.id, a.id);
    store.removeServer(b.id);
    settleEvents();
    const QList<ServerCardView *> after = view.cards();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0], before[2]); // the same card, moved
    EXPECT_EQ(after[1], before[0]);
    EXPECT_EQ(after[0]->server().id, c.id);
    // Cards slide to their places, so their positions count only once the animations are brought
    // to their end.
    view.column()->finishAnimations();
    EXPECT_LT(after[0]->geometry().top(), after[1]->geometry().top());
}

TEST_F(Dashboard, SpinnerAndDisabledButtonWhileRefreshing)
{
    ServerStore &store = storeWith({ remoteServer(u"a"_s) });
    std::atomic<bool> release = false;
    // The collector holds the refresh open until release is set, which gives the test time to look
    // at the button and the spinner. The flag is atomic so that it can be set while a collector on
    // another thread polls it.
    collector = [&](const Server &, std::stop_token) {
        while (!release)
            QThread::msleep(5);
        return healthySample();
    };
    MenuBarView view(context(store));
    view.show();
    settleEvents();
    // findChild gives the first match it comes to; the accessible name below makes sure that it is
    // the refresh button and not another PlainButton.
    auto *button = view.findChild<PlainButton *>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->accessibleName(), u"Refresh All Servers"_s);
    // Use only EXPECT from here to the release: an ASSERT that fails would return while the
    // collector still loops on a flag that lives on this stack.
    const QFuture<void> refresh = store.refreshAll();
    settleEvents();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(view.findChild<Spinner *>()->isVisible());
    release = true;
    ASSERT_TRUE(TestSupport::waitFor(refresh));
    settleEvents();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(view.findChild<Spinner *>()->isVisible());
}

TEST_F(Dashboard, SheetsInAttachOrderEachDismissedByItsOwnButtonOrEscape)
{
    ServerStore &store = storeWith({ remoteServer(u"a"_s) });
    MenuBarView view(context(store));
    view.show();
    settleEvents();
    EXPECT_EQ(view.sheet(), nullptr);
    EXPECT_EQ(view.sizeHint(), QSize(400, 560));

    // Both flags are set but one sheet shows, so the flags have a rank: adding a server comes
    // before the settings, and these before the Mac information. Clearing the top flag brings up
    // the next one that is still set.
    ui.setShowingMacInfoSheet(true);
    ui.setShowingSettings(true);
    settleEvents();
    EXPECT_TRUE(qobject_cast<SettingsView *>(view.sheet()));
    ui.setShowingAddServer(true);
    settleEvents();
    ASSERT_TRUE(qobject_cast<AddServerSheet *>(view.sheet()));
    // The view's size follows the sheet on top: 480 by 460 for this one, and 400 by 560 again once
    // no sheet is left.
    EXPECT_EQ(view.sizeHint(), QSize(480, 460));

    QTest::keyClick(view.sheet(), Qt::Key_Escape);
    // The flag falls during the key press itself; the next sheet appears only after the events
    // have settled.
    EXPECT_FALSE(ui.showingAddServer());
    settleEvents();
    EXPECT_TRUE(qobject_cast<SettingsView *>(view.sheet()));
    ui.setShowingSettings(false);
    settleEvents();
    ASSERT_TRUE(qobject_cast<MacInfoSheet *>(view.sheet()));
    ui.setShowingMacInfoSheet(false);
    settleEvents();
    EXPECT_EQ(view.sheet(), nullptr);
    EXPECT_EQ(view.sizeHint(), QSize(400, 560));
}

TEST_F(Dashboard, FooterLinksAndUpdatedTime)
{
    ServerStore &store = storeWith({});
    MenuBarView view(context(store));
    settleEvents();
    QStringList help;
    for (auto *link : view.findChildren<LinkButton *>())
        help << link->accessibleName() + u" -> "_s + link->url().toString();
    EXPECT_EQ(help,
              QStringList({ u"Visit norvanta.app -> https://norvanta.app"_s,
                            u"Support Norvanta on Ko-fi -> https://ko-fi.com/norvanta"_s }));
    // A click opens the address through the context, here the test's machine, which only records it.
    view.findChildren<LinkButton *>().value(1)->click();
    EXPECT_EQ(testMachine.openedLinks, QList<QUrl> { QUrl(u"https://ko-fi.com/norvanta"_s) });
    // The settled store has finished one full refresh.
    ASSERT_TRUE(store.lastRefreshedAll());
    bool shown = false;
    // This view is never shown, so isVisible would be false for each label. isVisibleTo asks
    // whether the label would show if the view did.
    for (auto *label : view.findChildren<QLabel *>())
        shown |= label->isVisibleTo(&view) && label->text().startsWith(u"Updated "_s);
    EXPECT_TRUE(shown);
}
} // namespace

namespace
{
// A label inside a plain button draws in its own colour, not the button text's.
TEST(PlainButton, LabelsKeepTheirOwnColour)
{
    PlainButton button;
    auto *text = new QLabel(u"Ko-fi"_s);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    text->setPalette(palette);
    text->setFont(Fonts::system(20, QFont::Bold));
    button.contentLayout()->addWidget(text);
    button.show();
    TestSupport::flushEvents();
    const QImage image = button.grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Strokes are smoothed at their edges, so the test takes any strong red with little
            // green instead of the exact colour.
            red += pixel.red() > 200 && pixel.green() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 0);
}
} // namespace

namespace
{
// A widget of a known height, so positions in the column can be worked out by hand: 20 high plus a
// spacing of 10 puts the items at 0, 30 and 60.
struct Block final : QWidget
{
    QSize sizeHint() const override
    {
        return { 10, 20 };
    }
};

// Items already in the column slide to their new places; one that comes in takes its place at once.
// A button text with "&" shows it, on the platform's buttons and on the prominent one, which
// draws its text itself.
TEST(ActionText, EveryKindOfButtonShowsItsAmpersand)
{
    const QString text = u"Specs & Thermals"_s;
    // Qt reads a single "&" in a button's text as the mark of a shortcut key and drops it from the
    // accessible name. The names below equal the plain text only if actionText prevents that.
    QPushButton push(Labels::actionText(text));
    QCheckBox box(Labels::actionText(text));
    ProminentButton prominent(Labels::actionText(text));
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *> { &push, &box, &prominent })
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), text);
    const ProminentButton shorter(u"Specs"_s);
    const QFontMetrics metrics(prominent.font());
    // Subtracting the two hints cancels the padding and leaves the difference of the text widths.
    // The expected side measures the plain text, so a hint that measured extra characters added
    // for the "&" would come out wider.
    EXPECT_EQ(prominent.sizeHint().width() - shorter.sizeHint().width(),
              metrics.size(Qt::TextSingleLine, text).width() - metrics.size(Qt::TextSingleLine, u"Specs"_s).width());
}

TEST(AnimatedColumn, MovesSlideAndNewItemsJump)
{
    AnimatedColumn column;
    column.setSpacing(10);
    column.resize(200, 100);
    QList<QWidget *> items;
    for (int i = 0; i < 3; ++i)
        items.append(new Block);
    column.setItems({ items[0], items[1] }, 250);
    column.show();
    EXPECT_EQ(items[0]->geometry().top(), 0);
    EXPECT_EQ(items[1]->geometry().top(), 30);

    // The new order puts the items at 0, 30 and 60. The first two have places to slide from and
    // still stand at 30 and 0, while the third has none and is at 60 at once.
    column.setItems({ items[1], items[0], items[2] }, 250);
    EXPECT_EQ(items[1]->geometry().top(), 30); // on its way up
    EXPECT_EQ(items[0]->geometry().top(), 0); // on its way down
    EXPECT_EQ(items[2]->geometry().top(), 60);
    // Takes the slides to their end without waiting, so the test does not depend on the clock.
    column.finishAnimations();
    EXPECT_EQ(items[1]->geometry().top(), 0);
    EXPECT_EQ(items[0]->geometry().top(), 30);
}
} // namespace
