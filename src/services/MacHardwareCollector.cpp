/*
 * Turns raw host readings into the figures and texts of a hardware snapshot. collect() gathers
 * them on the GUI thread; the live queries can also be called singly and ask the host anew each
 * time. Two tables outlive the calls, both keyed by host identity: the descriptive texts, filled
 * on the first snapshot without a lock, and the last CPU ticks, guarded by a mutex because queries
 * may come from several threads. CPU usage is a difference between two calls, so a successful
 * query also moves the starting point for the next caller, whoever that is.
 */
#include "MacHardwareCollector.h"

#include <algorithm>
#include <cmath>

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include "models/Percent.h"
#include "platform/LinuxHost.h"

using namespace Qt::StringLiterals;

namespace
{
constexpr double bytesPerGB = 1024.0 * 1024.0 * 1024.0;

// SocDie and PowerDelivery feed the SoC average and peak, Storage feeds the SSD figure, and
// ThermalZone reaches only the sensor list.
enum class SensorKind
{
    Storage,
    SocDie,
    PowerDelivery,
    ThermalZone
};

// Linux sensor labels rarely say what they measure; their driver does.
SensorKind kindOfChip(const QString &chip)
{
    static const QSet<QString> storageChips = { u"nvme"_s, u"drivetemp"_s };
    // Drivers such as coretemp and k10temp contain neither "cpu" nor "soc", so the substring test
    // below would miss them without this list.
    static const QSet<QString> cpuChips = { u"coretemp"_s, u"k10temp"_s,     u"k8temp"_s,
                                            u"zenpower"_s, u"via_cputemp"_s, u"x86_pkg_temp"_s };
    if (storageChips.contains(chip))
        return SensorKind::Storage;
    // Thermal-zone chips of ARM boards: cpu_thermal, soc_thermal, cpu0_thermal...
    if (cpuChips.contains(chip) || chip.contains(u"cpu"_s) || chip.contains(u"soc"_s))
        return SensorKind::SocDie;
    return SensorKind::ThermalZone;
}

// The sensor's own name decides first and the chip only when the name says nothing. "Composite" on
// nvme matches no name test and becomes Storage through its chip; a name containing "tdie" is
// SocDie whatever the chip.
SensorKind kindOfSensor(const QString &name, const QString &chip)
{
    const QString lower = name.toLower();
    if (lower.contains(u"nand"_s) || lower.contains(u"ssd"_s))
        return SensorKind::Storage;
    if (lower.contains(u"tdie"_s))
        return SensorKind::SocDie;
    if (lower.contains(u"tdev"_s))
        return SensorKind::PowerDelivery;
    return kindOfChip(chip.toLower());
}

QString categoryText(SensorKind kind)
{
    switch (kind) {
    case SensorKind::Storage:
        return u"Storage (SSD)"_s;
    case SensorKind::SocDie:
        return u"SoC Die (CPU/GPU)"_s;
    case SensorKind::PowerDelivery:
        return u"Power Delivery (PMU)"_s;
    case SensorKind::ThermalZone:
        // Leaves the switch for the shared return below; with no default label, a compiler that
        // checks switches can point out a kind added later.
        break;
    }
    return u"Thermal Zone"_s;
}

// For example 12.25 becomes 122.5, rounds to 123 and gives 12.3.
double roundedToTenth(double value)
{
    return std::round(value * 10.0) / 10.0; // std::round takes halves away from zero
}

// The previous CPU sample of each host. The status item, the hardware sheet and background
// collections all read and replace it; in production there is one host, so one sample.
struct CpuSamples
{
    // Guards prevCpuLoad and must be held from reading the ticks until they are stored.
    QMutex mutex;
    QHash<quint64, CpuTicks> prevCpuLoad; // by host identity
};

CpuSamples &cpuSamples()
{
    static CpuSamples samples;
    return samples;
}

// The descriptive texts, read once per host; only the GUI thread builds snapshots, so no lock.
struct HardwareStrings
{
    QString cachedChip;
    QString cachedModel;
    QString cachedCores;
    QString cachedMemory;
    QString cachedOS;
    QString cachedKernel;
    QString cachedGpu; // stands for the Mac's fixed GPU text, which the host names here
};

QHash<quint64, HardwareStrings> &cachedStrings()
{
    static QHash<quint64, HardwareStrings> cache;
    return cache;
}

// Returns a copy of the host's texts, reading them only when its identity is not in the cache.
// Fallbacks are cached like real values, so a text missing on the first snapshot stays at its
// fallback.
HardwareStrings loadHardwareOnce(const HostReadings &host)
{
    QHash<quint64, HardwareStrings> &cache = cachedStrings();
    if (const auto found = cache.constFind(host.identity()); found != cache.constEnd())
        return *found;

    HardwareStrings strings;
    strings.cachedChip = host.cpuBrand().value_or(u"Apple Silicon"_s);
    strings.cachedModel = host.modelIdentifier().value_or(u"Mac"_s);
    // With neither count reported the text is "10 Cores (4 Performance + 6 Efficiency)".
    const int performance = host.performanceCoreCount().value_or(4);
    const int efficiency = host.efficiencyCoreCount().value_or(6);
    strings.cachedCores = QString::number(performance + efficiency) + u" Cores ("_s + QString::number(performance)
        + u" Performance + "_s + QString::number(efficiency) + u" Efficiency)"_s;
    // Rounded to whole units of 1024^3 bytes: 33,000,000,000 bytes are about 30.7 and show as 31
    // GB.
    const auto bytes = host.memorySize();
    strings.cachedMemory =
        (bytes ? QString::number(qint64(std::round(double(*bytes) / bytesPerGB))) : u"16"_s) + u" GB Unified Memory"_s;
    // The host's own name and version; the Mac's prefix only when the host names none.
    strings.cachedOS = host.osName().value_or(u"macOS"_s);
    if (const auto version = host.osVersion())
        strings.cachedOS += u' ' + *version;
    strings.cachedKernel = host.kernelRelease().value_or(u"Darwin"_s);
    strings.cachedGpu = host.gpuName().value_or(u"Integrated GPU (Metal)"_s);
    cache.insert(host.identity(), strings);
    return strings;
}

QString queryUptime(const HostReadings &host)
{
    const auto boot = host.bootTime();
    if (!boot)
        return u"Unknown"_s;
    // Both times are in seconds. An uptime of 93784 gives 1 day, 7384 left over for 2 hours, and
    // 184 past the full hour for 3 minutes: "1d 2h 3m". Below one day the day part is left out.
    const qint64 up = host.currentTime() - *boot;
    const qint64 days = up / 86400;
    const qint64 hours = (up % 86400) / 3600;
    const qint64 minutes = (up % 3600) / 60;
    if (up < 86400)
        return QString::number(hours) + u"h "_s + QString::number(minutes) + u'm';
    return QString::number(days) + u"d "_s + QString::number(hours) + u"h "_s + QString::number(minutes) + u'm';
}

// The order of the tests matters: "MacBookPro18,3" also contains "Pro" and must meet the Book test
// first, as "iMacPro1,1" must meet the iMac test. Newer identifiers such as "Mac14,13" carry no
// family name, so they are recognised by prefix; one that is not listed, such as "Mac15,3", ends
// as "Apple Silicon Mac".
QString friendlyModelName(const QString &identifier)
{
    const auto contains = [&](QStringView part) { return identifier.contains(part, Qt::CaseInsensitive); };
    const auto beginsWithAny = [&](std::initializer_list<QStringView> prefixes) {
        return std::any_of(
            prefixes.begin(), prefixes.end(), [&](QStringView prefix) { return identifier.startsWith(prefix); });
    };
    if (contains(u"mini") || beginsWithAny({ u"Mac16,10", u"Mac16,11", u"Mac14,3", u"Mac14,12" }))
        return u"Mac mini"_s;
    if (contains(u"Book") && contains(u"Air"))
        return u"MacBook Air"_s;
    if (contains(u"Book"))
        return u"MacBook Pro"_s;
    if (contains(u"Studio") || beginsWithAny({ u"Mac13,1", u"Mac13,2", u"Mac14,13", u"Mac14,14" }))
        return u"Mac Studio"_s;
    if (contains(u"iMac"))
        return u"iMac"_s;
    if (contains(u"Pro"))
        return u"Mac Pro"_s;
    return u"Apple Silicon Mac"_s;
}

// Mac identifiers look like Mac14,3 or MacBookPro18,3; other machines keep the name they report.
QString modelNameFor(const QString &identifier)
{
    // The bare "Mac" is the fallback for a host that reports no model, named as such.
    static const QRegularExpression macIdentifier(u"^(i?Mac[A-Za-z]*\\d+,\\d+|Mac)$"_s);
    return macIdentifier.match(identifier).hasMatch() ? friendlyModelName(identifier) : identifier;
}

QString thermalStateText(ThermalState state)
{
    switch (state) {
    case ThermalState::Nominal:
        return u"Nominal (Cool & Quiet)"_s;
    case ThermalState::Fair:
        return u"Fair (Slightly Warm)"_s;
    case ThermalState::Serious:
        return u"Serious (Thermal Throttling)"_s;
    case ThermalState::Critical:
        return u"Critical (Overheating)"_s;
    case ThermalState::Other:
        break;
    }
    return u"Normal"_s;
}
} // namespace

