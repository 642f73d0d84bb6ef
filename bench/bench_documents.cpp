// Large documents in the real program: opening a 10 MB RTF through the Open
// command into a shown document window, against the bare reader's load of the
// same file in the same run (goal: at most 1.5), and the time of typing one
// character at the end and of moving the caret one line, near the start and
// near the end, where the caret's line number counts every line before it
// (medians over 100, each goal under 1/60 s, one frame). Spell checking on the same document:
// typing at the end with checking on beside checking off (median and 99th
// percentile under one frame), and checking the whole document in the
// background against Hunspell alone on the same words (goal: at most 2).
// Opening the same file as the command line and another start do, against
// Open (goal: at most 1.1); typing with the crash recovery writing the
// document meanwhile (goal: every key under one frame), how soon the last
// change is in the recovery file, also with the cores busy (goal: 10 s), and
// what one recovery write costs the user-interface thread and the worker.
// bench_documents --large [MB ...]: see LargeDocumentBench.h.
// bench_documents --giant [file names]: files that are one giant paragraph
// (runs, a single word, NUL bytes), each opened against the 10 MB document's
// rate, the window's responsiveness meanwhile, and saving back unchanged.
// bench_documents --protected: the 10 MB document kept under a password,
// opened in the program (from the password's OK) against the key derivation
// plus opening it in the clear (goal: at most 1.0 x the derivation + 1.2 x
// the clear open), and saved against saving it in the clear plus sealing its
// bytes in memory (goal: at most 1.2 x the clear save + the sealing).
#include "LargeDocumentBench.h"
#include "Median.h"
#include "PauseProbe.h"
#include "PeakMemory.h"
#include "UntilIdle.h"

#include "documents/DocumentFile.h"
#include "documents/DocumentPassword.h"
#include "documents/DocumentSnapshot.h"
#include "documents/PasswordDialog.h"
#include "documents/RecoveryStore.h"
#include "documents/SpellUnderline.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfSampleGenerator.h"
#include "shell/Autosave.h"
#include "shell/fHlavni.h"
#include "spelling/DictionaryLoader.h"
#include "spelling/SpellChecker.h"
#include "spelling/SpellDictionary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <atomic>
#include <numeric>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Milliseconds of one key press handled and painted.
double keyTime(QWidget *target, int key, const QString &text)
{
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

// --- Spell checking ---

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

// Runs the event loop until `done` holds or the minutes are up.
template<typename Done>
bool waitFor(Done done, int minutes = 10)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > minutes * 60'000)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Each key's wall time, and the user-interface thread's own processor time
// for it: on a shared machine the wall time also holds the waits for a core.
struct KeyTimes
{
    std::vector<double> wall;
    std::vector<double> cpu;
};

KeyTimes typeAtEnd(QTextEdit *editor, int keys)
{
    editor->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    KeyTimes times;
    for (int i = 0; i < keys; ++i) {
        const double cpu = threadCpuMs();
        times.wall.push_back(keyTime(editor, i % 8 == 7 ? Qt::Key_Space : Qt::Key_X, i % 8 == 7 ? " " : "x"));
        times.cpu.push_back(threadCpuMs() - cpu);
    }
    return times;
}

void printKeys(const char *what, const KeyTimes &times)
{
    std::printf("typing at the end, checking %s: median %.2f ms, 99th percentile %.2f ms "
                "(processor time of the thread: median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms)\n",
                what, median(times.wall), percentile(times.wall, 0.99), median(times.cpu),
                percentile(times.cpu, 0.99), *std::max_element(times.cpu.begin(), times.cpu.end()));
}

// --- Crash recovery ---

// Keys at a quick typist's pace (ten a second) for `ms`, the event loop
// running between them as it would.
void typeFor(QTextEdit *editor, int ms)
{
    editor->moveCursor(QTextCursor::End);
    QElapsedTimer t;
    t.start();
    for (int i = 0; t.elapsed() < ms; ++i) {
        keyTime(editor, i % 8 == 7 ? Qt::Key_Space : Qt::Key_X, i % 8 == 7 ? " " : "x");
        const qint64 next = (i + 1) * 100;
        while (t.elapsed() < next)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, int(next - t.elapsed()));
    }
}

