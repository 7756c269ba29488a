/*
 * Ties a status item, a dashboard popover and a first-run welcome window to one store. Launching
 * builds the store and UI state first, then the context that views are given, then the status item
 * and popover, and connects their signals. Store changes and a one-second timer both lead to the
 * same redraw of the status item. The popover closes on a press outside it, on loss of the
 * application's focus or on a click on the status item, and the time of closing decides whether a
 * following click may open it again.
 */
#include "AppDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "PopoverWindow.h"
#include "StatusItem.h"
#include "models/UIState.h"
#include "views/dashboard/MenuBarView.h"
#include "views/kit/AppIcon.h"
#include "views/tour/OnboardingView.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Sees every mouse press in the application's windows while the popover is open and reports the
// ones outside it. Menus opened from the popover count as inside (their transient parent is it).
class ClickMonitor final : public QObject
{
public:
    ClickMonitor(const QWidget &popover, std::function<void()> onOutsideClick)
        : m_popover(popover)
        , m_onOutsideClick(std::move(onOutsideClick))
    {
    }

    // Returns false in every case, so a press that closes the popover still does its normal work
    // in the window it hit.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        // Each press reaches the window first and then its widgets; only the window is looked at.
        const auto *window = qobject_cast<QWindow *>(watched);
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        // Other buttons, such as the middle one, leave the popover open.
        if (window && (button == Qt::LeftButton || button == Qt::RightButton) && !isInsidePopover(window))
            m_onOutsideClick();
        return false;
    }

private:
    // Climbs from the pressed window through transient parents, or plain parents where there is
    // none, until it meets the popover or runs out. A menu opened from a submenu is thus found in
    // two or three steps, while a separate top-level window ends at null and counts as outside.
    bool isInsidePopover(const QWindow *window) const
    {
        const QWindow *popover = m_popover.windowHandle();
        for (; window; window = window->transientParent() ? window->transientParent() : window->parent()) {
            if (window == popover)
                return true;
        }
        return false;
    }

    // Held by reference, so the monitor must be destroyed before the popover.
    const QWidget &m_popover;
    std::function<void()> m_onOutsideClick;
};
} // namespace

AppDelegate::Dependencies AppDelegate::Dependencies::production()
{
    return Dependencies {
        .store = ServerStore::Dependencies::production(),
        .readings = StatusBarButton::Readings::production(),
        .bus = QDBusConnection::sessionBus(),
        .views = ViewContext::Machine::production(),
    };
}

// Only stores the dependencies. The objects are made in applicationDidFinishLaunching, and until
// then the accessors return null.
AppDelegate::AppDelegate(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
}

// Defined here because the header only forward-declares several of the owned types, and unique_ptr
// needs them complete to delete them.
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    // No taskbar entry needs asking for: the popover is a tool window and there is no main window.
    m_store = std::make_unique<ServerStore>(m_dependencies.store);
    m_ui = std::make_unique<UIState>();
    // The context is built from the store and the UI state, so both must exist before it.
    m_context.emplace(ViewContext { .store = *m_store, .ui = *m_ui, .machine = m_dependencies.views });
    m_statusItem = std::make_unique<StatusItem>(m_dependencies.bus);
    m_popover = std::make_unique<PopoverWindow>();
    connect(m_popover.get(), &PopoverWindow::closed, this, &AppDelegate::popoverDidClose, Qt::QueuedConnection);
    connect(m_statusItem.get(), &StatusItem::clicked, this, &AppDelegate::statusBarButtonClicked);

    updateStatusBarButton();
    // Queued, so the redraw sees the state the change notification announced.
    connect(m_store.get(), &ServerStore::changed, this, &AppDelegate::updateStatusBarButton, Qt::QueuedConnection);
    connect(&m_redrawTimer, &QTimer::timeout, this, &AppDelegate::updateStatusBarButton);
    // Readings of this machine change without any change in the store, hence a redraw each second
    // as well.
    m_redrawTimer.start(1s);
    connect(
        qApp,
        &QGuiApplication::applicationStateChanged,
        this,
        [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                closePopover();
        },
        Qt::QueuedConnection);

    if (!m_store->settings().hasCompletedOnboarding)
        showOnboardingWindow();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_store)
        m_store->save();
}

