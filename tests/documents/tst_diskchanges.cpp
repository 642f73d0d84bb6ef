// A document whose file another program changes, replaces or removes: the
// window tells the user when they come back to it, reloads only when asked,
// and Save asks before writing over the other program's change. The window's
// own saves are no change.
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "shell/fHlavni.h"
#include "support/MainWindowTest.h"
#include "support/ModalAnswer.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using MainWindowTest::documentArea;

namespace {

enum class Change { Rewritten, ReplacedByRename, Removed, ReplacedByFolder };

void makeChange(Change change, const QString &path)
{
    switch (change) {
    case Change::Rewritten:
        TestFiles::write(path, "Jiný program sem napsal delší text.\n");
        break;
    case Change::ReplacedByRename: {
        TestFiles::write(path + ".new", "Jiný program soubor nahradil.\n");
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(path + ".new", path));
        break;
    }
    case Change::Removed:
        QVERIFY(QFile::remove(path));
        break;
    case Change::ReplacedByFolder:
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestDiskChanges : public QObject, private MainWindowTest::Fixture
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void toldWhenChanged_data();
    void toldWhenChanged();
    void toldOnlyOnceTheUserComesBack();
    void saveAsksBeforeOverwritingAChange_data();
    void saveAsksBeforeOverwritingAChange();
    void ownSaveIsNoChange();

private:
    TfrmDite *open(const QString &text)
    {
        TestFiles::write(m_path, text.toUtf8());
        m_main->OtevritSoubory({m_path});
        TfrmDite *dite = m_main->aktivniDokument();
        if (dite)
            m_docs << dite;
        return dite;
    }
    void type(TfrmDite *dite, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, dite->reRichEdit1(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    QString m_path;
    QList<TfrmDite *> m_docs;
};

void TestDiskChanges::init()
{
    QVERIFY(openMainWindow());
    m_path = m_dir->filePath(QStringLiteral("dopis.txt"));
    m_docs.clear();
}

void TestDiskChanges::cleanup()
{
    closeMainWindow();
}

void TestDiskChanges::toldWhenChanged_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("edited");               // unsaved typing in the window
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("boxSays");
    QTest::addColumn<QMessageBox::StandardButton>("safeAnswer");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<bool>("changedAfter");

    const QString mine = QStringLiteral("Můj text.");
    const QString theirs = QStringLiteral("Jiný program sem napsal delší text.");
    QTest::newRow("rewritten, reload") << Change::Rewritten << false << QMessageBox::Yes << "změněn jiným programem"
                                       << QMessageBox::Yes << theirs + "\n" << false;
    QTest::newRow("rewritten, keep") << Change::Rewritten << false << QMessageBox::No << "změněn jiným programem"
                                     << QMessageBox::Yes << mine << false;
    QTest::newRow("edited, rewritten: No is safe")
        << Change::Rewritten << true << QMessageBox::No << "by se ztratily" << QMessageBox::No << mine + "!" << true;
    QTest::newRow("replaced by a rename") << Change::ReplacedByRename << false << QMessageBox::Yes << "změněn"
                                          << QMessageBox::Yes << QStringLiteral("Jiný program soubor nahradil.\n")
                                          << false;
    // The text is now only in the window, so closing it must ask.
    QTest::newRow("removed") << Change::Removed << false << QMessageBox::Ok << "smazán nebo přesunut"
                             << QMessageBox::Ok << mine << true;
    QTest::newRow("replaced by a folder") << Change::ReplacedByFolder << false << QMessageBox::Ok << "složka"
                                          << QMessageBox::Ok << mine << true;
}

void TestDiskChanges::toldWhenChanged()
{
    QFETCH(Change, change);
    QFETCH(bool, edited);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, boxSays);
    QFETCH(QMessageBox::StandardButton, safeAnswer);
    QFETCH(QString, textAfter);
    QFETCH(bool, changedAfter);
    TfrmDite *dite = open(QStringLiteral("Můj text."));
    QVERIFY(dite);
    if (edited) {
        dite->reRichEdit1()->moveCursor(QTextCursor::End);
        type(dite, QStringLiteral("!"));
    }

    const auto box = ModalAnswer::answerBox(answer);
    makeChange(change, m_path);
    QTRY_VERIFY(box->shown); // the window is active: the watcher tells it
    QVERIFY2(box->text.contains(boxSays), qPrintable(box->text));
    QVERIFY(box->text.contains(QDir::toNativeSeparators(m_path)));
    QCOMPARE(box->defaultButton, safeAnswer);
    QTRY_COMPARE(dite->reRichEdit1()->toPlainText(), textAfter);
    QCOMPARE(dite->FZmenen, changedAfter);
    QVERIFY(m_reports.isEmpty());
}

// A change behind an inactive window waits until the user comes back to it,
// and one change is told once, however often the window is activated.
void TestDiskChanges::toldOnlyOnceTheUserComesBack()
{
    TfrmDite *first = open(QStringLiteral("Můj text."));
    QVERIFY(first);
    const QString other = m_dir->filePath(QStringLiteral("druhý.txt"));
    TestFiles::write(other, "Druhý.\n");
    m_main->OtevritSoubory({other});
    QVERIFY(m_main->aktivniDokument() != first);

    makeChange(Change::Rewritten, m_path);
    const auto box = ModalAnswer::answerBox(QMessageBox::No);
    documentArea(*m_main)->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    QTRY_VERIFY(box->shown);
    QCOMPARE(first->reRichEdit1()->toPlainText(), QStringLiteral("Můj text."));

    // Away and back: told already, so nothing asks (the next box would be
    // Save's own, below, which a second question would take instead).
    documentArea(*m_main)->activateNextSubWindow();
    documentArea(*m_main)->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    type(first, QStringLiteral("x"));
    const auto save = ModalAnswer::answerBox(QMessageBox::No);
    m_main->itemUlozit1Click();
    QTRY_VERIFY(save->shown);
    QVERIFY2(save->text.contains(QStringLiteral("Přepsat")), qPrintable(save->text));
}

void TestDiskChanges::saveAsksBeforeOverwritingAChange_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::newRow("No keeps their file") << QMessageBox::No << QByteArray("Jiný program sem napsal delší text.\n");
    QTest::newRow("Yes writes mine") << QMessageBox::Yes << QByteArray("xMůj text.\n");
}

