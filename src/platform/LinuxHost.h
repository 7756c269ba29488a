#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include "HostReadings.h"

// The machine's readings from procfs, sysfs, os-release and statvfs. Opens only the files a reading
// needs, starts no process and caches nothing.
class LinuxHost final : public HostReadings
{
public:
    // Where the readings come from; tests point them at fixture trees.
    struct Paths
    {
        QString proc = QStringLiteral("/proc");
        QString sys = QStringLiteral("/sys");
        QString osRelease = QStringLiteral("/etc/os-release");
        QString home = QDir::homePath(); // the file system whose space is reported
    };

    LinuxHost();
    explicit LinuxHost(Paths paths);

    [[nodiscard]] QList<TemperatureService> temperatureServices() const override;
    [[nodiscard]] std::optional<CpuTicks> cpuTicks() const override;
    [[nodiscard]] std::optional<double> gpuUtilization() const override;
    [[nodiscard]] std::optional<MemoryCounters> memoryCounters() const override;
    [[nodiscard]] MemoryReading memoryReading() const override;
    [[nodiscard]] std::optional<FileSystemSpace> homeFileSystem() const override;
    [[nodiscard]] ThermalState thermalState() const override;
    [[nodiscard]] std::optional<qint64> bootTime() const override;
    [[nodiscard]] qint64 currentTime() const override;

    [[nodiscard]] std::optional<QString> modelIdentifier() const override;
    [[nodiscard]] std::optional<QString> cpuBrand() const override;
    [[nodiscard]] std::optional<int> performanceCoreCount() const override;
    [[nodiscard]] std::optional<int> efficiencyCoreCount() const override;
    [[nodiscard]] std::optional<quint64> memorySize() const override;
    [[nodiscard]] std::optional<QString> gpuName() const override;
    [[nodiscard]] std::optional<QString> osName() const override;
    [[nodiscard]] std::optional<QString> osVersion() const override;
    [[nodiscard]] std::optional<QString> osVersionText() const override;
    [[nodiscard]] std::optional<QString> kernelRelease() const override;

private:
    const Paths m_paths;
    const QByteArray m_proc; // the roots as file-system paths, encoded once
    const QByteArray m_sys;
};
