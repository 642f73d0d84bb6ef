/*
 * Takes the smallest of three independent estimates read from the kernel: system memory with swap,
 * room under the address-space limit, and room under the control group's limit. Each estimate that
 * cannot be read, or has no limit, answers Unknown, which drops out of the minimum. Nothing is
 * kept between calls.
 */
#include "platform/AvailableMemory.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <limits>
#include <sys/resource.h>

namespace {

// The largest value, so qMin passes over it whenever another estimate is known.
constexpr qint64 Unknown = std::numeric_limits<qint64>::max();

// Fields of a /proc file in "Name:   123 kB" lines, in bytes.
qint64 kibField(const QByteArray &text, QByteArrayView name)
{
    for (const QByteArray &line : text.split('\n')) {
        // The colon must follow at once, so a longer field name with the same beginning does not
        // match. "VmSize:   2048 kB" gives 2048 * 1024 = 2097152; a missing or unreadable field
        // gives -1.
        if (line.startsWith(name) && line.size() > name.size() && line.at(name.size()) == ':') {
            bool ok = false;
            const qint64 kib = line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong(&ok);
            return ok ? kib * 1024 : -1;
        }
    }
    return -1;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file reads as empty, which the callers then see as a missing field or a failed
    // number.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 systemAvailable()
{
    const QByteArray info = readAll(QStringLiteral("/proc/meminfo"));
    const qint64 available = kibField(info, "MemAvailable");
    const qint64 swap = kibField(info, "SwapFree");
    // Without the main figure there is no estimate, but a missing swap field (-1) merely counts as
    // no swap.
    return available < 0 ? Unknown : available + qMax<qint64>(swap, 0);
}

// Room under the address-space limit (ulimit -v), when there is one.
qint64 addressSpaceLeft()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return Unknown;
    const qint64 used = kibField(readAll(QStringLiteral("/proc/self/status")), "VmSize");
    if (used < 0)
        return Unknown;
    return qMax<qint64>(0, qint64(limit.rlim_cur) - used);
}

// Room under the memory limit of the process's control group, in either
// version's files.
qint64 controlGroupLeft()
{
    static const struct
    {
        QByteArrayView membership; // how /proc/self/cgroup names the group
        const char *root, *limit, *usage;
    } versions[] = {
        {"0::", "/sys/fs/cgroup", "/memory.max", "/memory.current"},
        {":memory:", "/sys/fs/cgroup/memory", "/memory.limit_in_bytes", "/memory.usage_in_bytes"},
    };
    const QList<QByteArray> lines = readAll(QStringLiteral("/proc/self/cgroup")).split('\n');
    qint64 left = Unknown;
    for (const auto &version : versions) {
        for (const QByteArray &line : lines) {
            const qsizetype at = line.indexOf(version.membership);
            // "0::" counts only at the start of a line, while ":memory:" follows a hierarchy
            // number, as in "4:memory:/a".
            if (at < 0 || (version.membership.startsWith('0') && at != 0))
                continue;
            // What follows the match is the group's path: "0::/a" leads to
            // "/sys/fs/cgroup/a/memory.max".
            const QString folder = QString::fromLatin1(version.root)
                                   + QString::fromUtf8(line.mid(at + version.membership.size()));
            bool ok = false;
            const qint64 limit = readAll(folder + QLatin1String(version.limit)).trimmed().toLongLong(&ok);
            if (!ok)
                continue; // "max": no limit
            const qint64 usage = readAll(folder + QLatin1String(version.usage)).trimmed().toLongLong(&ok);
            // The tightest group wins, and usage already over its limit counts as no room, not as
            // a negative amount.
            if (ok)
                left = qMin(left, qMax<qint64>(0, limit - usage));
        }
    }
    return left;
}

} // namespace

qint64 AvailableMemory::bytes()
{
    return qMin(systemAvailable(), qMin(addressSpaceLeft(), controlGroupLeft()));
}
