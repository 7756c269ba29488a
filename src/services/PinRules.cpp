/*
 * Both functions edit the pinned items inside an updateSettings callback and call save() only
 * afterwards, so the save follows the change.
 */
#include "PinRules.h"

#include "ServerStore.h"

namespace PinRules
{
void togglePinnedItem(ServerStore &store, MenuBarItem item)
{
    store.updateSettings([item](AppSettings &settings) { settings.togglePinned(item); });
    store.save();
}

void applyPinPreset(ServerStore &store, const std::set<MenuBarItem> &preset)
{
    store.updateSettings([&preset](AppSettings &settings) { settings.pinnedMenuBarItems = preset; });
    store.save();
}
} // namespace PinRules
