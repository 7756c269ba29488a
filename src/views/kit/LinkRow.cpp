/*
 * Builds a link button around a ready-made label. The button gets its size policy and accessible
 * name, a chip layout supplies the background and insets, and equal stretches at both ends of the
 * row keep the symbol and text centred at whatever width the link is given.
 */
#include "views/kit/LinkRow.h"

#include <QHBoxLayout>
#include <QLabel>

#include "views/kit/ChipButton.h"
#include "views/kit/Labels.h"
#include "views/kit/PlainButton.h"
#include "views/kit/SymbolLabel.h"
#include "views/kit/TitleRow.h"

namespace LinkRow
{
LinkButton *make(const QUrl &url,
                 const std::function<void(const QUrl &)> &open,
                 const QString &symbolName,
                 qreal symbolSize,
                 QLabel *text,
                 const QColor &color,
                 const QColor &fill,
                 int verticalInset)
{
    auto *link = new LinkButton(url, open);
    link->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The text is read once, here: a label reworded later leaves the link's accessible name as it
    // was.
    link->setAccessibleName(text->text());
    QHBoxLayout *row = ChipButton::wear(link, fill, 6, { 0, verticalInset, 0, verticalInset }).layout;
    row->addStretch(1);
    Labels::setColor(text, color);
    TitleRow::add(row, new SymbolLabel(symbolName, symbolSize, QFont::Normal, color), text);
    row->addStretch(1);
    return link;
}
} // namespace LinkRow
