// Opening files into document windows, and what saving them back keeps or
// asks about, used as a person would: through the main window's commands, real file
// dialogs and real message boxes.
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

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using MainWindowTest::documentArea;
using MainWindowTest::fontNameBox;
using ModalAnswer::answerFileDialog;
using TestFiles::contents;
using TestFiles::write;

// Drives the open and save commands with files written into a temporary folder, then compares the
// editor's text, the window's state and the bytes on disk. QTest runs the slots by name: a slot
// ending in _data supplies the rows for its namesake, which fetches them by column name. Dialogs
// and message boxes are modal, so a test arranges their answers before it triggers the command
// that shows them. The errors the program reports are looked up in m_reports, and FMaSoubor and
// FZmenen tell whether the window has a file and unsaved edits.
class TestOpenFiles : public QObject, private MainWindowTest::Fixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void open_data();
    void open();
    void openMissingFile_data();
    void openMissingFile();
    void openUtf8WithBadBytes();
    void openNotADocument_data();
    void openNotADocument();
    void plainTextIsSavedAsItWas();
    void plainTextSaveThatWouldLoseFormatting_data();
    void plainTextSaveThatWouldLoseFormatting();
    void plainTextCharacterOutsideItsEncoding_data();
    void plainTextCharacterOutsideItsEncoding();
    void saveAsksBeforeLosingContent_data();
    void saveAsksBeforeLosingContent();
    void openNonRegularFile_data();
    void openNonRegularFile();
    void openTypedNameWithoutExtension_data();
    void openTypedNameWithoutExtension();
    void typedNameCompletionLeavesWithTheDialog();
    void openTooLargeForMemory();
    void giantParagraphOpensAndSavesUnchanged();
};

void TestOpenFiles::initTestCase()
{
    // Runs once, ahead of the first init(), so the isolation is in place before a main window
    // exists.
    NoPrintServer::isolate();
}

void TestOpenFiles::init()
{
    // Runs before each data row, so no row sees the window of another. If it fails, QTest skips
    // the test body, which may therefore use the window without checking it.
    QVERIFY(openMainWindow());
}

void TestOpenFiles::cleanup()
{
    // QTest calls this even when a check has failed. The test macros return from the test early,
    // so closing the window at the end of a test body would be skipped.
    closeMainWindow();
}

void TestOpenFiles::open_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("font"); // the font box after Open; empty: not checked
    // In code page 1250 \'8e is Ž, so this also checks the decoding of RTF escapes. The closing
    // \par ends the paragraph and must not add an empty line to the text.
    QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 {\\b \\'8erout} ok\\par}") << "Žrout ok" << "";
    // Two runs with different fonts: the font box has to show that of the first run, Courier New,
    // and not that of the last one read.
    QTest::newRow("rtf in a font of its own")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Courier New;}{\\f1 Arial;}}\\f0 text\\f1 jinak\\par}") << "textjinak"
        << "Courier New";
    // The CRLF in the file shows as a single \n in the editor's text.
    QTest::newRow("utf-8 text") << QByteArray("Žluťoučký\r\nkůň") << "Žluťoučký\nkůň" << "";
    // The byte 0x8E cannot begin a UTF-8 character, so these bytes have to be read as
    // Windows-1250: 8E is Ž, 9D is ť, E8 is č and FD is ý.
    QTest::newRow("windows-1250 text") << QByteArray("\x8elu\x9dou\xe8k\xfd") << "Žluťoučký" << "";
    // A file of no bytes is a valid, empty document and not an error.
    QTest::newRow("empty") << QByteArray() << "" << "";
}

