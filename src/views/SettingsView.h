/*
 * Keeps references to the store and UI state, so both must outlive the sheet.
 */
#pragma once

#include "SheetPage.h"

class ServerStore;
class UIState;

// The settings sheet of the dashboard.
class SettingsView final : public SheetPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsView)

public:
    // Static, so it can go to the base constructor.
    static constexpr QSize size { 400, 560 };

    SettingsView(ServerStore &store, UIState &ui, QWidget *parent = nullptr);

private:
    void dismiss();

    ServerStore &m_store;
    UIState &m_ui;
};
