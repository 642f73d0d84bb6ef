// The password cipher's formats and their refusals: what it writes, that it
// gives every size back on any number of workers, that any change to a file of
// either version is noticed before a byte of the changed chunk is written
// out, that files made by an independent script with libsodium decrypt, and
// that a kept key seals and opens whole files in memory.
#include "encryption/FileCipher.h"
#include "encryption/PasswordCipher.h"
#include "encryption/SecretBytes.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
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
// Sealing under a given salt and nonce prefix (kept alive by the caller), so
// that two runs can be compared byte for byte.
PasswordCipher::Sealing fixedSealing(const QByteArray &fileSalt, const QByteArray &prefix, qsizetype chunkBytes,
                                     int workers = 0)
{
    PasswordCipher::Sealing sealing;
    sealing.chunkBytes = chunkBytes;
    sealing.workers = workers;
    sealing.fileSalt = std::span(reinterpret_cast<const quint8 *>(fileSalt.constData()), fileSalt.size());
    sealing.noncePrefix = std::span(reinterpret_cast<const quint8 *>(prefix.constData()), prefix.size());
    return sealing;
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

QByteArray fromFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString wrongPassword = "Nesprávné heslo, nebo byl soubor poškozen.";
const QString notThisFormat = "Soubor není zašifrován silnou šifrou.";
const QString unsupported = "Soubor je poškozen, nebo ho zašifrovala novější verze programu.";
const QString damaged = "Soubor byl poškozen.";
const QString cutShort = "Soubor je neúplný, chybí jeho konec.";

// A good file of three full chunks and a short one, and what it holds.
struct Fixture
{
    const char *version;
    QByteArray good;
    QByteArray plain;
    qsizetype chunk;
    qsizetype header;
    qsizetype overhead;
    // Offsets of the header's fields after the salt, with their names.
    QList<std::pair<const char *, qsizetype>> keyFields;
};

// Every way of changing a good file, each with the refusal it must get and
// the chunks before the bad one (which alone may have reached the output).
void addRefusals(const Fixture &f)
{
    const QByteArray &good = f.good;
    const qsizetype sealed = f.chunk + f.overhead;
    const qsizetype body = f.header;
    const auto at = [&](int k) { return body + k * sealed; };
    const auto piece = [&](int k) { return good.mid(at(k), k == 3 ? -1 : sealed); };
    const auto flipped = [&](qsizetype i) {
        QByteArray b = good;
        b[i] = char(b[i] ^ 0x01);
        return b;
    };
    const auto row = [&](const char *name, const QByteArray &cipher, const QString &with, const QString &message,
                         int goodChunks) {
        QTest::addRow("%s: %s", f.version, name) << cipher << with << message << goodChunks << f.plain << int(f.chunk);
    };
    row("wrong password", good, "Žluťoučký kůn", wrongPassword, 0);
    row("password differing in case", good, "žluťoučký kůň", wrongPassword, 0);
    row("header: magic", flipped(0), password, notThisFormat, 0);
    row("header: version", flipped(8), password, unsupported, 0);
    row("header: key derivation", flipped(9), password, unsupported, 0);
    row("header: passes", flipped(10), password, unsupported, 0);
    row("header: memory beyond the limit", flipped(17), password, unsupported, 0);
    row("header: chunk size", flipped(18), password, wrongPassword, 0);
    row("header: salt", flipped(30), password, wrongPassword, 0);
    for (const auto &[name, offset] : f.keyFields)
        row(name, flipped(offset), password, wrongPassword, 0);
    row("first chunk", flipped(body + 5), password, wrongPassword, 0);
    row("middle chunk", flipped(at(1) + f.chunk / 2), password, damaged, 1);
    row("last chunk, its start", flipped(at(3)), password, damaged, 3);
    row("last chunk, its end", flipped(good.size() - 1), password, damaged, 3);
    row("first two chunks swapped", good.left(body) + piece(1) + piece(0) + good.mid(at(2)), password,
        wrongPassword, 0);
    row("middle chunks swapped", good.left(at(1)) + piece(2) + piece(1) + good.mid(at(3)), password, damaged, 1);
    row("a chunk duplicated", good.left(at(2)) + piece(1) + good.mid(at(2)), password, damaged, 2);
    row("a middle chunk dropped", good.left(at(1)) + good.mid(at(2)), password, damaged, 1);
    row("last full chunk dropped", good.left(at(2)) + good.mid(at(3)), password, damaged, 2);
    row("cut at a chunk boundary", good.left(at(3)), password, cutShort, 2);
    row("cut inside a chunk", good.left(at(2) + f.chunk * 3 / 5), password, damaged, 2);
    row("cut to the header", good.left(body), password, cutShort, 0);
    row("cut inside the header", good.left(30), password, cutShort, 0);
    row("a byte appended", good + 'x', password, damaged, 3);
    row("a chunk's worth appended", good + QByteArray(sealed, 'x'), password, damaged, 3);
    row("a chunk after the last", good + piece(1), password, damaged, 3);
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
    void independentlyMadeFiles_data();
    void independentlyMadeFiles();
    void keptKey();
    void largeFiles_data();
    void largeFiles();
};

void TestPasswordCipher::roundTrip_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("chunks");
    QTest::newRow("empty") << 0 << 1;
    QTest::newRow("one byte") << 1 << 1;
    QTest::newRow("one chunk") << int(chunk) << 1;
    QTest::newRow("one chunk and a byte") << int(chunk) + 1 << 2;
    QTest::newRow("several chunks") << 37 * int(chunk) + 7 << 38;
}

