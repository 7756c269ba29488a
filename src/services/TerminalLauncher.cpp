#include "TerminalLauncher.h"

// Placeholder until the launcher lands.
namespace TerminalLauncher
{
void openInTerminal(const QString &)
{
}

void openServerSSH(const Server &)
{
}

void openDockerContainer(const Server &, const ContainerInfo &)
{
}
} // namespace TerminalLauncher
