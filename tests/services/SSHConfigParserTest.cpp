/*
 * Parses SSH config files from temporary home folders and compares the hosts found, in order, with
 * expected lists. The Parse table pairs a fixture file with its result: FixtureHome copies the
 * file to .ssh/config, and parseUserConfig reads it from there. The Seeding test then passes the
 * same parser to a new ServerStore and checks that the hosts become servers after the local
 * machine, in memory and on disk.
 */
#include "services/SSHConfigParser.h"

#include <limits>

#include <QFile>
#include <QTemporaryDir>

#include "support/StoreFixture.h"

using namespace Qt::StringLiterals;

namespace
{
// The macro must expand to a plain string literal, because it is joined with the text after it at
// compile time.
const QString fixtures = QStringLiteral(NORVANTA_TEST_FIXTURES "/sshconfig/");

// A home folder whose .ssh/config is a copy of the fixture (none for an empty name).
class FixtureHome
{
public:
    explicit FixtureHome(const QString &fixture)
    {
        if (fixture.isEmpty())
            return;
        TestSupport::writeFile(path() + u"/.ssh/config"_s, TestSupport::readFile(fixtures + fixture));
    }

    QString path() const
    {
        return m_dir.path();
    }

private:
    // Deletes the folder when the object goes, so a FixtureHome must live until the parser has
    // read from it.
    QTemporaryDir m_dir;
};

// The defaults are what a host block gives when it sets nothing else: port 22, user root and no
// identity file. A row therefore spells out just what differs.
SSHConfigHost host(const QString &alias,
                   const QString &hostname,
                   qint64 port = 22,
                   const QString &user = u"root"_s,
                   std::optional<QString> identityFile = std::nullopt)
{
    return SSHConfigHost {
        .alias = alias, .hostname = hostname, .user = user, .port = port, .identityFile = identityFile
    };
}

struct ParseCase
{
    // Used as the end of the test name, so it must be unique and hold letters, digits or
    // underscores.
    const char *name;
    QString fixture; // empty: no config file at all
    QList<SSHConfigHost> expected; // "<home>" in an identity file stands for the home folder
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const ParseCase &row, std::ostream *out)
{
    *out << row.name;
}

class Parse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(Parse, ReadsTheConcreteHostBlocks)
{
    const FixtureHome home(GetParam().fixture);
    // A copy, because the parameter is constant and the path of the temporary home is not known
    // until the test runs.
    QList<SSHConfigHost> expected = GetParam().expected;
    for (SSHConfigHost &entry : expected) {
        if (entry.identityFile)
            entry.identityFile->replace(u"<home>"_s, home.path());
    }
    EXPECT_EQ(SSHConfigParser::parseUserConfig(home.path()), expected);
}

// Ports are kept as 64-bit numbers without a range check: -1, 99999999999 and both qint64 limits
// come through, while pabc, pempty and pbeyond fall back to 22. A leading ~ becomes the home
// folder, but ~alice and a tilde inside a path stay as they are. An alias keeps its whole text, so
// "app? alpha beta" is one host, and a repeated alias gives two entries. Without a host name the
// alias takes its place.
INSTANTIATE_TEST_SUITE_P(
    SSHConfigParser,
    Parse,
    testing::Values(
        ParseCase { "NoFile", u""_s, {} },
        ParseCase { "HostNameOrAlias",
                    u"two-blocks.conf"_s,
                    { host(u"web"_s, u"web.example.com"_s), host(u"db"_s, u"db"_s, 22, u"postgres"_s) } },
        ParseCase { "Ports",
                    u"ports.conf"_s,
                    { host(u"p2222"_s, u"p2222"_s, 2222),
                      host(u"pabc"_s, u"pabc"_s),
                      host(u"pnegative"_s, u"pnegative"_s, -1),
                      host(u"pempty"_s, u"pempty"_s),
                      host(u"pplus"_s, u"pplus"_s, 2200),
                      host(u"ptwo"_s, u"ptwo"_s),
                      host(u"pdecimal"_s, u"pdecimal"_s),
                      host(u"phuge"_s, u"phuge"_s, 99999999999),
                      host(u"pmax"_s, u"pmax"_s, std::numeric_limits<qint64>::max()),
                      host(u"pmin"_s, u"pmin"_s, std::numeric_limits<qint64>::min()),
                      host(u"pbeyond"_s, u"pbeyond"_s),
                      host(u"plater"_s, u"plater"_s) } },
        ParseCase { "IdentityFileHome",
                    u"identity.conf"_s,
                    { host(u"home"_s, u"home"_s, 22, u"root"_s, u"<home>/.ssh/id_web"_s),
                      host(u"tilde"_s, u"tilde"_s, 22, u"root"_s, u"<home>"_s),
                      host(u"absolute"_s, u"absolute"_s, 22, u"root"_s, u"/keys/id_~db"_s),
                      host(u"other"_s, u"other"_s, 22, u"root"_s, u"~alice/.ssh/id"_s) } },
        ParseCase { "CapitalKeys",
                    u"capitals.conf"_s,
                    { host(u"Web"_s, u"web.example.com"_s, 2200, u"Admin"_s, u"/keys/web"_s) } },
        ParseCase {
            "EqualsTabsAndHashInValues",
            u"separators.conf"_s,
            { host(u"web"_s, u"web.example.com"_s, 2200, u"deploy"_s), host(u"box # kept"_s, u"10.0.0.1#1"_s) } },
        ParseCase { "WildcardBlocksDropped",
                    u"wildcards.conf"_s,
                    { host(u"web"_s, u"web.example.com"_s),
                      host(u"db"_s, u"db"_s),
                      host(u"app? alpha beta"_s, u"app? alpha beta"_s) } },
        ParseCase { "RepeatedAlias",
                    u"repeated.conf"_s,
                    { host(u"web"_s, u"one.example.com"_s), host(u"web"_s, u"two.example.com"_s) } },
        ParseCase { "KeyAloneSkipped", u"lone-keys.conf"_s, { host(u"web"_s, u"web.example.com"_s, 2200) } },
        ParseCase { "GlobalsBeforeFirstHostIgnored", u"globals.conf"_s, { host(u"web"_s, u"web"_s) } },
        ParseCase { "NoHostLine", u"globals-only.conf"_s, {} },
        ParseCase {
            "CrLfEndings", u"crlf.conf"_s, { host(u"web"_s, u"web.example.com"_s, 2222), host(u"db"_s, u"db"_s) } },
        ParseCase { "Utf8AndComments", u"utf8.conf"_s, { host(u"café"_s, u"café"_s) } },
        ParseCase { "InvalidUtf8", u"invalid-utf8.conf"_s, {} }),
    [](const auto &info) { return std::string(info.param.name); });

// The result is the same as for a missing file, so a caller cannot tell the two apart.
TEST(SSHConfigParser, UnreadableConfigGivesNothing)
{
    QTemporaryDir home;
    // A folder where the file should be cannot be read as text.
    ASSERT_TRUE(QDir(home.path()).mkpath(u".ssh/config"_s));
    EXPECT_TRUE(SSHConfigParser::parseUserConfig(home.path()).isEmpty());
}

class Seeding : public StoreFixture
{
};

TEST_F(Seeding, LocalMachineThenEveryConcreteConfiguredHost)
{
    const FixtureHome home(u"seeding.conf"_s);
    ServerStore::Dependencies deps = dependencies();
    // The path is captured by value, but the folder behind it must still exist when the store
    // calls this, so home is declared before the store.
    deps.configuredHosts = [path = home.path()] { return SSHConfigParser::parseUserConfig(path); };
    const ServerStore store(deps);

    const QList<Server> &servers = store.servers();
    ASSERT_EQ(servers.size(), 4);
    EXPECT_TRUE(servers[0].isLocal);
    EXPECT_EQ(servers[0].name, computerName);
    // Ids are generated, so the expected server borrows the actual one and the comparison covers
    // the other fields.
    const auto configured = [&](qsizetype index,
                                const QString &name,
                                const QString &hostname,
                                const QString &user,
                                qint64 port,
                                std::optional<QString> key) {
        return Server { .id = servers[index].id,
                        .name = name,
                        .host = hostname,
                        .user = user,
                        .port = port,
                        .isLocal = false,
                        .dockerEnabled = true,
                        .customSshKeyPath = key,
                        .isEnabled = true };
    };
    EXPECT_EQ(servers[1],
              configured(1, u"web"_s, u"web.example.com"_s, u"deploy"_s, 2222, home.path() + u"/.ssh/id_web"_s));
    EXPECT_EQ(servers[2], configured(2, u"db"_s, u"db"_s, u"root"_s, 22, std::nullopt));
    // A configured host is never the local machine, whatever its name.
    EXPECT_EQ(servers[3], configured(3, u"localhost"_s, u"localhost"_s, u"root"_s, 22, std::nullopt));
    // The new store has already saved its list, ids included. A file that could not be decoded
    // would give an empty optional, which is unequal to a list.
    EXPECT_EQ(Server::decodeList(TestSupport::readFile(serversFile())), servers);
}
} // namespace
