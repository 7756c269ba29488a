/*
 * Builds, reads, writes and hashes container records. Collected values go through make, which
 * cleans the name; stored ones go through fromJson, which reads all six fields with one JsonReader
 * and checks for failure once. toJson writes the same six keys that fromJson requires, so a
 * written record can be read back.
 */
#include "ContainerInfo.h"

#include "JsonReader.h"

using namespace Qt::StringLiterals;

ContainerInfo ContainerInfo::make(const QString &id,
                                  const QString &name,
                                  const QString &image,
                                  const QString &status,
                                  const QString &state,
                                  const QString &ports)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    // Slashes go from both ends but stay inside: "/web/" gives begin 1, end 4 and "web". The begin
    // < end test comes first so that an empty or all-slash name ends as empty text instead of
    // indexing past its end.
    while (begin < end && name.at(begin) == u'/')
        ++begin;
    while (end > begin && name.at(end - 1) == u'/')
        --end;
    return ContainerInfo {
        .id = id, .name = name.mid(begin, end - begin), .image = image, .status = status, .state = state, .ports = ports
    };
}

bool ContainerInfo::isRunning() const
{
    // Case is ignored, so "Running" counts too; an empty state does not.
    return state.toLower() == u"running";
}

std::optional<ContainerInfo> ContainerInfo::fromJson(const QJsonObject &object, QString *error)
{
    JsonReader reader(object);
    ContainerInfo container { .id = reader.string(u"id"),
                              .name = reader.string(u"name"),
                              .image = reader.string(u"image"),
                              .status = reader.string(u"status"),
                              .state = reader.string(u"state"),
                              .ports = reader.string(u"ports") };
    if (!reader.ok())
        return decodeFailure<ContainerInfo>(error, reader.error());
    return container;
}

QJsonObject ContainerInfo::toJson() const
{
    return QJsonObject { { u"id"_s, id },         { u"name"_s, name },   { u"image"_s, image },
                         { u"status"_s, status }, { u"state"_s, state }, { u"ports"_s, ports } };
}

size_t qHash(const ContainerInfo &container, size_t seed) noexcept
{
    return qHashMulti(
        seed, container.id, container.name, container.image, container.status, container.state, container.ports);
}
