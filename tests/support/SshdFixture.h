#pragma once

#include <memory>

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "models/Server.h"

// A private OpenSSH server on 127.0.0.1 for collection and restart tests, driven by
// tests/fixtures/sshd-fixture.sh. The user's own ~/.ssh is never read or written: the client
// wrappers run /usr/bin/ssh with a private config. Free of gtest so the benchmarks can use it too.
class SshdFixture
{
public:
    SshdFixture() = default;
    ~SshdFixture();
    SshdFixture(const SshdFixture &) = delete;
    SshdFixture &operator=(const SshdFixture &) = delete;

    // Starts the server with fakeBin() first on the remote search path, plus `extraConfig` lines
    // for sshd_config. False (see error()) when sshd is missing or does not come up.
    bool start(const QString &extraConfig = {});
    void stop();

    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] const QString &error() const;
    [[nodiscard]] int port() const;

    // Drop-in replacements for /usr/bin/ssh: known hosts and key, none, or an empty known hosts file.
    [[nodiscard]] QString sshProgram() const;
    [[nodiscard]] QString sshProgramUnknownHost() const;
    // Searched first by the remote shell: tests put fake `docker` or `top` here.
    [[nodiscard]] QString fakeBin() const;
    // A scratch folder beside the server, for files the fakes write.
    [[nodiscard]] QString scratch() const;

    // Writes an executable shell script into fakeBin(); an empty body removes it.
    void setFake(const QString &name, const QByteArray &body) const;
    // The current user on this server (the fixture logs in as whoever runs the tests).
    [[nodiscard]] Server server() const;

private:
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QProcess> m_server; // the script that stays as the server's parent
    QString m_error;
    int m_port = 0;
};

namespace TestSupport
{
// A loopback TCP port that nothing listens on (bound once, then released).
[[nodiscard]] int unusedPort();
// Writes an executable shell script.
void writeScript(const QString &path, const QByteArray &body);
} // namespace TestSupport
