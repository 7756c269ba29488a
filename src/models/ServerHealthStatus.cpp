#include "ServerHealthStatus.h"

#include <array>

namespace
{
struct StatusRow
{
    ServerHealthStatus status;
    const char16_t *raw;
    const char16_t *icon;
};

constexpr std::array<StatusRow, 5> statusRows { {
    { ServerHealthStatus::healthy, u"healthy", u"checkmark.circle.fill" },
    { ServerHealthStatus::warning, u"warning", u"exclamationmark.triangle.fill" },
    { ServerHealthStatus::critical, u"critical", u"xmark.octagon.fill" },
    { ServerHealthStatus::offline, u"offline", u"slash.circle.fill" },
    { ServerHealthStatus::checking, u"checking", u"arrow.triangle.2.circlepath" },
} };

const StatusRow &rowOf(ServerHealthStatus status)
{
    return statusRows[static_cast<std::size_t>(status)];
}
} // namespace

namespace ServerHealthStatusInfo
{
QString rawValue(ServerHealthStatus status)
{
    return QString::fromUtf16(rowOf(status).raw);
}

QString icon(ServerHealthStatus status)
{
    return QString::fromUtf16(rowOf(status).icon);
}

std::optional<ServerHealthStatus> fromRawValue(QStringView raw)
{
    for (const auto &row : statusRows) {
        if (raw == QStringView(row.raw))
            return row.status;
    }
    return std::nullopt;
}
} // namespace ServerHealthStatusInfo
