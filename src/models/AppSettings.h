#pragma once

#include <optional>
#include <set>

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>

#include "MenuBarItem.h"

// The user's configuration, stored as settings.json.
struct AppSettings
{
    qint64 refreshIntervalSeconds = 30;
    double alertDiskThresholdPercent = 90;
    double alertRamThresholdPercent = 95;
    bool showMenuBarLabel = true;
    std::set<MenuBarItem> pinnedMenuBarItems = { MenuBarItem::socTemp, MenuBarItem::serverStatus };
    bool soundAlerts = true;
    bool launchAtLogin = false;
    QDateTime firstLaunchDate = QDateTime::currentDateTimeUtc();
    bool hasCompletedOnboarding = false;

    [[nodiscard]] bool isPinned(MenuBarItem item) const;
    void togglePinned(MenuBarItem item);

    // Every key is optional (missing or null: its default), but a present key of the wrong type or an
    // unknown pin name makes the whole reading fail.
    [[nodiscard]] static std::optional<AppSettings> fromJson(const QJsonObject &object, QString *error = nullptr);
    [[nodiscard]] static std::optional<AppSettings> decode(const QByteArray &json, QString *error = nullptr);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QByteArray encode() const;

    bool operator==(const AppSettings &) const = default;
};
