/*
 * Runs SSHMetricsCollector against a test sshd on this machine, so a remote sample can be compared
 * with figures read locally. Tests replace docker, top or uptime on the remote side with small
 * scripts, collect a sample or restart a container, and check what came through. The fakes belong
 * to the sshd fixture and not to a test, so they have to be taken back after each one. A second
 * fixture at the end has its own sshd, because its forced command affects every login.
 */
#include <csignal>

#include <gtest/gtest.h>

#include <QFile>
#include <QStorageInfo>

#include "services/SSHMetricsCollector.h"
#include "support/SshdTest.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// kB figures of /proc/meminfo, as the remote script reads them.
qint64 meminfoKb(const QByteArray &key)
{
    for (const QByteArray &line : TestSupport::readFile(u"/proc/meminfo"_s).split('\n')) {
        // The colon is part of the match, because one key can begin another: "Active" also starts
        // "Active(anon)". From "MemTotal:  2048 kB" the rest is trimmed to "2048 kB" and cut at
        // the blank, giving 2048.
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

// A fake `docker ps -a --format ...` listing, one JSON object a line, as the real client prints them.
QByteArray dockerListing(const QList<QByteArray> &lines)
{
    // Any docker command but ps fails. The quoted EOF keeps the shell from expanding dollar signs
    // or backslashes in the JSON.
    QByteArray body = "[ \"$1\" = ps ] || exit 1\ncat <<'EOF'\n";
    for (const QByteArray &line : lines)
        body += line + '\n';
    return body + "EOF";
}
} // namespace

class SshCollection : public SshdTest
{
protected:
    void TearDown() override
    {
        // These are the commands that the tests below fake. A test that fakes another one has to
        // add it here, or the next test may still find it.
        for (const char *fake : { "docker", "top", "uptime" })
            sshd().setFake(QString::fromLatin1(fake), {});
        // A remote command whose client was killed outlives its session: end it by its PID.
        const QString pids = sshd().scratch() + u"/hung.pids"_s;
        // The piece after the last newline is empty and reads as 0. The check matters because kill
        // with 0 or a negative number signals a whole process group.
        for (const QByteArray &pid : TestSupport::readFile(pids).split('\n')) {
            if (pid.toInt() > 0)
                ::kill(pid.toInt(), SIGTERM);
        }
        QFile::remove(pids);
    }

    ServerMetrics collect(const Server &server, std::chrono::milliseconds timeout = 30s) const
    {
        // The wall clock is fixed so that lastChecked can be compared exactly.
        return SSHMetricsCollector::collectRemote(
            server,
            { .sshProgram = sshd().sshProgram(), .timeout = timeout, .clock = { .wall = [] { return moment; } } });
    }

    static inline const QDateTime moment = QDateTime(QDate(2026, 5, 4), QTime(3, 2, 1), Qt::UTC);
};

TEST_F(SshCollection, CollectsTheHostsRealFigures)
{
    // A client that fails, as one without an engine does, lists no containers whatever this machine has.
    sshd().setFake(u"docker"_s, "exit 1");
    const ServerMetrics metrics = collect(sshd().server());
    // The message is read only when the assertion fails, and then there is one.
    ASSERT_FALSE(metrics.errorMessage.has_value()) << metrics.errorMessage->toStdString();
    EXPECT_EQ(metrics.lastChecked, moment);

    // Both figures are cut to whole MB before the subtraction: 2048 kB total and 1000 kB available
    // give 2 - 0 = 2, not 1048 / 1024 = 1.
    const qint64 totalMb = meminfoKb("MemTotal") / 1024;
    const qint64 usedMb = totalMb - meminfoKb("MemAvailable") / 1024;
    EXPECT_EQ(metrics.memoryTotalMB, totalMb);
    EXPECT_NEAR(metrics.memoryUsedMB, usedMb, 256); // other tests run at the same time
    const QStorageInfo root(u"/"_s);
    // The margin leaves room for a figure rounded to one decimal, which is at most 0.05 off.
    EXPECT_NEAR(metrics.diskTotalGB, root.bytesTotal() / double(1 << 30), 0.06);
    // bytesFree includes the blocks reserved for root, so these do not count as used.
    EXPECT_NEAR(metrics.diskUsedGB, (root.bytesTotal() - root.bytesFree()) / double(1 << 30), 0.5);
    EXPECT_GE(metrics.cpuPercent, 0);
    EXPECT_LE(metrics.cpuPercent, 100);
    EXPECT_GT(metrics.loadAvg1m + 1, 0);
    EXPECT_FALSE(metrics.gpuPercent.has_value());
    EXPECT_TRUE(metrics.containers.isEmpty());
    EXPECT_GT(metrics.latencyMs, 0);
}

TEST_F(SshCollection, RefusedPortGivesTheClientsOwnText)
{
    Server server = sshd().server();
    server.port = TestSupport::unusedPort();
    const ServerMetrics metrics = collect(server);
    EXPECT_EQ(metrics.errorMessage, u"ssh: connect to host 127.0.0.1 port %1: Connection refused"_s.arg(server.port));
    EXPECT_EQ(metrics.latencyMs, 0);
}

TEST_F(SshCollection, UnknownHostKeyIsRefusedForCollectionAndRestart)
{
    const SSHMetricsCollector::Options options { .sshProgram = sshd().sshProgramUnknownHost() };
    EXPECT_EQ(SSHMetricsCollector::collectRemote(sshd().server(), options).errorMessage,
              u"Host key verification failed."_s);
    // This docker would succeed if it were reached, so the false below can only come from the
    // refused connection.
    sshd().setFake(u"docker"_s, "exit 0");
    EXPECT_FALSE(SSHMetricsCollector::restartContainer(sshd().server(), u"abc"_s, options));
}

TEST_F(SshCollection, HungRemoteCommandIsKilledAtTheBound)
{
    // The shell records its PID, and exec keeps that PID for sleep, so TearDown ends the sleep
    // itself.
    sshd().setFake(u"top"_s, "echo $$ >> " + sshd().scratch().toUtf8() + "/hung.pids\nexec sleep 60");
    const ServerMetrics metrics = collect(sshd().server(), 2s);
    EXPECT_EQ(metrics.errorMessage, u"Timed out after 2 seconds"_s);
    EXPECT_EQ(metrics.latencyMs, 0);
}

TEST_F(SshCollection, OutputLargerThanAPipeBufferOnBothStreams)
{
    // At more than 150 bytes a line, 1500 lines exceed 225000 bytes, well past the 64 KiB a Linux
    // pipe usually holds. A collector that drained one stream before the other would leave the
    // remote side blocked until the timeout.
    QList<QByteArray> lines;
    for (int i = 0; i < 1500; ++i) {
        lines << R"({"id":"c)" + QByteArray::number(i) + R"(","name":"/service-number-)" + QByteArray::number(i)
                + R"(","image":"registry.example.com/team/image:1.2.3","status":"Up 3 days","state":"running",)"
                  R"("ports":"0.0.0.0:8080->80/tcp"})";
    }
    sshd().setFake(u"docker"_s, dockerListing(lines));
    // A chatty step on standard error: 256 kB before the usual line.
    sshd().setFake(u"uptime"_s,
                   "head -c 262144 /dev/zero | tr '\\0' x >&2\necho ' 10:00:00 up 3 days,  2:00,  1 user'");

    const ServerMetrics metrics = collect(sshd().server());
    // Cut to 200 characters, since the text may hold the whole flood from standard error.
    ASSERT_FALSE(metrics.errorMessage.has_value()) << metrics.errorMessage->left(200).toStdString();
    ASSERT_EQ(metrics.containers.size(), 1500);
    EXPECT_EQ(metrics.containers.last().name, u"service-number-1499"_s);
    // The fields are "10:00:00", "up", "3" and "days,"; the comma is dropped.
    EXPECT_EQ(metrics.uptimeString, u"days"_s); // the fourth field, as the script takes it
}

