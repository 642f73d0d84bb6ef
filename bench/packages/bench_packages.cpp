// Reading and writing .docx and .odt against LibreOffice's headless
// conversion and pandoc on the same generated file, in the same run: the
// generated RTF sample (Czech prose with formatting, lists, tables, links,
// pictures), grown until its document part holds about 10 MB of XML, is
// saved in both formats by our writers. Each of our readings runs in a
// process of its own, so its peak memory is the reading's alone.
//   bench_packages [megabytes of XML, 10 by default]
#include "Median.h"
#include "PeakMemory.h"
#include "archive/ZipReader.h"
#include "docx/DocxFile.h"
#include "odf/OdtFile.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfSampleGenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The XML parts' size once unzipped.
qint64 xmlSize(const QByteArray &package)
{
    ZipReader zip(package);
    qint64 size = 0;
    for (const QString &name : zip.names()) {
        if (name.endsWith(u".xml") || name.endsWith(u".rels"))
            size += zip.read(name).size();
    }
    return size;
}

// In the child: reads the file, then writes it, printing both times and the peak memory.
int measure(const QString &format, const QString &path)
{
    const QByteArray bytes = contents(path);
    QTextDocument document;
    QElapsedTimer timer;
    timer.start();
    if (format == u"docx")
        DocxFile::load(bytes, document);
    else
        OdtFile::load(bytes, document);
    const double readMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    const QByteArray written = format == u"docx" ? DocxFile::save(document) : OdtFile::save(document);
    const double writeMs = timer.nsecsElapsed() / 1e6;
    std::printf("%.1f %.1f %lld %lld\n", readMs, writeMs, peakResidentKiB(), qlonglong(written.size()));
    return 0;
}

double runMs(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == u"--measure")
        return measure(args.at(2), args.at(3));
    const double megabytes = args.size() > 1 ? args.at(1).toDouble() : 10;
    const qint64 target = qint64(megabytes * 1e6);

    QTemporaryDir dir;
    // Grown until each format's XML reaches the size asked for.
    const auto grown = [&](QByteArray (*save)(const QTextDocument &)) {
        QTextDocument sample;
        qsizetype rtfSize = qsizetype(target / 3);
        QByteArray package;
        for (int round = 0; round < 6; ++round) {
            sample.clear();
            RtfFile::load(RtfSampleGenerator::generate(rtfSize), sample);
            package = save(sample);
            const qint64 size = xmlSize(package);
            if (size >= target * 0.97 && size <= target * 1.1)
                break;
            rtfSize = qsizetype(double(rtfSize) * double(target) / double(size));
        }
        return package;
    };
    const QByteArray docx = grown(DocxFile::save), odt = grown(OdtFile::save);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    const QString profile = "-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString();
    std::printf("Reading and writing packages: ours against LibreOffice headless and pandoc, medians of 3\n");
    for (const auto &[format, bytes] : {std::pair{QStringLiteral("docx"), docx}, std::pair{QStringLiteral("odt"), odt}}) {
        const QString path = dir.filePath("sample." + format);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        file.close();
        const qint64 xml = xmlSize(bytes);
        std::vector<double> reads, writes, office, pandocs;
        qint64 peak = 0;
        // LibreOffice's first start makes its profile: not counted.
        runMs(soffice, {"--headless", profile, "--convert-to", "txt", "--outdir", dir.filePath("lo"), path});
        for (int round = 0; round < 3; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {"--measure", format, path});
            child.waitForFinished(600000);
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            if (figures.size() < 3) {
                std::fprintf(stderr, "our reading failed: %s\n", child.readAllStandardError().constData());
                return 1;
            }
            reads.push_back(figures.at(0).toDouble());
            writes.push_back(figures.at(1).toDouble());
            peak = std::max(peak, figures.at(2).toLongLong() * 1024);
            office.push_back(runMs(soffice, {"--headless", profile, "--convert-to", "txt", "--outdir", dir.filePath("lo"), path}));
            pandocs.push_back(runMs(pandoc, {"-f", format, "-t", "plain", "-o", dir.filePath("out.txt"), path}));
        }
        const double read = median(reads), write = median(writes), lo = median(office), pd = median(pandocs);
        const double baseline = std::min(lo, pd);
        std::printf("%s: %.1f MB of XML (%.1f MB file)\n", qPrintable(format), xml / 1e6, bytes.size() / 1e6);
        std::printf("  read  %8.0f ms   LibreOffice %8.0f ms   pandoc %8.0f ms   read/faster %.3f (goal <= 0.5)\n", read, lo, pd,
                    read / baseline);
        std::printf("  write %8.0f ms   write/read %.3f (goal <= 0.5)\n", write, write / read);
        std::printf("  peak memory %.0f MB   peak/XML %.1f (goal < 20)\n", peak / 1e6, double(peak) / double(xml));
    }
    return 0;
}
