// Document windows and the file commands, used as a person would: through the
// main window's commands, real file dialogs and real message boxes. Opening
// files, and what saving them back keeps, are tst_openfiles'.
#include "documents/DocumentFile.h"
#include "documents/fDite.h"
#include "platform/AppError.h"
#include "platform/AvailableMemory.h"
#include "platform/ErrorReport.h"
#include "rtf/RtfFile.h"
#include "shell/fHlavni.h"
#include "support/MainWindowTest.h"
#include "support/ModalAnswer.h"
#include "support/NoPrintServer.h"
#include "support/QueuedWork.h"
#include "support/TestFiles.h"

#include <QClipboard>
#include <QComboBox>
#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using MainWindowTest::documentArea;

namespace {

using TestFiles::contents;
using TestFiles::write;
using ModalAnswer::answerFileDialog;

} // namespace

// Every test gets its own main window, opened in init and closed in cleanup. A modal dialog blocks
// the command that opens it, so its answer is arranged through ModalAnswer first and the command
// given afterwards; the other way round the test would hang. Outcomes are read from the status
// panels (0 tells changed from unchanged, 1 is line/column), the captions, the files in m_dir and
// the errors collected in m_reports. Tests that list m_dir count on finding it empty at the start
// of each row.
class TestDocumentWindow : public QObject, private MainWindowTest::Fixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newTypeSave();
    void caretPosition();
    void caretLineCountsWrappedParagraphs();
    void saveUnchangedDoesNothing();
    void saveAsTypeFollowsFilter_data();
    void saveAsTypeFollowsFilter();
    void anotherTypeRenamesTheOffer();
    void saveWritesOnlyItsOwnFile();
    void numberingReusesCount();
    void closeQuestion_data();
    void closeQuestion();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void failedSaveKeepsOldFile();
    void fileErrorsInCzech_data();
    void fileErrorsInCzech();
    void printToPdf();
    void printFileStartsAtTheDocument_data();
    void printFileStartsAtTheDocument();
    void printSetupAppliesToEveryPrint();
    void editCommands();
    void pasteOfNothingDoesNothing_data();
    void pasteOfNothingDoesNothing();
    void ctrlWAsksAndCloses_data();
    void ctrlWAsksAndCloses();
};

void TestDocumentWindow::initTestCase()
{
    // Done once, before the first window opens: the print tests take the last entry of the printer
    // list to be the PDF file.
    NoPrintServer::isolate();
}

void TestDocumentWindow::init()
{
    // If this fails, Qt Test skips the test function, so the tests can use m_main without checking
    // it.
    QVERIFY(openMainWindow());
}

void TestDocumentWindow::cleanup()
{
    closeMainWindow();
}

void TestDocumentWindow::newTypeSave()
{
    m_main->itemNovy1Click();
    QCOMPARE(active()->caption(), QStringLiteral("Dokument 1"));
    QCOMPARE(panel(0), QStringLiteral("Nezměněn"));
    // Line and column both count from 1, so an empty document shows 1/1.
    QCOMPARE(panel(1), QStringLiteral("1/1"));
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Skribolo - Dokument 1"));

    type(QStringLiteral("Žluťoučký kůň"));
    QCOMPARE(panel(0), QStringLiteral("Změněn"));
    // The text has 13 characters, which leaves the caret in column 14.
    QCOMPARE(panel(1), QStringLiteral("1/14"));

    const QString path = m_dir->filePath("kun.rtf");
    answerFileDialog(path);
    m_main->itemUlozit1Click();
    QCOMPARE(panel(0), QStringLiteral("Nezměněn"));
    QCOMPARE(active()->caption(), QStringLiteral("kun.rtf"));
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Skribolo - kun.rtf"));
    // From here on the document has a file, which is what lets the next save go ahead without a
    // dialog.
    QVERIFY(m_main->FMaSoubor);
    QVERIFY(contents(path).startsWith("{\\rtf1"));

    // Save again writes the same file without asking.
    type(QStringLiteral("!"));
    // No answer is arranged this time, so a dialog would find nobody to close it.
    m_main->itemUlozit1Click();
    QCOMPARE(panel(0), QStringLiteral("Nezměněn"));
    QTextDocument saved;
    // Read back through the RTF loader, because the accented letters need not stand in the file as
    // they were typed.
    RtfFile::load(contents(path), saved);
    QCOMPARE(saved.toPlainText(), QStringLiteral("Žluťoučký kůň!"));
}

