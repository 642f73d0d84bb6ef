// Nothing lost on a crash: changed documents are kept in recovery files,
// which saving, closing and a normal end remove, and which the next start
// offers to restore once their run has died.
#include "documents/DocumentSnapshot.h"
#include "documents/RecoveryStore.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "printing/PageSetup.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"
#include "shell/Autosave.h"
#include "shell/fHlavni.h"
#include "support/ModalAnswer.h"
#include "support/QueuedWork.h"
#include "support/NoPrintServer.h"
#include "support/RecoveryFixture.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>

using MainWindowTest::documentArea;

namespace {

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList({"*.rtf"}, QDir::Files, QDir::Name);
}

// A cursor selecting from the start of one paragraph plus `from` characters
// to another's plus `to`.
QTextCursor span(QTextDocument &document, int firstBlock, int from, int lastBlock, int to)
{
    QTextCursor cursor(&document);
    cursor.setPosition(document.findBlockByNumber(firstBlock).position() + from);
    cursor.setPosition(document.findBlockByNumber(lastBlock).position() + to, QTextCursor::KeepAnchor);
    return cursor;
}

// Edits made while a copy has got 200 paragraphs into a 3000-paragraph document.
// Only an edit that reaches past what was copied starts the copy over.
const struct
{
    const char *name;
    void (*edit)(QTextDocument &);
    bool startsOver = false;
} edits[] = {
    {"typing in a copied paragraph", [](QTextDocument &d) { span(d, 5, 3, 5, 3).insertText("abc"); }},
    {"new paragraphs in the copied part", [](QTextDocument &d) { span(d, 5, 3, 5, 3).insertText("a\nb\nc"); }},
    {"paragraphs joined in the copied part", [](QTextDocument &d) { span(d, 3, 4, 6, 2).removeSelectedText(); }},
    {"a paragraph's end removed before the copy's end",
     [](QTextDocument &d) { span(d, 199, 0, 199, 0).deletePreviousChar(); }},
    {"removed across the copy's end", [](QTextDocument &d) { span(d, 100, 2, 300, 2).removeSelectedText(); }, true},
    {"the copied paragraph last copied", [](QTextDocument &d) { span(d, 199, 2, 199, 2).insertText("z\n"); }},
    {"bold over copied paragraphs",
     [](QTextDocument &d) {
         QTextCharFormat bold;
         bold.setFontWeight(QFont::Bold);
         span(d, 1, 2, 40, 1).mergeCharFormat(bold);
     }},
    {"paragraphs pasted into the copied part",
     [](QTextDocument &d) {
         QTextDocument pasted;
         QTextCursor(&pasted).insertText("jedna\ndva\ntři");
         span(d, 10, 1, 12, 1).insertFragment(QTextDocumentFragment(&pasted));
     }},
    {"centred in the copied part",
     [](QTextDocument &d) {
         QTextBlockFormat centre;
         centre.setAlignment(Qt::AlignHCenter);
         span(d, 20, 0, 22, 0).mergeBlockFormat(centre);
     }},
};

} // namespace

class TestRecovery : public QObject, private MainWindowTest::RecoveryFixture
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void snapshotFollowsChanges();
    void snapshotOfListsAndTables();
    void snapshotFollowsEdits_data();
    void snapshotFollowsEdits();
    void changedDocumentsAreKept();
    void exitKeepsUnsavedDocuments_data();
    void exitKeepsUnsavedDocuments();
    void pageSetupChangeIsKept();
    void offerRestore_data();
    void offerRestore();
    void restoredDocumentStillAsksBeforeDropping();
    void restoredPlainTextIsSavedAsPlainText_data();
    void restoredPlainTextIsSavedAsPlainText();

