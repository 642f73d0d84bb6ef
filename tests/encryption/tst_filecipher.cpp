// The streaming file engine: the same bytes as the transform in one piece,
// the gauge values, and that a partial result never replaces the input.
#include "encryption/FileCipher.h"

#include "platform/SilentCancel.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <span>

using Direction = FileCipher::Direction;
// Lets Direction travel in a QVariant, the form in which addColumn and QFETCH hand over test data.
Q_DECLARE_METATYPE(Direction)

namespace {

using TestFiles::contents;
using TestFiles::write;

// The streamed runs and the one-piece reference both use these keys, so any difference in output
// comes from the streaming.
const CipherTransform::Keys keys = CipherTransform::keysFrom(52845, 22719);

using TestFiles::randomBytes;

// Reference result: one transform call over the whole array. The output gets its full size first
// because a span cannot grow what it points into.
QByteArray inOnePiece(const QByteArray &in, Direction direction)
{
    QByteArray out(in.size(), Qt::Uninitialized);
    const std::span<const quint8> src(reinterpret_cast<const quint8 *>(in.constData()), std::size_t(in.size()));
    const std::span<quint8> dst(reinterpret_cast<quint8 *>(out.data()), std::size_t(out.size()));
    if (direction == Direction::Encrypt)
        CipherTransform::encrypt(src, dst, keys);
    else
        CipherTransform::decrypt(src, dst, keys);
    return out;
}

// A device that reads or writes normally up to a limit and then fails, the
// way a failing disk or a file cut short under the run does.
class FailingDevice : public QIODevice
{
public:
    // The limit counts bytes from the start, for reading and writing alike. A limit equal to the
    // data size hands out everything and fails on the read after that.
    FailingDevice(QByteArray data, qint64 limit) : m_data(std::move(data)), m_limit(limit) {}

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_pos >= m_limit)
            return -1;
        // The last read before the limit is cut short to end exactly there, and only the next call
        // returns -1. The position moves with reads and writes alone, not with seek(), so the
        // device suits front-to-back use only.
        const qint64 n = std::min({maxSize, m_limit - m_pos, qint64(m_data.size()) - m_pos});
        memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64 maxSize) override
    {
        if (m_pos >= m_limit)
            return -1;
        // The bytes themselves are dropped; only their count matters for reaching the limit. A
        // write that crosses it is accepted in part.
        const qint64 n = std::min(maxSize, m_limit - m_pos);
        m_pos += n;
        return n;
    }

private:
    QByteArray m_data;
    qint64 m_limit;
    qint64 m_pos = 0;
};

} // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name plus
// _data.
class TestFileCipher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameBytesAsOnePiece_data();
    void sameBytesAsOnePiece();
    void gaugeValues_data();
    void gaugeValues();
    void wholeFile_data();
    void wholeFile();
    void partialResultNeverReplacesInput_data();
    void partialResultNeverReplacesInput();
};

void TestFileCipher::sameBytesAsOnePiece_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("chunk");
    for (Direction d : {Direction::Encrypt, Direction::Decrypt}) {
        const char *name = d == Direction::Encrypt ? "encrypt" : "decrypt";
        QTest::addRow("%s, one chunk", name) << d << 1000 << 0;
        QTest::addRow("%s, chunks of 1 byte", name) << d << 37 << 1;
        // 100000 bytes make 24 full chunks of 4099 and a last one of 1624, so a short tail is
        // covered too.
        QTest::addRow("%s, more chunks than buffers", name) << d << 100000 << 4099;
        // The cast matters: the column is declared as int, and Qt Test rejects a row value of
        // another type.
        QTest::addRow("%s, several large chunks", name) << d << (9 << 20) + 3 << int(FileCipher::maxChunkBytes);
    }
}

void TestFileCipher::sameBytesAsOnePiece()
{
    QFETCH(Direction, direction);
    QFETCH(int, size);
    QFETCH(int, chunk);
    QByteArray in = randomBytes(size, quint32(size));
    // QBuffer works directly on the array it is given, so both arrays must outlive the run, and
    // the result can be read from out afterwards.
    QBuffer input(&in);
    QByteArray out;
    QBuffer output(&out);
    input.open(QIODevice::ReadOnly);
    output.open(QIODevice::WriteOnly);
    FileCipher::stream(input, in.size(), output, direction, keys, {}, chunk);
    QVERIFY(out == inOnePiece(in, direction));
}

// The expected values follow the last byte of each chunk: its index * 100 / size, rounded down,
// plus 1. With three single bytes that gives 0 + 1, 33 + 1 and 66 + 1, so the gauge ends at 67.
// With chunks of 50 in 200 bytes the first last index is 49, which gives 24 + 1 = 25.
void TestFileCipher::gaugeValues_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("one byte") << 1 << 0 << QList<int>{1};
    QTest::newRow("three bytes, one at a time") << 3 << 1 << QList<int>{1, 34, 67};
    QTest::newRow("four chunks") << 200 << 50 << QList<int>{25, 50, 75, 100};
    // Bytes 0 to 2 all show 1, and so on: every value from 1 to 100 exactly once, in order.
    QList<int> everyValueOnce;
    for (int percent = 1; percent <= 100; ++percent)
        everyValueOnce << percent;
    QTest::newRow("repeated values are left out") << 300 << 1 << everyValueOnce;
    // Without a byte there is no value to show, so the callback must not run at all.
    QTest::newRow("empty") << 0 << 0 << QList<int>{};
}