// Seconds from the last key until the recovery file holds it, with the
// program's own timing: after a short burst of typing that follows a quiet
// spell, and after typing for a while, when a write is under way as typing
// stops and the last keys wait for it. `busy` threads spin meanwhile, each
// taking a core as another program on a loaded machine would.
struct Latency
{
    double afterBurst = -1;
    double afterTyping = -1;
};

Latency recoveryLatency(TfrmHlavni &main, RecoveryStore &store, QTextEdit *editor, int busy)
{
    std::atomic<bool> spin{true};
    std::vector<std::thread> load;
    for (int i = 0; i < busy; ++i)
        load.emplace_back([&spin] {
            volatile unsigned x = 0;
            while (spin.load(std::memory_order_relaxed))
                x = x + 1;
        });
    Latency latency;
    if (store.begin()) {
        Autosave autosave(main, store);
        const auto until = [&](int afterKeysMs) {
            typeFor(editor, afterKeysMs);
            QElapsedTimer since;
            since.start();
            return waitFor([&] { return autosave.upToDate(); }, 2) ? since.nsecsElapsed() / 1e9 : -1;
        };
        autosave.check();
        waitFor([&] { return autosave.upToDate(); }, 2);
        QApplication::processEvents(QEventLoop::AllEvents, 3000);
        latency.afterBurst = until(300);
        latency.afterTyping = until(8000);
        autosave.finish();
    }
    spin = false;
    for (std::thread &t : load)
        t.join();
    return latency;
}

// Checking is switched on with the document open and shown, and the document
// is checked in idle slices from the moment the dictionary is loaded; typing is measured with checking off, then on
// (the idle pass running again meanwhile); last Hunspell alone is asked
// about every word the pass judged.
int benchSpelling(TfrmHlavni &main, TfrmDite *document)
{
    SpellChecker &checker = main.pravopis();
    SpellUnderline &underline = *document->pravopis();
    if (checker.language().isEmpty()) {
        std::printf("spell checking: no dictionary, nothing measured\n");
        return 1;
    }
    QElapsedTimer pass;
    QObject::connect(&checker, &SpellChecker::dictionaryChanged, [&] {
        if (checker.isReady() && !pass.isValid())
            pass.start();
    });
    double passMs = -1;
    QObject::connect(&underline, &SpellUnderline::documentChecked, [&] {
        if (passMs < 0)
            passMs = pass.nsecsElapsed() / 1e6;
    });
    checker.setOn(true);
    if (!waitFor([&] { return passMs >= 0 || !checker.note().isEmpty(); }) || passMs < 0) {
        std::printf("spell checking: the dictionary did not load: %s\n", qPrintable(checker.note()));
        return 1;
    }

    QTextEdit *editor = document->reRichEdit1();
    constexpr int keys = 200;
    checker.setOn(false);
    const KeyTimes off = typeAtEnd(editor, keys);
    checker.setOn(true);
    const KeyTimes on = typeAtEnd(editor, keys);

    // The same words as the pass, every one asked, as a checker without its
    // memory of judged words would.
    std::vector<QString> words;
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (const WordSpan &word : SpellWords::split(text))
            words.push_back(SpellWords::normalized(QStringView(text).sliced(word.start, word.length)));
    }
    DictionaryInfo info;
    for (const DictionaryInfo &d : checker.dictionaries())
        if (d.name == checker.language())
            info = d;
    const std::shared_ptr<SpellDictionary> dictionary = DictionaryLoader::load(info).result().dictionary;
    QElapsedTimer alone;
    alone.start();
    std::size_t misspelt = 0;
    for (const QString &word : words)
        misspelt += dictionary->isCorrect(word) ? 0 : 1;
    const double aloneMs = alone.nsecsElapsed() / 1e6;

    printKeys("off", off);
    printKeys("on ", on);
    std::printf("  (goal with checking on: median and 99th percentile < %.1f ms)\n", 1000.0 / 60);
    std::printf("checking the whole document in idle slices: %.0f ms; Hunspell alone on its %zu words "
                "(%zu misspelt): %.0f ms; ratio %.2f (goal <= 2)\n",
                passMs, words.size(), misspelt, aloneMs, passMs / aloneMs);
    return 0;
}