private:
    static int modeOf(const QString &path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    void typeInto(TfrmDite *dite, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, dite->reRichEdit1(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // One round of the timer, waited out to the end of the writes it started.
    void autosaveRound()
    {
        m_autosave->check();
        // The copy's slices run between events, then the worker writes it.
        QTRY_VERIFY(m_autosave->upToDate());
        m_autosave->waitForWrites();
    }
};

void TestRecovery::init()
{
    NoPrintServer::isolate();
    QVERIFY(openWithRecovery());
}

void TestRecovery::cleanup()
{
    closeWithRecovery();
}

void TestRecovery::snapshotFollowsChanges()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    for (int i = 0; i < 3000; ++i)
        cursor.insertText(QStringLiteral("odstavec %1\n").arg(i));
    // A block that goes on with the paragraph before, as a giant one is read.
    document.findBlockByNumber(5).setUserState(RtfFormat::ContinuedState);
    DocumentSnapshot snapshot(document);
    QVERIFY(!snapshot.step(0));
    // Bold in the part already copied, a new paragraph in the part not yet.
    QTextCursor early(document.findBlockByNumber(1));
    early.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    early.mergeCharFormat(bold);
    QTextCursor(document.findBlockByNumber(2900)).insertText(QStringLiteral("nový\n"));
    while (!snapshot.step(0)) {
        if (snapshot.content().paragraphs.size() == 200)
            QTextCursor(document.findBlockByNumber(2990)).insertText(QStringLiteral("další "));
    }
    QCOMPARE(RtfFile::save(*DocumentSnapshot::build(snapshot.content())), RtfFile::save(document));
}

// Lists and tables name objects of their own document: the copy keeps the
// lists, and of a table its text, and never refers back to the original.
void TestRecovery::snapshotOfListsAndTables()
{
    QTextDocument document;
    document.setHtml(QStringLiteral("<ol><li>a</li><li>b</li></ol><table><tr><td>c</td><td>d</td></tr></table><p>e</p>"));
    DocumentSnapshot snapshot(document);
    while (!snapshot.step(10)) {
    }
    const std::unique_ptr<QTextDocument> copy = DocumentSnapshot::build(snapshot.content());
    QTextBlock second = copy->begin().next();
    QVERIFY(copy->begin().textList() && copy->begin().textList() == second.textList());
    QCOMPARE(second.textList()->itemText(second), QStringLiteral("2."));
    for (const char *text : {"c", "d", "e"})
        QVERIFY(copy->toPlainText().contains(QLatin1String(text)));
    // The table's cells come back as paragraphs: saving the restored copy
    // must ask before the table is gone from the file.
    QVERIFY(RtfLoss::stored(*copy) & RtfLoss::Tables);
    document.setHtml(QStringLiteral("<ol><li>a</li></ol><p>e</p>"));
    DocumentSnapshot plain(document);
    while (!plain.step(10)) {
    }
    QCOMPARE(RtfLoss::stored(*DocumentSnapshot::build(plain.content())), RtfLoss::None);
}

void TestRecovery::snapshotFollowsEdits_data()
{
    QTest::addColumn<int>("edit");
    for (int i = 0; i < int(std::size(edits)); ++i)
        QTest::newRow(edits[i].name) << i;
}

// The copy ends as the document is then, whatever was edited where while it
// was being taken, twice over.
void TestRecovery::snapshotFollowsEdits()
{
    QFETCH(int, edit);
    QTextDocument document;
    QTextCursor cursor(&document);
    for (int i = 0; i < 3000; ++i)
        cursor.insertText(QStringLiteral("odstavec %1\n").arg(i));
    DocumentSnapshot snapshot(document);
    while (snapshot.content().paragraphs.size() < 200)
        QVERIFY(!snapshot.step(0));
    edits[edit].edit(document);
    QVERIFY(!snapshot.step(0));
    QCOMPARE(snapshot.content().paragraphs.size() < 100, edits[edit].startsOver);
    for (int i = 0; i < 150; ++i)
        snapshot.step(0);
    edits[edit].edit(document);
    while (!snapshot.step(0)) {
    }
    QCOMPARE(snapshot.content().paragraphs.size(), document.blockCount());
    QCOMPARE(RtfFile::save(*DocumentSnapshot::build(snapshot.content())), RtfFile::save(document));
}

void TestRecovery::changedDocumentsAreKept()
{
    m_main->itemNovy1Click();
    TfrmDite *first = m_main->aktivniDokument();
    typeInto(first, QStringLiteral("Žluťoučký kůň"));
    QTextCursor word = first->reRichEdit1()->textCursor();
    word.setPosition(0);
    word.setPosition(9, QTextCursor::KeepAnchor);
    first->reRichEdit1()->setTextCursor(word);
    m_main->btnTucneClick();
    m_main->btnZarovnatDoprostredClick();
    m_main->itemNovy1Click(); // unchanged: never written
    QVERIFY(!m_autosave->upToDate());
    autosaveRound();
    QVERIFY(m_autosave->upToDate());

    const QString session = m_store->sessionFolder();
    QCOMPARE(filesIn(session).size(), 1);
    const RecoveryEntry entry = RecoveryStore::read(QDir(session).filePath(filesIn(session).first()));
    QCOMPARE(entry.caption, QStringLiteral("Dokument 1"));
    QCOMPARE(entry.path, QString());
    // What is not saved yet is the user's alone.
    QCOMPARE(modeOf(entry.file), 0600);
    QCOMPARE(modeOf(session), 0700);
    QCOMPARE(modeOf(m_dir->filePath("recovery")), 0700);
    QTextDocument kept;
    RtfFile::load(TestFiles::contents(entry.file), kept);
    QCOMPARE(kept.toPlainText(), QStringLiteral("Žluťoučký kůň"));
    QTextCursor at(&kept);
    at.setPosition(1);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    at.setPosition(12);
    QVERIFY(at.charFormat().fontWeight() < QFont::Bold);
    QCOMPARE(kept.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // Saved: its file goes. A changed one closed without saving: its goes too.
    documentArea(*m_main)->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    ModalAnswer::answerFileDialog(m_dir->filePath("kun.rtf"));
    m_main->itemUlozitJako1Click();
    autosaveRound();
    QCOMPARE(filesIn(session), QStringList());
    typeInto(first, QStringLiteral("!"));
    autosaveRound();
    QCOMPARE(filesIn(session).size(), 1);
    ModalAnswer::answerBox(QMessageBox::No);
    m_main->itemZavritClick();
    QTRY_COMPARE(documentArea(*m_main)->subWindowList().size(), 1);
    QTRY_COMPARE(filesIn(session), QStringList());

    QVERIFY(m_reports.isEmpty());
}

void TestRecovery::exitKeepsUnsavedDocuments_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("a document changed since the last round") << true;
    QTest::newRow("only unchanged documents") << false;
}

void TestRecovery::exitKeepsUnsavedDocuments()
{
    QFETCH(bool, changed);
    m_main->itemNovy1Click();
    m_main->itemNovy1Click();
    typeInto(m_main->aktivniDokument(), QStringLiteral("Koně"));
    autosaveRound();
    if (changed)
        typeInto(m_main->aktivniDokument(), QStringLiteral(" a krávy")); // not yet on disk
    else
        m_main->aktivniDokument()->OznacNezmenen();
    const QString session = m_store->sessionFolder();
    m_autosave->finish();

    // The exit question lost nothing: the file holds the last keystroke,
    // and the next start offers it as left at exit.
    QCOMPARE(QDir(session).exists(), changed);
    RecoveryStore next(m_dir->filePath("recovery"));
    QVERIFY(next.begin());
    const QList<RecoveryEntry> left = next.claimLeftovers();
    QCOMPARE(left.size(), changed ? 1 : 0);
    if (changed) {
        QVERIFY(left.first().leftAtExit);
        QCOMPARE(left.first().caption, QStringLiteral("Dokument 2"));
        QTextDocument kept;
        RtfFile::load(TestFiles::contents(left.first().file), kept);
        QCOMPARE(kept.toPlainText(), QStringLiteral("Koně a krávy"));
    }
    QVERIFY(m_reports.isEmpty());
}

// A new page is a change of its own: the recovery copy takes it without
// waiting for the text to change too.
void TestRecovery::pageSetupChangeIsKept()
{
    m_main->itemNovy1Click();
    ModalAnswer::onNext<QPageSetupDialog>([](QPageSetupDialog *d) {
        auto *sizes = d->findChild<QComboBox *>("pageSizeCombo");
        sizes->setCurrentIndex(sizes->findText(QStringLiteral("A5"), Qt::MatchStartsWith));
        d->accept();
    });
    m_main->findChild<QAction *>("itemTiskNastaveni1")->trigger();
    QVERIFY(m_main->aktivniDokument()->FZmenen);
    autosaveRound();
    const QString session = m_store->sessionFolder();
    QCOMPARE(filesIn(session).size(), 1);
    QTextDocument kept;
    RtfFile::load(TestFiles::contents(RecoveryStore::read(QDir(session).filePath(filesIn(session).first())).file), kept);
    QCOMPARE(PageSetup::of(kept, PageSetup::standard()).page.pageSize().key(), QStringLiteral("A5"));
}

void TestRecovery::offerRestore_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("atExit");
    QTest::newRow("Ano") << int(QMessageBox::Yes) << true << false << false;
    QTest::newRow("Ne") << int(QMessageBox::No) << false << false << false;
    QTest::newRow("Později") << int(QMessageBox::Cancel) << false << true << false;
    QTest::newRow("left at exit, Ano") << int(QMessageBox::Yes) << true << false << true;
}

