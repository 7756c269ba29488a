/*
 * Fills a card's service callbacks with calls to the hardware collector and the terminal launcher.
 * host() starts from readingsOf() and adds the two terminal calls.
 */
#include "views/kit/CardServices.h"

#include "services/MacHardwareCollector.h"
#include "services/TerminalLauncher.h"

CardServices CardServices::readingsOf(HostReadings &readings)
{
    // Both lambdas hold `readings` by reference, so it must outlive these services and their
    // copies.
    return CardServices {
        .socTemperature = [&readings] { return MacHardwareCollector::queryQuickSocTemp(readings); },
        .gpuUsage = [&readings] { return MacHardwareCollector::queryGpuUsage(readings); },
    };
}

CardServices CardServices::host(HostReadings &readings)
{
    CardServices services = readingsOf(readings);
    services.openServerSSH = [](const Server &server) { TerminalLauncher::openServerSSH(server); };
    services.openDockerContainer = [](const Server &server, const ContainerInfo &container) {
        TerminalLauncher::openDockerContainer(server, container);
    };
    return services;
}
