/*
 * Converts the settings to and from JSON and keeps the set of pinned items. decode() parses the
 * bytes and checks the top level, then fromJson() reads each key with the default as its fallback.
 * Failures gather in the JsonReader and are checked once at the end, so a caller gets complete
 * settings or none. encode() and toJson() go the other way and write every key.
 */
#include "AppSettings.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "JsonReader.h"

using namespace Qt::StringLiterals;

bool AppSettings::isPinned(MenuBarItem item) const
{
    return pinnedMenuBarItems.contains(item);
}

void AppSettings::togglePinned(MenuBarItem item)
{
    // erase() returns how many it removed: 1 means the item was pinned and is now gone, 0 means it
    // was not and has to be added.
    if (!pinnedMenuBarItems.erase(item))
        pinnedMenuBarItems.insert(item);
}

std::optional<AppSettings> AppSettings::fromJson(const QJsonObject &object, QString *error)
{
    // One instance supplies all the fallbacks. Its firstLaunchDate is the current time, so
    // settings without that key count as first launched now.
    const AppSettings defaults;
    JsonReader reader(object);
    AppSettings settings {
        .refreshIntervalSeconds =
            reader.optionalInteger(u"refreshIntervalSeconds").value_or(defaults.refreshIntervalSeconds),
        .alertDiskThresholdPercent =
            reader.optionalNumber(u"alertDiskThresholdPercent").value_or(defaults.alertDiskThresholdPercent),
        .alertRamThresholdPercent =
            reader.optionalNumber(u"alertRamThresholdPercent").value_or(defaults.alertRamThresholdPercent),
        .showMenuBarLabel = reader.optionalBoolean(u"showMenuBarLabel").value_or(defaults.showMenuBarLabel),
    };
    if (const auto pins = reader.optionalArray(u"pinnedMenuBarItems")) {
        // The set starts with the default pins, which would otherwise stay beside those read. A
        // missing key keeps the defaults, while an empty array means that nothing is pinned.
        settings.pinnedMenuBarItems.clear();
        for (const QJsonValue &value : *pins) {
            // A value that is not a string is treated like an unknown name. Repeated names do no
            // harm, as the set keeps one of each.
            const auto item = value.isString() ? MenuBarItems::fromRawValue(value.toString()) : std::nullopt;
            if (!item) {
                reader.fail(u"\"pinnedMenuBarItems\" holds an unknown item"_s);
                break;
            }
            settings.pinnedMenuBarItems.insert(*item);
        }
    }
    settings.soundAlerts = reader.optionalBoolean(u"soundAlerts").value_or(defaults.soundAlerts);
    settings.launchAtLogin = reader.optionalBoolean(u"launchAtLogin").value_or(defaults.launchAtLogin);
    settings.firstLaunchDate = reader.optionalDate(u"firstLaunchDate").value_or(defaults.firstLaunchDate);
    settings.hasCompletedOnboarding =
        reader.optionalBoolean(u"hasCompletedOnboarding").value_or(defaults.hasCompletedOnboarding);
    // Checked before anything is returned, since the fields of a failed reading already hold
    // fallback values.
    if (!reader.ok())
        return decodeFailure<AppSettings>(error, reader.error());
    return settings;
}

std::optional<AppSettings> AppSettings::decode(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Covers both bytes that do not parse and valid JSON whose top level is something else, such
    // as an array.
    if (const QString problem = documentProblem(parseError, document.isObject(), u"an object"); !problem.isEmpty())
        return decodeFailure<AppSettings>(error, problem);
    return fromJson(document.object(), error);
}

QJsonObject AppSettings::toJson() const
{
    // The pins come out in the set's order, not the order of pinning, so equal settings give equal
    // arrays.
    QJsonArray pins;
    for (MenuBarItem item : pinnedMenuBarItems)
        pins.append(MenuBarItems::rawValue(item));
    // The keys must match those in fromJson(): a key renamed only here would be read back as
    // missing and silently fall to its default. The date is written as a number of seconds.
    return QJsonObject { { u"refreshIntervalSeconds"_s, refreshIntervalSeconds },
                         { u"alertDiskThresholdPercent"_s, alertDiskThresholdPercent },
                         { u"alertRamThresholdPercent"_s, alertRamThresholdPercent },
                         { u"showMenuBarLabel"_s, showMenuBarLabel },
                         { u"pinnedMenuBarItems"_s, pins },
                         { u"soundAlerts"_s, soundAlerts },
                         { u"launchAtLogin"_s, launchAtLogin },
                         { u"firstLaunchDate"_s, ReferenceDate::toSeconds(firstLaunchDate) },
                         { u"hasCompletedOnboarding"_s, hasCompletedOnboarding } };
}

QByteArray AppSettings::encode() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}
