/*
 * Shows one Done button; the button and Escape share dismiss(), which only clears this sheet's
 * flag in the UI state.
 */
#include "MacInfoSheet.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "models/UIState.h"
#include "services/ServerStore.h"

MacInfoSheet::MacInfoSheet(ServerStore &store, UIState &ui, QWidget *parent)
    : SheetPage(size, parent)
    , m_store(store)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("MacInfoSheet"));
    auto *layout = new QVBoxLayout(this);
    auto *button = new QPushButton(QStringLiteral("Done"));
    connect(button, &QPushButton::clicked, this, &MacInfoSheet::dismiss);
    layout->addWidget(button, 0, Qt::AlignRight | Qt::AlignTop);
    setEscapeAction([this] { dismiss(); });
}

void MacInfoSheet::dismiss()
{
    // Nothing is saved here, and the sheet itself stays alive until its owner reacts.
    m_ui.setShowingMacInfoSheet(false);
}