// --- Giant paragraphs ---

// What a file that is one giant paragraph costs in the window: opened as the
// command line opens it until its window has painted, the longest the event
// loop is held up while the editor goes on laying it out, typing and caret
// moves in it, and whether saving writes back what the file held.
struct GiantCase
{
    const char *name;
    const char *file;
    QByteArray (*generate)();
    bool refused = false; // no document: how soon that is said, and no window for it
};

const GiantCase kGiantCases[] = {
    {"one paragraph of 100 000 alternating bold/italic runs (RTF)", "runs.rtf", [] { return RtfSampleGenerator::generateAlternatingRuns(100'000); }},
    {"a 1 MB single word (text)", "word.txt", [] { return QByteArray(1'000'000, 'x'); }},
    {"10 MB of NUL bytes (no document)", "nul.txt", [] { return QByteArray(10'000'000, '\0'); }, true},
    {"10 million alternating runs in one paragraph (RTF)", "runs10m.rtf", [] { return RtfSampleGenerator::generateAlternatingRuns(10'000'000); }},
    {"a 100 MB single word (text)", "word100.txt", [] { return QByteArray(100'000'000, 'y'); }},
    {"a 200 MB RTF that is one paragraph of words", "para200.rtf", [] {
         QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\pard ";
         rtf.reserve(200'000'100);
         while (rtf.size() < 200'000'000)
             rtf += "jedno slovo za druh\\'fdm ";
         return rtf + "\\par}";
     }},
};

// Milliseconds from the call until the window painted the document.
double openUntilPainted(TfrmHlavni &main, const QString &path)
{
    struct PaintSeen : QObject
    {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                seen = true;
            return false;
        }
    } paint;
    QElapsedTimer t;
    t.start();
    main.OtevritSoubory({path});
    TfrmDite *document = main.aktivniDokument();
    if (!document)
        return -1;
    document->reRichEdit1()->viewport()->installEventFilter(&paint);
    while (!paint.seen && t.elapsed() < 600'000)
        QApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    document->reRichEdit1()->viewport()->removeEventFilter(&paint);
    return ms;
}

// The longest single round of the event loop over a few seconds after
// opening: what a key pressed meanwhile would wait for at worst.
double longestRound(int ms)
{
    QElapsedTimer total;
    total.start();
    double longest = 0;
    while (total.elapsed() < ms) {
        QElapsedTimer round;
        round.start();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, round.nsecsElapsed() / 1e6);
    }
    return longest;
}

// Median milliseconds of typing at the start of the editor's text; what was
// typed is deleted again.
double typingAtStart(QTextEdit *editor)
{
    editor->setFocus();
    editor->moveCursor(QTextCursor::Start);
    std::vector<double> times;
    for (int i = 0; i < 30; ++i)
        times.push_back(keyTime(editor, Qt::Key_X, QStringLiteral("x")));
    editor->moveCursor(QTextCursor::Start);
    for (int i = 0; i < 30; ++i)
        keyTime(editor, Qt::Key_Delete, QString());
    return median(times);
}

int benchGiant(const QString &sample, const QTemporaryDir &dir, const QStringList &only)
{
    TfrmHlavni main(0);
    main.pravopis().setOn(false);
    main.show();
    QApplication::processEvents();
    const double sampleMB = QFileInfo(sample).size() / 1e6;
    const double sampleMs = openUntilPainted(main, sample);
    const double sampleRate = sampleMB / (sampleMs / 1000);
    const double sampleLongest = longestRound(3000);
    untilIdle();
    const double sampleTyping = typingAtStart(main.aktivniDokument()->reRichEdit1());
    std::printf("the 10 MB sample document: opened until shown in %.0f ms, %.2f MB/s; longest event-loop round "
                "in the 3 s after: %.1f ms (Qt lays out up to 200 000 characters a round); typing at the start "
                "once laid out: median %.2f ms\n\n",
                sampleMs, sampleRate, sampleLongest, sampleTyping);
    main.aktivniDokument()->FZmenen = false;
    main.findChild<QMdiArea *>(QStringLiteral("mdiArea"))->closeAllSubWindows();
    QApplication::processEvents();
    const double frame = 1000.0 / 60;

    for (const GiantCase &giant : kGiantCases) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(giant.file)))
            continue;
        const QString path = dir.filePath(QString::fromLatin1(giant.file));
        const QByteArray bytes = giant.generate();
        {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return 1;
        }
        const double mb = bytes.size() / 1e6;
        if (giant.refused) {
            QString reported;
            ErrorReport::setPresenter([&reported](const QString &text) { reported = text; });
            QElapsedTimer refusal;
            refusal.start();
            main.OtevritSoubory({path});
            const double ms = refusal.nsecsElapsed() / 1e6;
            ErrorReport::setPresenter({});
            std::printf("%s: %.1f MB, refused in %.0f ms, %.0f MB/s; said so: %s; a window opened for it: %s\n\n",
                        giant.name, mb, ms, mb / (ms / 1000), reported.isEmpty() ? "NO" : "yes",
                        main.aktivniDokument() ? "YES" : "no");
            std::fflush(stdout);
            main.findChild<QMdiArea *>(QStringLiteral("mdiArea"))->closeAllSubWindows();
            QApplication::processEvents();
            continue;
        }
        PauseProbe pauses;
        const double shown = openUntilPainted(main, path);
        TfrmDite *document = main.aktivniDokument();
        QTextEdit *editor = document->reRichEdit1();
        // Shown means text on the screen, not a blank editor.
        const QImage screen = editor->viewport()->grab().toImage();
        int inked = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                inked += qGray(screen.pixel(x, y)) < 128;
        const double longest = longestRound(3000);
        // Typing is measured once the editor has laid the whole text out: until
        // then each key also waits for a round of that, as the figure above says.
        const double laidOut = (shown + 3000 + untilIdle()) / 1000;
        const double longestPause = pauses.longestMs(), pauseBegan = pauses.longestBeganMs();
        const double typingStart = typingAtStart(editor);
        std::vector<double> typingEnd, moving;
        for (int i = 0; i < 30; ++i)
            moving.push_back(keyTime(editor, i % 2 ? Qt::Key_Up : Qt::Key_Down, QString()));
        editor->moveCursor(QTextCursor::End);
        for (int i = 0; i < 30; ++i)
            typingEnd.push_back(keyTime(editor, Qt::Key_X, QStringLiteral("x")));
        for (int i = 0; i < 30; ++i)
            keyTime(editor, Qt::Key_Backspace, QString());

        // Saved, the document is what the bare reader makes of the file.
        QElapsedTimer save;
        save.start();
        const QByteArray saved = RtfFile::save(*editor->document());
        const double saveMs = save.nsecsElapsed() / 1e6;
        QTextDocument bare;
        bare.setDefaultFont(editor->document()->defaultFont());
        RtfFile::load(bytes, bare);
        const bool unchanged = RtfFile::save(bare) == saved;
        QTextDocument reread;
        reread.setDefaultFont(editor->document()->defaultFont());
        RtfFile::load(saved, reread);
        const bool stable = RtfFile::save(reread) == saved;

        std::printf("%s: %.1f MB, %d blocks, text on the screen when shown: %s\n", giant.name, mb,
                    editor->document()->blockCount(), inked > 0 ? "yes" : "NO (blank)");
        std::printf("  open until shown %.0f ms, %.2f MB/s, the 10 MB sample's rate / this one's %.2f (goal <= 3)\n",
                    shown, mb / (shown / 1000), sampleRate / (mb / (shown / 1000)));
        std::printf("  longest event-loop round in the 3 s after: %.1f ms; / the sample's %.2f (goal <= 1.5)\n",
                    longest, longest / sampleLongest);
        std::printf("  laid out completely %.1f s after the open began; the window's longest pause until then: "
                    "%.0f ms, %.1f s after the open began (goal <= 1000 ms)\n",
                    laidOut, longestPause, pauseBegan / 1000);
        std::printf("  typing at the start: median %.2f ms, at the end: median %.2f ms; caret one line: median %.2f ms "
                    "(goal < %.1f ms)\n",
                    typingStart, median(typingEnd), median(moving), frame);
        std::printf("  saved in %.0f ms; what the file held saved back unchanged: %s; saved file reads back the same: %s\n",
                    saveMs, unchanged ? "yes" : "NO", stable ? "yes" : "NO");
        std::printf("  peak memory of the process so far: %lld MiB\n", peakResidentKiB() / 1024);
        std::fflush(stdout);
        document->FZmenen = false;
        main.findChild<QMdiArea *>(QStringLiteral("mdiArea"))->closeAllSubWindows();
        QApplication::processEvents();
    }
    return 0;
}

} // namespace

