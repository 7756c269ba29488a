/*
 * Checks how metrics for the local machine are gathered: readings come from a host object, are
 * written into a shell command, and the JSON that the command prints is parsed into a
 * ServerMetrics. The fixture supplies a fake host with fixed readings and a private PATH and HOME,
 * so scripts named docker decide which containers are found. Tests outside the fixture look at the
 * command text, run hand-written commands, or drive a ServerStore on the real host layer.
 */
#include "services/LocalCollection.h"

#include <thread>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include "services/ServerStore.h"
#include "support/FakeHost.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using SSHMetricsCollector::LocalReadings;

namespace
{
constexpr quint64 GiB = quint64(1) << 30;

// This name has a leading slash, which the collected name must lose: /web is expected back as web.
const auto webContainer =
    R"({"id":"abc123","name":"/web","image":"nginx:latest","status":"Up 2 hours","state":"running","ports":"0.0.0.0:80->80/tcp"})";
const auto dbContainer =
    R"({"id":"def456","name":"db","image":"postgres:16","status":"Exited (0) 3 days ago","state":"exited","ports":""})";

// Gives the shell a search path and a home of the test's own, and puts the real ones back.
class ShellEnvironment
{
public:
    // The old values are read in the initialisers, before the body overwrites them. The change is
    // process-wide, so a shell started while this object lives inherits both.
    ShellEnvironment(const QByteArray &path, const QByteArray &home)
        : m_path(qgetenv("PATH"))
        , m_home(qgetenv("HOME"))
    {
        qputenv("PATH", path);
        qputenv("HOME", home);
    }
    ~ShellEnvironment()
    {
        qputenv("PATH", m_path);
        qputenv("HOME", m_home);
    }
    Q_DISABLE_COPY_MOVE(ShellEnvironment)

private:
    QByteArray m_path;
    QByteArray m_home;
};

class LocalCollection : public testing::Test
{
protected:
    // The expected figures follow from these readings: 250 busy of 1000 ticks is 25 percent, 16
    // minus 4 GiB is 12288 MB in use, and 500 minus 249.5 GiB leaves 250.5 GB of disk used.
    LocalCollection()
        : m_environment(QFile::encodeName(binFolder()) + ":/usr/bin:/bin", QFile::encodeName(m_dir.path()))
    {
        host.ticks = CpuTicks { .user = 250, .system = 0, .idle = 750, .nice = 0 };
        host.memoryBytes = 16 * GiB;
        host.memory = MemoryCounters { .totalBytes = 16 * GiB, .availableBytes = 4 * GiB };
        host.disk = FileSystemSpace { .sizeBytes = qint64(500 * GiB), .freeBytes = qint64(250 * GiB - GiB / 2) };
    }

    QString binFolder() const
    {
        return m_dir.path() + u"/bin"_s;
    }

    // An executable shell script at `path` (relative to the test's home).
    void writeScript(const QString &path, const QByteArray &body)
    {
        const QString file = m_dir.path() + u'/' + path;
        TestSupport::writeFile(file, "#!/bin/sh\n" + body);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A real client in one of these places could be picked up and list its own containers, so
    // tests that expect none, or only the OrbStack script's, skip themselves. /opt/homebrew/bin
    // counts although the fixture's PATH lacks it.
    static bool systemHasDocker()
    {
        return QFile::exists(u"/usr/bin/docker"_s) || QFile::exists(u"/bin/docker"_s)
            || QFile::exists(u"/opt/homebrew/bin/docker"_s);
    }

    ServerMetrics collect()
    {
        return SSHMetricsCollector::collectLocal(Server { .isLocal = true }, { .host = &host });
    }

    QStringList containerNames(const ServerMetrics &metrics)
    {
        QStringList names;
        for (const ContainerInfo &container : metrics.containers)
            names.append(container.name);
        return names;
    }

    // Must stay declared before m_environment, whose initialiser uses this folder's path.
    // Destruction runs the other way, so PATH and HOME are restored before the folder goes.
    QTemporaryDir m_dir;
    ShellEnvironment m_environment;
    FakeHost host;
};

TEST(LocalCommand, SixNumbersThenTheTwoQuotedVariables)
{
    const QString command = SSHMetricsCollector::localCommand(LocalReadings { .cpuPercent = 12.5,
                                                                              .gpuPercent = 0,
                                                                              .memoryUsedGB = 11.75,
                                                                              .memoryTotalGB = 16,
                                                                              .diskUsedGB = 250.5,
                                                                              .diskTotalGB = 1000 });
    const QStringList lines = command.split(u'\n');
    EXPECT_EQ(lines.front(), u"cpu_load=$(awk '{print $1}' /proc/loadavg 2>/dev/null || echo \"1.0\")"_s);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(u"printf '{\"cpu\":%.1f,\"gpu\":%.1f,"_s));
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(u"\\n' \\"_s));
    // Memory is converted from GB to MB: 11.75 * 1024 is 12032 and 16 * 1024 is 16384. The double
    // quotes make the shell pass each variable as one printf argument, even when it holds spaces
    // or line breaks.
    EXPECT_EQ(lines.back(), u"    12.5 0 12032 16384 250.5 1000 \"$cpu_load\" \"$docker_json\""_s);
}

