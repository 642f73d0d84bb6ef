// The byte transform: answers worked out by hand, round trips, the properties
// every variant has, and every fast path against the plain byte loop.
#include "encryption/CipherTransform.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <map>
#include <span>
#include <vector>

using Bytes = std::vector<quint8>;
using CipherTransform::Kernel;
using CipherTransform::Keys;

Q_DECLARE_METATYPE(Kernel)

namespace {

// The transform as one reads it: 16-bit state, one byte at a time. `end`
// receives the state after the last byte.
Bytes plainLoop(std::span<const quint8> in, Keys keys, bool encrypting, quint16 state = 0, quint16 *end = nullptr)
{
    Bytes out(in.size());
    quint16 k = state;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const quint8 c = encrypting ? quint8(in[i] ^ (k >> 8)) : in[i];
        out[i] = encrypting ? c : quint8(in[i] ^ (k >> 8));
        k = quint16((k + c) * keys.multiplier + keys.addend);
    }
    if (end)
        *end = k;
    return out;
}

Bytes randomBytes(std::size_t n, quint32 seed)
{
    Bytes b(n);
    QRandomGenerator rng(seed);
    for (auto &x : b)
        x = quint8(rng.generate());
    return b;
}

Bytes fromHex(const char *hex)
{
    const QByteArray raw = QByteArray::fromHex(hex);
    return Bytes(raw.begin(), raw.end());
}

Bytes encrypt(const Bytes &in, Keys keys)
{
    Bytes out(in.size());
    CipherTransform::encrypt(in, out, keys);
    return out;
}

Bytes decrypt(const Bytes &in, Keys keys, Kernel kernel = CipherTransform::bestKernel(), int threads = 0)
{
    Bytes out(in.size());
    CipherTransform::decryptWith(kernel, in, out, keys, 0, threads);
    return out;
}

// What the plain loop makes of the first `n` bytes of one noise buffer, under
// keys and a start state of that length's own. Every kernel and thread count
// is held against the same lengths, and over megabytes the byte loop is most
// of the suite's time: each length's answer is worked out once.
struct Reference
{
    std::span<const quint8> cipher;
    Keys keys;
    quint16 start;
    Bytes plain;
    quint16 end;
};

const Reference &reference(int n)
{
    static const Bytes noise = randomBytes(std::size_t(6) << 20, 42);
    static std::map<int, Reference> known;
    Q_ASSERT(std::size_t(n) <= noise.size());
    auto it = known.find(n);
    if (it == known.end()) {
        QRandomGenerator rng{quint32(n)};
        Reference r{std::span(noise).first(std::size_t(n)), {quint16(rng.generate()), quint16(rng.generate())},
                    quint16(rng.generate()), {}, 0};
        r.plain = plainLoop(r.cipher, r.keys, false, r.start, &r.end);
        it = known.emplace(n, std::move(r)).first;
    }
    return it->second;
}

// The three variants' keys as the shipped settings and typical user keys give them.
const Keys variantKeys[] = {
    CipherTransform::keysFrom(52845, 22719),    // built-in constants
    CipherTransform::keysFrom(27182818, 31337), // a preset first key, third constant
    CipherTransform::keysFrom(-7, 0x7FFFFFFF),  // two keys of the user's
};

} // namespace

class TestCipherTransform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void knownAnswers_data();
    void knownAnswers();
    void roundTrip_data();
    void roundTrip();
    void onlyLowSixteenBitsOfKeysCount();
    void fastPathsMatchPlainLoop_data();
    void fastPathsMatchPlainLoop();
};

void TestCipherTransform::knownAnswers_data()
{
    QTest::addColumn<qint32>("key1");
    QTest::addColumn<qint32>("key2");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");

    // K1 = 0x41 + 0x100 -> high byte 1; K2 = 0x141 + 0x43 + 0x100 = 0x284 -> 2.
    QTest::newRow("addend shifts the high byte") << 1 << 0x100 << QByteArray("414243") << QByteArray("414341");
    // Multiplier -1: K1 = -1 = 0xFFFF; K2 = -(0xFFFF + 0xFF) = 0xFF02. The addend 0x10000 is 0.
    QTest::newRow("wrap modulo 65536") << -1 << 0x10000 << QByteArray("010000") << QByteArray("01ffff");
    // K1 = 0x10 * 52845 + 22719 = 868239 = 13 * 65536 + 0x3F8F.
    QTest::newRow("built-in constants") << 52845 << 22719 << QByteArray("1020") << QByteArray("101f");
    // K1 = 0x10 * 1 + 31337 = 0x7A79.
    QTest::newRow("one key and third constant") << 1 << 31337 << QByteArray("1020") << QByteArray("105a");
    QTest::newRow("single byte is unchanged") << 12345 << 678 << QByteArray("ab") << QByteArray("ab");
    QTest::newRow("empty") << 12345 << 678 << QByteArray("") << QByteArray("");
}

