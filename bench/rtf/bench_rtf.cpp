// RTF load and save speed and load memory on a generated 10 MB document,
// against pandoc and unrtf on the same file, measured in the same run.
// Usage: bench_rtf [megabytes]      (bench_rtf --load-only <file> is the
// child process that measures peak memory.)
#include "PeakMemory.h"
#include "RtfSampleGenerator.h"

#include "rtf/RtfFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>
#include <ctime>

namespace {

// VmHWM of this process in KiB: the peak resident memory so far.
int loadOnly(const QString &path)
{
    // The document is created before the first reading, so the cost of an empty QTextDocument
    // falls into the baseline and not into the load.
    QTextDocument document;
    const qint64 before = peakResidentKiB();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    RtfFile::load(file, document);
    // One line of three numbers separated by single spaces: the peak before loading, the peak
    // after, and the block count. main() splits it at the spaces and picks by position, so the
    // order must stay.
    std::printf("%lld %lld %d\n", before, peakResidentKiB(), document.blockCount());
    return 0;
}

// Processor time used so far by all threads of this process together. Only the difference of two
// readings means anything; time spent waiting is not in it.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Seconds of wall time from starting the tool until it exits, its own start-up included. Returns
// -1 when the tool is not installed, does not start or exits with a code other than 0, so callers
// must test the sign before dividing.
double timeTool(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return -1;
    QProcess process;
    // The converted text goes to the null device, so the time holds no reading of it by this
    // process.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(path, arguments);
    // The argument -1 switches off the default limit of 30 seconds, which a slow tool on a large
    // sample could exceed.
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts in a QTextDocument need a QGuiApplication. The memory child passes through here too,
    // so its baseline contains it.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Checked before anything is generated: the child must not build a sample of its own, which
    // would raise the peak it is there to measure.
    if (args.size() == 3 && args.at(1) == QLatin1String("--load-only"))
        return loadOnly(args.at(2));

    const qsizetype megabytes = args.size() > 1 ? args.at(1).toLongLong() : 10;
    // The other tools and the memory child read from disk, so the samples need real files; the
    // directory and its contents go when main() returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.rtf"));
    const QByteArray rtf = RtfSampleGenerator::generate(megabytes * 1024 * 1024);
    {
        // The inner scope closes the file, and so flushes it, before another process opens it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
            return 1;
    }
    std::printf("document: %.1f MB of generated Czech RTF\n", rtf.size() / 1048576.0);

    // Best of three, each into a fresh document as the editor does.
    double load = 1e9, save = 1e9;
    QByteArray saved;
    for (int round = 0; round < 3; ++round) {
        QTextDocument document;
        QElapsedTimer timer;
        // Started after the document is constructed, so only the load is timed.
        timer.start();
        RtfFile::load(rtf, document);
        // The minimum of the rounds is kept, as other work on the machine can only lengthen a
        // round. The starting value of 1e9 seconds gives way to the first real time.
        load = qMin(load, timer.nsecsElapsed() / 1e9);
        timer.restart();
        saved = RtfFile::save(document);
        save = qMin(save, timer.nsecsElapsed() / 1e9);
    }
    const double pandoc = timeTool(QStringLiteral("pandoc"), {"-f", "rtf", "-t", "plain", path});
    const double unrtf = timeTool(QStringLiteral("unrtf"), {"--text", path});

    QProcess child;
    // Peak memory never falls again within a process, and here the sample and three loads have
    // already raised it. A fresh process of the same program gives a figure for one load alone.
    child.start(QCoreApplication::applicationFilePath(), {"--load-only", path});
    child.waitForFinished(-1);
    const QList<QByteArray> memory = child.readAllStandardOutput().trimmed().split(' ');
    // Field 1 is the peak after loading, in KiB: 153600 becomes 150 MB.
    const double peakMB = memory.value(1).toLongLong() / 1024.0;
    const double baseMB = memory.value(0).toLongLong() / 1024.0;
    const double fileMB = rtf.size() / 1048576.0;

    std::printf("our load:            %8.3f s\n", load);
    std::printf("our save:            %8.3f s  (%.1f MB written)\n", save, saved.size() / 1048576.0);
    std::printf("pandoc -f rtf -t plain: %5.3f s\n", pandoc);
    std::printf("unrtf --text:        %8.3f s\n", unrtf);
    std::printf("load peak memory:    %8.1f MB  (process before loading %.1f MB)\n", peakMB, baseMB);

    // A tool that did not run has -1, so the minimum is right only when both ran; otherwise the
    // maximum picks the one that did. Times of 4 and 6 give 4, times of -1 and 6 give 6, and two
    // failures give -1, which prints no ratio.
    const double faster = pandoc > 0 && unrtf > 0 ? qMin(pandoc, unrtf) : qMax(pandoc, unrtf);
    std::printf("\nratios (goal):\n");
    if (faster > 0)
        std::printf("  load / faster tool   %6.3f  (<= 0.5) %s\n", load / faster, load <= 0.5 * faster ? "met" : "NOT met");
    else
        std::printf("  load / faster tool   n/a: neither pandoc nor unrtf ran\n");
    std::printf("  save / load          %6.3f  (<= 0.5) %s\n", save / load, save <= 0.5 * load ? "met" : "NOT met");
    // The baseline is not subtracted, so the goal covers the whole process: 150 MB for a 10 MB
    // file is 15, below 20.
    std::printf("  peak memory / file   %6.1f  (< 20)   %s\n", peakMB / fileMB, peakMB < 20 * fileMB ? "met" : "NOT met");

    // The worst case for per-run work: every run formatted differently.
    const QString runsPath = dir.filePath(QStringLiteral("runs.rtf"));
    const QByteArray runs = RtfSampleGenerator::generateRuns(1'000'000);
    {
        // Only the memory child reads this file; the timed rounds below load the same bytes from
        // memory.
        QFile file(runsPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(runs) != runs.size())
            return 1;
    }
    double runsLoad = 1e9, runsSave = 1e9, runsCpu = 1e9;
    for (int round = 0; round < 3; ++round) {
        QTextDocument document;
        QElapsedTimer timer;
        const double cpu = processCpuSeconds();
        timer.start();
        RtfFile::load(runs, document);
        runsLoad = qMin(runsLoad, timer.nsecsElapsed() / 1e9);
        // Work done on several threads adds up here, so this can exceed the wall time of the same
        // round.
        runsCpu = qMin(runsCpu, processCpuSeconds() - cpu);
        timer.restart();
        // Held in a variable until the end of the round, so that freeing it comes after the clock
        // is read.
        const QByteArray written = RtfFile::save(document);
        runsSave = qMin(runsSave, timer.nsecsElapsed() / 1e9);
        Q_UNUSED(written);
    }
    QProcess runsChild;
    runsChild.start(QCoreApplication::applicationFilePath(), {"--load-only", runsPath});
    runsChild.waitForFinished(-1);
    const double runsPeakMB = runsChild.readAllStandardOutput().trimmed().split(' ').value(1).toLongLong() / 1024.0;
    const double runsMB = runs.size() / 1048576.0;
    std::printf("\n1 000 000 runs, each formatted differently: %.1f MB\n", runsMB);
    std::printf("  load %.3f s (processor time %.3f s), save %.3f s, load peak memory %.1f MB (best of three)\n",
                runsLoad, runsCpu, runsSave, runsPeakMB);
    std::printf("  load                 %6.3f s (< 2 s)  %s\n", runsLoad, runsLoad < 2 ? "met" : "NOT met");
    std::printf("  load processor time  %6.3f s (< 2 s)  %s  (what a machine busy with other work does not swell)\n",
                runsCpu, runsCpu < 2 ? "met" : "NOT met");
    std::printf("  peak memory / file   %6.1f  (< 20)   %s\n", runsPeakMB / runsMB,
                runsPeakMB < 20 * runsMB ? "met" : "NOT met");

    // One giant paragraph: the reader splits it into blocks the editor can
    // lay out; its rate against the sample's.
    const double sampleRate = fileMB / load;
    std::printf("\none giant paragraph, read into a document (the sample: %.1f MB/s):\n", sampleRate);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } giants[] = {
        {"100 000 alternating bold/italic runs", RtfSampleGenerator::generateAlternatingRuns(100'000)},
        {"a 1 MB single word", QByteArray(1'000'000, 'x')},
        {"10 MB of NUL bytes", QByteArray(10'000'000, '\0')},
        {"a 100 MB single word", QByteArray(100'000'000, 'y')},
    };
    // Each input is loaded once, without a best of three. As the sizes differ a hundredfold, rates
    // are compared and not times: a sample rate of 20 MB/s against 10 MB/s here gives 2, within
    // the goal of 3.
    for (const auto &giant : giants) {
        QTextDocument document;
        QElapsedTimer timer;
        timer.start();
        RtfFile::load(giant.bytes, document);
        const double seconds = timer.nsecsElapsed() / 1e9;
        const double rate = giant.bytes.size() / 1048576.0 / seconds;
        std::printf("  %-38s %7.3f s, %6.1f MB/s, %6d blocks; sample rate / this one %5.2f (goal <= 3) %s\n",
                    giant.name, seconds, rate, document.blockCount(), sampleRate / rate,
                    sampleRate / rate <= 3 ? "met" : "NOT met");
    }
    return 0;
}
