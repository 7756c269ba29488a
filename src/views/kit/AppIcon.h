#pragma once

#include <optional>

#include <QIcon>
#include <QPixmap>
#include <QString>

// The application's own icon, drawn from the embedded vector image.
namespace AppIcon
{
inline const QString resourcePath = QStringLiteral(":/icons/AppIcon.svg");
inline const QString themeName = QStringLiteral("norvanta");

// The icon as a square of `side` logical pixels: the image at `resource`, else the icon theme's icon
// of that name; absent when neither loads (the caller shows its symbol instead). Nothing is cached.
[[nodiscard]] std::optional<QPixmap> appIconImage(int side,
                                                  qreal devicePixelRatio = 1,
                                                  const QString &resource = resourcePath,
                                                  const QString &theme = themeName);
// The icon at the sizes window managers ask for; null when the lookup finds nothing.
[[nodiscard]] QIcon windowIcon();
} // namespace AppIcon
