#include "views/kit/LinkRow.h"

#include <QHBoxLayout>
#include <QLabel>

#include "views/kit/Labels.h"
#include "views/kit/PlainButton.h"
#include "views/kit/RoundedPanel.h"
#include "views/kit/SymbolLabel.h"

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
    link->setAccessibleName(text->text());
    auto *background = new RoundedPanel;
    background->setFill(fill);
    background->setRadius(6);
    auto *row = new QHBoxLayout(background);
    row->setContentsMargins(0, verticalInset, 0, verticalInset);
    row->addStretch(1);
    row->addWidget(new SymbolLabel(symbolName, symbolSize, QFont::Normal, color));
    Labels::setColor(text, color);
    row->addWidget(text);
    row->addStretch(1);
    link->contentLayout()->addWidget(background);
    return link;
}
} // namespace LinkRow
