#pragma once

#include <optional>

#include "models/MacHardwareInfo.h"

class HostReadings;

// Live readings of the machine the program runs on. Synchronous; what cannot be read comes back
// as 0 or absent. The host is a seam for tests; production passes the real one. Every query may
// run on any thread, except collect(), which belongs to the GUI thread.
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
// Busy share since the previous reading of the same host by any caller (since boot the first time).
[[nodiscard]] double queryCpuUsage(HostReadings &host = defaultHost());
[[nodiscard]] double queryGpuUsage(HostReadings &host = defaultHost());
[[nodiscard]] RamUsage queryRamUsage(HostReadings &host = defaultHost());
[[nodiscard]] DiskUsage queryDiskUsage(HostReadings &host = defaultHost());
// The descriptive texts are read on a host's first snapshot and kept for the life of the process.
[[nodiscard]] MacHardwareInfo collect(HostReadings &host = defaultHost());
} // namespace MacHardwareCollector
