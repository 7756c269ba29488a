#pragma once

#include <QElapsedTimer>
#include <QString>

#include "SSHMetricsCollector.h"

// The two halves of the local machine's collection, apart so each can be checked on its own.
namespace SSHMetricsCollector
{
// The machine's own figures that the local script prints.
struct LocalReadings
{
    double cpuPercent = 0;
    double gpuPercent = 0;
    double memoryUsedGB = 0;
    double memoryTotalGB = 0;
    double diskUsedGB = 0;
    double diskTotalGB = 0;

    bool operator==(const LocalReadings &) const = default;
};

// The local script with the readings appended, as /bin/sh -c runs it.
[[nodiscard]] QString localCommand(const LocalReadings &readings);

// Runs the command in /bin/sh and parses what it printed, whatever its exit status. The latency
// counts from `started`, so it covers the readings taken before.
[[nodiscard]] ServerMetrics runLocalCommand(const QString &command,
                                            const QElapsedTimer &started,
                                            const Options &options = {});
} // namespace SSHMetricsCollector
