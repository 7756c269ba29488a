// Full refreshes of 1, 10 and 50 servers (or the counts given) against a private sshd on 127.0.0.1,
// beside the same collection commands run straight from a shell at once and one after another, with
// the CPU time the program itself spent per collection; then the parse of a collection line with 100
// containers; then the first refresh of many servers that are all offline, with a stand-in notifier.
// Run by hand: norvanta_bench_refresh [--runs R] [--offline N] [COUNT...]

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include "services/NotificationService.h"
#include "services/SSHMetricsCollector.h"
#include "services/ServerStore.h"
#include "support/SshdFixture.h"

using namespace Qt::StringLiterals;

namespace
{
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the event loop until the future ends, sleeping in between (a busy loop would take a core
// from the ssh clients being measured).
void wait(const QFuture<void> &future)
{
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
}

// A servers.json with these servers in `folder`, for a store to load.
void writeServers(const QString &folder, const QList<Server> &servers)
{
    QFile file(folder + u"/servers.json"_s);
    if (file.open(QIODevice::WriteOnly))
        file.write(Server::encodeList(servers).value_or(QByteArray()));
}

// Runs the event loop until the refresh under way (the store's first, queued at construction) ends.
void waitForRefreshEnd(const ServerStore &store)
{
    QEventLoop loop;
    QObject::connect(&store, &ServerStore::isRefreshingChanged, &loop, [&] {
        if (!store.isRefreshing())
            loop.quit();
    });
    loop.exec();
}

// The exact argument list the collector hands to ssh, caught by a stand-in that records it.
QByteArray recordedArguments(const Server &server, const QString &folder)
{
    const QString record = folder + u"/arguments"_s;
    const QString recorder = folder + u"/record-ssh"_s;
    TestSupport::writeScript(recorder, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + record.toUtf8() + "'");
    (void)SSHMetricsCollector::collectRemote(server, { .sshProgram = recorder });
    QFile file(record);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wall time of `count` copies of the collection command run by xargs, `parallel` at a time.
double shellRun(const QString &ssh, const QString &argumentsFile, int count, int parallel)
{
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.setStandardErrorFile(QProcess::nullDevice());
    const QString command =
        u"for i in $(seq %1); do cat \"$1\"; done | xargs -0 -n 10 -P %2 \"$2\""_s.arg(count).arg(parallel);
    QElapsedTimer clock;
    clock.start();
    shell.start(u"/bin/sh"_s, { u"-c"_s, command, u"sh"_s, argumentsFile, ssh });
    shell.waitForFinished(-1);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// CPU time of this process (every thread), in ms.
double ownCpuMs()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The first refresh of `count` servers that fail at once, each raising its offline alert through the
// notification service. `launch`: how a notifier is started; empty: no notifier is found.
double offlineRefresh(int count,
                      const QString &binFolder,
                      std::function<void(const QString &, const QStringList &)> launch)
{
    QTemporaryDir storage;
    QList<Server> servers;
    for (int i = 0; i < count; ++i)
        servers << Server { .id = QUuid::createUuid(), .name = u"offline %1"_s.arg(i), .host = u"offline.invalid"_s };
    writeServers(storage.path(), servers);
    auto sent = std::make_shared<NotificationService::SentTable>();
    NotificationService::Options options;
    options.searchPath = { binFolder };
    options.sent = sent.get();
    if (launch)
        options.launch = std::move(launch);
    ServerStore store(ServerStore::Dependencies {
        .storageDirectory = storage.path(),
        .collector = [](const Server &, std::stop_token) { return ServerMetrics::offline(u"unreachable"_s); },
        .restarter = [](const Server &, const QString &, std::stop_token) { return false; },
        .alertPoster =
            [options, sent](const QString &title, const QString &message, const QString &key, bool sound) {
                NotificationService::sendAlert(title, message, key, sound, options);
            },
        .configuredHosts = [] { return QList<SSHConfigHost>(); },
        .computerName = u"bench"_s,
    });
    QElapsedTimer clock;
    clock.start();
    waitForRefreshEnd(store);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

QByteArray lineWithContainers(int count)
{
    QByteArray containers;
    for (int i = 0; i < count; ++i) {
        if (i)
            containers += ',';
        containers += R"({"id":"3f2a9c1b)" + QByteArray::number(i) + R"(","name":"/service-)" + QByteArray::number(i)
            + R"j(","image":"registry.example.com/team/service:1.4.2","status":"Up 3 days (healthy)",)j"
              R"("state":"running","ports":"0.0.0.0:8080->80/tcp, [::]:8080->80/tcp"})";
    }
    return R"({"cpu":12,"mem_used":2048,"mem_total":8192,"disk_used":40.5,"disk_total":100.0,"load":0.42,)"
           R"("uptime":"3","containers":[)"
        + containers + "]}";
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    int offline = 400;
    std::vector<int> counts;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == u"--runs"_s && i + 1 < arguments.size())
            runs = std::max(1, arguments.at(++i).toInt());
        else if (arguments.at(i) == u"--offline"_s && i + 1 < arguments.size())
            offline = std::max(1, arguments.at(++i).toInt());
        else if (arguments.at(i).toInt() > 0)
            counts.push_back(arguments.at(i).toInt());
    }
    if (counts.empty())
        counts = { 1, 10, 50 };

    SshdFixture sshd;
    if (!sshd.start()) {
        std::fprintf(stderr, "cannot start the private sshd: %s\n", qPrintable(sshd.error()));
        return 1;
    }
    QTemporaryDir scratch;
    const QString argumentsFile = scratch.filePath(u"collection-arguments"_s);
    {
        QFile file(argumentsFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(recordedArguments(sshd.server(), scratch.path())) <= 0) {
            std::fprintf(stderr, "cannot record the collection command\n");
            return 1;
        }
    }

    std::printf("Full refresh against sshd on 127.0.0.1:%d, median of %d runs (ms)\n", sshd.port(), runs);
    std::printf("%8s %14s %16s %18s %10s %18s\n",
                "servers",
                "refreshAll",
                "shell at once",
                "one after another",
                "vs shell",
                "own CPU/collection");
    for (const int count : counts) {
        QTemporaryDir storage;
        QList<Server> servers;
        for (int i = 0; i < count; ++i) {
            Server server = sshd.server();
            server.name = u"server %1"_s.arg(i);
            servers << server;
        }
        writeServers(storage.path(), servers);

        const QString ssh = sshd.sshProgram();
        ServerStore store(ServerStore::Dependencies {
            .storageDirectory = storage.path(),
            .collector =
                [ssh](const Server &server, std::stop_token stop) {
                    return SSHMetricsCollector::collect(server, { .sshProgram = ssh, .stop = stop });
                },
            .restarter = [](const Server &, const QString &, std::stop_token) { return false; },
            .alertPoster = [](const QString &, const QString &, const QString &, bool) {},
            .configuredHosts = [] { return QList<SSHConfigHost>(); },
            .computerName = u"bench"_s,
        });
        // The store queues its first refresh at construction: let it run as the warm-up.
        waitForRefreshEnd(store);

        std::vector<double> refresh;
        std::vector<double> cpu;
        int failures = 0;
        QString firstError;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            const double cpuBefore = ownCpuMs();
            wait(store.refreshAll());
            refresh.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            cpu.push_back((ownCpuMs() - cpuBefore) / count);
            for (const Server &server : store.servers()) {
                if (server.metrics && server.metrics->errorMessage) {
                    ++failures;
                    if (firstError.isEmpty())
                        firstError = *server.metrics->errorMessage;
                }
            }
        }

        std::vector<double> parallel;
        std::vector<double> sequential;
        for (int run = 0; run < runs; ++run)
            parallel.push_back(shellRun(ssh, argumentsFile, count, count));
        // One after another takes about `count` collections: fewer runs for the big list, none past 50.
        for (int run = 0; count <= 50 && run < (count >= 50 ? std::min(runs, 3) : runs); ++run)
            sequential.push_back(shellRun(ssh, argumentsFile, count, 1));

        const double ours = median(refresh);
        const double bare = median(parallel);
        std::printf("%8d %14.0f %16.0f %18.0f %+9.0f%% %15.2f ms\n",
                    count,
                    ours,
                    bare,
                    sequential.empty() ? 0.0 : median(sequential),
                    (ours / bare - 1) * 100,
                    median(cpu));
        if (failures)
            std::printf("         %d failed collections, e.g. %s\n", failures, qPrintable(firstError));
    }

