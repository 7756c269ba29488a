#include "LinuxHost.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace
{
// The status item reads sensors every second on the GUI thread and a thermal reading opens dozens
// of files: plain system calls here, as QFile and QDirIterator cost several times more per file.

// Kernel files report a size of 0 or 4096 whatever they hold: read to the end. A read error
// (a sensor that is switched off answers EIO) is no reading.
std::optional<QByteArray> readFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray data;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            ::close(fd);
            return count == 0 ? std::optional(data) : std::nullopt;
        }
        data.append(buffer, count);
    }
}

// A file's text without surrounding white space (device-tree strings end in NUL); absent when empty.
std::optional<QString> textOf(const std::optional<QByteArray> &data)
{
    if (!data)
        return std::nullopt;
    QString text = QString::fromUtf8(*data);
    text.remove(QChar::Null);
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> readText(const QByteArray &path)
{
    return textOf(readFile(path));
}

std::optional<qint64> parseInteger(QByteArrayView text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The number in a name made of prefix + number + suffix (hwmon3, temp12_input).
std::optional<int> numberIn(QByteArrayView name, QByteArrayView prefix, QByteArrayView suffix)
{
    if (name.size() <= prefix.size() + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
        return std::nullopt;
    bool ok = false;
    const int number = name.sliced(prefix.size(), name.size() - prefix.size() - suffix.size()).toInt(&ok);
    return ok && number >= 0 ? std::optional(number) : std::nullopt;
}

// An open folder whose files are opened relative to it, which spares the kernel the path walk;
// its names are read straight from the kernel, without the stat calls of opendir.
class Folder
{
public:
    explicit Folder(const QByteArray &path)
        : m_fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    Folder(const Folder &parent, const QByteArray &name)
        : m_fd(parent.m_fd < 0 ? -1 : ::openat(parent.m_fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~Folder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(Folder)

    template <typename Visit> void forEachName(Visit visit) const
    {
        if (m_fd < 0)
            return;
        alignas(dirent64) char buffer[16384];
        ssize_t count = 0;
        while ((count = ::getdents64(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t offset = 0; offset < count;) {
                const auto *entry = reinterpret_cast<const dirent64 *>(buffer + offset);
                visit(QByteArrayView(entry->d_name));
                offset += entry->d_reclen;
            }
        }
    }

    // The numbers of the entries named prefix + number + suffix, in numeric order.
    std::vector<int> numbered(QByteArrayView prefix, QByteArrayView suffix) const
    {
        std::vector<int> numbers;
        forEachName([&](QByteArrayView name) {
            if (const auto number = numberIn(name, prefix, suffix))
                numbers.push_back(*number);
        });
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    // A kernel attribute: at most a page, so one read takes it whole.
    std::optional<QByteArray> readAttribute(const QByteArray &name) const
    {
        const int fd = m_fd < 0 ? -1 : ::openat(m_fd, name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        char buffer[4096];
        ssize_t count = 0;
        do {
            count = ::read(fd, buffer, sizeof buffer);
        } while (count < 0 && errno == EINTR);
        ::close(fd);
        if (count < 0)
            return std::nullopt;
        return QByteArray(buffer, count);
    }

    std::optional<QString> readLabel(const QByteArray &name) const
    {
        return textOf(readAttribute(name));
    }

private:
    const int m_fd;
};

// The rest of the first line of `text` that begins with `key`.
std::optional<QByteArrayView> lineAfter(QByteArrayView text, QByteArrayView key)
{
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        if (line.startsWith(key))
            return line.sliced(key.size());
        start = end + 1;
    }
    return std::nullopt;
}

// The value of one "Key:   123 kB" line of /proc/meminfo, in bytes.
std::optional<quint64> meminfoBytes(QByteArrayView meminfo, QByteArrayView key)
{
    auto value = lineAfter(meminfo, key);
    if (!value)
        return std::nullopt;
    *value = value->trimmed();
    const bool kilobytes = value->endsWith("kB");
    if (kilobytes)
        value->chop(2);
    const auto number = parseInteger(*value);
    if (!number || *number < 0)
        return std::nullopt;
    return quint64(*number) * (kilobytes ? 1024 : 1);
}

// A kernel CPU list such as "0-3,8,10-11".
QList<int> parseCpuList(const QString &text)
{
    QList<int> cpus;
    for (QStringView part : QStringView(text).split(u',', Qt::SkipEmptyParts)) {
        const qsizetype dash = part.indexOf(u'-');
        bool firstOk = false;
        bool lastOk = false;
        const int first = part.left(dash < 0 ? part.size() : dash).trimmed().toInt(&firstOk);
        const int last = dash < 0 ? first : part.sliced(dash + 1).trimmed().toInt(&lastOk);
        if (!firstOk || (dash >= 0 && !lastOk))
            continue;
        for (int cpu = first; cpu <= last; ++cpu)
            cpus.append(cpu);
    }
    return cpus;
}

// One os-release value with its quotes and escapes removed.
QString unquoteOsReleaseValue(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size())
            ++i;
        text.append(value[i]);
    }
    return text;
}

std::optional<QString> osReleaseValue(const QString &path, QStringView key)
{
    const auto data = readFile(QFile::encodeName(path));
    if (!data)
        return std::nullopt;
    const QString text = QString::fromUtf8(*data);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.size() > key.size() && line.startsWith(key) && line.at(key.size()) == u'=') {
            const QString value = unquoteOsReleaseValue(line.sliced(key.size() + 1));
            return value.isEmpty() ? std::nullopt : std::optional(value);
        }
    }
    return std::nullopt;
}

// Physical cores among `cpus`: hyperthreads of one core share its sibling list.
int physicalCores(const QByteArray &cpuFolder, const QList<int> &cpus)
{
    QSet<QString> cores;
    for (int cpu : cpus) {
        const QByteArray topology = cpuFolder + "/cpu" + QByteArray::number(cpu) + "/topology/";
        auto siblings = readText(topology + "core_cpus_list");
        if (!siblings)
            siblings = readText(topology + "thread_siblings_list");
        cores.insert(siblings.value_or(u"cpu"_s + QString::number(cpu)));
    }
    return int(cores.size());
}
// The first graphics card (card0, card1, ... in number order) whose device attribute `name` gives a
// value through `read`.
template <typename Read>
auto firstCardReading(const QByteArray &sys, const QByteArray &name, Read read) -> decltype(read(QByteArray()))
{
    const Folder drm(sys + "/class/drm");
    for (int number : drm.numbered("card", "")) {
        if (const auto data = drm.readAttribute("card" + QByteArray::number(number) + "/device/" + name)) {
            if (auto value = read(*data))
                return value;
        }
    }
    return std::nullopt;
}
} // namespace

LinuxHost::LinuxHost()
    : LinuxHost(Paths {})
{
}

LinuxHost::LinuxHost(Paths paths)
    : m_paths(std::move(paths))
    , m_proc(QFile::encodeName(m_paths.proc))
    , m_sys(QFile::encodeName(m_paths.sys))
{
}

QList<TemperatureService> LinuxHost::temperatureServices() const
{
    QList<TemperatureService> services;
    const Folder hwmon(m_sys + "/class/hwmon");
    for (int chipNumber : hwmon.numbered("hwmon", "")) {
        const Folder chipFolder(hwmon, "hwmon" + QByteArray::number(chipNumber));
        std::vector<int> inputs;
        std::vector<int> labels;
        chipFolder.forEachName([&](QByteArrayView name) {
            if (const auto input = numberIn(name, "temp", "_input"))
                inputs.push_back(*input);
            else if (const auto label = numberIn(name, "temp", "_label"))
                labels.push_back(*label);
        });
        std::sort(inputs.begin(), inputs.end());

        const QString chip = chipFolder.readLabel("name").value_or(QString());
        for (int number : inputs) {
            const QByteArray prefix = "temp" + QByteArray::number(number);
            TemperatureService service { .chip = chip };
            if (std::find(labels.cbegin(), labels.cend(), number) != labels.cend())
                service.name = chipFolder.readLabel(prefix + "_label");
            if (!service.name && !chip.isEmpty())
                service.name = chip;
            if (const auto data = chipFolder.readAttribute(prefix + "_input")) {
                if (const auto millidegrees = parseInteger(*data))
                    service.celsius = double(*millidegrees) / 1000.0;
            }
            services.append(service);
        }
    }
    return services;
}

std::optional<CpuTicks> LinuxHost::cpuTicks() const
{
    const auto stat = readFile(m_proc + "/stat");
    if (!stat)
        return std::nullopt;
    const QByteArray line = stat->left(stat->indexOf('\n'));
    const QList<QByteArray> fields = line.simplified().split(' ');
    // cpu user nice system idle iowait irq softirq ...; the last three may be missing on old kernels.
    if (fields.size() < 5 || fields.front() != "cpu")
        return std::nullopt;
    quint64 values[7] = {};
    for (qsizetype i = 1; i < std::min<qsizetype>(fields.size(), 8); ++i) {
        const auto value = parseInteger(fields.at(i));
        if (!value || *value < 0)
            return std::nullopt;
        values[i - 1] = quint64(*value);
    }
    return CpuTicks {
        .user = values[0],
        .system = values[2] + values[5] + values[6],
        .idle = values[3] + values[4],
        .nice = values[1],
    };
}

std::optional<double> LinuxHost::gpuUtilization() const
{
    return firstCardReading(m_sys, "gpu_busy_percent", [](const QByteArray &data) -> std::optional<double> {
        const auto percent = parseInteger(data);
        return percent ? std::optional(double(*percent)) : std::nullopt;
    });
}

std::optional<MemoryCounters> LinuxHost::memoryCounters() const
{
    return memoryReading().counters;
}

// The installed size is MemTotal, beside the counters in the same file.
MemoryReading LinuxHost::memoryReading() const
{
    const auto meminfo = readFile(m_proc + "/meminfo");
    if (!meminfo)
        return {};
    const auto total = meminfoBytes(*meminfo, "MemTotal:");
    const auto available = meminfoBytes(*meminfo, "MemAvailable:");
    MemoryReading reading { .installedBytes = total };
    if (total && available)
        reading.counters = MemoryCounters { .totalBytes = *total, .availableBytes = *available };
    return reading;
}

std::optional<FileSystemSpace> LinuxHost::homeFileSystem() const
{
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(m_paths.home).constData(), &info) != 0)
        return std::nullopt;
    // Free space as an ordinary user may use it, as the file manager reports it.
    return FileSystemSpace {
        .sizeBytes = qint64(info.f_blocks) * qint64(info.f_frsize),
        .freeBytes = qint64(info.f_bavail) * qint64(info.f_frsize),
    };
}

