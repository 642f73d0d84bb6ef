// What noticing another program's change costs a save: saving the 10 MB
// sample document as Save does it, taking the file's identity before (is it
// still ours?) and after (this write is ours), against the bare atomic save,
// in turns in the same run. Prints both medians and their ratio.
#include "Median.h"
#include "rtf/RtfSampleGenerator.h"

#include "documents/DiskWatch.h"
#include "documents/DocumentFile.h"
#include "rtf/RtfFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dokument.rtf"));
    QTextDocument document;
    RtfFile::load(RtfSampleGenerator::generate(10 * 1024 * 1024), document);
    DocumentFile::save(document, path);

    DiskWatch watch;
    watch.track(path);
    constexpr int Rounds = 10;
    std::vector<double> bare, checked;
    // In turns, each first in every other round: the second save of a round
    // pays for the first one's write-back.
    const auto bareSave = [&] {
        QElapsedTimer timer;
        timer.start();
        DocumentFile::save(document, path);
        bare.push_back(timer.nsecsElapsed() / 1e6);
        watch.track(path);
    };
    const auto checkedSave = [&] {
        QElapsedTimer timer;
        timer.start();
        const bool ours = watch.state() == DiskWatch::State::Unchanged;
        DocumentFile::save(document, path);
        watch.track(path);
        checked.push_back(timer.nsecsElapsed() / 1e6);
        return ours;
    };
    for (int round = 0; round < Rounds; ++round) {
        if (round % 2)
            bareSave();
        if (!checkedSave())
            return std::fprintf(stderr, "our own save was taken for another program's change\n"), 1;
        if (round % 2 == 0)
            bareSave();
        QCoreApplication::processEvents(); // the watcher's own notices, as the program gets them
    }
    const double a = median(bare), b = median(checked);
    std::printf("save of the 10 MB sample, median of %d: bare %.1f ms, with the change check %.1f ms, ratio %.3f\n",
                Rounds, a, b, b / a);
    return 0;
}
