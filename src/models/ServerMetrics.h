#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "ContainerInfo.h"
#include "ServerHealthStatus.h"

// One sample of one host. A present errorMessage (even empty) makes it an error sample.
struct ServerMetrics
{
    double cpuPercent = 0;
    std::optional<double> gpuPercent = {};
    double memoryUsedMB = 0;
    double memoryTotalMB = 0;
    double diskUsedGB = 0;
    double diskTotalGB = 0;
    QString uptimeString = {};
    double loadAvg1m = 0;
    QList<ContainerInfo> containers = {};
    qint64 latencyMs = 0;
    QDateTime lastChecked = {};
    std::optional<QString> errorMessage = {};

    // The shape of every failed collection: all numbers 0, taken now.
    [[nodiscard]] static ServerMetrics offline(const QString &reason);

    [[nodiscard]] double memoryPercent() const;
    [[nodiscard]] double diskPercent() const;
    [[nodiscard]] ServerHealthStatus status() const;

    [[nodiscard]] static std::optional<ServerMetrics> fromJson(const QJsonObject &object, QString *error = nullptr);
    // nullopt when a number is not finite: such a sample cannot be written.
    [[nodiscard]] std::optional<QJsonObject> toJson() const;

    bool operator==(const ServerMetrics &) const = default;
};

// Memberwise, as operator== compares.
[[nodiscard]] size_t qHash(const ServerMetrics &metrics, size_t seed = 0) noexcept;
