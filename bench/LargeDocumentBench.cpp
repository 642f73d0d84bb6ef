#include "LargeDocumentBench.h"

#include "PeakMemory.h"

#include "documents/DocumentFile.h"
#include "documents/fDite.h"
#include "encryption/SecretBytes.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfSampleGenerator.h"
#include "shell/fHlavni.h"
#include "spelling/SpellChecker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

bool writeSample(const QString &path, qsizetype bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(RtfSampleGenerator::generate(bytes)) >= 0;
}

struct Load
{
    double ms = 0;
    double peakMiB = 0;
};

Load loadInChild(const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load-child"), path});
    child.waitForFinished(-1);
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    return {words.value(0).toDouble(), words.value(1).toDouble() / 1024};
}

int occurrences(const QTextDocument &document, const QString &text)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString blockText = block.text();
        for (qsizetype at = blockText.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
             at = blockText.indexOf(text, at + text.size(), Qt::CaseInsensitive))
            ++count;
    }
    return count;
}

double openInto(TfrmHlavni &window, const QString &path)
{
    QElapsedTimer t;
    t.start();
    window.OtevritSoubory({path});
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

// The 10 MB sample written to `path` and opened in the shown window, spelling
// off; how long the opening took, or -1 when the sample could not be written.
double openSample(TfrmHlavni &main, const QString &path)
{
    if (!writeSample(path, 10'000'000))
        return -1;
    main.pravopis().setOn(false);
    main.show();
    QApplication::processEvents();
    return openInto(main, path);
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double nth(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

// Keys as typing sends them: a character, Backspace, Enter and a style
// toggle (Ctrl+B), each pressed, released and painted; the wall time and the
// user-interface thread's processor time of each.
void typeAt(TfrmHlavni &main, const QString &path, const char *where, double share)
{
    QTextEdit *editor = main.aktivniDokument()->reRichEdit1();
    QTextDocument &document = *editor->document();
    QTextCursor place(document.findBlockByNumber(int(share * (document.blockCount() - 1))));
    if (share >= 1)
        place.movePosition(QTextCursor::End);
    editor->setTextCursor(place);
    editor->ensureCursorVisible();
    QApplication::processEvents();
    struct Key
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
    };
    static const Key keys[] = {{Qt::Key_X, Qt::NoModifier, "x"},      {Qt::Key_Backspace, Qt::NoModifier, ""},
                               {Qt::Key_Return, Qt::NoModifier, "\r"}, {Qt::Key_Backspace, Qt::NoModifier, ""},
                               {Qt::Key_B, Qt::ControlModifier, ""},   {Qt::Key_X, Qt::NoModifier, "x"},
                               {Qt::Key_B, Qt::ControlModifier, ""}};
    std::vector<double> wall, cpu;
    std::vector<double> byKey[std::size(keys)];
    for (int i = 0; i < 140; ++i) {
        const Key &k = keys[i % std::size(keys)];
        QElapsedTimer t;
        t.start();
        const double c = cpuMs();
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, QString::fromLatin1(k.text));
        QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, QString::fromLatin1(k.text));
        QApplication::sendEvent(editor, &press);
        QApplication::sendEvent(editor, &release);
        QApplication::processEvents();
        wall.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - c);
        byKey[i % std::size(keys)].push_back(cpu.back());
    }
    std::printf("typing at the %s of %s: wall median %.2f ms, 99th percentile %.2f ms; processor time median %.2f ms, "
                "99th percentile %.2f ms, slowest %.2f ms (goal < 16.7 ms)\n",
                where, qPrintable(QFileInfo(path).fileName()), nth(wall, 0.5), nth(wall, 0.99), nth(cpu, 0.5),
                nth(cpu, 0.99), *std::max_element(cpu.begin(), cpu.end()));
    std::printf("  processor time median by key: character %.2f, Backspace %.2f, Enter %.2f, Backspace after Enter "
                "%.2f, Ctrl+B on %.2f, character in bold %.2f, Ctrl+B off %.2f ms\n",
                nth(byKey[0], 0.5), nth(byKey[1], 0.5), nth(byKey[2], 0.5), nth(byKey[3], 0.5), nth(byKey[4], 0.5),
                nth(byKey[5], 0.5), nth(byKey[6], 0.5));
    std::fflush(stdout);
}

} // namespace

