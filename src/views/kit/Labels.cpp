/*
 * Creates plain-text labels and changes their colour or text only when the new value differs. Both
 * kinds of label get their colour through setColor(), as later changes do.
 */
#include "views/kit/Labels.h"

#include <QLabel>

#include "views/kit/ElidedLabel.h"

namespace Labels
{
// The label has no parent yet: the caller must put it in a layout or a widget that will own it.
QLabel *make(const QString &text, const QFont &font, const QColor &color, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Inside a push button a label would inherit the button's text role, and with it another colour.
    label->setForegroundRole(QPalette::WindowText);
    setColor(label, color);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

ElidedLabel *oneLine(const QFont &font, const QColor &color, const QString &objectName)
{
    auto *label = new ElidedLabel;
    label->setFont(font);
    setColor(label, color);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

void setColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    // A matching colour is not enough: one that is merely inherited could change with the parent,
    // so it must also be set on this widget.
    if (palette.isBrushSet(QPalette::Active, QPalette::WindowText) && palette.color(QPalette::WindowText) == color)
        return;
    // Without a colour group this sets active, inactive and disabled alike.
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void setText(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

QString actionText(const QString &text)
{
    return QString(text).replace(u'&', QStringLiteral("&&"));
}
} // namespace Labels
