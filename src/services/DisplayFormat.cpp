/*
 * Turns numbers and server lists into short display texts and keeps nothing between calls.
 * Temperatures go through the same fixed-point formatter as other numbers, and the status text is
 * worded from the enabled and answering counts.
 */
#include "DisplayFormat.h"

#include <algorithm>
#include <array>
#include <charconv>

using namespace Qt::StringLiterals;

namespace DisplayFormat
{
QString fixed(double value, int precision)
{
    // to_chars with a precision is defined as printf in the "C" locale, whatever LC_NUMERIC says.
    std::array<char, 400> buffer {};
    // The largest finite double has 309 integer digits, so with sign and point the buffer holds up
    // to 89 decimals; a longer result reports an error and falls to QString.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return QString::number(value, 'f', precision);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString degrees(double celsius)
{
    return fixed(celsius, 0) + u"°C"_s;
}

ServerCount countServers(const QList<Server> &servers)
{
    const auto answers = [](const Server &s) {
        return s.isEnabled && s.metrics && s.metrics->status() != ServerHealthStatus::offline;
    };
    return ServerCount {
        .enabled = std::count_if(servers.begin(), servers.end(), [](const Server &s) { return s.isEnabled; }),
        .up = std::count_if(servers.begin(), servers.end(), answers),
    };
}

QString serverStatus(const QList<Server> &servers)
{
    const auto [enabled, up] = countServers(servers);
    // Tested first: with none enabled both counts are 0, and the next test would give "0 OK".
    if (enabled == 0)
        return u"0"_s;
    if (up == enabled)
        return QString::number(up) + u" OK"_s;
    if (up == 0)
        return u"ALL OFF"_s;
    return QString::number(up) + u'/' + QString::number(enabled) + u" OK"_s;
}
} // namespace DisplayFormat
