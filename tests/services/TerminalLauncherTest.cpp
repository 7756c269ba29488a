/*
 * Checks the command texts and program invocations that TerminalLauncher builds, first as exact
 * strings and then by running them. Small recorder scripts take the place of ssh, docker and the
 * terminal emulators, and leave their arguments in a file beside themselves for the tests to read
 * back word by word. Commands go through runShell, with the stub folder ahead of the system
 * folders in PATH so that the stubs are found first. A recorder has to be in place before the
 * command runs. The window test starts a detached program, so it waits for the last record before
 * it reads any.
 */
#include "services/TerminalLauncher.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace
{
// Compared character for character with docker's last argument, so it has to change together with
// the text the launcher passes to `sh -c`.
const QString innerShell = u"if command -v bash >/dev/null 2>&1; then exec bash; else exec sh; fi"_s;

// No key leaves `-i` out of the expected command, while an empty string still counts as a key and
// gives `-i ''`.
Server remoteServer(const QString &name, std::optional<QString> key = std::nullopt)
{
    return Server { .id = QUuid::createUuid(),
                    .name = name,
                    .host = u"web.example.com"_s,
                    .user = u"deploy"_s,
                    .port = 2222,
                    .customSshKeyPath = key };
}

Server localServer()
{
    return Server { .id = QUuid::createUuid(), .name = u"box"_s, .host = u"localhost"_s, .isLocal = true };
}

// With an empty name the expected commands address the container by its id, abc123.
ContainerInfo container(const QString &name)
{
    return ContainerInfo { .id = u"abc123"_s, .name = name };
}

void writeExecutable(const QString &path, const QByteArray &script)
{
    TestSupport::writeFile(path, script);
    // Without the execute bit the shell could not start the script as a command.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// An executable that writes its arguments, NUL-separated, to <itself>.argv once it has them all.
void writeRecorder(const QString &path)
{
    // Each argument ends in NUL, a byte no argument can contain, so blanks, quotes, line breaks
    // and empty arguments all survive. The record is renamed into place when complete, so a test
    // that polls for the .argv file never reads half of it.
    writeExecutable(path,
                    "#!/bin/sh\n"
                    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.argv.part\"\n"
                    "mv \"$0.argv.part\" \"$0.argv\"\n");
}

QStringList recordedArguments(const QString &recorder)
{
    // An empty argument is kept: the bytes `-i`, NUL, NUL split into "-i", "" and "", and dropping
    // the last leaves two arguments. An empty record gives an empty list.
    QStringList arguments = QString::fromUtf8(TestSupport::readFile(recorder + u".argv"_s)).split(QChar(0));
    arguments.removeLast(); // after the last NUL
    return arguments;
}

// Waits for a detached program to finish writing its record.
bool waitForFile(const QString &path)
{
    const QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(10);
    // Looks once more, so a file that appears just as the 20 seconds run out still counts.
    return QFileInfo::exists(path);
}

struct ShellRun
{
    // Stays -1 when the shell did not start or finish, which no check for 0 can mistake for
    // success.
    int exitCode = -1;
    QString output;
};

// Runs a command text the way the window's shell does, with `path` as its search path.
ShellRun runShell(const QStringList &arguments, const QString &path = u"/usr/bin:/bin"_s)
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces PATH in a copy of the environment, so the test process keeps its own.
    environment.insert(u"PATH"_s, path);
    shell.setProcessEnvironment(environment);
    shell.start(u"/bin/sh"_s, arguments);
    if (!shell.waitForFinished())
        return {};
    // Only standard output is handed back; error output is left out of the result.
    return { shell.exitCode(), QString::fromUtf8(shell.readAllStandardOutput()) };
}

struct CommandCase
{
    // Also becomes the last part of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char *name;
    Server server;
    std::optional<ContainerInfo> container; // none: the SSH login window
    QString expected;
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const CommandCase &row, std::ostream *out)
{
    *out << row.name;
}

class CommandText : public testing::TestWithParam<CommandCase>
{
protected:
    static QString command()
    {
        const CommandCase &row = GetParam();
        // value() throws when no command was built, so such a row fails instead of comparing
        // garbage.
        return row.container ? TerminalLauncher::dockerContainerCommand(row.server, *row.container).value()
                             : TerminalLauncher::serverSSHCommand(row.server).value();
    }
};

TEST_P(CommandText, IsExactAndValidShell)
{
    EXPECT_EQ(command(), GetParam().expected);
    // `-n` makes the shell parse the text without running it: an unclosed quote gives a nonzero
    // code, and no connection is attempted.
    EXPECT_EQ(runShell({ u"-n"_s, u"-c"_s, command() }).exitCode, 0);
}

// An apostrophe inside single quotes is written `'\''`: close the quote, add an escaped
// apostrophe, open it again. Remote container commands are quoted twice, so once the local shell
// has removed its layer the remote one reads `docker exec -it 'api' sh -c '...'`.
INSTANTIATE_TEST_SUITE_P(
    TerminalLauncher,
    CommandText,
    testing::Values(
        CommandCase { "LocalGreeting", localServer(), {}, u"echo 'Norvanta: Connected to local machine'; echo ''"_s },
        CommandCase { "RemoteWithoutKey",
                      remoteServer(u"web"_s),
                      {},
                      uR"(echo 'Norvanta: Connecting to web...'; ssh -p 2222 'deploy@web.example.com')"_s },
        CommandCase {
            "RemoteApostropheAndKeyWithBlanks",
            remoteServer(u"O'Brien's box"_s, u"/keys/my key"_s),
            {},
            uR"(echo 'Norvanta: Connecting to O'\''Brien'\''s box...'; ssh -i '/keys/my key' -p 2222 'deploy@web.example.com')"_s },
        CommandCase { "RemoteEmptyKeyPath",
                      remoteServer(u"web"_s, u""_s),
                      {},
                      uR"(echo 'Norvanta: Connecting to web...'; ssh -i '' -p 2222 'deploy@web.example.com')"_s },
        CommandCase {
            "RemoteContainer",
            remoteServer(u"web"_s),
            container(u"api"_s),
            uR"(echo 'Norvanta: Connecting to container [api] on web...'; ssh -t -p 2222 'deploy@web.example.com' 'docker exec -it '\''api'\'' sh -c '\''if command -v bash >/dev/null 2>&1; then exec bash; else exec sh; fi'\''')"_s },
        CommandCase {
            "RemoteContainerByIdWithKey",
            remoteServer(u"web"_s, u"/keys/web"_s),
            container(u""_s),
            uR"(echo 'Norvanta: Connecting to container [abc123] on web...'; ssh -t -i '/keys/web' -p 2222 'deploy@web.example.com' 'docker exec -it '\''abc123'\'' sh -c '\''if command -v bash >/dev/null 2>&1; then exec bash; else exec sh; fi'\''')"_s },
        CommandCase {
            "LocalContainer",
            localServer(),
            container(u"api"_s),
            uR"(echo 'Norvanta: Connecting to container [api]...'; docker exec -it 'api' sh -c 'if command -v bash >/dev/null 2>&1; then exec bash; else exec sh; fi')"_s },
        CommandCase {
            "LocalContainerById",
            localServer(),
            container(u""_s),
            uR"(echo 'Norvanta: Connecting to container [abc123]...'; docker exec -it 'abc123' sh -c 'if command -v bash >/dev/null 2>&1; then exec bash; else exec sh; fi')"_s }),
    [](const auto &info) { return std::string(info.param.name); });

// Values that could end a quote or add a command, at both shells a container command passes through.
class ThroughTheShell : public testing::Test
{
protected:
    // Every test gets its own fixture and folder, so a record from one cannot satisfy another.
    void SetUp() override
    {
        writeRecorder(stub(u"ssh"_s));
        writeRecorder(stub(u"docker"_s));
    }

    QString stub(const QString &name) const
    {
        return m_dir.path() + u'/' + name;
    }

    ShellRun run(const QString &command) const
    {
        return runShell({ u"-c"_s, command }, m_dir.path() + u":/usr/bin:/bin"_s);
    }

    // Between them these values hold both kinds of quote, both forms of command substitution,
    // blanks and semicolons. A single unquoted spot would split a word or run something, and the
    // recorded arguments or the greeting would differ.
    const QString hostileName = u"O'Brien's \"box\" $(echo pwned) `id`; ls"_s;
    const QString hostileKey = u"/keys/it's my key; rm -rf"_s;
    const QString hostileContainer = u"api 'x' $(id); echo \"y\""_s;

private:
    QTemporaryDir m_dir;
};

TEST_F(ThroughTheShell, SshLoginGetsEveryValueAsOneWord)
{
    const ShellRun result = run(*TerminalLauncher::serverSSHCommand(remoteServer(hostileName, hostileKey)));
    // The greeting shows `$(echo pwned)` literally, so the shell expanded nothing inside it.
    EXPECT_EQ(result.output, u"Norvanta: Connecting to "_s + hostileName + u"...\n"_s);
    EXPECT_EQ(recordedArguments(stub(u"ssh"_s)),
              QStringList({ u"-i"_s, hostileKey, u"-p"_s, u"2222"_s, u"deploy@web.example.com"_s }));
}

TEST_F(ThroughTheShell, EmptyKeyPathArrivesAsAnEmptyWord)
{
    (void)run(*TerminalLauncher::serverSSHCommand(remoteServer(u"web"_s, u""_s)));
    // Without quotes the empty word would vanish, and ssh would take `-p` as the key path.
    EXPECT_EQ(recordedArguments(stub(u"ssh"_s)),
              QStringList({ u"-i"_s, u""_s, u"-p"_s, u"2222"_s, u"deploy@web.example.com"_s }));
}

TEST_F(ThroughTheShell, RemoteContainerNameSurvivesBothShells)
{
    const ShellRun result = run(
        *TerminalLauncher::dockerContainerCommand(remoteServer(hostileName, hostileKey), container(hostileContainer)));
    EXPECT_EQ(result.output,
              u"Norvanta: Connecting to container ["_s + hostileContainer + u"] on "_s + hostileName + u"...\n"_s);
    const QStringList sshArguments = recordedArguments(stub(u"ssh"_s));
    // Stops here on a mismatch, because first(6) needs that many entries. The seven are `-t`,
    // `-i`, the key, `-p`, the port, the target and the remote command.
    ASSERT_EQ(sshArguments.size(), 7);
    EXPECT_EQ(sshArguments.first(6),
              QStringList({ u"-t"_s, u"-i"_s, hostileKey, u"-p"_s, u"2222"_s, u"deploy@web.example.com"_s }));

    // The last argument is what the remote login shell reads.
    const QString remoteCommand = sshArguments.last();
    EXPECT_EQ(runShell({ u"-n"_s, u"-c"_s, remoteCommand }).exitCode, 0);
    (void)run(remoteCommand);
    // The stub now stands for docker on the remote machine. The name and the whole inner script
    // each arrive as one word, with both layers of quoting gone.
    EXPECT_EQ(recordedArguments(stub(u"docker"_s)),
              QStringList({ u"exec"_s, u"-it"_s, hostileContainer, u"sh"_s, u"-c"_s, innerShell }));
}

TEST_F(ThroughTheShell, LocalContainerNameIsOneWord)
{
    const ShellRun result = run(*TerminalLauncher::dockerContainerCommand(localServer(), container(hostileContainer)));
    EXPECT_EQ(result.output, u"Norvanta: Connecting to container ["_s + hostileContainer + u"]...\n"_s);
    EXPECT_EQ(recordedArguments(stub(u"docker"_s)),
              QStringList({ u"exec"_s, u"-it"_s, hostileContainer, u"sh"_s, u"-c"_s, innerShell }));
}

TEST(TerminalLauncher, UserOrHostThatSshWouldMisreadOpensNothing)
{
    // Two values start with a dash, as an ssh option does, one holds a blank and one a line break.
    // Each appears with an otherwise ordinary partner, so either field alone has to be enough to
    // refuse.
    for (const auto &[user, host] : { std::pair { u"-oProxyCommand=touch x"_s, u"web"_s },
                                      std::pair { u"deploy"_s, u"-oProxyCommand=touch x"_s },
                                      std::pair { u"deploy"_s, u"web host"_s },
                                      std::pair { u"de\nploy"_s, u"web"_s } }) {
        Server server = remoteServer(u"web"_s);
        server.user = user;
        server.host = host;
        EXPECT_FALSE(TerminalLauncher::serverSSHCommand(server)) << user.toStdString() << host.toStdString();
        EXPECT_FALSE(TerminalLauncher::dockerContainerCommand(server, container(u"api"_s)));
        // The local machine is never reached through ssh.
        server.isLocal = true;
        EXPECT_TRUE(TerminalLauncher::serverSSHCommand(server));
        EXPECT_TRUE(TerminalLauncher::dockerContainerCommand(server, container(u"api"_s)));
    }
}

// The command travels as an argument of the script and is not pasted into its source, so the
// double quote in `echo 'x"'` needs no AppleScript escaping.
TEST(TerminalLauncher, AppleScriptTakesTheCommandAsItsArgument)
{
    const QString script = u"on run argv\n"
                           u"    set cmd to item 1 of argv\n"
                           u"    tell application \"Terminal\"\n"
                           u"        activate\n"
                           u"        do script cmd\n"
                           u"    end tell\n"
                           u"end run"_s;
    EXPECT_EQ(TerminalLauncher::appleScript(), script);
    EXPECT_EQ(TerminalLauncher::appleScriptInvocation(u"echo 'x\"'"_s),
              (TerminalLauncher::Invocation { u"/usr/bin/osascript"_s, { u"-e"_s, script, u"echo 'x\"'"_s } }));
}

// Fake emulators in temporary folders stand in for the desktop's terminals.
class Emulators : public testing::Test
{
protected:
    QString folder(int index = 0) const
    {
        return m_dirs[index].path();
    }

    void install(const QString &name, int index = 0) const
    {
        writeRecorder(folder(index) + u'/' + name);
    }

    // The arguments that open a window running `command`, after the emulator's flag if it has one.
    static QStringList windowShell(const QString &command, const QString &flag = {})
    {
        // The line break ends the command, so the interactive shell follows whether or not it
        // succeeded. `${SHELL:-/bin/sh}` is left for the window's shell to expand and falls back
        // when SHELL is unset or empty.
        QStringList arguments { u"/bin/sh"_s, u"-c"_s, command + u"\nexec \"${SHELL:-/bin/sh}\" -i"_s };
        if (!flag.isEmpty())
            arguments.prepend(flag);
        return arguments;
    }

    const QString command = u"echo 'hi'"_s;

private:
    QTemporaryDir m_dirs[2];
};

TEST_F(Emulators, DebiansChoiceComesFirstThenTheKnownOnesInOrder)
{
    install(u"xterm"_s);
    install(u"kitty"_s);
    // Both emulators are in the same folder, so the launcher's own ranking decides. kitty takes
    // the program directly, hence no flag.
    EXPECT_EQ(TerminalLauncher::terminalInvocation(command, folder()),
              (TerminalLauncher::Invocation { folder() + u"/kitty"_s, windowShell(command) }));

    // Lies in the last folder of the search path and still wins: the emulator's rank counts before
    // the folder's position.
    install(u"x-terminal-emulator"_s, 1);
    EXPECT_EQ(TerminalLauncher::terminalInvocation(command, folder() + u':' + folder(1)),
              (TerminalLauncher::Invocation { folder(1) + u"/x-terminal-emulator"_s, windowShell(command, u"-e"_s) }));
}

TEST_F(Emulators, EachGetsItsOwnRunFlag)
{
    for (const auto &[name, flag] :
         { std::pair { u"gnome-terminal"_s, u"--"_s }, std::pair { u"xfce4-terminal"_s, u"-x"_s } }) {
        // A new folder for each round, so the emulator of the previous round cannot be picked
        // again.
        QTemporaryDir dir;
        writeRecorder(dir.path() + u'/' + name);
        const auto invocation = TerminalLauncher::terminalInvocation(command, dir.path());
        ASSERT_TRUE(invocation);
        EXPECT_EQ(invocation->arguments, windowShell(command, flag));
    }
}

TEST_F(Emulators, TilixGetsOneTextThatSplitsIntoTheSameWords)
{
    install(u"tilix"_s);
    const auto invocation = TerminalLauncher::terminalInvocation(u"echo 'it'\\''s'"_s, folder());
    ASSERT_TRUE(invocation);
    ASSERT_EQ(invocation->arguments.size(), 2);
    EXPECT_EQ(invocation->arguments[0], u"-e"_s);
    // Word splitting of the one text, as the emulator does it, gives back the window's shell.
    const ShellRun words = runShell({ u"-c"_s, u"printf '%s\\0' "_s + invocation->arguments[1] });
    // The trailing NUL is not trimmed here, so the expected list ends with an extra empty string.
    EXPECT_EQ(words.output.split(QChar(0)), windowShell(u"echo 'it'\\''s'"_s) + QStringList { u""_s });
}

TEST_F(Emulators, NoneFoundOpensNothing)
{
    // Not executable, and not a known name.
    TestSupport::writeFile(folder() + u"/xterm"_s, "#!/bin/sh\n");
    install(u"my-terminal"_s);
    EXPECT_FALSE(TerminalLauncher::terminalInvocation(command, folder()));
    // An empty search path must not fall back to the real one.
    EXPECT_FALSE(TerminalLauncher::terminalInvocation(command, u""_s));
    // Has no result to check; the test passes if the call simply returns.
    TerminalLauncher::openInTerminal(command, folder());
}

TEST_F(Emulators, WindowRunsTheLoginAndStaysAtAnInteractiveShell)
{
    // Plays the emulator: records its arguments, then runs the window's program as a terminal would.
    const QString stubs = folder(1);
    writeRecorder(stubs + u"/ssh"_s);
    writeRecorder(stubs + u"/interactive-shell"_s);
    // `shift` drops the `-e` flag, so `"$@"` starts at /bin/sh. SHELL points at a recorder, which
    // turns the final interactive shell into a record instead of a session that waits for input.
    writeExecutable(folder() + u"/xterm"_s,
                    "#!/bin/sh\n"
                    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.argv\"\n"
                    "shift\n"
                    "PATH='"
                        + stubs.toUtf8() + ":/usr/bin:/bin' SHELL='" + stubs.toUtf8()
                        + "/interactive-shell' exec \"$@\" </dev/null >\"$0.out\" 2>&1\n");

    const Server server = remoteServer(u"O'Brien's box"_s, u"/keys/my key"_s);
    TerminalLauncher::openServerSSH(server, folder());

    // This is the last file written, so once it exists the emulator's arguments, the window's
    // output and the ssh record are complete.
    ASSERT_TRUE(waitForFile(stubs + u"/interactive-shell.argv"_s));
    EXPECT_EQ(recordedArguments(folder() + u"/xterm"_s),
              windowShell(*TerminalLauncher::serverSSHCommand(server), u"-e"_s));
    // The ssh stub prints nothing, so the greeting is all the window shows.
    EXPECT_EQ(TestSupport::readFile(folder() + u"/xterm.out"_s), "Norvanta: Connecting to O'Brien's box...\n");
    EXPECT_EQ(recordedArguments(stubs + u"/ssh"_s),
              QStringList({ u"-i"_s, u"/keys/my key"_s, u"-p"_s, u"2222"_s, u"deploy@web.example.com"_s }));
    EXPECT_EQ(recordedArguments(stubs + u"/interactive-shell"_s), QStringList({ u"-i"_s }));
}
} // namespace
