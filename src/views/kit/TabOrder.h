#pragma once

class QWidget;

// Tab follows the order in which a page shows its controls. Qt's own order is that of creation, which
// differs for the parts a view builds later (a card's body, container rows) and for moved cards. A
// page sets it as Tab is pressed (focusNextPrevChild), so its syncs cost nothing for it.
namespace TabOrder
{
// Chains the focusable widgets under `root` in the order of its layouts (and a card column's
// items), starting where the first of them stands in the focus chain.
void followLayout(QWidget *root);
} // namespace TabOrder