void TestDiskChanges::saveAsksBeforeOverwritingAChange()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QByteArray, fileAfter);
    TfrmDite *dite = open(QStringLiteral("Můj text."));
    QVERIFY(dite);
    const auto told = ModalAnswer::answerBox(QMessageBox::No);
    makeChange(Change::Rewritten, m_path);
    QTRY_VERIFY(told->shown);
    dite->reRichEdit1()->moveCursor(QTextCursor::Start);
    type(dite, QStringLiteral("x"));

    const auto asked = ModalAnswer::answerBox(answer);
    m_main->itemUlozit1Click();
    QVERIFY(asked->shown);
    QVERIFY2(asked->text.contains(QStringLiteral("Přepsat")), qPrintable(asked->text));
    QCOMPARE(asked->defaultButton, QMessageBox::No);
    const QByteArray now = TestFiles::contents(m_path);
    // Plain text or RTF, whatever the file becomes, it is ours only after Yes.
    QCOMPARE(now.contains("xM"), answer == QMessageBox::Yes);
    if (answer == QMessageBox::No)
        QCOMPARE(now, fileAfter);
    QCOMPARE(dite->FZmenen, answer == QMessageBox::No);
}

void TestDiskChanges::ownSaveIsNoChange()
{
    TfrmDite *dite = open(QStringLiteral("Můj text."));
    QVERIFY(dite);
    type(dite, QStringLiteral("x"));
    m_main->itemUlozit1Click(); // no question: the file is as we left it
    QVERIFY(!dite->FZmenen);
    type(dite, QStringLiteral("y"));
    m_main->itemUlozit1Click();
    QVERIFY(!dite->FZmenen);
    QVERIFY(dite->confirmOverwriteOfChangedFile()); // nothing to ask
    // Even once the watcher has had its say about our writes, nothing asks:
    // a box would be answered No and leave the document changed.
    const auto box = ModalAnswer::answerBox(QMessageBox::No);
    documentArea(*m_main)->activateNextSubWindow();
    dite->FormActivate();
    type(dite, QStringLiteral("z"));
    m_main->itemUlozit1Click();
    QVERIFY(!dite->FZmenen);
    QVERIFY(!box->shown);
    QVERIFY(m_reports.isEmpty());
}

QTEST_MAIN(TestDiskChanges)
#include "tst_diskchanges.moc"
