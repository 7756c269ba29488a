/*
 * Checks how a list of servers is read from JSON, written back, compared and hashed. The reading
 * rows take one good object as text and alter it by byte replacement, and decodeList must answer
 * with a list or with an error text that names the path to the fault. The other tests mostly start
 * from a filled-in Server, reset or spoil members of it, and look at the encoded result or at
 * equality and hashes.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>

#include "models/JsonReader.h"
#include "models/Server.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace
{
// Leaves out customSshKeyPath and metrics, so the Good row also shows that both are optional. The
// rows search for fragments such as "port":22, so the spelling without spaces matters: a fragment
// that is not found leaves the text unchanged.
constexpr const char *goodServer = R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"web","host":"10.0.0.1",
    "user":"root","port":22,"isLocal":false,"dockerEnabled":true,"isEnabled":true})";

QByteArray arrayOf(const QByteArray &element)
{
    return '[' + element + ']';
}

// Works on a copy, so goodServer stays the same for the next row.
QByteArray replaced(const QByteArray &from, const QByteArray &to)
{
    return QByteArray(goodServer).replace(from, to);
}

struct ReadCase
{
    // Becomes the end of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char *name;
    QByteArray json;
    const char *error; // nullptr: readable
};

class ServerList : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ServerList, ReadsStrictly)
{
    QString error;
    const auto servers = Server::decodeList(GetParam().json, &error);
    EXPECT_EQ(servers.has_value(), GetParam().error == nullptr);
    // A null pointer gives a null QString, which equals an empty one, so readable rows also demand
    // that no error was set.
    EXPECT_EQ(error, QString::fromUtf8(GetParam().error)); // why it is unreadable
}

// Has no gpuPercent or errorMessage, which may be absent. The fragments [] and 40 occur once here,
// so the rows can swap in a container or a fraction without touching other values.
const QByteArray sample = R"({"cpuPercent":12.5,"memoryUsedMB":100,"memoryTotalMB":200,"diskUsedGB":1,
    "diskTotalGB":2,"uptimeString":"up 1 day","loadAvg1m":0.5,"containers":[],"latencyMs":40,"lastChecked":1})";

// Error texts go from the outside in, with indexes from 0: container 0 inside the metrics of
// server 0, or server 1 when the second element is at fault. An optional key set to null reads as
// absent. A port is held to the 64-bit whole numbers, not to network port limits, so
// 9223372036854775807 is readable and one more is not. Ids may be lower case or nil, but braces
// are refused. In NotJson, offset 2 is the end of the two-byte input.
INSTANTIATE_TEST_SUITE_P(
    Server,
    ServerList,
    testing::Values(
        ReadCase { "Good", arrayOf(goodServer), nullptr },
        ReadCase { "Empty", "[]", nullptr },
        ReadCase { "UnknownKeyIgnored", arrayOf(replaced("\"name\"", "\"extra\":[1],\"name\"")), nullptr },
        ReadCase { "NullKeyPathIsAbsent",
                   arrayOf(replaced("\"isEnabled\"", "\"customSshKeyPath\":null,\"isEnabled\"")),
                   nullptr },
        ReadCase {
            "NullMetricsIsAbsent", arrayOf(replaced("\"isEnabled\"", "\"metrics\":null,\"isEnabled\"")), nullptr },
        ReadCase {
            "WithSample", arrayOf(replaced("\"isEnabled\"", "\"metrics\":" + sample + ",\"isEnabled\"")), nullptr },
        ReadCase {
            "SampleWithoutLatency",
            arrayOf(replaced("\"isEnabled\"",
                             "\"metrics\":" + QByteArray(sample).replace("\"latencyMs\":40,", "") + ",\"isEnabled\"")),
            "server 0: metrics: \"latencyMs\" is missing" },
        ReadCase { "SampleLatencyFraction",
                   arrayOf(replaced("\"isEnabled\"",
                                    "\"metrics\":" + QByteArray(sample).replace("40", "40.5") + ",\"isEnabled\"")),
                   "server 0: metrics: \"latencyMs\" is not a whole number" },
        ReadCase {
            "ContainerMissingPorts",
            arrayOf(replaced("\"isEnabled\"",
                             "\"metrics\":"
                                 + QByteArray(sample).replace(
                                     "[]", R"([{"id":"a","name":"/x","image":"i","status":"s","state":"running"}])")
                                 + ",\"isEnabled\"")),
            "server 0: metrics: container 0: \"ports\" is missing" },
        ReadCase { "MissingPort", arrayOf(replaced("\"port\":22,", "")), "server 0: \"port\" is missing" },
        ReadCase { "PortAsText",
                   arrayOf(replaced("\"port\":22", "\"port\":\"22\"")),
                   "server 0: \"port\" is not a whole number" },
        // The whole signed 64-bit range, both ends, and nothing past it.
        ReadCase { "PortLargestInt64", arrayOf(replaced("\"port\":22", "\"port\":9223372036854775807")), nullptr },
        ReadCase { "PortSmallestInt64", arrayOf(replaced("\"port\":22", "\"port\":-9223372036854775808")), nullptr },
        ReadCase { "PortBeyondInt64",
                   arrayOf(replaced("\"port\":22", "\"port\":9223372036854775808")),
                   "server 0: \"port\" is not a whole number" },
        ReadCase { "LowerCaseUuidAccepted", arrayOf(replaced("6F9619FF", "6f9619ff")), nullptr },
        ReadCase { "NilUuid",
                   arrayOf(replaced("6F9619FF-8B86-D011-B42D-00C04FC964FF", "00000000-0000-0000-0000-000000000000")),
                   nullptr },
        ReadCase { "BadUuid", arrayOf(replaced("6F9619FF-", "6F9619FG-")), "server 0: \"id\" is not a UUID" },
        ReadCase {
            "BracedUuid",
            arrayOf(replaced("\"6F9619FF-8B86-D011-B42D-00C04FC964FF\"", "\"{6F9619FF-8B86-D011-B42D-00C04FC964FF}\"")),
            "server 0: \"id\" is not a UUID" },
        ReadCase { "OneBadElementSpoilsAll",
                   "[" + QByteArray(goodServer) + "," + replaced("\"port\":22,", "") + "]",
                   "server 1: \"port\" is missing" },
        ReadCase { "NotAnArray", goodServer, "the document is not an array" },
        ReadCase { "NotJson", "[{", "unterminated object at offset 2" }),
    [](const auto &info) { return std::string(info.param.name); });

// Each call makes a fresh id, so tests that compare take one result and copy it. The optional
// members are set so that a test can reset them, and errorMessage is empty but present, which must
// survive as different from absent. The date carries 123 ms to show that fractions of a second are
// kept.
Server fullServer()
{
    return Server {
        .id = QUuid::createUuid(),
        .name = u"db"_s,
        .host = u"db.example"_s,
        .user = u"admin"_s,
        .port = 2222,
        .isLocal = false,
        .dockerEnabled = true,
        .customSshKeyPath = u"/home/u/.ssh/id"_s,
        .isEnabled = false,
        .metrics = ServerMetrics { .cpuPercent = 12.25,
                                   .gpuPercent = 3,
                                   .memoryUsedMB = 1024,
                                   .memoryTotalMB = 4096,
                                   .diskUsedGB = 10.5,
                                   .diskTotalGB = 100,
                                   .uptimeString = u"up 3 days"_s,
                                   .loadAvg1m = 0.42,
                                   .containers = { ContainerInfo::make(
                                       u"abc"_s, u"/web"_s, u"nginx"_s, u"Up 2 hours"_s, u"running"_s, u"80/tcp"_s) },
                                   .latencyMs = 431,
                                   .lastChecked = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC),
                                   .errorMessage = u""_s },
    };
}

TEST(Server, RoundTripKeepsEveryField)
{
    // The bare server covers members left at their defaults, next to a server that is filled in.
    const QList<Server> servers { fullServer(), Server { .id = QUuid::createUuid(), .name = u"bare"_s } };
    const auto encoded = Server::encodeList(servers);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(Server::decodeList(*encoded), servers);
}

TEST(Server, WritesUpperCaseIdsAndLeavesAbsentKeysOut)
{
    Server server = fullServer();
    // Absent members must drop their key rather than be written as null, though reading accepts a
    // null key path.
    server.customSshKeyPath.reset();
    server.metrics->gpuPercent.reset();
    server.metrics->errorMessage.reset();
    const QJsonObject object = *server.toJson();
    EXPECT_EQ(object.value(u"id").toString(), server.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(object.value(u"id").toString().size(), 36);
    EXPECT_FALSE(object.contains(u"customSshKeyPath"));
    const QJsonObject metrics = object.value(u"metrics").toObject();
    EXPECT_FALSE(metrics.contains(u"gpuPercent"));
    EXPECT_FALSE(metrics.contains(u"errorMessage"));
    server.metrics.reset();
    EXPECT_FALSE(server.toJson()->contains(u"metrics"));
}

TEST(Server, DatesAreSecondsSince2001)
{
    Server server = fullServer();
    // 1 s and 500 ms after the start of 2001 in UTC must be written as 1.5, fraction included.
    server.metrics->lastChecked = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC);
    EXPECT_DOUBLE_EQ(server.toJson()->value(u"metrics").toObject().value(u"lastChecked").toDouble(), 1.5);
}

// ContainerInfo::make trims outer slashes, but decoding must not: /x comes back as /x, not as x.
TEST(Server, ReadingKeepsTheContainerNameAsStored)
{
    const QByteArray json = arrayOf(
        replaced("\"isEnabled\"",
                 "\"metrics\":"
                     + QByteArray(sample).replace(
                         "[]", R"([{"id":"a","name":"/x","image":"i","status":"s","state":"running","ports":""}])")
                     + ",\"isEnabled\""));
    const auto servers = Server::decodeList(json);
    ASSERT_TRUE(servers);
    EXPECT_EQ(servers->at(0).metrics->containers.at(0).name, u"/x"_s);
}

TEST(Server, NonFiniteNumberFailsTheWholeList)
{
    Server server = fullServer();
    server.metrics->cpuPercent = std::numeric_limits<double>::quiet_NaN();
    // JSON has no NaN or infinity. One such number refuses the list, even with a good server
    // before it.
    EXPECT_FALSE(Server::encodeList({ fullServer(), server }));
    // Made finite again, so that the infinite gpuPercent alone can cause the next failure.
    server.metrics->cpuPercent = 1;
    server.metrics->gpuPercent = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(Server::encodeList({ server }));
}

TEST(Server, EqualityIsMemberwise)
{
    const Server a = fullServer();
    Server b = a;
    EXPECT_EQ(a, b);
    b.metrics->lastChecked = b.metrics->lastChecked.addMSecs(1);
    EXPECT_NE(a, b);
}

// Equal values hash alike, also where equal values differ in form: a signed zero, a date in another
// zone. A changed member (deep inside too) changes the hash.
TEST(Server, HashFollowsEquality)
{
    const Server a = fullServer();
    Server same = a;
    same.metrics->cpuPercent = 0.0;
    Server negativeZero = same;
    negativeZero.metrics->cpuPercent = -0.0;
    // The same instant on a clock one hour ahead of UTC, so the two dates compare equal.
    negativeZero.metrics->lastChecked = same.metrics->lastChecked.toOffsetFromUtc(3600);
    // Without equality here, the equal hashes below would prove nothing.
    ASSERT_EQ(same, negativeZero);
    EXPECT_EQ(qHash(same), qHash(negativeZero));
    EXPECT_EQ(qHash(same.metrics->containers.at(0)), qHash(negativeZero.metrics->containers.at(0)));

    std::vector<std::function<void(Server &)>> changes {
        [](Server &s) { s.name += u'x'; },
        [](Server &s) { s.customSshKeyPath.reset(); },
        [](Server &s) { s.isEnabled = !s.isEnabled; },
        [](Server &s) { s.metrics.reset(); },
        [](Server &s) { s.metrics->gpuPercent.reset(); },
        [](Server &s) { s.metrics->errorMessage.reset(); },
        [](Server &s) { s.metrics->latencyMs += 1; },
        [](Server &s) { s.metrics->containers[0].ports = u"443/tcp"_s; },
    };
    QSet<Server> set { a };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Starts from a each time, so the changes do not pile up.
        Server changed = a;
        changes[i](changed);
        EXPECT_NE(qHash(changed), qHash(a)) << i;
        set.insert(changed);
    }
    // Already present, so it must not add an entry: 8 changes and a make 9. That count also needs
    // the changed servers to differ from one another.
    set.insert(a);
    EXPECT_EQ(set.size(), qsizetype(changes.size() + 1));
}
} // namespace