// --- Documents under a password ---

int benchProtected(const QString &plainPath, QTemporaryDir &dir)
{
    const QString password = QStringLiteral("heslo pro měření");
    const QString sealedPath = dir.filePath(QStringLiteral("chraneny.rtf"));
    QFile plainFile(plainPath);
    plainFile.open(QIODevice::ReadOnly);
    const QByteArray plainBytes = plainFile.readAll();
    std::vector<double> derivations;
    DocumentPassword::Key key;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        key = DocumentPassword::derive(SecretBytes::fromText(password));
        derivations.push_back(t.nsecsElapsed() / 1e6);
    }
    {
        QFile f(sealedPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(DocumentPassword::seal(plainBytes, key)) < 0)
            return 1;
    }
    // The password typed as soon as its dialog is up; the clock starts at its OK.
    QElapsedTimer fromOk;
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<PasswordDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(5, answer);
            return;
        }
        dialog->findChild<QLineEdit *>(QStringLiteral("edHeslo"))->setText(password);
        fromOk.start();
        dialog->accept();
    };
    std::vector<double> clear, sealed, clearSave, sealedSave, sealing, opening, bareClear, bareSealed;
    for (int round = 0; round < 5; ++round) {
        // Without a window, the password given at once.
        for (const bool isSealed : {false, true}) {
            QTextDocument document;
            DocumentPassword::Key none;
            QElapsedTimer t;
            t.start();
            DocumentFile::load(isSealed ? sealedPath : plainPath, document, none,
                               [&](bool) { return std::optional<SecretBytes>(SecretBytes::fromText(password)); });
            (isSealed ? bareSealed : bareClear).push_back(t.nsecsElapsed() / 1e6);
        }
        for (const bool isSealed : {false, true}) {
            TfrmHlavni window(0);
            window.pravopis().setOn(false);
            window.show();
            QApplication::processEvents();
            QElapsedTimer t;
            if (isSealed)
                QTimer::singleShot(0, answer);
            else
                fromOk.start();
            window.OtevritSoubory({isSealed ? sealedPath : plainPath});
            QApplication::processEvents();
            (isSealed ? sealed : clear).push_back(fromOk.nsecsElapsed() / 1e6);
            TfrmDite *dite = window.aktivniDokument();
            if (!dite || bool(dite->key()) != isSealed)
                return 1;
            t.start();
            dite->UlozSoubor(isSealed ? sealedPath : plainPath);
            (isSealed ? sealedSave : clearSave).push_back(t.nsecsElapsed() / 1e6);
            dite->FZmenen = false;
        }
        QElapsedTimer t;
        t.start();
        const QByteArray inMemory = DocumentPassword::seal(plainBytes, key);
        sealing.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        PasswordCipher::open(inMemory, *key);
        opening.push_back(t.nsecsElapsed() / 1e6);
    }
    const double derive = median(derivations), open = median(clear), openSealed = median(sealed);
    const double save = median(clearSave), saveSealed = median(sealedSave), seal = median(sealing);
    std::printf("protected 10 MB document (%.1f MB file), medians of 5:\n", plainBytes.size() / 1e6);
    std::printf("  key derivation %.1f ms, open in the clear %.1f ms, open protected %.1f ms: "
                "%.2f x (derivation + 1.2 x clear open = %.1f ms; goal at most 1.00)\n",
                derive, open, openSealed, openSealed / (derive + 1.2 * open), derive + 1.2 * open);
    std::printf("  without a window: load in the clear %.1f ms, protected %.1f ms; opening the bytes in memory "
                "with the key %.1f ms\n",
                median(bareClear), median(bareSealed), median(opening));
    std::printf("  save in the clear %.1f ms, sealing in memory %.1f ms, save protected %.1f ms: "
                "%.2f x (1.2 x clear save + sealing = %.1f ms; goal at most 1.00)\n",
                save, seal, saveSealed, saveSealed / (1.2 * save + seal), 1.2 * save + seal);
    return 0;
}

