/*
 * Takes one sample of a server by running a shell script through the ssh client and reading the
 * single JSON line it prints; container restarts use the same argument builder. collectRemote()
 * checks the destination, runs the process, sorts out the ways a run can end and hands the output
 * to parseMetrics(). Failures on this path come back as offline samples with a message, so callers
 * handle one result type. No changing state is kept between calls, which lets several pool threads
 * work at once. The keys printed by the remote script and those read in parseMetrics() have to be
 * changed together.
 */
#include "SSHMetricsCollector.h"

#include <pwd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>

#include "CollectionRun.h"
#include "ProcessRunner.h"
#include "Shell.h"
#include "models/JsonReader.h"

using namespace Qt::StringLiterals;

namespace
{
// Runs on the remote login shell and prints one collection line. The CPU step takes the number
// before "id" rather than a fixed field: an idle host prints "ni,100.0 id," and a fixed field
// would then be "id,", which aborts the shell's arithmetic and loses the whole line.
const QString remoteScript = uR"sh(uptime_str=$(uptime | awk -F'( |,|up )+' '{print $4}' 2>/dev/null) || uptime_str=""
load_1m=$(awk '{print $1}' /proc/loadavg 2>/dev/null) || load_1m="0"
cpu_idle=$(LC_ALL=C top -bn1 2>/dev/null | awk -F'[ ,]+' '/Cpu\(s\)/ {for (i = 2; i <= NF; i++) if ($i == "id") {print $(i-1); exit}}' | cut -d. -f1) || cpu_idle=""
case $cpu_idle in
    '' | *[!0-9]*) cpu_used=0 ;;
    *) cpu_used=$((100 - cpu_idle)) ;;
esac
mem_total=$(awk '/MemTotal/ {print int($2/1024)}' /proc/meminfo 2>/dev/null) || mem_total="0"
mem_avail=$(awk '/MemAvailable/ {print int($2/1024)}' /proc/meminfo 2>/dev/null) || mem_avail="0"
mem_used=$((mem_total - mem_avail))
if [ -d /System/Volumes/Data ]; then
    disk_line=$(df -P -k /System/Volumes/Data 2>/dev/null | tail -n 1)
else
    disk_line=$(df -P -k / 2>/dev/null | tail -n 1)
fi
disk_total=$(echo "$disk_line" | awk '{printf "%.1f", $2/1024/1024}')
disk_used=$(echo "$disk_line" | awk '{printf "%.1f", $3/1024/1024}')
docker_json="[]"
if command -v docker >/dev/null 2>&1; then
    d_list=$(docker ps -a --format ')sh"_s
    + SSHMetricsCollector::containerTemplate() + uR"sh(' 2>/dev/null | paste -sd, -)
    if [ -n "$d_list" ]; then
        docker_json="[${d_list}]"
    fi
fi
printf '{"cpu":%s,"mem_used":%s,"mem_total":%s,"disk_used":%s,"disk_total":%s,"load":%s,"uptime":"%s","containers":%s}\n' \
    "${cpu_used:-0}" "${mem_used:-0}" "${mem_total:-0}" "${disk_used:-0}" "${disk_total:-0}" "${load_1m:-0}" "${uptime_str}" "${docker_json}"
)sh"_s;

// "~" and "~/..." become the home folder, "~name/..." that user's home; anything else stays.
QString expandTilde(const QString &path)
{
    if (!path.startsWith(u'~'))
        return path;
    const qsizetype slash = path.indexOf(u'/');
    // For "~bob/key" the slash is at 4, so mid(1, 3) gives "bob". For "~bob" the length -1 takes
    // the rest, and for "~/key" the length is 0 and the name empty.
    const QString name = path.mid(1, slash < 0 ? -1 : slash - 1);
    QString home;
    if (name.isEmpty()) {
        home = QDir::homePath();
    } else {
        // The reentrant form: collections run on several pool threads at once.
        passwd entry {};
        passwd *found = nullptr;
        // The strings that entry points to live in this buffer, so pw_dir is copied into a QString
        // before the block ends. An entry too large for it makes the call fail and the path stays
        // as written.
        char buffer[4096];
        // An unknown user is no error for getpwnam_r: it returns 0 and leaves found null, so both
        // are tested.
        if (::getpwnam_r(name.toLocal8Bit().constData(), &entry, buffer, sizeof buffer, &found) != 0 || !found)
            return path;
        home = QString::fromLocal8Bit(found->pw_dir);
    }
    // mid(slash) keeps the slash itself: "~/.ssh/key" with the home "/home/bob" gives
    // "/home/bob/.ssh/key".
    return slash < 0 ? home : home + path.mid(slash);
}

