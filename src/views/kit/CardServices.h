#pragma once

#include <functional>
#include <optional>

#include "models/ContainerInfo.h"
#include "models/Server.h"

class HostReadings;

// What a server card asks of the machine it runs on: the live readings of the local card and the
// terminal windows. host() gives the real ones; tests pass their own.
struct CardServices
{
    // The SoC average temperature; absent when not above 0.
    std::function<std::optional<double>()> socTemperature = {};
    std::function<double()> gpuUsage = {};
    std::function<void(const Server &)> openServerSSH = {};
    std::function<void(const Server &, const ContainerInfo &)> openDockerContainer = {};

    // The readings of `readings`, and no terminals.
    [[nodiscard]] static CardServices readingsOf(HostReadings &readings);
    // The readings of `readings` and the real terminal windows.
    [[nodiscard]] static CardServices host(HostReadings &readings);
};