    const QByteArray line = lineWithContainers(100);
    std::vector<double> parse;
    for (int i = 0; i < 2001; ++i) {
        QElapsedTimer clock;
        clock.start();
        const ServerMetrics metrics = SSHMetricsCollector::parseMetrics(line, 1);
        parse.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        if (metrics.containers.size() != 100) {
            std::fprintf(stderr, "the line did not parse\n");
            return 1;
        }
    }
    std::printf("Parse of a %lld-byte line with 100 containers: median %.3f ms (target under 1 ms)\n",
                static_cast<long long>(line.size()),
                median(parse));

    // A stand-in notifier that does nothing: what is measured is the start of each one.
    const QString bin = scratch.filePath(u"bin"_s);
    QDir().mkpath(bin);
    TestSupport::writeScript(bin + u"/notify-send"_s, "exit 0");
    const QString empty = scratch.filePath(u"empty"_s);
    QDir().mkpath(empty);
    std::vector<double> withoutRuns;
    std::vector<double> backgroundRuns;
    for (int run = 0; run < runs; ++run) {
        withoutRuns.push_back(offlineRefresh(offline, empty, {}));
        backgroundRuns.push_back(offlineRefresh(offline, bin, {}));
    }
    const double without = median(withoutRuns);
    const double background = median(backgroundRuns);
    // Seconds per run: once is enough.
    const double inline_ = offlineRefresh(offline, bin, &NotificationService::launchDetached);
    std::printf("First refresh of %d offline servers, median of %d runs (ms): no notifier %.0f, notifier started "
                "on the GUI thread (one run) "
                "%.0f, on the launcher's thread %.0f (%.2f x no notifier; target under 1.5)\n",
                offline,
                runs,
                without,
                inline_,
                background,
                background / without);
    return 0;
}
