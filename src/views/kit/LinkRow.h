#pragma once

#include <functional>

#include <QColor>
#include <QString>
#include <QUrl>

class LinkButton;
class QLabel;

// The full-width links of the settings sheet and the tour.
namespace LinkRow
{
// A link whose symbol and text stand centred on a rounded background (radius 6), `verticalInset`
// above and below them; symbol and text in `color`. The text names the link for screen readers.
// `open` opens the address.
[[nodiscard]] LinkButton *make(const QUrl &url,
                               const std::function<void(const QUrl &)> &open,
                               const QString &symbolName,
                               qreal symbolSize,
                               QLabel *text,
                               const QColor &color,
                               const QColor &fill,
                               int verticalInset);
} // namespace LinkRow
