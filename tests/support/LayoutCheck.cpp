/*
 * Walks all descendants of a page, maps each right edge into the page's coordinates and reports
 * what sticks out; labels that stay inside are then measured for cut text.
 */
#include "LayoutCheck.h"

#include <QLabel>
#include <QWidget>

#include "views/kit/SymbolLabel.h"

using namespace Qt::StringLiterals;

namespace
{
QString describe(const QWidget &widget)
{
    QString text = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        text += u" #"_s + widget.objectName();
    if (const auto *label = qobject_cast<const QLabel *>(&widget); label && !label->text().isEmpty())
        text += u" \""_s + label->text() + u'"';
    else if (!widget.accessibleName().isEmpty())
        text += u" \""_s + widget.accessibleName() + u'"';
    return text;
}

// A label that does not wrap and shows less than one of its lines; symbols are glyphs, not texts.
bool isCut(const QWidget &widget)
{
    const auto *label = qobject_cast<const QLabel *>(&widget);
    // Wrapping labels can break a long line, so their width proves nothing.
    if (!label || qobject_cast<const SymbolLabel *>(label) || label->wordWrap() || label->text().isEmpty())
        return false;
    for (const QString &line : label->text().split(u'\n')) {
        if (label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width())
            return true;
    }
    return false;
}
} // namespace

namespace LayoutCheck
{
QStringList overflows(const QWidget &page)
{
    QStringList found;
    for (const QWidget *widget : page.findChildren<QWidget *>()) {
        // Windows have their own frame, and isVisibleTo also works while the page itself is not
        // shown.
        if (widget->isWindow() || !widget->isVisibleTo(&page))
            continue;
        // The edge is exclusive: a widget 100 wide at x 20 ends at 120 and fits a page of 120.
        const int right = widget->mapTo(&page, QPoint(widget->width(), 0)).x();
        if (right > page.width())
            found.append(describe(*widget) + u" ends at "_s + QString::number(right) + u" of "_s
                         + QString::number(page.width()));
        else if (isCut(*widget))
            found.append(describe(*widget) + u" is cut at "_s + QString::number(widget->width()));
    }
    return found;
}
} // namespace LayoutCheck
