/*
 * Assembles what views need from a test's own objects and records links, quits and terminal
 * requests in members. The callbacks capture `this` and `.host` points at the given readings, so
 * both must outlive the result.
 */
#include "TestMachine.h"

using namespace Qt::StringLiterals;

ViewContext::Machine TestMachine::views()
{
    return views(host);
}

ViewContext::Machine TestMachine::views(HostReadings &readings)
{
    return ViewContext::Machine {
        .cards = cards(readings),
        .host = &readings,
        .homeDirectory = home.path(),
        .openLink = [this](const QUrl &url) { openedLinks.append(url); },
        .quit = [this] { ++quits; },
    };
}

CardServices TestMachine::cards(HostReadings &readings)
{
    // Readings stay as readingsOf() set them; the terminal openers are replaced.
    CardServices services = CardServices::readingsOf(readings);
    services.openServerSSH = [this](const Server &server) { terminals.append(u"ssh "_s + server.name); };
    services.openDockerContainer = [this](const Server &server, const ContainerInfo &container) {
        terminals.append(u"docker "_s + server.name + u' ' + container.name);
    };
    return services;
}