int LargeDocumentBench::loadChild(const QString &path)
{
    const qint64 before = peakResidentKiB();
    QElapsedTimer t;
    t.start();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    QTextDocument document;
    RtfFile::load(f.readAll(), document);
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("%.1f %lld\n", ms, peakResidentKiB() - before);
    return 0;
}

int LargeDocumentBench::run(const QStringList &arguments)
{
    if (arguments.value(0) == QLatin1String("typing")) {
        QTemporaryDir dir;
        return typing(dir);
    }
    if (arguments.value(0) == QLatin1String("saving")) {
        QTemporaryDir dir;
        return saving(dir);
    }
    QList<int> sizes;
    for (const QString &argument : arguments)
        sizes.append(argument.toInt());
    if (sizes.isEmpty())
        sizes = {10, 100};
    QTemporaryDir dir;
    QList<Load> loads;
    for (int mb : sizes) {
        const QString path = dir.filePath(QStringLiteral("%1.rtf").arg(mb));
        if (!writeSample(path, qsizetype(mb) * 1'000'000))
            return 1;
        const Load load = loadInChild(path);
        QFile::remove(path);
        loads.append(load);
        std::printf("load %d MB: %.0f ms (%.1f ms per MB), peak memory %.0f MiB (%.2f x the file)\n", mb,
                    load.ms, load.ms / mb, load.peakMiB, load.peakMiB * 1048576 / (mb * 1e6));
        std::fflush(stdout);
    }
    for (qsizetype i = 1; i < sizes.size(); ++i)
        std::printf("load %d MB against %d MB: %.2f (size ratio %.0f)\n", sizes[i], sizes[i - 1],
                    loads[i].ms / loads[i - 1].ms, double(sizes[i]) / sizes[i - 1]);

    // Find and replace in a shown 10 MB document.
    TfrmHlavni main(0);
    const double opened = openSample(main, dir.filePath(QStringLiteral("hledani.rtf")));
    if (opened < 0)
        return 1;
    TfrmDite *window = main.aktivniDokument();
    QTextEdit *editor = window->reRichEdit1();
    QTextDocument &document = *editor->document();

    const QString word = QStringLiteral("e");
    constexpr int Matches = 10'000;
    QElapsedTimer t;
    t.start();
    int found = 0;
    for (QTextCursor c = document.find(word, 0, QTextDocument::FindCaseSensitively); !c.isNull() && found < Matches;
         c = document.find(word, c, QTextDocument::FindCaseSensitively))
        ++found;
    const double loop = t.nsecsElapsed() / 1e6;
    t.start();
    window->NajdiText(word, true);
    for (int i = 1; i < found; ++i)
        window->NajdiText(word, false);
    QApplication::processEvents();
    const double findNext = t.nsecsElapsed() / 1e6;
    // The same with the window shown after every step, as a user pressing F3 sees it.
    t.start();
    window->NajdiText(word, true);
    for (int i = 1; i < found; ++i) {
        window->NajdiText(word, false);
        QApplication::processEvents();
    }
    const double findShown = t.nsecsElapsed() / 1e6;
    std::printf("find-next through %d matches: %.0f ms, QTextDocument::find loop %.0f ms, ratio %.2f (goal <= 2); "
                "shown after every step %.0f ms, ratio %.2f\n",
                found, findNext, loop, findNext / loop, findShown, findShown / loop);

    // The candidate nearest 100,000 matches.
    QString replaced;
    int count = 0;
    for (const QString &candidate : {QStringLiteral("st"), QStringLiteral("a"), QStringLiteral("e"),
                                     QStringLiteral("o"), QStringLiteral("í"), QStringLiteral("ř")}) {
        const int n = occurrences(document, candidate);
        if (replaced.isEmpty() || qAbs(n - 100'000) < qAbs(count - 100'000)) {
            replaced = candidate;
            count = n;
        }
    }
    t.start();
    window->Nahradit(replaced, QStringLiteral("XY"));
    QApplication::processEvents();
    const double replacing = t.nsecsElapsed() / 1e6;
    std::printf("replace-all of %d matches (\"%s\"): %.0f ms, opening the document %.0f ms, ratio %.2f (goal <= 1.0)\n",
                count, qPrintable(replaced), replacing, opened, replacing / opened);
    window->FZmenen = false;
    // Its background work (layout, spelling) stays out of the typing figures.
    delete window->parentWidget();
    QApplication::processEvents();
    return saving(dir) == 0 ? typing(dir) : 1;
}

