#pragma once

#include <optional>

#include <QString>

// Health that follows from one sample; `checking` only comes from the store's overall status.
enum class ServerHealthStatus
{
    healthy,
    warning,
    critical,
    offline,
    checking
};

namespace ServerHealthStatusInfo
{
[[nodiscard]] QString rawValue(ServerHealthStatus status);
[[nodiscard]] QString icon(ServerHealthStatus status); // symbol name
[[nodiscard]] std::optional<ServerHealthStatus> fromRawValue(QStringView raw);
} // namespace ServerHealthStatusInfo
