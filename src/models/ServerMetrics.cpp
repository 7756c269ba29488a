/*
 * Judges a host's sample and converts it to and from JSON. status draws on the error message, the
 * percentages and the container states, in that order of precedence. fromJson reads the flat
 * fields first and decodes the containers only once those are good; toJson refuses a sample with a
 * number that JSON cannot hold.
 */
#include "ServerMetrics.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>

#include "Hashing.h"
#include "JsonReader.h"
#include "Percent.h"

using namespace Qt::StringLiterals;

ServerMetrics ServerMetrics::offline(const QString &reason)
{
    // Members not named here keep their defaults, so gpuPercent is absent rather than 0.
    return ServerMetrics { .lastChecked = QDateTime::currentDateTimeUtc(), .errorMessage = reason };
}

double ServerMetrics::memoryPercent() const
{
    // A total of 0 gives 0 percent, so an unknown size never raises an alarm.
    return percentOf(memoryUsedMB, memoryTotalMB);
}

double ServerMetrics::diskPercent() const
{
    return percentOf(diskUsedGB, diskTotalGB);
}

ServerHealthStatus ServerMetrics::status() const
{
    // Must come first: an error sample has zero load and no containers, and would otherwise be
    // judged healthy.
    if (errorMessage)
        return ServerHealthStatus::offline;
    const double disk = diskPercent();
    const double memory = memoryPercent();
    // Limits are inclusive and one is enough; disk turns critical at 90, earlier than memory and
    // CPU at 95. GPU load plays no part.
    if (disk >= 90 || memory >= 95 || cpuPercent >= 95)
        return ServerHealthStatus::critical;
    // For example, 425 of 500 GB is 85 percent: below 90, so not critical, but at least 80, so a
    // warning.
    if (disk >= 80 || cpuPercent >= 80 || memory >= 85)
        return ServerHealthStatus::warning;
    // A single stopped container lowers the result to warning, never to critical. With no
    // containers all_of is true and the host is healthy.
    const bool allRunning =
        std::all_of(containers.cbegin(), containers.cend(), [](const ContainerInfo &c) { return c.isRunning(); });
    return allRunning ? ServerHealthStatus::healthy : ServerHealthStatus::warning;
}

std::optional<ServerMetrics> ServerMetrics::fromJson(const QJsonObject &object, QString *error)
{
    JsonReader reader(object);
    ServerMetrics metrics {
        .cpuPercent = reader.number(u"cpuPercent"),
        .gpuPercent = reader.optionalNumber(u"gpuPercent"),
        .memoryUsedMB = reader.number(u"memoryUsedMB"),
        .memoryTotalMB = reader.number(u"memoryTotalMB"),
        .diskUsedGB = reader.number(u"diskUsedGB"),
        .diskTotalGB = reader.number(u"diskTotalGB"),
        .uptimeString = reader.string(u"uptimeString"),
        .loadAvg1m = reader.number(u"loadAvg1m"),
    };
    const QJsonArray containers = reader.array(u"containers");
    metrics.latencyMs = reader.integer(u"latencyMs");
    metrics.lastChecked = reader.date(u"lastChecked");
    metrics.errorMessage = reader.optionalString(u"errorMessage");
    // An array that could not be read comes back empty, so without this check a bad field would
    // look like a host without containers.
    if (!reader.ok())
        return decodeFailure<ServerMetrics>(error, reader.error());
    for (qsizetype i = 0; i < containers.size(); ++i) {
        const QString where = u"container "_s + QString::number(i);
        if (!containers.at(i).isObject())
            return decodeFailure<ServerMetrics>(error, where + u" is not an object"_s);
        QString why;
        auto container = ContainerInfo::fromJson(containers.at(i).toObject(), &why);
        // One bad container rejects the whole sample.
        if (!container)
            return decodeFailure<ServerMetrics>(error, where + u": "_s + why);
        metrics.containers.append(*container);
    }
    return metrics;
}

std::optional<QJsonObject> ServerMetrics::toJson() const
{
    // An absent GPU value counts as 0 and passes. A new floating-point member belongs in this list
    // too, since JSON has no form for NaN or infinity.
    const double numbers[] = { cpuPercent, gpuPercent.value_or(0), memoryUsedMB, memoryTotalMB, diskUsedGB, diskTotalGB,
                               loadAvg1m };
    if (!std::all_of(std::begin(numbers), std::end(numbers), [](double n) { return std::isfinite(n); }))
        return std::nullopt;
    QJsonArray containerArray;
    for (const ContainerInfo &container : containers)
        containerArray.append(container.toJson());
    QJsonObject object {
        { u"cpuPercent"_s, cpuPercent },       { u"memoryUsedMB"_s, memoryUsedMB },
        { u"memoryTotalMB"_s, memoryTotalMB }, { u"diskUsedGB"_s, diskUsedGB },
        { u"diskTotalGB"_s, diskTotalGB },     { u"uptimeString"_s, uptimeString },
        { u"loadAvg1m"_s, loadAvg1m },         { u"containers"_s, containerArray },
        { u"latencyMs"_s, latencyMs },         { u"lastChecked"_s, ReferenceDate::toSeconds(lastChecked) },
    };
    // Optional keys are written only when present, so absence survives a round trip.
    if (gpuPercent)
        object.insert(u"gpuPercent"_s, *gpuPercent);
    if (errorMessage)
        object.insert(u"errorMessage"_s, *errorMessage);
    return object;
}

size_t qHash(const ServerMetrics &metrics, size_t seed) noexcept
{
    seed = qHashMulti(seed,
                      metrics.cpuPercent,
                      metrics.memoryUsedMB,
                      metrics.memoryTotalMB,
                      metrics.diskUsedGB,
                      metrics.diskTotalGB,
                      metrics.uptimeString,
                      metrics.loadAvg1m,
                      metrics.containers,
                      metrics.latencyMs,
                      metrics.lastChecked);
    // The optionals are chained in through the seed, so an absent GPU value and a present 0 feed
    // the hash differently.
    return qHashOptional(metrics.errorMessage, qHashOptional(metrics.gpuPercent, seed));
}
