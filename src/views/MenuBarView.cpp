/*
 * Keeps references only, so store and UI state must outlive it.
 */
#include "MenuBarView.h"

using namespace Qt::StringLiterals;

MenuBarView::MenuBarView(ServerStore &store, UIState &ui, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_ui(ui)
{
    setObjectName(u"MenuBarView"_s);
}
