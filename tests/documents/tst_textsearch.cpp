// Finding (case-exact, forward) and replacing (case-insensitive, all at once,
// one undo step) on documents without a window.
#include "documents/TextSearch.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// One paragraph of runs, alternately plain and bold, plain first.
void writeRuns(QTextDocument &doc, const QStringList &runs)
{
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Odd runs are bold. The plain format is passed explicitly, because text inserted without one
    // would take on the bold of the run before it.
    for (qsizetype i = 0; i < runs.size(); ++i)
        c.insertText(runs[i], i % 2 ? bold : QTextCharFormat());
}

// The weight of the character at `pos`.
int weightAt(QTextDocument &doc, int pos)
{
    QTextCursor at(&doc);
    // A cursor without a selection reports the format of the character before it, hence the step
    // to pos + 1.
    at.setPosition(pos + 1);
    return at.charFormat().fontWeight();
}

} // namespace

// Runs the two searches on bare documents: the tables cover positions, letter case and empty
// input, the later tests undo and formatting. A null cursor means nothing was found or replaced.
// Otherwise the cursor selects the match or, after replaceAll(), the last text put in.
class TestTextSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findNext_data();
    void findNext();
    void replaceAll_data();
    void replaceAll();
    void replaceAllIsOneUndoStep();
    void replacementKeepsFormatting();
    void matchAcrossFormattingChange();
};

void TestTextSearch::findNext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("found"); // -1: none

    QTest::newRow("first from start") << "one two one" << "one" << 0 << 0;
    // The search starts at 3, the end of the first match, as a repeated search would, and finds
    // the second at 8.
    QTest::newRow("next after a match") << "one two one" << "one" << 3 << 8;
    QTest::newRow("none after the last") << "one two one" << "one" << 11 << -1;
    QTest::newRow("case exact skips other case") << "ABC Abc abc" << "abc" << 0 << 8;
    QTest::newRow("no match at all") << "ABC" << "abc" << 0 << -1;
    // The paragraph break takes one position: "alpha" fills 0 to 4, the break is 5, "beta " runs
    // from 6 to 10, and "gamma" starts at 11.
    QTest::newRow("second paragraph") << "alpha\nbeta gamma" << "gamma" << 0 << 11;
    QTest::newRow("Czech") << "šíp Šíp šíp" << "Šíp" << 0 << 4;
    QTest::newRow("empty search") << "text" << "" << 0 << -1;
}

void TestTextSearch::findNext()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(int, from);
    QFETCH(int, found);

    QTextDocument doc;
    doc.setPlainText(text);
    // Created after the text is set, so that filling the document is not counted.
    QSignalSpy changes(&doc, &QTextDocument::contentsChanged);
    const QTextCursor c = TextSearch::findNext(doc, search, from);
    QVERIFY2(changes.isEmpty(), "finding is no change of the document");
    if (found < 0) {
        QVERIFY(c.isNull());
        return;
    }
    QVERIFY(!c.isNull());
    QCOMPARE(c.selectionStart(), found);
    QCOMPARE(c.selectedText(), search);
}

void TestTextSearch::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("selStart"); // -1: nothing replaced
    QTest::addColumn<int>("selLength");

    QTest::newRow("ignores case") << "ABC Abc abc" << "abc" << "x" << "x x x" << 4 << 1;
    // Each "a" becomes "aa", giving six letters with the last pair at 4. Searching the inserted
    // text again would never come to an end.
    QTest::newRow("inserted text not searched again") << "aaa" << "a" << "aa" << "aaaaaa" << 4 << 2;
    // The second hyphen stood at 3 and moves to 2 once the first is gone. The result is an empty
    // selection there, not a null cursor.
    QTest::newRow("empty replacement deletes") << "a-b-c" << "-" << "" << "abc" << 2 << 0;
    QTest::newRow("Czech case folding") << "Čáp čáp ČÁP" << "čáp" << "pták" << "pták pták pták" << 10 << 4;
    // Positions are those of the finished text: the first "aBB" and the break take 0 to 3, so the
    // last "BB" starts at 5.
    QTest::newRow("across paragraphs") << "ab\nab\nx" << "b" << "BB" << "aBB\naBB\nx" << 5 << 2;
    QTest::newRow("no occurrence") << "text" << "zzz" << "y" << "text" << -1 << 0;
    QTest::newRow("empty search does nothing") << "text" << "" << "y" << "text" << -1 << 0;
    // The first "concatenate" takes 0 to 10 and the space 11, so the second starts at 12.
    QTest::newRow("replacement contains search") << "cat cat" << "cat" << "concatenate" << "concatenate concatenate" << 12 << 11;
}

void TestTextSearch::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    QFETCH(int, selStart);
    QFETCH(int, selLength);

    QTextDocument doc;
    doc.setPlainText(text);
    const QTextCursor c = TextSearch::replaceAll(doc, search, replacement);
    QCOMPARE(doc.toPlainText(), result);
    if (selStart < 0) {
        QVERIFY(c.isNull());
        return;
    }
    QCOMPARE(c.selectionStart(), selStart);
    QCOMPARE(c.selectionEnd() - c.selectionStart(), selLength);
}

void TestTextSearch::replaceAllIsOneUndoStep()
{
    QTextDocument doc;
    // Setting the text leaves no undo history. The insertion below is then a step of its own, and
    // an undo that went back too far would show as a bare "before".
    doc.setPlainText("before");
    QTextCursor typing(&doc);
    typing.movePosition(QTextCursor::End);
    typing.insertText(" the the the");
    const QString original = doc.toPlainText();

    TextSearch::replaceAll(doc, "the", "");
    QCOMPARE(doc.toPlainText(), QStringLiteral("before   "));
    // One undo must restore all three words; a step for each replacement would bring back just
    // one.
    doc.undo();
    QCOMPARE(doc.toPlainText(), original);
    doc.redo();
    QCOMPARE(doc.toPlainText(), QStringLiteral("before   "));
}

void TestTextSearch::replacementKeepsFormatting()
{
    QTextDocument doc;
    writeRuns(doc, {"plain ", "word", " plain"});

    TextSearch::replaceAll(doc, "WORD", "slovo");
    QCOMPARE(doc.toPlainText(), QStringLiteral("plain slovo plain"));
    // "slovo" fills 6 to 10, so 7 lies inside it and must have the bold of the word it replaced,
    // while 1 lies in the plain run before it.
    QCOMPARE(weightAt(doc, 7), int(QFont::Bold));
    QVERIFY(weightAt(doc, 1) != int(QFont::Bold));
}

void TestTextSearch::matchAcrossFormattingChange()
{
    // "two" once across a plain/bold boundary, then twice inside the bold run.
    QTextDocument doc;
    writeRuns(doc, {"one tw", "o two two."});

    // The first match has "tw" in the plain run and "o" in the bold one. The three digits end up
    // at 4, 6 and 8, and the full stop at 9.
    const QTextCursor last = TextSearch::replaceAll(doc, "two", "2");
    QCOMPARE(doc.toPlainText(), QStringLiteral("one 2 2 2."));
    QCOMPARE(last.selectionStart(), 8);
    QVERIFY(weightAt(doc, 4) != int(QFont::Bold)); // takes the first character's format
    QCOMPARE(weightAt(doc, 6), int(QFont::Bold));
    QCOMPARE(weightAt(doc, 8), int(QFont::Bold));
    // The full stop was not part of a match and must keep its bold.
    QCOMPARE(weightAt(doc, 9), int(QFont::Bold));
}

// Nothing here is shown, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
