#pragma once

#include <QString>

#include "models/Server.h"

// Servers, samples and containers for tests, as plain values.
namespace TestSupport
{
[[nodiscard]] Server remoteServer(const QString &name, const QString &host = QStringLiteral("203.0.113.10"));
[[nodiscard]] Server localServer(const QString &name = QStringLiteral("test-box"));
// A healthy sample: CPU 12 %, 4 of 16 GB memory, 40 of 100 GB disk, 19 ms, no containers.
[[nodiscard]] ServerMetrics healthySample();
[[nodiscard]] ContainerInfo container(const QString &id, const QString &name, const QString &state);
} // namespace TestSupport