TEST_F(LocalCollection, SampleFromTheReadingsAndTheShell)
{
    if (systemHasDocker())
        GTEST_SKIP() << "a docker client outside the test's search path";
    const auto loadNow = [] { return TestSupport::readFile(u"/proc/loadavg"_s).split(' ').front().toDouble(); };
    // The load average can change while the sample is taken, so it is read on both sides and
    // either value is accepted.
    const double loadBefore = loadNow();
    const ServerMetrics metrics = collect();
    const double loadAfter = loadNow();

    ASSERT_FALSE(metrics.errorMessage.has_value()) << metrics.errorMessage->toStdString();
    EXPECT_EQ(metrics.cpuPercent, 25);
    EXPECT_EQ(metrics.gpuPercent, 0); // present even though the host reports no GPU figure
    EXPECT_EQ(metrics.memoryUsedMB, 12288);
    EXPECT_EQ(metrics.memoryTotalMB, 16384);
    EXPECT_EQ(metrics.diskUsedGB, 250.5);
    EXPECT_EQ(metrics.diskTotalGB, 500);
    EXPECT_EQ(metrics.uptimeString, u"local"_s);
    EXPECT_TRUE(metrics.loadAvg1m == loadBefore || metrics.loadAvg1m == loadAfter) << metrics.loadAvg1m;
    EXPECT_TRUE(metrics.containers.isEmpty());
    EXPECT_GE(metrics.latencyMs, 0);

    host.gpu = 37.5;
    EXPECT_EQ(SSHMetricsCollector::collect(Server { .isLocal = true }, { .host = &host }).gpuPercent, 37.5);
}

TEST_F(LocalCollection, DockerOnTheSearchPathWinsOverOrbStack)
{
    // The script records its arguments in HOME, one per line, and then prints both containers. The
    // OrbStack script prints only db, so picking the wrong client would show in the names.
    writeScript(u"bin/docker"_s,
                QByteArray("printf '%s\\n' \"$@\" > \"$HOME/docker-args\"\necho '") + webContainer + "'\necho '"
                    + dbContainer + "'\n");
    writeScript(u".orbstack/bin/docker"_s, QByteArray("echo '") + dbContainer + "'\n");

    const ServerMetrics metrics = collect();
    ASSERT_FALSE(metrics.errorMessage.has_value()) << metrics.errorMessage->toStdString();
    EXPECT_EQ(containerNames(metrics), (QStringList { u"web"_s, u"db"_s }));
    EXPECT_EQ(metrics.containers[0].ports, u"0.0.0.0:80->80/tcp"_s);
    EXPECT_TRUE(metrics.containers[0].isRunning());
    EXPECT_EQ(TestSupport::readFile(m_dir.path() + u"/docker-args"_s),
              QByteArray("ps\n-a\n--format\n"
                         R"({"id":"{{.ID}}","name":"{{.Names}}","image":"{{.Image}}","status":"{{.Status}}",)"
                         R"("state":"{{.State}}","ports":"{{.Ports}}"})"
                         "\n"));
}

TEST_F(LocalCollection, OrbStackClientWhenNoneOnTheSearchPath)
{
    if (systemHasDocker())
        GTEST_SKIP() << "a docker client outside the test's search path";
    writeScript(u".orbstack/bin/docker"_s, QByteArray("echo '") + dbContainer + "'\n");
    EXPECT_EQ(containerNames(collect()), (QStringList { u"db"_s }));
}

TEST_F(LocalCollection, FailingDockerGivesNoContainers)
{
    writeScript(u"bin/docker"_s, "echo 'Cannot connect to the Docker daemon' >&2\nexit 1\n");
    const ServerMetrics metrics = collect();
    EXPECT_FALSE(metrics.errorMessage.has_value());
    EXPECT_TRUE(metrics.containers.isEmpty());
}

