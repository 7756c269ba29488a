#include "SSHMetricsCollector.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include "models/JsonReader.h"

using namespace Qt::StringLiterals;

namespace
{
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
ServerMetrics collect(const Server &server, const Options &options)
{
    return server.isLocal ? collectLocal(server, options) : collectRemote(server, options);
}

ServerMetrics collectRemote(const Server &, const Options &)
{
    return ServerMetrics::offline(u"Not available"_s);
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
    metrics.gpuPercent = reader.optionalNumber(u"gpu");
    metrics.memoryUsedMB = reader.optionalNumber(u"mem_used").value_or(0);
    metrics.memoryTotalMB = reader.optionalNumber(u"mem_total").value_or(0);
    metrics.diskUsedGB = reader.optionalNumber(u"disk_used").value_or(0);
    metrics.diskTotalGB = reader.optionalNumber(u"disk_total").value_or(0);
    metrics.uptimeString = reader.optionalString(u"uptime").value_or(QString());
    metrics.loadAvg1m = reader.optionalNumber(u"load").value_or(0);
    if (const auto containers = reader.optionalArray(u"containers"))
        metrics.containers = readContainers(*containers, reader);
    if (!reader.ok())
        return failed(reader.error());

    metrics.latencyMs = latencyMs;
    metrics.lastChecked = QDateTime::currentDateTimeUtc();
    return metrics;
}

bool restartContainer(const Server &, const QString &, const Options &)
{
    return false;
}
} // namespace SSHMetricsCollector