void TestDocumentWindow::caretPosition()
{
    m_main->itemNovy1Click();
    QTextEdit *editor = active()->reRichEdit1();
    editor->setPlainText(QStringLiteral("první\ndruhý řádek"));
    QTextCursor c = editor->textCursor();
    // "první" and its line break take positions 0 to 5, so 9 is three characters into the second
    // line: column 4.
    c.setPosition(9);
    editor->setTextCursor(c);
    QCOMPARE(panel(1), QStringLiteral("2/4"));

    // A wrapped paragraph spans several displayed lines.
    editor->setPlainText(QString(400, u'x').replace(QRegularExpression("(x{9})x"), "\\1 "));
    // Every tenth x is now a space, which makes 40 words of nine letters to wrap between. The line
    // reached depends on font and width, so the test asks just for more than one.
    editor->moveCursor(QTextCursor::End);
    const QString position = panel(1);
    QVERIFY2(position.section('/', 0, 0).toInt() > 1, qPrintable(position));
}

namespace {

// The displayed line of a position found the way the caret walks: line by
// line down from the start of the text.
int lineByWalking(QTextEdit *editor, int position)
{
    // A cursor of its own, so that the walk leaves the editor's caret and its panel alone.
    QTextCursor walk(editor->document());
    int line = 1;
    while (walk.position() < position && walk.movePosition(QTextCursor::Down))
        ++line;
    if (walk.position() > position)
        --line;
    return line;
}

} // namespace

void TestDocumentWindow::caretLineCountsWrappedParagraphs()
{
    m_main->itemNovy1Click();
    QTextEdit *editor = active()->reRichEdit1();
    // 720 characters, far more than one displayed line holds.
    const QString wrapped = QStringLiteral("slovo ").repeated(120);
    editor->setPlainText(wrapped + "\n" + wrapped + "\ncíl");
    const auto caretLine = [&] { return panel(1).section('/', 0, 0).toInt(); };
    // Moves the caret to the start of the last paragraph and returns the line expected there,
    // counted independently of the panel. It has to be called again after each change, before the
    // panel is read.
    const auto caretAtTarget = [&] {
        editor->moveCursor(QTextCursor::End);
        editor->moveCursor(QTextCursor::StartOfBlock);
        return lineByWalking(editor, editor->textCursor().position());
    };

    int expected = caretAtTarget();
    QVERIFY2(expected > 4, "the fixture's paragraphs must wrap");
    QCOMPARE(caretLine(), expected);
    QCOMPARE(panel(1).section('/', 1), QStringLiteral("1"));

    // The counts follow edits before the caret, and a new width.
    QTextCursor first(editor->document());
    // Edits through a second cursor at the start of the document, so the caret's line changes
    // although the caret itself did not type.
    first.insertText(wrapped);
    expected = caretAtTarget();
    QCOMPARE(caretLine(), expected);
    // The text stays the same and only its wrapping changes, so a count remembered from the old
    // width would now be too low.
    documentArea(*m_main)->currentSubWindow()->resize(400, 300);
    const int narrower = caretAtTarget();
    QVERIFY(narrower > expected);
    QCOMPARE(caretLine(), narrower);
    // Selects the first paragraph together with its break, so a whole block disappears and the
    // count has to go down as well as up.
    first.setPosition(0);
    first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    first.removeSelectedText();
    expected = caretAtTarget();
    QVERIFY(expected < narrower);
    QCOMPARE(caretLine(), expected);
}

