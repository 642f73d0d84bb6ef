// Find and replace in a document window holding a large document, against
// loading the same text into the editor in the same run. Prints ratios;
// goals: replace-all <= 1.0 and the whole find sequence <= 1.0.
#include "documents/fDite.h"
#include "shell/fHlavni.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QAbstractTextDocumentLayout>
#include <QTextEdit>

#include <cstdio>

namespace {

// 1 000 000 words; "needle" 100 000 times, "Jehla" 10 000 times.
QString generate()
{
    static const char *const words[] = {"text", "slovo", "editor", "dokument", "šifra", "řádek",
                                        "písmo", "znak", "okno", "soubor", "obsah", "žlutý"};
    QRandomGenerator rng(12345);
    QString s;
    s.reserve(8'000'000);
    for (int i = 0; i < 1'000'000; ++i) {
        if (i % 10 == 5)
            s += QStringLiteral("needle");
        else if (i % 100 == 7)
            s += QStringLiteral("Jehla");
        else
            s += QString::fromUtf8(words[rng.bounded(12)]);
        s += (i % 120 == 119) ? u'\n' : u' ';
    }
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString text = generate();

    TfrmHlavni main(0);
    main.show();
    main.itemNovy1Click();
    TfrmDite *document = main.aktivniDokument();
    QTextEdit &editor = *document->reRichEdit1();
    QApplication::processEvents();

    // Loading means the editor is ready to use: text in and laid out, so the
    // scroll bar knows the document's length.
    QElapsedTimer t;
    t.start();
    editor.setPlainText(text);
    editor.document()->documentLayout()->documentSize();
    QApplication::processEvents();
    const double load = t.nsecsElapsed() / 1e6;

    // Find next through every occurrence, as F3 does, until nothing moves.
    t.restart();
    int found = 0;
    document->NajdiText(QStringLiteral("Jehla"), true);
    for (int last = -1; editor.textCursor().selectionStart() != last; ++found) {
        last = editor.textCursor().selectionStart();
        document->NajdiText(QStringLiteral("Jehla"), false);
    }
    QApplication::processEvents();
    const double find = t.nsecsElapsed() / 1e6;

    t.restart();
    document->Nahradit(QStringLiteral("needle"), QStringLiteral("jehlička"));
    QApplication::processEvents();
    const double replace = t.nsecsElapsed() / 1e6;
    document->FZmenen = false;

    std::printf("load into editor: %.1f ms\n", load);
    std::printf("find %d occurrences: %.1f ms, ratio %.2f (goal <= 1.0)\n", found, find, find / load);
    std::printf("replace all: %.1f ms, ratio %.2f (goal <= 1.0)\n", replace, replace / load);
    return 0;
}
