#pragma once

#include <array>

#include <QWidget>

#include "models/MenuBarItem.h"

class QCheckBox;
class QLabel;
class ServerStore;

// The pin checkboxes of the settings sheet and the tour, one row per item in the items' order: the
// item's title, and its sample text on the far side, blue while pinned. A click anywhere in a row
// flips the item's pin, whatever the box shows, and saves. Boxes are named "pin.<item>", samples
// "preview.<item>".
class PinChecklist final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PinChecklist)

public:
    PinChecklist(ServerStore &store, int spacing, QWidget *parent = nullptr);

    // Boxes and sample colours from the store's pins.
    void sync();

private:
    struct Row
    {
        QCheckBox *box = nullptr;
        QLabel *sample = nullptr;
    };

    ServerStore &m_store;
    std::array<Row, MenuBarItems::allCases.size()> m_rows = {};
};