void TestDocumentWindow::saveUnchangedDoesNothing()
{
    m_main->itemNovy1Click();
    // Arranged although no box is expected: one that did come would be cancelled and recorded in
    // seen instead of blocking the test.
    auto seen = ModalAnswer::answerBox(QMessageBox::Cancel);
    m_main->itemUlozit1Click();
    // A question would have come inside the command, or from what it queued.
    QVERIFY(QueuedWork::run());
    QVERIFY(!seen->shown);
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TestDocumentWindow::saveAsTypeFollowsFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written"); // the file's name
    // The first bytes are enough to tell whether RTF or bare text was written.
    QTest::addColumn<QByteArray>("start");
    const QString rtf = QStringLiteral("Formát RTF (*.rtf)"), text = QStringLiteral("Prostý text (*.txt)");
    QTest::newRow("RTF, a dot inside the name") << "Dopis pánu Novákovi č. 118" << rtf
                                                << "Dopis pánu Novákovi č. 118.rtf" << QByteArray("{\\rtf1");
    // The filter decides the type. A suffix of another type is taken as part of the name and kept.
    QTest::newRow("RTF, another type's suffix") << "poznamka.txt" << rtf << "poznamka.txt.rtf" << QByteArray("{\\rtf1");
    QTest::newRow("RTF, its own suffix in capitals") << "DOPIS.RTF" << rtf << "DOPIS.RTF" << QByteArray("{\\rtf1");
    QTest::newRow("plain text, no suffix") << "poznamka" << text << "poznamka.txt" << QByteArray("obsah");
    QTest::newRow("plain text, its own suffix") << "poznamka.txt" << text << "poznamka.txt" << QByteArray("obsah");
}

void TestDocumentWindow::saveAsTypeFollowsFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    m_main->itemNovy1Click();
    active()->reRichEdit1()->setPlainText(QStringLiteral("obsah"));
    // Marked unchanged on purpose: Save would do nothing now, but Save As still has to write the
    // file.
    active()->OznacNezmenen();
    const auto seen = answerFileDialog(m_dir->filePath(typed), filter);
    m_main->itemUlozitJako1Click();
    QCOMPARE(seen->filters, QStringList({"Formát RTF (*.rtf)", "Dokument OpenDocument (*.odt)",
                                         "Dokument Word (*.docx)", "Prostý text (*.txt)"}));
    // Exactly one file, so nothing was left under the name as it was typed.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{written});
    QVERIFY2(contents(m_dir->filePath(written)).startsWith(start), contents(m_dir->filePath(written)).constData());
    QCOMPARE(panel(0), QStringLiteral("Nezměněn"));
    QCOMPARE(active()->caption(), written);
}

// A plain-text document offered as "kratky.txt": choosing RTF in the list
// of types shows the name it will be written under.
void TestDocumentWindow::anotherTypeRenamesTheOffer()
{
    const QString path = m_dir->filePath("kratky.txt");
    write(path, "ahoj\n");
    openFile(path);
    QString offered, renamed;
    // Runs while itemUlozitJako1Click waits in the dialog, so the captured locals are filled by
    // the time the command returns.
    ModalAnswer::onNext<QFileDialog>([&](QFileDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
        offered = name->text();
        // The type is chosen with a key, as a person would: QComboBox does not emit activated when
        // the index is set from code.
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Home); // the first type, RTF
        renamed = name->text();
        // Cancelled, since only the offered names matter and nothing should be written.
        dialog->reject();
    });
    m_main->itemUlozitJako1Click();
    QCOMPARE(offered, QStringLiteral("kratky.txt"));
    QCOMPARE(renamed, QStringLiteral("kratky.rtf"));
}

void TestDocumentWindow::saveWritesOnlyItsOwnFile()
{
    // After Open then New, Save of the new document must ask for a name and
    // never write under its caption.
    const QString opened = m_dir->filePath("a.rtf");
    write(opened, "{\\rtf1 A\\par}");
    openFile(opened);
    m_main->itemNovy1Click();
    // The flag sits in the main window but has to describe the active document: true for a.rtf,
    // false again after New.
    QVERIFY(!m_main->FMaSoubor);
    type(QStringLiteral("nový"));
    answerFileDialog(QString()); // cancel
    m_main->itemUlozit1Click();
    QCOMPARE(panel(0), QStringLiteral("Změněn"));
    // Neither a file named after the caption nor any other may have appeared.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"a.rtf"});
}

