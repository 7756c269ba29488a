#pragma once

#include <chrono>
#include <stop_token>

#include <QByteArray>
#include <QString>

#include "Clock.h"
#include "models/Server.h"
#include "models/ServerMetrics.h"

class HostReadings;

// Turns one server into one sample: over SSH, or through a local shell for the local machine.
// Every operation blocks while its process runs: call from a pool thread. Nothing here throws.
namespace SSHMetricsCollector
{
using namespace std::chrono_literals;

// Seams for tests; production uses the defaults.
struct Options
{
    QString sshProgram = QStringLiteral("/usr/bin/ssh");
    std::chrono::milliseconds timeout = 30s; // a run still going after this is killed
    std::stop_token stop = {}; // requested when the owner goes away: the run is killed
    HostReadings *host = nullptr; // the local machine's readings; nullptr: the real host
    Clock clock = {}; // what a sample's time is read from
};

// Local servers through the local shell, all others over SSH. Never fails: an error sample instead.
[[nodiscard]] ServerMetrics collect(const Server &server, const Options &options = {});
[[nodiscard]] ServerMetrics collectRemote(const Server &server, const Options &options = {});
[[nodiscard]] ServerMetrics collectLocal(const Server &server, const Options &options = {});

// One collection line into a sample; a line that cannot be read gives an error sample.
[[nodiscard]] ServerMetrics parseMetrics(const QByteArray &line, qint64 latencyMs);

// True when the restart command ran and exited with status 0.
[[nodiscard]] bool restartContainer(const Server &server, const QString &containerId, const Options &options = {});
} // namespace SSHMetricsCollector