void TestRecovery::offerRestore()
{
    QFETCH(int, answer);
    QFETCH(bool, restored);
    QFETCH(bool, kept);
    QFETCH(bool, atExit);
    const QString folder = m_dir->filePath("recovery");
    QTextDocument text;
    QTextCursor(&text).insertText(QStringLiteral("Vážený pane"), [] {
        QTextCharFormat f;
        f.setFontItalic(true);
        return f;
    }());
    const QString path = m_dir->filePath("dopis.rtf");
    QString deadFolder;
    {
        // A run that died: its folder stays, its lock dies with it.
        RecoveryStore dead(folder);
        QVERIFY(dead.begin());
        RecoveryStore::write(dead.fileFor(1), RtfFile::save(text), path, QStringLiteral("dopis.rtf"));
        deadFolder = dead.sessionFolder();
        if (atExit)
            dead.leave();
    }
    // A run that still lives keeps its files to itself.
    RecoveryStore live(folder);
    QVERIFY(live.begin());
    RecoveryStore::write(live.fileFor(1), RtfFile::save(text), QString(), QStringLiteral("Dokument 1"));

    QString question;
    ModalAnswer::onNext<QMessageBox>([&](QMessageBox *box) {
        question = box->text();
        if (answer == QMessageBox::Cancel)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(QMessageBox::StandardButton(answer))->click();
    });
    m_autosave->offerRestore();
    QVERIFY2(question.contains(QStringLiteral("• dopis.rtf\n")) && !question.contains("Dokument 1"), qPrintable(question));
    QVERIFY2(question.startsWith(atExit ? QStringLiteral("Při minulém ukončení programu Skribolo zůstaly")
                                        : QStringLiteral("Program Skribolo minule neskončil řádně.")),
             qPrintable(question));
    QVERIFY(QDir(live.sessionFolder()).exists());

    QCOMPARE(documentArea(*m_main)->subWindowList().size(), restored ? 1 : 0);
    QCOMPARE(QDir(deadFolder).exists(), kept);
    if (restored) {
        TfrmDite *dite = m_main->aktivniDokument();
        QCOMPARE(dite->caption(), QStringLiteral("dopis.rtf"));
        QCOMPARE(dite->filePath(), path);
        QCOMPARE(dite->panelText(0), QStringLiteral("Změněn"));
        QVERIFY(dite->FZmenen);
        QCOMPARE(dite->reRichEdit1()->toPlainText(), QStringLiteral("Vážený pane"));
        QTextCursor at(dite->reRichEdit1()->document());
        at.setPosition(2);
        QVERIFY(at.charFormat().fontItalic());
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Skribolo - dopis.rtf"));
        // Until written again, its file guards it in this run's folder.
        QCOMPARE(filesIn(m_store->sessionFolder()).size(), 1);
    }
    // What was kept for later is offered to the next start.
    RecoveryStore next(folder);
    QVERIFY(next.begin());
    QCOMPARE(next.claimLeftovers().size(), kept ? 1 : 0);
    QVERIFY(m_reports.isEmpty());
}

