#include "LargeDocumentBench.h"
#include "PauseProbe.h"

#include "PeakMemory.h"

#include "documents/DocumentFile.h"
#include "documents/RecoveryStore.h"
#include "documents/fDite.h"
#include "encryption/SecretBytes.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfSampleGenerator.h"
#include "shell/Autosave.h"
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

#include <QTest>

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

// How long the editor's viewport took painting, counted from the Paint
// events it gets: the filter hands each one on itself, timing it.
class PaintClock : public QObject
{
public:
    explicit PaintClock(QWidget *viewport)
        : m_viewport(viewport)
    {
        viewport->installEventFilter(this);
    }
    // Forgets the paints so far.
    void reset()
    {
        painted = false;
        cpu = 0;
    }
    bool painted = false;
    double cpu = 0;          // processor time of the paints since reset()
    double endCpu = 0;       // the thread's processor time when the last one ended
    double endWall = 0;      // and the wall clock's (ns since the clock started)
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_viewport || event->type() != QEvent::Paint || m_inside)
            return false;
        m_inside = true;
        const double c = cpuMs();
        QCoreApplication::sendEvent(m_viewport, event);
        endCpu = cpuMs();
        endWall = clock.nsecsElapsed() / 1e6;
        cpu += endCpu - c;
        painted = true;
        m_inside = false;
        return true;
    }

private:
    QWidget *m_viewport;
    bool m_inside = false;
};

// The figures of one kind of key: the user-interface thread's processor time
// for the whole key (the event loop's round after it included), and from the
// press until its repaint was over (keys that changed nothing on screen are
// left out of the latter).
struct KeyFigures
{
    std::vector<double> cpu;
    std::vector<double> untilPainted;
    std::vector<double> wallUntilPainted;
    std::vector<double> painting;
    void add(const KeyFigures &other)
    {
        cpu.insert(cpu.end(), other.cpu.begin(), other.cpu.end());
        untilPainted.insert(untilPainted.end(), other.untilPainted.begin(), other.untilPainted.end());
        wallUntilPainted.insert(wallUntilPainted.end(), other.wallUntilPainted.begin(), other.wallUntilPainted.end());
        painting.insert(painting.end(), other.painting.begin(), other.painting.end());
    }
};

constexpr double Frame = 1000.0 / 60;

void printFigures(const char *what, const KeyFigures &k)
{
    const auto p = [](const std::vector<double> &v, double share) { return v.empty() ? 0.0 : nth(v, share); };
    std::printf("  %-12s processor time p50 %5.2f p99 %5.2f slowest %6.2f ms (p99 / frame %.2f); until repainted p50 %5.2f p99 "
                "%5.2f ms (p99 / frame %.2f), wall p50 %5.2f p99 %5.2f ms; painting p50 %5.2f p99 %5.2f ms; %zu keys, "
                "%zu repainted\n",
                what, p(k.cpu, 0.5), p(k.cpu, 0.99), p(k.cpu, 1.0), p(k.cpu, 0.99) / Frame, p(k.untilPainted, 0.5),
                p(k.untilPainted, 0.99), p(k.untilPainted, 0.99) / Frame, p(k.wallUntilPainted, 0.5),
                p(k.wallUntilPainted, 0.99), p(k.painting, 0.5), p(k.painting, 0.99), k.cpu.size(),
                k.untilPainted.size());
}

