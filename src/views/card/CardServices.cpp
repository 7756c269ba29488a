/*
 * Binds the card's callbacks to the real machine: readings come from MacHardwareCollector, windows
 * from TerminalLauncher.
 */
#include "views/card/CardServices.h"

#include "services/MacHardwareCollector.h"
#include "services/TerminalLauncher.h"

CardServices CardServices::host()
{
    // The lambdas leave out the search path, so its default reads PATH anew at each call.
    return CardServices {
        .socTemperature = [] { return MacHardwareCollector::queryQuickSocTemp(); },
        .gpuUsage = [] { return MacHardwareCollector::queryGpuUsage(); },
        .openServerSSH = [](const Server &server) { TerminalLauncher::openServerSSH(server); },
        .openDockerContainer =
            [](const Server &server, const ContainerInfo &container) {
                TerminalLauncher::openDockerContainer(server, container);
            },
    };
}
