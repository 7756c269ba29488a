#pragma once

#include <functional>

#include <QObject>

class QWidget;
class ServerStore;
class UIState;

// Keeps a page in step with the store and the UI state: every change notification schedules one
// call of the page's sync for the next turn of the event loop, so a burst of changes costs one pass.
// A page hidden from view (itself, or through an ancestor, as the dashboard behind a sheet) does no
// work: its sync waits and runs once when the page is shown again. One per page, owned by it, so
// no call reaches a page that is gone; the views inside a page are synced by the page, top-down.
class ViewSync final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewSync)

public:
    ViewSync(ServerStore &store, UIState &ui, std::function<void()> sync, QWidget *page);

    void schedule();
    // Runs a pending sync now (tests, and a view that must be current before it is shown); while the
    // page is hidden it stays pending.
    void flush();
    [[nodiscard]] bool isPending() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Hidden by a hide() on the page or an ancestor; a widget that was never shown is not hidden.
    [[nodiscard]] bool isPageHidden() const;

    QWidget *m_page;
    std::function<void()> m_sync;
    bool m_pending = false;
};
