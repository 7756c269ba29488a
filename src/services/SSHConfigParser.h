#pragma once

#include <optional>

#include <QDir>
#include <QList>
#include <QString>

// One concrete Host block of the user's SSH client configuration; identified by its alias.
struct SSHConfigHost
{
    QString alias = {};
    QString hostname = {};
    QString user = {};
    qint64 port = 22;
    std::optional<QString> identityFile = {};

    [[nodiscard]] const QString &id() const
    {
        return alias;
    }

    bool operator==(const SSHConfigHost &) const = default;
};

namespace SSHConfigParser
{
// A port as written: a decimal integer with an optional sign and nothing else, within 64 bits;
// anything else gives 22. The add-server form reads its port field by the same rule.
[[nodiscard]] qint64 parsePort(QStringView value);
// Reads <home>/.ssh/config afresh on every call; a missing or unreadable file gives an empty list.
[[nodiscard]] QList<SSHConfigHost> parseUserConfig(const QString &homeDirectory = QDir::homePath());
} // namespace SSHConfigParser
