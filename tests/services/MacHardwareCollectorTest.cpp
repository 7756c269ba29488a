/*
 * Feeds a fake host fixed readings and checks what the collector makes of them: sensor categories
 * and SoC averages, CPU, memory, disk and GPU figures, and the full snapshot that collect() builds
 * from these plus descriptive texts. Missing readings are left empty in the fake and must come
 * back as zeros, empty values or fallback texts. The collector remembers the last CPU tick sample
 * and the descriptive texts of a host between calls, so the order of calls on one host matters,
 * and a test that needs a fresh start creates a new FakeHost.
 */
#include "services/MacHardwareCollector.h"

#include <gtest/gtest.h>

#include "support/FakeHost.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;
using namespace MacHardwareCollector;

namespace
{
constexpr quint64 GiB = quint64(1) << 30;

const QString storage = u"Storage (SSD)"_s;
const QString soc = u"SoC Die (CPU/GPU)"_s;
const QString pmu = u"Power Delivery (PMU)"_s;
const QString zone = u"Thermal Zone"_s;

struct SensorCase
{
    // Becomes part of the test's name, so it must be unique within the table and hold only
    // letters, digits or underscores; googletest rejects others.
    const char *name;
    TemperatureService service;
    QString expectedCategory; // empty: the reading is dropped
};

class Classification : public testing::TestWithParam<SensorCase>
{
};

// The category decides the rest: storage sets the SSD figure, SoC die and power delivery join the
// SoC average, and the sensor keeps the name the host gave it.
TEST_P(Classification, KeepsClassifiesAndCounts)
{
    const SensorCase &row = GetParam();
    FakeHost host;
    host.temperatures = { row.service };
    const ThermalResult result = queryThermals(host);
    if (row.expectedCategory.isEmpty()) {
        EXPECT_EQ(result, ThermalResult {});
        return;
    }
    const double celsius = *row.service.celsius;
    const bool joinsSoc = row.expectedCategory == soc || row.expectedCategory == pmu;
    ASSERT_EQ(result.sensors.size(), 1);
    EXPECT_EQ(result.sensors[0],
              (MacThermalSensor { .name = row.service.name.value_or(u"Sensor"_s),
                                  .tempCelsius = celsius,
                                  .category = row.expectedCategory }));
    // A single reading is its own average and peak, so both equal it when it joins and are 0 when
    // it does not.
    EXPECT_EQ(result.avgSoc, joinsSoc ? celsius : 0);
    EXPECT_EQ(result.peakSoc, joinsSoc ? celsius : 0);
    EXPECT_EQ(result.ssd, row.expectedCategory == storage ? std::optional(celsius) : std::nullopt);
}

// The name is tested before the chip, and storage before the SoC die: SSD tdie is storage although
// it holds tdie, and PMU tdev2 on an nvme chip is power delivery. The chip decides when the name
// matches no rule, so Tctl on k10temp is SoC die. When neither matches, the reading is a thermal
// zone, as with edge on amdgpu. Both limits are exclusive: 15.01 and 124.99 are kept, 15.0 and
// 125.0 are dropped.
INSTANTIATE_TEST_SUITE_P(
    Thermals,
    Classification,
    testing::Values(SensorCase { "CapitalNandIsStorage", FakeHost::sensor(u"NAND CH0 temp"_s, 40), storage },
                    SensorCase { "SsdBeforeTdie", FakeHost::sensor(u"SSD tdie"_s, 41), storage },
                    SensorCase { "TdieIsSocDie", FakeHost::sensor(u"PMU tdie3"_s, 50), soc },
                    SensorCase { "TdevIsPowerDelivery", FakeHost::sensor(u"PMU tdev1"_s, 45), pmu },
                    SensorCase { "OtherNameIsThermalZone", FakeHost::sensor(u"gas gauge battery"_s, 30), zone },
                    SensorCase { "NvmeChipIsStorage", FakeHost::sensor(u"Composite"_s, 38.85, u"nvme"_s), storage },
                    SensorCase {
                        "DrivetempChipIsStorage", FakeHost::sensor(u"drivetemp"_s, 35, u"drivetemp"_s), storage },
                    SensorCase { "K10tempChipIsSocDie", FakeHost::sensor(u"Tctl"_s, 45.5, u"k10temp"_s), soc },
                    SensorCase { "CoretempChipIsSocDie", FakeHost::sensor(u"Core 0"_s, 49, u"coretemp"_s), soc },
                    SensorCase { "ArmCpuZoneIsSocDie", FakeHost::sensor(u"cpu_thermal"_s, 52, u"cpu_thermal"_s), soc },
                    SensorCase { "NameRuleBeforeChipRule", FakeHost::sensor(u"PMU tdev2"_s, 44, u"nvme"_s), pmu },
                    SensorCase { "GpuChipStaysThermalZone", FakeHost::sensor(u"edge"_s, 40, u"amdgpu"_s), zone },
                    SensorCase { "UnnamedIsSensor", TemperatureService { .celsius = 33 }, zone },
                    SensorCase { "JustAboveLowerBound", FakeHost::sensor(u"tdie"_s, 15.01), soc },
                    SensorCase { "JustBelowUpperBound", FakeHost::sensor(u"tdie"_s, 124.99), soc },
                    SensorCase { "LowerBoundDropped", FakeHost::sensor(u"tdie"_s, 15.0), QString() },
                    SensorCase { "UpperBoundDropped", FakeHost::sensor(u"tdie"_s, 125.0), QString() },
                    SensorCase { "NoReadingDropped", TemperatureService { .name = u"tdie"_s }, QString() }),
    [](const auto &info) { return std::string(info.param.name); });

// The battery at 90 is a thermal zone, so it neither raises the peak above 60 nor enters the
// average, which is 154 / 3. NAND 2 follows NAND 1, so 36 replaces 40. The quick queries must give
// the same figures as the full one.
TEST(Thermals, AverageAndPeakOverSocOnlyAndLastStorageWins)
{
    FakeHost host;
    host.temperatures = { FakeHost::sensor(u"NAND 1"_s, 40),  FakeHost::sensor(u"PMU tdie1"_s, 50),
                          FakeHost::sensor(u"battery"_s, 90), FakeHost::sensor(u"PMU tdev1"_s, 44),
                          FakeHost::sensor(u"NAND 2"_s, 36),  FakeHost::sensor(u"PMU tdie2"_s, 60) };
    const ThermalResult result = queryThermals(host);
    EXPECT_DOUBLE_EQ(result.avgSoc, (50 + 44 + 60) / 3.0);
    EXPECT_EQ(result.peakSoc, 60);
    EXPECT_EQ(result.ssd, 36);
    EXPECT_EQ(result.sensors.size(), 6);
    EXPECT_EQ(queryQuickThermals(host), (QuickThermals { .avgSoc = result.avgSoc, .peakSoc = 60, .ssd = 36 }));
    EXPECT_EQ(queryQuickSocTemp(host), result.avgSoc);
}

TEST(Thermals, OnlyThermalZonesGiveNoSocTemperature)
{
    FakeHost host;
    host.temperatures = { FakeHost::sensor(u"battery"_s, 30), FakeHost::sensor(u"acpitz"_s, 28, u"acpitz"_s) };
    EXPECT_EQ(queryQuickThermals(host), QuickThermals {});
    // Without an SoC sensor the answer is nullopt and not 0, so a caller can tell a missing
    // reading from a temperature.
    EXPECT_EQ(queryQuickSocTemp(host), std::nullopt);

    FakeHost none;
    EXPECT_EQ(queryThermals(none), ThermalResult {});
}

TEST(Thermals, HottestFirstEqualTemperaturesKeepDiscoveryOrder)
{
    // Enough sensors that an unstable sort would mix equal readings up.
    FakeHost host;
    QStringList hot;
    QStringList warm;
    // Every third index is hot, from 0 up to 39, which makes 14 sensors at 55 and 26 at 40. The
    // hottest is added last and must still come first.
    for (int i = 0; i < 40; ++i) {
        const QString name = u"s"_s + QString::number(i);
        host.temperatures.append(FakeHost::sensor(name, i % 3 == 0 ? 55 : 40));
        (i % 3 == 0 ? hot : warm).append(name);
    }
    host.temperatures.append(FakeHost::sensor(u"hottest"_s, 70));
    QStringList order;
    for (const MacThermalSensor &sensor : queryThermals(host).sensors)
        order.append(sensor.name);
    EXPECT_EQ(order, QStringList { u"hottest"_s } + hot + warm);
}

TEST(CpuUsage, FirstCallSinceBootThenSinceThePreviousCall)
{
    FakeHost host;
    // Nice ticks count as busy: 300 + 100 + 100 of 1000 is 50 percent. With no earlier sample the
    // totals since boot are used; afterwards only the difference counts, and each successful
    // reading becomes the sample the next one is measured against. A difference of zero ticks
    // gives 0, with no division by zero.
    host.ticks = CpuTicks { .user = 300, .system = 100, .idle = 500, .nice = 100 };
    EXPECT_DOUBLE_EQ(queryCpuUsage(host), 50.0);

    host.ticks = CpuTicks { .user = 310, .system = 100, .idle = 590, .nice = 100 }; // 10 busy, 90 idle
    EXPECT_DOUBLE_EQ(queryCpuUsage(host), 10.0);

    // No tick in between.
    EXPECT_EQ(queryCpuUsage(host), 0);
}

TEST(CpuUsage, FirstCallUsesTheFullCountersPast32Bits)
{
    FakeHost host;
    // 3 of 8 thousand million ticks are busy, 37.5 percent. The idle count is past 2^32; cut to 32
    // bits it would be 705,032,704 and the result about 81.
    host.ticks = CpuTicks { .user = 3'000'000'000, .system = 0, .idle = 5'000'000'000, .nice = 0 };
    EXPECT_DOUBLE_EQ(queryCpuUsage(host), 37.5);
}

TEST(CpuUsage, Wrapped32BitCounterGivesTheSmallDifference)
{
    FakeHost host;
    // A 32-bit counter may pass its end between samples. From 0xFFFFFFF0 to 0x10 is 0x20 modulo
    // 2^32, so it counts as 32 ticks and not as a step back. Idle also gains 32, which makes 50
    // percent.
    host.ticks = CpuTicks { .user = 0xFFFFFFF0u, .system = 0, .idle = 1000, .nice = 0, .counterBits = 32 };
    (void)queryCpuUsage(host);
    host.ticks =
        CpuTicks { .user = 0x10u, .system = 0, .idle = 1032, .nice = 0, .counterBits = 32 }; // 32 busy, 32 idle
    EXPECT_DOUBLE_EQ(queryCpuUsage(host), 50.0);
}

// Idle includes iowait, which may decrease between readings: a step back counts as no idle ticks.
TEST(CpuUsage, FullWidthCounterThatStepsBackCountsNothing)
{
    FakeHost host;
    host.ticks = CpuTicks { .user = 5000, .system = 1000, .idle = 80'000, .nice = 0 };
    (void)queryCpuUsage(host);
    // User gains 100 and idle falls by 1, which counts as 0, so all 100 ticks are busy. Treated as
    // a wrap, the step back would give an enormous idle count and a result near 0.
    host.ticks = CpuTicks { .user = 5100, .system = 1000, .idle = 79'999, .nice = 0 };
    EXPECT_DOUBLE_EQ(queryCpuUsage(host), 100.0);
    // Measured against the lower idle value, which was stored although it stepped back: 80,049 -
    // 79,999 is 50.
    host.ticks = CpuTicks { .user = 5150, .system = 1000, .idle = 80'049, .nice = 0 }; // 50 busy, 50 idle
    EXPECT_DOUBLE_EQ(queryCpuUsage(host), 50.0);
}

TEST(CpuUsage, NoReadingGivesZeroAndKeepsThePreviousSample)
{
    FakeHost host;
    EXPECT_EQ(queryCpuUsage(host), 0); // no ticks at all
    host.ticks = CpuTicks {};
    EXPECT_EQ(queryCpuUsage(host), 0); // all counters 0

    host.ticks = CpuTicks { .user = 100, .idle = 100 };
    (void)queryCpuUsage(host);
    host.ticks = std::nullopt;
    EXPECT_EQ(queryCpuUsage(host), 0);
    host.ticks = CpuTicks { .user = 150, .idle = 150 };
    EXPECT_DOUBLE_EQ(queryCpuUsage(host), 50.0); // measured against the sample before the failure
}

TEST(CpuUsage, EachHostKeepsItsOwnPreviousSample)
{
    // Were the sample shared, the second host would be measured against the first: 800 more busy
    // ticks, and idle stepping back from 300 to 100, which would give 100 instead of 90.
    FakeHost first;
    FakeHost second;
    first.ticks = CpuTicks { .user = 100, .idle = 300 };
    second.ticks = CpuTicks { .user = 900, .idle = 100 };
    EXPECT_DOUBLE_EQ(queryCpuUsage(first), 25.0);
    EXPECT_DOUBLE_EQ(queryCpuUsage(second), 90.0);
}

// The total and the used amount have separate sources: memoryBytes is the installed size, while
// used is the counters' own total minus what is available. That is how 16 GB can be in use out of
// 8, a ratio of 200 percent that is cut to 100, and why either can be missing alone. With no
// installed size the percentage is 0, as there is nothing to divide by.
TEST(RamUsage, UsedIsTotalMinusAvailableAndPercentIsClamped)
{
    FakeHost host;
    host.memoryBytes = 16 * GiB;
    host.memory = MemoryCounters { .totalBytes = 16 * GiB, .availableBytes = 12 * GiB };
    EXPECT_EQ(queryRamUsage(host), (RamUsage { .usedGB = 4, .totalGB = 16, .percent = 25 }));

    // Memory in use beyond the installed size still reads 100 %.
    host.memoryBytes = 8 * GiB;
    host.memory = MemoryCounters { .totalBytes = 16 * GiB, .availableBytes = 0 };
    EXPECT_EQ(queryRamUsage(host), (RamUsage { .usedGB = 16, .totalGB = 8, .percent = 100 }));

    host.memory = std::nullopt;
    EXPECT_EQ(queryRamUsage(host), (RamUsage { .usedGB = 0, .totalGB = 8, .percent = 0 }));

    host.memoryBytes = std::nullopt;
    host.memory = MemoryCounters { .totalBytes = 16 * GiB, .availableBytes = 8 * GiB };
    EXPECT_EQ(queryRamUsage(host), (RamUsage { .usedGB = 8, .totalGB = 0, .percent = 0 }));
}

TEST(DiskUsage, OneDecimalHalvesAwayFromZero)
{
    FakeHost host;
    const auto bytes = [](double gb) { return qint64(gb * double(GiB)); };
    host.disk = FileSystemSpace { .sizeBytes = bytes(1000), .freeBytes = bytes(1000) - bytes(499.96) };
    EXPECT_EQ(queryDiskUsage(host), (DiskUsage { .usedGB = 500.0, .totalGB = 1000.0 }));

    // 250.25 is exact in binary, so this is a true half: rounding away from zero gives 250.3,
    // where rounding halves to even would give 250.2.
    host.disk = FileSystemSpace { .sizeBytes = bytes(250.25), .freeBytes = bytes(250.25) };
    EXPECT_EQ(queryDiskUsage(host), (DiskUsage { .usedGB = 0, .totalGB = 250.3 }));

    // More free than the size (a file system that reports oddly) is no negative use.
    host.disk = FileSystemSpace { .sizeBytes = bytes(10), .freeBytes = bytes(12) };
    EXPECT_EQ(queryDiskUsage(host).usedGB, 0);

    host.disk = std::nullopt;
    EXPECT_EQ(queryDiskUsage(host), DiskUsage {});
}

TEST(GpuUsage, ReportedFigureOrZero)
{
    FakeHost host;
    EXPECT_EQ(queryGpuUsage(host), 0);
    host.gpu = 37;
    EXPECT_EQ(queryGpuUsage(host), 37);
}

struct ModelCase
{
    const char *name;
    QString identifier;
    QString expected;
};

class ModelName : public testing::TestWithParam<ModelCase>
{
};

TEST_P(ModelName, FromTheIdentifier)
{
    FakeHost host;
    host.model = GetParam().identifier;
    const MacHardwareInfo info = collect(host);
    EXPECT_EQ(info.modelName, GetParam().expected);
    EXPECT_EQ(info.modelIdentifier, GetParam().identifier);
}

// Mac14,3 is a Mac mini and Mac14,13 a Mac Studio, so the number before the comma does not settle
// the model and the part after it has to be compared in full. A Mac identifier with no name of its
// own here, such as Mac15,3, gets the general one. Identifiers of other machines are passed
// through unchanged, even when they contain Pro like the ThinkPad.
INSTANTIATE_TEST_SUITE_P(
    Snapshot,
    ModelName,
    testing::Values(ModelCase { "Macmini", u"Macmini9,1"_s, u"Mac mini"_s },
                    ModelCase { "Mac14_3", u"Mac14,3"_s, u"Mac mini"_s },
                    ModelCase { "Mac16_10", u"Mac16,10"_s, u"Mac mini"_s },
                    ModelCase { "Mac14_13", u"Mac14,13"_s, u"Mac Studio"_s },
                    ModelCase { "Mac13_1", u"Mac13,1"_s, u"Mac Studio"_s },
                    ModelCase { "MacBookAir", u"MacBookAir10,1"_s, u"MacBook Air"_s },
                    ModelCase { "MacBookPro", u"MacBookPro18,3"_s, u"MacBook Pro"_s },
                    ModelCase { "IMac", u"iMac21,1"_s, u"iMac"_s },
                    ModelCase { "MacPro", u"MacPro7,1"_s, u"Mac Pro"_s },
                    ModelCase { "OtherMac", u"Mac15,3"_s, u"Apple Silicon Mac"_s },
                    ModelCase { "PcAsReported", u"20XW0055GE"_s, u"20XW0055GE"_s },
                    ModelCase {
                        "BoardAsReported", u"Raspberry Pi 4 Model B Rev 1.4"_s, u"Raspberry Pi 4 Model B Rev 1.4"_s },
                    ModelCase { "ProductWithProAsReported", u"ThinkPad P1 Pro"_s, u"ThinkPad P1 Pro"_s }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Snapshot, UptimeTexts)
{
    FakeHost host;
    host.now = 1'700'000'000;
    // One host serves all these calls because the uptime is worked out anew in each collect().
    // Seconds are dropped, so 5 h 7 min 59 s reads 5h 7m, and days appear from 86400 seconds on,
    // with zero hours and minutes still written.
    const auto uptimeAfter = [&](qint64 seconds) {
        host.boot = host.now - seconds;
        return collect(host).uptimeString;
    };
    EXPECT_EQ(uptimeAfter(86399), u"23h 59m"_s);
    EXPECT_EQ(uptimeAfter(86400), u"1d 0h 0m"_s);
    EXPECT_EQ(uptimeAfter(5 * 3600 + 7 * 60 + 59), u"5h 7m"_s);
    EXPECT_EQ(uptimeAfter(14 * 86400 + 6 * 3600), u"14d 6h 0m"_s);
    host.boot = std::nullopt;
    EXPECT_EQ(collect(host).uptimeString, u"Unknown"_s);
}

TEST(Snapshot, MemoryTextRoundsToWholeGigabytes)
{
    // Takes a new host each time, as the memory text is read once per host and a reused one would
    // keep its first answer.
    const auto memoryText = [](std::optional<quint64> bytes) {
        FakeHost host;
        host.memoryBytes = bytes;
        return collect(host).memoryString;
    };
    EXPECT_EQ(memoryText(16 * GiB), u"16 GB Unified Memory"_s);
    EXPECT_EQ(memoryText(24 * GiB), u"24 GB Unified Memory"_s);
    EXPECT_EQ(memoryText(23 * GiB + GiB / 2), u"24 GB Unified Memory"_s);
    // 16163312 KiB is about 15.41 GiB, which rounds to 15, while 23.5 above rounds up to 24. With
    // no size at all the text falls back to 16 GB.
    EXPECT_EQ(memoryText(16163312ull * 1024), u"15 GB Unified Memory"_s);
    EXPECT_EQ(memoryText(std::nullopt), u"16 GB Unified Memory"_s);
}

TEST(Snapshot, CoreTexts)
{
    const auto coresText = [](std::optional<int> performance, std::optional<int> efficiency) {
        FakeHost host;
        host.performanceCores = performance;
        host.efficiencyCores = efficiency;
        return collect(host).cpuCores;
    };
    // A missing count is replaced on its own, by 4 for performance and 6 for efficiency, and the
    // total is summed after that: 6 and missing gives 12. A reported 0 is a value and stays 0.
    EXPECT_EQ(coresText(std::nullopt, std::nullopt), u"10 Cores (4 Performance + 6 Efficiency)"_s);
    EXPECT_EQ(coresText(8, 0), u"8 Cores (8 Performance + 0 Efficiency)"_s);
    EXPECT_EQ(coresText(6, std::nullopt), u"12 Cores (6 Performance + 6 Efficiency)"_s);
}

TEST(Snapshot, FallbacksWhenTheHostReportsNothing)
{
    FakeHost host;
    const MacHardwareInfo info = collect(host);
    EXPECT_EQ(info.chip, u"Apple Silicon"_s);
    EXPECT_EQ(info.modelIdentifier, u"Mac"_s);
    EXPECT_EQ(info.modelName, u"Apple Silicon Mac"_s);
    EXPECT_EQ(info.gpuCores, u"Integrated GPU (Metal)"_s);
    EXPECT_EQ(info.osVersion, u"macOS"_s);
    EXPECT_EQ(info.osBuild, QString());
    EXPECT_EQ(info.kernelVersion, u"Darwin"_s);
    EXPECT_EQ(info.uptimeString, u"Unknown"_s);
    EXPECT_EQ(info.thermalState, u"Nominal (Cool & Quiet)"_s);
    EXPECT_EQ(info.cpuUsagePercent, 0);
    EXPECT_EQ(info.ramTotalGB, 0);
    EXPECT_TRUE(info.sensors.isEmpty());
}

TEST(Snapshot, HostValuesReplaceTheMacTexts)
{
    FakeHost host;
    host.brand = u"AMD Ryzen 7 5800X 8-Core Processor"_s;
    host.gpuDescription = u"amdgpu"_s;
    host.os = u"Debian GNU/Linux"_s;
    host.version = u"12"_s;
    host.versionText = u"Debian GNU/Linux 12 (bookworm)"_s;
    host.kernel = u"6.1.0-18-amd64"_s;
    const MacHardwareInfo info = collect(host);
    EXPECT_EQ(info.chip, host.brand);
    EXPECT_EQ(info.gpuCores, u"amdgpu"_s);
    EXPECT_EQ(info.osVersion, u"Debian GNU/Linux 12"_s);
    EXPECT_EQ(info.osBuild, u"Debian GNU/Linux 12 (bookworm)"_s);
    EXPECT_EQ(info.kernelVersion, u"6.1.0-18-amd64"_s);

    // With no version the name stands alone, and no space may trail it.
    FakeHost rolling;
    rolling.os = u"Arch Linux"_s;
    EXPECT_EQ(collect(rolling).osVersion, u"Arch Linux"_s);
}

TEST(Snapshot, ThermalStateTexts)
{
    const std::pair<ThermalState, QString> rows[] = {
        { ThermalState::Nominal, u"Nominal (Cool & Quiet)"_s },
        { ThermalState::Fair, u"Fair (Slightly Warm)"_s },
        { ThermalState::Serious, u"Serious (Thermal Throttling)"_s },
        { ThermalState::Critical, u"Critical (Overheating)"_s },
        { ThermalState::Other, u"Normal"_s },
    };
    // One host is enough, since the thermal state is read afresh by each collect().
    FakeHost host;
    for (const auto &[state, text] : rows) {
        host.thermal = state;
        EXPECT_EQ(collect(host).thermalState, text);
    }
}

TEST(Snapshot, DescriptiveTextsAreReadOnceLiveValuesEveryTime)
{
    FakeHost host;
    host.model = u"MacBookAir10,1"_s;
    host.brand = u"Apple M1"_s;
    host.memoryBytes = 8 * GiB;
    host.memory = MemoryCounters { .totalBytes = 8 * GiB, .availableBytes = 6 * GiB };
    host.ticks = CpuTicks { .user = 25, .idle = 75 };
    host.gpu = 12;
    host.temperatures = { FakeHost::sensor(u"PMU tdie1"_s, 48), FakeHost::sensor(u"NAND"_s, 33) };
    host.boot = 0;
    host.now = 3600;
    host.versionText = u"Version 14.2 (Build 23C64)"_s;

    const MacHardwareInfo first = collect(host);
    // The count is remembered instead of compared with a fixed number. It must be above 0, or the
    // equality after the second collect() would hold even if nothing were counted.
    const int reads = host.descriptiveReads;
    EXPECT_GT(reads, 0);
    EXPECT_EQ(first.modelName, u"MacBook Air"_s);
    EXPECT_EQ(first.memoryString, u"8 GB Unified Memory"_s);
    EXPECT_EQ(first.cpuUsagePercent, 25);
    EXPECT_EQ(first.gpuUsagePercent, 12);
    EXPECT_EQ(first.ramUsedGB, 2);
    EXPECT_EQ(first.ramTotalGB, 8);
    EXPECT_EQ(first.ramUsagePercent, 25);
    EXPECT_EQ(first.avgSocTemp, 48);
    EXPECT_EQ(first.peakSocTemp, 48);
    EXPECT_EQ(first.ssdTemp, 33);
    EXPECT_EQ(first.sensors.size(), 2);
    EXPECT_EQ(first.uptimeString, u"1h 0m"_s);
    EXPECT_EQ(first.osBuild, u"Version 14.2 (Build 23C64)"_s);

    // The installed size feeds both kinds of value: the memory text keeps saying 8 GB while
    // ramTotalGB moves to 16. The version text counts as live, so osBuild follows the change.
    host.model = u"iMac21,1"_s;
    host.brand = u"Apple M3"_s;
    host.memoryBytes = 16 * GiB;
    host.gpu = 40;
    host.now = 7200;
    host.versionText = u"Version 14.3 (Build 23D56)"_s;
    const MacHardwareInfo second = collect(host);
    EXPECT_EQ(host.descriptiveReads, reads);
    EXPECT_EQ(second.modelName, u"MacBook Air"_s);
    EXPECT_EQ(second.chip, u"Apple M1"_s);
    EXPECT_EQ(second.memoryString, u"8 GB Unified Memory"_s);
    EXPECT_EQ(second.ramTotalGB, 16);
    EXPECT_EQ(second.gpuUsagePercent, 40);
    EXPECT_EQ(second.uptimeString, u"2h 0m"_s);
    EXPECT_EQ(second.osBuild, u"Version 14.3 (Build 23D56)"_s);
}
} // namespace
