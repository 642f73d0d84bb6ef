// The password cipher's format and its refusals: what it writes, that it
// gives every size back, that any change to a file is noticed before a byte
// of the changed chunk is written out, and a file made by an independent
// script with libsodium decrypts.
#include "encryption/PasswordCipher.h"
#include "encryption/SecretBytes.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QTest>
#include <QtEndian>

namespace {

// Runs the password cipher between memory buffers and checks both what it writes and what it
// refuses. encrypted() produces a cipher text at the cheapest cost, and decrypted() turns a
// refusal into its message while handing back the bytes that got out. The round trip checks the
// header and the sizes, the refusals damage one good file in many ways, and the last test opens a
// stored file. The size sums in the tests rest on this chunk size, so encrypted() has to be called
// with it there.
constexpr qsizetype chunk = 1000;
// The accented letters exist both as single characters and as letters with combining marks, which
// the last test depends on.
const QString password = QStringLiteral("Žluťoučký kůň");

using TestFiles::randomBytes;

// The gauge values are collected when a list is passed; with a null pointer they are dropped.
QByteArray encrypted(const QByteArray &plain, qsizetype chunkBytes = chunk, QList<int> *progress = nullptr)
{
    QByteArray in = plain;
    QBuffer input(&in);
    QByteArray out;
    QBuffer output(&out);
    input.open(QIODevice::ReadOnly);
    output.open(QIODevice::WriteOnly);
    PasswordCipher::encrypt(input, in.size(), output, SecretBytes::fromText(password),
                            PasswordCipher::cheapestCost(), [&](int p) {
                                if (progress)
                                    *progress << p;
                            }, chunkBytes);
    return out;
}

// The plain text, or the refusal's message; `written` gets what reached the output.
QString decrypted(const QByteArray &cipher, const QString &with, QByteArray *written)
{
    QByteArray in = cipher;
    QBuffer input(&in);
    // The buffer writes straight into the caller's array, so what was put out before a refusal is
    // still there to inspect after the exception.
    QBuffer output(written);
    input.open(QIODevice::ReadOnly);
    output.open(QIODevice::WriteOnly);
    try {
        // Success is reported as an empty string. Exceptions other than Rejected are not turned
        // into text and fail the calling test.
        PasswordCipher::decrypt(input, in.size(), output, SecretBytes::fromText(with));
    } catch (const PasswordCipher::Rejected &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestPasswordCipher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void refusals_data();
    void refusals();
    void independentlyMadeFile_data();
    void independentlyMadeFile();
};

void TestPasswordCipher::roundTrip_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("chunks");
    // An empty input still yields one chunk, so even an empty file carries something that can be
    // authenticated.
    QTest::newRow("empty") << 0 << 1;
    QTest::newRow("one byte") << 1 << 1;
    QTest::newRow("one chunk") << int(chunk) << 1;
    QTest::newRow("one chunk and a byte") << int(chunk) + 1 << 2;
    // 5007 bytes: five full chunks and a sixth with the last 7 bytes.
    QTest::newRow("several chunks") << 5 * int(chunk) + 7 << 6;
}

void TestPasswordCipher::roundTrip()
{
    QFETCH(int, size);
    QFETCH(int, chunks);
    const QByteArray plain = randomBytes(size, quint32(size));
    QList<int> progress;
    const QByteArray cipher = encrypted(plain, chunk, &progress);

    // The header as documented, then each chunk with its 17 bytes.
    QCOMPARE(cipher.size(), PasswordCipher::headerBytes + size + chunks * PasswordCipher::chunkOverhead);
    // Eight letters, then one byte each at offsets 8 and 9. Three little-endian 32-bit numbers
    // follow at 10, 14 and 18, and the 40 bytes from 22 hold the salt and the stream header.
    QCOMPARE(cipher.left(10), QByteArray("SKRHESLO\x01\x02"));
    const auto *h = reinterpret_cast<const uchar *>(cipher.constData());
    QCOMPARE(qFromLittleEndian<quint32>(h + 10), PasswordCipher::cheapestCost().passes);
    QCOMPARE(qFromLittleEndian<quint32>(h + 14), PasswordCipher::cheapestCost().memoryKiB);
    QCOMPARE(qFromLittleEndian<quint32>(h + 18), quint32(chunk));
    // A shorter text could turn up in the cipher text by chance, and an empty one is contained in
    // everything.
    if (size >= 16)
        QVERIFY(!cipher.contains(plain.left(16)));
    // A fresh salt and stream header every time.
    QVERIFY(encrypted(plain).mid(22, 40) != cipher.mid(22, 40));

    QByteArray back;
    QCOMPARE(decrypted(cipher, password, &back), QString());
    QVERIFY(back == plain);

    // The gauge: 0 while the key is derived, then up to 100.
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.first(), 0);
    // An empty input would divide by zero here. For 1000 bytes the sum is 99 + 1 = 100, for one
    // byte 0 + 1 = 1.
    if (size > 0)
        QCOMPARE(progress.last(), (size - 1) * 100 / size + 1); // 100 but for a single byte
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
}

