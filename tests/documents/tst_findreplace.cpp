// Find, find next and replace-all in a document window, through its menu
// commands and its find and replace dialogs.
#include "documents/FindReplaceDialog.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "shell/fHlavni.h"
#include "support/MainWindowTest.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>

using MainWindowTest::documentArea;

// Drives a main window and its document through searching and replacing, and judges the outcome by
// the editor's selection, scroll position, text and status panels. init and cleanup run around
// each test function, and around each data row where there are rows, so a row starts with a new
// window and document. Some tests go through menu actions and dialog widgets, as a user would;
// others call NajdiText or Nahradit directly, where the search itself is the point. Errors
// reported on the way collect in m_reports, and cleanup fails the test if there are some.
class TestFindReplace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void findNextWalksForwardCaseExact();
    void dialogAlwaysStartsAtTheBeginning();
    void findNextWithoutTextOpensTheDialog();
    void matchOutOfViewIsBroughtToTheMiddle();
    void matchLandsInALongMixedDocument_data();
    void matchLandsInALongMixedDocument();
    void matchShowsWithTheDialogOpen_data();
    void matchShowsWithTheDialogOpen();
    void replace_data();
    void replace();
    void replaceAllIsUndoneInOneStep();
    void dialogsFollowTheirDocument_data();
    void dialogsFollowTheirDocument();

private:
    // The name is the object name of an action below the document. The pointer is used directly,
    // so the action has to exist.
    void command(const char *name) { m_doc->findChild<QAction *>(name)->trigger(); }
    // Start and length, not start and end: {8, 3} covers the characters 8, 9 and 10. With nothing
    // selected it gives the caret's position and 0.
    QPair<int, int> selection() const
    {
        const QTextCursor c = m_doc->reRichEdit1()->textCursor();
        return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
    }

    // Owns the window and, through it, the document; m_doc is a plain pointer that is valid until
    // m_main is reset.
    std::unique_ptr<TfrmHlavni> m_main;
    TfrmDite *m_doc = nullptr;
    QStringList m_reports;
};

// The presenter goes in last, after the list is emptied, so m_reports holds what the test itself
// causes and nothing from building the window.
void TestFindReplace::init()
{
    m_main = std::make_unique<TfrmHlavni>(0);
    m_main->show();
    m_main->itemNovy1Click();
    m_doc = m_main->aktivniDokument();
    m_reports.clear();
    ErrorReport::setPresenter([this](const QString &t) { m_reports << t; });
}

void TestFindReplace::cleanup()
{
    QVERIFY(m_reports.isEmpty());
    // The window is taken down with its document counted as unchanged, whatever the test did to
    // the text.
    m_doc->FZmenen = false;
    m_main.reset();
    // The presenter holds a pointer to this object, so it is taken out again; it goes after the
    // window, so it is still there for reports made during the closing.
    ErrorReport::setPresenter({});
}

void TestFindReplace::findNextWalksForwardCaseExact()
{
    // The exact matches start at 0, 8 and 13. The capitals at 4 are passed over, and the line
    // break at 11 counts as one character.
    m_doc->reRichEdit1()->setPlainText(QStringLiteral("abc ABC abc\nxabc"));
    m_doc->OznacNezmenen();
    // The text is set without opening the dialog, which is enough for the find next command to
    // search instead of asking.
    m_doc->dlgNajit()->setFindText(QStringLiteral("abc"));
    // The fourth search finds nothing more: it neither wraps round to 0 nor drops the selection at
    // 13.
    const QList<QPair<int, int>> expected = {{0, 3}, {8, 3}, {13, 3}, {13, 3}};
    for (const auto &e : expected) {
        command("itemNajitDalsi");
        QCOMPARE(selection(), e);
    }
    // Line and column of the caret, both counted from 1. The caret is at 16, behind the last
    // match, and its line starts at 12, so the column is 16 - 12 + 1 = 5.
    QCOMPARE(m_doc->panelText(1), QStringLiteral("2/5"));
    // Finding, found or not, changes nothing.
    QVERIFY(!m_doc->FZmenen);
    QCOMPARE(m_doc->panelText(0), QStringLiteral("Nezměněn"));
}

