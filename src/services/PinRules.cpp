#include "PinRules.h"

#include "ServerStore.h"

namespace PinRules
{
void togglePinnedItem(ServerStore &store, MenuBarItem item)
{
    AppSettings settings = store.settings();
    settings.togglePinned(item);
    store.setSettings(settings);
    store.save();
}

void applyPinPreset(ServerStore &store, const std::set<MenuBarItem> &preset)
{
    AppSettings settings = store.settings();
    settings.pinnedMenuBarItems = preset;
    store.setSettings(settings);
    store.save();
}
} // namespace PinRules
