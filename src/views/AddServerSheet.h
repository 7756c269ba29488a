/*
 * Keeps references to the store and UI state, so both must outlive the sheet.
 */
#pragma once

#include "SheetPage.h"

class ServerStore;
class UIState;

// The add-server sheet of the dashboard.
class AddServerSheet final : public SheetPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddServerSheet)

public:
    // Static, so it can go to the base constructor.
    static constexpr QSize size { 480, 460 };

    AddServerSheet(ServerStore &store, UIState &ui, QWidget *parent = nullptr);

private:
    void dismiss();

    ServerStore &m_store;
    UIState &m_ui;
};
