#include "StatusBarButton.h"

#include <algorithm>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace
{
QString degrees(double celsius)
{
    return QString::asprintf("%.0f", celsius) + u"°C"_s;
}

QString serverText(qsizetype enabled, qsizetype up)
{
    if (enabled == 0)
        return u"0"_s;
    if (up == enabled)
        return QString::number(up) + u" OK"_s;
    if (up == 0)
        return u"ALL OFF"_s;
    return QString::number(up) + u'/' + QString::number(enabled) + u" OK"_s;
}

QString symbolName(bool anyDown, const AppSettings &settings)
{
    if (anyDown)
        return u"exclamationmark.triangle.fill"_s;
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
    // Paused servers count nowhere; an enabled one answers when its sample carries no error.
    const qsizetype enabled =
        std::count_if(servers.begin(), servers.end(), [](const Server &s) { return s.isEnabled; });
    const qsizetype up = std::count_if(servers.begin(), servers.end(), [](const Server &s) {
        return s.isEnabled && s.metrics && s.metrics->status() != ServerHealthStatus::offline;
    });

    const MacHardwareCollector::QuickThermals thermals =
        readings.thermals ? readings.thermals() : MacHardwareCollector::QuickThermals {};
    const QString socText = thermals.avgSoc > 0 ? degrees(thermals.avgSoc) : u"--°C"_s;
    const QString peakText = thermals.peakSoc > 0 ? degrees(thermals.peakSoc) : u"--°C"_s;
    const QString ssdText = thermals.ssd ? degrees(*thermals.ssd) : u"--°C"_s;

    QStringList parts;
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
            parts.append(QString::asprintf("CPU %.0f%%", readings.cpuUsage ? readings.cpuUsage() : 0.0));
            break;
        case MenuBarItem::gpuUsage:
            parts.append(QString::asprintf("GPU %.0f%%", readings.gpuUsage ? readings.gpuUsage() : 0.0));
            break;
        case MenuBarItem::ramUsage:
            parts.append(QString::asprintf("RAM %.0f%%", readings.ramUsage ? readings.ramUsage().percent : 0.0));
            break;
        case MenuBarItem::serverStatus:
            parts.append(serverText(enabled, up));
            break;
        }
    }

    return Content {
        .title = settings.showMenuBarLabel && !parts.isEmpty() ? u" "_s + parts.join(u" • "_s) : QString(),
        .symbolName = symbolName(enabled > 0 && up < enabled, settings),
    };
}
} // namespace StatusBarButton
