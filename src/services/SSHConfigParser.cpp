/*
 * Reads the user's ssh configuration into a list of hosts. parseUserConfig loads and decodes the
 * file, parse cuts it into lines, and readLine gathers values in one Block that is passed along by
 * reference. A Host line closes the block before it and starts a new one, and the end of the text
 * closes the last.
 */
#include "SSHConfigParser.h"

#include <algorithm>
#include <utility>

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace
{
constexpr qint64 defaultPort = 22;

// The values of the Host block being read; the first Host line resets them.
struct Block
{
    // Absent until the first Host line, which is how closeBlock knows that there is no host to add
    // yet.
    std::optional<QString> alias = {};
    std::optional<QString> hostname = {};
    QString user = u"root"_s;
    qint64 port = defaultPort;
    std::optional<QString> identityFile = {};
};

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // LF
    case 0x000B: // VT
    case 0x000C: // FF
    case 0x000D: // CR: a CR LF pair leaves an empty line, which is skipped
    case 0x0085: // NEL
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

bool isSeparator(QChar c)
{
    return c == u'=' || c.isSpace();
}

// Key and value of a trimmed line, split at the one separator after the key; nullopt for a key alone.
std::optional<std::pair<QStringView, QStringView>> splitKeyValue(QStringView line)
{
    // "Port=2222" and "Port 2222" both give "Port" and "2222"; "Port=" has nothing after its
    // separator and gives nullopt.
    const auto keyBegin = std::find_if_not(line.cbegin(), line.cend(), isSeparator);
    const auto keyEnd = std::find_if(keyBegin, line.cend(), isSeparator);
    if (keyBegin == keyEnd || keyEnd == line.cend() || keyEnd + 1 == line.cend())
        return std::nullopt;
    return std::pair { QStringView(keyBegin, keyEnd), QStringView(keyEnd + 1, line.cend()) };
}

// Only the user's own "~" is expanded; "~name" is left for ssh, which knows other users' homes.
QString expandHome(const QString &path, const QString &homeDirectory)
{
    if (path == u"~" || path.startsWith(u"~/"))
        return homeDirectory + path.sliced(1);
    return path;
}

// Adds the block as a host unless it has no alias or its alias is a pattern with "*". Without a
// HostName the alias itself serves as the address.
void closeBlock(const Block &block, QList<SSHConfigHost> &hosts)
{
    if (!block.alias || block.alias->contains(u'*'))
        return;
    hosts.append(SSHConfigHost { .alias = *block.alias,
                                 .hostname = block.hostname.value_or(*block.alias),
                                 .user = block.user,
                                 .port = block.port,
                                 .identityFile = block.identityFile });
}

void readLine(QStringView rawLine, const QString &homeDirectory, Block &block, QList<SSHConfigHost> &hosts)
{
    const QStringView line = rawLine.trimmed();
    if (line.isEmpty() || line.startsWith(u'#'))
        return;
    const auto keyValue = splitKeyValue(line);
    if (!keyValue)
        return;
    // Keywords are matched without regard to case; values keep theirs.
    const QString key = keyValue->first.toString().toLower();
    const QString value = keyValue->second.trimmed().toString();
    if (key == u"host") {
        closeBlock(block, hosts);
        // A fresh Block, so user, port and identity file return to their defaults and nothing
        // carries over from the previous host.
        block = Block { .alias = value };
    } else if (key == u"hostname") {
        block.hostname = value;
    } else if (key == u"user") {
        block.user = value;
    } else if (key == u"port") {
        block.port = SSHConfigParser::parsePort(value);
    } else if (key == u"identityfile") {
        block.identityFile = expandHome(value, homeDirectory);
    }
}

QList<SSHConfigHost> parse(QStringView text, const QString &homeDirectory)
{
    QList<SSHConfigHost> hosts;
    Block block;
    for (auto lineBegin = text.cbegin();;) {
        const auto lineEnd = std::find_if(lineBegin, text.cend(), isLineBreak);
        readLine(QStringView(lineBegin, lineEnd), homeDirectory, block, hosts);
        // Tested after the line is read, so a last line without a line break still counts, and
        // lineEnd + 1 never passes the end.
        if (lineEnd == text.cend())
            break;
        lineBegin = lineEnd + 1;
    }
    // No further Host line follows to close the last block.
    closeBlock(block, hosts);
    return hosts;
}
} // namespace

namespace SSHConfigParser
{
// Accepts an optional sign and ASCII digits. "2222" gives 2222, while an empty value, "22a" or a
// number too large for 64 bits gives 22.
qint64 parsePort(QStringView value)
{
    const QStringView digits = value.startsWith(u'+') || value.startsWith(u'-') ? value.sliced(1) : value;
    if (digits.isEmpty()
        || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return defaultPort;
    bool ok = false;
    const qint64 port = value.toLongLong(&ok, 10);
    return ok ? port : defaultPort;
}

// A missing, unreadable or wrongly encoded file gives an empty list, the same as a file without
// hosts.
QList<SSHConfigHost> parseUserConfig(const QString &homeDirectory)
{
    QFile file(homeDirectory + u"/.ssh/config"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // readAll() cannot report a failure through its result, so the error state is checked to avoid
    // parsing a partly read file.
    if (file.error() != QFileDevice::NoError)
        return {};
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return {};
    return parse(text, homeDirectory);
}
} // namespace SSHConfigParser
