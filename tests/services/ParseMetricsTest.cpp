/*
 * Feeds lines of JSON text to SSHMetricsCollector::parseMetrics and checks the ServerMetrics that
 * come back. Good lines must fill the sample and carry the given latency, with defaults for keys
 * that are absent or null. Bad lines must give a sample with an error text and default values,
 * which expectErrorSample checks for the rows of the ParseFailure table. A line is therefore taken
 * whole or not at all: one known key of the wrong type also discards the values that could be
 * read.
 */
#include <gtest/gtest.h>

#include "services/SSHMetricsCollector.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace
{
// Has no gpu key and no newline at its end; the local line further down has both.
constexpr auto remoteLine = R"({"cpu":12,"mem_used":2048,"mem_total":8192,"disk_used":40.5,"disk_total":100.0,)"
                            R"("load":0.42,"uptime":"3 days","containers":[]})";

// The default latency is not zero, so a latency that was passed through (37) differs from the 0 of
// an error sample.
ServerMetrics parse(const char *line, qint64 latency = 37)
{
    return SSHMetricsCollector::parseMetrics(QByteArray(line), latency);
}

void expectErrorSample(const ServerMetrics &metrics)
{
    // A failed ASSERT leaves only this helper, not the calling test, but that keeps the next lines
    // from dereferencing an empty optional.
    ASSERT_TRUE(metrics.errorMessage.has_value());
    EXPECT_TRUE(metrics.errorMessage->startsWith(u"Failed to parse metrics: "_s))
        << metrics.errorMessage->toStdString();
    // The prefix is 25 characters long with its closing space, so a longer text holds at least one
    // character of reason.
    EXPECT_GT(metrics.errorMessage->size(), 25); // the reader says why
    EXPECT_EQ(metrics.latencyMs, 0);
    EXPECT_EQ(metrics.cpuPercent, 0);
    EXPECT_EQ(metrics.memoryTotalMB, 0);
    EXPECT_FALSE(metrics.gpuPercent.has_value());
    EXPECT_TRUE(metrics.containers.isEmpty());
    EXPECT_TRUE(metrics.lastChecked.isValid());
}
} // namespace

TEST(ParseMetrics, RemoteLineWithWholeNumbers)
{
    // Read before parsing, so that lastChecked can be held between two clock readings without
    // knowing its exact value.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const ServerMetrics metrics = parse(remoteLine);
    EXPECT_FALSE(metrics.errorMessage.has_value());
    EXPECT_EQ(metrics.cpuPercent, 12);
    EXPECT_FALSE(metrics.gpuPercent.has_value());
    EXPECT_EQ(metrics.memoryUsedMB, 2048);
    EXPECT_EQ(metrics.memoryTotalMB, 8192);
    EXPECT_EQ(metrics.diskUsedGB, 40.5);
    EXPECT_EQ(metrics.diskTotalGB, 100);
    EXPECT_EQ(metrics.loadAvg1m, 0.42);
    EXPECT_EQ(metrics.uptimeString, u"3 days"_s);
    EXPECT_TRUE(metrics.containers.isEmpty());
    EXPECT_EQ(metrics.latencyMs, 37);
    EXPECT_GE(metrics.lastChecked, before);
    EXPECT_LE(metrics.lastChecked, QDateTime::currentDateTimeUtc());
}

TEST(ParseMetrics, LocalLineWithTrailingNewlineKeepsTheGpu)
{
    const ServerMetrics metrics = parse("{\"cpu\":3.5,\"gpu\":0.0,\"mem_used\":1024,\"mem_total\":16384,"
                                        "\"disk_used\":1.5,\"disk_total\":2.5,\"load\":1.0,\"uptime\":\"local\","
                                        "\"containers\":[]}\n");
    ASSERT_FALSE(metrics.errorMessage.has_value());
    // A reading of 0.0 counts as a GPU that is present: an empty optional would compare unequal to
    // 0.0.
    EXPECT_EQ(metrics.gpuPercent, 0.0);
    EXPECT_EQ(metrics.cpuPercent, 3.5);
    EXPECT_EQ(metrics.uptimeString, u"local"_s);
}

