/*
 * Runs KeyedChildren::sync against real Qt layouts and checks which widgets are kept, made, moved
 * and taken away. LabelList ties one to a page whose layout ends in a stretch and counts the
 * labels it makes; the tests compare the returned list, the layout's order and that count after
 * each sync. A widget whose key is gone is destroyed only when deferred deletes are delivered, so
 * the tests watch it through a QPointer and send those events themselves.
 */
#include "views/kit/KeyedChildren.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace
{
struct Item
{
    QString key;
    QString text;
};

// The labels' texts in the order the layout holds them, up to its trailing stretch.
QStringList layoutTexts(QBoxLayout &layout)
{
    QStringList texts;
    for (int index = 0; index < layout.count(); ++index) {
        // A stretch item has no widget, so the cast gives null and the stretch is passed over.
        if (auto *label = qobject_cast<QLabel *>(layout.itemAt(index)->widget()))
            texts << label->text();
    }
    return texts;
}

QStringList texts(const QList<QLabel *> &labels)
{
    QStringList result;
    for (const QLabel *label : labels)
        result << label->text();
    return result;
}

class LabelList
{
public:
    LabelList()
        : m_layout(new QVBoxLayout(&m_page))
    {
        // The stretch goes in before the first sync, so each sync has to place its labels in front
        // of an item it does not own.
        m_layout->addStretch(1);
        m_children.setLayout(m_layout);
    }

    const QList<QLabel *> &sync(const QList<Item> &items)
    {
        return m_children.sync(
            items,
            [](const Item &item) { return item.key; },
            [this](const Item &) {
                // The new label is blank; its text comes from the update callback below, which
                // therefore has to run for new widgets as well as kept ones.
                ++made;
                return new QLabel;
            },
            [](QLabel *label, const Item &item) { label->setText(item.text); });
    }

    QBoxLayout &layout()
    {
        return *m_layout;
    }

    int made = 0;

private:
    // Declared before m_layout because members are built in this order and the layout takes the
    // page as its parent.
    QWidget m_page;
    QVBoxLayout *m_layout;
    KeyedChildren<QString, QLabel *> m_children;
};

TEST(KeyedChildren, KeepsAWidgetPerKeyMakesNewOnesDeletesGoneOnesAndFollowsTheOrder)
{
    LabelList list;
    // sync returns a reference, so the tests copy the list to still have the old order after the
    // next call.
    const QList<QLabel *> first = list.sync({ { u"a"_s, u"A"_s }, { u"b"_s, u"B"_s }, { u"c"_s, u"C"_s } });
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(list.made, 3);
    EXPECT_EQ(layoutTexts(list.layout()), QStringList({ u"A"_s, u"B"_s, u"C"_s }));
    EXPECT_EQ(list.layout().count(), 4) << "the stretch stays last";

    // b goes, c moves up with a new text, d comes: a and c keep their widgets.
    QPointer<QLabel> gone = first[1];
    const QList<QLabel *> second = list.sync({ { u"c"_s, u"C2"_s }, { u"a"_s, u"A"_s }, { u"d"_s, u"D"_s } });
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(second[0], first[2]);
    EXPECT_EQ(second[1], first[0]);
    // Three from the first sync plus one for d.
    EXPECT_EQ(list.made, 4);
    EXPECT_EQ(texts(second), QStringList({ u"C2"_s, u"A"_s, u"D"_s }));
    EXPECT_EQ(layoutTexts(list.layout()), QStringList({ u"C2"_s, u"A"_s, u"D"_s }));
    // Hidden and out of the layout at once, deleted once the event loop turns.
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isHidden());
    EXPECT_EQ(list.layout().indexOf(gone), -1);
    // The null receiver means every object, so the pending delete of b's label is carried out
    // here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone);

    // The same keys again: nothing made, nothing moved.
    const QList<QLabel *> third = list.sync({ { u"c"_s, u"C2"_s }, { u"a"_s, u"A"_s }, { u"d"_s, u"D"_s } });
    EXPECT_EQ(third, second);
    EXPECT_EQ(list.made, 4);
}

TEST(KeyedChildren, OfItemsThatShareAKeyTheFirstHasTheWidget)
{
    LabelList list;
    // Three items give two labels, and a's label keeps "first": the later item neither makes a
    // widget nor overwrites the text.
    const QList<QLabel *> shown = list.sync({ { u"a"_s, u"first"_s }, { u"b"_s, u"B"_s }, { u"a"_s, u"second"_s } });
    EXPECT_EQ(texts(shown), QStringList({ u"first"_s, u"B"_s }));
    EXPECT_EQ(list.made, 2);
    EXPECT_EQ(layoutTexts(list.layout()), QStringList({ u"first"_s, u"B"_s }));
}

// A row of several widgets is kept as the struct that names them; its panel is what stands in the list.
TEST(KeyedChildren, RowsOfWidgetsStandAndGoByTheirPanel)
{
    struct Row
    {
        QWidget *panel = nullptr;
        QLabel *text = nullptr;
    };
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    KeyedChildren<int, Row> rows;
    rows.setLayout(layout);
    const auto sync = [&rows](const QList<int> &keys) {
        return rows.sync(
            keys,
            [](int key) { return key; },
            [](int) {
                Row row { new QWidget, nullptr };
                // The label is a child of the panel, so deleting the panel takes it along.
                row.text = new QLabel(row.panel);
                return row;
            },
            [](const Row &row, int key) { row.text->setText(QString::number(key)); });
    };
    const QList<Row> first = sync({ 1, 2 });
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(layout->indexOf(first[1].panel), 1);

    QPointer<QWidget> gone = first[0].panel;
    const QList<Row> second = sync({ 2 });
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].panel, first[1].panel);
    // Key 2 moves from index 1 to 0 once the panel of key 1 has left the layout.
    EXPECT_EQ(layout->indexOf(second[0].panel), 0);
    EXPECT_TRUE(gone->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone);
}
} // namespace