int main(int argc, char *argv[])
{
    // The user's own settings and word list stay out of the figures.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--load-child"))
        return LargeDocumentBench::loadChild(app.arguments().value(2));
    if (app.arguments().value(1) == QLatin1String("--large"))
        return LargeDocumentBench::run(app.arguments().mid(2));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velky.rtf"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(RtfSampleGenerator::generate(10'000'000)) < 0)
            return 1;
    }
    QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--giant"))
        return benchGiant(path, dir, args.mid(2));
    if (args.value(1) == QLatin1String("--protected"))
        return benchProtected(path, dir);

    // The bare reader: the file's bytes into a document, best of three.
    double reader = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QTextDocument document;
        RtfFile::load(f.readAll(), document);
        reader = std::min(reader, t.nsecsElapsed() / 1e6);
    }

    // The same file as the command line and a later start open it, and as
    // Open does, each in a main window of its own. Taken in turns, best of
    // two each, so that neither pays alone for the first window's warming up.
    const auto fromCommandLine = [&path] {
        TfrmHlavni other(0);
        other.pravopis().setOn(false);
        other.show();
        QApplication::processEvents();
        QElapsedTimer outside;
        outside.start();
        other.OtevritSoubory({path});
        QApplication::processEvents();
        return outside.nsecsElapsed() / 1e6;
    };
    // Open through the command; the clock starts when the dialog is accepted.
    const auto throughOpen = [&path](TfrmHlavni &window) {
        QElapsedTimer open;
        const QMetaObject::Connection accepted =
            QObject::connect(window.dlgOtevrit(), &QDialog::accepted, [&open] { open.start(); });
        QTimer::singleShot(0, [&] {
            window.dlgOtevrit()->selectFile(path);
            QMetaObject::invokeMethod(window.dlgOtevrit(), "accept");
        });
        window.itemOtevt1Click();
        QApplication::processEvents();
        QObject::disconnect(accepted);
        return open.nsecsElapsed() / 1e6;
    };

    double fromOutside = fromCommandLine();
    double shown = 0;
    {
        TfrmHlavni other(0);
        other.pravopis().setOn(false);
        other.show();
        QApplication::processEvents();
        shown = throughOpen(other);
    }
    QApplication::processEvents();
    fromOutside = std::min(fromOutside, fromCommandLine());
    QApplication::processEvents();

    TfrmHlavni main(0);
    // Off until the spelling figures: the figures above are the editor's own.
    main.pravopis().setOn(false);
    main.show();
    QApplication::processEvents();
    shown = std::min(shown, throughOpen(main));

    TfrmDite *document = main.aktivniDokument();

    QTextEdit *editor = document->reRichEdit1();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QApplication::processEvents();

    std::vector<double> typing, moving, movingAtEnd;
    for (int i = 0; i < 100; ++i)
        typing.push_back(keyTime(editor, Qt::Key_X, QStringLiteral("x")));
    for (int i = 0; i < 100; ++i)
        movingAtEnd.push_back(keyTime(editor, i % 2 ? Qt::Key_Down : Qt::Key_Up, QString()));
    editor->moveCursor(QTextCursor::Start);
    for (int i = 0; i < 20; ++i)
        editor->moveCursor(QTextCursor::Down);
    QApplication::processEvents();
    for (int i = 0; i < 100; ++i)
        moving.push_back(keyTime(editor, i % 2 ? Qt::Key_Up : Qt::Key_Down, QString()));

    // The list and indent commands on the caret's paragraph, and on a
    // screenful of paragraphs, until the event loop has redrawn the window
    // (as a key's time is taken); against a character typed there, in the
    // same run.
    const auto untilRedrawn = [](const std::function<void()> &command) {
        QElapsedTimer t;
        t.start();
        command();
        QApplication::processEvents();
        return t.nsecsElapsed() / 1e6;
    };
    std::vector<double> listHere, indentHere, listScreen, indentScreen, typedHere;
    for (int i = 0; i < 40; ++i)
        listHere.push_back(untilRedrawn([&main] { main.btnOdrazkyClick(); }));
    for (int i = 0; i < 40; ++i)
        indentHere.push_back(untilRedrawn([&main, i] { i % 2 ? main.btnZmensitOdsazeniClick() : main.btnZvetsitOdsazeniClick(); }));
    {
        QTextCursor screenful = editor->textCursor();
        screenful.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 40);
        editor->setTextCursor(screenful);
        for (int i = 0; i < 20; ++i)
            listScreen.push_back(untilRedrawn([&main] { main.btnOdrazkyClick(); }));
        for (int i = 0; i < 20; ++i)
            indentScreen.push_back(untilRedrawn([&main, i] { i % 2 ? main.btnZmensitOdsazeniClick() : main.btnZvetsitOdsazeniClick(); }));
        screenful.setPosition(screenful.anchor());
        editor->setTextCursor(screenful);
    }
    for (int i = 0; i < 40; ++i)
        typedHere.push_back(keyTime(editor, Qt::Key_X, QStringLiteral("x")));
    for (int i = 0; i < 40; ++i)
        keyTime(editor, Qt::Key_Backspace, QString());

    // Typing while the recovery copies and writes the document: with no delay
    // of its own it copies the document again as soon as the last write is
    // done, so typing meets copy after copy; it goes on until at least three
    // writes have finished during it.
    RecoveryStore store(dir.filePath(QStringLiteral("recovery")));
    KeyTimes withAutosave;
    int writes = 0;
    if (store.begin()) {
        Autosave autosave(main, store, 0);
        QObject::connect(&autosave, &Autosave::written, [&writes] { ++writes; });
        QElapsedTimer typing;
        typing.start();
        while (typing.elapsed() < 180'000 && (withAutosave.wall.size() < 300 || writes < 3)) {
            const KeyTimes batch = typeAtEnd(editor, 10);
            withAutosave.wall.insert(withAutosave.wall.end(), batch.wall.begin(), batch.wall.end());
            withAutosave.cpu.insert(withAutosave.cpu.end(), batch.cpu.begin(), batch.cpu.end());
        }
        autosave.finish();
    }
    const Latency idle = recoveryLatency(main, store, editor, 0);
    const Latency loaded = recoveryLatency(main, store, editor, 2);

    // One copy on its own: its slices, and the worker's part.
    std::vector<double> slices, sliceCpu;
    DocumentSnapshot snapshot(*editor->document());
    for (bool done = false; !done;) {
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        done = snapshot.step(4);
        slices.push_back(t.nsecsElapsed() / 1e6);
        sliceCpu.push_back(threadCpuMs() - cpu);
    }
    QElapsedTimer worker;
    worker.start();
    const double workerCpu = threadCpuMs();
    const auto rebuilt = DocumentSnapshot::build(snapshot.content());
    const double rebuildMs = worker.nsecsElapsed() / 1e6;
    const QByteArray rtf = RtfFile::save(*rebuilt);
    const double rtfMs = worker.nsecsElapsed() / 1e6;
    RecoveryStore::write(dir.filePath(QStringLiteral("kopie.rtf")), rtf, path, QStringLiteral("velky.rtf"));
    const double fileMs = worker.nsecsElapsed() / 1e6;
    const double workerCpuMs = threadCpuMs() - workerCpu;

    const double frame = 1000.0 / 60;
    std::printf("bare reader load: %.1f ms\n", reader);
    std::printf("Open until shown: %.1f ms, ratio %.2f (goal <= 1.5)\n", shown, shown / reader);
    std::printf("opened from the command line until shown: %.1f ms, ratio to Open %.2f (goal <= 1.1)\n",
                fromOutside, fromOutside / shown);
    std::printf("typing with the recovery writing (%d writes during %zu keys): median %.2f ms, "
                "99th percentile %.2f ms, slowest %.2f ms; processor time of the thread: median %.2f ms, "
                "99th percentile %.2f ms, slowest %.2f ms (goal < %.1f ms)\n",
                writes, withAutosave.wall.size(), median(withAutosave.wall), percentile(withAutosave.wall, 0.99),
                *std::max_element(withAutosave.wall.begin(), withAutosave.wall.end()), median(withAutosave.cpu),
                percentile(withAutosave.cpu, 0.99), *std::max_element(withAutosave.cpu.begin(), withAutosave.cpu.end()),
                frame);
    std::printf("last change in the recovery file: %.1f s after a burst of typing, %.1f s after 8 s of typing; "
                "with two more threads busy: %.1f s and %.1f s (goal <= 10 s)\n",
                idle.afterBurst, idle.afterTyping, loaded.afterBurst, loaded.afterTyping);
    std::printf("one recovery copy: %zu slices, slowest %.2f ms (processor time %.2f ms), all %.1f ms on the "
                "user-interface thread; "
                "on the worker: document rebuilt %.0f ms, written as RTF (%.1f MB) %.0f ms, "
                "into its file %.0f ms (processor time of the three: %.0f ms)\n",
                slices.size(), *std::max_element(slices.begin(), slices.end()),
                *std::max_element(sliceCpu.begin(), sliceCpu.end()), std::accumulate(slices.begin(), slices.end(), 0.0), rebuildMs, rtf.size() / 1e6,
                rtfMs - rebuildMs, fileMs - rtfMs, workerCpuMs);
    std::printf("typing a character at the end: median %.2f ms (goal < %.1f ms)\n", median(typing), frame);
    std::printf("caret one line: median %.2f ms (goal < %.1f ms)\n", median(moving), frame);
    std::printf("caret one line at the end: median %.2f ms (goal < %.1f ms)\n", median(movingAtEnd), frame);
    std::printf("a character typed mid-document: median %.2f ms (the baseline below)\n", median(typedHere));
    for (const auto &[what, times] : {std::pair{"bullets on the caret's paragraph", &listHere},
                                      {"indent step of the caret's paragraph", &indentHere},
                                      {"bullets on 40 paragraphs", &listScreen},
                                      {"indent step of 40 paragraphs", &indentScreen}})
        std::printf("%s, redrawn: median %.2f ms, slowest %.2f ms, median / typed character %.2f (goal < %.1f ms)\n",
                    what, median(*times), *std::max_element(times->begin(), times->end()),
                    median(*times) / median(typedHere), frame);
    const int spelling = benchSpelling(main, document);
    document->FZmenen = false;
    return spelling;
}