// The options shared by collection and restart, up to and including the destination.
QStringList sshArguments(const Server &server, bool quiet)
{
    // BatchMode keeps ssh from asking for a password or passphrase, which would hold the pool
    // thread until the run's timeout. ConnectTimeout limits connecting alone to 5 seconds.
    QStringList arguments { u"-o"_s, u"BatchMode=yes"_s, u"-o"_s, u"ConnectTimeout=5"_s };
    // Collection shows standard error to the user as the offline message, so lesser log output is
    // kept out of it. A restart ignores that text and passes false.
    if (quiet)
        arguments << u"-o"_s << u"LogLevel=ERROR"_s;
    arguments << u"-p"_s << QString::number(server.port);
    if (server.customSshKeyPath && !server.customSshKeyPath->isEmpty())
        arguments << u"-i"_s << expandTilde(*server.customSshKeyPath);
    // The destination has to stay last: ssh takes whatever a caller appends after it as the remote
    // command.
    arguments << server.user + u'@' + server.host;
    return arguments;
}

// Strict UTF-8: nullopt when the bytes are not valid.
std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error; otherwise the decoder
    // would hold it back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy proxy and the conversion to QString does the work. With auto here,
    // hasError() would be asked before anything was decoded.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The containers array of a collection line; one incomplete element fails the reader.
QList<ContainerInfo> readContainers(const QJsonArray &array, JsonReader &line)
{
    QList<ContainerInfo> containers;
    containers.reserve(array.size());
    for (qsizetype i = 0; i < array.size() && line.ok(); ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isObject()) {
            line.fail(u"container %1 is not an object"_s.arg(i));
            break;
        }
        // Each element has its own reader, so its error can be passed on with the element's index,
        // counted from 0: a second container without "image" fails the line with "container 1:
        // ...". Only "ports" may be absent and then becomes empty.
        JsonReader reader(element.toObject());
        const QString id = reader.string(u"id");
        const QString name = reader.string(u"name");
        const QString image = reader.string(u"image");
        const QString status = reader.string(u"status");
        const QString state = reader.string(u"state");
        const QString ports = reader.optionalString(u"ports").value_or(QString());
        if (!reader.ok()) {
            line.fail(u"container %1: "_s.arg(i) + reader.error());
            break;
        }
        containers.append(ContainerInfo::make(id, name, image, status, state, ports));
    }
    return containers;
}
} // namespace