void TestPasswordCipher::roundTrip()
{
    QFETCH(int, size);
    QFETCH(int, chunks);
    const QByteArray plain = randomBytes(size, quint32(size));
    QList<int> progress;
    const QByteArray cipher = encrypted(plain, chunk, &progress);

    // The header as documented, then each chunk with its 16 bytes.
    QCOMPARE(cipher.size(), PasswordCipher::headerBytes + size + chunks * PasswordCipher::chunkOverhead);
    QCOMPARE(cipher.left(10), QByteArray("SKRHESLO\x02\x02"));
    const auto *h = reinterpret_cast<const uchar *>(cipher.constData());
    QCOMPARE(qFromLittleEndian<quint32>(h + 10), PasswordCipher::cheapestCost().passes);
    QCOMPARE(qFromLittleEndian<quint32>(h + 14), PasswordCipher::cheapestCost().memoryKiB);
    QCOMPARE(qFromLittleEndian<quint32>(h + 18), quint32(chunk));
    if (size >= 16)
        QVERIFY(!cipher.contains(plain.left(16)));
    // Fresh salts and nonce prefix every time, each field on its own.
    const QByteArray again = encrypted(plain);
    for (const auto &[from, length] : {std::pair(22, 16), std::pair(38, 16), std::pair(54, 15)})
        QVERIFY(again.mid(from, length) != cipher.mid(from, length));

    QByteArray back;
    QCOMPARE(decrypted(cipher, password, &back), QString());
    QVERIFY(back == plain);

    // The gauge: 0 while the key is derived, then up to 100.
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.first(), 0);
    if (size > 0)
        QCOMPARE(progress.last(), (size - 1) * 100 / size + 1); // 100 but for a single byte
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));

    // One worker or many, the same bytes for the same salts and prefix.
    const PasswordCipher::Key key = PasswordCipher::deriveKey(SecretBytes::fromText(password),
                                                              PasswordCipher::cheapestCost());
    const QByteArray fileSalt = randomBytes(PasswordCipher::saltBytes, 7);
    const QByteArray prefix = randomBytes(PasswordCipher::noncePrefixBytes, 8);
    QByteArray first;
    for (int workers : {1, 3, 8}) {
        const PasswordCipher::Sealing sealing = fixedSealing(fileSalt, prefix, chunk, workers);
        const QByteArray sealed = PasswordCipher::seal(plain, key, &sealing);
        if (first.isNull())
            first = sealed;
        QVERIFY2(sealed == first, qPrintable(QString::number(workers)));
    }
    QVERIFY(PasswordCipher::open(first, key) == plain);
}

