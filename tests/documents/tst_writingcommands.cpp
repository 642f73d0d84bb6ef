// The writing commands of the main window used as a person would: their
// keys, buttons and menu items, and their dialogs opened and answered.
#include "documents/DateTimeDialog.h"
#include "documents/DocumentContextMenu.h"
#include "documents/ListDialog.h"
#include "documents/ParagraphDialog.h"
#include "documents/PictureSizeDialog.h"
#include "documents/SpecialCharacterDialog.h"
#include "documents/TableDialog.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "platform/QtTranslation.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"
#include "shell/fHlavni.h"
#include "support/MainWindowTest.h"
#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>

using MainWindowTest::documentArea;

// Each test gets a new main window with one open document, set up by init() and closed by
// cleanup(). A dialog opened by a command holds up the call that triggered it, so the test first
// arms ModalAnswer with what to do in the dialog, then triggers the command, and checks the
// document once the call has returned.
class TestWritingCommands : public QObject, private MainWindowTest::Fixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void menusAndButtons();
    void keys_data();
    void keys();
    void paragraphDialog();
    void paragraphDialogRefusesABadNumber();
    void listDialog();
    void tableAndItsContextMenu();
    void pictureAndItsSize();
    void dateAndSpecialCharacter();
    void highlight();

private:
    // The active document is looked up anew at each call, so this needs an open document: init()
    // opens one, and menusAndButtons() no longer calls it once it has closed that document.
    QTextEdit *editor() const { return m_main->aktivniDokument()->reRichEdit1(); }
    void selectAll() { editor()->selectAll(); }
    // Found by object name among the window's descendants; a name that no action bears gives null,
    // which menusAndButtons() checks before it uses the pointer.
    QAction *action(const char *name) const { return m_main->findChild<QAction *>(QLatin1String(name)); }
    QAbstractButton *button(const char *name) const
    {
        return m_main->findChild<QAbstractButton *>(QLatin1String(name));
    }
};

void TestWritingCommands::initTestCase()
{
    // Runs once before the tests; when it fails, Qt Test runs none of them.
    QVERIFY(QtTranslation::install(QtTranslation::defaultFolder()));
}

void TestWritingCommands::init()
{
    // The window gets a fixed clock, 8 March 2027, 14:05, so that dateAndSpecialCharacter() can
    // compare whole date texts whatever the day of the run.
    QVERIFY(openMainWindow(Wait::Active, [] { return QDateTime(QDate(2027, 3, 8), QTime(14, 5)); }));
    // The document must be there before the next line, because editor() goes through the active
    // document.
    m_main->itemNovy1Click();
    // Each newline starts a new text block. The tests count on these three: listDialog() expects a
    // list of three items, and keys() looks for the last two unchanged.
    editor()->setPlainText(QStringLiteral("první odstavec\ndruhý odstavec\ntřetí odstavec"));
}

void TestWritingCommands::cleanup()
{
    // An error report that no test expected fails the test here. One that provokes a report on
    // purpose has to take it out of m_reports, as pictureAndItsSize() does.
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    closeMainWindow();
}

