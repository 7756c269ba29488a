#pragma once

#include "platform/HostReadings.h"

// A host whose readings are plain fields: a test sets what it needs, everything else reads as
// absent. Each fake is a host of its own, with its own previous CPU sample and descriptive cache.
class FakeHost : public HostReadings
{
public:
    // Live readings.
    QList<TemperatureService> temperatures = {};
    std::optional<CpuTicks> ticks = {};
    std::optional<double> gpu = {};
    std::optional<MemoryCounters> memory = {};
    std::optional<FileSystemSpace> disk = {};
    ThermalState thermal = ThermalState::Nominal;
    std::optional<qint64> boot = {};
    qint64 now = 0;

    // Descriptive readings.
    std::optional<QString> model = {};
    std::optional<QString> brand = {};
    std::optional<int> performanceCores = {};
    std::optional<int> efficiencyCores = {};
    std::optional<quint64> memoryBytes = {};
    std::optional<QString> gpuDescription = {};
    std::optional<QString> os = {};
    std::optional<QString> version = {};
    std::optional<QString> versionText = {};
    std::optional<QString> kernel = {};

    // Calls of the descriptive readings that only the snapshot's cache asks for (memory size and the
    // full version text are live readings as well, so they are not counted).
    mutable int descriptiveReads = 0;
    // Scans of the temperature sensors (each opens every sensor file on a real host).
    mutable int temperatureReads = 0;

    static TemperatureService sensor(const QString &name, double celsius, const QString &chip = {})
    {
        return { .name = name, .chip = chip, .celsius = celsius };
    }

    QList<TemperatureService> temperatureServices() const override
    {
        ++temperatureReads;
        return temperatures;
    }
    std::optional<CpuTicks> cpuTicks() const override
    {
        return ticks;
    }
    std::optional<double> gpuUtilization() const override
    {
        return gpu;
    }
    std::optional<MemoryCounters> memoryCounters() const override
    {
        return memory;
    }
    std::optional<FileSystemSpace> homeFileSystem() const override
    {
        return disk;
    }
    ThermalState thermalState() const override
    {
        return thermal;
    }
    std::optional<qint64> bootTime() const override
    {
        return boot;
    }
    qint64 currentTime() const override
    {
        return now;
    }

    std::optional<QString> modelIdentifier() const override
    {
        return read(model);
    }
    std::optional<QString> cpuBrand() const override
    {
        return read(brand);
    }
    std::optional<int> performanceCoreCount() const override
    {
        return read(performanceCores);
    }
    std::optional<int> efficiencyCoreCount() const override
    {
        return read(efficiencyCores);
    }
    std::optional<quint64> memorySize() const override
    {
        return memoryBytes;
    }
    std::optional<QString> gpuName() const override
    {
        return read(gpuDescription);
    }
    std::optional<QString> osName() const override
    {
        return read(os);
    }
    std::optional<QString> osVersion() const override
    {
        return read(version);
    }
    std::optional<QString> osVersionText() const override
    {
        return versionText;
    }
    std::optional<QString> kernelRelease() const override
    {
        return read(kernel);
    }

private:
    template <typename T> T read(const T &value) const
    {
        ++descriptiveReads;
        return value;
    }
};
