/*
 * Shows one Done button; the button and Escape share dismiss(), so both ways out save the store.
 */
#include "SettingsView.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "models/UIState.h"
#include "services/ServerStore.h"

SettingsView::SettingsView(ServerStore &store, UIState &ui, QWidget *parent)
    : SheetPage(size, parent)
    , m_store(store)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("SettingsView"));
    auto *layout = new QVBoxLayout(this);
    auto *button = new QPushButton(QStringLiteral("Done"));
    connect(button, &QPushButton::clicked, this, &SettingsView::dismiss);
    layout->addWidget(button, 0, Qt::AlignRight | Qt::AlignTop);
    setEscapeAction([this] { dismiss(); });
}

void SettingsView::dismiss()
{
    // Saves first, then clears the flag, so the store is written before anything reacts to the
    // sheet closing.
    m_store.save();
    m_ui.setShowingSettings(false);
}
