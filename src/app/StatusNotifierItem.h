/*
 * Declares the D-Bus face of the tray item: the icon and tooltip structures, their marshalling
 * operators and the adaptor that publishes them. The owner pushes new values through the setters,
 * and hosts pull them through the properties after a change signal. Clicks travel the other way,
 * from the slots to the Activation callback. Property, slot and signal names are part of the bus
 * interface, so renaming one breaks the hosts that use it.
 */
#pragma once

#include <functional>

#include <QByteArray>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QString>

class QImage;

// One icon image as the StatusNotifierItem protocol carries it: ARGB32 pixels in network byte order.
struct StatusNotifierPixmap
{
    // In pixels; argb holds width * height * 4 bytes, row after row from the top.
    int width = 0;
    int height = 0;
    QByteArray argb = {};

    [[nodiscard]] static StatusNotifierPixmap fromImage(const QImage &image);

    // Lets setIconPixmap() tell a real change from the same image rendered again.
    bool operator==(const StatusNotifierPixmap &) const = default;
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;

// The tooltip as the protocol carries it. The item fills only the title and the description; the
// icon fields stay empty but still have to be sent, as they are part of the structure.
struct StatusNotifierToolTip
{
    QString iconName = {};
    StatusNotifierPixmaps iconPixmap = {};
    QString title = {};
    QString description = {};

    bool operator==(const StatusNotifierToolTip &) const = default;
};

// QtDBus needs both directions for a type before qDBusRegisterMetaType() accepts it, even though
// the item itself only sends these values.
QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierPixmap &pixmap);
const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierPixmap &pixmap);
QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierToolTip &toolTip);
const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierToolTip &toolTip);

// Lets QVariant hold the structures, which is how QtDBus handles property values. The QList of
// pixmaps needs no declaration of its own, since Qt covers lists of known types.
Q_DECLARE_METATYPE(StatusNotifierPixmap)
Q_DECLARE_METATYPE(StatusNotifierToolTip)

// The org.kde.StatusNotifierItem interface (with the Ayatana label extension) of the object it is
// attached to. Holds what the hosts read; signals them only when a value changes.
class StatusNotifierItem final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusNotifierItem)
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(StatusNotifierPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)

public:
    // Called with the position the host reports (0, 0 when it reports none).
    using Activation = std::function<void(QPoint)>;

    // `object` becomes the parent and deletes the adaptor, so it must be created with new.
    // `onActivate` must hold a function: the click slots call it without a check.
    StatusNotifierItem(QObject *object, Activation onActivate);

    // The static getters return fixed values, so they have no setter. title() also serves
    // StatusItem as the tooltip text when its own title is empty.
    [[nodiscard]] static QString category();
    [[nodiscard]] static QString id();
    [[nodiscard]] static QString title();
    [[nodiscard]] static QString status();
    [[nodiscard]] static int windowId();
    [[nodiscard]] static bool itemIsMenu();
    [[nodiscard]] static QString iconName();
    [[nodiscard]] const StatusNotifierPixmaps &iconPixmap() const;
    [[nodiscard]] const StatusNotifierToolTip &toolTip() const;
    [[nodiscard]] const QString &label() const;
    [[nodiscard]] const QString &labelGuide() const;

    void setIconPixmap(const StatusNotifierPixmaps &pixmaps);
    void setToolTipDescription(const QString &description);
    // The label doubles as its own width guide.
    void setLabel(const QString &label);

public Q_SLOTS:
    // Public slots of an adaptor are exported as D-Bus methods, and the parameter types form their
    // signatures: two int give "ii".
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString &orientation);

Q_SIGNALS:
    void NewTitle();
    // NewIcon and NewToolTip carry no value, only the news that the property should be read again.
    void NewIcon();
    void NewToolTip();
    void NewStatus(const QString &status);
    void XAyatanaNewLabel(const QString &label, const QString &guide);

private:
    Activation m_onActivate;
    StatusNotifierPixmaps m_iconPixmap;
    // The title is set at construction; afterwards only the description changes.
    StatusNotifierToolTip m_toolTip;
    // Backs both XAyatanaLabel and XAyatanaLabelGuide, so the two cannot differ.
    QString m_label;
};
