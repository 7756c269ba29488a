#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

// One Docker container as reported in a sample.
struct ContainerInfo
{
    QString id = {};
    QString name = {};
    QString image = {};
    QString status = {}; // Docker's human-readable status text
    QString state = {}; // Docker's state word
    QString ports = {};

    // The collectors build containers here: Docker reports names with a leading "/", which is trimmed.
    [[nodiscard]] static ContainerInfo make(const QString &id,
                                            const QString &name,
                                            const QString &image,
                                            const QString &status,
                                            const QString &state,
                                            const QString &ports);

    [[nodiscard]] bool isRunning() const;

    // Reading keeps the name exactly as stored.
    [[nodiscard]] static std::optional<ContainerInfo> fromJson(const QJsonObject &object, QString *error = nullptr);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const ContainerInfo &) const = default;
};

// Memberwise, as operator== compares.
[[nodiscard]] size_t qHash(const ContainerInfo &container, size_t seed = 0) noexcept;
