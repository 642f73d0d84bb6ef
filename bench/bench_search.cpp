// Find and replace in a document window holding a large document, against
// loading the same text into the editor in the same run. Prints ratios;
// goals: replace-all <= 1.0 and the whole find sequence <= 1.0.
#include "Median.h"

#include "documents/fDite.h"
#include "shell/fHlavni.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QAbstractTextDocumentLayout>
#include <QTextEdit>

#include <cstdio>
#include <vector>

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

// One round in a fresh document window; milliseconds of each phase.
struct Round
{
    double load = 0, find = 0, replace = 0;
    int found = 0;
};

Round measure(TfrmHlavni &main, const QString &text)
{
    main.itemNovy1Click();
    TfrmDite *document = main.aktivniDokument();
    QTextEdit &editor = *document->reRichEdit1();
    QApplication::processEvents();
    Round r;

    // Loading means the editor is ready to use: text in and laid out, so the
    // scroll bar knows the document's length.
    QElapsedTimer t;
    t.start();
    editor.setPlainText(text);
    editor.document()->documentLayout()->documentSize();
    QApplication::processEvents();
    r.load = t.nsecsElapsed() / 1e6;

    // Find next through every occurrence, as F3 does, until nothing moves.
    t.restart();
    document->NajdiText(QStringLiteral("Jehla"), true);
    for (int last = -1; editor.textCursor().selectionStart() != last; ++r.found) {
        last = editor.textCursor().selectionStart();
        document->NajdiText(QStringLiteral("Jehla"), false);
    }
    QApplication::processEvents();
    r.find = t.nsecsElapsed() / 1e6;

    t.restart();
    document->Nahradit(QStringLiteral("needle"), QStringLiteral("jehlička"));
    QApplication::processEvents();
    r.replace = t.nsecsElapsed() / 1e6;

    document->FZmenen = false;
    main.itemZavritClick();
    QApplication::processEvents();
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString text = generate();
    TfrmHlavni main(0);
    main.show();

    constexpr int rounds = 5;
    std::vector<double> load, find, replace, findRatio, replaceRatio;
    int found = 0;
    for (int i = 0; i < rounds; ++i) {
        const Round r = measure(main, text);
        load.push_back(r.load);
        find.push_back(r.find);
        replace.push_back(r.replace);
        findRatio.push_back(r.find / r.load);
        replaceRatio.push_back(r.replace / r.load);
        found = r.found;
    }

    std::printf("medians of %d rounds, each in a fresh document window:\n", rounds);
    std::printf("load into editor: %.1f ms\n", median(load));
    std::printf("find %d occurrences: %.1f ms, ratio %.2f (goal <= 1.0)\n", found, median(find), median(findRatio));
    std::printf("replace all: %.1f ms, ratio %.2f (goal <= 1.0)\n", median(replace), median(replaceRatio));
    return 0;
}