void TestRecovery::restoredDocumentStillAsksBeforeDropping()
{
    // A file with an endnote (which saving cannot write back) and a page
    // setup (which it can): both must survive the recovery copy.
    const QString path = m_dir->filePath("poznamka.rtf");
    TestFiles::write(path, "{\\rtf1\\ansi\\paperw11906\\paperh8391\\margl567 Text{\\endnote Pozn\\'e1mka.} dal\\'9a\\'ed\\par}");
    ModalAnswer::answerFileDialog(path);
    m_main->itemOtevt1Click();
    TfrmDite *opened = m_main->aktivniDokument();
    const unsigned losses = RtfLoss::stored(*opened->reRichEdit1()->document());
    QVERIFY(losses & RtfLoss::Notes);
    typeInto(opened, QStringLiteral("!"));
    autosaveRound();
    const QString session = m_store->sessionFolder();
    QCOMPARE(filesIn(session).size(), 1);
    const RecoveryEntry entry = RecoveryStore::read(QDir(session).filePath(filesIn(session).first()));
    QCOMPARE(entry.losses, losses);
    QVERIFY2(TestFiles::contents(entry.file).contains("\\paperh8391"), "the page setup is kept in the copy");

    m_autosave->restore(entry);
    TfrmDite *restored = m_main->aktivniDokument();
    QVERIFY(restored != opened);
    QCOMPARE(RtfLoss::stored(*restored->reRichEdit1()->document()) & losses, losses);
    // Saving it over its file asks first; No writes nothing.
    const QByteArray before = TestFiles::contents(path);
    auto seen = ModalAnswer::answerBox(QMessageBox::No);
    m_main->itemUlozit1Click();
    QVERIFY(seen->shown);
    QCOMPARE(TestFiles::contents(path), before);
}

