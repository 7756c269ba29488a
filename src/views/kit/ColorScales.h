#pragma once

#include <QColor>

#include "models/Server.h"

// The colour rules of the views, one function each.
namespace ColorScales
{
// A card's status dot: gray while paused or before the first sample, else by the sample's health.
[[nodiscard]] QColor statusColor(const Server &server);
// Metric bars: red from 90, orange from 80, else blue.
[[nodiscard]] QColor barColor(double percent);
// Utilisation figures: red from 85, orange from 65, else green (NaN too).
[[nodiscard]] QColor usageColor(double percent);
// Temperatures: green below 55, orange below 75, else red (NaN too).
[[nodiscard]] QColor temperatureColor(double celsius);
} // namespace ColorScales