void TestPasswordCipher::refusals_data()
{
    QTest::addColumn<QByteArray>("cipher");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("goodChunks"); // chunks before the bad one, which may be written out
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<int>("chunk");

    // Version 2 as the program writes it: three chunks of 1000 bytes and one of 500.
    const QByteArray plain = randomBytes(3500, 1);
    addRefusals({"version 2", encrypted(plain), plain, chunk, PasswordCipher::headerBytes,
                 PasswordCipher::chunkOverhead, {{"header: file salt", 45}, {"header: nonce prefix", 60}}});
    // Version 1, which nothing writes any more: the independently made file,
    // three chunks of 64 bytes and one of 28.
    addRefusals({"version 1", fromFile(QFINDTESTDATA("data/password-vector.skr")),
                 fromFile(QFINDTESTDATA("data/password-vector.txt")), 64, PasswordCipher::version1HeaderBytes,
                 PasswordCipher::version1ChunkOverhead, {{"header: stream header", 50}}});

    QTest::newRow("another format") << QByteArray("{\\rtf1\\ansi\\ansicpg1250\\deff0 ahoj}") << password
                                    << notThisFormat << 0 << QByteArray() << 1;
    QTest::newRow("empty file") << QByteArray() << password << notThisFormat << 0 << QByteArray() << 1;
}

void TestPasswordCipher::refusals()
{
    QFETCH(QByteArray, cipher);
    QFETCH(QString, with);
    QFETCH(QString, message);
    QFETCH(int, goodChunks);
    QFETCH(QByteArray, plain);
    QFETCH(int, chunk);
    QByteArray written;
    QCOMPARE(decrypted(cipher, with, &written), message);
    // Whatever reached the output before the refusal is whole chunks that were
    // authenticated, none from the bad one on.
    QVERIFY2(written.size() % chunk == 0 && written.size() <= goodChunks * chunk, qPrintable(QString::number(written.size())));
    QVERIFY(written == plain.left(written.size()));
}

void TestPasswordCipher::independentlyMadeFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("typed");
    for (const char *file : {"data/password-vector.skr", "data/password-vector-2.skr"}) {
        QTest::addRow("%s, as composed letters", file) << file << password;
        // Typed as letters and combining marks: the same password.
        QTest::addRow("%s, as decomposed letters", file) << file << password.normalized(QString::NormalizationForm_D);
    }
}

void TestPasswordCipher::independentlyMadeFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, typed);
    const QByteArray cipher = fromFile(QFINDTESTDATA(file));
    const QByteArray plain = fromFile(QFINDTESTDATA("data/password-vector.txt"));
    QVERIFY(!cipher.isEmpty() && !plain.isEmpty());
    QByteArray written;
    QCOMPARE(decrypted(cipher, typed, &written), QString());
    QCOMPARE(written, plain);
}

// A document kept encrypted: the key derived once at its opening seals it
// again and again, each time as a complete file of its own.
void TestPasswordCipher::keptKey()
{
    const QByteArray document = randomBytes(2 * PasswordCipher::standardChunkBytes + 5, 3);
    const SecretBytes typed = SecretBytes::fromText(password);
    PasswordCipher::Key key = PasswordCipher::deriveKey(typed, PasswordCipher::cheapestCost());
    const QByteArray first = PasswordCipher::seal(document, key);
    const QByteArray second = PasswordCipher::seal(document, key);
    QCOMPARE(first.left(38), second.left(38)); // the same derivation
    QVERIFY(first.mid(38, 31) != second.mid(38, 31)); // its own file salt and nonce prefix
    QVERIFY(first.mid(69) != second.mid(69));
    for (const QByteArray &file : {first, second}) {
        QVERIFY(key.opens(file));
        QVERIFY(PasswordCipher::open(file, key) == document);
        QVERIFY(PasswordCipher::open(file, typed) == document);
    }

    // Opening with the password hands out a key that saves the file again,
    // from either version.
    const QByteArray version1 = fromFile(QFINDTESTDATA("data/password-vector.skr"));
    const QByteArray plain = fromFile(QFINDTESTDATA("data/password-vector.txt"));
    PasswordCipher::Key derived;
    QCOMPARE(PasswordCipher::open(version1, typed, &derived), plain);
    QVERIFY(derived.opens(version1));
    QCOMPARE(PasswordCipher::open(version1, derived), plain);
    const QByteArray saved = PasswordCipher::seal(plain, derived);
    QCOMPARE(saved.at(8), '\x02');
    QCOMPARE(PasswordCipher::open(saved, typed), plain);

    // A file of another derivation needs its password; so does damage.
    QVERIFY(!key.opens(version1));
    QVERIFY(!key.opens(QByteArray("SKRHESLO")));
    QVERIFY_THROWS_EXCEPTION(PasswordCipher::Rejected, PasswordCipher::open(version1, key));
    QByteArray flipped = first;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);
    QVERIFY_THROWS_EXCEPTION(PasswordCipher::Rejected, PasswordCipher::open(flipped, key));
    QVERIFY_THROWS_EXCEPTION(PasswordCipher::Rejected, PasswordCipher::open(first, SecretBytes::fromText("jiné")));
}

