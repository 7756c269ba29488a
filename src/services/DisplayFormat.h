#pragma once

#include <QList>
#include <QString>

#include "models/Server.h"

// Texts that the status item and the views both show. Numbers are formatted as printf does in the
// "C" locale: a full stop as the separator, and an exact half rounds to even (42.5 -> "42").
namespace DisplayFormat
{
// printf's "%.<precision>f".
[[nodiscard]] QString fixed(double value, int precision);
// "%.0f°C".
[[nodiscard]] QString degrees(double celsius);
// The enabled servers, and those of them that answer (they have a sample without an error). A
// paused server counts nowhere.
struct ServerCount
{
    qsizetype enabled = 0;
    qsizetype up = 0;

    bool operator==(const ServerCount &) const = default;
};
[[nodiscard]] ServerCount countServers(const QList<Server> &servers);
// How many enabled servers answer: "0" with none enabled, "N OK" when all do, "ALL OFF" when none
// does, else "U/N OK".
[[nodiscard]] QString serverStatus(const QList<Server> &servers);
} // namespace DisplayFormat