void TestFindReplace::dialogAlwaysStartsAtTheBeginning()
{
    QTextEdit *editor = m_doc->reRichEdit1();
    editor->setPlainText(QStringLiteral("pes kočka pes kočka pes"));
    QTextCursor c = editor->textCursor();
    // Selects from inside the second "kočka" into the last "pes", so that a search going on from
    // here could not give the match at 0.
    c.setPosition(16);
    c.setPosition(21, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);

    command("itemNajit1");
    QTRY_VERIFY(m_doc->dlgNajit()->isVisible());
    QVERIFY(m_doc->FPrvniHledani);
    m_doc->dlgNajit()->findChild<QLineEdit *>("edHledat")->setText(QStringLiteral("pes"));
    // The pointer is used again after the dialog was closed and reopened, so closing must hide the
    // dialog and not delete it.
    QPushButton *next = m_doc->dlgNajit()->findChild<QPushButton *>("btnNajitDalsi");
    next->click();
    QCOMPARE(selection(), qMakePair(0, 3));
    // The first search uses the flag up. That is why the second click goes on to 10 instead of
    // finding 0 again.
    QVERIFY(!m_doc->FPrvniHledani);
    next->click();
    QCOMPARE(selection(), qMakePair(10, 3));

    // Raising the open dialog does not start over; reopening it does.
    command("itemNajit1");
    QVERIFY(!m_doc->FPrvniHledani);
    m_doc->dlgNajit()->close();
    command("itemNajit1");
    QVERIFY(m_doc->FPrvniHledani);
    // The last match ended at 13, so going on would give the one at 20; 0 shows that the search
    // started over.
    next->click();
    QCOMPARE(selection(), qMakePair(0, 3));
}

void TestFindReplace::findNextWithoutTextOpensTheDialog()
{
    m_doc->reRichEdit1()->setPlainText(QStringLiteral("text"));
    QVERIFY(!m_doc->dlgNajit()->isVisible());
    // No search text was given to this document's dialog, so the command has nothing to look for
    // and must leave the caret at 0.
    command("itemNajitDalsi");
    QTRY_VERIFY(m_doc->dlgNajit()->isVisible());
    QCOMPARE(selection(), qMakePair(0, 0));
}

void TestFindReplace::matchOutOfViewIsBroughtToTheMiddle()
{
    QTextEdit *editor = m_doc->reRichEdit1();
    QStringList lines;
    // The two matches are two lines apart, so with the first in the middle of the view the second
    // is visible as well.
    for (int i = 0; i < 300; ++i)
        lines << (i == 200 || i == 202 ? QStringLiteral("cíl") : QStringLiteral("řádek %1").arg(i));
    editor->setPlainText(lines.join(u'\n'));
    QScrollBar *bar = editor->verticalScrollBar();
    // cursorRect() is relative to the viewport, so it has to be read again after scrolling and
    // compares directly with half the viewport's height.
    const auto matchY = [&] { return editor->cursorRect().center().y(); };
    const int middle = editor->viewport()->height() / 2;

    m_doc->NajdiText(QStringLiteral("cíl"), true);
    QVERIFY(bar->value() > 0);
    // One line of tolerance, since scrolling need not put the line exactly on the middle pixel.
    QVERIFY2(qAbs(matchY() - middle) <= editor->fontMetrics().height(),
             qPrintable(QStringLiteral("match at %1, middle %2").arg(matchY()).arg(middle)));

    // The next match is already in view: nothing moves.
    const int scrolled = bar->value();
    m_doc->NajdiText(QStringLiteral("cíl"), false);
    QCOMPARE(editor->textCursor().blockNumber(), 202);
    QCOMPARE(bar->value(), scrolled);
}

void TestFindReplace::matchLandsInALongMixedDocument_data()
{
    QTest::addColumn<QString>("word");
    // Whether the word lies below the first screenful, so that the view has to leave its top
    // position.
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("first paragraph") << QStringLiteral("prvni") << false;
    QTest::newRow("plain paragraph in the middle") << QStringLiteral("prostredni") << true;
    QTest::newRow("table cell") << QStringLiteral("bunka") << true;
    QTest::newRow("list item") << QStringLiteral("polozka") << true;
    QTest::newRow("inner line of a long wrapped paragraph") << QStringLiteral("uvnitr") << true;
    QTest::newRow("last paragraph") << QStringLiteral("posledni") << true;
}