void TestPasswordCipher::largeFiles_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("chunkBytes");
    QTest::newRow("chunks of a MiB, a short tail") << (9 << 20) + 4097 << int(PasswordCipher::standardChunkBytes);
    QTest::newRow("chunks shorter than a block") << (5 << 20) + 3 << 1000;
    QTest::newRow("each chunk sealed into one block") << (5 << 20) << 4096 - int(PasswordCipher::chunkOverhead);
}

// A large file goes to the disk past the page cache, in blocks that chunks
// share with their neighbours (a sealed file's chunks follow its header): in
// place, sealed and opened again, it holds the same bytes as in memory, and a
// refused run leaves only the whole chunks before the bad one.
void TestPasswordCipher::largeFiles()
{
    QFETCH(int, size);
    QFETCH(int, chunkBytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("file.bin");
    const QByteArray plain = randomBytes(size, 11);
    TestFiles::write(path, plain);

    const PasswordCipher::Key key = PasswordCipher::deriveKey(SecretBytes::fromText(password),
                                                              PasswordCipher::cheapestCost());
    const QByteArray fileSalt = randomBytes(PasswordCipher::saltBytes, 12);
    const QByteArray prefix = randomBytes(PasswordCipher::noncePrefixBytes, 13);
    const PasswordCipher::Sealing sealing = fixedSealing(fileSalt, prefix, chunkBytes);
    const QByteArray expected = PasswordCipher::seal(plain, key, &sealing);

    const auto inPlace = [&](auto &&work) {
        QFile input(path);
        QSaveFile output(path);
        QVERIFY(input.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QVERIFY(output.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        work(input, output);
        FileCipher::commit(output);
    };
    inPlace([&](QFile &input, QSaveFile &output) { PasswordCipher::seal(input, input.size(), output, key, {}, &sealing); });
    QVERIFY(TestFiles::contents(path) == expected);
    inPlace([&](QFile &input, QSaveFile &output) { PasswordCipher::open(input, input.size(), output, key); });
    QVERIFY(TestFiles::contents(path) == plain);

    // A chunk damaged in the middle, opened into a plain file.
    const qsizetype sealed = chunkBytes + PasswordCipher::chunkOverhead;
    const qint64 bad = (expected.size() - PasswordCipher::headerBytes) / sealed / 2;
    QByteArray damagedFile = expected;
    damagedFile[PasswordCipher::headerBytes + bad * sealed + 7] ^= 0x10;
    const QString damagedPath = dir.filePath("damaged.skr"), outPath = dir.filePath("out.bin");
    TestFiles::write(damagedPath, damagedFile);
    QFile input(damagedPath), output(outPath);
    QVERIFY(input.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QVERIFY(output.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QVERIFY_THROWS_EXCEPTION(PasswordCipher::Rejected, PasswordCipher::open(input, input.size(), output, key));
    output.close();
    const QByteArray written = TestFiles::contents(outPath);
    QVERIFY2(written.size() % chunkBytes == 0 && written.size() <= bad * chunkBytes,
             qPrintable(QString::number(written.size())));
    QVERIFY(written == plain.left(written.size()));
}

QTEST_GUILESS_MAIN(TestPasswordCipher)
#include "tst_passwordcipher.moc"