void TestOpenFiles::open()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, font);
    // The plain text rows get the .rtf name too, so they pass only if the contents, and not the
    // extension, decide how a file is read.
    const QString path = m_dir->filePath("vstup.rtf");
    write(path, bytes);
    openFile(path);
    QVERIFY(active());
    QCOMPARE(active()->reRichEdit1()->toPlainText(), text);
    QCOMPARE(active()->caption(), QStringLiteral("vstup.rtf"));
    // Filling the editor must not count as an edit: both the status panel and FZmenen have to say
    // unchanged.
    QCOMPARE(panel(0), QStringLiteral("Nezměněn"));
    QVERIFY(!active()->FZmenen);
    QVERIFY(m_main->FMaSoubor);
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Skribolo - vstup.rtf"));
    if (!font.isEmpty())
        QCOMPARE(fontNameBox(*m_main)->currentText(), font);
    QVERIFY(m_reports.isEmpty());
}

void TestOpenFiles::openMissingFile_data()
{
    QTest::addColumn<bool>("toolbar");
    QTest::addColumn<QString>("caption");
    // The two commands differ here: after a failed open from the menu the window keeps its
    // numbered caption, while from the toolbar it already bears the name of the missing file.
    QTest::newRow("menu") << false << "Dokument 1";
    QTest::newRow("toolbar") << true << "chybi.rtf";
}

void TestOpenFiles::openMissingFile()
{
    QFETCH(bool, toolbar);
    QFETCH(QString, caption);
    const QString path = m_dir->filePath("chybi.rtf");
    answerFileDialog(path);
    if (toolbar)
        m_main->findChild<QToolButton *>("btnOtevrit")->click();
    else
        m_main->findChild<QAction *>("itemOtevt1")->trigger();
    // The count is checked first because a failed QCOMPARE leaves the test, so first() is never
    // called on an empty list.
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().contains(path), qPrintable(m_reports.first()));
    QVERIFY(m_reports.first().startsWith("Omlouváme se, v aplikaci nastala tato chyba: "));
    // The window stays, empty; the rest of Open did not run.
    QCOMPARE(documentArea(*m_main)->subWindowList().size(), 1);
    QCOMPARE(active()->caption(), caption);
    QVERIFY(!m_main->FMaSoubor);
    QVERIFY(!m_main->findChild<QAction *>("itemUlozitJako1")->isEnabled());
}

void TestOpenFiles::openUtf8WithBadBytes()
{
    const QString path = m_dir->filePath("poskozeny.txt");
    // The byte 0xFF never occurs in UTF-8, while the rest is valid. One bad byte must not turn the
    // whole text into Windows-1250: it alone becomes U+FFFD and its neighbours stay.
    write(path, "Žluťoučký\nkůň\xff úpěl");
    auto seen = ModalAnswer::answerBox(QMessageBox::Ok);
    openFile(path);
    QCOMPARE(active()->reRichEdit1()->toPlainText(), QStringLiteral("Žluťoučký\nkůň\uFFFD úpěl"));
    QVERIFY(seen->shown);
    QCOMPARE(seen->caption, QStringLiteral("Information"));
    QVERIFY2(seen->text.contains("poskozeny.txt") && seen->text.contains("řádek 2 (bajt 0xFF)"),
             qPrintable(seen->text));
    // Putting in the replacement character is part of reading and does not mark the document as
    // edited.
    QVERIFY(!active()->FZmenen);
}

void TestOpenFiles::openNotADocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The length is given because the data holds NULs: 8 bytes of signature, 4 of length, 4 of
    // IHDR and 4 of width make 20. Without it QByteArray would stop at the first NUL, after 8
    // bytes.
    QTest::newRow("a picture named .txt") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
    QTest::newRow("NUL bytes") << QByteArray(100'000, '\0');
}

// Refused as a folder is, and nothing is open that Save could write over it.
void TestOpenFiles::openNotADocument()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir->filePath("obrazek.txt");
    write(path, bytes);
    answerFileDialog(path);
    m_main->findChild<QAction *>("itemOtevt1")->trigger();
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().contains(path) && m_reports.first().contains(QStringLiteral("Není to dokument")),
             qPrintable(m_reports.first()));
    QVERIFY(!m_main->FMaSoubor);
    // The window is still usable after the refusal. With no file attached, Save has to ask for a
    // name, and the dialog being shown proves it did not go back to the refused path.
    type(QStringLiteral("x"));
    const auto dialog = answerFileDialog(QString());
    m_main->itemUlozit1Click();
    QVERIFY(dialog->shown);
    QCOMPARE(contents(path), bytes);
}

