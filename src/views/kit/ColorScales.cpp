#include "views/kit/ColorScales.h"

#include "views/kit/Palette.h"

namespace ColorScales
{
QColor statusColor(const Server &server)
{
    if (!server.isEnabled || !server.metrics)
        return Palette::gray();
    switch (server.metrics->status()) {
    case ServerHealthStatus::healthy:
        return Palette::green();
    case ServerHealthStatus::warning:
        return Palette::orange();
    case ServerHealthStatus::critical:
    case ServerHealthStatus::offline:
        return Palette::red();
    case ServerHealthStatus::checking:
        return Palette::blue();
    }
    return Palette::gray();
}

QColor barColor(double percent)
{
    if (percent >= 90)
        return Palette::red();
    if (percent >= 80)
        return Palette::orange();
    return Palette::blue();
}

QColor usageColor(double percent)
{
    // Comparisons with NaN are false, so NaN falls through to green.
    if (percent >= 85)
        return Palette::red();
    if (percent >= 65)
        return Palette::orange();
    return Palette::green();
}

QColor temperatureColor(double celsius)
{
    // Written as "below" tests, so NaN falls through to red.
    if (celsius < 55)
        return Palette::green();
    if (celsius < 75)
        return Palette::orange();
    return Palette::red();
}
} // namespace ColorScales