// Paragraphs, a table, a list and a paragraph wrapped over many lines: the
// match is selected with the caret at its end, and one out of view is
// brought to the middle of the view, wherever it lies (as far as the view
// goes at the end).
void TestFindReplace::matchLandsInALongMixedDocument()
{
    QFETCH(QString, word);
    QFETCH(bool, scrolls);
    QTextEdit *editor = m_doc->reRichEdit1();
    QTextCursor c(editor->document());
    // Leaves the cursor in a new empty paragraph, so whatever is inserted next starts a paragraph
    // of its own.
    const auto paragraphs = [&c](int count) {
        for (int i = 0; i < count; ++i) {
            c.insertText(QStringLiteral("odstavec %1 s textem").arg(i));
            c.insertBlock();
        }
    };
    c.insertText(QStringLiteral("prvni odstavec"));
    c.insertBlock();
    paragraphs(150);
    c.insertText(QStringLiteral("prostredni odstavec"));
    c.insertBlock();
    paragraphs(150);
    QTextTable *table = c.insertTable(3, 3);
    table->cellAt(2, 1).firstCursorPosition().insertText(QStringLiteral("bunka"));
    // insertTable() leaves the cursor in the first cell; without this step the following
    // paragraphs would go into the table.
    c.movePosition(QTextCursor::End);
    paragraphs(150);
    c.insertText(QStringLiteral("prvek"));
    // Turns the current paragraph into the first item. The blocks inserted after it inherit the
    // list, so "polozka", at i = 12, is the fourteenth item.
    c.createList(QTextListFormat::ListDecimal);
    for (int i = 0; i < 20; ++i)
        c.insertBlock(), c.insertText(i == 12 ? QStringLiteral("polozka") : QStringLiteral("prvek"));
    // An empty block format ends the list; a plain insertBlock() would add another item.
    c.insertBlock(QTextBlockFormat());
    paragraphs(150);
    QString wrapped;
    for (int i = 0; i < 400; ++i)
        wrapped += i == 200 ? QStringLiteral("uvnitr ") : QStringLiteral("slovo ");
    c.insertText(wrapped);
    c.insertBlock();
    paragraphs(150);
    c.insertText(QStringLiteral("posledni"));
    // The text went in through a separate cursor, and the editor's own caret can be pushed along
    // by it. The search and the view should start from the top.
    editor->moveCursor(QTextCursor::Start);
    QApplication::processEvents();

    // Qt's own search gives the expected place, so that positions need not be counted by hand
    // across the table and the list.
    const QTextCursor expected = editor->document()->find(word, 0, QTextDocument::FindCaseSensitively);
    QVERIFY(!expected.isNull());
    m_doc->NajdiText(word, true);
    QCOMPARE(selection(), qMakePair(expected.selectionStart(), int(word.size())));
    QCOMPARE(editor->textCursor().position(), expected.selectionEnd());
    QScrollBar *bar = editor->verticalScrollBar();
    QCOMPARE(bar->value() > 0, scrolls);
    const QRect caret = editor->cursorRect();
    QVERIFY(editor->viewport()->rect().contains(caret));
    // At the end of the document the view can go no further.
    if (scrolls && bar->value() < bar->maximum()) {
        const int middle = editor->viewport()->height() / 2;
        // Two lines of tolerance here, as line heights and spacing differ between the paragraphs,
        // the table and the list.
        QVERIFY2(qAbs(caret.center().y() - middle) <= 2 * editor->fontMetrics().height(),
                 qPrintable(QStringLiteral("match at %1, middle %2").arg(caret.center().y()).arg(middle)));
    }
}

void TestFindReplace::matchShowsWithTheDialogOpen_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("find next") << false;
    QTest::newRow("replace all") << true;
}

