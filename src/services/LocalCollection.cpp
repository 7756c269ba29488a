/*
 * Samples the machine the program runs on. CPU, GPU, memory and disk figures are read in-process
 * from the host, then written as arguments onto the end of a shell script. The script adds the
 * load and the container list and prints one JSON line, which is parsed into the sample. One timer
 * spans the readings and the shell run.
 */
#include "LocalCollection.h"

#include "CollectionRun.h"
#include "MacHardwareCollector.h"
#include "ProcessRunner.h"

using namespace Qt::StringLiterals;

namespace
{
// Completed by localCommand: six numbers, then the load and the container list, each one argument.
// The load comes from /proc/loadavg, the file this platform keeps it in.
const QString localScript = uR"SH(cpu_load=$(awk '{print $1}' /proc/loadavg 2>/dev/null || echo "1.0")

docker_json="[]"
DOCKER_BIN=""
if command -v docker >/dev/null 2>&1; then
    DOCKER_BIN="docker"
elif [ -x "$HOME/.orbstack/bin/docker" ]; then
    DOCKER_BIN="$HOME/.orbstack/bin/docker"
elif [ -x "/opt/homebrew/bin/docker" ]; then
    DOCKER_BIN="/opt/homebrew/bin/docker"
fi

if [ -n "$DOCKER_BIN" ]; then
    d_list=$("$DOCKER_BIN" ps -a --format ')SH"_s
    + SSHMetricsCollector::containerTemplate() + uR"SH(' 2>/dev/null | paste -sd, -)
    if [ -n "$d_list" ]; then
        docker_json="[$d_list]"
    fi
fi

printf '{"cpu":%.1f,"gpu":%.1f,"mem_used":%.0f,"mem_total":%.0f,"disk_used":%.1f,"disk_total":%.1f,"load":%s,"uptime":"local","containers":%s}\n' \
    )SH"_s;

// The shortest text that reads back as the same double; printf formats it again.
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
} // namespace

namespace SSHMetricsCollector
{
// The script ends in a backslash and newline, so these arguments continue its printf and must
// follow the order of the format's placeholders. Memory is multiplied by 1024 (16 becomes 16384)
// while disk sizes go out as they are. The quotes keep the load and the JSON one argument each,
// whatever spaces they hold.
QString localCommand(const LocalReadings &readings)
{
    return localScript + number(readings.cpuPercent) + u' ' + number(readings.gpuPercent) + u' '
        + number(readings.memoryUsedGB * 1024) + u' ' + number(readings.memoryTotalGB * 1024) + u' '
        + number(readings.diskUsedGB) + u' ' + number(readings.diskTotalGB) + u" \"$cpu_load\" \"$docker_json\""_s;
}

ServerMetrics runLocalCommand(const QString &command, const QElapsedTimer &started, const Options &options)
{
    const ProcessOutcome outcome =
        ProcessRunner::run(u"/bin/sh"_s, { u"-c"_s, command }, options.timeout, options.stop);
    // Taken before parsing, so that adds nothing; whole milliseconds, rounded down (1,999,999 ns
    // gives 1).
    const qint64 latencyMs = started.nsecsElapsed() / 1000000;
    // The exit status is not looked at: whatever the shell printed is parsed.
    const auto unfinished = unfinishedRunSample(outcome, options.timeout);
    // An unfinished run yields its error sample, and any output it printed before stopping is
    // dropped.
    ServerMetrics metrics = unfinished ? *unfinished : parseMetrics(outcome.standardOutput, latencyMs);
    // Set on both paths, so a failed sample carries its time too.
    metrics.lastChecked = options.clock.now();
    return metrics;
}

ServerMetrics collectLocal(const Server &, const Options &options)
{
    // Started before the host is read, so the latency includes the time those readings take.
    QElapsedTimer started;
    started.start();
    HostReadings &host = options.host ? *options.host : MacHardwareCollector::defaultHost();
    const double cpu = MacHardwareCollector::queryCpuUsage(host);
    const double gpu = MacHardwareCollector::queryGpuUsage(host);
    const MacHardwareCollector::RamUsage ram = MacHardwareCollector::queryRamUsage(host);
    const MacHardwareCollector::DiskUsage disk = MacHardwareCollector::queryDiskUsage(host);
    return runLocalCommand(localCommand({ .cpuPercent = cpu,
                                          .gpuPercent = gpu,
                                          .memoryUsedGB = ram.usedGB,
                                          .memoryTotalGB = ram.totalGB,
                                          .diskUsedGB = disk.usedGB,
                                          .diskTotalGB = disk.totalGB }),
                           started,
                           options);
}
} // namespace SSHMetricsCollector