void TestCipherTransform::knownAnswers()
{
    QFETCH(qint32, key1);
    QFETCH(qint32, key2);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    const Keys keys = CipherTransform::keysFrom(key1, key2);
    QCOMPARE(encrypt(fromHex(plain), keys), fromHex(cipher));
    QCOMPARE(decrypt(fromHex(cipher), keys), fromHex(plain));
}

void TestCipherTransform::roundTrip_data()
{
    QTest::addColumn<int>("length");
    for (int n : {0, 1, 2, 255, 256, 65537, 3 << 20})
        QTest::addRow("%d bytes", n) << n;
}

void TestCipherTransform::roundTrip()
{
    QFETCH(int, length);
    const Bytes plain = randomBytes(std::size_t(length), quint32(length));
    for (const Keys &keys : variantKeys) {
        const Bytes cipher = encrypt(plain, keys);
        QCOMPARE(cipher.size(), plain.size());
        if (length > 0)
            QCOMPARE(cipher.front(), plain.front());
        QCOMPARE(cipher, plainLoop(plain, keys, true));
        QCOMPARE(decrypt(cipher, keys), plain);
        if (length > 16)
            QVERIFY(cipher != plain);
    }
}

void TestCipherTransform::onlyLowSixteenBitsOfKeysCount()
{
    const Bytes plain = randomBytes(4096, 7);
    const Bytes expected = encrypt(plain, CipherTransform::keysFrom(0x1234, 0x5678));
    QCOMPARE(encrypt(plain, CipherTransform::keysFrom(0x7FFF1234, 0x00015678)), expected);
    QCOMPARE(encrypt(plain, CipherTransform::keysFrom(qint32(0xFFFF1234), -0x7FFFA988)), expected);
}

void TestCipherTransform::fastPathsMatchPlainLoop_data()
{
    QTest::addColumn<Kernel>("kernel");
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("width");
    const struct { const char *name; Kernel kernel; int width; } kernels[] = {
        {"scalar", Kernel::Scalar, 1}, {"sse2", Kernel::Sse2, 16}, {"avx2", Kernel::Avx2, 32},
        {"avx512", Kernel::Avx512, 64}};
    for (const auto &k : kernels) {
        if (!CipherTransform::supports(k.kernel)) {
            qWarning("%s is not supported here; its rows are skipped", k.name);
            continue;
        }
        for (int threads : {1, 2})
            QTest::addRow("%s, %d thread(s)", k.name, threads) << k.kernel << threads << k.width;
    }
}

void TestCipherTransform::fastPathsMatchPlainLoop()
{
    QFETCH(Kernel, kernel);
    QFETCH(int, threads);
    QFETCH(int, width);

    // The kernels take whole registers and leave a tail to the plain loop; two
    // threads share blocks of 512 KiB, found from the maps of the blocks
    // before them; a large output out of place is stored past the cache from
    // an aligned address, after a head done by the plain loop. Walk both sides
    // of each of these steps.
    std::vector<int> lengths = {0, 1, 15, 16, 17, 1000};
    for (int k : {1, 2, 3})
        for (int d : {-1, 0, 1})
            lengths.push_back(width * k + d);
    for (int m : {1, 2, 3})
        for (int d : {-width - 1, -1, 0, 1, width, width + 1})
            lengths.push_back((512 << 10) * m + d);
    lengths.push_back((4 << 20) - 1);
    lengths.push_back((5 << 20) + 12345);

    for (int n : lengths) {
        if (n < 0)
            continue;
        const Reference &r = reference(n);
        const std::span<const quint8> cipher = r.cipher;

        // The output at every alignment in turn.
        Bytes buffer(cipher.size() + 64);
        const std::span<quint8> out(buffer.data() + n % 61, cipher.size());
        const quint16 end = CipherTransform::decryptWith(kernel, cipher, out, r.keys, r.start, threads);
        if (!std::equal(out.begin(), out.end(), r.plain.begin()))
            QFAIL(qPrintable(QStringLiteral("length %1 differs from the plain loop").arg(n)));

        // The returned state carries on: the next byte decrypts as in one run.
        QCOMPARE(quint8(0x5A ^ (end >> 8)), quint8(0x5A ^ (r.end >> 8)));

        // In place gives the same bytes.
        Bytes inPlace(cipher.begin(), cipher.end());
        CipherTransform::decryptWith(kernel, inPlace, inPlace, r.keys, r.start, threads);
        if (inPlace != r.plain)
            QFAIL(qPrintable(QStringLiteral("length %1 in place differs").arg(n)));
    }

    QRandomGenerator rng(42);

    // And the serial encryption, over the same lengths with a running state.
    for (int n : {1, 7, 1000, 65537}) {
        const Bytes plain = randomBytes(std::size_t(n), quint32(n) + 1);
        const Keys keys{quint16(rng.generate()), quint16(rng.generate())};
        Bytes out(plain.size());
        CipherTransform::encrypt(plain, out, keys, 0xBEEF);
        QCOMPARE(out, plainLoop(plain, keys, true, 0xBEEF));
    }
}

QTEST_GUILESS_MAIN(TestCipherTransform)
#include "tst_ciphertransform.moc"
