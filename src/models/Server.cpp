#include "Server.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "Hashing.h"
#include "JsonReader.h"

using namespace Qt::StringLiterals;

std::optional<Server> Server::fromJson(const QJsonObject &object)
{
    JsonReader reader(object);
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
    if (!reader.ok())
        return std::nullopt;
    if (metricsObject) {
        server.metrics = ServerMetrics::fromJson(*metricsObject);
        if (!server.metrics)
            return std::nullopt;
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

std::optional<QList<Server>> Server::decodeList(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Server> servers;
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        auto server = fromJson(value.toObject());
        if (!server)
            return std::nullopt;
        servers.append(*server);
    }
    return servers;
}

std::optional<QByteArray> Server::encodeList(const QList<Server> &servers)
{
    QJsonArray array;
    for (const Server &server : servers) {
        const auto object = server.toJson();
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
    return qHashOptional(server.metrics, qHashOptional(server.customSshKeyPath, seed));
}
