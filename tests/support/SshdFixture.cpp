/*
 * Runs a private sshd for tests by handing the work to a shell script, and supplies the paths and
 * the server record that tests use to reach it. start() makes a temporary root, launches the
 * script as a child process and takes the listening port from its output; stop() runs the same
 * script against the same folder and then deletes the root. Root and port together are the running
 * state. The path getters dereference the root, so they need a start() that succeeded and no
 * stop() since.
 */
#include "SshdFixture.h"

#include <csignal>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace
{
const QString sshd = u"/usr/sbin/sshd"_s;

// Looks the name up by effective user id, so the environment's USER plays no part; an id without a
// passwd entry gives an empty string.
QString currentUser()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QString fixtureScript()
{
    return QString::fromUtf8(NORVANTA_SSHD_FIXTURE);
}

// Blocks until the script ends. A script that cannot start or runs past 60 s gives false with both
// buffers untouched, while one that exits non-zero still fills them. Either pointer may be null.
bool runFixture(const QStringList &arguments, const QString &extraConfig, QByteArray *output, QByteArray *errors)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"SSHD_EXTRA_CONFIG"_s, extraConfig);
    process.setProcessEnvironment(environment);
    process.start(u"/bin/sh"_s, QStringList { fixtureScript() } + arguments);
    if (!process.waitForFinished(60000))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    if (errors)
        *errors = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
} // namespace

SshdFixture::~SshdFixture()
{
    stop();
}

bool SshdFixture::start(const QString &extraConfig)
{
    stop();
    m_error.clear();
    if (!QFileInfo(sshd).isExecutable()) {
        m_error = u"sshd is not installed ("_s + sshd + u" is missing)"_s;
        return false;
    }
    m_root = std::make_unique<QTemporaryDir>();
    if (!m_root->isValid()) {
        m_error = u"no temporary folder: "_s + m_root->errorString();
        m_root.reset();
        return false;
    }
    QDir(m_root->path()).mkpath(u"fakebin"_s);
    QDir(m_root->path()).mkpath(u"scratch"_s);

    // sshd takes the first value it meets for a keyword, so the PATH line stands ahead of the
    // caller's lines.
    const QString config = u"SetEnv PATH="_s + fakeBin() + u":/usr/bin:/bin\n"_s + extraConfig;
    // The script stays as the server's parent and dies with this process, taking the server along:
    // a test that crashes leaves no sshd behind.
    m_server = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"SSHD_EXTRA_CONFIG"_s, config);
    m_server->setProcessEnvironment(environment);
    // Runs in the child between fork and exec, and the setting survives the exec. The kernel ties
    // the signal to the thread that started the child, so that thread has to outlive the server.
    m_server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_server->start(u"/bin/sh"_s, { fixtureScript(), u"serve"_s, m_root->filePath(u"sshd"_s) });
    QByteArray output;
    const QDeadlineTimer deadline(60000);
    // The newline marks the number as complete, so half a port is never parsed. Waiting in 100 ms
    // slices lets an early exit of the script end the loop long before the deadline.
    while (!output.contains('\n') && m_server->state() != QProcess::NotRunning && !deadline.hasExpired()) {
        m_server->waitForReadyRead(100);
        output += m_server->readAllStandardOutput();
    }
    output += m_server->readAllStandardOutput();
    // Output "40022\n" gives 40022; text that is not a number gives 0 and counts as a failed
    // start.
    m_port = output.contains('\n') ? output.trimmed().toInt() : 0;
    if (m_port <= 0) {
        m_server->waitForFinished(1000);
        // Built before stop(), which destroys the process holding the text but leaves m_error
        // alone.
        m_error = u"sshd did not start: "_s + QString::fromUtf8(m_server->readAllStandardError()).trimmed();
        stop();
        return false;
    }
    return true;
}

// Returns at once when nothing was started, so repeated calls do no harm. The script needs the
// folder to find its server, which is why the root goes last.
void SshdFixture::stop()
{
    if (!m_root)
        return;
    // Ends the server and every session it started, each by its PID.
    (void)runFixture({ u"stop"_s, m_root->filePath(u"sshd"_s) }, {}, nullptr, nullptr);
    if (m_server) {
        // waitForFinished() is also false for a process that has already ended; kill() then does
        // nothing.
        if (!m_server->waitForFinished(5000))
            m_server->kill();
        m_server->waitForFinished(1000);
        m_server.reset();
    }
    m_root.reset();
    m_port = 0;
}

bool SshdFixture::isRunning() const
{
    return m_root && m_port > 0;
}

const QString &SshdFixture::error() const
{
    return m_error;
}

int SshdFixture::port() const
{
    return m_port;
}

QString SshdFixture::sshProgram() const
{
    return m_root->filePath(u"sshd/ssh"_s);
}

QString SshdFixture::sshProgramUnknownHost() const
{
    return m_root->filePath(u"sshd/ssh-unknownhost"_s);
}

QString SshdFixture::fakeBin() const
{
    return m_root->filePath(u"fakebin"_s);
}

QString SshdFixture::scratch() const
{
    return m_root->filePath(u"scratch"_s);
}

void SshdFixture::setFake(const QString &name, const QByteArray &body) const
{
    const QString path = fakeBin() + u'/' + name;
    if (body.isEmpty())
        QFile::remove(path);
    else
        TestSupport::writeScript(path, body);
}

// Each call makes a new id, so two results count as different servers although they reach the same
// sshd.
Server SshdFixture::server() const
{
    return Server {
        .id = QUuid::createUuid(), .name = u"fixture"_s, .host = u"127.0.0.1"_s, .user = currentUser(), .port = m_port
    };
}

namespace TestSupport
{
// Port 0 in the bind asks the kernel to choose, and getsockname() reads the choice back. Gives 0
// on failure. Nothing holds the port once the socket is closed.
int unusedPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

// The body holds commands without a shebang line, which is added here. Missing parent folders are
// created.
void writeScript(const QString &path, const QByteArray &body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write("#!/bin/sh\n" + body + '\n');
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                        | QFile::ReadOther | QFile::ExeOther);
}
} // namespace TestSupport
