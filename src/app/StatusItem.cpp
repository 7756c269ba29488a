/*
 * Keeps one tray presence alive over two carriers, a StatusNotifierItem on D-Bus and a
 * QSystemTrayIcon. The constructor exports the item and then picks a carrier by whether the
 * watcher service is registered; later the watcher's coming and going switches between them. The
 * symbol name and title are stored here and handed to the bus item even while the tray icon is in
 * use, so either carrier can take over with current content. Clicks from both end in clicked().
 */
#include "StatusItem.h"

#include <atomic>

#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "StatusNotifierItem.h"
#include "views/kit/Symbols.h"

using namespace Qt::StringLiterals;

namespace
{
const QString watcherService = u"org.kde.StatusNotifierWatcher"_s;
// The watcher is given only a service name, so hosts look for the item at this conventional path.
const QString itemPath = u"/StatusNotifierItem"_s;
constexpr auto imageWeight = QFont::DemiBold;
// Hosts scale the nearest size to their panel.
constexpr int pixmapSizes[] = { 16, 22, 24, 32, 48 };

// Trays do not recolour an image the way a template image adapts to the menu bar; a light symbol
// suits the dark panels of the common desktops.
QColor imageColor()
{
    return { 238, 238, 238 };
}

QString nextServiceName()
{
    // Keeps the names of several items in one process apart: process 4711 gets the endings 4711-1,
    // then 4711-2.
    static std::atomic<int> count = 0;
    return u"org.kde.StatusNotifierItem-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++count);
}
} // namespace

StatusItem::StatusItem(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    // Created before registerObject(), as a child of this object: ExportAdaptors publishes the
    // adaptors it finds among the children.
    m_item = new StatusNotifierItem(this, [this](QPoint position) { activatedAt(position); });
    if (m_bus.isConnected()) {
        m_serviceName = nextServiceName();
        // The object is exported before the name is claimed, so whoever sees the name appear finds
        // the item behind it.
        m_bus.registerObject(itemPath, this, QDBusConnection::ExportAdaptors);
        m_bus.registerService(m_serviceName);
        m_watcher.setConnection(m_bus);
        m_watcher.setWatchMode(QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration);
        m_watcher.addWatchedService(watcherService);
        // A watcher that starts later (a restarted panel) is told about the item again.
        connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &StatusItem::registerWithWatcher);
        connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &StatusItem::useTrayIcon);
    }
    // The connection is tested first because a disconnected bus has no interface() to ask.
    if (m_bus.isConnected() && m_bus.interface()->isServiceRegistered(watcherService))
        registerWithWatcher();
    else
        useTrayIcon();
}

StatusItem::~StatusItem()
{
    // The name is set only when the bus was connected, so an empty one means nothing was exported.
    if (!m_serviceName.isEmpty()) {
        m_bus.unregisterService(m_serviceName);
        m_bus.unregisterObject(itemPath);
    }
}

void StatusItem::setImage(const QString &symbolName)
{
    // An unchanged name skips rendering every size again. The new name must be stored before
    // renderImage(), which reads it.
    if (symbolName == m_symbolName)
        return;
    m_symbolName = symbolName;
    renderImage();
}

void StatusItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    // The label keeps the title's leading space, while the tooltip is trimmed: " CPU 12%" is shown
    // as "CPU 12%" there.
    m_item->setLabel(m_title);
    m_item->setToolTipDescription(m_title.trimmed());
    if (m_trayIcon)
        m_trayIcon->setToolTip(toolTip());
}

const QString &StatusItem::symbolName() const
{
    return m_symbolName;
}

const QString &StatusItem::title() const
{
    return m_title;
}

QString StatusItem::toolTip() const
{
    const QString text = m_title.trimmed();
    return text.isEmpty() ? StatusNotifierItem::title() : text;
}

bool StatusItem::usesStatusNotifier() const
{
    return m_usesStatusNotifier;
}

const QString &StatusItem::serviceName() const
{
    return m_serviceName;
}

QRect StatusItem::anchor() const
{
    // Some trays report no geometry for the icon, so an invalid rectangle falls through to the
    // last click.
    if (m_trayIcon && m_trayIcon->geometry().isValid())
        return m_trayIcon->geometry();
    // A null point is exactly (0, 0), which is also what a host sends when it knows no position,
    // so such a click falls through to the cursor.
    if (!m_lastActivation.isNull())
        return { m_lastActivation, QSize(1, 1) };
    return { QCursor::pos(), QSize(1, 1) };
}

bool StatusItem::countsAsClick(QSystemTrayIcon::ActivationReason reason)
{
    return reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context;
}

// Runs at construction and again each time the watcher service appears. The mode is switched
// before the reply arrives.
void StatusItem::registerWithWatcher()
{
    // The item is shown by the hosts from now on; a refusal brings the tray icon back.
    m_usesStatusNotifier = true;
    // Dropped at once so the desktop does not show two icons for the program.
    m_trayIcon.reset();
    QDBusMessage call = QDBusMessage::createMethodCall(
        watcherService, u"/StatusNotifierWatcher"_s, watcherService, u"RegisterStatusNotifierItem"_s);
    call << m_serviceName;
    // Asynchronous, so a slow watcher does not block the GUI thread. As a child of this object the
    // pending call goes with it, and the lambda cannot run on a destroyed item.
    auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        // Deferred, since this runs inside a signal of the object being deleted.
        finished->deleteLater();
        if (finished->isError())
            useTrayIcon();
    });
}

// Reached at construction, when the watcher goes away and when it refuses the item; a second call
// keeps the icon already there.
void StatusItem::useTrayIcon()
{
    m_usesStatusNotifier = false;
    if (m_trayIcon)
        return;
    m_trayIcon = std::make_unique<QSystemTrayIcon>();
    m_trayIcon->setIcon(Symbols::image(m_symbolName, imagePointSize, imageWeight, imageColor()));
    m_trayIcon->setToolTip(toolTip());
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (countsAsClick(reason))
            Q_EMIT clicked();
    });
    m_trayIcon->show();
}

void StatusItem::activatedAt(QPoint position)
{
    // Stored before the signal, so a slot that asks for anchor() gets this click's position.
    m_lastActivation = position;
    Q_EMIT clicked();
}

void StatusItem::renderImage()
{
    // The bus item gets one pixmap for each size and lets the host choose; the tray icon gets a
    // single image at the point size.
    StatusNotifierPixmaps pixmaps;
    for (const int size : pixmapSizes) {
        pixmaps.append(
            StatusNotifierPixmap::fromImage(Symbols::pixmap(m_symbolName, size, imageWeight, imageColor()).toImage()));
    }
    m_item->setIconPixmap(pixmaps);
    if (m_trayIcon)
        m_trayIcon->setIcon(Symbols::image(m_symbolName, imagePointSize, imageWeight, imageColor()));
}
