/*
 * Checks the hardware readings taken from Linux system files and the figures and texts built on
 * them. LinuxHost reads raw values below the paths it is given; the MacHardwareCollector functions
 * take that host and turn the values into usage, grouped temperatures and a description. Most
 * tests point the host at a fixture tree with fixed contents. The last one uses the running
 * machine, where values are bounded or compared with a second source. Readings that are absent end
 * as empty optionals, zeros or fallback texts.
 */
#include "platform/LinuxHost.h"

#include <cmath>

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

#include "services/MacHardwareCollector.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;
using namespace MacHardwareCollector;

namespace
{
// Sizes labelled GB in the results are in units of 1024^3 bytes.
constexpr double GiB = 1024.0 * 1024.0 * 1024.0;

// The macro must be a string literal, as it is joined to the next one at compile time. The home
// path is the fixture folder itself, so disk figures come from whatever file system holds the
// fixtures and cannot be fixed in advance.
LinuxHost::Paths fixture(const QString &name)
{
    const QString root = QStringLiteral(NORVANTA_TEST_FIXTURES "/hosts/") + name;
    return {
        .proc = root + u"/proc"_s, .sys = root + u"/sys"_s, .osRelease = root + u"/etc/os-release"_s, .home = root
    };
}

TEST(LinuxHost, LaptopSensorsInNumericOrderWithLabelsOrChipNames)
{
    LinuxHost host(fixture(u"laptop"_s));
    const QList<TemperatureService> services = host.temperatureServices();
    // Stops here before the indexing below can run past the end of a shorter list.
    ASSERT_EQ(services.size(), 15);
    // Name and chip are equal where the chip's name stands in for a label.
    EXPECT_EQ(services[0], (TemperatureService { .name = u"acpitz"_s, .chip = u"acpitz"_s, .celsius = 27.8 }));
    EXPECT_EQ(services[1], (TemperatureService { .name = u"Composite"_s, .chip = u"nvme"_s, .celsius = 38.85 }));
    EXPECT_EQ(services[4], (TemperatureService { .name = u"Package id 0"_s, .chip = u"coretemp"_s, .celsius = 52 }));
    EXPECT_EQ(services[13].name, u"Core 20"_s); // temp10 after temp9, hwmon10 after hwmon2
    EXPECT_EQ(services[14], (TemperatureService { .name = u"iwlwifi_1"_s, .chip = u"iwlwifi_1"_s }));

    const ThermalResult thermals = queryThermals(host);
    EXPECT_DOUBLE_EQ(thermals.avgSoc, 47.2);
    EXPECT_EQ(thermals.peakSoc, 52);
    EXPECT_EQ(thermals.ssd, 41.85); // the last of the drive's three sensors
    EXPECT_EQ(thermals.sensors.size(), 14);
    EXPECT_EQ(thermals.sensors.front().name, u"Package id 0"_s);
    EXPECT_EQ(thermals.sensors.back(), (MacThermalSensor { u"acpitz"_s, 27.8, u"Thermal Zone"_s }));
}

TEST(LinuxHost, LaptopCountersAndDescription)
{
    LinuxHost host(fixture(u"laptop"_s));
    // user; system + irq + softirq; idle + iowait; nice
    EXPECT_EQ(host.cpuTicks(), (CpuTicks { .user = 4705, .system = 604, .idle = 3722, .nice = 356 }));
    // The expected figures are kB counts times 1024. The ull suffix is needed because 16163312 *
    // 1024 is about 16.6 billion, too large for a 32-bit int.
    EXPECT_EQ(host.memoryCounters(),
              (MemoryCounters { .totalBytes = 16163312ull * 1024, .availableBytes = 11868500ull * 1024 }));
    EXPECT_EQ(host.memoryReading(),
              (MemoryReading { .installedBytes = 16163312ull * 1024, .counters = host.memoryCounters() }));
    EXPECT_EQ(host.bootTime(), 1062191376);
    EXPECT_EQ(host.gpuUtilization(), std::nullopt);
    EXPECT_TRUE(host.homeFileSystem().has_value());

    const MacHardwareInfo info = collect(host);
    EXPECT_EQ(info.modelIdentifier, u"20XW0055GE"_s);
    EXPECT_EQ(info.modelName, u"20XW0055GE"_s);
    EXPECT_EQ(info.chip, u"12th Gen Intel(R) Core(TM) i7-1260P"_s);
    EXPECT_EQ(info.cpuCores, u"8 Cores (4 Performance + 4 Efficiency)"_s);
    EXPECT_EQ(info.gpuCores, u"i915"_s);
    // 16163312 kB is about 15.41 GiB, and the text shows whole units.
    EXPECT_EQ(info.memoryString, u"15 GB Unified Memory"_s);
    EXPECT_EQ(info.osVersion, u"Debian GNU/Linux 12"_s);
    EXPECT_EQ(info.osBuild, u"Debian GNU/Linux 12 (bookworm)"_s);
    EXPECT_EQ(info.kernelVersion, u"6.1.0-18-amd64"_s);
    EXPECT_EQ(info.thermalState, u"Nominal (Cool & Quiet)"_s);
    // Busy ticks over all ticks: 5665 of 9387, about 60.35%. It comes from the totals of one
    // reading, not from the change between two, which would be zero for a fixture.
    EXPECT_DOUBLE_EQ(info.cpuUsagePercent, (4705.0 + 604 + 356) / (4705.0 + 604 + 356 + 3722) * 100);
    // Used means total minus available: 4294812 kB, about 4.1 GiB.
    EXPECT_DOUBLE_EQ(info.ramUsedGB, (16163312.0 - 11868500.0) * 1024 / GiB);
    // The boot time above lies in 2003, so the uptime runs to thousands of days. The exact text
    // depends on the present clock, so the day mark alone is checked.
    EXPECT_TRUE(info.uptimeString.contains(u"d "_s));
}

TEST(LinuxHost, AmdDesktop)
{
    LinuxHost host(fixture(u"amd-desktop"_s));
    const ThermalResult thermals = queryThermals(host);
    // Super I/O readings of 15, 125 and 0 are dropped; k10temp is the SoC, drivetemp the drive.
    QStringList names;
    // Joining name and category checks the order and the grouping in one comparison.
    for (const MacThermalSensor &sensor : thermals.sensors)
        names.append(sensor.name + u'|' + sensor.category);
    EXPECT_EQ(names,
              (QStringList { u"Tctl|SoC Die (CPU/GPU)"_s,
                             u"Tccd1|SoC Die (CPU/GPU)"_s,
                             u"CPUTIN|Thermal Zone"_s,
                             u"drivetemp|Storage (SSD)"_s,
                             u"SYSTIN|Thermal Zone"_s }));
    // The mean is 44.375; CPUTIN counts as a Thermal Zone and does not enter it.
    EXPECT_DOUBLE_EQ(thermals.avgSoc, (45.5 + 43.25) / 2);
    EXPECT_EQ(thermals.peakSoc, 45.5);
    EXPECT_EQ(thermals.ssd, 35);

    const MacHardwareInfo info = collect(host);
    EXPECT_EQ(info.cpuCores, u"8 Cores (8 Performance + 0 Efficiency)"_s);
    EXPECT_EQ(info.chip, u"AMD Ryzen 7 5800X 8-Core Processor"_s);
    EXPECT_EQ(info.osVersion, u"Arch Linux"_s);
    EXPECT_EQ(info.memoryString, u"31 GB Unified Memory"_s);
    EXPECT_EQ(info.gpuCores, u"Integrated GPU (Metal)"_s); // no graphics card to name
    EXPECT_EQ(info.gpuUsagePercent, 0);
    EXPECT_EQ(info.cpuUsagePercent, 15);
    EXPECT_EQ(info.ramUsagePercent, 25);
}

TEST(LinuxHost, BoardWithoutSensors)
{
    LinuxHost::Paths paths = fixture(u"no-sensors"_s);
    // A home that does not exist has no file system to ask, so the disk usage must stay at its
    // defaults.
    paths.home = paths.home + u"/missing"_s;
    LinuxHost host(paths);
    EXPECT_TRUE(host.temperatureServices().isEmpty());
    EXPECT_EQ(queryQuickThermals(host), QuickThermals {});
    EXPECT_EQ(queryQuickSocTemp(host), std::nullopt);
    EXPECT_EQ(queryDiskUsage(host), DiskUsage {});
    // No MemAvailable: the size is known, the use is not.
    EXPECT_EQ(queryRamUsage(host), (RamUsage { .usedGB = 0, .totalGB = 3885396.0 * 1024 / GiB, .percent = 0 }));

    const MacHardwareInfo info = collect(host);
    EXPECT_EQ(info.modelIdentifier, u"Raspberry Pi 4 Model B Rev 1.4"_s);
    EXPECT_EQ(info.modelName, u"Raspberry Pi 4 Model B Rev 1.4"_s);
    EXPECT_EQ(info.chip, u"Apple Silicon"_s); // cpuinfo names no brand
    EXPECT_EQ(info.cpuCores, u"4 Cores (4 Performance + 0 Efficiency)"_s);
    EXPECT_EQ(info.osVersion, u"Linux"_s); // no os-release
    EXPECT_EQ(info.osBuild, u"Linux"_s);
    EXPECT_EQ(info.kernelVersion, u"6.6.20+rpt-rpi-v8"_s);
}

TEST(LinuxHost, EmptyRootsReadAsAbsent)
{
    const QString missing = QStringLiteral(NORVANTA_TEST_FIXTURES "/hosts/none");
    // All four paths lead to the same place, where nothing can be read. Single readings answer
    // with an empty optional, memoryReading with an empty struct, and the collector functions with
    // 0 or Unknown.
    LinuxHost host({ .proc = missing, .sys = missing, .osRelease = missing, .home = missing });
    EXPECT_EQ(host.cpuTicks(), std::nullopt);
    EXPECT_EQ(host.memoryCounters(), std::nullopt);
    EXPECT_EQ(host.memoryReading(), MemoryReading {});
    EXPECT_EQ(host.bootTime(), std::nullopt);
    EXPECT_EQ(host.performanceCoreCount(), std::nullopt);
    EXPECT_EQ(host.efficiencyCoreCount(), std::nullopt);
    EXPECT_EQ(host.modelIdentifier(), std::nullopt);
    EXPECT_EQ(host.kernelRelease(), std::nullopt);
    EXPECT_EQ(queryCpuUsage(host), 0);
    EXPECT_EQ(collect(host).uptimeString, u"Unknown"_s);
}

TEST(LinuxHost, GpuBusyFromTheFirstCardThatReportsIt)
{
    const LinuxHost host(fixture(u"amdgpu"_s));
    EXPECT_EQ(host.gpuUtilization(), 37); // card1; card2 comes later, connectors and render nodes are no cards
    EXPECT_EQ(host.gpuName(), u"i915"_s);
}

// The real procfs and sysfs of the machine running the tests.
TEST(LinuxHost, ThisMachineGivesSaneFigures)
{
    LinuxHost host;

    const QByteArray meminfo = TestSupport::readFile(u"/proc/meminfo"_s);
    const auto total = QRegularExpression(u"MemTotal:\\s+(\\d+) kB"_s).match(QString::fromLatin1(meminfo));
    ASSERT_TRUE(total.hasMatch());
    const RamUsage ram = queryRamUsage(host);
    // The total stays the same between the two reads, so it can be compared directly; the used
    // part moves and is merely bounded.
    EXPECT_DOUBLE_EQ(ram.totalGB, total.captured(1).toDouble() * 1024 / GiB);
    EXPECT_GT(ram.usedGB, 0);
    EXPECT_LT(ram.usedGB, ram.totalGB);

    struct statvfs info = {};
    ASSERT_EQ(::statvfs(QFile::encodeName(QDir::homePath()).constData(), &info), 0);
    const DiskUsage disk = queryDiskUsage(host);
    // f_blocks counts units of f_frsize bytes. The total is rounded to one decimal, so 476.94
    // would become 476.9.
    EXPECT_EQ(disk.totalGB, std::round(double(info.f_blocks) * double(info.f_frsize) / GiB * 10) / 10);
    EXPECT_LE(disk.usedGB, disk.totalGB);

    const double cpu = queryCpuUsage(host);
    EXPECT_GE(cpu, 0);
    EXPECT_LE(cpu, 100);
    EXPECT_GE(queryGpuUsage(host), 0);
    // The limits are exclusive, matching the desktop fixture where 15 and 125 are dropped. A
    // machine without sensors passes, as the loop body does not run.
    for (const MacThermalSensor &sensor : queryThermals(host).sensors) {
        EXPECT_GT(sensor.tempCelsius, 15);
        EXPECT_LT(sensor.tempCelsius, 125);
    }

    const MacHardwareInfo snapshot = collect(host);
    // MultilineOption lets ^ and $ match at each line, and match() returns the first such line,
    // that of the first processor listed.
    const auto brand = QRegularExpression(u"^model name\\s*: (.+)$"_s, QRegularExpression::MultilineOption)
                           .match(QString::fromUtf8(TestSupport::readFile(u"/proc/cpuinfo"_s)));
    // Some machines have no such line in cpuinfo, and then there is nothing to compare with.
    if (brand.hasMatch()) {
        EXPECT_EQ(snapshot.chip, brand.captured(1).trimmed());
    }
    EXPECT_EQ(snapshot.kernelVersion, QSysInfo::kernelVersion());
    EXPECT_NE(snapshot.uptimeString, u"Unknown"_s);
    EXPECT_TRUE(snapshot.memoryString.endsWith(u" GB Unified Memory"_s));
    EXPECT_FALSE(snapshot.osVersion.isEmpty());
    EXPECT_TRUE(snapshot.cpuCores.front().isDigit());
}
} // namespace