// Saving the 10 MB sample from a shown window in each format: the window's
// save (the writer on a worker, reading the document in turns between the
// window's events) against DocumentFile::write on this thread, and the
// longest gap between the ticks of a 10 ms timer meanwhile (the window not
// answering).
int LargeDocumentBench::saving(const QTemporaryDir &dir)
{
    TfrmHlavni main(0);
    if (openSample(main, dir.filePath(QStringLiteral("ukladani.rtf"))) < 0)
        return 1;
    TfrmDite *window = main.aktivniDokument();
    QTextDocument &document = *window->reRichEdit1()->document();
    QElapsedTimer t;
    const DocumentPassword::Key key = DocumentPassword::derive(SecretBytes::fromText(QStringLiteral("heslo")));
    struct Row
    {
        const char *name;
        DocumentFormat::Id format;
        bool sealed;
    };
    for (const Row &row : {Row{"RTF", DocumentFormat::Rtf, false}, Row{"RTF under a password", DocumentFormat::Rtf, true},
                           Row{"OpenDocument", DocumentFormat::OpenDocument, false},
                           Row{"Word", DocumentFormat::Word, false},
                           Row{"plain text", DocumentFormat::PlainText, false}}) {
        const QString target = dir.filePath(QStringLiteral("ulozeno.%1").arg(DocumentFormat::get(row.format).suffix));
        std::vector<double> bare, shown, gaps;
        for (int i = 0; i < 3; ++i) {
            t.start();
            DocumentFile::write(document, target, row.format, row.sealed ? key : DocumentPassword::Key());
            bare.push_back(t.nsecsElapsed() / 1e6);
            if (row.sealed)
                window->protect(key);
            QElapsedTimer tick;
            double gap = 0;
            QTimer ticks;
            QObject::connect(&ticks, &QTimer::timeout, [&] {
                gap = std::max(gap, tick.nsecsElapsed() / 1e6);
                tick.start();
            });
            ticks.start(10);
            t.start();
            tick.start();
            window->UlozSoubor(target, row.format);
            shown.push_back(t.nsecsElapsed() / 1e6);
            gap = std::max(gap, tick.nsecsElapsed() / 1e6);
            gaps.push_back(gap);
            if (row.sealed)
                window->protect({});
        }
        std::printf("save %s: from the window %.0f ms, bare writer %.0f ms, ratio %.2f; longest the window did not "
                    "answer %.0f ms\n",
                    row.name, nth(shown, 0.5), nth(bare, 0.5), nth(shown, 0.5) / nth(bare, 0.5), nth(gaps, 0.5));
        std::fflush(stdout);
    }
    window->FZmenen = false;
    return 0;
}

int LargeDocumentBench::typing(const QTemporaryDir &dir)
{
    // Typing at the start, the middle and the end, spelling on.
    for (int mb : {10, 50}) {
        const QString typed = dir.filePath(QStringLiteral("psani%1.rtf").arg(mb));
        if (!writeSample(typed, qsizetype(mb) * 1'000'000))
            return 1;
        TfrmHlavni other(0);
        other.pravopis().setOn(true);
        other.show();
        QApplication::processEvents();
        openInto(other, typed);
        for (const auto &[where, share] : {std::pair{"start", 0.0}, {"middle", 0.5}, {"end", 1.0}})
            typeAt(other, typed, where, share);
        other.aktivniDokument()->FZmenen = false;
    }
    return 0;
}
