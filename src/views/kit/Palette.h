#pragma once

#include <QColor>

// The named colours of the views. Fixed colours for the named hues; primary and secondary follow the
// widget palette's text colours. Needs a QGuiApplication for the last two.
namespace Palette
{
[[nodiscard]] QColor green();
[[nodiscard]] QColor orange();
[[nodiscard]] QColor red();
[[nodiscard]] QColor blue();
[[nodiscard]] QColor cyan();
[[nodiscard]] QColor gray();
[[nodiscard]] QColor purple();
[[nodiscard]] QColor pink();
[[nodiscard]] QColor primary();
[[nodiscard]] QColor secondary();
// The colour at that opacity (0-1), on top of its own alpha.
[[nodiscard]] QColor withOpacity(QColor color, qreal opacity);
} // namespace Palette
