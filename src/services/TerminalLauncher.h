#pragma once

#include <QString>

#include "models/ContainerInfo.h"
#include "models/Server.h"

// Opens a new terminal window running a command. Returns at once; launch failures are dropped.
namespace TerminalLauncher
{
void openInTerminal(const QString &command);
void openServerSSH(const Server &server);
void openDockerContainer(const Server &server, const ContainerInfo &container);
} // namespace TerminalLauncher
