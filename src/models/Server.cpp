/*
 * Converts servers to and from JSON, singly and as whole lists, and hashes them. decodeList parses
 * the bytes and passes each element to fromJson, which hands a nested sample to ServerMetrics;
 * encodeList goes the opposite way through toJson. Either direction is all or nothing, and on
 * reading each level puts its position in front of the error from below.
 */
#include "Server.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "Hashing.h"
#include "JsonReader.h"

using namespace Qt::StringLiterals;

std::optional<Server> Server::fromJson(const QJsonObject &object, QString *error)
{
    JsonReader reader(object);
    // The initializers run in member order, so with several bad fields the error names the first
    // one in this order.
    Server server { .id = reader.uuid(u"id"),
                    .name = reader.string(u"name"),
                    .host = reader.string(u"host"),
                    .user = reader.string(u"user"),
                    .port = reader.integer(u"port"),
                    .isLocal = reader.boolean(u"isLocal"),
                    .dockerEnabled = reader.boolean(u"dockerEnabled"),
                    .customSshKeyPath = reader.optionalString(u"customSshKeyPath"),
                    .isEnabled = reader.boolean(u"isEnabled") };
    const auto metricsObject = reader.optionalObject(u"metrics");
    // Must come before the sample is decoded: a metrics value of the wrong type also gives nullopt
    // and would otherwise pass for a server without a sample.
    if (!reader.ok())
        return decodeFailure<Server>(error, reader.error());
    if (metricsObject) {
        QString why;
        server.metrics = ServerMetrics::fromJson(*metricsObject, &why);
        // The key was present, so nullopt here means a failed decode, not a missing sample.
        if (!server.metrics)
            return decodeFailure<Server>(error, u"metrics: "_s + why);
    }
    return server;
}

std::optional<QJsonObject> Server::toJson() const
{
    QJsonObject object { { u"id"_s, uuidText(id) },
                         { u"name"_s, name },
                         { u"host"_s, host },
                         { u"user"_s, user },
                         { u"port"_s, port },
                         { u"isLocal"_s, isLocal },
                         { u"dockerEnabled"_s, dockerEnabled },
                         { u"isEnabled"_s, isEnabled } };
    // Absent optionals are left out rather than written as null; a present but empty path is still
    // written.
    if (customSshKeyPath)
        object.insert(u"customSshKeyPath"_s, *customSshKeyPath);
    if (metrics) {
        const auto metricsObject = metrics->toJson();
        if (!metricsObject)
            return std::nullopt;
        object.insert(u"metrics"_s, *metricsObject);
    }
    return object;
}

std::optional<QList<Server>> Server::decodeList(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // An empty array is no problem and gives an empty list, which callers can tell from nullopt.
    if (const QString problem = documentProblem(parseError, document.isArray(), u"an array"); !problem.isEmpty())
        return decodeFailure<QList<Server>>(error, problem);
    QList<Server> servers;
    const QJsonArray array = document.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString where = u"server "_s + QString::number(i);
        if (!array.at(i).isObject())
            return decodeFailure<QList<Server>>(error, where + u" is not an object"_s);
        QString why;
        auto server = fromJson(array.at(i).toObject(), &why);
        // Prefixes add up to a path, for example: server 2: metrics: container 0: "name" is
        // missing. Indexes count from 0.
        if (!server)
            return decodeFailure<QList<Server>>(error, where + u": "_s + why);
        servers.append(*server);
    }
    return servers;
}

std::optional<QByteArray> Server::encodeList(const QList<Server> &servers)
{
    QJsonArray array;
    for (const Server &server : servers) {
        const auto object = server.toJson();
        // One server that cannot be written stops the whole list, so no shortened list is returned
        // as if complete.
        if (!object)
            return std::nullopt;
        array.append(*object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

size_t qHash(const Server &server, size_t seed) noexcept
{
    seed = qHashMulti(seed,
                      server.id,
                      server.name,
                      server.host,
                      server.user,
                      server.port,
                      server.isLocal,
                      server.dockerEnabled,
                      server.isEnabled);
    // The hash so far is the seed for the path, and that result is the seed for the sample.
    return qHashOptional(server.metrics, qHashOptional(server.customSshKeyPath, seed));
}