void TestFileCipher::gaugeValues()
{
    QFETCH(int, size);
    QFETCH(int, chunk);
    QFETCH(QList<int>, expected);
    QByteArray in(size, 'x');
    QBuffer input(&in);
    QByteArray out;
    QBuffer output(&out);
    input.open(QIODevice::ReadOnly);
    output.open(QIODevice::WriteOnly);
    QList<int> seen;
    FileCipher::stream(input, in.size(), output, Direction::Encrypt, keys, [&](int p) { seen << p; }, chunk);
    QCOMPARE(seen, expected);
}

void TestFileCipher::wholeFile_data()
{
    QTest::addColumn<QString>("output"); // relative to the folder; "=" is the input's own path
    QTest::addColumn<int>("size");
    QTest::newRow("in place, empty output path") << "" << 100000;
    QTest::newRow("in place, output path equal to input") << "=" << 100000;
    QTest::newRow("separate output") << "out.bin" << 100000;
    QTest::newRow("empty file in place") << "" << 0;
    QTest::newRow("empty file, separate output") << "out.bin" << 0;
    // Large files, whose reading lets go of the pages read and whose chunks
    // start their write-back at once: in whole pages, and with a short tail.
    QTest::newRow("large file in place, tail shorter than a block") << "" << (9 << 20) + 4097;
    // 8388608 bytes is an exact multiple of 4096, while the row above ends one byte past such a
    // multiple.
    QTest::newRow("large file, separate output, whole blocks") << "out.bin" << (8 << 20);
}

void TestFileCipher::wholeFile()
{
    QFETCH(QString, output);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString inputPath = dir.filePath("file.bin");
    const QString outputPath = output.isEmpty() ? QString() : output == "=" ? inputPath : dir.filePath(output);
    // Where the result ends up: the input itself unless a separate output is named.
    const QString target = outputPath.isEmpty() ? inputPath : outputPath;
    const QByteArray plain = randomBytes(size, 5);
    write(inputPath, plain);

    FileCipher::transformFile(inputPath, outputPath, Direction::Encrypt, keys);
    const QByteArray cipher = contents(target);
    QVERIFY(cipher == inOnePiece(plain, Direction::Encrypt));
    // A run with a separate output must leave its input untouched.
    if (target != inputPath)
        QVERIFY(contents(inputPath) == plain);

    // The way back always runs in place, on the encrypted file, so the rows with a separate output
    // cover both modes.
    FileCipher::transformFile(target, QString(), Direction::Decrypt, keys);
    QVERIFY(contents(target) == plain);
    // Nothing but the files the user named is left in the folder.
    QStringList expected{"file.bin"};
    if (target != inputPath)
        expected << "out.bin";
    // entryList sorts by name by default, which is the order in which the expected list is built.
    // The hidden and system filters make a leftover temporary file show up as well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), expected);
}

void TestFileCipher::partialResultNeverReplacesInput_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message"); // part of the error's text
    QTest::newRow("run abandoned midway") << "abandon" << "";
    QTest::newRow("input fails midway") << "read" << "nelze přečíst";
    QTest::newRow("input shorter than its size") << "short" << "skončil dříve";
    QTest::newRow("output fails midway (disk full)") << "write" << "nelze zapsat";
    QTest::newRow("output under a regular file") << "create" << "nelze vytvořit";
}

void TestFileCipher::partialResultNeverReplacesInput()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString inputPath = dir.filePath("file.bin");
    // 3 MiB in chunks of 64 KiB is 48 chunks, so the devices that fail at 1 MiB do so after 16 of
    // them, well inside the run.
    const QByteArray plain = randomBytes(3 << 20, 9);
    write(inputPath, plain);

    QString error;
    bool silent = false;
    try {
        if (failure == "create") {
            // The path leads through file.bin as if it were a folder. If nothing were thrown here,
            // error would stay empty and the message check below would fail.
            FileCipher::transformFile(inputPath, inputPath + "/sub/out.bin", Direction::Encrypt, keys);
        } else {
            // The output replaces the input, as an in-place run does.
            QSaveFile output(inputPath);
            // QSaveFile writes to a temporary file and replaces the target only on commit(), which
            // this block never calls. Leaving the block by an exception destroys it and discards
            // the temporary file before the folder is checked.
            QVERIFY(output.open(QIODevice::WriteOnly));
            QFile file(inputPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            FailingDevice failingInput(plain, failure == "read" ? 1 << 20 : plain.size());
            FailingDevice failingOutput(QByteArray(), 1 << 20);
            failingInput.open(QIODevice::ReadOnly);
            failingOutput.open(QIODevice::WriteOnly);
            // The cast gives both branches the common type QIODevice, so the reference binds to
            // the chosen device itself.
            QIODevice &in = failure == "read" ? static_cast<QIODevice &>(failingInput) : file;
            QIODevice &out = failure == "write" ? static_cast<QIODevice &>(failingOutput) : output;
            // The promised size is 10 bytes more than the file holds, so the input ends while
            // stream still expects data.
            const qint64 size = failure == "short" ? plain.size() + 10 : plain.size();
            // By the gauge rule above, chunk 24 shows 50 and chunk 25 shows 53, so the abandoned
            // run throws at chunk 25 of 48.
            FileCipher::stream(in, size, out, Direction::Encrypt, keys, [&](int percent) {
                if (failure == "abandon" && percent > 50)
                    throw SilentCancel();
            }, 64 << 10);
            QFAIL("the run did not fail");
        }
    } catch (const SilentCancel &) {
        // Abandoning is recorded apart from errors, so the check below also catches a failure
        // reported as a cancel, or the reverse.
        silent = true;
    } catch (const AppError &e) {
        error = e.message();
    }
    QCOMPARE(silent, failure == "abandon");
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(contents(inputPath) == plain);
    // Folders are listed here too, so any leftover entry beside the input fails the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{"file.bin"});
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFileCipher)
#include "tst_filecipher.moc"