void TestPasswordCipher::refusals_data()
{
    QTest::addColumn<QByteArray>("cipher");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("goodChunks"); // chunks before the bad one, which may be written out

    // Four chunks: three full, one of 500 bytes.
    const QByteArray good = encrypted(randomBytes(3500, 1));
    // A full chunk as stored: 1000 bytes and the overhead of 17, so 1017. The last chunk takes
    // 517.
    const qsizetype sealed = chunk + PasswordCipher::chunkOverhead;
    const qsizetype body = PasswordCipher::headerBytes;
    // Each row gets its own copy of the good file with the lowest bit of one byte turned over, so
    // a refusal can be traced to that byte.
    const auto flipped = [&](qsizetype at) {
        QByteArray b = good;
        b[at] = char(b[at] ^ 0x01);
        return b;
    };
    const QString wrongPassword = "Nesprávné heslo, nebo byl soubor poškozen.";
    const QString notThisFormat = "Soubor není zašifrován silnou šifrou.";
    const QString unsupported = "Soubor je poškozen, nebo ho zašifrovala novější verze programu.";
    const QString damaged = "Soubor byl poškozen.";
    const QString cutShort = "Soubor je neúplný, chybí jeho konec.";

    QTest::newRow("wrong password") << good << "Žluťoučký kůn" << wrongPassword << 0;
    QTest::newRow("password differing in case") << good << "žluťoučký kůň" << wrongPassword << 0;
    QTest::newRow("header: magic") << flipped(0) << password << notThisFormat << 0;
    QTest::newRow("header: version") << flipped(8) << password << unsupported << 0;
    // Byte 17 is the top byte of the memory figure that starts at 14, so its lowest bit is worth
    // 2^24 KiB, which is 16 GiB.
    QTest::newRow("header: memory beyond the limit") << flipped(17) << password << unsupported << 0;
    // 1000 becomes 1001, still a plausible size, so the expected refusal is the one for a first
    // chunk that does not open.
    QTest::newRow("header: chunk size") << flipped(18) << password << wrongPassword << 0;
    QTest::newRow("header: salt") << flipped(30) << password << wrongPassword << 0;
    QTest::newRow("header: stream header") << flipped(50) << password << wrongPassword << 0;
    QTest::newRow("first chunk") << flipped(body + 5) << password << wrongPassword << 0;
    QTest::newRow("middle chunk") << flipped(body + sealed + 500) << password << damaged << 1;
    // The last stored chunk is 517 bytes long, so this is its very first byte.
    QTest::newRow("last chunk, its tag") << flipped(good.size() - 517) << password << damaged << 3;
    QTest::newRow("last chunk, its end") << flipped(good.size() - 1) << password << damaged << 3;
    // The three chunks that remain are intact, but the one that ended the file is gone. At most
    // two of them may have been written out.
    QTest::newRow("cut at a chunk boundary") << good.left(body + 3 * sealed) << password << cutShort << 2;
    // The third chunk is cut to 600 of its 1017 bytes and cannot be authenticated, so this counts
    // as damage and not as a missing end.
    QTest::newRow("cut inside a chunk") << good.left(body + 2 * sealed + 600) << password << damaged << 2;
    QTest::newRow("cut to the header") << good.left(body) << password << cutShort << 0;
    // 30 bytes still include the opening letters, so the format is recognised and the file counts
    // as incomplete; an empty file below is simply not this format.
    QTest::newRow("cut inside the header") << good.left(30) << password << cutShort << 0;
    QTest::newRow("a byte appended") << good + 'x' << password << damaged << 3;
    QTest::newRow("a chunk's worth appended") << good + QByteArray(sealed, 'x') << password << damaged << 3;
    // Takes out the third chunk and joins the fourth to the second. Both are intact in themselves,
    // so it is the broken sequence that has to be noticed.
    QTest::newRow("last chunk dropped") << good.left(body + 2 * sealed) + good.mid(body + 3 * sealed) << password
                                        << damaged << 2;
    QTest::newRow("another format") << QByteArray("{\\rtf1\\ansi\\ansicpg1250\\deff0 ahoj}") << password
                                    << notThisFormat << 0;
    QTest::newRow("empty file") << QByteArray() << password << notThisFormat << 0;
}

void TestPasswordCipher::refusals()
{
    QFETCH(QByteArray, cipher);
    QFETCH(QString, with);
    QFETCH(QString, message);
    QFETCH(int, goodChunks);
    QByteArray written;
    QCOMPARE(decrypted(cipher, with, &written), message);
    // Whatever reached the output before the refusal is whole chunks that were
    // authenticated, none from the bad one on.
    QVERIFY2(written.size() % chunk == 0 && written.size() <= goodChunks * chunk, qPrintable(QString::number(written.size())));
    // The same size and seed as in refusals_data() give the same plain text again, so the output
    // can be checked as a prefix of it. The chunk count above is an upper bound, not an exact
    // figure.
    QVERIFY(written == randomBytes(3500, 1).left(written.size()));
}

void TestPasswordCipher::independentlyMadeFile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("as composed letters") << password;
    // Typed as letters and combining marks: the same password.
    QTest::newRow("as decomposed letters") << password.normalized(QString::NormalizationForm_D);
}

void TestPasswordCipher::independentlyMadeFile()
{
    QFETCH(QString, typed);
    QFile cipher(QFINDTESTDATA("data/password-vector.skr"));
    QFile plain(QFINDTESTDATA("data/password-vector.txt"));
    QVERIFY(cipher.open(QIODevice::ReadOnly));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    QByteArray written;
    // Both spellings have to open the same stored file, so they must lead to the same key although
    // their characters differ.
    QCOMPARE(decrypted(cipher.readAll(), typed, &written), QString());
    QCOMPARE(written, plain.readAll());
}

QTEST_GUILESS_MAIN(TestPasswordCipher)
#include "tst_passwordcipher.moc"