void TestDocumentWindow::numberingReusesCount()
{
    m_main->itemNovy1Click();
    m_main->itemNovy1Click();
    // The first window in the list is the older one, "Dokument 1". It is unchanged, so closing it
    // brings no question.
    documentArea(*m_main)->setActiveSubWindow(documentArea(*m_main)->subWindowList().constFirst());
    m_main->itemZavritClick();
    // The closed window leaves the list only once events have run, so the count is waited for.
    QTRY_COMPARE(documentArea(*m_main)->subWindowList().size(), 1);
    m_main->itemNovy1Click();
    // The number is the count of open windows plus one, not a running counter: one window is left,
    // so the new one is 2.
    QCOMPARE(active()->caption(), QStringLiteral("Dokument 2"));
}

void TestDocumentWindow::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveDialogAccepted");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Yes, saved") << int(QMessageBox::Yes) << true << true;
    // Giving up in the save dialog also gives up closing, otherwise the text would be lost.
    QTest::newRow("Yes, save cancelled") << int(QMessageBox::Yes) << false << false;
    QTest::newRow("No") << int(QMessageBox::No) << false << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << false;
}

void TestDocumentWindow::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, saveDialogAccepted);
    QFETCH(bool, closed);

    m_main->itemNovy1Click();
    type(QStringLiteral("text"));
    // A QPointer turns null when the window is deleted, so the check below cannot touch a dead
    // object.
    const QPointer<QMdiSubWindow> window = documentArea(*m_main)->currentSubWindow();
    const QString path = m_dir->filePath("ulozeno.rtf");
    auto seen = ModalAnswer::answerBox(QMessageBox::StandardButton(answer));
    // Only Yes leads on to a save dialog. Its answer is arranged now, because both dialogs open
    // within the single command below.
    if (answer == QMessageBox::Yes) {
        // The save dialog opens once the question is answered.
        answerFileDialog(saveDialogAccepted ? path : QString());
    }
    m_main->itemZavritClick();
    QVERIFY(seen->shown);
    QCOMPARE(seen->text, QStringLiteral("V dokumentu byly provedeny změny, chcete je uložit?"));
    QCOMPARE(seen->caption, QStringLiteral("Confirm"));
    if (closed) {
        QTRY_VERIFY(documentArea(*m_main)->subWindowList().isEmpty());
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Skribolo"));
        // With no document left there is nothing to close, and the command must be disabled.
        QVERIFY(!m_main->findChild<QAction *>("itemZavrit")->isEnabled());
    } else {
        // A window that closes is hidden by the command itself.
        QVERIFY(window && window->isVisible());
        // A close that was merely queued would take effect here, so the count is checked after it.
        QVERIFY(QueuedWork::run());
        QCOMPARE(documentArea(*m_main)->subWindowList().size(), 1);
        QCOMPARE(panel(0), QStringLiteral("Změněn"));
        QCOMPARE(active()->reRichEdit1()->toPlainText(), QStringLiteral("text"));
    }
    QCOMPARE(QFile::exists(path), saveDialogAccepted);
    // Cancelling is a choice, not an error, so nothing is reported.
    QVERIFY(m_reports.isEmpty());
}

void TestDocumentWindow::overwriteQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    // No and Cancel come to the same: the old file stays, and the document remains changed under
    // its old caption.
    QTest::newRow("No") << int(QMessageBox::No) << false;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
}

