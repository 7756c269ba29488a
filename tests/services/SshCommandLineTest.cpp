/*
 * Pins down the command lines that SSHMetricsCollector hands to ssh and to a local docker, and how
 * the client's exit and output become a sample. Needs no network: a script in a temporary folder
 * takes the place of ssh, writes down its arguments and then acts as the test says. Each install()
 * and each run overwrite the same two files, so recordedArguments() speaks of the latest run. The
 * local restart tests do the same with docker, by pointing PATH and HOME at such a folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "services/SSHMetricsCollector.h"
#include "support/SshdFixture.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace
{
// Tests put this line between single quotes in a shell script, so it must not contain one itself.
constexpr auto validLine = R"({"cpu":5,"mem_used":100,"mem_total":1000,"disk_used":1.0,"disk_total":2.0,)"
                           R"("load":0.1,"uptime":"2","containers":[]})";

Server remoteServer()
{
    return Server {
        .id = QUuid::createUuid(), .name = u"web"_s, .host = u"web-1.example.com"_s, .user = u"deploy"_s, .port = 2222
    };
}
} // namespace

// A stand-in for /usr/bin/ssh that records its arguments and then behaves as the test says.
class FakeSsh : public testing::Test
{
protected:
    QString install(const QByteArray &behaviour) const
    {
        const QString path = m_dir.filePath(u"ssh"_s);
        // Each argument ends with a NUL byte, because the collection script passed as an argument
        // may hold blanks and newlines. Recording comes first, so a run that is killed later has
        // still left its arguments.
        TestSupport::writeScript(
            path, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + arguments().toUtf8() + "'\n" + behaviour);
        return path;
    }

    QString arguments() const
    {
        return m_dir.filePath(u"arguments"_s);
    }

    QStringList recordedArguments() const
    {
        const QByteArray data = TestSupport::readFile(arguments());
        QStringList list;
        // "a", NUL, "b", NUL splits into "a", "b" and an empty piece, which is dropped below.
        // Empty arguments in between are kept.
        for (const QByteArray &argument : data.split('\0'))
            list << QString::fromUtf8(argument);
        if (!list.isEmpty())
            list.removeLast(); // after the last terminator
        return list;
    }

    ServerMetrics collect(const Server &server, const QByteArray &behaviour, std::chrono::milliseconds timeout = 30s)
    {
        return SSHMetricsCollector::collectRemote(server, { .sshProgram = install(behaviour), .timeout = timeout });
    }

    QTemporaryDir m_dir;
};

TEST_F(FakeSsh, CollectionArgumentListWithoutAKey)
{
    // An empty key path counts as no key: both rounds must give the same list, without "-i".
    for (const std::optional<QString> &key : { std::optional<QString>(), std::optional<QString>(u""_s) }) {
        Server server = remoteServer();
        server.customSshKeyPath = key;
        const ServerMetrics metrics = collect(server, "printf '%s\\n' '" + QByteArray(validLine) + "'");
        EXPECT_FALSE(metrics.errorMessage.has_value());

        const QStringList arguments = recordedArguments();
        // Nine words are compared one by one; the tenth is the collection script, which the next
        // test runs.
        ASSERT_EQ(arguments.size(), 10);
        EXPECT_EQ(arguments.first(9),
                  (QStringList { u"-o"_s,
                                 u"BatchMode=yes"_s,
                                 u"-o"_s,
                                 u"ConnectTimeout=5"_s,
                                 u"-o"_s,
                                 u"LogLevel=ERROR"_s,
                                 u"-p"_s,
                                 u"2222"_s,
                                 u"deploy@web-1.example.com"_s }));
    }
}

TEST_F(FakeSsh, CollectionArgumentListWithAKeyAndTheScriptItCarries)
{
    // Only a leading "~" is expanded; nothing else is done to the path.
    const QString home = QDir::homePath();
    for (const auto &[key, expected] : { std::pair { u"~/keys/id_ed25519"_s, QString(home + u"/keys/id_ed25519"_s) },
                                         std::pair { u"~"_s, home },
                                         std::pair { u" /keys/a b~ "_s, u" /keys/a b~ "_s } }) {
        Server server = remoteServer();
        server.customSshKeyPath = key;
        (void)collect(server, "exit 0");

        const QStringList arguments = recordedArguments();
        // Two more than without a key. "-i" and the path have to stand before the destination,
        // because ssh takes what follows it as the remote command.
        ASSERT_EQ(arguments.size(), 12);
        EXPECT_EQ(arguments.first(11),
                  (QStringList { u"-o"_s,
                                 u"BatchMode=yes"_s,
                                 u"-o"_s,
                                 u"ConnectTimeout=5"_s,
                                 u"-o"_s,
                                 u"LogLevel=ERROR"_s,
                                 u"-p"_s,
                                 u"2222"_s,
                                 u"-i"_s,
                                 expected,
                                 u"deploy@web-1.example.com"_s }));
    }

    // The last element is the whole script: run here, it prints one collection line.
    QProcess shell;
    // The record still holds the last round of the loop. The script measures this machine, so its
    // values are unknown and the checks ask merely for a line that parses and has some memory.
    shell.start(u"/bin/sh"_s, { u"-c"_s, recordedArguments().last() });
    ASSERT_TRUE(shell.waitForFinished(20000));
    const ServerMetrics local = SSHMetricsCollector::parseMetrics(shell.readAllStandardOutput().trimmed(), 1);
    EXPECT_FALSE(local.errorMessage.has_value()) << local.errorMessage->toStdString();
    EXPECT_GT(local.memoryTotalMB, 0);
}

TEST_F(FakeSsh, RestartArgumentLists)
{
    const SSHMetricsCollector::Options options { .sshProgram = install("exit 0") };
    Server server = remoteServer();
    EXPECT_TRUE(SSHMetricsCollector::restartContainer(server, u"web 1'x"_s, options));
    // The remote command is a single argument that the remote shell splits again, hence the
    // quoting. In web 1'x the inner quote closes the quoted part, follows as \' and opens a new
    // one: 'web 1'\''x'. A restart sets no LogLevel, unlike a collection.
    EXPECT_EQ(recordedArguments(),
              (QStringList { u"-o"_s,
                             u"BatchMode=yes"_s,
                             u"-o"_s,
                             u"ConnectTimeout=5"_s,
                             u"-p"_s,
                             u"2222"_s,
                             u"deploy@web-1.example.com"_s,
                             u"docker restart 'web 1'\\''x'"_s }));

    server.customSshKeyPath = u"/keys/id"_s;
    EXPECT_TRUE(SSHMetricsCollector::restartContainer(server, u"abc"_s, options));
    EXPECT_EQ(recordedArguments(),
              (QStringList { u"-o"_s,
                             u"BatchMode=yes"_s,
                             u"-o"_s,
                             u"ConnectTimeout=5"_s,
                             u"-p"_s,
                             u"2222"_s,
                             u"-i"_s,
                             u"/keys/id"_s,
                             u"deploy@web-1.example.com"_s,
                             u"docker restart 'abc'"_s }));
}

// What the client did, and the sample's message that follows from it.
struct OutcomeCase
{
    const char *name;
    const char *behaviour;
    const char *expectedMessage; // nullptr: a good sample
};

class ClientOutcome : public FakeSsh, public testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(ClientOutcome, BecomesTheSample)
{
    const ServerMetrics metrics = collect(remoteServer(), GetParam().behaviour);
    if (!GetParam().expectedMessage) {
        ASSERT_FALSE(metrics.errorMessage.has_value()) << metrics.errorMessage->toStdString();
        EXPECT_EQ(metrics.memoryTotalMB, 1000);
        return;
    }
    EXPECT_EQ(metrics.errorMessage, QString::fromUtf8(GetParam().expectedMessage));
    EXPECT_EQ(metrics.latencyMs, 0);
}

// When the client fails, its trimmed standard error is the message, and standard output is ignored
// even if it is JSON. Blank or missing text gives the general "Connection refused / timeout", also
// after a signal, and text that is not UTF-8 gives the exit code instead; \377 is the byte 0xFF,
// which UTF-8 does not use. When the client succeeds, standard error is ignored, blank lines and
// spaces around the JSON are dropped, and absent fields are allowed.
INSTANTIATE_TEST_SUITE_P(
    SSHMetricsCollector,
    ClientOutcome,
    testing::Values(
        OutcomeCase { "SilentFailure", "exit 255", "Connection refused / timeout" },
        OutcomeCase {
            "OnlyBlanksOnStandardError", "printf ' \\r\\n\\t\\n' >&2; exit 255", "Connection refused / timeout" },
        OutcomeCase { "ClientTextIsTrimmed",
                      "printf 'deploy@web-1: Permission denied (publickey).\\r\\n' >&2; exit 255",
                      "deploy@web-1: Permission denied (publickey)." },
        OutcomeCase { "StandardErrorNotUtf8", "printf 'bad \\377\\n' >&2; exit 255", "SSH exited with code 255" },
        OutcomeCase { "StandardOutputIgnoredOnFailure", "printf '%s\\n' '{}'; exit 1", "Connection refused / timeout" },
        OutcomeCase { "KilledBySignal", "kill -9 $$", "Connection refused / timeout" },
        OutcomeCase { "StandardOutputNotUtf8", "printf '{\\377}\\n'", "Invalid response from server" },
        OutcomeCase { "StandardErrorIgnoredOnSuccess",
                      "printf 'warning\\n' >&2; printf '\\n\\n  %s\\n\\n' '{\"mem_total\":1000}'",
                      nullptr }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FakeSsh, EmptyOutputFailsTheParse)
{
    // The output is valid text and the client succeeded, so it is the parser that turns down the
    // empty line.
    const ServerMetrics metrics = collect(remoteServer(), "printf '\\n'");
    ASSERT_TRUE(metrics.errorMessage.has_value());
    EXPECT_TRUE(metrics.errorMessage->startsWith(u"Failed to parse metrics: "_s));
}

TEST_F(FakeSsh, SuccessCarriesThePositiveLatency)
{
    const ServerMetrics metrics = collect(remoteServer(), "sleep 0.05; printf '%s\\n' '" + QByteArray(validLine) + "'");
    ASSERT_FALSE(metrics.errorMessage.has_value());
    // The latency covers the client's whole run, the 50 ms of sleep included.
    EXPECT_GE(metrics.latencyMs, 50);
}

TEST_F(FakeSsh, ClientThatCannotStartGivesTheLaunchError)
{
    const Server server = remoteServer();
    const SSHMetricsCollector::Options options { .sshProgram = m_dir.filePath(u"no-such-ssh"_s) };
    const ServerMetrics metrics = SSHMetricsCollector::collectRemote(server, options);
    ASSERT_TRUE(metrics.errorMessage.has_value());
    // The wording comes from the system, so the test asks only that there is some.
    EXPECT_FALSE(metrics.errorMessage->isEmpty());
    EXPECT_EQ(metrics.latencyMs, 0);
    EXPECT_FALSE(SSHMetricsCollector::restartContainer(server, u"abc"_s, options));
}

TEST_F(FakeSsh, RunsPastTheBoundAreKilled)
{
    // exec gives sleep the PID of the script, so the kill ends it. As a child of the shell it
    // could live on and hold the output pipes open. The message has no singular form.
    EXPECT_EQ(collect(remoteServer(), "exec sleep 30", 1s).errorMessage, u"Timed out after 1 seconds"_s);
    EXPECT_FALSE(SSHMetricsCollector::restartContainer(
        remoteServer(), u"abc"_s, { .sshProgram = install("exec sleep 30"), .timeout = 300ms }));
}

TEST_F(FakeSsh, NamesThatSshWouldReadAsOptionsNeverReachIt)
{
    const QString touched = m_dir.filePath(u"touched"_s);
    const QString injected = u"-oProxyCommand=touch "_s + touched;
    // User and host are both tried with a leading hyphen; a blank inside the host and a newline
    // after the user are refused as well.
    for (const auto &[user, host] : { std::pair { injected, u"web"_s },
                                      std::pair { u"deploy"_s, injected },
                                      std::pair { u"deploy"_s, u"web 1"_s },
                                      std::pair { u"deploy\n"_s, u"web"_s } }) {
        Server server = remoteServer();
        server.user = user;
        server.host = host;
        // The record of an earlier round would look like a started client. With it gone, the file
        // can exist only if one of the two calls below ran ssh.
        QFile::remove(arguments());
        EXPECT_EQ(collect(server, "exit 0").errorMessage, u"Invalid user or host name"_s);
        EXPECT_FALSE(SSHMetricsCollector::restartContainer(server, u"abc"_s, { .sshProgram = install("exit 0") }));
        EXPECT_FALSE(QFile::exists(arguments())) << "the client was started";
    }
    EXPECT_FALSE(QFile::exists(touched));
}

// The local form runs in /bin/sh with the search path and home folder of the program.
class LocalRestart : public testing::Test
{
protected:
    void SetUp() override
    {
        // The environment belongs to the whole test program, so both values are kept and put back
        // in TearDown.
        m_path = qgetenv("PATH");
        m_home = qgetenv("HOME");
        // The folder comes first, so a docker placed there wins over an installed one. The system
        // folders stay for the other tools.
        qputenv("PATH", m_dir.filePath(u"bin"_s).toUtf8() + ":/usr/bin:/bin");
        qputenv("HOME", m_dir.path().toUtf8());
        QDir(m_dir.path()).mkpath(u"bin"_s);
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        qputenv("HOME", m_home);
    }

    // A docker that records its arguments to `record` and exits with `status`.
    void installDocker(const QString &path, const QString &record, int status) const
    {
        TestSupport::writeScript(
            path, "printf '%s\\n' \"$#\" \"$@\" > '" + record.toUtf8() + "'\nexit " + QByteArray::number(status));
    }

    bool restart(const QString &id) const
    {
        // isLocal alone selects the local form, which needs no host or user.
        return SSHMetricsCollector::restartContainer(Server { .isLocal = true }, id);
    }

    QTemporaryDir m_dir;
    QByteArray m_path;
    QByteArray m_home;
};

TEST_F(LocalRestart, DockerOnTheSearchPathGetsTheIdAsOneWord)
{
    installDocker(m_dir.filePath(u"bin/docker"_s), m_dir.filePath(u"path-args"_s), 0);
    EXPECT_TRUE(restart(u"a b'c $(x)"_s));
    // The count of 2 shows that the id stayed one word, and $(x) is still there unexpanded.
    EXPECT_EQ(TestSupport::readFile(m_dir.filePath(u"path-args"_s)), "2\nrestart\na b'c $(x)\n");
}

TEST_F(LocalRestart, OrbStackClientIsTriedWhenThePathOneFails)
{
    // The client on the search path runs and fails, so the one below HOME gets its turn with the
    // same quoting of the id.
    installDocker(m_dir.filePath(u"bin/docker"_s), m_dir.filePath(u"path-args"_s), 1);
    installDocker(m_dir.filePath(u".orbstack/bin/docker"_s), m_dir.filePath(u"orb-args"_s), 0);
    EXPECT_TRUE(restart(u"x y"_s));
    EXPECT_EQ(TestSupport::readFile(m_dir.filePath(u"orb-args"_s)), "2\nrestart\nx y\n");

    // Now both clients fail, with different codes, and the restart reports false.
    installDocker(m_dir.filePath(u".orbstack/bin/docker"_s), m_dir.filePath(u"orb-args"_s), 3);
    EXPECT_FALSE(restart(u"x y"_s));
}

TEST_F(LocalRestart, NoClientAnywhereIsFalse)
{
    EXPECT_FALSE(restart(u"abc"_s));
}
