/*
 * Checks how settings are read from JSON, written back and changed through pin toggles. A table
 * pairs documents with either the expected settings or an exact error text, and decode must report
 * one or the other. Single tests then fix the default values, the full round trip and the menu bar
 * item names. The launch date gets separate treatment, because without its key it is the time of
 * reading.
 */
#include "models/AppSettings.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace
{
// A row is either readable, with error null and expected filled in, or unreadable, with the error
// text and expected left alone.
struct SettingsCase
{
    const char *name;
    const char *json;
    const char *error; // nullptr: readable
    AppSettings expected = {}; // compared without firstLaunchDate
};

class SettingsReading : public testing::TestWithParam<SettingsCase>
{
};

// Starts from fresh defaults and applies one change, so a row states just what differs from them.
AppSettings defaultsWith(auto change)
{
    AppSettings settings;
    change(settings);
    return settings;
}

TEST_P(SettingsReading, IsLenientPerKeyAndStrictPerType)
{
    const auto &row = GetParam();
    QString error;
    const auto settings = AppSettings::decode(row.json, &error);
    // A null text becomes an empty QString, so for readable rows this also checks that decode left
    // the error empty.
    EXPECT_EQ(error, QString::fromUtf8(row.error)); // why it is unreadable
    ASSERT_EQ(settings.has_value(), row.error == nullptr);
    if (!settings)
        return;
    // Without the key the date is the time of reading.
    EXPECT_LT(std::abs(settings->firstLaunchDate.secsTo(QDateTime::currentDateTimeUtc())), 5);
    // The row is constant, so the date is copied into a copy of it. The comparison then covers all
    // the other fields.
    AppSettings expected = row.expected;
    expected.firstLaunchDate = settings->firstLaunchDate;
    EXPECT_EQ(*settings, expected);
}

// A missing or null key takes its default and an unknown key is ignored. One value of the wrong
// type, or one unknown pin, makes the whole document unreadable instead of falling back for that
// key. For "{" the parser runs out of input after one character, hence offset 1.
INSTANTIATE_TEST_SUITE_P(
    AppSettings,
    SettingsReading,
    testing::Values(
        SettingsCase { "EmptyObject", "{}", nullptr },
        SettingsCase { "OnlyOnboarding", R"({"hasCompletedOnboarding":true})", nullptr, defaultsWith([](auto &s) {
                           s.hasCompletedOnboarding = true;
                       }) },
        SettingsCase { "NullsTakeDefaults", R"({"refreshIntervalSeconds":null,"pinnedMenuBarItems":null})", nullptr },
        SettingsCase { "UnknownKeyIgnored", R"({"theme":"dark"})", nullptr },
        SettingsCase { "SmallIntervalKept",
                       R"({"refreshIntervalSeconds":3,"alertDiskThresholdPercent":200})",
                       nullptr,
                       defaultsWith([](auto &s) {
                           // Neither number is clamped: an interval of 3 and a threshold of 200
                           // percent are kept as written.
                           s.refreshIntervalSeconds = 3;
                           s.alertDiskThresholdPercent = 200;
                       }) },
        SettingsCase { "EmptyPins", R"({"pinnedMenuBarItems":[]})", nullptr, defaultsWith([](auto &s) {
                           // An empty list is a choice of its own and, unlike null, does not bring
                           // the default pins back.
                           s.pinnedMenuBarItems.clear();
                       }) },
        SettingsCase {
            "RepeatedPin", R"({"pinnedMenuBarItems":["cpuUsage","cpuUsage"]})", nullptr, defaultsWith([](auto &s) {
                // The pins form a set, so the repeated name collapses into one entry.
                s.pinnedMenuBarItems = { MenuBarItem::cpuUsage };
            }) },
        SettingsCase { "UnknownPin",
                       R"({"pinnedMenuBarItems":["cpuUsage","fanSpeed"]})",
                       "\"pinnedMenuBarItems\" holds an unknown item" },
        SettingsCase { "PinNotText", R"({"pinnedMenuBarItems":[3]})", "\"pinnedMenuBarItems\" holds an unknown item" },
        SettingsCase { "IntervalAsText",
                       R"({"refreshIntervalSeconds":"30"})",
                       "\"refreshIntervalSeconds\" is not a whole number" },
        SettingsCase { "IntervalFraction",
                       R"({"refreshIntervalSeconds":30.5})",
                       "\"refreshIntervalSeconds\" is not a whole number" },
        SettingsCase { "LabelAsNumber", R"({"showMenuBarLabel":1})", "\"showMenuBarLabel\" is not true or false" },
        SettingsCase { "DateAsText", R"({"firstLaunchDate":"yesterday"})", "\"firstLaunchDate\" is not a number" },
        SettingsCase { "NotAnObject", "[]", "the document is not an object" },
        SettingsCase { "NotJson", "{", "unterminated object at offset 1" }),
    [](const auto &info) { return std::string(info.param.name); });

// These values also decide what a document with missing keys turns into, so changing one changes
// how existing files are read.
TEST(AppSettings, DefaultsMatchTheFreshValue)
{
    const AppSettings settings;
    EXPECT_EQ(settings.refreshIntervalSeconds, 30);
    EXPECT_EQ(settings.alertDiskThresholdPercent, 90);
    EXPECT_EQ(settings.alertRamThresholdPercent, 95);
    EXPECT_TRUE(settings.showMenuBarLabel);
    EXPECT_EQ(settings.pinnedMenuBarItems, (std::set { MenuBarItem::socTemp, MenuBarItem::serverStatus }));
    EXPECT_TRUE(settings.soundAlerts);
    EXPECT_FALSE(settings.launchAtLogin);
    EXPECT_FALSE(settings.hasCompletedOnboarding);
}

TEST(AppSettings, RoundTripWritesAllNineKeys)
{
    // Each field differs from its default, so a key lost in writing or reading would come back as
    // the default and fail the comparison. The 250 milliseconds show that the date keeps more than
    // whole seconds, and 75.5 that a threshold, unlike the interval, may be a fraction.
    AppSettings settings { .refreshIntervalSeconds = 120,
                           .alertDiskThresholdPercent = 75.5,
                           .alertRamThresholdPercent = 80,
                           .showMenuBarLabel = false,
                           .pinnedMenuBarItems = { MenuBarItem::ramUsage, MenuBarItem::peakTemp },
                           .soundAlerts = false,
                           .launchAtLogin = true,
                           .firstLaunchDate = QDateTime::fromMSecsSinceEpoch(1'600'000'000'250, Qt::UTC),
                           .hasCompletedOnboarding = true };
    // Catches a key written twice under different names or left out; a new setting has to raise
    // this number.
    EXPECT_EQ(settings.toJson().size(), 9);
    // The decoded value is optional, so an unreadable document also fails here.
    EXPECT_EQ(AppSettings::decode(settings.encode()), settings);
}

TEST(AppSettings, TogglePinnedTwiceRestoresTheSet)
{
    AppSettings settings;
    const auto before = settings.pinnedMenuBarItems;
    // The GPU item is not among the defaults, so the first toggle adds it and the second removes
    // it.
    settings.togglePinned(MenuBarItem::gpuUsage);
    EXPECT_TRUE(settings.isPinned(MenuBarItem::gpuUsage));
    settings.togglePinned(MenuBarItem::gpuUsage);
    EXPECT_EQ(settings.pinnedMenuBarItems, before);
}

TEST(MenuBarItem, CasesTitlesAndSamples)
{
    ASSERT_EQ(MenuBarItems::allCases.size(), 7u);
    // The order of the cases is also the order of the label's parts, so the server status ends the
    // title.
    EXPECT_EQ(MenuBarItems::rawValue(MenuBarItems::allCases.back()), u"serverStatus"_s);
    EXPECT_EQ(MenuBarItems::title(MenuBarItem::serverStatus), u"Server Corvel Status"_s);
    EXPECT_EQ(MenuBarItems::previewExample(MenuBarItem::socTemp), u"36°C"_s);
    EXPECT_EQ(MenuBarItems::fromRawValue(u"ssdTemp"), MenuBarItem::ssdTemp);
    // Names are matched with their exact case; an unknown one gives an empty optional, which the
    // reader reports as an unknown item.
    EXPECT_FALSE(MenuBarItems::fromRawValue(u"SSDTemp"));
}
} // namespace
