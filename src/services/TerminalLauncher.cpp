#include "TerminalLauncher.h"

#include <array>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "Shell.h"

using namespace Qt::StringLiterals;

namespace
{
// bash when the container has it, else sh.
constexpr QStringView containerShell = u"sh -c 'if command -v bash >/dev/null 2>&1; then exec bash; else exec sh; fi'";

// How an emulator takes the program its new window runs.
enum class CommandForm
{
    Arguments, // the program and its arguments as separate arguments, after the flag (if any)
    OneString, // one shell-quoted text after the flag, split by the emulator itself
};

struct Emulator
{
    QStringView name;
    QStringView flag;
    CommandForm form;
};

// Debian's own choice first, then the common emulators.
constexpr std::array emulators {
    Emulator { u"x-terminal-emulator", u"-e", CommandForm::Arguments },
    Emulator { u"gnome-terminal", u"--", CommandForm::Arguments },
    Emulator { u"konsole", u"-e", CommandForm::Arguments },
    Emulator { u"xfce4-terminal", u"-x", CommandForm::Arguments },
    Emulator { u"mate-terminal", u"-x", CommandForm::Arguments },
    // tilix joins separate arguments with blanks, which breaks a quoted script.
    Emulator { u"tilix", u"-e", CommandForm::OneString },
    Emulator { u"kitty", u"", CommandForm::Arguments },
    Emulator { u"alacritty", u"-e", CommandForm::Arguments },
    Emulator { u"foot", u"", CommandForm::Arguments },
    Emulator { u"xterm", u"-e", CommandForm::Arguments },
};

QString echo(const QString &message)
{
    return u"echo "_s + Shell::quote(message);
}

// The key pair (a stored path, even an empty one, verbatim), the port and user@host.
QString sshTarget(const Server &server)
{
    QString target;
    if (server.customSshKeyPath)
        target += u"-i "_s + Shell::quote(*server.customSshKeyPath) + u' ';
    return target + u"-p "_s + QString::number(server.port) + u' ' + Shell::quote(server.user + u'@' + server.host);
}

void startDetached(const TerminalLauncher::Invocation &invocation)
{
    // A window opens in the home folder, as a new login window would; a launch failure is dropped.
    (void)QProcess::startDetached(invocation.program, invocation.arguments, QDir::homePath());
}
} // namespace

namespace TerminalLauncher
{
QString defaultSearchPath()
{
    return qEnvironmentVariable("PATH");
}

void openInTerminal(const QString &command, const QString &searchPath)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(searchPath);
    startDetached(appleScriptInvocation(command));
#else
    if (const auto invocation = terminalInvocation(command, searchPath))
        startDetached(*invocation);
#endif
}

void openServerSSH(const Server &server, const QString &searchPath)
{
    if (const auto command = serverSSHCommand(server))
        openInTerminal(*command, searchPath);
}

void openDockerContainer(const Server &server, const ContainerInfo &container, const QString &searchPath)
{
    if (const auto command = dockerContainerCommand(server, container))
        openInTerminal(*command, searchPath);
}

std::optional<QString> serverSSHCommand(const Server &server)
{
    if (server.isLocal)
        return u"echo 'Norvanta: Connected to local machine'; echo ''"_s;
    if (!Shell::isSafeSshDestination(server.user, server.host))
        return std::nullopt;
    return echo(u"Norvanta: Connecting to "_s + server.name + u"..."_s) + u"; ssh "_s + sshTarget(server);
}

std::optional<QString> dockerContainerCommand(const Server &server, const ContainerInfo &container)
{
    const QString name = container.name.isEmpty() ? container.id : container.name;
    const QString exec = u"docker exec -it "_s + Shell::quote(name) + u' ' + containerShell;
    if (server.isLocal)
        return echo(u"Norvanta: Connecting to container ["_s + name + u"]..."_s) + u"; "_s + exec;
    if (!Shell::isSafeSshDestination(server.user, server.host))
        return std::nullopt;
    // The remote command is read once more by the remote login shell, so it is quoted again.
    return echo(u"Norvanta: Connecting to container ["_s + name + u"] on "_s + server.name + u"..."_s) + u"; ssh -t "_s
        + sshTarget(server) + u' ' + Shell::quote(exec);
}

std::optional<Invocation> terminalInvocation(const QString &command, const QString &searchPath)
{
    // An empty list would make findExecutable search the real PATH.
    const QStringList directories = searchPath.split(u':', Qt::SkipEmptyParts);
    if (directories.isEmpty())
        return std::nullopt;
    // The window's shell runs the command text, then stays open at the user's interactive shell.
    const QStringList shell { u"/bin/sh"_s, u"-c"_s, command + u"\nexec \"${SHELL:-/bin/sh}\" -i"_s };
    for (const Emulator &emulator : emulators) {
        const QString program = QStandardPaths::findExecutable(emulator.name.toString(), directories);
        if (program.isEmpty())
            continue;
        QStringList arguments;
        if (!emulator.flag.isEmpty())
            arguments.append(emulator.flag.toString());
        if (emulator.form == CommandForm::Arguments)
            arguments += shell;
        else
            arguments.append(shell[0] + u' ' + shell[1] + u' ' + Shell::quote(shell[2]));
        return Invocation { .program = program, .arguments = arguments };
    }
    return std::nullopt;
}

QString appleScript()
{
    return u"on run argv\n"
           u"    set cmd to item 1 of argv\n"
           u"    tell application \"Terminal\"\n"
           u"        activate\n"
           u"        do script cmd\n"
           u"    end tell\n"
           u"end run"_s;
}

Invocation appleScriptInvocation(const QString &command)
{
    return Invocation { .program = u"/usr/bin/osascript"_s, .arguments = { u"-e"_s, appleScript(), command } };
}
} // namespace TerminalLauncher
