/*
 * Fills in fixed, plausible fields so that a test passes only the values it cares about. Each
 * server gets a new random id, so two built from the same arguments still differ.
 */
#include "Builders.h"

namespace TestSupport
{
Server remoteServer(const QString &name, const QString &host)
{
    return Server { .id = QUuid::createUuid(), .name = name, .host = host, .user = QStringLiteral("root"), .port = 22 };
}

Server localServer(const QString &name)
{
    return Server { .id = QUuid::createUuid(),
                    .name = name,
                    .host = QStringLiteral("localhost"),
                    .user = QStringLiteral("root"),
                    .port = 22,
                    .isLocal = true };
}

// The check time is the moment of the call, so two samples are not necessarily equal.
ServerMetrics healthySample()
{
    return ServerMetrics { .cpuPercent = 12,
                           .memoryUsedMB = 4096,
                           .memoryTotalMB = 16384,
                           .diskUsedGB = 40,
                           .diskTotalGB = 100,
                           .uptimeString = QStringLiteral("3 days"),
                           .loadAvg1m = 0.4,
                           .latencyMs = 19,
                           .lastChecked = QDateTime::currentDateTimeUtc() };
}

ContainerInfo container(const QString &id, const QString &name, const QString &state)
{
    // Image and status text are fixed, so `state` can disagree with "Up 2 hours".
    return ContainerInfo::make(
        id, name, QStringLiteral("nginx:latest"), QStringLiteral("Up 2 hours"), state, QString());
}
} // namespace TestSupport
