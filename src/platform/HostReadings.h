#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QtGlobal>

// One temperature sensor as the host lists it (a hwmon temperature input on Linux).
struct TemperatureService
{
    std::optional<QString> name = {}; // the sensor's own label, else its chip's name; absent: unnamed
    QString chip = {}; // the driver's chip name (coretemp, nvme, ...); empty when unknown
    std::optional<double> celsius = {}; // absent when the sensor gives no reading

    bool operator==(const TemperatureService &) const = default;
};

// CPU time since boot, in ticks, as wide as the host keeps them. A 32-bit counter wraps, so its
// differences are taken modulo 2^32; a full-width one that steps back (Linux's iowait, counted as
// idle, may) has not wrapped and counts no ticks.
struct CpuTicks
{
    quint64 user = 0;
    quint64 system = 0;
    quint64 idle = 0;
    quint64 nice = 0;
    int counterBits = 64; // 32 or 64

    bool operator==(const CpuTicks &) const = default;
};

// What the memory counters say right now; in use = total - available.
struct MemoryCounters
{
    quint64 totalBytes = 0;
    quint64 availableBytes = 0;

    bool operator==(const MemoryCounters &) const = default;
};

// The installed size and the live counters, from one look at the host where it keeps both together.
struct MemoryReading
{
    std::optional<quint64> installedBytes = {};
    std::optional<MemoryCounters> counters = {};

    bool operator==(const MemoryReading &) const = default;
};

struct FileSystemSpace
{
    qint64 sizeBytes = 0;
    qint64 freeBytes = 0;

    bool operator==(const FileSystemSpace &) const = default;
};

enum class ThermalState
{
    Nominal,
    Fair,
    Serious,
    Critical,
    Other
};

// The raw readings of the machine the program runs on. Every reading asks the host afresh and
// gives absent (or an empty list) for what it cannot read; none fails otherwise. Readings may be
// taken from any thread at once.
class HostReadings
{
public:
    HostReadings();
    virtual ~HostReadings() = default;
    Q_DISABLE_COPY_MOVE(HostReadings)

    // Tells hosts apart for the state that the collector keeps per host; never reused in a process.
    [[nodiscard]] quint64 identity() const;

    // Live readings.
    [[nodiscard]] virtual QList<TemperatureService> temperatureServices() const = 0; // in discovery order
    [[nodiscard]] virtual std::optional<CpuTicks> cpuTicks() const = 0;
    [[nodiscard]] virtual std::optional<double> gpuUtilization() const = 0; // percent
    [[nodiscard]] virtual std::optional<MemoryCounters> memoryCounters() const = 0;
    // memorySize() and memoryCounters() together; a host that reads both from one place reads it once.
    [[nodiscard]] virtual MemoryReading memoryReading() const;
    [[nodiscard]] virtual std::optional<FileSystemSpace> homeFileSystem() const = 0;
    [[nodiscard]] virtual ThermalState thermalState() const = 0;
    [[nodiscard]] virtual std::optional<qint64> bootTime() const = 0; // seconds since the Unix epoch
    [[nodiscard]] virtual qint64 currentTime() const = 0; // wall clock, the same unit

    // Descriptive readings.
    [[nodiscard]] virtual std::optional<QString> modelIdentifier() const = 0;
    [[nodiscard]] virtual std::optional<QString> cpuBrand() const = 0;
    [[nodiscard]] virtual std::optional<int> performanceCoreCount() const = 0; // physical cores
    [[nodiscard]] virtual std::optional<int> efficiencyCoreCount() const = 0;
    [[nodiscard]] virtual std::optional<quint64> memorySize() const = 0; // bytes
    [[nodiscard]] virtual std::optional<QString> gpuName() const = 0;
    [[nodiscard]] virtual std::optional<QString> osName() const = 0; // e.g. Debian GNU/Linux
    [[nodiscard]] virtual std::optional<QString> osVersion() const = 0; // e.g. 12
    [[nodiscard]] virtual std::optional<QString> osVersionText() const = 0; // the system's full version text
    [[nodiscard]] virtual std::optional<QString> kernelRelease() const = 0;

private:
    const quint64 m_identity;
};
