// Median time to build and show the dashboard with 50 servers (each with a sample and 5
// containers) offscreen, and of the redraw after one server's new sample.
// Run by hand: build/bench/norvanta_bench_dashboard [--runs R]

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "models/UIState.h"
#include "services/ServerStore.h"
#include "support/FakeHost.h"
#include "views/card/ServerCardView.h"
#include "views/dashboard/MenuBarView.h"
#include "views/kit/ViewContext.h"

using namespace Qt::StringLiterals;

namespace
{
// The vector is taken by value, so sorting leaves the caller's order alone. With 15 values the
// result is the one at index 7; with 4 it is the mean of indexes 1 and 2. The list must not be
// empty, which main ensures by running at least once.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Nearly every figure comes from the seed, so the servers differ from each other while two runs of
// the program draw the same numbers. Seed 49 gives 59 % CPU, 3861 MB of memory used and 29 ms
// latency.
ServerMetrics sample(int seed)
{
    ServerMetrics metrics { .cpuPercent = 10.0 + seed % 80,
                            .memoryUsedMB = 2048.0 + seed * 37,
                            .memoryTotalMB = 16384,
                            .diskUsedGB = 40.0 + seed,
                            .diskTotalGB = 250,
                            .uptimeString = u"3 days"_s,
                            .latencyMs = 10 + seed % 30,
                            .lastChecked = QDateTime::currentDateTimeUtc() };
    // The last of the five containers is exited, so a card has both states to draw.
    for (int i = 0; i < 5; ++i) {
        metrics.containers.append(ContainerInfo::make(u"c%1-%2"_s.arg(seed).arg(i),
                                                      u"service-%1"_s.arg(i),
                                                      u"registry.example.com/team/service:1.4.2"_s,
                                                      u"Up 3 hours"_s,
                                                      i == 4 ? u"exited"_s : u"running"_s,
                                                      QString()));
    }
    return metrics;
}

// Each call makes new ids, so two lists from here have no server in common even though names and
// hosts repeat.
QList<Server> servers()
{
    QList<Server> result;
    for (int i = 0; i < 50; ++i) {
        result.append(Server { .id = QUuid::createUuid(),
                               .name = u"server-%1"_s.arg(i),
                               .host = u"10.0.0.%1"_s.arg(i + 1),
                               .user = u"root"_s,
                               .port = 22,
                               .metrics = sample(i) });
    }
    return result;
}

// Everything the event loop has queued: the coalesced syncs, layouts and the paint.
void settle()
{
    // Handling one round of events can queue more, so the queue is worked through three times, a
    // fixed number and not a wait for idleness.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Dividing nanoseconds keeps the fraction: 2,500,000 ns becomes 2.5 ms, where elapsed() would give
// whole milliseconds.
double milliseconds(const QElapsedTimer &clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, whose constructor loads the platform plugin. A platform
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 15;
    // Stopping one short of the end guarantees a word after --runs. A word that is no number reads
    // as 0 and is raised to 1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == u"--runs"_s)
            runs = std::max(1, QString::fromLocal8Bit(argv[i + 1]).toInt());
    }

    QTemporaryDir folder;
    // No collection is wanted here: the first refresh finds every server answering at once with
    // the sample it already has.
    ServerStore store(ServerStore::Dependencies {
        .storageDirectory = folder.path(),
        .collector = [](const Server &server, std::stop_token) { return server.metrics.value_or(ServerMetrics {}); },
        .restarter = [](const Server &, const QString &, std::stop_token) { return false; },
        .alertPoster = [](const QString &, const QString &, const QString &, bool) {},
        .configuredHosts = [] { return QList<SSHConfigHost> {}; },
        .computerName = u"bench"_s,
    });
    store.setServers(servers());
    settle();
    // Nothing may be timed while the refresh still runs, or its work would count towards the first
    // opens.
    while (store.isRefreshing())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    store.setServers(servers());
    settle();
    UIState ui;
    // The machine's side is a stand-in: the servers are all remote, and nothing opens or quits.
    FakeHost host;
    QTemporaryDir home;
    const ViewContext context {
        .store = store,
        .ui = ui,
        .machine = { .cards = CardServices::readingsOf(host), .host = &host, .homeDirectory = home.path() },
    };

    for (const bool expanded : { false, true }) {
        ui.setExpandedServers({});
        if (expanded) {
            QSet<QUuid> all;
            // The ids are read back from the store, because servers() would make new ones that
            // match no card.
            for (const Server &server : store.servers())
                all.insert(server.id);
            ui.setExpandedServers(all);
        }
        std::vector<double> opens;
        std::vector<double> redraws;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            auto *view = new MenuBarView(context);
            view->show();
            settle();
            opens.push_back(milliseconds(clock));

            // One server's new sample: the list changes once, one card has something new to show.
            QList<Server> list = store.servers();
            // Walks through the servers, one per run, starting again at the first after 50. The
            // list is a copy, so the store still holds the old values until setServers, and the
            // clock restarts only after the edit.
            list[run % list.size()].metrics->cpuPercent += 1;
            list[run % list.size()].metrics->latencyMs += 1;
            clock.restart();
            store.setServers(list);
            settle();
            redraws.push_back(milliseconds(clock));
            // Deleted outside the timed spans, so that the next run starts without an earlier view
            // that would also redraw.
            delete view;
            settle();
        }
        std::printf("%s: open %.2f ms, one sample's redraw %.2f ms (median of %d)\n",
                    expanded ? "50 servers x 5 containers, all expanded" : "50 servers x 5 containers, collapsed",
                    median(opens),
                    median(redraws),
                    runs);
    }
    return 0;
}
