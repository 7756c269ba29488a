#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include "ServerMetrics.h"

// One monitored host with its latest sample. Lists of servers are searched by id only.
struct Server
{
    QUuid id = {};
    QString name = {};
    QString host = {};
    QString user = {};
    qint64 port = 22;
    bool isLocal = false;
    bool dockerEnabled = false;
    std::optional<QString> customSshKeyPath = {};
    bool isEnabled = true; // false: paused
    std::optional<ServerMetrics> metrics = {};

    [[nodiscard]] static std::optional<Server> fromJson(const QJsonObject &object, QString *error = nullptr);
    // nullopt when the sample holds a number that is not finite.
    [[nodiscard]] std::optional<QJsonObject> toJson() const;

    // The servers.json array: one unreadable element makes the whole list unreadable.
    [[nodiscard]] static std::optional<QList<Server>> decodeList(const QByteArray &json, QString *error = nullptr);
    [[nodiscard]] static std::optional<QByteArray> encodeList(const QList<Server> &servers);

    bool operator==(const Server &) const = default;
};

// Memberwise, as operator== compares.
[[nodiscard]] size_t qHash(const Server &server, size_t seed = 0) noexcept;
