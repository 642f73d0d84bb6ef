// Start-up time of the program (with the start-up wait set to zero) against
// an empty Qt window program, run alternately in the same session: prints
// each median from process start to the first paint of the main window, and
// their ratio (goal: at most 1.5).
#include "Median.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from starting the process to its report, or -1.
double runOnce(const QString &program)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    const long long started = monotonicNs();
    process.start(program, {});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return -1;
    bool ok = false;
    const long long shown = process.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? double(shown - started) / 1e6 : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QDir dir(QCoreApplication::applicationDirPath());
    const QString skribolo = dir.filePath(QStringLiteral("bench_startup_skribolo"));
    const QString empty = dir.filePath(QStringLiteral("bench_startup_empty"));
    const int runs = 15;

    // One warm-up each, so neither pays for a cold file cache alone.
    runOnce(skribolo);
    runOnce(empty);
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        const double x = runOnce(skribolo);
        const double y = runOnce(empty);
        if (x < 0 || y < 0) {
            std::fprintf(stderr, "a start-up probe failed\n");
            return 1;
        }
        a.push_back(x);
        b.push_back(y);
    }
    const double ma = median(a), mb = median(b);
    std::printf("start-up to main window shown, median of %d runs (offscreen):\n", runs);
    std::printf("  Skribolo (no wait)   %8.1f ms\n", ma);
    std::printf("  empty Qt window      %8.1f ms\n", mb);
    std::printf("  ratio                %8.2f   (goal <= 1.5)\n", ma / mb);
    return 0;
}