void TestDocumentWindow::overwriteQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, written);
    const QString path = m_dir->filePath("stary.rtf");
    write(path, "old");
    m_main->itemNovy1Click();
    type(QStringLiteral("nový"));
    answerFileDialog(path);
    // The second answer is for the question raised because stary.rtf already exists.
    ModalAnswer::answerBox(QMessageBox::StandardButton(answer));
    m_main->itemUlozit1Click();
    QCOMPARE(contents(path) != "old", written);
    QCOMPARE(active()->FZmenen, !written);
    QCOMPARE(active()->caption(), written ? QStringLiteral("stary.rtf") : QStringLiteral("Dokument 1"));
}

void TestDocumentWindow::failedSaveKeepsOldFile()
{
    // A full disk, as far as this process can tell: writes past 4 KiB fail.
    const QString path = m_dir->filePath("dopis.rtf");
    const QByteArray old(1000, 'o');
    write(path, old);
    m_main->itemNovy1Click();
    // 20000 characters cannot fit under the limit set below, whatever the format adds to them.
    active()->reRichEdit1()->setPlainText(QString(20000, u'x'));
    answerFileDialog(path);
    ModalAnswer::answerBox(QMessageBox::Yes);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so an ordinary user may raise the soft
    // limit again afterwards.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. Once it is ignored, the write fails with EFBIG, which
    // the program can report.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    m_main->findChild<QAction *>("itemUlozitJako1")->trigger();
    // Restored right after the command, before any check can return early and leave the limit on
    // later tests.
    setrlimit(RLIMIT_FSIZE, &saved);

    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().contains(path), qPrintable(m_reports.first()));
    QVERIFY2(m_reports.first().contains(QStringLiteral("Soubor je příliš velký.")), qPrintable(m_reports.first()));
    // The old letter must survive whole, which rules out truncating it before the new bytes are
    // known to be written.
    QCOMPARE(contents(path), old);
    // The half-written temporary file must be gone too.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"dopis.rtf"});
    // The text is still unsaved, so closing the window has to ask about it.
    QVERIFY(active()->FZmenen);
    QCOMPARE(active()->caption(), QStringLiteral("Dokument 1"));
}

void TestDocumentWindow::fileErrorsInCzech_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("name");
    // %1 stands for the full path of the file and %2 for the locked folder; both are filled in by
    // the test, since the temporary folder differs from run to run.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("asUser"); // root may write anywhere
    QTest::newRow("open a folder") << false << "slozka" << "Soubor \"%1\" nelze otevřít. Je to složka, ne soubor." << false;
    QTest::newRow("open a missing file") << false << "chybi.rtf" << "Soubor \"%1\" nelze otevřít. Soubor nebo složka neexistuje." << false;
    QTest::newRow("save over a folder") << true << "slozka" << "Do souboru \"%1\" nelze zapsat. Je to složka, ne soubor." << false;
    QTest::newRow("save into a missing folder") << true << "chybi/dopis.rtf" << "Soubor \"%1\" nelze vytvořit. Soubor nebo složka neexistuje." << false;
    // The folder is writable here, so it is the file's own permission that has to stop the save.
    QTest::newRow("save over a read-only file") << true << "jen-cteni.rtf" << "Do souboru \"%1\" nelze zapsat. Soubor je jen pro čtení." << true;
    // The reverse case: dopis.rtf itself is writable, but its folder will not take the temporary
    // file that a save goes through.
    QTest::newRow("save in a read-only folder") << true << "zamcena/dopis.rtf"
        << "Ve složce \"%2\" nelze vytvořit dočasný soubor, přes který se ukládá \"dopis.rtf\". Přístup odepřen." << true;
}

