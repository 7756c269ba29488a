#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include "StatusBarButton.h"
#include "services/ServerStore.h"
#include "views/kit/ViewContext.h"

class PopoverWindow;
class QWidget;
class StatusItem;
class UIState;

// Owns what lives for the whole process: the store, the UI state, the status item, the dashboard
// popover and the welcome window. Keeps the status item current, opens and closes the popover and
// saves at the end. GUI thread.
class AppDelegate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDelegate)

public:
    // A click this soon after the popover closed does not reopen it.
    static constexpr std::chrono::milliseconds reopenGuard { 250 };

    // What a test must control; production() gives the real ones.
    struct Dependencies
    {
        ServerStore::Dependencies store = {};
        StatusBarButton::Readings readings = {};
        QDBusConnection bus = QDBusConnection(QString()); // not connected: tray icon only
        ViewContext::Machine views = {}; // what the dashboard, its sheets and the tour ask of the machine

        [[nodiscard]] static Dependencies production();
    };

    explicit AppDelegate(Dependencies dependencies, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The start-up sequence: store, UI state, status item and popover, redraws, the welcome window.
    void applicationDidFinishLaunching();
    // Saves both files; nothing when launching never ran.
    void applicationWillTerminate();
    void statusBarButtonClicked();
    void showPopover();
    void closePopover();
    void showOnboardingWindow();
    void stopEventMonitor();
    void updateStatusBarButton();

    [[nodiscard]] ServerStore *store() const;
    [[nodiscard]] UIState *ui() const;
    [[nodiscard]] StatusItem *statusItem() const;
    [[nodiscard]] PopoverWindow *popover() const;
    [[nodiscard]] QWidget *onboardingWindow() const;
    [[nodiscard]] bool hasEventMonitor() const;

private:
    void togglePopover();
    void startEventMonitor();
    void popoverDidClose();
    void onboardingCompleted();
    [[nodiscard]] std::chrono::steady_clock::time_point now() const;

    Dependencies m_dependencies;
    std::unique_ptr<ServerStore> m_store;
    std::unique_ptr<UIState> m_ui;
    std::optional<ViewContext> m_context; // for every view, once the store and the UI state exist
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<PopoverWindow> m_popover;
    std::unique_ptr<QObject> m_eventMonitor; // present only while the popover is open
    std::optional<std::chrono::steady_clock::time_point> m_lastClosedTime; // empty: never closed
    std::unique_ptr<QWidget> m_onboardingWindow;
    QTimer m_redrawTimer;
};
