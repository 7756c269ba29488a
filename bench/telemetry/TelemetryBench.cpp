// Median time of the readings the status item takes every second on the GUI thread.
// Run by hand: build/bench/norvanta_bench_telemetry

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "platform/LinuxHost.h"
#include "services/MacHardwareCollector.h"

using namespace Qt::StringLiterals;

namespace
{
// Cutting the path at its last slash gives the folder, which is created with all its parents:
// "/a/b/name" needs "/a/b".
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

// A sysfs tree with 24 temperature inputs over six chips and one graphics card.
void writeSensors(const QString &sys)
{
    // The number beside each chip is its count of inputs: 1 + 3 + 12 + 3 + 1 + 4 = 24.
    const std::pair<const char *, int> chips[] = { { "acpitz", 1 }, { "nvme", 3 },      { "coretemp", 12 },
                                                   { "amdgpu", 3 }, { "iwlwifi_1", 1 }, { "nct6798", 4 } };
    int chipNumber = 0;
    for (const auto &[chip, sensors] : chips) {
        const QString folder = sys + u"/class/hwmon/hwmon"_s + QString::number(chipNumber++) + u'/';
        writeFile(folder + u"name"_s, QByteArray(chip) + '\n');
        for (int n = 1; n <= sensors; ++n) {
            const QString prefix = folder + u"temp"_s + QString::number(n);
            // Sysfs gives temperatures in thousandths of a degree: input 12 holds 42000, that is
            // 42 °C, well under the critical 100000.
            writeFile(prefix + u"_input"_s, QByteArray::number(30000 + 1000 * n) + '\n');
            writeFile(prefix + u"_crit"_s, "100000\n");
            // Chips with a single input get no label file, so the readings meet both labelled and
            // unlabelled inputs.
            if (sensors > 1)
                writeFile(prefix + u"_label"_s, "Sensor " + QByteArray::number(n) + '\n');
        }
    }
    writeFile(sys + u"/class/drm/card0/device/gpu_busy_percent"_s, "12\n");
}

// Times every call on its own after 200 untimed ones that fill the caches. A median keeps a few
// calls interrupted by the scheduler from moving the result.
double medianMicroseconds(const std::function<void()> &call)
{
    constexpr int warmUp = 200;
    constexpr int samples = 5000;
    for (int i = 0; i < warmUp; ++i)
        call();
    std::vector<double> times;
    times.reserve(samples);
    for (int i = 0; i < samples; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    // Only the value at index 2500 has to be in its sorted place, so a full sort is spared. Of the
    // two middle values of 5000 this is the upper one.
    std::nth_element(times.begin(), times.begin() + samples / 2, times.end());
    return times[samples / 2];
}

// The set is timed as one call that includes the thermals again, so its figure already contains
// them and the two must not be added.
void report(const char *what, HostReadings &host)
{
    using namespace MacHardwareCollector;
    const double thermals = medianMicroseconds([&] { (void)queryQuickThermals(host); });
    const double set = medianMicroseconds([&] {
        (void)queryQuickThermals(host);
        (void)queryCpuUsage(host);
        (void)queryGpuUsage(host);
        (void)queryRamUsage(host);
    });
    std::printf("%-44s queryQuickThermals %8.1f us   status-item set %8.1f us\n", what, thermals, set);
}
} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    writeSensors(dir.path());

    // The fixture's sensors with this machine's own /proc/stat and /proc/meminfo.
    LinuxHost fixture({ .sys = dir.path() });
    report("24 fixture sensors, this machine's /proc", fixture);
    LinuxHost real;
    report("this machine (its own /sys and /proc)", real);

    // What this machine's kernel alone costs: open, read and close of the 24 input files.
    QList<QByteArray> inputs;
    // The pattern leaves out the _crit and _label files, so the floor covers less than a full
    // reading of the sensors does.
    QDirIterator it(dir.path() + u"/class/hwmon"_s, { u"temp*_input"_s }, QDir::Files, QDirIterator::Subdirectories);
    // The paths are encoded beforehand, which leaves only system calls in the timed part.
    while (it.hasNext())
        inputs.append(QFile::encodeName(it.next()));
    const double floor = medianMicroseconds([&] {
        char buffer[64];
        for (const QByteArray &input : inputs) {
            // The ! uses the result of read, as a bare cast to void does not quiet the warning for
            // an ignored result in GCC.
            const int fd = ::open(input.constData(), O_RDONLY | O_CLOEXEC);
            (void)!::read(fd, buffer, sizeof buffer);
            ::close(fd);
        }
    });
    std::printf("%-44s %8.1f us\n", "floor: open/read/close of the 24 inputs alone", floor);
    // Printed for the reader to compare; the exit code does not depend on it.
    std::printf("target: status-item set under 200 us\n");
    return 0;
}
