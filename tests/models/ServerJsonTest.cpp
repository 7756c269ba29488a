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
constexpr const char *goodServer = R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"web","host":"10.0.0.1",
    "user":"root","port":22,"isLocal":false,"dockerEnabled":true,"isEnabled":true})";

QByteArray arrayOf(const QByteArray &element)
{
    return '[' + element + ']';
}

QByteArray replaced(const QByteArray &from, const QByteArray &to)
{
    return QByteArray(goodServer).replace(from, to);
}

struct ReadCase
{
    const char *name;
    QByteArray json;
    bool readable;
};

class ServerList : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ServerList, ReadsStrictly)
{
    EXPECT_EQ(Server::decodeList(GetParam().json).has_value(), GetParam().readable);
}

const QByteArray sample = R"({"cpuPercent":12.5,"memoryUsedMB":100,"memoryTotalMB":200,"diskUsedGB":1,
    "diskTotalGB":2,"uptimeString":"up 1 day","loadAvg1m":0.5,"containers":[],"latencyMs":40,"lastChecked":1})";

INSTANTIATE_TEST_SUITE_P(
    Server,
    ServerList,
    testing::Values(
        ReadCase { "Good", arrayOf(goodServer), true },
        ReadCase { "Empty", "[]", true },
        ReadCase { "UnknownKeyIgnored", arrayOf(replaced("\"name\"", "\"extra\":[1],\"name\"")), true },
        ReadCase { "NullKeyPathIsAbsent",
                   arrayOf(replaced("\"isEnabled\"", "\"customSshKeyPath\":null,\"isEnabled\"")),
                   true },
        ReadCase { "NullMetricsIsAbsent", arrayOf(replaced("\"isEnabled\"", "\"metrics\":null,\"isEnabled\"")), true },
        ReadCase { "WithSample", arrayOf(replaced("\"isEnabled\"", "\"metrics\":" + sample + ",\"isEnabled\"")), true },
        ReadCase {
            "SampleWithoutLatency",
            arrayOf(replaced("\"isEnabled\"",
                             "\"metrics\":" + QByteArray(sample).replace("\"latencyMs\":40,", "") + ",\"isEnabled\"")),
            false },
        ReadCase { "SampleLatencyFraction",
                   arrayOf(replaced("\"isEnabled\"",
                                    "\"metrics\":" + QByteArray(sample).replace("40", "40.5") + ",\"isEnabled\"")),
                   false },
        ReadCase {
            "ContainerMissingPorts",
            arrayOf(replaced("\"isEnabled\"",
                             "\"metrics\":"
                                 + QByteArray(sample).replace(
                                     "[]", R"([{"id":"a","name":"/x","image":"i","status":"s","state":"running"}])")
                                 + ",\"isEnabled\"")),
            false },
        ReadCase { "MissingPort", arrayOf(replaced("\"port\":22,", "")), false },
        ReadCase { "PortAsText", arrayOf(replaced("\"port\":22", "\"port\":\"22\"")), false },
        ReadCase { "LowerCaseUuidAccepted", arrayOf(replaced("6F9619FF", "6f9619ff")), true },
        ReadCase { "NilUuid",
                   arrayOf(replaced("6F9619FF-8B86-D011-B42D-00C04FC964FF", "00000000-0000-0000-0000-000000000000")),
                   true },
        ReadCase { "BadUuid", arrayOf(replaced("6F9619FF-", "6F9619FG-")), false },
        ReadCase {
            "BracedUuid",
            arrayOf(replaced("\"6F9619FF-8B86-D011-B42D-00C04FC964FF\"", "\"{6F9619FF-8B86-D011-B42D-00C04FC964FF}\"")),
            false },
        ReadCase {
            "OneBadElementSpoilsAll", "[" + QByteArray(goodServer) + "," + replaced("\"port\":22,", "") + "]", false },
        ReadCase { "NotAnArray", goodServer, false },
        ReadCase { "NotJson", "[{", false }),
    [](const auto &info) { return std::string(info.param.name); });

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
    const QList<Server> servers { fullServer(), Server { .id = QUuid::createUuid(), .name = u"bare"_s } };
    const auto encoded = Server::encodeList(servers);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(Server::decodeList(*encoded), servers);
}

TEST(Server, WritesUpperCaseIdsAndLeavesAbsentKeysOut)
{
    Server server = fullServer();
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
    server.metrics->lastChecked = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC);
    EXPECT_DOUBLE_EQ(server.toJson()->value(u"metrics").toObject().value(u"lastChecked").toDouble(), 1.5);
}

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
    EXPECT_FALSE(Server::encodeList({ fullServer(), server }));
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
    negativeZero.metrics->lastChecked = same.metrics->lastChecked.toOffsetFromUtc(3600);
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
        Server changed = a;
        changes[i](changed);
        EXPECT_NE(qHash(changed), qHash(a)) << i;
        set.insert(changed);
    }
    set.insert(a);
    EXPECT_EQ(set.size(), qsizetype(changes.size() + 1));
}
} // namespace