void TestRecovery::restoredPlainTextIsSavedAsPlainText_data()
{
    QTest::addColumn<bool>("atExit");
    QTest::newRow("copy kept while running") << false;
    QTest::newRow("copy kept at the exit") << true;
}

// The copy is RTF; the document restored from it is still the plain text of
// its file, saved back in its encoding and line ends, not as RTF over it.
void TestRecovery::restoredPlainTextIsSavedAsPlainText()
{
    QFETCH(bool, atExit);
    const QString path = m_dir->filePath("seznam.txt");
    TestFiles::write(path, "ml\xe9ko\r\nm\xe1slo\r\n");
    ModalAnswer::answerFileDialog(path);
    m_main->itemOtevt1Click();
    typeInto(m_main->aktivniDokument(), QStringLiteral("čerstvé "));
    const QString session = m_store->sessionFolder();
    if (atExit) {
        m_autosave->finish();
        // The program has ended: its window no longer watches the file.
        m_main->aktivniDokument()->FZmenen = false;
        m_main->itemZavritClick();
        QVERIFY(QueuedWork::run());
    } else {
        autosaveRound();
    }
    QCOMPARE(filesIn(session).size(), 1);
    const RecoveryEntry entry = RecoveryStore::read(QDir(session).filePath(filesIn(session).first()));
    m_autosave->restore(entry);
    auto seen = ModalAnswer::answerBox(QMessageBox::No);
    m_main->itemUlozit1Click();
    QCOMPARE(TestFiles::contents(path), QByteArray("\xe8" "erstv\xe9 ml\xe9ko\r\nm\xe1slo\r\n"));
    // A question would have come inside the command, or from what it queued.
    QVERIFY(QueuedWork::run());
    QVERIFY2(!seen->shown, qPrintable(seen->text));
}

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