// Keys as typing sends them: a character, Backspace, Enter and a style
// toggle (Ctrl+B, through the window's shortcut), each pressed, released
// and painted, with the event loop's round after each.
// Goes on past `cycles` rounds of the keys until `writes` is at least one
// (the crash recovery has copied and written the document meanwhile), for at
// most two minutes.
KeyFigures typeAt(TfrmHlavni &main, const QString &path, const char *where, double share, int cycles, const int &writes)
{
    QTextEdit *editor = main.aktivniDokument()->reRichEdit1();
    QTextDocument &document = *editor->document();
    QTextCursor place(document.findBlockByNumber(int(share * (document.blockCount() - 1))));
    if (share >= 1)
        place.movePosition(QTextCursor::End);
    editor->setFocus();
    editor->setTextCursor(place);
    editor->ensureCursorVisible();
    QApplication::processEvents();
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int kind;
    };
    static const char *const kinds[] = {"character", "Backspace", "Enter", "Ctrl+B"};
    static const Key keys[] = {{Qt::Key_X, Qt::NoModifier, 0}, {Qt::Key_Backspace, Qt::NoModifier, 1},
                               {Qt::Key_Return, Qt::NoModifier, 2}, {Qt::Key_Backspace, Qt::NoModifier, 1},
                               {Qt::Key_B, Qt::ControlModifier, 3}, {Qt::Key_X, Qt::NoModifier, 0},
                               {Qt::Key_B, Qt::ControlModifier, 3}};
    PaintClock paints(editor->viewport());
    paints.clock.start();
    KeyFigures byKind[std::size(kinds)];
    QElapsedTimer typing;
    typing.start();
    const int least = cycles * int(std::size(keys));
    for (int i = 0; i < least || (writes < 1 && typing.elapsed() < 120'000) || i % std::size(keys) != 0; ++i) {
        const Key &k = keys[i % std::size(keys)];
        paints.reset();
        const double wall = paints.clock.nsecsElapsed() / 1e6;
        const double c = cpuMs();
        QTest::keyClick(editor, k.key, k.modifiers);
        QApplication::processEvents();
        KeyFigures &f = byKind[k.kind];
        f.cpu.push_back(cpuMs() - c);
        if (paints.painted) {
            f.untilPainted.push_back(paints.endCpu - c);
            f.wallUntilPainted.push_back(paints.endWall - wall);
            f.painting.push_back(paints.cpu);
        }
    }
    KeyFigures all;
    for (const KeyFigures &f : byKind)
        all.add(f);
    std::printf("typing at the %s of %s:\n", where, qPrintable(QFileInfo(path).fileName()));
    printFigures("all keys", all);
    for (std::size_t kind = 0; kind < std::size(kinds); ++kind)
        printFigures(kinds[kind], byKind[kind]);
    std::fflush(stdout);
    return all;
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
            const PauseProbe pauses;
            t.start();
            window->UlozSoubor(target, row.format);
            shown.push_back(t.nsecsElapsed() / 1e6);
            gaps.push_back(pauses.longestUntilNowMs());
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
    // Typing at the start, the middle and the end, spelling on and the crash
    // recovery copying and writing the document as it does in the program;
    // the baseline is the same keys in a small document in the same run.
    RecoveryStore store(dir.filePath(QStringLiteral("obnova")));
    if (!store.begin())
        return 1;
    constexpr int Cycles = 50;
    double baseline = 0;
    for (int mb : {0, 10, 50}) {
        const QString typed = dir.filePath(QStringLiteral("psani%1.rtf").arg(mb));
        if (!writeSample(typed, mb > 0 ? qsizetype(mb) * 1'000'000 : 50'000))
            return 1;
        TfrmHlavni other(0);
        other.pravopis().setOn(true);
        Autosave recovery(other, store);
        other.show();
        QApplication::processEvents();
        openInto(other, typed);
        // The dictionary is loaded on a worker once there is text to check.
        QElapsedTimer loading;
        loading.start();
        while (!other.pravopis().isReady() && loading.elapsed() < 60'000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!other.pravopis().isReady())
            std::printf("spelling: the dictionary did not load, typed without\n");
        int writes = 0;
        QObject::connect(&recovery, &Autosave::written, [&writes] { ++writes; });
        const auto places = mb == 0 ? std::vector<std::pair<const char *, double>>{{"middle", 0.5}}
                                    : std::vector<std::pair<const char *, double>>{{"start", 0.0}, {"middle", 0.5}, {"end", 1.0}};
        for (const auto &[where, share] : places) {
            writes = 0;
            const KeyFigures all = typeAt(other, typed, where, share, Cycles, writes);
            if (mb == 0)
                baseline = nth(all.cpu, 0.5);
            std::printf("  recovery files written meanwhile: %d; median against the small document's: %.2f\n", writes,
                        nth(all.cpu, 0.5) / baseline);
        }
        other.aktivniDokument()->FZmenen = false;
        recovery.finish();
    }
    return 0;
}
