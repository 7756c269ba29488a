/*
 * Maps each health status to its stored name and icon through one constant table, and finds a
 * status again from its name.
 */
#include "ServerHealthStatus.h"

#include "NameTable.h"

namespace
{
struct StatusRow
{
    const char16_t *raw;
    const char16_t *icon;
};

// Row order must follow the enumeration, because lookups by status use its numeric value as the
// index.
constexpr NameTable<ServerHealthStatus, StatusRow, 5> statusRows { { {
    { u"healthy", u"checkmark.circle.fill" },
    { u"warning", u"exclamationmark.triangle.fill" },
    { u"critical", u"xmark.octagon.fill" },
    { u"offline", u"slash.circle.fill" },
    { u"checking", u"arrow.triangle.2.circlepath" },
} } };

} // namespace

namespace ServerHealthStatusInfo
{
QString rawValue(ServerHealthStatus status)
{
    return statusRows.rawValue(status);
}

QString icon(ServerHealthStatus status)
{
    return QString::fromUtf16(statusRows[status].icon);
}

std::optional<ServerHealthStatus> fromRawValue(QStringView raw)
{
    return statusRows.fromRawValue(raw);
}
} // namespace ServerHealthStatusInfo
