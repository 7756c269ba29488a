#pragma once

#include <span>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The symbol images of every view: a symbol name maps to a Material Icons ligature of the embedded
// font. Needs a QGuiApplication.
namespace Symbols
{
struct Entry
{
    const char16_t *symbolName;
    const char16_t *ligature;
};

[[nodiscard]] std::span<const Entry> table();
// Empty for a name that is not in the table.
[[nodiscard]] QString ligature(QStringView symbolName);
// The embedded icon font at that pixel size; loaded on first use.
[[nodiscard]] QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// A square image of the symbol that draws sharply at any size it is asked for; `pointSize` is its
// natural size. An unknown name gives a blank image.
[[nodiscard]] QIcon image(const QString &symbolName, qreal pointSize, QFont::Weight weight, const QColor &color);
[[nodiscard]] QPixmap pixmap(const QString &symbolName, int size, QFont::Weight weight, const QColor &color);
} // namespace Symbols
