// Documents kept under a password, without a window: their files open in the
// format of their decrypted bytes with the password asked for until it is
// right, save sealed under the key kept from opening, and hold nothing of the
// text in the clear.
#include "documents/DocumentFile.h"
#include "documents/DocumentPassword.h"
#include "platform/AppError.h"
#include "platform/SilentCancel.h"
#include "rtf/PlainTextFormat.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

Q_DECLARE_METATYPE(DocumentFormat::Id)

namespace {

const QString password = QStringLiteral("Kůň úpěl ďábelské ódy");

DocumentPassword::Key keyFor(const QString &text)
{
    return DocumentPassword::derive(SecretBytes::fromText(text));
}

// Answers with the passwords in turn and records whether each was told the
// one before was wrong; nothing once they run out, as a cancelled dialog.
struct Answers
{
    explicit Answers(QStringList given = {}) : passwords(std::move(given)) {}

    QStringList passwords;
    QList<bool> wrong;

    DocumentPassword::Prompt prompt()
    {
        return [this](bool wasWrong) -> std::optional<SecretBytes> {
            wrong << wasWrong;
            if (wrong.size() > passwords.size())
                return std::nullopt;
            return SecretBytes::fromText(passwords.at(wrong.size() - 1));
        };
    }
};

} // namespace

class TestDocumentPassword : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void opensInItsOwnFormat_data();
    void opensInItsOwnFormat();
    void passwordAsked_data();
    void passwordAsked();
    void damagedFileIsNotAskedAgain();
    void savesSealedUnderTheKeptKey();

private:
    QTemporaryDir m_dir;
};

void TestDocumentPassword::initTestCase()
{
    DocumentPassword::setCost(PasswordCipher::cheapestCost());
}

void TestDocumentPassword::opensInItsOwnFormat_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<DocumentFormat::Id>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("RTF") << QByteArray("{\\rtf1\\ansi {\\b Tajn\\'e1} zpr\\'e1va\\par}") << DocumentFormat::Rtf
                         << QStringLiteral("Tajná zpráva");
    QTest::newRow("plain text in Windows-1250") << QByteArray("Tajn\xe1 zpr\xe1va\r\n") << DocumentFormat::PlainText
                                                << QStringLiteral("Tajná zpráva");
}

// The decrypted bytes go through the format table as a plain file's would,
// and the document saved again is the same format sealed.
void TestDocumentPassword::opensInItsOwnFormat()
{
    QFETCH(QByteArray, plain);
    QFETCH(DocumentFormat::Id, format);
    QFETCH(QString, text);
    const QString path = m_dir.filePath(QStringLiteral("zprava.bin"));
    TestFiles::write(path, DocumentPassword::seal(plain, keyFor(password)));

    Answers answers({password});
    DocumentPassword::Key key;
    QTextDocument document;
    DocumentFile::load(path, document, key, answers.prompt());
    QVERIFY(key);
    QCOMPARE(document.toPlainText().trimmed(), text);
    QCOMPARE(DocumentFormat::of(document), format);

    DocumentFile::save(document, path, format, key);
    const QByteArray saved = TestFiles::contents(path);
    QVERIFY(PasswordCipher::looksEncrypted(saved));
    const QByteArray reopened = PasswordCipher::open(saved, SecretBytes::fromText(password));
    QTextDocument again;
    DocumentFormat::get(format).load(reopened, again);
    QCOMPARE(again.toPlainText().trimmed(), text);
    if (format == DocumentFormat::PlainText)
        QCOMPARE(PlainTextFormat::of(again).encoding, PlainTextFormat::Windows1250);
}

void TestDocumentPassword::passwordAsked_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QList<bool>>("toldWrong");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right at once") << QStringList{password} << QList<bool>{false} << true;
    QTest::newRow("wrong, then right") << QStringList{"kun", password} << QList<bool>{false, true} << true;
    QTest::newRow("wrong, then cancelled") << QStringList{"kun"} << QList<bool>{false, true} << false;
    QTest::newRow("cancelled") << QStringList{} << QList<bool>{false} << false;
}