// Plain text read is written back as plain text in its own encoding and
// line ends, with no question: it was written as RTF under its .txt name.
void TestOpenFiles::plainTextIsSavedAsItWas()
{
    const QString path = m_dir->filePath("dopis.txt");
    // The literal is split after \x9e because the following e is a hex digit and would be taken
    // into the escape.
    write(path, "V\xe1\x9e" "en\xfd pane,\r\nd\xeckuji.\r\n");
    openFile(path);
    type(QStringLiteral("Ó "));
    auto seen = ModalAnswer::answerBox(QMessageBox::Cancel);
    m_main->itemUlozit1Click();
    // Ó is typed at the start and comes out as the single byte D3 of Windows-1250, not as two
    // bytes of UTF-8. The CRLF line ends stay as they were.
    QCOMPARE(contents(path), QByteArray("\xd3 V\xe1\x9e" "en\xfd pane,\r\nd\xeckuji.\r\n"));
    // A question would have come inside the command, or from what it queued.
    QVERIFY(QueuedWork::run());
    QVERIFY(!seen->shown);
    QCOMPARE(panel(0), QStringLiteral("Nezměněn"));
}

void TestOpenFiles::plainTextSaveThatWouldLoseFormatting_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes: plain text, the formatting lost") << int(QMessageBox::Yes);
    QTest::newRow("No: Save As, named .rtf") << int(QMessageBox::No);
}

void TestOpenFiles::plainTextSaveThatWouldLoseFormatting()
{
    QFETCH(int, answer);
    const QString path = m_dir->filePath("dopis.txt");
    write(path, "tu\xc4\x8dn\xc4\x9b\n");
    openFile(path);
    QTextCursor cursor(active()->reRichEdit1()->document());
    // Selects the first word from the start of the document. Only its weight changes, no character
    // does, and that alone has to count as an edit.
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    QVERIFY(active()->FZmenen);

    auto seen = ModalAnswer::answerBox(QMessageBox::StandardButton(answer));
    const QString rtf = m_dir->filePath("dopis.rtf");
    // Both answers are set up for both rows. Only No leads on to the Save As dialog; with Yes this
    // one goes unused, and the missing .rtf file shows it.
    const auto dialog = answerFileDialog(rtf);
    m_main->itemUlozit1Click();
    QVERIFY(seen->shown);
    QCOMPARE(seen->caption, QStringLiteral("Confirm"));
    // Enter pressed without reading the question must pick the choice that keeps the formatting.
    QCOMPARE(seen->defaultButton, QMessageBox::No);
    QVERIFY2(seen->text.contains(QStringLiteral("formátování znaků")), qPrintable(seen->text));
    QCOMPARE(panel(0), QStringLiteral("Nezměněn"));
    if (answer == QMessageBox::Yes) {
        // The bytes equal those first written, since the edit was formatting only and plain text
        // cannot hold it.
        QCOMPARE(contents(path), QByteArray("tu\xc4\x8dn\xc4\x9b\n"));
        QVERIFY(!QFile::exists(rtf));
        return;
    }
    QVERIFY(dialog->shown);
    // The dialog proposes the document's own name with the extension changed, dopis.txt to
    // dopis.rtf, and the RTF filter to match.
    QCOMPARE(dialog->fileName, QStringLiteral("dopis.rtf"));
    QCOMPARE(dialog->filter, QStringLiteral("Formát RTF (*.rtf)"));
    // Choosing the other format leaves the text file alone.
    QCOMPARE(contents(path), QByteArray("tu\xc4\x8dn\xc4\x9b\n"));
    QTextDocument back;
    RtfFile::load(contents(rtf), back);
    // The first fragment of the first block is the word made bold, so the weight survived the trip
    // through the file.
    QCOMPARE(back.begin().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(active()->caption(), QStringLiteral("dopis.rtf"));
}

void TestOpenFiles::plainTextCharacterOutsideItsEncoding_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes: UTF-8") << int(QMessageBox::Yes);
    QTest::newRow("No: nothing written") << int(QMessageBox::No);
}

