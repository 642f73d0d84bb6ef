// Documents kept under a password in the program: opened with their password
// (asked again after a wrong one), shown as protected, saved under the key
// kept from opening, protected, changed and unprotected from "&Soubor", and
// never written in the clear: not saved, not in a recovery copy, not in the
// settings. Restoring a protected recovery copy asks for its password.
#include "documents/DocumentPassword.h"
#include "documents/PasswordDialog.h"
#include "documents/RecoveryStore.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "rtf/RtfFile.h"
#include "shell/Autosave.h"
#include "shell/fHlavni.h"
#include "support/ModalAnswer.h"
#include "support/RecoveryFixture.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

const QString heslo = QStringLiteral("modrá velryba");
// A word of the documents, searched for in every file the program wrote.
const QByteArray slovo = "Zlatokop";

// Answers the next password dialogs with these passwords in turn (an empty
// one cancels), recording whether each said the one before was wrong.
std::shared_ptr<QList<bool>> answerPasswords(QStringList passwords)
{
    auto toldWrong = std::make_shared<QList<bool>>();
    auto next = std::make_shared<std::function<void()>>();
    *next = [passwords, toldWrong, weak = std::weak_ptr(next)]() mutable {
        ModalAnswer::onNext<PasswordDialog>([passwords, toldWrong, next = weak.lock()](PasswordDialog *dialog) {
            *toldWrong << dialog->findChild<QLabel *>(QStringLiteral("lbChyba"))->isVisible();
            const QString password = passwords.value(toldWrong->size() - 1);
            if (password.isEmpty()) {
                dialog->reject();
                return;
            }
            for (auto *edit : dialog->findChildren<QLineEdit *>())
                edit->setText(password);
            dialog->accept();
            if (toldWrong->size() < passwords.size())
                (*next)();
        });
    };
    (*next)();
    return toldWrong;
}

QByteArray sealedRtf(const QByteArray &text, const QString &password)
{
    return DocumentPassword::seal("{\\rtf1\\ansi " + text + "\\par}",
                                  DocumentPassword::derive(SecretBytes::fromText(password)));
}

} // namespace

class TestProtection : public QObject, private MainWindowTest::RecoveryFixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void openAsksAndSavesUnderTheSameKey();
    void cancelledPasswordLeavesNoWindow();
    void setChangeAndRemove();
    void nothingWrittenInTheClear();
    void restore_data();
    void restore();

