#pragma once

#include <chrono>
#include <optional>

#include <QString>

#include "ProcessRunner.h"
#include "models/ServerMetrics.h"

// Pieces the remote and the local collection share.
namespace SSHMetricsCollector
{
// Docker's per-container line for `docker ps --format`: one JSON object with the six fields.
[[nodiscard]] const QString &containerTemplate();

// The error sample of a run that did not end by itself (not started, timed out, stopped);
// nullopt when the program ended, whatever its status.
[[nodiscard]] std::optional<ServerMetrics> unfinishedRunSample(const ProcessOutcome &outcome,
                                                               std::chrono::milliseconds timeout);
} // namespace SSHMetricsCollector