void TestOpenFiles::plainTextCharacterOutsideItsEncoding()
{
    QFETCH(int, answer);
    const QString path = m_dir->filePath("seznam.txt");
    // Reads "žluť" in Windows-1250, which has no ø, so the name typed in front of it cannot be
    // written in the file's own encoding.
    const QByteArray original("\x9elu\x9d\r\n");
    write(path, original);
    openFile(path);
    type(QStringLiteral("Søren "));
    auto seen = ModalAnswer::answerBox(QMessageBox::StandardButton(answer));
    m_main->itemUlozit1Click();
    QVERIFY(seen->shown);
    QVERIFY2(seen->text.contains(QStringLiteral("Windows-1250")) && seen->text.contains(QStringLiteral("„ø“"))
                 && seen->text.contains(QStringLiteral("UTF-8")),
             qPrintable(seen->text));
    if (answer == QMessageBox::Yes) {
        // The whole file changes encoding, not just the new character: ž was the byte 9E and
        // becomes C5 BE. The CRLF stays.
        QCOMPARE(contents(path), QStringLiteral("Søren žluť\r\n").toUtf8());
        QVERIFY(!active()->FZmenen);
    } else {
        QCOMPARE(contents(path), original);
        // Nothing was written, so the document must still count as edited, or the typed text could
        // be lost without a question.
        QVERIFY(active()->FZmenen);
    }
}

void TestOpenFiles::saveAsksBeforeLosingContent_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No keeps the file") << int(QMessageBox::No);
    QTest::newRow("Yes writes it") << int(QMessageBox::Yes);
}

void TestOpenFiles::saveAsksBeforeLosingContent()
{
    QFETCH(int, answer);
    const QString path = m_dir->filePath("zahlavi.rtf");
    // The header of a section no paragraph follows and a destination amid
    // another group are what saving cannot write back.
    const QByteArray original = "{\\rtf1 Text\\sect{\\header Hlava}{\\b\\*\\neznamy x}}";
    write(path, original);
    openFile(path);
    QCOMPARE(active()->reRichEdit1()->toPlainText(), QStringLiteral("Text"));
    type(QStringLiteral("!"));

    auto seen = ModalAnswer::answerBox(QMessageBox::StandardButton(answer));
    m_main->itemUlozit1Click();
    QVERIFY(seen->shown);
    QCOMPARE(seen->caption, QStringLiteral("Confirm"));
    QCOMPARE(seen->defaultButton, QMessageBox::No);
    QVERIFY2(seen->text.contains("záhlaví a zápatí") && seen->text.contains("další části dokumentu"),
             qPrintable(seen->text));
    const bool saved = answer == QMessageBox::Yes;
    // With No the file stays the same byte for byte; with Yes it has to differ.
    QCOMPARE(contents(path) == original, !saved);
    QCOMPARE(active()->FZmenen, !saved);
    if (!saved)
        return;
    // What was lost is lost: the next save has nothing to ask about.
    type(QStringLiteral("?"));
    // Were the question to come again, it would be answered No and the document would stay edited,
    // so both checks below would fail.
    auto again = ModalAnswer::answerBox(QMessageBox::No);
    m_main->itemUlozit1Click();
    QVERIFY(!active()->FZmenen);
    QVERIFY(!again->shown);
    QVERIFY(m_reports.isEmpty());
}

void TestOpenFiles::openNonRegularFile_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("FIFO without a writer") << true;
    QTest::newRow("link to an endless device") << false;
}

void TestOpenFiles::openNonRegularFile()
{
    // Either would hang the program: a FIFO in open(), /dev/zero in read().
    QFETCH(bool, fifo);
    const QString path = m_dir->filePath("zvlastni.rtf");
    if (fifo)
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    answerFileDialog(path);
    m_main->findChild<QAction *>("itemOtevt1")->trigger();
    // Getting this far shows that the command returned instead of waiting on the file.
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().contains(path) && m_reports.first().contains("Není to obyčejný soubor"),
             qPrintable(m_reports.first()));
    QCOMPARE(active()->reRichEdit1()->toPlainText(), QString());
    QVERIFY(!m_main->FMaSoubor);
}