// The dialog stands over the middle of the view, where a match out of view is
// brought: after the search the match is selected in the active editor, the
// dialog still open but off it, and F3 goes on from it.
void TestFindReplace::matchShowsWithTheDialogOpen()
{
    QFETCH(bool, replacing);
    QTextEdit *editor = m_doc->reRichEdit1();
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines << (i == 200 || i == 202 ? QStringLiteral("cíl") : QStringLiteral("řádek %1").arg(i));
    editor->setPlainText(lines.join(u'\n'));
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));

    // Prepared before the command, because the notice of the replace command is modal and has to
    // be answered while trigger() is still running.
    ModalAnswer::answerBox(QMessageBox::Ok);
    command(replacing ? "itemNahradit" : "itemNajit1");
    FindReplaceDialog *dialog = replacing ? m_doc->dlgNahradit() : m_doc->dlgNajit();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // Over the left half of the view's middle, where the matches start.
    const QPoint middle = editor->viewport()->mapToGlobal(QPoint(0, editor->viewport()->height() / 2));
    // Centres the dialog's height on the view's middle: with the middle at 400 and a height of
    // 200, its top goes to 300.
    dialog->move(middle - QPoint(0, dialog->height() / 2));
    dialog->findChild<QLineEdit *>("edHledat")->setText(QStringLiteral("cíl"));
    if (replacing) {
        dialog->findChild<QLineEdit *>("edNahradit")->setText(QStringLiteral("terč"));
        dialog->findChild<QPushButton *>("btnNahraditVse")->click();
    } else {
        QTest::keyClick(dialog->findChild<QLineEdit *>("edHledat"), Qt::Key_Return);
    }

    // Finding stops at the first match, while replacing all ends with the last replacement
    // selected.
    QCOMPARE(editor->textCursor().blockNumber(), replacing ? 202 : 200);
    QVERIFY(editor->textCursor().hasSelection());
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(QApplication::activeWindow(), m_main.get());
    QVERIFY(dialog->isVisible());
    // A copy of the cursor, set to the start of the match; the editor's selection stays. Joined
    // with the caret's rectangle at the end, it gives the area of the whole word.
    QTextCursor start = editor->textCursor();
    start.setPosition(start.selectionStart());
    const QRect local = editor->cursorRect(start).united(editor->cursorRect());
    QVERIFY(editor->viewport()->rect().contains(local));
    // The dialog's frame is in screen coordinates, so the match has to be brought into them before
    // the two are compared.
    const QRect match(editor->viewport()->mapToGlobal(local.topLeft()), local.size());
    QVERIFY2(!dialog->frameGeometry().intersects(match),
             qPrintable(QStringLiteral("the dialog at %1,%2 %3x%4 covers the match at %5,%6")
                            .arg(dialog->frameGeometry().x()).arg(dialog->frameGeometry().y())
                            .arg(dialog->frameGeometry().width()).arg(dialog->frameGeometry().height())
                            .arg(match.x()).arg(match.y())));
    // After replacing all there is no "cíl" left for F3 to find.
    if (!replacing) {
        QTest::keyClick(editor, Qt::Key_F3);
        QCOMPARE(editor->textCursor().blockNumber(), 202);
    }
}

void TestFindReplace::replace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    // An object name, or "key:" and a key sequence. Both replace buttons change the whole text at
    // once.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");
    // Where the last replacement starts. In "x x x" that is 4; in an unchanged text it is 0.
    QTest::addColumn<int>("selStart");

    QTest::newRow("ignores case") << "abc ABC Abc" << "abc" << "x" << "btnNahradit" << "x x x" << 4;
    // The three letters become six, the last pair at 4. Searching the inserted text again would
    // never come to an end.
    QTest::newRow("a to aa ends") << "aaa" << "a" << "aa" << "btnNahraditVse" << "aaaaaa" << 4;
    // What remains is ", ." with the second deletion at 2, where an empty selection is left.
    QTest::newRow("empty replacement deletes") << "ať, ať." << "ať" << "" << "btnNahraditVse" << ", ." << 2;
    QTest::newRow("Czech capitals") << "Čaj čaj" << "ČAJ" << "káva" << "btnNahradit" << "káva káva" << 5;
    QTest::newRow("no occurrence") << "text" << "xyz" << "a" << "btnNahradit" << "text" << 0;
    QTest::newRow("find next does nothing") << "abc" << "abc" << "x" << "btnNajitDalsi" << "abc" << 0;
    // Keys: Enter goes to "Najít další"; only the letters of the replace buttons replace.
    QTest::newRow("Enter replaces nothing") << "ať, ať." << "ať" << "" << "key:Return" << "ať, ať." << 0;
    QTest::newRow("Alt+R replaces") << "abc Abc" << "abc" << "x" << "key:Alt+R" << "x x" << 2;
    QTest::newRow("Alt+V replaces") << "abc Abc" << "abc" << "x" << "key:Alt+V" << "x x" << 2;
}

