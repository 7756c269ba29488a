#pragma once

#include <memory>

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QSystemTrayIcon>

class StatusNotifierItem;

// The program's face in the desktop's tray: one symbol image and a title. Carried by our own
// StatusNotifierItem on the bus while a StatusNotifierWatcher is there (hosts that read the
// XAyatanaLabel show the title beside the icon), else by a QSystemTrayIcon that can show only the
// icon and carries the title in its tooltip. GUI thread.
class StatusItem final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusItem)

public:
    static constexpr qreal imagePointSize = 12;

    // A disconnected `bus` leaves only the tray icon.
    explicit StatusItem(const QDBusConnection &bus, QObject *parent = nullptr);
    ~StatusItem() override;

    void setImage(const QString &symbolName);
    void setTitle(const QString &title);

    [[nodiscard]] const QString &symbolName() const;
    [[nodiscard]] const QString &title() const;
    [[nodiscard]] QString toolTip() const;
    [[nodiscard]] bool usesStatusNotifier() const;
    // The bus name the item is registered under; empty without a bus.
    [[nodiscard]] const QString &serviceName() const;
    // Where the popover belongs: the icon's rectangle, the point of the last click, or the cursor.
    [[nodiscard]] QRect anchor() const;

    // Left and right clicks count alike; double and middle clicks do not.
    [[nodiscard]] static bool countsAsClick(QSystemTrayIcon::ActivationReason reason);

Q_SIGNALS:
    void clicked();

private:
    void registerWithWatcher();
    void useTrayIcon();
    void activatedAt(QPoint position);
    void renderImage();

    QDBusConnection m_bus;
    QString m_serviceName;
    StatusNotifierItem *m_item = nullptr; // owned by this, as its bus adaptor
    QDBusServiceWatcher m_watcher;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    bool m_usesStatusNotifier = false;
    QString m_symbolName;
    QString m_title;
    QPoint m_lastActivation;
};
