// Large documents in the real program: opening a 10 MB RTF through the Open
// command into a shown document window, against the bare reader's load of the
// same file in the same run (goal: at most 1.5), and the time of typing one
// character at the end and of moving the caret one line (medians over 100,
// each goal under 1/60 s, one frame).
#include "Median.h"

#include "documents/fDite.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfSampleGenerator.h"
#include "shell/fHlavni.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velky.rtf"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(RtfSampleGenerator::generate(10'000'000)) < 0)
            return 1;
    }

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

    TfrmHlavni main(0);
    main.show();
    QApplication::processEvents();

    // Open through the command; the clock starts when the dialog is accepted.
    QElapsedTimer open;
    QObject::connect(main.dlgOtevrit(), &QDialog::accepted, [&open] { open.start(); });
    QTimer::singleShot(0, [&] {
        main.dlgOtevrit()->selectFile(path);
        QMetaObject::invokeMethod(main.dlgOtevrit(), "accept");
    });
    main.itemOtevt1Click();
    QApplication::processEvents();
    const double shown = open.nsecsElapsed() / 1e6;

    TfrmDite *document = main.aktivniDokument();
    QTextEdit *editor = document->reRichEdit1();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QApplication::processEvents();

    std::vector<double> typing, moving;
    for (int i = 0; i < 100; ++i)
        typing.push_back(keyTime(editor, Qt::Key_X, QStringLiteral("x")));
    editor->moveCursor(QTextCursor::Start);
    for (int i = 0; i < 20; ++i)
        editor->moveCursor(QTextCursor::Down);
    QApplication::processEvents();
    for (int i = 0; i < 100; ++i)
        moving.push_back(keyTime(editor, i % 2 ? Qt::Key_Up : Qt::Key_Down, QString()));

    const double frame = 1000.0 / 60;
    std::printf("bare reader load: %.1f ms\n", reader);
    std::printf("Open until shown: %.1f ms, ratio %.2f (goal <= 1.5)\n", shown, shown / reader);
    std::printf("typing a character at the end: median %.2f ms (goal < %.1f ms)\n", median(typing), frame);
    std::printf("caret one line: median %.2f ms (goal < %.1f ms)\n", median(moving), frame);
    document->FZmenen = false;
    return 0;
}