TEST(ParseMetrics, AbsentAndNullKeysGiveDefaults)
{
    for (const char *line : { "{}", R"({"cpu":null,"gpu":null,"uptime":null,"containers":null,"load":null})" }) {
        const ServerMetrics metrics = parse(line);
        ASSERT_FALSE(metrics.errorMessage.has_value()) << line;
        EXPECT_EQ(metrics.cpuPercent, 0);
        EXPECT_FALSE(metrics.gpuPercent.has_value());
        EXPECT_EQ(metrics.uptimeString, QString());
        EXPECT_EQ(metrics.loadAvg1m, 0);
        EXPECT_TRUE(metrics.containers.isEmpty());
        EXPECT_EQ(metrics.latencyMs, 37);
    }
}

TEST(ParseMetrics, UnknownKeysAreIgnoredAndCpuIsNotClamped)
{
    const ServerMetrics metrics = parse(R"({"cpu":250.5,"swap":{"a":1},"extra":"x"})");
    ASSERT_FALSE(metrics.errorMessage.has_value());
    EXPECT_EQ(metrics.cpuPercent, 250.5);
}

TEST(ParseMetrics, ContainersKeepTheirOrderAndLoseOuterSlashes)
{
    // The second container needs the raw string delimiter j, because the )" after "Exited (0"
    // would end a plain raw string. Its name loses the outer slashes but keeps the inner one:
    // //db/main// becomes db/main.
    const ServerMetrics metrics = parse(
        R"({"containers":[)"
        R"({"id":"a1","name":"/web","image":"nginx:1","status":"Up 2 hours","state":"running","ports":"0.0.0.0:80->80/tcp"},)"
        R"j({"id":"b2","name":"//db/main//","image":"postgres","status":"Exited (0)","state":"exited"},)j"
        R"({"id":"c3","name":"cache","image":"redis","status":"Created","state":"created","ports":null}]})");
    ASSERT_FALSE(metrics.errorMessage.has_value());
    ASSERT_EQ(metrics.containers.size(), 3);
    EXPECT_EQ(metrics.containers[0],
              (ContainerInfo { .id = u"a1"_s,
                               .name = u"web"_s,
                               .image = u"nginx:1"_s,
                               .status = u"Up 2 hours"_s,
                               .state = u"running"_s,
                               .ports = u"0.0.0.0:80->80/tcp"_s }));
    EXPECT_EQ(metrics.containers[1].name, u"db/main"_s);
    EXPECT_EQ(metrics.containers[1].ports, QString());
    EXPECT_EQ(metrics.containers[2].ports, QString());
    EXPECT_EQ(metrics.containers[2].id, u"c3"_s);
}

struct BadLine
{
    // Becomes the end of the generated test name, so it must be unique in the table and hold no
    // spaces or punctuation.
    const char *name;
    const char *line;
};

class ParseFailure : public testing::TestWithParam<BadLine>
{
};

TEST_P(ParseFailure, LosesTheWholeSample)
{
    expectErrorSample(parse(GetParam().line));
}

// Null is accepted for the top-level keys tested above and for a container's ports, but not for
// its id. CpuAsString shows that numbers in quotes are not converted, and UptimeAsNumber that a
// good cpu of 1 read earlier is still reported as 0.
INSTANTIATE_TEST_SUITE_P(
    ParseMetrics,
    ParseFailure,
    testing::Values(
        BadLine { "Empty", "" },
        BadLine { "OnlyNewline", "\n" },
        BadLine { "BannerBeforeObject", "Welcome to web-1\n{\"cpu\":1}" },
        BadLine { "TextAfterObject", "{\"cpu\":1}\nbye" },
        BadLine { "CutShort", R"({"cpu":1,"mem_used":)" },
        BadLine { "Array", "[1,2]" },
        BadLine { "CpuAsString", R"({"cpu":"12","mem_used":1})" },
        BadLine { "UptimeAsNumber", R"({"cpu":1,"uptime":5})" },
        BadLine { "ContainersAsObject", R"({"containers":{}})" },
        BadLine { "ContainerNotObject", R"({"containers":["a"]})" },
        BadLine { "ContainerWithoutState", R"({"containers":[{"id":"a","name":"n","image":"i","status":"s"}]})" },
        BadLine { "ContainerPortsAsNumber",
                  R"({"containers":[{"id":"a","name":"n","image":"i","status":"s","state":"x","ports":80}]})" },
        BadLine { "ContainerIdNull",
                  R"({"containers":[{"id":null,"name":"n","image":"i","status":"s","state":"x"}]})" }),
    [](const auto &info) { return std::string(info.param.name); });