ThermalState LinuxHost::thermalState() const
{
    // Linux has no system-wide thermal state to report.
    return ThermalState::Nominal;
}

std::optional<qint64> LinuxHost::bootTime() const
{
    const auto stat = readFile(m_proc + "/stat");
    if (!stat)
        return std::nullopt;
    const auto btime = lineAfter(*stat, "btime ");
    return btime ? parseInteger(*btime) : std::nullopt;
}

qint64 LinuxHost::currentTime() const
{
    return QDateTime::currentSecsSinceEpoch();
}

std::optional<QString> LinuxHost::modelIdentifier() const
{
    if (auto product = readText(m_sys + "/class/dmi/id/product_name"))
        return product;
    return readText(m_sys + "/firmware/devicetree/base/model");
}

std::optional<QString> LinuxHost::cpuBrand() const
{
    // The first processor's entry names the brand: "model name\t: ...".
    const auto cpuinfo = readFile(m_proc + "/cpuinfo");
    if (!cpuinfo)
        return std::nullopt;
    const auto line = lineAfter(*cpuinfo, "model name");
    if (!line)
        return std::nullopt;
    const qsizetype colon = line->indexOf(':');
    const QString brand = colon < 0 ? QString() : QString::fromUtf8(line->sliced(colon + 1).trimmed());
    return brand.isEmpty() ? std::nullopt : std::optional(brand);
}