// "&Vložit" follows "&Formát"; the new commands wait for a document, like
// the others, and each has its help topic and icon.
void TestWritingCommands::menusAndButtons()
{
    QStringList bar;
    for (QAction *a : m_main->menuBar()->actions())
        bar << a->text();
    // A missing "&Vložit" fails too: its index would be -1, while the right side is never below 0.
    QVERIFY2(bar.indexOf("&Vložit") == bar.indexOf("&Formát") + 1, qPrintable(bar.join(' ')));
    const char *const items[] = {"itemOdstavec", "itemZarovnatDoBloku", "itemZmensitOdsazeni", "itemZvetsitOdsazeni",
                                 "itemOdrazky", "itemCislovani", "itemOdrazkyACislovani", "itemHorniIndex",
                                 "itemDolniIndex", "itemBarvaZvyrazneni", "itemObrazek", "itemTabulka",
                                 "itemDatumACas", "itemZalomeniStranky", "itemSpecialniZnak"};
    for (const char *name : items) {
        QAction *a = action(name);
        // The pointer is tested first, so a missing action fails under its name instead of
        // crashing on isEnabled().
        QVERIFY2(a && a->isEnabled(), name);
        QVERIFY2(a->text().contains('&') && !a->icon().isNull() && !a->statusTip().isEmpty(), name);
    }
    const char *const buttons[] = {"btnZarovnatDoBloku", "btnZmensitOdsazeni", "btnZvetsitOdsazeni", "btnOdrazky",
                                   "btnCislovani", "btnHorniIndex", "btnDolniIndex", "btnZvyrazneni"};
    for (const char *name : buttons) {
        QAbstractButton *b = button(name);
        QVERIFY2(b && b->isEnabled() && !b->toolTip().isEmpty() && !b->accessibleName().isEmpty(), name);
    }
    // The click also prepares the last check of this test: a button that is down now must come up
    // again when the document closes.
    button("btnOdrazky")->click();
    QVERIFY(button("btnOdrazky")->isChecked());

    // The bullets just changed the document, so the flag is cleared before the close command.
    m_main->aktivniDokument()->FZmenen = false;
    m_main->itemZavritClick();
    // The subwindow may go only after further events have been handled, so the count is polled
    // until it reaches 0.
    QTRY_COMPARE(documentArea(*m_main)->subWindowList().size(), 0);
    for (const char *name : items)
        QVERIFY2(!action(name)->isEnabled(), name);
    for (const char *name : buttons)
        QVERIFY2(!button(name)->isEnabled() && !button(name)->isChecked(), name);
}

void TestWritingCommands::keys_data()
{
    // Key and modifiers travel as plain int and are cast back to the Qt types in keys().
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("shows"); // of the first paragraph, after the key
    const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+J justifies") << int(Qt::Key_J) << int(Qt::ControlModifier) << "justify";
    // 709 twips are 1.25 cm: 1.25 / 2.54 * 1440 = 708.7, rounded.
    QTest::newRow("Ctrl+M indents") << int(Qt::Key_M) << int(Qt::ControlModifier) << "indent 709";
    // The 4 is what keys() writes for a disc bullet; a list of another style would read "list 0".
    QTest::newRow("Ctrl+Shift+L bullets") << int(Qt::Key_L) << ctrlShift << "list 4";
    QTest::newRow("Ctrl+Shift+P superscript") << int(Qt::Key_P) << ctrlShift << "superscript";
    QTest::newRow("Ctrl+Shift+B subscript") << int(Qt::Key_B) << ctrlShift << "subscript";
    QTest::newRow("Ctrl+Enter breaks the page") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "page";
    // Qt reports the keypad's Enter as Key_Enter with the keypad modifier, not as Key_Return, so
    // it needs a row of its own.
    QTest::newRow("Ctrl+Enter on the keypad too")
        << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << "page";
}

// Selects the first word, sends the key, then puts the formatting found in the first paragraph
// into words and compares them with the row. The branches are tried in order and the first that
// fits wins; when none does, the text stays empty and the comparison fails.
void TestWritingCommands::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, shows);
    QTextCursor c = editor()->textCursor();
    c.setPosition(0);
    // The word "první", positions 0 to 5, is selected: superscript and subscript need characters
    // to act on, and the paragraph commands take the paragraph it lies in.
    c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    editor()->setTextCursor(c);
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QTextDocument *d = editor()->document();
    // Fetched after the key, so that it describes the document as the command left it. A page
    // break is looked for on the block after this one, since that block begins the new page.
    const QTextBlock first = d->firstBlock();
    QString found;
    if (first.blockFormat().alignment() & Qt::AlignJustify)
        found = "justify";
    else if (first.blockFormat().leftMargin() > 0)
        found = QStringLiteral("indent %1").arg(RtfFormat::twipsOfPixels(first.blockFormat().leftMargin()));
    else if (first.textList())
        found = QStringLiteral("list %1").arg(first.textList()->format().style() == QTextListFormat::ListDisc ? 4 : 0);
    else if (first.begin().fragment().charFormat().verticalAlignment() == QTextCharFormat::AlignSuperScript)
        found = "superscript";
    else if (first.begin().fragment().charFormat().verticalAlignment() == QTextCharFormat::AlignSubScript)
        found = "subscript";
    else if (first.next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        found = "page";
    QCOMPARE(found, shows);
    // Nothing else happened: the key typed nothing and took the selection
    // no further than its command does.
    QVERIFY(editor()->toPlainText().contains(QStringLiteral("druhý odstavec\ntřetí odstavec")));
}