namespace SSHMetricsCollector
{
// Docker prints one such JSON object per container and the script joins them with commas into an
// array. The text sits between single quotes there, so it must not contain one. The static is
// built on the first call, which matters because remoteScript calls this during static
// initialisation.
const QString &containerTemplate()
{
    static const QString text =
        u"{\"id\":\"{{.ID}}\",\"name\":\"{{.Names}}\",\"image\":\"{{.Image}}\",\"status\":\"{{.Status}}\",\"state\":\"{{.State}}\",\"ports\":\"{{.Ports}}\"}"_s;
    return text;
}

// Covers the runs that have no exit status worth reading. For Crashed and Finished it gives
// nullopt and leaves the verdict to the caller.
std::optional<ServerMetrics> unfinishedRunSample(const ProcessOutcome &outcome, std::chrono::milliseconds timeout)
{
    switch (outcome.status) {
    case ProcessOutcome::Status::FailedToStart:
        return ServerMetrics::offline(outcome.errorString);
    case ProcessOutcome::Status::TimedOut:
        // Dividing as a double keeps fractions: 30000 ms reads "30", 1500 ms reads "1.5".
        return ServerMetrics::offline(
            u"Timed out after %1 seconds"_s.arg(QString::number(static_cast<double>(timeout.count()) / 1000.0)));
    case ProcessOutcome::Status::Cancelled:
        return ServerMetrics::offline(u"Cancelled"_s);
    case ProcessOutcome::Status::Crashed:
    case ProcessOutcome::Status::Finished:
        break;
    }
    return std::nullopt;
}

ServerMetrics collect(const Server &server, const Options &options)
{
    // The flag alone decides: a server whose host is "localhost" but whose isLocal is false still
    // goes over SSH.
    return server.isLocal ? collectLocal(server, options) : collectRemote(server, options);
}

ServerMetrics collectRemote(const Server &server, const Options &options)
{
    // The lambda is called at once so that its early returns all pass through the assignment of
    // lastChecked below, which also replaces the time parseMetrics() set.
    ServerMetrics metrics = [&] {
        QElapsedTimer clock;
        clock.start();
        if (!Shell::isSafeSshDestination(server.user, server.host))
            return ServerMetrics::offline(u"Invalid user or host name"_s);

        const ProcessOutcome outcome = ProcessRunner::run(
            options.sshProgram, sshArguments(server, true) << remoteScript, options.timeout, options.stop);
        // This spans the whole run, with connecting, login and the script, and is not a network
        // round trip. Fractions are cut: 1,999,999 ns counts as 1 ms.
        const qint64 latencyMs = clock.nsecsElapsed() / 1'000'000;

        if (auto unfinished = unfinishedRunSample(outcome, options.timeout))
            return *unfinished;

        // A client ended by a signal has no exit status of 0 either: it is read as a failed run.
        if (outcome.status != ProcessOutcome::Status::Finished || outcome.exitCode != 0) {
            // The message is ssh's own text where there is one, the exit code where the bytes are
            // not valid UTF-8, and a general text where only whitespace was printed.
            const std::optional<QString> error = decodeUtf8(outcome.standardError);
            if (!error)
                return ServerMetrics::offline(u"SSH exited with code "_s + QString::number(outcome.exitCode));
            const QString message = error->trimmed();
            return ServerMetrics::offline(message.isEmpty() ? u"Connection refused / timeout"_s : message);
        }

        const std::optional<QString> output = decodeUtf8(outcome.standardOutput);
        if (!output)
            return ServerMetrics::offline(u"Invalid response from server"_s);
        // Trimming removes the newline that printf adds. Other text around the line would make the
        // JSON parse fail.
        return parseMetrics(output->trimmed().toUtf8(), latencyMs);
    }();
    metrics.lastChecked = options.clock.now();
    return metrics;
}

ServerMetrics parseMetrics(const QByteArray &line, qint64 latencyMs)
{
    const auto failed = [](const QString &description) {
        return ServerMetrics::offline(u"Failed to parse metrics: "_s + description);
    };

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failed(parseError.errorString() + u" at offset "_s + QString::number(parseError.offset));
    if (!document.isObject())
        return failed(u"the line is not a JSON object"_s);

    // Every key is optional and null counts as absent, but a present value of the wrong type
    // loses the whole line.
    JsonReader reader(document.object());
    ServerMetrics metrics;
    metrics.cpuPercent = reader.optionalNumber(u"cpu").value_or(0);
    // Stays optional so that no reading differs from 0 %; the remote script prints no such key.
    metrics.gpuPercent = reader.optionalNumber(u"gpu");
    metrics.memoryUsedMB = reader.optionalNumber(u"mem_used").value_or(0);
    metrics.memoryTotalMB = reader.optionalNumber(u"mem_total").value_or(0);
    metrics.diskUsedGB = reader.optionalNumber(u"disk_used").value_or(0);
    metrics.diskTotalGB = reader.optionalNumber(u"disk_total").value_or(0);
    metrics.uptimeString = reader.optionalString(u"uptime").value_or(QString());
    metrics.loadAvg1m = reader.optionalNumber(u"load").value_or(0);
    if (const auto containers = reader.optionalArray(u"containers"))
        metrics.containers = readContainers(*containers, reader);
    // One test after all the reads is enough because the reader keeps its failure. It has to come
    // after the containers, which report into the same reader.
    if (!reader.ok())
        return failed(reader.error());

    metrics.latencyMs = latencyMs;
    metrics.lastChecked = QDateTime::currentDateTimeUtc();
    return metrics;
}

bool restartContainer(const Server &server, const QString &containerId, const Options &options)
{
    // The id becomes part of a command line that a shell parses, locally through sh -c and
    // remotely in the login shell, so it is quoted once for that shell.
    const QString id = Shell::quote(containerId);
    QString program;
    QStringList arguments;
    if (server.isLocal) {
        program = u"/bin/sh"_s;
        // The second docker is tried whenever the first fails, not only when it is missing. The
        // exit status is that of the last one run, so success of either counts. The tilde stays
        // outside the quotes for the shell to expand.
        arguments = { u"-c"_s, u"docker restart "_s + id + u" 2>/dev/null || ~/.orbstack/bin/docker restart "_s + id };
    } else {
        if (!Shell::isSafeSshDestination(server.user, server.host))
            return false;
        program = options.sshProgram;
        arguments = sshArguments(server, false) << u"docker restart "_s + id;
    }
    const ProcessOutcome outcome = ProcessRunner::run(program, arguments, options.timeout, options.stop);
    return outcome.status == ProcessOutcome::Status::Finished && outcome.exitCode == 0;
}
} // namespace SSHMetricsCollector