void TestFindReplace::replace()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, button);
    QFETCH(QString, result);
    QFETCH(int, selStart);

    m_doc->reRichEdit1()->setPlainText(text);
    m_doc->OznacNezmenen();
    auto seen = ModalAnswer::answerBox(QMessageBox::Ok);
    command("itemNahradit");
    QVERIFY(seen->shown);
    QCOMPARE(seen->text, QStringLiteral("Nahrazovat můžete pouze najednou v celém textu."));
    QCOMPARE(seen->caption, QStringLiteral("Information"));
    FindReplaceDialog *dialog = m_doc->dlgNahradit();
    QTRY_VERIFY(dialog->isVisible());
    dialog->findChild<QLineEdit *>("edHledat")->setText(search);
    dialog->findChild<QLineEdit *>("edNahradit")->setText(replacement);
    if (button.startsWith("key:")) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Cuts off "key:", so "key:Alt+R" is sent as Alt+R, to the field that has the focus, as
        // when typing.
        QTest::keySequence(dialog->focusWidget(), QKeySequence(button.mid(4)));
    } else {
        dialog->findChild<QPushButton *>(button)->click();
    }

    // A button's letter clicks it a moment later, as it shows the press.
    QTRY_COMPARE(m_doc->reRichEdit1()->toPlainText(), result);
    QCOMPARE(selection().first, selStart);
    // The length is checked for changed texts alone, since "Najít další" may select a match
    // without changing the text.
    if (result != text) {
        QCOMPARE(selection().second, int(replacement.size()));
        QCOMPARE(m_doc->panelText(0), QStringLiteral("Změněn"));
    } else {
        QCOMPARE(m_doc->panelText(0), QStringLiteral("Nezměněn"));
    }
}

void TestFindReplace::replaceAllIsUndoneInOneStep()
{
    QTextEdit *editor = m_doc->reRichEdit1();
    editor->setFocus();
    // Typed and not set with setPlainText(), which would clear the undo history. The typing can be
    // undone too, so one undo must stop exactly at the typed text, with the three replacements
    // taken back together.
    QTest::keyClicks(editor, "one two one two one");
    const QString typed = editor->toPlainText();
    m_doc->Nahradit(QStringLiteral("ONE"), QStringLiteral("1"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("1 two 1 two 1"));
    command("itemZpet1");
    QCOMPARE(editor->toPlainText(), typed);
}


void TestFindReplace::dialogsFollowTheirDocument_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("find") << false;
    QTest::newRow("replace") << true;
}

void TestFindReplace::dialogsFollowTheirDocument()
{
    QFETCH(bool, replacing);
    const auto open = [this, replacing](TfrmDite *document) {
        if (replacing)
            ModalAnswer::answerBox(QMessageBox::Ok);
        document->findChild<QAction *>(replacing ? "itemNahradit" : "itemNajit1")->trigger();
        return replacing ? document->dlgNahradit() : document->dlgNajit();
    };
    const auto activate = [this](TfrmDite *document) {
        // The MDI area knows its subwindows, not the documents in them; the subwindow is the
        // document's parent.
        documentArea(*m_main)->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(document->parentWidget()));
    };
    TfrmDite *first = m_doc;
    FindReplaceDialog *firstDialog = open(first);
    QVERIFY(firstDialog->isVisible());
    // Away from where it opened, so that the second dialog can match this place only by taking it
    // over.
    firstDialog->move(firstDialog->pos() + QPoint(37, 23));
    const QPoint place = firstDialog->pos();
    // As if a search had been made. Counting the dialog's return as a new opening would set the
    // flag again.
    first->FPrvniHledani = false;

    // Another document in front: the first one's dialog goes out of sight,
    // and a new one opens where that one stood, not on top of it elsewhere.
    m_main->itemNovy1Click();
    TfrmDite *second = m_main->aktivniDokument();
    QTRY_VERIFY(!firstDialog->isVisible());
    FindReplaceDialog *secondDialog = open(second);
    QCOMPARE(secondDialog->pos(), place);

    // Back with its document, without counting as opened again.
    activate(first);
    QTRY_VERIFY(firstDialog->isVisible());
    QVERIFY(!secondDialog->isVisible());
    QVERIFY(!first->FPrvniHledani);
    activate(second);
    QTRY_VERIFY(secondDialog->isVisible());
    QVERIFY(!firstDialog->isVisible());
    // m_doc is still the first document, so cleanup does not clear the mark of this one.
    second->FZmenen = false;
}

QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