TEST_F(SshCollection, ContainerNamesLoseOuterSlashes)
{
    sshd().setFake(
        u"docker"_s,
        dockerListing(
            { R"({"id":"a1","name":"/web","image":"nginx","status":"Up 2 hours","state":"running","ports":"80/tcp"})",
              R"({"id":"b2","name":"//db/main//","image":"postgres","status":"Exited (1) 3 minutes ago","state":"exited","ports":""})" }));
    const ServerMetrics metrics = collect(sshd().server());
    ASSERT_FALSE(metrics.errorMessage.has_value()) << metrics.errorMessage->toStdString();
    ASSERT_EQ(metrics.containers.size(), 2);
    EXPECT_EQ(metrics.containers[0].name, u"web"_s);
    EXPECT_TRUE(metrics.containers[0].isRunning());
    // Slashes go from both ends, however many there are, while the one inside the name stays.
    EXPECT_EQ(metrics.containers[1].name, u"db/main"_s);
    EXPECT_EQ(metrics.containers[1].status, u"Exited (1) 3 minutes ago"_s);
}

TEST_F(SshCollection, RestartRunsDockerWithTheIdAsOneWord)
{
    const QString record = sshd().scratch() + u"/restart-args"_s;
    // The argument count is recorded first, then each argument on its own line. The last test sets
    // the exit status, so docker succeeds for this one id and fails for others.
    sshd().setFake(u"docker"_s,
                   "printf '%s\\n' \"$#\" \"$@\" > " + record.toUtf8()
                       + "\n[ \"$1\" = restart ] && [ \"$2\" = \"web 1'x\" ]");
    const SSHMetricsCollector::Options options { .sshProgram = sshd().sshProgram() };

    EXPECT_TRUE(SSHMetricsCollector::restartContainer(sshd().server(), u"web 1'x"_s, options));
    EXPECT_EQ(TestSupport::readFile(record), "2\nrestart\nweb 1'x\n");
    EXPECT_FALSE(SSHMetricsCollector::restartContainer(sshd().server(), u"$(no such)"_s, options));
    // The substitution arrives as plain text, so the remote shell did not run it.
    EXPECT_EQ(TestSupport::readFile(record), "2\nrestart\n$(no such)\n");
}

// The idle figure of `top`, as an idle, a busy and a foreign-locale host print it.
struct CpuCase
{
    // The top field is the body of the fake script, not its output.
    const char *name;
    const char *top;
    double expectedCpu;
};

class CpuStep : public SshCollection, public testing::WithParamInterface<CpuCase>
{
};

TEST_P(CpuStep, ReadsTheIdleFigureBeforeTheWordId)
{
    sshd().setFake(u"top"_s, GetParam().top);
    const ServerMetrics metrics = collect(sshd().server());
    ASSERT_FALSE(metrics.errorMessage.has_value()) << metrics.errorMessage->toStdString();
    EXPECT_EQ(metrics.cpuPercent, GetParam().expectedCpu);
    EXPECT_GT(metrics.memoryTotalMB, 0); // the rest of the line is still there
}

// The expected 25 for 75.6 idle is 100 minus the idle figure cut to 75; rounding 24.4 would give
// 24. In "ni,100.0 id" no blank separates the figure from the comma, so splitting at blanks alone
// would not find it. The locale case prints 60.0 only under LC_ALL=C, so it depends on the remote
// script setting that. Without a usable idle figure the load is 0, not 100.
INSTANTIATE_TEST_SUITE_P(
    SshCollection,
    CpuStep,
    testing::Values(CpuCase { "Busy",
                              "echo '%Cpu(s):  7.3 us,  2.0 sy,  0.0 ni, 75.6 id,  0.0 wa,  0.0 hi,  0.0 si,  0.0 st'",
                              25 },
                    CpuCase { "FullyIdle",
                              "echo '%Cpu(s):  0.0 us,  0.0 sy,  0.0 ni,100.0 id,  0.0 wa,  0.0 hi,  0.0 si,  0.0 st'",
                              0 },
                    CpuCase { "DecimalCommaOutsideTheCLocale",
                              "if [ \"$LC_ALL\" = C ]; then f=60.0; else f=60,0; fi\n"
                              "echo \"%Cpu(s):  30.0 us, 10.0 sy,  0.0 ni, $f id,  0.0 wa\"",
                              40 },
                    CpuCase { "NoSummaryLine", "echo 'top: cannot read /proc'", 0 },
                    CpuCase { "IdleNotANumber", "echo '%Cpu(s):  1.0 us, n/a id'", 0 }),
    [](const auto &info) { return std::string(info.param.name); });

// A login script that prints a greeting on standard output before the script runs.
class SshBanner : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // ForceCommand runs in place of the command the client asked for, which sshd leaves in
        // SSH_ORIGINAL_COMMAND. The eval then runs it, so the metrics line follows the greeting.
        // Whether the start worked is checked in SetUp.
        s_sshd = new SshdFixture;
        (void)s_sshd->start(u"ForceCommand printf 'Welcome to the fixture\\n'; eval \"$SSH_ORIGINAL_COMMAND\""_s);
    }
    static void TearDownTestSuite()
    {
        delete s_sshd;
        s_sshd = nullptr;
    }
    void SetUp() override
    {
        // A machine where sshd cannot run skips these tests instead of failing them.
        if (!s_sshd->isRunning())
            GTEST_SKIP() << s_sshd->error().toStdString();
    }
    static inline SshdFixture *s_sshd = nullptr;
};

TEST_F(SshBanner, BannerBeforeTheLineFailsTheParse)
{
    const ServerMetrics metrics =
        SSHMetricsCollector::collectRemote(s_sshd->server(), { .sshProgram = s_sshd->sshProgram() });
    // The collector does not search the output for its line, so any text in front of the JSON
    // costs the sample.
    ASSERT_TRUE(metrics.errorMessage.has_value());
    EXPECT_TRUE(metrics.errorMessage->startsWith(u"Failed to parse metrics: "_s))
        << metrics.errorMessage->toStdString();
    EXPECT_EQ(metrics.latencyMs, 0);
}
