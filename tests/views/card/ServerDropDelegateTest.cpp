/*
 * Checks that dragging one server card onto another reorders the list. The parameterized test
 * calls the delegate's methods directly and compares the store's order, the change signals and the
 * saved file after each stage. The other test sends Qt drag events to a card in a shown dashboard
 * and also checks opacity, widget order and animation time. In both, the dragged server's id in
 * `ui` links the start of the drag to the drop: it must be set before the enter, and the drop
 * clears it.
 */
#include "views/card/ServerDropDelegate.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>

#include "support/Builders.h"
#include "support/TestSupport.h"
#include "support/ViewFixture.h"
#include "views/card/ServerCardView.h"
#include "views/dashboard/MenuBarView.h"
#include "views/kit/AnimatedColumn.h"

using namespace Qt::StringLiterals;
using namespace TestSupport;

namespace
{
struct DragCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *name;
    int dragged; // index of the dragged server; -1: no drag; 3: an id that is in no list
    int target;
    QList<int> order; // after entering the target
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of DragCase.
void PrintTo(const DragCase &row, std::ostream *out)
{
    *out << row.name;
}

class Drags : public ViewFixture, public testing::WithParamInterface<DragCase>
{
};

// Reduces a list to its names in order, so the store, the file and the expectation compare as
// plain strings. This shows the order only while the test servers have distinct names.
QList<QString> names(const QList<Server> &servers)
{
    QList<QString> result;
    for (const Server &server : servers)
        result.append(server.name);
    return result;
}

// Entering moves without saving, leaving undoes nothing, the drop clears the mark and saves.
TEST_P(Drags, EnterMovesDropSaves)
{
    const DragCase &row = GetParam();
    const QList<Server> servers = { remoteServer(u"1"_s), remoteServer(u"2"_s), remoteServer(u"3"_s) };
    ServerStore &store = storeWith(servers);
    // Puts the starting order on disk. Without it the later read could not tell an unsaved move
    // from a file that was never written.
    ASSERT_TRUE(store.save());
    if (row.dragged >= 0)
        ui.setDraggedServerId(row.dragged < 3 ? servers[row.dragged].id : QUuid::createUuid());
    QList<QString> expected;
    for (int index : row.order)
        expected.append(servers[index].name);

    // Created after the set-up, so it counts only the signals that the drag itself causes.
    QSignalSpy changes(&store, &ServerStore::serversChanged);
    ServerDropDelegate delegate(servers[row.target], store, ui);
    delegate.dropEntered();
    EXPECT_EQ(names(store.servers()), expected);
    EXPECT_EQ(changes.size(), expected == names(servers) ? 0 : 2); // a removal, then an insertion
    EXPECT_EQ(delegate.dropUpdated(), Qt::MoveAction);
    delegate.dropExited();
    EXPECT_EQ(names(store.servers()), expected);
    // The store already has the new order here while the file still has the old one.
    EXPECT_EQ(names(Server::decodeList(TestSupport::readFile(serversFile())).value()), names(servers));

    // The drop is accepted in all cases, also without a drag or with an unknown id; the file then
    // simply keeps its starting order.
    EXPECT_TRUE(delegate.performDrop());
    EXPECT_FALSE(ui.draggedServerId());
    EXPECT_EQ(names(Server::decodeList(TestSupport::readFile(serversFile())).value()), expected);
}

// In FirstOverThird index 0 enters index 2 and the order becomes { 1, 2, 0 }: names 1, 2, 3 turn
// into 2, 3, 1. The dragged server takes the target's own place, not the one before it.
INSTANTIATE_TEST_SUITE_P(ServerDropDelegate,
                         Drags,
                         testing::Values(DragCase { "FirstOverThird", 0, 2, { 1, 2, 0 } },
                                         DragCase { "ThirdOverFirst", 2, 0, { 2, 0, 1 } },
                                         DragCase { "SecondOverThird", 1, 2, { 0, 2, 1 } },
                                         DragCase { "OverItself", 1, 1, { 0, 1, 2 } },
                                         DragCase { "NoDragOutsideTextDrop", -1, 1, { 0, 1, 2 } },
                                         DragCase { "UnknownId", 3, 0, { 0, 1, 2 } }),
                         [](const auto &info) { return std::string(info.param.name); });

class DragEvents : public ViewFixture
{
};

// The card's drag events reach its delegate: entering a card moves the dragged card there with the
// drag's own duration, the drop is accepted as a move.
TEST_F(DragEvents, EnteringAndDroppingOnACard)
{
    const QList<Server> servers = { remoteServer(u"1"_s), remoteServer(u"2"_s), remoteServer(u"3"_s) };
    ServerStore &store = storeWith(servers);
    MenuBarView view(context(store, CardServices {}));
    view.show();
    settleEvents();
    // A copy of the order before the drag, so cards[0] stays the dragged card and cards[2] the
    // target after the view has reordered its own list.
    QList<ServerCardView *> cards = view.cards();
    const std::unique_ptr<QMimeData> item(cards[0]->makeDragItem());
    settleEvents();
    EXPECT_EQ(cards[0]->opacity(), 0.6);

    ServerCardView *target = cards[2];
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::MoveAction, item.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(centre, Qt::MoveAction, item.get(), Qt::LeftButton, Qt::NoModifier);
    // QApplication passes move and drop events on to the widget that accepted the enter event, so
    // the enter has to be sent first.
    QCoreApplication::sendEvent(target, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::MoveAction);
    settleEvents();
    EXPECT_EQ(names(store.servers()), (QList<QString> { u"2"_s, u"3"_s, u"1"_s }));
    EXPECT_EQ(view.column()->duration(), MenuBarView::dragMoveMilliseconds);
    // The same widgets in a new order: cards are moved, not rebuilt.
    EXPECT_EQ(view.cards(), (QList<ServerCardView *> { cards[1], cards[2], cards[0] }));

    QDropEvent drop(QPointF(centre), Qt::MoveAction, item.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::MoveAction);
    EXPECT_FALSE(ui.draggedServerId());
    // Read before events settle again, so the save must happen while the drop is being handled.
    EXPECT_EQ(names(Server::decodeList(TestSupport::readFile(serversFile())).value()),
              (QList<QString> { u"2"_s, u"3"_s, u"1"_s }));
    settleEvents();
    EXPECT_EQ(cards[0]->opacity(), 1);
    EXPECT_EQ(view.column()->duration(), MenuBarView::cardMoveMilliseconds);

    // Something that is not text is no drop for a card.
    QMimeData image;
    // Image data alone offers no text format, and that is what separates it from a card's drag
    // item.
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    QDragEnterEvent other(centre, Qt::MoveAction, &image, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &other);
    EXPECT_FALSE(other.isAccepted());
}
} // namespace
