// Zoom and print preview in the real program. Zoom on a 10 MB document: how
// long one Ctrl+plus or Ctrl+minus takes until the text begins to be painted
// and until the event loop's round is over, with the caret at the start and
// at the end (goal: one frame, 1/60 s, the rest of the layout following
// lazily), beside typing one character there as the baseline of the same run. Print preview of a document of about 100 pages:
// from the command until its first page is shown (goal: 1 s) and until all
// pages are made, against printing the same document to a PDF file as the
// print command does (goal: at most 1.2).
#include "Median.h"
#include "UntilIdle.h"

#include "documents/DocumentZoom.h"
#include "documents/fDite.h"
#include "printing/PagePainter.h"
#include "rtf/RtfSampleGenerator.h"
#include "rtf/RtfFile.h"
#include "shell/fHlavni.h"
#include "spelling/SpellChecker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

// Milliseconds of one key handled (shortcuts included) and painted.
double keyTime(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QElapsedTimer t;
    t.start();
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

TfrmDite *open(TfrmHlavni &main, const QString &path)
{
    main.OtevritSoubory({path});
    TfrmDite *document = main.aktivniDokument();
    if (document)
        document->reRichEdit1()->setFocus();
    untilIdle();
    return document;
}

struct ZoomTimes
{
    double zoom, painted, typing;
    int steps; // keys that changed the zoom, of 10
};

// Milliseconds from a key until the editor's text begins to be painted,
// whatever the event loop's round goes on with after (Qt's lazy layout).
struct PaintClock : QObject
{
    QElapsedTimer since;
    double at = -1;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && at < 0)
            at = since.nsecsElapsed() / 1e6;
        return false;
    }
};

ZoomTimes zoomAt(QTextEdit *editor, QTextCursor::MoveOperation where)
{
    // The keys are the window's shortcuts: it must be the active one again
    // after the preview's dialog.
    QApplication::setActiveWindow(editor->window());
    editor->setFocus();
    editor->moveCursor(where);
    untilIdle();
    std::vector<double> zoom, painted, typing;
    int steps = 0;
    PaintClock clock;
    editor->viewport()->installEventFilter(&clock);
    for (int i = 0; i < 10; ++i) {
        const int before = DocumentZoom::of(editor)->percent();
        clock.at = -1;
        clock.since.start();
        zoom.push_back(keyTime(editor, i % 2 ? Qt::Key_Minus : Qt::Key_Plus, Qt::ControlModifier));
        painted.push_back(clock.at);
        steps += DocumentZoom::of(editor)->percent() != before ? 1 : 0;
        untilIdle();
    }
    editor->viewport()->removeEventFilter(&clock);
    for (int i = 0; i < 10; ++i)
        typing.push_back(keyTime(editor, Qt::Key_X, Qt::NoModifier));
    return {median(zoom), median(painted), median(typing), steps};
}

struct PreviewTimes
{
    double firstPage = -1, allPages = -1;
    int pages = 0;
};

PreviewTimes preview(TfrmHlavni &main)
{
    PreviewTimes times;
    QElapsedTimer t;
    struct PaintSeen : QObject
    {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            seen = seen || event->type() == QEvent::Paint;
            return false;
        }
    } paint;
    std::function<void()> poll = [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        auto *pages = dialog ? dialog->findChild<QPrintPreviewWidget *>() : nullptr;
        if (pages && pages->pageCount() > 0) {
            if (times.allPages < 0) {
                times.allPages = t.nsecsElapsed() / 1e6;
                times.pages = pages->pageCount();
                pages->findChild<QGraphicsView *>()->viewport()->installEventFilter(&paint);
                pages->findChild<QGraphicsView *>()->viewport()->update();
            }
            if (paint.seen) {
                times.firstPage = t.nsecsElapsed() / 1e6;
                dialog->reject();
                return;
            }
        }
        QTimer::singleShot(0, poll);
    };
    QTimer::singleShot(0, poll);
    t.start();
    main.itemNahledTiskuClick();
    return times;
}

double printToPdf(const TfrmDite &document, const QString &path)
{
    QElapsedTimer t;
    t.start();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(path);
    const QTextDocument &text = *document.reRichEdit1()->document();
    const PagePainter pages(text, PageSetup::of(text, PageSetup::standard()));
    pages.print(printer);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("CUPS_SERVER", home.filePath(QStringLiteral("no-print-server")).toUtf8());
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };

    TfrmHlavni main(0);
    main.pravopis().setOn(false);
    main.show();
    QApplication::processEvents();

    const bool zoomOnly = app.arguments().contains(QStringLiteral("--zoom"));
    // A document of about a hundred pages: the generator's text, sized by
    // what a smaller sample of it prints on.
    QTextDocument probe;
    const QByteArray sample = RtfSampleGenerator::generate(100'000);
    RtfFile::load(sample, probe);
    const int probePages = PagePainter(probe, PageSetup::of(probe, PageSetup::standard())).pageCount();
    const QString hundred = write("sto.rtf", RtfSampleGenerator::generate(qsizetype(100'000.0 * 100 / probePages)));
    TfrmDite *printed = open(main, hundred);
    std::vector<double> pdf, first, all;
    int pages = 0;
    for (int i = 0; i < (zoomOnly ? 0 : 3); ++i) {
        pdf.push_back(printToPdf(*printed, dir.filePath(QStringLiteral("sto.pdf"))));
        const PreviewTimes p = preview(main);
        first.push_back(p.firstPage);
        all.push_back(p.allPages);
        pages = p.pages;
    }

    TfrmDite *big = open(main, write("velky.rtf", RtfSampleGenerator::generate(10'000'000)));
    QTextEdit *editor = big->reRichEdit1();
    const ZoomTimes start = zoomAt(editor, QTextCursor::Start);
    const ZoomTimes end = zoomAt(editor, QTextCursor::End);
    big->FZmenen = false;
    printed->FZmenen = false;

    const double frame = 1000.0 / 60;
    if (!zoomOnly)
        std::printf("print preview of %d pages: first page shown %.0f ms (goal <= 1000 ms); all pages made %.0f ms, "
                "printing to PDF %.0f ms, ratio %.2f (goal <= 1.2); medians of 3\n",
                pages, median(first), median(all), median(pdf), median(all) / median(pdf));
    for (const auto &[where, times] : {std::pair{"start", start}, {"end", end}})
        std::printf("zoom one step on 10 MB, caret at the %s: painting begins after %.2f ms, the event loop's round "
                    "with Qt's lazy layout steps %.2f ms, %d of 10 keys zoomed (typing there %.2f ms; goal < %.1f ms)\n",
                    where, times.painted, times.zoom, times.steps, times.typing, frame);
    return 0;
}
