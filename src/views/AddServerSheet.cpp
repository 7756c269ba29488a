/*
 * Shows one Close button; the button and Escape both go through dismiss(), which only clears a
 * flag in the UI state.
 */
#include "AddServerSheet.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "models/UIState.h"
#include "services/ServerStore.h"

AddServerSheet::AddServerSheet(ServerStore &store, UIState &ui, QWidget *parent)
    : SheetPage(size, parent)
    , m_store(store)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("AddServerSheet"));
    auto *layout = new QVBoxLayout(this);
    auto *button = new QPushButton(QStringLiteral("Close"));
    connect(button, &QPushButton::clicked, this, &AddServerSheet::dismiss);
    layout->addWidget(button, 0, Qt::AlignRight | Qt::AlignTop);
    setEscapeAction([this] { dismiss(); });
}

void AddServerSheet::dismiss()
{
    // The sheet doesn't hide or delete itself; that is left to whoever follows this flag.
    m_ui.setShowingAddServer(false);
}