void TestOpenFiles::openTypedNameWithoutExtension_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("opened"); // empty: none, the error names dopis.rtf
    // When both files exist, the exact name wins over the one with the extension added.
    QTest::newRow("the name as typed") << QStringList{"dopis", "dopis.rtf"} << "dopis";
    QTest::newRow("else with .rtf") << QStringList{"dopis.rtf"} << "dopis.rtf";
    QTest::newRow("neither") << QStringList{} << "";
}

void TestOpenFiles::openTypedNameWithoutExtension()
{
    QFETCH(QStringList, files);
    QFETCH(QString, opened);
    // Each file holds its own name as plain text, so the text in the editor tells which of them
    // was read.
    for (const QString &file : files)
        write(m_dir->filePath(file), file.toUtf8());
    answerFileDialog(m_dir->filePath("dopis"));
    m_main->findChild<QAction *>("itemOtevt1")->trigger();
    if (opened.isEmpty()) {
        QCOMPARE(m_reports.size(), 1);
        QVERIFY2(m_reports.first().contains(m_dir->filePath("dopis.rtf")), qPrintable(m_reports.first()));
        return;
    }
    QVERIFY(m_reports.isEmpty());
    QCOMPARE(active()->caption(), opened);
    QCOMPARE(active()->reRichEdit1()->toPlainText(), opened);
}

