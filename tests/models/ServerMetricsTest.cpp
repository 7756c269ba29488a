/*
 * Checks the values derived from a server sample: its health status, its percentages, the sample
 * made for an offline server, the trimming of container names and the text forms of a status. Most
 * status rows start from an idle sample and change what the rule under test needs, so the result
 * can be put down to that change. Critical loads outrank warnings.
 */
#include "models/ServerMetrics.h"

#include <gtest/gtest.h>

#include "models/ContainerInfo.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace
{
// The totals make the percentages easy to read: disk percent equals diskUsedGB and memory percent
// is memoryUsedMB / 10, so this sample sits at 5% CPU, 10% memory and 10% disk, with no error and
// no containers.
ServerMetrics idle()
{
    return ServerMetrics { .cpuPercent = 5,
                           .memoryUsedMB = 100,
                           .memoryTotalMB = 1000,
                           .diskUsedGB = 10,
                           .diskTotalGB = 100,
                           .lastChecked = QDateTime::currentDateTimeUtc() };
}

ContainerInfo container(const QString &state)
{
    return ContainerInfo::make(u"c1"_s, u"web"_s, u"nginx"_s, u"Up"_s, state, QString());
}

struct HealthCase
{
    const char *name;
    ServerMetrics metrics;
    ServerHealthStatus expected;
};

class Health : public testing::TestWithParam<HealthCase>
{
};

TEST_P(Health, FollowsTheFirstMatchingRule)
{
    EXPECT_EQ(GetParam().metrics.status(), GetParam().expected);
}

// Takes the sample by value, so the change lands on a copy that is then returned. The callable
// must take its argument by reference, or its edit is lost.
ServerMetrics with(ServerMetrics m, auto change)
{
    change(m);
    return m;
}

// Limits belong to the higher level: disk is critical from 90% and a warning from 80%, memory from
// 95% and 85%, CPU from 95% and 80%. 849.9 of 1000 MB is 84.99% and still healthy. An errorMessage
// that is present but empty already means offline, and a container state of Running counts like
// running.
INSTANTIATE_TEST_SUITE_P(
    ServerMetrics,
    Health,
    testing::Values(
        HealthCase { "Idle", idle(), ServerHealthStatus::healthy },
        HealthCase {
            "EmptyError", with(idle(), [](auto &m) { m.errorMessage = QString(); }), ServerHealthStatus::offline },
        HealthCase { "OfflineFactory", ServerMetrics::offline(u"down"_s), ServerHealthStatus::offline },
        HealthCase { "Disk90", with(idle(), [](auto &m) { m.diskUsedGB = 90; }), ServerHealthStatus::critical },
        HealthCase { "Disk8999", with(idle(), [](auto &m) { m.diskUsedGB = 89.99; }), ServerHealthStatus::warning },
        HealthCase { "Disk80", with(idle(), [](auto &m) { m.diskUsedGB = 80; }), ServerHealthStatus::warning },
        HealthCase { "Disk7999", with(idle(), [](auto &m) { m.diskUsedGB = 79.99; }), ServerHealthStatus::healthy },
        HealthCase { "Memory95", with(idle(), [](auto &m) { m.memoryUsedMB = 950; }), ServerHealthStatus::critical },
        HealthCase { "Memory85", with(idle(), [](auto &m) { m.memoryUsedMB = 850; }), ServerHealthStatus::warning },
        HealthCase { "Memory8499", with(idle(), [](auto &m) { m.memoryUsedMB = 849.9; }), ServerHealthStatus::healthy },
        HealthCase { "Cpu95", with(idle(), [](auto &m) { m.cpuPercent = 95; }), ServerHealthStatus::critical },
        HealthCase { "Cpu80", with(idle(), [](auto &m) { m.cpuPercent = 80; }), ServerHealthStatus::warning },
        HealthCase {
            "Cpu150Unclamped", with(idle(), [](auto &m) { m.cpuPercent = 150; }), ServerHealthStatus::critical },
        HealthCase { "ExitedContainer",
                     with(idle(), [](auto &m) { m.containers = { container(u"exited"_s) }; }),
                     ServerHealthStatus::warning },
        HealthCase { "CapitalRunning",
                     with(idle(), [](auto &m) { m.containers = { container(u"Running"_s) }; }),
                     ServerHealthStatus::healthy },
        HealthCase { "FullDiskBeatsStoppedContainer",
                     with(idle(),
                          [](auto &m) {
                              // 95% disk is critical while the stopped container alone is a
                              // warning, so the worse one must win.
                              m.diskUsedGB = 95;
                              m.containers = { container(u"exited"_s) };
                          }),
                     ServerHealthStatus::critical }),
    [](const auto &info) { return std::string(info.param.name); });

struct PercentCase
{
    const char *name;
    double used;
    double total;
    double expected;
};

class Percentages : public testing::TestWithParam<PercentCase>
{
};

TEST_P(Percentages, AreClampedAndZeroWithoutTotal)
{
    const auto &row = GetParam();
    // The same numbers go to memory and disk, so both methods must follow the same arithmetic.
    const ServerMetrics metrics {
        .memoryUsedMB = row.used, .memoryTotalMB = row.total, .diskUsedGB = row.used, .diskTotalGB = row.total
    };
    EXPECT_DOUBLE_EQ(metrics.memoryPercent(), row.expected);
    EXPECT_DOUBLE_EQ(metrics.diskPercent(), row.expected);
}

// A total of zero or below gives 0 instead of a division; 150 of 100 stops at 100 and -5 of 100 at
// 0.
INSTANTIATE_TEST_SUITE_P(ServerMetrics,
                         Percentages,
                         testing::Values(PercentCase { "Half", 50, 100, 50 },
                                         PercentCase { "ZeroTotal", 50, 0, 0 },
                                         PercentCase { "NegativeTotal", 50, -1, 0 },
                                         PercentCase { "UsedAboveTotal", 150, 100, 100 },
                                         PercentCase { "NegativeUsed", -5, 100, 0 }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ServerMetrics, OfflineSampleHasOnlyTheReason)
{
    const ServerMetrics metrics = ServerMetrics::offline(u"Connection refused"_s);
    EXPECT_EQ(metrics.errorMessage, u"Connection refused"_s);
    EXPECT_EQ(metrics.cpuPercent, 0);
    EXPECT_FALSE(metrics.gpuPercent);
    EXPECT_TRUE(metrics.containers.isEmpty());
    EXPECT_TRUE(metrics.uptimeString.isEmpty());
    EXPECT_EQ(metrics.latencyMs, 0);
    // The factory stamps the present time; the slack of under five seconds allows for a slow run.
    EXPECT_LT(std::abs(metrics.lastChecked.secsTo(QDateTime::currentDateTimeUtc())), 5);
}

TEST(ContainerInfo, ConstructionTrimsOuterSlashesOnly)
{
    EXPECT_EQ(ContainerInfo::make({}, u"//web//"_s, {}, {}, {}, {}).name, u"web"_s);
    EXPECT_EQ(ContainerInfo::make({}, u"/a/b"_s, {}, {}, {}, {}).name, u"a/b"_s);
    // Nothing is left after trimming; a null QString equals an empty one.
    EXPECT_EQ(ContainerInfo::make({}, u"///"_s, {}, {}, {}, {}).name, QString());
}

TEST(ServerHealthStatus, RawValuesAndIcons)
{
    EXPECT_EQ(ServerHealthStatusInfo::rawValue(ServerHealthStatus::checking), u"checking"_s);
    EXPECT_EQ(ServerHealthStatusInfo::icon(ServerHealthStatus::offline), u"slash.circle.fill"_s);
    EXPECT_EQ(ServerHealthStatusInfo::fromRawValue(u"warning"), ServerHealthStatus::warning);
    // The lookup is case-sensitive, unlike the check of a container's state, and a text that does
    // not match gives an empty optional.
    EXPECT_FALSE(ServerHealthStatusInfo::fromRawValue(u"Warning"));
}
} // namespace
