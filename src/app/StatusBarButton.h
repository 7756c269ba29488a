#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "models/AppSettings.h"
#include "models/Server.h"
#include "services/MacHardwareCollector.h"

// What the status item shows: its title text and its symbol, composed afresh from the servers, the
// settings and the machine's readings on every redraw.
namespace StatusBarButton
{
// The machine's readings; an empty function reads as 0. production() asks MacHardwareCollector.
struct Readings
{
    std::function<MacHardwareCollector::QuickThermals()> thermals = {};
    std::function<double()> cpuUsage = {};
    std::function<double()> gpuUsage = {};
    std::function<MacHardwareCollector::RamUsage()> ramUsage = {};

    [[nodiscard]] static Readings production();
};

struct Content
{
    QString title = {}; // empty: icon only
    QString symbolName = {};

    bool operator==(const Content &) const = default;
};

// Reads the thermals once per call, and the CPU, GPU and memory use once each only when pinned.
[[nodiscard]] Content compose(const QList<Server> &servers, const AppSettings &settings, const Readings &readings);
} // namespace StatusBarButton