// A click on the item can first take the focus away and so close the popover, then arrive here.
// Without the guard it would open again at once: a click 100 ms after closing is dropped, one
// after 400 ms toggles.
void AppDelegate::statusBarButtonClicked()
{
    if (m_lastClosedTime && now() - *m_lastClosedTime < reopenGuard)
        return;
    togglePopover();
}

void AppDelegate::togglePopover()
{
    if (m_popover->isShown())
        closePopover();
    else
        showPopover();
}

void AppDelegate::showPopover()
{
    // A fresh page on every show: nothing of the previous one is kept.
    m_popover->setContent(new MenuBarView(*m_context));
    m_popover->showRelativeTo(m_statusItem->anchor());
    startEventMonitor();
}

// The sheet flags live in the UI state, which outlasts the page, so they are cleared here to keep
// the next show from starting with a sheet open.
void AppDelegate::closePopover()
{
    m_lastClosedTime = now();
    m_ui->setShowingAddServer(false);
    m_ui->setShowingSettings(false);
    m_ui->setShowingMacInfoSheet(false);
    if (m_popover->isShown())
        m_popover->hide();
    stopEventMonitor();
}

void AppDelegate::startEventMonitor()
{
    // Removes an earlier monitor first, so at most one filter is installed however often the
    // popover is shown.
    stopEventMonitor();
    QPointer<AppDelegate> self(this);
    m_eventMonitor = std::make_unique<ClickMonitor>(*m_popover, [self] {
        // Queued because closePopover destroys the monitor, and this callback runs inside that
        // monitor's own eventFilter. The guarded pointer covers a delegate destroyed before the
        // call is delivered.
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self)
                    self->closePopover();
            },
            Qt::QueuedConnection);
    });
    qApp->installEventFilter(m_eventMonitor.get());
}

// Does nothing without a monitor, so closePopover and the later popoverDidClose can both call it.
void AppDelegate::stopEventMonitor()
{
    if (!m_eventMonitor)
        return;
    qApp->removeEventFilter(m_eventMonitor.get());
    m_eventMonitor.reset();
}

void AppDelegate::popoverDidClose()
{
    stopEventMonitor();
}

void AppDelegate::showOnboardingWindow()
{
    // A second call brings the existing window back with its page as it was.
    if (m_onboardingWindow) {
        m_onboardingWindow->show();
        m_onboardingWindow->raise();
        m_onboardingWindow->activateWindow();
        return;
    }
    // Closable and minimisable, not resizable; closing only hides it.
    auto window = std::make_unique<QWidget>(nullptr,
                                            Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(OnboardingView::size);
    window->setWindowTitle(u"Welcome to Norvanta"_s);
    window->setWindowIcon(AppIcon::windowIcon());
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<AppDelegate> self(this);
    layout->addWidget(new OnboardingView(*m_context, [self] {
        if (self)
            self->onboardingCompleted();
    }));
    // Centres on the area free of panels: with 1920 x 1040 available from the origin, a 600 x 400
    // window would go to 660, 320. Without a screen the placement is left to the system.
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());

    m_onboardingWindow = std::move(window);
    m_onboardingWindow->show();
    m_onboardingWindow->raise();
    m_onboardingWindow->activateWindow();
}

// Called from the view inside this window, so the window is closed and kept; destroying it here
// would delete the caller.
void AppDelegate::onboardingCompleted()
{
    m_onboardingWindow->close();
    showPopover();
}

void AppDelegate::updateStatusBarButton()
{
    const StatusBarButton::Content content =
        StatusBarButton::compose(m_store->servers(), m_store->settings(), m_dependencies.readings);
    m_statusItem->setImage(content.symbolName);
    m_statusItem->setTitle(content.title);
}

// Uses the store's clock, so a test that replaces it also controls the reopen guard. Being steady,
// it ignores changes of the system time.
std::chrono::steady_clock::time_point AppDelegate::now() const
{
    return m_dependencies.store.clock.steadyNow();
}

ServerStore *AppDelegate::store() const
{
    return m_store.get();
}

UIState *AppDelegate::ui() const
{
    return m_ui.get();
}

StatusItem *AppDelegate::statusItem() const
{
    return m_statusItem.get();
}

PopoverWindow *AppDelegate::popover() const
{
    return m_popover.get();
}

// Stays non-null after the window has been closed, so visibility has to be asked of the widget
// itself.
QWidget *AppDelegate::onboardingWindow() const
{
    return m_onboardingWindow.get();
}

bool AppDelegate::hasEventMonitor() const
{
    return m_eventMonitor != nullptr;
}
