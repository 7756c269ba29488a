#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "views/kit/Palette.h"

class ElidedLabel;
class QLabel;
class QWidget;

// The views' text labels: plain text (a name from a config file is never read as markup) in a font
// and a colour.
namespace Labels
{
[[nodiscard]] QLabel *make(const QString &text,
                           const QFont &font,
                           const QColor &color = Palette::primary(),
                           const QString &objectName = {});
// A one-line text from data (a name, a host, a CPU brand): cut short with an ellipsis where the
// room ends, so it never widens its page.
[[nodiscard]] ElidedLabel *oneLine(const QFont &font,
                                   const QColor &color = Palette::primary(),
                                   const QString &objectName = {});
// The text colour of a label (or of the labels a widget holds); nothing when it is already that.
void setColor(QWidget *widget, const QColor &color);
// Sets the text only when it differs, so an unchanged text costs no layout pass.
void setText(QLabel *label, const QString &text);
// The text for a QAction, a QMenu or a button: Qt reads a single "&" there as a shortcut marker
// (dropped and the next letter underlined), so each is doubled to show as itself.
[[nodiscard]] QString actionText(const QString &text);
} // namespace Labels
