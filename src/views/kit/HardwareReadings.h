#pragma once

#include <QColor>
#include <QString>

#include "models/MacHardwareInfo.h"
#include "models/MenuBarItem.h"

// How the hardware sheet and the tour show this machine's figures: one rule for both, their own
// titles and sub-lines around it.
namespace HardwareReadings
{
struct Reading
{
    QString value = {};
    QColor color = {};

    bool operator==(const Reading &) const = default;
};

// The figure of one metric of a snapshot: CPU "%.1f%%", GPU and RAM "%.0f%%" coloured by usage;
// temperatures "%.1f°C" coloured by temperature; no SSD reading "--" in gray. Empty for the server
// status, which no snapshot holds.
[[nodiscard]] Reading reading(const MacHardwareInfo &info, MenuBarItem item);
// The text of `cpuCores` before its first space, then " Cores".
[[nodiscard]] QString cores(const QString &cpuCores);
// Used and total memory as "%.1f/%.0fGB".
[[nodiscard]] QString memoryUsedOfTotal(const MacHardwareInfo &info);
// "model (chip)" and "identifier • OS version", the two lines that name the machine.
[[nodiscard]] QString identity(const MacHardwareInfo &info);
[[nodiscard]] QString identityDetail(const MacHardwareInfo &info);
} // namespace HardwareReadings
