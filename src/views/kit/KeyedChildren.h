#pragma once

#include <utility>

#include <QBoxLayout>
#include <QHash>
#include <QList>
#include <QWidget>

// One entry per key, kept across syncs, for the lists keyed by identity (cards by server id,
// container rows by container id, import rows by alias). A sync makes an entry for each new key,
// deletes those of keys that are gone and keeps the rest, in the order of the items; of items that
// share a key, the first has the entry. An entry is a widget, or a struct of one row's widgets
// whose `panel` holds them.
template <class Key, class Entry> class KeyedChildren
{
public:
    // The entries stand at the start of `layout`, in order; without one the caller places them.
    void setLayout(QBoxLayout *layout)
    {
        m_layout = layout;
    }

    // `keyOf(item)` runs once per item, in order; `make(item)` builds the entry of a new key, then
    // `update(entry, item)` runs for every entry kept or made. A gone entry is hidden at once and
    // deleted later: it may hold the sender of the change that removes it.
    template <class Item, class KeyOf, class Make, class Update>
    const QList<Entry> &sync(const QList<Item> &items, KeyOf &&keyOf, Make &&make, Update &&update)
    {
        QHash<Key, Entry> kept;
        QList<Entry> order;
        for (const Item &item : items) {
            Key key = keyOf(item);
            if (kept.contains(key))
                continue;
            const auto found = m_entries.constFind(key);
            const Entry entry = found != m_entries.cend() ? *found : make(item);
            m_entries.remove(key);
            update(entry, item);
            kept.insert(std::move(key), entry);
            order.append(entry);
        }
        for (const Entry &gone : std::as_const(m_entries)) {
            QWidget *widget = widgetOf(gone);
            if (m_layout)
                m_layout->removeWidget(widget);
            widget->hide();
            widget->deleteLater();
        }
        m_entries = std::move(kept);
        m_order = std::move(order);
        place();
        return m_order;
    }

    // In the order of the last sync.
    [[nodiscard]] const QList<Entry> &entries() const
    {
        return m_order;
    }

private:
    template <class Widget> static QWidget *widgetOf(Widget *widget)
    {
        return widget;
    }

    template <class Row> static QWidget *widgetOf(const Row &row)
    {
        return row.panel;
    }

    void place()
    {
        if (!m_layout)
            return;
        // Only an entry out of its place moves: an unchanged order costs no layout pass.
        for (int index = 0; index < m_order.size(); ++index) {
            QWidget *widget = widgetOf(m_order[index]);
            if (m_layout->indexOf(widget) == index)
                continue;
            m_layout->removeWidget(widget);
            m_layout->insertWidget(index, widget);
        }
    }

    QBoxLayout *m_layout = nullptr;
    QHash<Key, Entry> m_entries;
    QList<Entry> m_order;
};
