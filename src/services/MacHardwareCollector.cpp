#include "MacHardwareCollector.h"

#include "platform/HostReadings.h"

// Placeholder until the host layer lands.
namespace MacHardwareCollector
{
HostReadings &defaultHost()
{
    static HostReadings host;
    return host;
}

ThermalResult queryThermals(HostReadings &)
{
    return {};
}

QuickThermals queryQuickThermals(HostReadings &)
{
    return {};
}

std::optional<double> queryQuickSocTemp(HostReadings &)
{
    return std::nullopt;
}

double queryCpuUsage(HostReadings &)
{
    return 0;
}

double queryGpuUsage(HostReadings &)
{
    return 0;
}

RamUsage queryRamUsage(HostReadings &)
{
    return {};
}

DiskUsage queryDiskUsage(HostReadings &)
{
    return {};
}

MacHardwareInfo collect(HostReadings &)
{
    return {};
}
} // namespace MacHardwareCollector
