/*
 * Implements the tray item that hosts read over D-Bus, together with the marshalling of its icon
 * and tooltip. Setters store a value, then emit the matching signal; the property getters return
 * what was stored. The three click methods all pass their position to the one callback given at
 * construction. Icons arrive as pixmaps already packed by StatusNotifierPixmap::fromImage().
 */
#include "StatusNotifierItem.h"

#include <QDBusMetaType>
#include <QImage>
#include <QtEndian>

using namespace Qt::StringLiterals;

// Packs the rows one after another without padding, so a 22 by 22 image gives 22 * 22 * 4 = 1936
// bytes.
StatusNotifierPixmap StatusNotifierPixmap::fromImage(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    StatusNotifierPixmap pixmap { .width = argb.width(), .height = argb.height() };
    // The cast comes first so that the product is computed in qsizetype, not in int.
    pixmap.argb.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto *out = reinterpret_cast<uchar *>(pixmap.argb.data());
    for (int y = 0; y < argb.height(); ++y) {
        // Each ARGB32 pixel is a quint32 in the host's byte order. Writing it big-endian gives the
        // bytes A, R, G, B on any machine: 0xFFEEEEEE becomes FF EE EE EE.
        const auto *line = reinterpret_cast<const quint32 *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x, out += 4)
            qToBigEndian(line[x], out);
    }
    return pixmap;
}

// The field order is the wire format, (iiay); it must stay the same as in the reading operator
// below.
QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierPixmap &pixmap)
{
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierPixmap &pixmap)
{
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.argb;
    argument.endStructure();
    return argument;
}

// Sent as (sa(iiay)ss): icon name, pixmaps, title, description. Changing the order changes the
// signature that hosts expect.
QDBusArgument &operator<<(QDBusArgument &argument, const StatusNotifierToolTip &toolTip)
{
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.iconPixmap << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, StatusNotifierToolTip &toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.iconPixmap >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

StatusNotifierItem::StatusNotifierItem(QObject *object, Activation onActivate)
    : QDBusAbstractAdaptor(object)
    , m_onActivate(std::move(onActivate))
    , m_toolTip { .title = title() }
{
    // QtDBus can marshal these property types only once they are registered, so this happens
    // before the object can be exported.
    qDBusRegisterMetaType<StatusNotifierPixmap>();
    qDBusRegisterMetaType<StatusNotifierPixmaps>();
    qDBusRegisterMetaType<StatusNotifierToolTip>();
}

QString StatusNotifierItem::category()
{
    return u"ApplicationStatus"_s;
}

QString StatusNotifierItem::id()
{
    return u"norvanta"_s;
}

QString StatusNotifierItem::title()
{
    return u"Norvanta"_s;
}

QString StatusNotifierItem::status()
{
    return u"Active"_s;
}

int StatusNotifierItem::windowId()
{
    return 0;
}

// False tells hosts to send the primary click as Activate instead of opening a menu.
bool StatusNotifierItem::itemIsMenu()
{
    return false;
}

// Empty because the icon travels as pixels in IconPixmap, not as a theme name.
QString StatusNotifierItem::iconName()
{
    return {};
}

const StatusNotifierPixmaps &StatusNotifierItem::iconPixmap() const
{
    return m_iconPixmap;
}

const StatusNotifierToolTip &StatusNotifierItem::toolTip() const
{
    return m_toolTip;
}

const QString &StatusNotifierItem::label() const
{
    return m_label;
}

const QString &StatusNotifierItem::labelGuide() const
{
    return m_label;
}

void StatusNotifierItem::setIconPixmap(const StatusNotifierPixmaps &pixmaps)
{
    // Compares sizes and pixel bytes, so an icon rendered again with the same result sends no
    // signal.
    if (pixmaps == m_iconPixmap)
        return;
    m_iconPixmap = pixmaps;
    // The signal carries no image; hosts read IconPixmap again, so the new value has to be stored
    // first.
    Q_EMIT NewIcon();
}

void StatusNotifierItem::setToolTipDescription(const QString &description)
{
    if (description == m_toolTip.description)
        return;
    m_toolTip.description = description;
    Q_EMIT NewToolTip();
}

void StatusNotifierItem::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    // This signal carries the text itself, once as the label and once as the guide.
    Q_EMIT XAyatanaNewLabel(m_label, m_label);
}

// Hosts send the primary click as Activate and the others as SecondaryActivate or ContextMenu;
// every click opens or closes the dashboard alike.
void StatusNotifierItem::Activate(int x, int y)
{
    m_onActivate(QPoint(x, y));
}

void StatusNotifierItem::SecondaryActivate(int x, int y)
{
    m_onActivate(QPoint(x, y));
}

void StatusNotifierItem::ContextMenu(int x, int y)
{
    m_onActivate(QPoint(x, y));
}

// Hosts may call Scroll as part of the interface; wheel movement has no effect here.
void StatusNotifierItem::Scroll(int, const QString &)
{
}