namespace MacHardwareCollector
{
HostReadings &defaultHost()
{
    static LinuxHost host;
    return host;
}

// Keeps the plausible readings, sorts each into a kind and derives the summary figures from them.
// Without any SoC reading avgSoc and peakSoc stay 0; without a storage reading ssd stays absent.
ThermalResult queryThermals(HostReadings &host)
{
    ThermalResult result;
    QList<double> soc;
    for (const TemperatureService &service : host.temperatureServices()) {
        if (!service.celsius)
            continue;
        const double celsius = *service.celsius;
        // Both limits are excluded. Written as a negated range so that NaN, which fails every
        // comparison, is skipped too.
        if (!(celsius > 15 && celsius < 125))
            continue;
        const QString name = service.name.value_or(u"Sensor"_s);
        const SensorKind kind = kindOfSensor(name, service.chip);
        if (kind == SensorKind::Storage)
            result.ssd = celsius;
        else if (kind == SensorKind::SocDie || kind == SensorKind::PowerDelivery)
            soc.append(celsius);
        result.sensors.append(
            MacThermalSensor { .name = name, .tempCelsius = celsius, .category = categoryText(kind) });
    }
    if (!soc.isEmpty()) {
        double sum = 0;
        for (double celsius : soc)
            sum += celsius;
        // Die and power sensors count equally: 50, 60 and 40 degrees give an average of 50 and a
        // peak of 60.
        result.avgSoc = sum / double(soc.size());
        result.peakSoc = *std::max_element(soc.cbegin(), soc.cend());
    }
    // Stable, so sensors with equal temperatures keep the host's order and do not swap places on
    // their own.
    std::stable_sort(result.sensors.begin(), result.sensors.end(), [](const auto &a, const auto &b) {
        return a.tempCelsius > b.tempCelsius;
    });
    return result;
}

// Does the full sensor pass and drops the list, so its figures follow the same rules as the
// snapshot's.
QuickThermals queryQuickThermals(HostReadings &host)
{
    const ThermalResult thermals = queryThermals(host);
    return { .avgSoc = thermals.avgSoc, .peakSoc = thermals.peakSoc, .ssd = thermals.ssd };
}

std::optional<double> queryQuickSocTemp(HostReadings &host)
{
    const double average = queryThermals(host).avgSoc;
    // Accepted readings lie above 15, so an average of 0 can only mean that no SoC sensor was
    // found.
    return average > 0 ? std::optional(average) : std::nullopt;
}

// Compares the host's tick counters with the stored sample and then stores the new ones. A failed
// reading returns 0 and leaves the sample alone, so the next success covers the longer span.
double queryCpuUsage(HostReadings &host)
{
    CpuSamples &samples = cpuSamples();
    // Reading the ticks, comparing and replacing are one step: otherwise an older reading could
    // replace a newer one and the next difference would run backwards.
    const QMutexLocker lock(&samples.mutex);
    const auto ticks = host.cpuTicks();
    if (!ticks)
        return 0;

    // A wrapped 32-bit counter still gives the right difference modulo 2^32.
    const auto since = [wraps = ticks->counterBits < 64](quint64 now, quint64 before) {
        // With 32-bit counters, 4294967290 before and 10 now give 16: the subtraction wraps and
        // the cast keeps the low 32 bits.
        if (wraps)
            return quint64(quint32(now - before));
        // A 64-bit counter that went down counts as no progress; the unsigned subtraction would
        // give a huge number.
        return now >= before ? now - before : 0;
    };
    // Starts as the full counters, which is the result for a host without an earlier sample: the
    // share since boot.
    CpuTicks delta = *ticks;
    if (const auto previous = samples.prevCpuLoad.constFind(host.identity());
        previous != samples.prevCpuLoad.constEnd()) {
        delta.user = since(ticks->user, previous->user);
        delta.system = since(ticks->system, previous->system);
        delta.idle = since(ticks->idle, previous->idle);
        delta.nice = since(ticks->nice, previous->nice);
    }
    samples.prevCpuLoad.insert(host.identity(), *ticks);

    const double busy = double(delta.user) + double(delta.system) + double(delta.nice);
    return percentOf(busy, busy + double(delta.idle));
}

// 0 stands both for an idle GPU and for one that cannot be read.
double queryGpuUsage(HostReadings &host)
{
    return host.gpuUtilization().value_or(0);
}

// The total is the installed size, while the used amount comes from the counters' own total less
// what is available. With 16 GB installed, 15.5 counted and 7.5 available, 8 of 16 goes into the
// percentage. Without counters only the total is filled in.
RamUsage queryRamUsage(HostReadings &host)
{
    RamUsage usage;
    const MemoryReading reading = host.memoryReading();
    if (const auto size = reading.installedBytes)
        usage.totalGB = double(*size) / bytesPerGB;
    const auto &counters = reading.counters;
    if (!counters)
        return usage;
    // The comparison keeps the unsigned subtraction from wrapping when more is reported available
    // than the total.
    const quint64 used =
        counters->availableBytes < counters->totalBytes ? counters->totalBytes - counters->availableBytes : 0;
    usage.usedGB = double(used) / bytesPerGB;
    usage.percent = percentOf(usage.usedGB, usage.totalGB);
    return usage;
}

DiskUsage queryDiskUsage(HostReadings &host)
{
    const auto space = host.homeFileSystem();
    if (!space)
        return {};
    // More free than total space counts as nothing used.
    const qint64 used = std::max<qint64>(space->sizeBytes - space->freeBytes, 0);
    return { .usedGB = roundedToTenth(double(used) / bytesPerGB),
             .totalGB = roundedToTenth(double(space->sizeBytes) / bytesPerGB) };
}

MacHardwareInfo collect(HostReadings &host)
{
    const HardwareStrings strings = loadHardwareOnce(host);
    const ThermalResult thermals = queryThermals(host);
    const QString thermalState = thermalStateText(host.thermalState());
    const QString uptime = queryUptime(host);
    const double cpu = queryCpuUsage(host);
    const double gpu = queryGpuUsage(host);
    const RamUsage ram = queryRamUsage(host);

    // modelIdentifier keeps the raw text beside the friendly modelName. osBuild is asked of the
    // host on each snapshot, unlike the cached texts around it.
    return MacHardwareInfo {
        .modelName = modelNameFor(strings.cachedModel),
        .modelIdentifier = strings.cachedModel,
        .chip = strings.cachedChip,
        .cpuCores = strings.cachedCores,
        .gpuCores = strings.cachedGpu,
        .memoryString = strings.cachedMemory,
        .osVersion = strings.cachedOS,
        .osBuild = host.osVersionText().value_or(QString()),
        .kernelVersion = strings.cachedKernel,
        .uptimeString = uptime,
        .thermalState = thermalState,
        .avgSocTemp = thermals.avgSoc,
        .peakSocTemp = thermals.peakSoc,
        .ssdTemp = thermals.ssd,
        .cpuUsagePercent = cpu,
        .gpuUsagePercent = gpu,
        .ramUsagePercent = ram.percent,
        .ramUsedGB = ram.usedGB,
        .ramTotalGB = ram.totalGB,
        .sensors = thermals.sensors,
    };
}
} // namespace MacHardwareCollector