// Enter pressed while the name's completion list is up opens the file; the
// list must go with the dialog, or it stays over the document and takes every
// key and click.
void TestOpenFiles::typedNameCompletionLeavesWithTheDialog()
{
    write(m_dir->filePath("dopis.rtf"), "{\\rtf1 dopis}");
    write(m_dir->filePath("dopis2.rtf"), "{\\rtf1 druhy}");
    QPointer<QWidget> list;
    // Runs inside trigger() below, while the dialog is open, so the locals it captures by
    // reference are still alive.
    ModalAnswer::onNext<QFileDialog>([&](QFileDialog *dialog) {
        dialog->setDirectory(m_dir->path());
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QCompleter *completer = name ? name->completer() : nullptr;
        if (completer) {
            // Setting the text from code does not bring up the completion list as typing does, so
            // the prefix is set and the list opened by hand. Both files begin with "dopis" and
            // match it.
            name->setText(m_dir->filePath("dopis"));
            completer->setCompletionPrefix(name->text());
            completer->complete();
            (void)QTest::qWaitFor([&] { return completer->popup()->isVisible(); });
            // The pointer is set only for a list that was really visible. Otherwise it stays null
            // and the check after the command fails, so the test cannot pass without having tried
            // the case.
            if (completer->popup()->isVisible())
                list = completer->popup();
        }
        ModalAnswer::chooseFile(dialog, m_dir->filePath("dopis.rtf"));
    });
    m_main->findChild<QAction *>("itemOtevt1")->trigger();
    QVERIFY2(list, "the completion list never showed");
    QCOMPARE(active()->reRichEdit1()->toPlainText(), QStringLiteral("dopis"));
    // Lets events still in the queue, such as a delayed hiding of the list, take effect before the
    // check.
    QCoreApplication::processEvents();
    QVERIFY(!list->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void TestOpenFiles::openTooLargeForMemory()
{
    // A file whose document would not fit in what the process may still take
    // is refused before it is read, with the reason, and the program goes on.
    const QString path = m_dir->filePath("obrovsky.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(1) << 30)); // sparse: no disk, no time
    }
    QFile status(QStringLiteral("/proc/self/status"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    qint64 used = 0;
    // VmSize is the address space in use, which is what RLIMIT_AS limits, given in kB. A line
    // "VmSize: 204800 kB" loses its 7-character label, is cut at the space and gives 204800 * 1024
    // = 209715200 bytes.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            used = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    QVERIFY(used > 0);
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_AS, &saved) == 0);
    rlimit lowered = saved;
    // Leaves about 2 GiB of room, enough for the 1 GiB of bytes alone, so the refusal has to
    // reckon with the document made from them. Only the soft limit is lowered, as an ordinary
    // process could not raise the hard one again.
    lowered.rlim_cur = rlim_t(used + (qint64(2) << 30));
    QVERIFY(setrlimit(RLIMIT_AS, &lowered) == 0);
    const qint64 available = AvailableMemory::bytes();
    answerFileDialog(path);
    m_main->findChild<QAction *>("itemOtevt1")->trigger();
    // Restored before the results are checked: a failed check returns at once and would leave the
    // low limit to the tests that follow.
    QVERIFY(setrlimit(RLIMIT_AS, &saved) == 0);

    // The figure the program works with has to respect the process limit and not just the
    // machine's free memory.
    QVERIFY(available <= qint64(2) << 30);
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().contains(path) && m_reports.first().contains("není dost paměti"),
             qPrintable(m_reports.first()));
    QCOMPARE(active()->reRichEdit1()->toPlainText(), QString());
    QVERIFY(!m_main->FMaSoubor);
}

void TestOpenFiles::giantParagraphOpensAndSavesUnchanged()
{
    // One paragraph of alternating bold and italic runs, several blocks long
    // in the editor, which lays out only the blocks it shows.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250 \\pard\\qj ";
    // Even turns add a bold "tučné ", odd ones an italic "kurzíva ": 1500 of each, 6 and 8
    // characters long, make a paragraph of 21000 characters.
    for (int i = 0; i < 3000; ++i)
        rtf += i % 2 ? "{\\i kurz\\'edva }" : "{\\b tu\\'e8n\\'e9 }";
    rtf += "\\par}";
    const QString path = m_dir->filePath("odstavec.rtf");
    write(path, rtf);
    openFile(path);
    QVERIFY(m_reports.isEmpty());
    QTextEdit *editor = active()->reRichEdit1();
    QTextDocument *document = editor->document();
    QVERIFY(document->blockCount() > 2);
    // The layout may come only with later events, so this retries until the first block has a
    // height.
    QTRY_VERIFY(document->documentLayout()->blockBoundingRect(document->begin()).height() > 0);

    // Saved with no edits, it reads as the original did, one paragraph.
    const QString copy = m_dir->filePath("kopie.rtf");
    answerFileDialog(copy);
    m_main->itemUlozitJako1Click();
    QTextDocument original, reread;
    // Both documents get the editor's default font, so that a difference in it cannot show up in
    // the comparison below.
    original.setDefaultFont(document->defaultFont());
    reread.setDefaultFont(document->defaultFont());
    RtfFile::load(rtf, original);
    RtfFile::load(contents(copy), reread);
    // The two are compared after the same load and save, because the handwritten source need not
    // match the program's own RTF byte for byte.
    QCOMPARE(RtfFile::save(reread), RtfFile::save(original));
    // The editor's inner block borders must not be written as paragraph ends: however many blocks
    // there are, the file has one.
    QCOMPARE(contents(copy).count("\\par\r\n"), 1);
    QVERIFY(reread.toPlainText().startsWith(QStringLiteral("tučné kurzíva tučné")));

    // Enter inside the second block is the user's paragraph break, and is saved.
    QTextCursor cursor(document->begin().next());
    // Moves off the start of the block, so that Enter falls inside it and not on the border the
    // editor made itself.
    cursor.movePosition(QTextCursor::NextWord);
    editor->setTextCursor(cursor);
    QTest::keyClick(editor, Qt::Key_Return);
    // Save As made the copy the current file, so Save writes there.
    m_main->itemUlozit1Click();
    // The one paragraph end from before and the one just typed.
    QCOMPARE(contents(copy).count("\\par\r\n"), 2);
}

QTEST_MAIN(TestOpenFiles)
#include "tst_openfiles.moc"
