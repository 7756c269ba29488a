#pragma once

#include <optional>

#include "models/MacHardwareInfo.h"

class HostReadings;

// Live readings of the machine the program runs on. Synchronous; what cannot be read comes back
// as 0 or absent. The host is a seam for tests; production passes the real one.
namespace MacHardwareCollector
{
struct ThermalResult
{
    double avgSoc = 0;
    double peakSoc = 0;
    std::optional<double> ssd = {};
    QList<MacThermalSensor> sensors = {}; // hottest first

    bool operator==(const ThermalResult &) const = default;
};

struct QuickThermals
{
    double avgSoc = 0;
    double peakSoc = 0;
    std::optional<double> ssd = {};

    bool operator==(const QuickThermals &) const = default;
};

struct RamUsage
{
    double usedGB = 0;
    double totalGB = 0;
    double percent = 0;

    bool operator==(const RamUsage &) const = default;
};

struct DiskUsage
{
    double usedGB = 0;
    double totalGB = 0;

    bool operator==(const DiskUsage &) const = default;
};

[[nodiscard]] HostReadings &defaultHost();

[[nodiscard]] ThermalResult queryThermals(HostReadings &host = defaultHost());
[[nodiscard]] QuickThermals queryQuickThermals(HostReadings &host = defaultHost());
[[nodiscard]] std::optional<double> queryQuickSocTemp(HostReadings &host = defaultHost());
[[nodiscard]] double queryCpuUsage(HostReadings &host = defaultHost());
[[nodiscard]] double queryGpuUsage(HostReadings &host = defaultHost());
[[nodiscard]] RamUsage queryRamUsage(HostReadings &host = defaultHost());
[[nodiscard]] DiskUsage queryDiskUsage(HostReadings &host = defaultHost());
[[nodiscard]] MacHardwareInfo collect(HostReadings &host = defaultHost());
} // namespace MacHardwareCollector