std::optional<int> LinuxHost::performanceCoreCount() const
{
    const QByteArray cpuFolder = m_sys + "/devices/system/cpu";
    // Hybrid processors list their big cores apart; elsewhere every core counts as a performance core.
    auto cpus = readText(m_sys + "/devices/cpu_core/cpus");
    if (!cpus)
        cpus = readText(cpuFolder + "/online");
    if (!cpus)
        return std::nullopt;
    return physicalCores(cpuFolder, parseCpuList(*cpus));
}

std::optional<int> LinuxHost::efficiencyCoreCount() const
{
    const QByteArray cpuFolder = m_sys + "/devices/system/cpu";
    if (const auto cpus = readText(m_sys + "/devices/cpu_atom/cpus"))
        return physicalCores(cpuFolder, parseCpuList(*cpus));
    if (!readText(cpuFolder + "/online"))
        return std::nullopt;
    return 0;
}

std::optional<quint64> LinuxHost::memorySize() const
{
    return memoryReading().installedBytes;
}

std::optional<QString> LinuxHost::gpuName() const
{
    // The kernel driver of the first graphics card (amdgpu, i915, nouveau, ...).
    return firstCardReading(m_sys, "uevent", [](const QByteArray &uevent) -> std::optional<QString> {
        if (const auto driver = lineAfter(uevent, "DRIVER="); driver && !driver->trimmed().isEmpty())
            return QString::fromUtf8(driver->trimmed());
        return std::nullopt;
    });
}

// os-release defines "Linux" as the name when the file does not give one.
std::optional<QString> LinuxHost::osName() const
{
    return osReleaseValue(m_paths.osRelease, u"NAME").value_or(u"Linux"_s);
}

std::optional<QString> LinuxHost::osVersion() const
{
    return osReleaseValue(m_paths.osRelease, u"VERSION_ID");
}

std::optional<QString> LinuxHost::osVersionText() const
{
    return osReleaseValue(m_paths.osRelease, u"PRETTY_NAME").value_or(u"Linux"_s);
}

std::optional<QString> LinuxHost::kernelRelease() const
{
    return readText(m_proc + "/sys/kernel/osrelease");
}
