/*
 * Turns a hardware snapshot into display texts and colours. reading() picks the field for a metric
 * and passes it to a helper that takes text and colour from the same number; the other functions
 * join fields into text.
 */
#include "views/kit/HardwareReadings.h"

#include "services/DisplayFormat.h"
#include "views/kit/ColorScales.h"
#include "views/kit/Palette.h"

using namespace Qt::StringLiterals;

namespace HardwareReadings
{
namespace
{
// The colour follows the unrounded figure: 84.6 at precision 0 reads "85%" but stays orange, since
// red starts at 85.
Reading usage(double percent, int precision)
{
    return { DisplayFormat::fixed(percent, precision) + u'%', ColorScales::usageColor(percent) };
}

Reading temperature(double celsius)
{
    return { DisplayFormat::fixed(celsius, 1) + u"°C"_s, ColorScales::temperatureColor(celsius) };
}
} // namespace

Reading reading(const MacHardwareInfo &info, MenuBarItem item)
{
    switch (item) {
    case MenuBarItem::cpuUsage:
        return usage(info.cpuUsagePercent, 1);
    case MenuBarItem::gpuUsage:
        return usage(info.gpuUsagePercent, 0);
    case MenuBarItem::ramUsage:
        return usage(info.ramUsagePercent, 0);
    case MenuBarItem::socTemp:
        return temperature(info.avgSocTemp);
    case MenuBarItem::peakTemp:
        return temperature(info.peakSocTemp);
    case MenuBarItem::ssdTemp:
        // The SSD figure is optional, so it is tested before it is read.
        return info.ssdTemp ? temperature(*info.ssdTemp) : Reading { u"--"_s, Palette::gray() };
    case MenuBarItem::serverStatus:
        break;
    }
    // An empty text and an invalid colour, for the server status.
    return {};
}

QString cores(const QString &cpuCores)
{
    // "8 (4+4)" gives "8 Cores"; "10" has no space and gives "10 Cores".
    const qsizetype space = cpuCores.indexOf(u' ');
    return (space < 0 ? cpuCores : cpuCores.left(space)) + u" Cores"_s;
}

QString memoryUsedOfTotal(const MacHardwareInfo &info)
{
    return DisplayFormat::fixed(info.ramUsedGB, 1) + u'/' + DisplayFormat::fixed(info.ramTotalGB, 0) + u"GB"_s;
}

QString identity(const MacHardwareInfo &info)
{
    return info.modelName + u" ("_s + info.chip + u')';
}

QString identityDetail(const MacHardwareInfo &info)
{
    return info.modelIdentifier + u" • "_s + info.osVersion;
}
} // namespace HardwareReadings
