#pragma once

#include <set>

#include "models/MenuBarItem.h"

class ServerStore;

// The two rules every pin control uses. Each is one settings change of the store (one notification)
// followed by one save. GUI thread.
namespace PinRules
{
inline const std::set<MenuBarItem> pinPresetAllItems { MenuBarItems::allCases.begin(), MenuBarItems::allCases.end() };
inline const std::set<MenuBarItem> pinPresetResources { MenuBarItem::cpuUsage,
                                                        MenuBarItem::gpuUsage,
                                                        MenuBarItem::ramUsage };
inline const std::set<MenuBarItem> pinPresetTemperatures { MenuBarItem::socTemp,
                                                           MenuBarItem::peakTemp,
                                                           MenuBarItem::ssdTemp };
inline const std::set<MenuBarItem> pinPresetDefault { MenuBarItem::socTemp, MenuBarItem::serverStatus };

void togglePinnedItem(ServerStore &store, MenuBarItem item);
// Replaces the whole pinned set, also when it equals the current one.
void applyPinPreset(ServerStore &store, const std::set<MenuBarItem> &preset);
} // namespace PinRules
