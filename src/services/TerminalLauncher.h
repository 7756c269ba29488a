#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "models/ContainerInfo.h"
#include "models/Server.h"

// Opens a new terminal window running a command. Returns at once; launch failures are dropped.
// `searchPath` (colon-separated, as PATH) is where the terminal emulator is looked for.
namespace TerminalLauncher
{
// A program with its arguments, started without a shell in between.
struct Invocation
{
    QString program = {};
    QStringList arguments = {};

    bool operator==(const Invocation &) const = default;
};

[[nodiscard]] QString defaultSearchPath();

void openInTerminal(const QString &command, const QString &searchPath = defaultSearchPath());
void openServerSSH(const Server &server, const QString &searchPath = defaultSearchPath());
void openDockerContainer(const Server &server,
                         const ContainerInfo &container,
                         const QString &searchPath = defaultSearchPath());

// The shell command texts of the two windows. Every value from the server or container is one
// shell word. nullopt when the user or host would reach ssh as an option or as several words.
[[nodiscard]] std::optional<QString> serverSSHCommand(const Server &server);
[[nodiscard]] std::optional<QString> dockerContainerCommand(const Server &server, const ContainerInfo &container);

// The first known terminal emulator on `searchPath`, set to open a new window whose shell runs
// `command` and then stays at an interactive shell; nullopt when none is found.
[[nodiscard]] std::optional<Invocation> terminalInvocation(const QString &command, const QString &searchPath);

// What the macOS runner gets: osascript with a script that hands its first argument to Terminal,
// so the command is never spliced into the script's source.
[[nodiscard]] QString appleScript();
[[nodiscard]] Invocation appleScriptInvocation(const QString &command);
} // namespace TerminalLauncher
