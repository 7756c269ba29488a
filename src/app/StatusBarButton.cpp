/*
 * Builds what the tray shows from the server list, the settings and a set of reading functions.
 * compose() turns the readings into text, gathers one part for each pinned item and joins the
 * parts into the title. symbolName() picks the symbol separately, with a server that is down
 * outranking the pins. Nothing is kept between calls, so a caller can run it on every redraw and
 * compare the results.
 */
#include "StatusBarButton.h"

#include <utility>

#include <QStringList>

#include "services/DisplayFormat.h"

using namespace Qt::StringLiterals;

namespace
{
QString symbolName(bool anyDown, const AppSettings &settings)
{
    if (anyDown)
        return u"exclamationmark.triangle.fill"_s;
    // The order is the priority: the first pinned entry wins, so with cpuUsage and ssdTemp both
    // pinned the symbol is the drive. serverStatus has no entry, so pinning it alone leads to the
    // waveform below.
    constexpr std::pair<MenuBarItem, const char16_t *> bySymbol[] = {
        { MenuBarItem::socTemp, u"thermometer.medium" }, { MenuBarItem::peakTemp, u"flame.fill" },
        { MenuBarItem::ssdTemp, u"internaldrive" },      { MenuBarItem::cpuUsage, u"cpu" },
        { MenuBarItem::gpuUsage, u"square.grid.2x2" },   { MenuBarItem::ramUsage, u"memorychip" },
    };
    for (const auto &[item, name] : bySymbol) {
        if (settings.isPinned(item))
            return QString::fromUtf16(name);
    }
    return u"waveform.path.ecg"_s;
}
} // namespace

namespace StatusBarButton
{
Readings Readings::production()
{
    return Readings {
        .thermals = [] { return MacHardwareCollector::queryQuickThermals(); },
        .cpuUsage = [] { return MacHardwareCollector::queryCpuUsage(); },
        .gpuUsage = [] { return MacHardwareCollector::queryGpuUsage(); },
        .ramUsage = [] { return MacHardwareCollector::queryRamUsage(); },
    };
}

Content compose(const QList<Server> &servers, const AppSettings &settings, const Readings &readings)
{
    const auto [enabled, up] = DisplayFormat::countServers(servers);

    const MacHardwareCollector::QuickThermals thermals =
        readings.thermals ? readings.thermals() : MacHardwareCollector::QuickThermals {};
    // A temperature of 0 or less counts as no reading and shows dashes. The SSD value is optional
    // instead, so only its absence gives the dashes.
    const QString socText = thermals.avgSoc > 0 ? DisplayFormat::degrees(thermals.avgSoc) : u"--°C"_s;
    const QString peakText = thermals.peakSoc > 0 ? DisplayFormat::degrees(thermals.peakSoc) : u"--°C"_s;
    const QString ssdText = thermals.ssd ? DisplayFormat::degrees(*thermals.ssd) : u"--°C"_s;

    QStringList parts;
    // Walks allCases rather than the pins, so the parts keep that order however the user pinned
    // them.
    for (const MenuBarItem item : MenuBarItems::allCases) {
        if (!settings.isPinned(item))
            continue;
        switch (item) {
        case MenuBarItem::socTemp:
            parts.append(socText);
            break;
        case MenuBarItem::peakTemp:
            parts.append(u"Peak "_s + peakText);
            break;
        case MenuBarItem::ssdTemp:
            parts.append(u"SSD "_s + ssdText);
            break;
        case MenuBarItem::cpuUsage:
            // Unlike a temperature, a usage without its function shows as 0, not as dashes.
            parts.append(u"CPU "_s + DisplayFormat::fixed(readings.cpuUsage ? readings.cpuUsage() : 0.0, 0) + u'%');
            break;
        case MenuBarItem::gpuUsage:
            parts.append(u"GPU "_s + DisplayFormat::fixed(readings.gpuUsage ? readings.gpuUsage() : 0.0, 0) + u'%');
            break;
        case MenuBarItem::ramUsage:
            parts.append(u"RAM "_s + DisplayFormat::fixed(readings.ramUsage ? readings.ramUsage().percent : 0.0, 0)
                         + u'%');
            break;
        case MenuBarItem::serverStatus:
            parts.append(DisplayFormat::serverStatus(servers));
            break;
        }
    }

    // Hiding the label empties the title, but the pins still choose the symbol. With 3 servers
    // enabled and 2 up the warning symbol shows; with none enabled it cannot.
    return Content {
        .title = settings.showMenuBarLabel && !parts.isEmpty() ? u" "_s + parts.join(u" • "_s) : QString(),
        .symbolName = symbolName(enabled > 0 && up < enabled, settings),
    };
}
} // namespace StatusBarButton