void TestWritingCommands::paragraphDialog()
{
    // The first paragraph indented already: the left field opens empty.
    QTextCursor c(editor()->document());
    QTextBlockFormat indented;
    // The cursor stands at position 0 with no selection, so only the first paragraph is indented.
    // The selection made next then has two different left indents, 20 and 0 pixels, but one right
    // indent.
    indented.setLeftMargin(20);
    c.mergeBlockFormat(indented);
    selectAll();
    QString openedLeft, openedRight;
    // Armed before the trigger below, which returns only when the dialog has closed. The field
    // texts are copied out and compared afterwards, in the test itself.
    ModalAnswer::onNext<ParagraphDialog>([&](ParagraphDialog *dialog) {
        auto *left = dialog->findChild<QLineEdit *>("edVlevo");
        openedLeft = left->text();
        openedRight = dialog->findChild<QLineEdit *>("edVpravo")->text();
        auto *first = dialog->findChild<QLineEdit *>("edPrvniRadek");
        first->selectAll();
        QTest::keyClicks(first, "0,5");
        auto *alignment = dialog->findChild<QComboBox *>("cbZarovnani");
        // Chosen by the visible text, so the test does not depend on the order of the entries.
        alignment->setCurrentIndex(alignment->findText("Do bloku"));
        auto *spacing = dialog->findChild<QComboBox *>("cbRadkovani");
        spacing->setCurrentIndex(spacing->findText("dvojité"));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    action("itemOdstavec")->trigger();
    // Differing values show as an empty field, a common value as its number.
    QCOMPARE(openedLeft, QString());
    QCOMPARE(openedRight, QStringLiteral("0"));
    for (QTextBlock b = editor()->document()->firstBlock(); b.isValid(); b = b.next()) {
        // 0.5 cm is 0.5 / 2.54 * 1440 = 283.5 twips, kept as 283.
        QCOMPARE(RtfFormat::twipsOfPixels(b.blockFormat().textIndent()), 283);
        QVERIFY(b.blockFormat().alignment() & Qt::AlignJustify);
        // Double spacing is a line height of 200 per cent.
        QCOMPARE(qRound(b.blockFormat().lineHeight()), 200);
    }
    // Each keeps its own left indent.
    QCOMPARE(editor()->document()->firstBlock().blockFormat().leftMargin(), 20.0);
    // The left field was left empty, and an empty field must not overwrite the paragraphs' own
    // values with a common one.
    QCOMPARE(editor()->document()->lastBlock().blockFormat().leftMargin(), 0.0);
    QVERIFY(RtfFile::save(*editor()->document()).contains("\\qj\\li300\\fi283"));

    // Cancelled, nothing changes.
    const QByteArray before = RtfFile::save(*editor()->document());
    // The saved RTF serves as a snapshot, so a change to any formatting it holds would show.
    // Something is typed first, to give Escape an entry to discard.
    ModalAnswer::onNext<ParagraphDialog>([](ParagraphDialog *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>("edVpravo"), "3");
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    action("itemOdstavec")->trigger();
    QCOMPARE(RtfFile::save(*editor()->document()), before);
}

void TestWritingCommands::paragraphDialogRefusesABadNumber()
{
    QString warned;
    bool stillOpen = false;
    ModalAnswer::onNext<ParagraphDialog>([&](ParagraphDialog *dialog) {
        auto *left = dialog->findChild<QLineEdit *>("edVlevo");
        left->selectAll();
        QTest::keyClicks(left, "abc");
        // The warning box is modal as well, so its answer is armed before the Return that brings
        // it up.
        const auto seen = ModalAnswer::answerBox(QMessageBox::Ok);
        QTest::keyClick(dialog, Qt::Key_Return);
        QTRY_VERIFY(seen->shown);
        warned = seen->text;
        stillOpen = dialog->isVisible();
        // The entry is corrected and accepted; otherwise the dialog would stay open and trigger()
        // would not return.
        left->selectAll();
        QTest::keyClicks(left, "1,5");
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    action("itemOdstavec")->trigger();
    QVERIFY2(warned.contains("abc"), qPrintable(warned));
    QVERIFY(stillOpen);
    // 1.5 cm is 1.5 / 2.54 * 1440 = 850.4 twips, so the second, valid number is the one applied.
    QCOMPARE(RtfFormat::twipsOfPixels(editor()->textCursor().blockFormat().leftMargin()), 850);
}

void TestWritingCommands::listDialog()
{
    selectAll();
    ModalAnswer::onNext<ListDialog>([](ListDialog *dialog) {
        auto *styles = dialog->findChild<QListWidget *>("lbStyly");
        // The row is found by its label "a)"; that it is row 4 is checked when the dialog opens
        // again.
        styles->setCurrentRow(int(styles->findItems("a)", Qt::MatchStartsWith).value(0)->listWidget()->row(
            styles->findItems("a)", Qt::MatchStartsWith).value(0))));
        auto *start = dialog->findChild<QSpinBox *>("edZacatek");
        QVERIFY(start->isEnabled());
        // The list is to begin with its fourth letter, "d)".
        start->setValue(4);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    action("itemOdrazkyACislovani")->trigger();
    const QTextList *list = editor()->document()->firstBlock().textList();
    QVERIFY(list);
    // One list holds all three paragraphs, rather than three lists of one item.
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->format().style(), QTextListFormat::ListLowerAlpha);
    QCOMPARE(list->format().numberSuffix(), QStringLiteral(")"));
    QVERIFY(button("btnCislovani")->isChecked());
    const QByteArray rtf = RtfFile::save(*editor()->document());
    // In RTF, number format 4 stands for lower-case letters; the other word carries the start
    // value set above.
    QVERIFY(rtf.contains("\\levelnfc4") && rtf.contains("\\levelstartat4"));

    // It opens on the list at the caret.
    int row = -1;
    ModalAnswer::onNext<ListDialog>([&](ListDialog *dialog) {
        row = dialog->findChild<QListWidget *>("lbStyly")->currentRow();
        QCOMPARE(dialog->findChild<QSpinBox *>("edZacatek")->value(), 4);
        dialog->reject();
    });
    action("itemOdrazkyACislovani")->trigger();
    QCOMPARE(row, 4);
}

void TestWritingCommands::tableAndItsContextMenu()
{
    // The table goes after the text, which leaves the document's start as a place outside it for
    // the last check.
    editor()->moveCursor(QTextCursor::End);
    ModalAnswer::onNext<TableDialog>([](TableDialog *dialog) {
        dialog->findChild<QSpinBox *>("edRadky")->setValue(3);
        dialog->findChild<QSpinBox *>("edSloupce")->setValue(4);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    action("itemTabulka")->trigger();
    // A non-null table here also shows that the caret was moved into the new table.
    QTextTable *table = editor()->textCursor().currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 4);

    DocumentContextMenu *menu = m_main->aktivniDokument()->mistniNabidka();
    // prepare() sets up the items for a point in the editor without opening the menu, so their
    // state can be read directly.
    menu->prepare(editor()->cursorRect().center());
    QVERIFY(menu->tableMenu()->menuAction()->isVisible());
    QVERIFY(!m_main->aktivniDokument()->findChild<QAction *>("popiVelikostObrazku")->isVisible());
    QTextCursor second = table->cellAt(0, 1).firstCursorPosition();
    menu->prepare(editor()->cursorRect(second).center());
    QVERIFY(!m_main->aktivniDokument()->findChild<QAction *>("popiVelikostObrazku")->isVisible());
    // Merging needs more than one cell, and none are selected here.
    QVERIFY(!menu->tableMenu()->findChild<QAction *>("popiSloucitBunky")->isEnabled());
    menu->tableMenu()->findChild<QAction *>("popiVlozitSloupecVpravo")->trigger();
    QCOMPARE(table->columns(), 5);
    // Outside the table the table's items are not offered.
    menu->prepare(editor()->cursorRect(QTextCursor(editor()->document())).center());
    QVERIFY(!menu->tableMenu()->menuAction()->isVisible());
    // Three rows of five cells make 15. The search also counts longer words such as \cellx, so
    // this is a lower bound.
    QVERIFY(RtfFile::save(*editor()->document()).count("\\cell") >= 15);
}

void TestWritingCommands::pictureAndItsSize()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("obrazek.png");
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path));
    editor()->moveCursor(QTextCursor::Start);
    ModalAnswer::answerFileDialog(path);
    action("itemObrazek")->trigger();
    QTextCursor c(editor()->document());
    // charFormat() describes the character before the cursor, so position 1 gives the picture
    // inserted at position 0.
    c.setPosition(1);
    QTextImageFormat picture = c.charFormat().toImageFormat();
    QVERIFY(picture.isValid());
    QCOMPARE(QSizeF(picture.width(), picture.height()), QSizeF(200, 100));

    // Its size from the context menu: the height follows the width.
    DocumentContextMenu *menu = m_main->aktivniDokument()->mistniNabidka();
    QTextCursor at(editor()->document());
    // The caret before the picture stands at its left edge; two pixels to the right the point
    // falls on the picture.
    menu->prepare(editor()->cursorRect(at).center() + QPoint(2, 0));
    QAction *size = m_main->aktivniDokument()->findChild<QAction *>("popiVelikostObrazku");
    QVERIFY(size->isVisible());
    double height = 0;
    ModalAnswer::onNext<PictureSizeDialog>([&](PictureSizeDialog *dialog) {
        auto *width = dialog->findChild<QDoubleSpinBox *>("edSirka");
        width->setValue(width->value() / 2);
        // Read after the width has been halved and before the dialog closes, so it is the height
        // the dialog worked out by itself.
        height = dialog->findChild<QDoubleSpinBox *>("edVyska")->value();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    size->trigger();
    // Half of 100 pixels at 96 to the inch is 50 * 2.54 / 96 = 1.32 cm; the tolerance leaves room
    // for the field's rounding.
    QVERIFY(qAbs(height - 100 / 2 * 2.54 / 96) < 0.01);
    picture = c.charFormat().toImageFormat();
    QVERIFY(qAbs(picture.width() - 100) < 0.5 && qAbs(picture.height() - 50) < 0.5);
    // 100 pixels * 15 = 1500 twips. Only the first three digits are matched, which allows for
    // rounding in the last one.
    QVERIFY(RtfFile::save(*editor()->document()).contains("\\picwgoal150"));

    // A file that is no picture is reported and inserts nothing.
    const QString text = dir.filePath("text.png");
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("no picture") > 0);
    f.close();
    ModalAnswer::answerFileDialog(text);
    action("itemObrazek")->trigger();
    QCOMPARE(m_reports.size(), 1);
    // Taken out of the list, because cleanup() fails on a report still in it.
    QVERIFY(m_reports.takeFirst().contains("text.png"));
}

void TestWritingCommands::dateAndSpecialCharacter()
{
    editor()->moveCursor(QTextCursor::Start);
    ModalAnswer::onNext<DateTimeDialog>([](DateTimeDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>("lbFormaty");
        QCOMPARE(list->item(0)->text(), QStringLiteral("8. 3. 2027"));
        list->setCurrentRow(1);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    action("itemDatumACas")->trigger();
    ModalAnswer::onNext<SpecialCharacterDialog>([](SpecialCharacterDialog *dialog) {
        for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
            if (b->text() == QStringLiteral("„")) {
                // The loop must end here: the character is chosen and the dialog is done.
                b->click();
                return;
            }
        // With no such button the dialog is still closed, so trigger() returns and the comparison
        // below fails.
        dialog->reject();
    });
    action("itemSpecialniZnak")->trigger();
    // Both insertions went in at the caret, one after the other, in front of the old text and with
    // no space added.
    QVERIFY2(editor()->toPlainText().startsWith(QStringLiteral("8. března 2027„první")),
             qPrintable(editor()->toPlainText()));
}

void TestWritingCommands::highlight()
{
    selectAll();
    ModalAnswer::onNext<QColorDialog>([](QColorDialog *dialog) {
        dialog->setCurrentColor(QColor(0, 255, 0));
        dialog->accept();
    });
    button("btnZvyrazneni")->click();
    // The last paragraph is checked to show that the colour reached the end of the selection.
    QCOMPARE(editor()->document()->lastBlock().begin().fragment().charFormat().background().color(), QColor(0, 255, 0));
    // White takes it off again.
    ModalAnswer::onNext<QColorDialog>([](QColorDialog *dialog) {
        dialog->setCurrentColor(Qt::white);
        dialog->accept();
    });
    button("btnZvyrazneni")->click();
    QVERIFY(!RtfFile::save(*editor()->document()).contains("\\highlight"));
}

QTEST_MAIN(TestWritingCommands)
#include "tst_writingcommands.moc"