private:
    // Through the command's action, as the menu runs it.
    void run(const char *command) { m_main->findChild<QAction *>(QLatin1String(command))->trigger(); }
    void open(const QString &path)
    {
        ModalAnswer::answerFileDialog(path);
        run("itemOtevt1");
    }
    void typeInto(TfrmDite *dite, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, dite->reRichEdit1(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QString plainOf(const QString &path, const QString &password)
    {
        QTextDocument document;
        RtfFile::load(PasswordCipher::open(TestFiles::contents(path), SecretBytes::fromText(password)), document);
        return document.toPlainText();
    }
};

void TestProtection::initTestCase()
{
    DocumentPassword::setCost(PasswordCipher::cheapestCost());
}

void TestProtection::init()
{
    QVERIFY(openWithRecovery());
    m_main->nedavneSoubory().setSettingsFile(m_dir->filePath("skribolo.conf"));
}

void TestProtection::cleanup()
{
    closeWithRecovery();
}

void TestProtection::openAsksAndSavesUnderTheSameKey()
{
    const QString path = m_dir->filePath("dopis.rtf");
    const QByteArray original = sealedRtf("V\\'e1\\'9een\\'fd pane", heslo);
    TestFiles::write(path, original);
    const auto toldWrong = answerPasswords({"špatné", heslo});
    open(path);
    QCOMPARE(*toldWrong, (QList<bool>{false, true}));
    TfrmDite *dite = active();
    QVERIFY(dite);
    QCOMPARE(dite->reRichEdit1()->toPlainText(), QStringLiteral("Vážený pane"));
    QCOMPARE(dite->caption(), QStringLiteral("dopis.rtf"));
    QCOMPARE(dite->shownCaption(), QStringLiteral("dopis.rtf (chráněno heslem)"));
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Skribolo - dopis.rtf (chráněno heslem)"));
    QCOMPARE(dite->panelText(2), QStringLiteral("Chráněno heslem"));
    QVERIFY(dite->sbLista()->findChild<QLabel *>("sbListaPanel2")->isVisible());
    QVERIFY(dite->key() && dite->key()->opens(original));

    // Saved under the key from opening: no password asked, the same
    // derivation, a fresh header, and the text only inside the cipher.
    typeInto(dite, QString::fromLatin1(slovo + " "));
    const auto asked = answerPasswords({heslo});
    run("itemUlozit1");
    QVERIFY(asked->isEmpty());
    const QByteArray saved = TestFiles::contents(path);
    QVERIFY(dite->key()->opens(saved));
    QVERIFY(saved.left(PasswordCipher::headerBytes) != original.left(PasswordCipher::headerBytes));
    QVERIFY(!saved.contains(slovo));
    QCOMPARE(plainOf(path, heslo), QString::fromLatin1(slovo) + QStringLiteral(" Vážený pane"));
    QVERIFY(!dite->FZmenen);
    QVERIFY(m_reports.isEmpty());
}

// Giving up on the password is no failure and leaves no empty window, from
// the dialog as from outside.
void TestProtection::cancelledPasswordLeavesNoWindow()
{
    const QString path = m_dir->filePath("tajne.txt");
    TestFiles::write(path, DocumentPassword::seal("tajn\xe9\n", DocumentPassword::derive(SecretBytes::fromText(heslo))));
    const auto toldWrong = answerPasswords({QString()});
    open(path);
    QCOMPARE(toldWrong->size(), 1);
    answerPasswords({QString()});
    m_main->OtevritSoubory({path});
    QCOMPARE(MainWindowTest::documentArea(*m_main)->subWindowList().size(), 0);
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Skribolo"));
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
}

void TestProtection::setChangeAndRemove()
{
    run("itemNovy1");
    TfrmDite *dite = active();
    typeInto(dite, QString::fromLatin1(slovo));
    // Two that differ keep the dialog up, saying so.
    QString mismatch;
    ModalAnswer::onNext<PasswordDialog>([&](PasswordDialog *dialog) {
        dialog->findChild<QLineEdit *>("edHeslo")->setText(heslo);
        dialog->findChild<QLineEdit *>("edHesloZnovu")->setText("jiné");
        dialog->accept();
        mismatch = dialog->isVisible() ? dialog->findChild<QLabel *>("lbChyba")->text() : QString();
        answerPasswords({heslo});
        dialog->reject();
    });
    run("itemNastavitHeslo");
    QCOMPARE(mismatch, QStringLiteral("Hesla se neshodují. Zadejte je znovu."));
    QVERIFY(!dite->key());
    answerPasswords({heslo});
    run("itemNastavitHeslo");
    QVERIFY(dite->key());
    QCOMPARE(dite->shownCaption(), QStringLiteral("Dokument 1 (chráněno heslem)"));

    const QString path = m_dir->filePath("poznamky.rtf");
    ModalAnswer::answerFileDialog(path);
    run("itemUlozitJako1");
    QCOMPARE(dite->shownCaption(), QStringLiteral("poznamky.rtf (chráněno heslem)"));
    QCOMPARE(plainOf(path, heslo), QString::fromLatin1(slovo));

    // Another password: the document counts as changed until saved under it.
    answerPasswords({QStringLiteral("nové heslo")});
    run("itemNastavitHeslo");
    QVERIFY(dite->FZmenen);
    run("itemUlozit1");
    QCOMPARE(plainOf(path, QStringLiteral("nové heslo")), QString::fromLatin1(slovo));
    QVERIFY_THROWS_EXCEPTION(PasswordCipher::Rejected, plainOf(path, heslo));

    // Removal asks first (No is the default and changes nothing), then the
    // next save is plain RTF.
    auto seen = ModalAnswer::answerBox(QMessageBox::No);
    run("itemOdebratHeslo");
    QCOMPARE(seen->defaultButton, QMessageBox::No);
    QVERIFY(dite->key());
    ModalAnswer::answerBox(QMessageBox::Yes);
    run("itemOdebratHeslo");
    QVERIFY(!dite->key());
    QCOMPARE(dite->shownCaption(), QStringLiteral("poznamky.rtf"));
    QVERIFY(!dite->sbLista()->findChild<QLabel *>("sbListaPanel2")->isVisible());
    run("itemUlozit1");
    QVERIFY(TestFiles::contents(path).startsWith("{\\rtf1"));
    QVERIFY(TestFiles::contents(path).contains(slovo));
    QVERIFY(m_reports.isEmpty());
}

// Every byte the program wrote for a protected document, recovery copy
// included, is searched for a word of it.
void TestProtection::nothingWrittenInTheClear()
{
    const QString path = m_dir->filePath("denik.txt");
    TestFiles::write(path, DocumentPassword::seal("den prvn\xed\n", DocumentPassword::derive(SecretBytes::fromText(heslo))));
    answerPasswords({heslo});
    open(path);
    TfrmDite *dite = active();
    typeInto(dite, QString::fromLatin1(slovo + " "));
    m_autosave->check();
    QTRY_VERIFY(m_autosave->upToDate());
    m_autosave->waitForWrites();

    const QDir session(m_store->sessionFolder());
    const QStringList copies = session.entryList({"*.skr"}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(session.entryList({"*.rtf"}, QDir::Files), QStringList());
    const QString copy = session.filePath(copies.first());
    QVERIFY(dite->key()->opens(TestFiles::contents(copy)));
    QVERIFY(PasswordCipher::open(TestFiles::contents(copy), *dite->key()).contains(slovo));
    run("itemUlozit1");
    QVERIFY(PasswordCipher::looksEncrypted(TestFiles::contents(path)));
    QVERIFY(TestFiles::contents(m_dir->filePath("skribolo.conf")).contains("denik.txt"));

    // A normal end with the document unsaved leaves its copy, written then.
    typeInto(dite, QStringLiteral("x"));
    m_autosave->finish();
    QVERIFY(PasswordCipher::open(TestFiles::contents(copy), *dite->key()).contains(slovo + " x"));
    QStringList searched;
    for (const QString &root : {m_dir->path(), QDir::homePath(),
                                QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                                qEnvironmentVariable("XDG_STATE_HOME")}) {
        if (root.isEmpty())
            continue;
        QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            searched << file;
            QVERIFY2(!TestFiles::contents(file).contains(slovo), qPrintable(file));
        }
    }
    QVERIFY2(searched.contains(copy) && searched.contains(path), qPrintable(searched.join('\n')));
    QVERIFY(m_reports.isEmpty());
}

void TestProtection::restore_data()
{
    QTest::addColumn<QStringList>("passwords");
    QTest::addColumn<bool>("discard");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<bool>("kept");
    QTest::newRow("with its password") << QStringList{"špatné", heslo} << false << true << false;
    QTest::newRow("without, kept for later") << QStringList{QString()} << false << false << true;
    QTest::newRow("without, discarded") << QStringList{QString()} << true << false << false;
}

// A protected copy is named in the question without its password, asks for
// it when restored, and without it stays for later or goes, as chosen; the
// plain document beside it is restored either way.
void TestProtection::restore()
{
    QFETCH(QStringList, passwords);
    QFETCH(bool, discard);
    QFETCH(bool, restored);
    QFETCH(bool, kept);
    const QString folder = m_dir->filePath("recovery");
    const QString path = m_dir->filePath("smlouva.rtf");
    {
        RecoveryStore dead(folder);
        QVERIFY(dead.begin());
        QTextDocument text;
        text.setPlainText(QString::fromLatin1(slovo));
        RecoveryStore::write(dead.fileFor(1), RtfFile::save(text), path, QStringLiteral("smlouva.rtf"), 0,
                             DocumentFormat::Rtf, {}, DocumentPassword::derive(SecretBytes::fromText(heslo)));
        text.setPlainText(QStringLiteral("veřejné"));
        RecoveryStore::write(dead.fileFor(2), RtfFile::save(text), QString(), QStringLiteral("Dokument 2"));
    }
    QString question;
    ModalAnswer::onNext<QMessageBox>([&](QMessageBox *box) {
        question = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    const auto toldWrong = answerPasswords(passwords);
    auto keepQuestion = std::make_shared<QString>();
    if (!restored)
        ModalAnswer::onNext<QMessageBox>([keepQuestion, discard](QMessageBox *box) {
            *keepQuestion = box->text();
            box->findChild<QAbstractButton *>(discard ? "btnZahodit" : "btnPozdeji")->click();
        });
    m_autosave->offerRestore();
    QVERIFY2(question.contains(QStringLiteral("• smlouva.rtf (chráněno heslem)")), qPrintable(question));
    QCOMPARE(toldWrong->size(), passwords.size());
    QCOMPARE(keepQuestion->contains(QStringLiteral("smlouva.rtf")), !restored);

    QStringList texts;
    for (QMdiSubWindow *window : MainWindowTest::documentArea(*m_main)->subWindowList())
        texts << qobject_cast<TfrmDite *>(window->widget())->reRichEdit1()->toPlainText();
    texts.sort();
    QCOMPARE(texts, restored ? QStringList({QString::fromLatin1(slovo), QStringLiteral("veřejné")})
                             : QStringList({QStringLiteral("veřejné")}));
    if (restored) {
        const TfrmDite *dite = nullptr;
        for (QMdiSubWindow *window : MainWindowTest::documentArea(*m_main)->subWindowList())
            if (auto *d = qobject_cast<TfrmDite *>(window->widget()); d->key())
                dite = d;
        QVERIFY(dite);
        QCOMPARE(dite->filePath(), path);
        QCOMPARE(dite->shownCaption(), QStringLiteral("smlouva.rtf (chráněno heslem)"));
        // Its copy, moved into this run's folder, is still the sealed one.
        const QStringList copies = QDir(m_store->sessionFolder()).entryList({"*.skr"}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        QVERIFY(dite->key()->opens(TestFiles::contents(QDir(m_store->sessionFolder()).filePath(copies.first()))));
    }
    RecoveryStore next(folder);
    QVERIFY(next.begin());
    const QList<RecoveryEntry> left = next.claimLeftovers();
    QCOMPARE(left.size(), kept ? 1 : 0);
    if (kept) {
        QVERIFY(left.first().sealed);
        QCOMPARE(left.first().caption, QStringLiteral("smlouva.rtf"));
        QCOMPARE(left.first().path, path);
    }
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
}

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TestProtection test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_protection.moc"