// Stands in for a host whose readings take a while.
class SlowHost final : public FakeHost
{
public:
    std::optional<CpuTicks> cpuTicks() const override
    {
        // Sleeping inside a reading shows whether the latency clock starts before the host is
        // asked; a clock around the shell run alone could report less than 60 ms.
        std::this_thread::sleep_for(60ms);
        return FakeHost::cpuTicks();
    }
};

TEST_F(LocalCollection, LatencyCoversTheReadings)
{
    SlowHost slow;
    const ServerMetrics metrics = SSHMetricsCollector::collectLocal(Server { .isLocal = true }, { .host = &slow });
    ASSERT_FALSE(metrics.errorMessage.has_value());
    EXPECT_GE(metrics.latencyMs, 60);
}

TEST(LocalShell, ExitStatusIsNotLookedAt)
{
    QElapsedTimer started;
    started.start();
    const auto run = [&](const QString &command) { return SSHMetricsCollector::runLocalCommand(command, started); };
    const QString line = u"printf '%s\\n' '{\"cpu\":7.5,\"gpu\":1.0,\"uptime\":\"local\"}'"_s;

    const ServerMetrics exited = run(line + u"; exit 3"_s);
    EXPECT_FALSE(exited.errorMessage.has_value());
    EXPECT_EQ(exited.cpuPercent, 7.5);

    // $$ is the shell's own process id, so the shell kills itself once the JSON is out. The sample
    // must survive that as well as exit code 3.
    const ServerMetrics killed = run(line + u"; kill -9 $$"_s);
    EXPECT_FALSE(killed.errorMessage.has_value());
    EXPECT_EQ(killed.gpuPercent, 1.0);

    const ServerMetrics silent = run(u"exit 0"_s);
    ASSERT_TRUE(silent.errorMessage.has_value());
    EXPECT_TRUE(silent.errorMessage->startsWith(u"Failed to parse metrics: "_s));
}

TEST(LocalShell, BoundedRun)
{
    QElapsedTimer started;
    started.start();
    const QDateTime moment(QDate(2026, 5, 4), QTime(3, 2, 1), Qt::UTC);
    // exec lets sleep take over the shell's process, so there is no separate child of the shell.
    // The 1 second limit ends the run long before the 30 seconds pass.
    const ServerMetrics metrics = SSHMetricsCollector::runLocalCommand(
        u"exec sleep 30"_s, started, { .timeout = 1s, .clock = { .wall = [moment] { return moment; } } });
    EXPECT_EQ(metrics.errorMessage, u"Timed out after 1 seconds"_s);
    EXPECT_EQ(metrics.latencyMs, 0);
    EXPECT_EQ(metrics.lastChecked, moment); // an error sample is stamped by the same clock
}

// The store's own collector on this machine's real host layer.
TEST(LocalShell, RefreshGivesTheLocalMachineARealSample)
{
    QTemporaryDir dir;
    // Three dependencies are replaced: storage moves to the temporary folder, alerts go nowhere,
    // and no configured hosts are added, which leaves the local machine as the only server.
    ServerStore::Dependencies dependencies = ServerStore::Dependencies::production();
    dependencies.storageDirectory = dir.path() + u"/Norvanta"_s;
    dependencies.alertPoster = [](const QString &, const QString &, const QString &, bool) {};
    dependencies.configuredHosts = [] { return QList<SSHConfigHost>(); };
    ServerStore store(dependencies);
    ASSERT_EQ(store.servers().size(), 1);
    ASSERT_TRUE(store.servers().front().isLocal);

    const QDeadlineTimer deadline(20s);
    // Each pass waits for a refresh and then lets events queued for this thread run, since a
    // result delivered that way would otherwise not reach the store. After 20 seconds the loop
    // gives up and the assertion below it fails.
    while (!store.servers().front().metrics && !deadline.hasExpired()) {
        (void)TestSupport::waitFor(store.refreshAll());
        QCoreApplication::processEvents();
    }
    const std::optional<ServerMetrics> &metrics = store.servers().front().metrics;
    ASSERT_TRUE(metrics.has_value());
    ASSERT_FALSE(metrics->errorMessage.has_value()) << metrics->errorMessage->toStdString();
    EXPECT_EQ(metrics->uptimeString, u"local"_s);
    EXPECT_GT(metrics->memoryTotalMB, 0);
    EXPECT_GT(metrics->diskTotalGB, 0);
    EXPECT_TRUE(metrics->gpuPercent.has_value());
}
} // namespace
