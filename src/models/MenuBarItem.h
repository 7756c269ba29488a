#pragma once

#include <array>
#include <optional>

#include <QString>

// The metrics that can be pinned to the status item, in their fixed order.
enum class MenuBarItem
{
    socTemp,
    peakTemp,
    ssdTemp,
    cpuUsage,
    gpuUsage,
    ramUsage,
    serverStatus
};

namespace MenuBarItems
{
inline constexpr std::array<MenuBarItem, 7> allCases { MenuBarItem::socTemp,     MenuBarItem::peakTemp,
                                                       MenuBarItem::ssdTemp,     MenuBarItem::cpuUsage,
                                                       MenuBarItem::gpuUsage,    MenuBarItem::ramUsage,
                                                       MenuBarItem::serverStatus };

[[nodiscard]] QString rawValue(MenuBarItem item); // also the item's id
[[nodiscard]] QString title(MenuBarItem item);
[[nodiscard]] QString previewExample(MenuBarItem item);
[[nodiscard]] std::optional<MenuBarItem> fromRawValue(QStringView raw);
} // namespace MenuBarItems