void TestDocumentWindow::fileErrorsInCzech()
{
    QFETCH(bool, saving);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QFETCH(bool, asUser);
    if (asUser && geteuid() == 0)
        QSKIP("root writes whatever the permissions say");
    QDir dir(m_dir->path());
    dir.mkdir("slozka");
    dir.mkdir("zamcena");
    write(m_dir->filePath("jen-cteni.rtf"), "{\\rtf1 a}");
    // Written before the folder is locked below; afterwards no file could be created in it.
    write(m_dir->filePath("zamcena/dopis.rtf"), "{\\rtf1 a}");
    QFile::setPermissions(m_dir->filePath("jen-cteni.rtf"), QFile::ReadOwner);
    // The execute permission stays, because without it nothing in the folder could be reached and
    // a different step would fail.
    QFile::setPermissions(m_dir->filePath("zamcena"), QFile::ReadOwner | QFile::ExeOwner);
    const QString path = m_dir->filePath(name);
    QString message;
    try {
        QTextDocument document;
        saving ? DocumentFile::save(document, path) : DocumentFile::load(path, document);
    } catch (const AppError &e) {
        message = ErrorReport::text(e.message());
    }
    // Writable again, so that the temporary folder can be removed with its contents.
    QFile::setPermissions(m_dir->filePath("zamcena"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The system's texts and Qt's own, whatever the locale, in Czech; one
    // full stop at the end.
    expected.replace("%1", path).replace("%2", m_dir->filePath("zamcena"));
    // Both sides pass through ErrorReport::text, the expected one without its last full stop, so a
    // doubled stop in the real message would show as a difference.
    QCOMPARE(message, ErrorReport::text(expected.chopped(1)));
}

void TestDocumentWindow::printToPdf()
{
    m_main->itemNovy1Click();
    active()->reRichEdit1()->setPlainText(QStringLiteral("Tisknu řádek jedna\nA řádek dva"));
    const QString pdf = m_dir->filePath("tisk.pdf");
    QPrinter *printer = m_main->dlgTisknout()->printer();
    // No printer is installed here: the dialog offers printing to a PDF file.
    ModalAnswer::onNext<QPrintDialog>([pdf](QPrintDialog *d) {
        auto *printers = d->findChild<QComboBox *>("printers");
        // The PDF file is the last entry, after any printers. It is chosen before the file name is
        // set.
        printers->setCurrentIndex(printers->count() - 1);
        d->findChild<QLineEdit *>("filename")->setText(pdf);
        d->accept();
    });
    m_main->itemTisk1Click();
    QVERIFY(m_reports.isEmpty());
    // The print job carries the document's caption as its name.
    QCOMPARE(printer->docName(), QStringLiteral("Dokument 1"));
    QProcess text;
    // The "-" sends the extracted text to standard output, so no second file is needed.
    text.start("pdftotext", {pdf, "-"});
    // Also false when the program could not be started, hence the hint about installing it.
    QVERIFY2(text.waitForFinished(30000), "pdftotext (poppler-utils) must be installed");
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(out.contains("Tisknu řádek jedna") && out.contains("A řádek dva"), qPrintable(out));
}

void TestDocumentWindow::printFileStartsAtTheDocument_data()
{
    QTest::addColumn<QString>("opened"); // empty: a new document
    QTest::addColumn<QString>("offered");
    QTest::newRow("an opened document: its name in its folder") << "slozka/dopis.rtf" << "slozka/dopis.pdf";
    // The number is 2 because posledni.rtf, opened first, already counts as one window.
    QTest::newRow("a new one: its caption in the folder last used") << "" << "Dokument 2.pdf";
}

void TestDocumentWindow::printFileStartsAtTheDocument()
{
    QFETCH(QString, opened);
    QFETCH(QString, offered);
    QDir(m_dir->path()).mkdir("slozka");
    write(m_dir->filePath("posledni.rtf"), "{\\rtf1 a}");
    // Opened in both rows: it makes m_dir the folder last used, which the new document's offer
    // relies on.
    m_main->OtevritSoubory({m_dir->filePath("posledni.rtf")});
    if (opened.isEmpty()) {
        m_main->itemNovy1Click();
    } else {
        write(m_dir->filePath(opened), "{\\rtf1 b}");
        m_main->OtevritSoubory({m_dir->filePath(opened)});
    }
    QString file;
    ModalAnswer::onNext<QPrintDialog>([&file](QPrintDialog *d) {
        // Reads the offered name and cancels, so nothing is printed.
        file = d->findChild<QLineEdit *>("filename")->text();
        d->reject();
    });
    m_main->itemTisk1Click();
    QCOMPARE(file, m_dir->filePath(offered));
}

// Orientation and paper chosen in "Nastavení tisku" hold for every print
// after, not only for those before the first.
void TestDocumentWindow::printSetupAppliesToEveryPrint()
{
    m_main->itemNovy1Click();
    active()->reRichEdit1()->setPlainText(QStringLiteral("Strana"));
    auto setUp = [this](const QString &paper, const char *orientation) {
        ModalAnswer::onNext<QPageSetupDialog>([paper, orientation](QPageSetupDialog *d) {
            auto *sizes = d->findChild<QComboBox *>("pageSizeCombo");
            // The entries may go on after the paper's name, for example with its dimensions, so
            // only their beginning is compared.
            const int index = sizes->findText(paper, Qt::MatchStartsWith);
            QVERIFY2(index >= 0, qPrintable(paper));
            sizes->setCurrentIndex(index);
            d->findChild<QRadioButton *>(orientation)->click();
            d->accept();
        });
        m_main->findChild<QAction *>("itemTiskNastaveni1")->trigger();
    };
    // The page size of the PDF printed, in whole points; no name cancels.
    auto print = [this](const QString &name) {
        const QString pdf = name.isEmpty() ? QString() : m_dir->filePath(name);
        ModalAnswer::onNext<QPrintDialog>([pdf](QPrintDialog *d) {
            if (pdf.isEmpty())
                return d->reject();
            auto *printers = d->findChild<QComboBox *>("printers");
            printers->setCurrentIndex(printers->count() - 1);
            d->findChild<QLineEdit *>("filename")->setText(pdf);
            d->accept();
        });
        m_main->findChild<QAction *>("itemTisk1")->trigger();
        // A cancelled print leaves no file to measure.
        if (pdf.isEmpty())
            return QStringLiteral("no PDF");
        QProcess info;
        info.start("pdfinfo", {pdf});
        info.waitForFinished(30000);
        const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                              .match(QString::fromUtf8(info.readAllStandardOutput()));
        // Rounded because PDF sizes are fractions of a point. Output without a page size also
        // gives "no PDF", so a print that failed shows up in the comparison.
        return size.hasMatch() ? QStringLiteral("%1x%2").arg(qRound(size.captured(1).toDouble()))
                                     .arg(qRound(size.captured(2).toDouble()))
                               : QStringLiteral("no PDF");
    };

    setUp(QStringLiteral("A4"), "portrait");
    // A4 is 210 x 297 mm; at 72 points to 25.4 mm that is 595.3 x 841.9, rounded to 595x842.
    QCOMPARE(print(QStringLiteral("1.pdf")), QStringLiteral("595x842"));
    setUp(QStringLiteral("A5"), "landscape");
    // A5 is 148 x 210 mm, or 419.5 x 595.3 points. Landscape puts the longer side first: 595x420.
    // Both paper and orientation have changed since the first print.
    QCOMPARE(print(QStringLiteral("2.pdf")), QStringLiteral("595x420"));
    // A cancelled print in between must not stop the next setup from taking effect.
    QCOMPARE(print(QString()), QStringLiteral("no PDF"));
    setUp(QStringLiteral("A4"), "landscape");
    QCOMPARE(print(QStringLiteral("3.pdf")), QStringLiteral("842x595"));
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
}

void TestDocumentWindow::editCommands()
{
    m_main->itemNovy1Click();
    TfrmDite *d = active();
    QTextEdit *editor = d->reRichEdit1();
    editor->setPlainText(QStringLiteral("jedna dva"));
    // Goes through the document window's own actions, so their connections are tested along with
    // the commands.
    const auto run = [d](const char *name) { d->findChild<QAction *>(name)->trigger(); };

    run("itemVybratVse1");
    QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("jedna dva"));
    run("itemKopirovat");
    // Deleting must leave the clipboard alone, or the paste that follows would have nothing to
    // bring back.
    run("itemVymazat1");
    QCOMPARE(editor->toPlainText(), QString());
    run("itemVlozit1");
    QCOMPARE(editor->toPlainText(), QStringLiteral("jedna dva"));
    run("itemZpet1");
    // Undo takes back the paste alone: the text is empty again, as it was after the deletion.
    QCOMPARE(editor->toPlainText(), QString());
    run("itemVyprazdnitSchranku1");
    // With the clipboard emptied, pasting has to leave the document as it is.
    run("itemVlozit1");
    QCOMPARE(editor->toPlainText(), QString());
    // An empty document that was edited still counts as changed.
    QCOMPARE(panel(0), QStringLiteral("Změněn"));
}

void TestDocumentWindow::pasteOfNothingDoesNothing_data()
{
    QTest::addColumn<QString>("clipboard"); // "cleared", "empty" or a format
    QTest::newRow("cleared") << "cleared";
    QTest::newRow("no format at all") << "empty";
    QTest::newRow("a format the editor does not read") << "application/x-neznamy";
}

void TestDocumentWindow::pasteOfNothingDoesNothing()
{
    QFETCH(QString, clipboard);
    const auto fill = [&] {
        auto *data = new QMimeData;
        if (clipboard == "cleared")
            return QGuiApplication::clipboard()->clear();
        // For "empty" the object is set without any format, which is not the same case as a
        // cleared clipboard.
        if (clipboard != "empty")
            data->setData(clipboard, "x");
        // The clipboard takes ownership of the object, so each call has to make a new one.
        QGuiApplication::clipboard()->setMimeData(data);
    };
    m_main->itemNovy1Click();
    QTextEdit *editor = active()->reRichEdit1();
    type(QStringLiteral("text"));
    // Shortcuts reach only the active window, so Ctrl+V would be lost without this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));

    // The menu item, its key, the context menu's item, and a drop.
    fill();
    active()->findChild<QAction *>("itemVlozit1")->trigger();
    fill();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    fill();
    active()->findChild<QMenu *>("pmVyskakovaciMenu1")->findChild<QAction *>("popiVlozit")->trigger();
    // The drop carries no format at all, whichever row is running. It lives on the stack and has
    // to outlast both events.
    QMimeData nothing;
    const QPoint at = editor->viewport()->rect().center();
    // A drag enters before it drops, so the editor gets the events in the order a real drag would
    // send them.
    QDragEnterEvent enter(at, Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &drop);
    QCOMPARE(editor->toPlainText(), QStringLiteral("text"));
    QVERIFY(m_reports.isEmpty());
}

void TestDocumentWindow::ctrlWAsksAndCloses_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Cancel keeps it") << int(QMessageBox::Cancel) << false;
    QTest::newRow("No closes it") << int(QMessageBox::No) << true;
}

void TestDocumentWindow::ctrlWAsksAndCloses()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    // Two documents, so that it shows which one is left: the second is active and is the one typed
    // into.
    m_main->itemNovy1Click();
    m_main->itemNovy1Click();
    type(QStringLiteral("text"));
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    auto seen = ModalAnswer::answerBox(QMessageBox::StandardButton(answer));
    // Sent to the editor, where the focus is while typing, so the test also proves that the editor
    // does not swallow the key.
    QTest::keyClick(active()->reRichEdit1(), Qt::Key_W, Qt::ControlModifier);
    QVERIFY(seen->shown);
    QCOMPARE(seen->text, QStringLiteral("V dokumentu byly provedeny změny, chcete je uložit?"));
    // Waits for the closed window to leave the list; after Cancel both windows are still there.
    QTRY_COMPARE(documentArea(*m_main)->subWindowList().size(), closed ? 1 : 2);
    // Once the second document is closed, the first has to become the active one.
    QCOMPARE(active()->caption(), closed ? QStringLiteral("Dokument 1") : QStringLiteral("Dokument 2"));
}

QTEST_MAIN(TestDocumentWindow)
#include "tst_documentwindow.moc"
