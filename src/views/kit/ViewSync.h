#pragma once

#include <functional>

#include <QObject>

class ServerStore;
class UIState;

// Keeps a view in step with the store and the UI state: every change notification schedules one
// call of the view's sync for the next turn of the event loop, so a burst of changes costs one pass.
// Owned by the view, so no call reaches a view that is gone.
class ViewSync final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ViewSync)

public:
    ViewSync(ServerStore &store, UIState &ui, std::function<void()> sync, QObject *owner);

    void schedule();
    // Runs a pending sync now (tests, and a view that must be current before it is shown).
    void flush();
    [[nodiscard]] bool isPending() const;

private:
    std::function<void()> m_sync;
    bool m_pending = false;
};