// Each wrong password asks again, saying so; giving up is no error, and
// leaves the document and the key as they were.
void TestDocumentPassword::passwordAsked()
{
    QFETCH(QStringList, given);
    QFETCH(QList<bool>, toldWrong);
    QFETCH(bool, opens);
    const QString path = m_dir.filePath(QStringLiteral("dopis.rtf"));
    TestFiles::write(path, DocumentPassword::seal("{\\rtf1 Tajemstv\\'ed\\par}", keyFor(password)));
    Answers answers(given);
    DocumentPassword::Key key;
    QTextDocument document;
    document.setPlainText(QStringLiteral("předtím"));
    bool cancelled = false;
    try {
        DocumentFile::load(path, document, key, answers.prompt());
    } catch (const SilentCancel &) {
        cancelled = true;
    }
    QCOMPARE(answers.wrong, toldWrong);
    QCOMPARE(cancelled, !opens);
    QCOMPARE(bool(key), opens);
    QCOMPARE(document.toPlainText(), opens ? QStringLiteral("Tajemství") : QStringLiteral("předtím"));

    // The key kept opens the file again (a reload) without a question; a file
    // sealed under another password does not open with it.
    if (opens) {
        Answers none;
        DocumentFile::load(path, document, key, none.prompt());
        QVERIFY(none.wrong.isEmpty());
        TestFiles::write(path, DocumentPassword::seal("{\\rtf1 Jin\\'e9\\par}", keyFor(QStringLiteral("jiné"))));
        QVERIFY_THROWS_EXCEPTION(SilentCancel, DocumentFile::load(path, document, key, none.prompt()));
        QCOMPARE(none.wrong, QList<bool>{false});
    }
    // Without any way to ask it is refused, naming why.
    try {
        DocumentFile::load(path, document);
        QFAIL("a protected file opened without its password");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("chráněn heslem")), qPrintable(e.message()));
    }
}

// A file that no password will open says why at once instead of asking on.
void TestDocumentPassword::damagedFileIsNotAskedAgain()
{
    const QString path = m_dir.filePath(QStringLiteral("poskozeny.rtf"));
    PasswordCipher::Sealing small;
    small.chunkBytes = 16;
    QByteArray sealed = PasswordCipher::seal("{\\rtf1 Dlouh\\'fd tajn\\'fd text v n\\'eckolika kusech\\par}",
                                             *keyFor(password), &small);
    sealed.chop(3);
    TestFiles::write(path, sealed);
    Answers answers({password, password});
    DocumentPassword::Key key;
    QTextDocument document;
    try {
        DocumentFile::load(path, document, key, answers.prompt());
        QFAIL("a damaged file opened");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
    QCOMPARE(answers.wrong.size(), 1);
    QVERIFY(!key);
}

// Every save seals under the key derived once (the same Argon2id salt and
// cost), each with a fresh file salt and nonce prefix, and no word of the
// text is in the file.
void TestDocumentPassword::savesSealedUnderTheKeptKey()
{
    const DocumentPassword::Key key = keyFor(password);
    QTextDocument document;
    document.setPlainText(QStringLiteral("Přísně tajné heslo k trezoru"));
    const QString path = m_dir.filePath(QStringLiteral("trezor.rtf"));
    DocumentFile::save(document, path, DocumentFormat::Rtf, key);
    const QByteArray first = TestFiles::contents(path);
    DocumentFile::save(document, path, DocumentFormat::Rtf, key);
    const QByteArray second = TestFiles::contents(path);
    for (const QByteArray &file : {first, second}) {
        QVERIFY(key->opens(file));
        QVERIFY(!file.contains("trezoru") && !file.contains("rtf1"));
    }
    const qsizetype derivationEnd = 22 + PasswordCipher::saltBytes;
    QCOMPARE(first.left(derivationEnd), second.left(derivationEnd));
    QVERIFY(first.mid(derivationEnd, PasswordCipher::headerBytes - derivationEnd)
            != second.mid(derivationEnd, PasswordCipher::headerBytes - derivationEnd));
    QVERIFY(PasswordCipher::open(second, *key).startsWith("{\\rtf1"));
    // No leftovers of the write beside it, in the clear or not.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("trezor*")}, QDir::Files),
             QStringList{QStringLiteral("trezor.rtf")});
}

QTEST_GUILESS_MAIN(TestDocumentPassword)
#include "tst_documentpassword.moc"
