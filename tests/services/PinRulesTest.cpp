/*
 * Changes the pinned menu bar items of a real ServerStore through PinRules and checks that one
 * call gives one change signal and one state on disk. SetUp prepares a settled store and removes
 * both files; a test then makes a call and runs expectSavedAndNotifiedOnce, which checks memory,
 * signal and disk and resets them. That reset lets a test chain several calls, provided the check
 * runs after each of them.
 */
#include "services/PinRules.h"

#include <QFile>
#include <QSignalSpy>

#include "support/StoreFixture.h"

using namespace Qt::StringLiterals;
using Pins = std::set<MenuBarItem>;

namespace
{
class PinRulesTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        store = &makeSettledStore();
        // The spy is attached to a settled store, so signals from its start are not counted.
        changes = std::make_unique<QSignalSpy>(store, &ServerStore::changed);
        QFile::remove(serversFile());
        QFile::remove(settingsFile());
    }

    // Both files written once more since the last look, with the set in memory on disk.
    void expectSavedAndNotifiedOnce(const Pins &expected)
    {
        EXPECT_EQ(store->settings().pinnedMenuBarItems, expected);
        EXPECT_EQ(changes->count(), 1);
        EXPECT_TRUE(QFile::exists(serversFile()));
        const auto onDisk = AppSettings::decode(TestSupport::readFile(settingsFile()));
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->pinnedMenuBarItems, expected);
        // Back to no signals and no files, so the next check cannot pass on what this change left
        // behind.
        changes->clear();
        QFile::remove(serversFile());
        QFile::remove(settingsFile());
    }

    // A plain pointer to the store that makeSettledStore returned by reference; this class does
    // not delete it.
    ServerStore *store = nullptr;
    std::unique_ptr<QSignalSpy> changes;
};

TEST_F(PinRulesTest, ToggleTwiceGivesBackTheSetWithOneChangeAndOneSaveEach)
{
    // A copy, because the toggles below change the set inside the store.
    const Pins start = store->settings().pinnedMenuBarItems;
    PinRules::togglePinnedItem(*store, MenuBarItem::cpuUsage);
    Pins withCpu = start;
    withCpu.insert(MenuBarItem::cpuUsage);
    expectSavedAndNotifiedOnce(withCpu);
    PinRules::togglePinnedItem(*store, MenuBarItem::cpuUsage);
    expectSavedAndNotifiedOnce(start);
}

TEST_F(PinRulesTest, PresetsReplaceTheWholeSet)
{
    PinRules::applyPinPreset(*store, PinRules::pinPresetAllItems);
    expectSavedAndNotifiedOnce(Pins(MenuBarItems::allCases.begin(), MenuBarItems::allCases.end()));
    PinRules::applyPinPreset(*store, PinRules::pinPresetDefault);
    expectSavedAndNotifiedOnce({ MenuBarItem::socTemp, MenuBarItem::serverStatus });
    PinRules::applyPinPreset(*store, PinRules::pinPresetResources);
    expectSavedAndNotifiedOnce({ MenuBarItem::cpuUsage, MenuBarItem::gpuUsage, MenuBarItem::ramUsage });
    PinRules::applyPinPreset(*store, PinRules::pinPresetTemperatures);
    expectSavedAndNotifiedOnce({ MenuBarItem::socTemp, MenuBarItem::peakTemp, MenuBarItem::ssdTemp });
}

TEST_F(PinRulesTest, PresetEqualToTheCurrentSetStillNotifiesAndSaves)
{
    // Without this precondition the preset would be a real change and the test would prove nothing
    // about equal sets.
    ASSERT_EQ(store->settings().pinnedMenuBarItems, PinRules::pinPresetDefault);
    PinRules::applyPinPreset(*store, PinRules::pinPresetDefault);
    expectSavedAndNotifiedOnce(PinRules::pinPresetDefault);
}

TEST_F(PinRulesTest, UnpinningEverythingLeavesTheEmptySet)
{
    // The default set holds these two items, so the second toggle removes the last one. The spy is
    // cleared in between to count that toggle alone.
    PinRules::togglePinnedItem(*store, MenuBarItem::socTemp);
    changes->clear();
    PinRules::togglePinnedItem(*store, MenuBarItem::serverStatus);
    expectSavedAndNotifiedOnce({});
}
} // namespace
