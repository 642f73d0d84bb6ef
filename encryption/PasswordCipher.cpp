/*
 * Seals data under a password and opens it again, with libsodium. Argon2id turns the password and
 * a salt into a password key; in version 2 a keyed hash with the file's own salt turns that into
 * the key for its chunks. Sealing writes version 2, while opening also accepts version 1, whose
 * chunks form one stream under the password key itself. Opening checks the header before it spends
 * time on a derivation, and then picks the routine for the version. The header is authenticated
 * along with the chunks, so a changed header makes the opening fail.
 */
#include "encryption/PasswordCipher.h"

#include "encryption/ChunkPipeline.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <vector>

#include <sodium.h>

namespace {

constexpr std::array<char, 8> magic = {'S', 'K', 'R', 'H', 'E', 'S', 'L', 'O'};
constexpr quint8 argon2id = crypto_pwhash_ALG_ARGON2ID13;
constexpr qsizetype keyBytes = 32;
constexpr qsizetype nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
// The file format fixes these sizes, so a library that disagreed with them would stop the build
// instead of producing unreadable files.
static_assert(keyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(keyBytes == crypto_secretstream_xchacha20poly1305_KEYBYTES);
static_assert(PasswordCipher::saltBytes == crypto_pwhash_SALTBYTES);
static_assert(PasswordCipher::chunkOverhead == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(PasswordCipher::version1ChunkOverhead == crypto_secretstream_xchacha20poly1305_ABYTES);
// The prefix, an 8-byte chunk index and one byte for the last chunk fill the nonce exactly.
static_assert(PasswordCipher::noncePrefixBytes + 8 + 1 == nonceBytes);
static_assert(PasswordCipher::version1HeaderBytes == 38 + crypto_secretstream_xchacha20poly1305_HEADERBYTES);
static_assert(PasswordCipher::headerBytes == 38 + PasswordCipher::saltBytes + PasswordCipher::noncePrefixBytes);

// Where each field of the header starts.
enum Offset : qsizetype {
    // Both versions share the layout up to 38: magic 8, version 1, derivation 1, three
    // little-endian 32-bit numbers, and the salt of 16 (22 + 16 = 38). What follows depends on the
    // version.
    atVersion = 8,
    atKdf = 9,
    atPasses = 10,
    atMemory = 14,
    atChunk = 18,
    atSalt = 22,
    atFileSalt = 38,      // version 2
    atNoncePrefix = 54,   // version 2
    atStreamHeader = 38,  // version 1
};

const QString notThisFormat = QStringLiteral("Soubor není zašifrován silnou šifrou.");
const QString unsupported = QStringLiteral("Soubor je poškozen, nebo ho zašifrovala novější verze programu.");
const QString wrongPassword = QStringLiteral("Nesprávné heslo, nebo byl soubor poškozen.");
const QString damaged = QStringLiteral("Soubor byl poškozen.");
const QString cutShort = QStringLiteral("Soubor je neúplný, chybí jeho konec.");

// What each version's header and chunks take.
struct Version
{
    quint8 number;
    qsizetype headerBytes;
    qsizetype chunkOverhead;
};
// Header::version points into this table and seal takes the entry at index 1, so the order
// matters. No entry may have a header longer than PasswordCipher::headerBytes, the size of the
// buffer it is read into.
constexpr std::array<Version, 2> versions = {{
    {1, PasswordCipher::version1HeaderBytes, PasswordCipher::version1ChunkOverhead},
    {2, PasswordCipher::headerBytes, PasswordCipher::chunkOverhead},
}};

// A file's header as read and checked.
struct Header
{
    // Sized for the longer header of version 2; a version 1 header leaves the end zero. Only the
    // first size() bytes belong to the file, and size() needs `version` to be set.
    std::array<quint8, PasswordCipher::headerBytes> bytes{};
    const Version *version = nullptr;
    PasswordCipher::Cost cost;
    qsizetype chunkBytes = 0;

    const quint8 *data() const { return bytes.data(); }
    qsizetype size() const { return version->headerBytes; }
};

// Derives the password key into `key` on a thread of its own: it takes about
// half a second, during which the caller is told 0 now and then.
void derive(PasswordCipher::Key &key, const SecretBytes &password, const FileCipher::Progress &progress)
{
    // The thread uses the caller's key and password by reference. If `progress` throws, the
    // destructor of the future from std::async still waits for the thread, so the references stay
    // valid.
    auto derivation = std::async(std::launch::async, [&] {
        return ::crypto_pwhash(key.bytes.data(), quint64(key.bytes.size()),
                               reinterpret_cast<const char *>(password.data()), quint64(password.size()),
                               key.salt.data(), key.cost.passes, std::size_t(key.cost.memoryKiB) * 1024, argon2id);
    });
    if (progress) {
        progress(0);
        // Waking every 40 ms keeps the caller's callback running while the derivation works.
        while (derivation.wait_for(std::chrono::milliseconds(40)) != std::future_status::ready)
            progress(0);
    }
    if (derivation.get() != 0)
        throw PasswordCipher::NoMemory(QStringLiteral("Na odvození klíče z hesla nestačí paměť."));
}

// Reads the header in two steps, because its length is known only once the version byte is. Each
// step can end early, which lets a foreign file, a truncated one and an unknown version get
// different messages.
Header readHeader(QIODevice &input, qint64 size)
{
    SecretBytes::initializeLibrary();
    Header h;
    const auto readUpTo = [&](qsizetype from, qsizetype to) {
        // Takes only what the file still has and returns the position reached; less than `to`
        // means the file is too short. For a 20-byte file, asking for 9 to 69 reads 11 bytes and
        // returns 20.
        const qsizetype got = qsizetype(std::clamp<qint64>(size - from, 0, to - from));
        FileCipher::readExactly(input, h.bytes.data() + from, got);
        return from + got;
    };
    const qsizetype got = readUpTo(0, atKdf);
    // Fewer than eight bytes cannot hold the magic, so such a file is a foreign one; exactly eight
    // matching bytes are a file of this format that was cut short.
    if (got < atVersion || std::memcmp(h.bytes.data(), magic.data(), magic.size()) != 0)
        throw PasswordCipher::Rejected(notThisFormat);
    if (got < atKdf)
        throw PasswordCipher::Rejected(cutShort);
    const auto known = std::find_if(versions.begin(), versions.end(),
                                     [&](const Version &v) { return v.number == h.bytes[atVersion]; });
    if (known == versions.end())
        throw PasswordCipher::Rejected(unsupported);
    // Must come before the next read, since h.size() looks the length up through it.
    h.version = &*known;
    if (readUpTo(atKdf, h.size()) < h.size())
        throw PasswordCipher::Rejected(cutShort);

    h.cost = {qFromLittleEndian<quint32>(h.data() + atPasses), qFromLittleEndian<quint32>(h.data() + atMemory)};
    h.chunkBytes = qFromLittleEndian<quint32>(h.data() + atChunk);
    // These numbers come from the file and decide how much time and memory the derivation and the
    // chunk buffers take, so they are held to limits before anything uses them.
    const PasswordCipher::Cost least = PasswordCipher::cheapestCost();
    if (h.bytes[atKdf] != argon2id || h.cost.passes < least.passes || h.cost.passes > PasswordCipher::maxPasses
        || h.cost.memoryKiB < least.memoryKiB || h.cost.memoryKiB > PasswordCipher::maxMemoryKiB
        || h.chunkBytes < 1 || h.chunkBytes > PasswordCipher::maxChunkBytes)
        throw PasswordCipher::Rejected(unsupported);
    return h;
}

// The password key of a file whose header was read.
PasswordCipher::Key keyFor(const Header &h, const SecretBytes &password, const FileCipher::Progress &progress)
{
    PasswordCipher::Key key;
    key.cost = h.cost;
    std::memcpy(key.salt.data(), h.data() + atSalt, key.salt.size());
    derive(key, password, progress);
    return key;
}

// Compares only what went into the derivation besides the password. A match does not prove the
// password; that shows when the first chunk opens.
bool sameDerivation(const Header &h, const PasswordCipher::Key &key)
{
    return h.cost == key.cost && std::memcmp(h.data() + atSalt, key.salt.data(), key.salt.size()) == 0;
}

// A file's own key, from the password key and the file's salt.
SecretBytes fileKey(const PasswordCipher::Key &key, const quint8 *fileSalt)
{
    // The file's salt is the message and the password key the hash key. One slow derivation can
    // thus serve many files, each with a different chunk key.
    SecretBytes k(keyBytes);
    ::crypto_generichash(k.data(), std::size_t(k.size()), fileSalt, std::size_t(PasswordCipher::saltBytes),
                         key.bytes.data(), std::size_t(key.bytes.size()));
    return k;
}

// Ties a chunk to its place and to the end of the file: index 5 as the last chunk gives the
// prefix, 00 00 00 00 00 00 00 05, then 01. A chunk that was moved, or that became last through a
// cut, gets a different nonce and does not open.
std::array<quint8, nonceBytes> nonceFor(const quint8 *prefix, qint64 k, bool last)
{
    std::array<quint8, nonceBytes> nonce{};
    std::memcpy(nonce.data(), prefix, std::size_t(PasswordCipher::noncePrefixBytes));
    qToBigEndian<quint64>(quint64(k), nonce.data() + PasswordCipher::noncePrefixBytes);
    nonce[nonceBytes - 1] = last ? 1 : 0;
    return nonce;
}

// The chunks of a body as read: every chunk full but the last, which holds at
// least its overhead.
ChunkPipeline::Layout bodyLayout(const Header &h, qint64 body)
{
    const qsizetype overhead = h.version->chunkOverhead;
    // With chunkBytes 1000 and overhead 16, a body of 2500 bytes has sealed chunks of 1016: three
    // of them, the last 2500 - 2032 = 468 bytes long. The plain text is 1000 + 1000 + 452 = 2452
    // bytes, which is 2500 - 3 * 16.
    const qint64 sealed = h.chunkBytes + overhead;
    if (body < overhead)
        throw PasswordCipher::Rejected(cutShort);
    ChunkPipeline::Layout layout;
    layout.chunks = (body + sealed - 1) / sealed;
    const qint64 lastLength = body - (layout.chunks - 1) * sealed;
    // A remainder too short for its own overhead cannot be a chunk: in the same example a body of
    // 1020 bytes leaves a last chunk of 4.
    if (lastLength < overhead)
        throw PasswordCipher::Rejected(damaged);
    layout.capacity = qsizetype(sealed);
    // The values are captured by copy because the layout outlives this function.
    layout.inLength = [chunks = layout.chunks, lastLength, sealed](qint64 k) {
        return qsizetype(k == chunks - 1 ? lastLength : sealed);
    };
    layout.plainLength = [in = layout.inLength, overhead](qint64 k) { return in(k) - overhead; };
    layout.outLength = layout.plainLength;
    layout.plainTotal = body - layout.chunks * overhead;
    return layout;
}

using State = crypto_secretstream_xchacha20poly1305_state;

// Version 1: one secretstream, its chunks opened one after another.
void openVersion1(const Header &h, QIODevice &input, qint64 size, QIODevice &output,
                  const PasswordCipher::Key &key, const FileCipher::Progress &progress)
{
    ChunkPipeline::Layout layout = bodyLayout(h, size - h.size());
    layout.inPlace = false;
    // The stream state holds key material, so it is kept in SecretBytes like the keys.
    SecretBytes state(sizeof(State));
    auto *st = reinterpret_cast<State *>(state.data());
    if (::crypto_secretstream_xchacha20poly1305_init_pull(st, h.data() + atStreamHeader, key.bytes.data()) != 0)
        throw PasswordCipher::WrongPassword(wrongPassword);
    const qint64 last = layout.chunks - 1;
    ChunkPipeline::run(input, output, layout, [&](qint64 k, quint8 *in, qsizetype length, quint8 *out) {
        const bool first = k == 0;
        unsigned char tag = 0;
        // Each pull advances the state, so the chunks must come in order on one worker. The header
        // is authenticated with the first chunk only.
        if (::crypto_secretstream_xchacha20poly1305_pull(st, out, nullptr, &tag, in, quint64(length),
                                                          first ? h.data() : nullptr, first ? h.size() : 0)
            != 0) {
            // A wrong password and a damaged first chunk look the same here, and the message names
            // both.
            if (first)
                throw PasswordCipher::WrongPassword(wrongPassword);
            throw PasswordCipher::Rejected(damaged);
        }
        // The final tag must sit on the last chunk and nowhere else. A file cut between chunks
        // ends in one with an ordinary tag; data added after the real end puts the final tag too
        // early.
        const bool final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
        if (k == last && !final)
            throw PasswordCipher::Rejected(cutShort);
        if (k != last && (final || tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE))
            throw PasswordCipher::Rejected(damaged);
        return length - PasswordCipher::version1ChunkOverhead;
    }, 1, progress);
}

// Opens in place; `length` includes the overhead, and the whole header must match the one used for
// sealing.
bool openChunk(quint8 *bytes, qsizetype length, const Header &h, const SecretBytes &k, qint64 index, bool last)
{
    const auto nonce = nonceFor(h.data() + atNoncePrefix, index, last);
    return ::crypto_aead_xchacha20poly1305_ietf_decrypt(bytes, nullptr, nullptr, bytes, quint64(length), h.data(),
                                                        quint64(h.size()), nonce.data(), k.data())
           == 0;
}

// Version 2: independent chunks, opened in place on several threads.
void openVersion2(const Header &h, QIODevice &input, qint64 size, QIODevice &output,
                  const PasswordCipher::Key &key, const FileCipher::Progress &progress)
{
    const ChunkPipeline::Layout layout = bodyLayout(h, size - h.size());
    // The workers share the header and this key and only read them, so the chunks need no order
    // among themselves.
    const SecretBytes k = fileKey(key, h.data() + atFileSalt);
    const qint64 last = layout.chunks - 1;
    ChunkPipeline::run(input, output, layout, [&](qint64 index, quint8 *in, qsizetype length, quint8 *) {
        // A file cut at a chunk's end has a last chunk that opens as one that
        // is not the last. A failed opening wipes its bytes, so that one is
        // tried on a copy.
        std::vector<quint8> asNotLast;
        if (index == last)
            asNotLast.assign(in, in + length);
        if (openChunk(in, length, h, k, index, index == last))
            return length - PasswordCipher::chunkOverhead;
        // Say a file of three chunks loses its third. Index 1 is now the last but was sealed with
        // the flag 0, so the first attempt fails, this one succeeds, and the file is reported as
        // incomplete rather than damaged.
        if (index == last && openChunk(asNotLast.data(), length, h, k, index, false))
            throw PasswordCipher::Rejected(cutShort);
        if (index == 0)
            throw PasswordCipher::WrongPassword(wrongPassword);
        throw PasswordCipher::Rejected(damaged);
    }, ChunkPipeline::workersFor(layout.chunks), progress);
}

void openBody(const Header &h, QIODevice &input, qint64 size, QIODevice &output, const PasswordCipher::Key &key,
              const FileCipher::Progress &progress)
{
    // readHeader lets through only versions in the table, so anything but 1 is version 2 here.
    if (h.version->number == 1)
        openVersion1(h, input, size, output, key, progress);
    else
        openVersion2(h, input, size, output, key, progress);
}

// Runs `work` with the file's bytes as an input device and collects the output.
template<typename F>
QByteArray inMemory(QByteArrayView file, qsizetype expected, F &&work)
{
    // Wraps the caller's bytes without copying, so they must stay alive and unchanged during the
    // call.
    QByteArray in = QByteArray::fromRawData(file.data(), file.size());
    QBuffer input(&in);
    input.open(QIODevice::ReadOnly);
    QByteArray out;
    out.reserve(expected);
    QBuffer output(&out);
    output.open(QIODevice::WriteOnly);
    // An exception passes straight through, so chunks already collected in `out` are dropped and
    // not returned as a partial result.
    work(input, output);
    return out;
}

} // namespace

PasswordCipher::Cost PasswordCipher::standardCost()
{
    // Two passes over 262144 KiB, that is 256 MiB. The header records the cost, so files sealed
    // with other values still open.
    return {2, quint32(256) << 10};
}

PasswordCipher::Cost PasswordCipher::cheapestCost()
{
    // The library gives its memory minimum in bytes, while the header counts in KiB.
    return {quint32(crypto_pwhash_OPSLIMIT_MIN), quint32(crypto_pwhash_MEMLIMIT_MIN / 1024)};
}

bool PasswordCipher::looksEncrypted(QByteArrayView head)
{
    // Tests the magic alone; input shorter than that gives false, and a true says nothing about
    // the version or the rest of the header.
    return head.startsWith(QByteArrayView(magic.data(), qsizetype(magic.size())));
}

bool PasswordCipher::Key::opens(QByteArrayView file) const
{
    // The header is enough to decide, so a longer file is cut to it without copying. True means
    // that salt and cost agree, not that the body is intact.
    QByteArray head = QByteArray::fromRawData(file.data(), std::min(file.size(), headerBytes));
    QBuffer input(&head);
    input.open(QIODevice::ReadOnly);
    try {
        return sameDerivation(readHeader(input, head.size()), *this);
    } catch (const FileCipher::ReadFailure &) {
        return false;
    }
}

PasswordCipher::Key PasswordCipher::deriveKey(const SecretBytes &password, Cost cost,
                                              const FileCipher::Progress &progress)
{
    // Cost and salt stay with the key because seal writes both into the header, where a later
    // opening needs them to derive the same key.
    Key key;
    key.cost = cost;
    ::randombytes_buf(key.salt.data(), key.salt.size());
    derive(key, password, progress);
    return key;
}

void PasswordCipher::encrypt(QIODevice &input, qint64 size, QIODevice &output, const SecretBytes &password,
                             Cost cost, const FileCipher::Progress &progress, qsizetype chunkBytes)
{
    Sealing sealing;
    sealing.chunkBytes = chunkBytes;
    // Pays for one derivation per call. A caller with many files can call deriveKey once and pass
    // the key to seal for each.
    seal(input, size, output, deriveKey(password, cost, progress), progress, &sealing);
}

void PasswordCipher::seal(QIODevice &input, qint64 size, QIODevice &output, const Key &key,
                          const FileCipher::Progress &progress, const Sealing *given)
{
    SecretBytes::initializeLibrary();
    const Sealing sealing = given ? *given : Sealing();
    const qsizetype chunkBytes = sealing.chunkBytes;
    Q_ASSERT(chunkBytes > 0 && chunkBytes <= maxChunkBytes);
    Header h;
    h.version = &versions[1];
    std::array<quint8, headerBytes> &header = h.bytes;
    std::memcpy(header.data(), magic.data(), magic.size());
    header[atVersion] = h.version->number;
    header[atKdf] = argon2id;
    qToLittleEndian<quint32>(key.cost.passes, header.data() + atPasses);
    qToLittleEndian<quint32>(key.cost.memoryKiB, header.data() + atMemory);
    qToLittleEndian<quint32>(quint32(chunkBytes), header.data() + atChunk);
    std::memcpy(header.data() + atSalt, key.salt.data(), key.salt.size());
    // Takes the given bytes, or random ones when none are given. The same key, file salt and
    // prefix must not serve two different contents, since XChaCha20-Poly1305 needs a nonce to be
    // used once per key.
    const auto fresh = [&](std::span<const quint8> given, qsizetype at, qsizetype length) {
        Q_ASSERT(given.empty() || qsizetype(given.size()) == length);
        if (qsizetype(given.size()) != length)
            ::randombytes_buf(header.data() + at, std::size_t(length));
        else
            std::memcpy(header.data() + at, given.data(), given.size());
    };
    fresh(sealing.fileSalt, atFileSalt, saltBytes);
    fresh(sealing.noncePrefix, atNoncePrefix, noncePrefixBytes);
    const SecretBytes k = fileKey(key, header.data() + atFileSalt);
    // The header has to be complete and final by now, because every chunk is authenticated against
    // all of it.
    FileCipher::writeExactly(output, header.data(), headerBytes);

    ChunkPipeline::Layout layout;
    // Empty input still gets one chunk, with no plain text but marked as the last. Without it an
    // empty file could not be told from one cut off after its header.
    layout.chunks = std::max<qint64>(1, (size + chunkBytes - 1) / chunkBytes);
    // Encryption happens in place and appends the tag, so each buffer needs room for the overhead
    // beyond the plain bytes.
    layout.capacity = chunkBytes + chunkOverhead;
    layout.inLength = [size, chunkBytes](qint64 c) {
        return qsizetype(std::clamp<qint64>(size - c * chunkBytes, 0, chunkBytes));
    };
    layout.plainLength = layout.inLength;
    layout.outLength = [in = layout.inLength](qint64 c) { return in(c) + chunkOverhead; };
    layout.plainTotal = size;
    const qint64 last = layout.chunks - 1;
    ChunkPipeline::run(input, output, layout, [&](qint64 index, quint8 *in, qsizetype length, quint8 *) {
        // The nonce depends on the index alone and not on earlier chunks, so several workers can
        // seal at once.
        const auto nonce = nonceFor(header.data() + atNoncePrefix, index, index == last);
        ::crypto_aead_xchacha20poly1305_ietf_encrypt(in, nullptr, in, quint64(length), header.data(), headerBytes,
                                                     nullptr, nonce.data(), k.data());
        return length + chunkOverhead;
    }, sealing.workers > 0 ? sealing.workers : ChunkPipeline::workersFor(layout.chunks), progress);
}

void PasswordCipher::decrypt(QIODevice &input, qint64 size, QIODevice &output, const SecretBytes &password,
                             const FileCipher::Progress &progress)
{
    // Chunks may reach the output before a later one fails to open, so after an exception the
    // caller must discard what was written.
    const Header h = readHeader(input, size);
    openBody(h, input, size, output, keyFor(h, password, progress), progress);
}

void PasswordCipher::open(QIODevice &input, qint64 size, QIODevice &output, const Key &key,
                          const FileCipher::Progress &progress)
{
    const Header h = readHeader(input, size);
    // A key from another salt or cost cannot fit, so it is refused before any chunk is read.
    if (!sameDerivation(h, key))
        throw WrongPassword(wrongPassword);
    openBody(h, input, size, output, key, progress);
}

QByteArray PasswordCipher::seal(QByteArrayView plain, const Key &key, const Sealing *sealing)
{
    const qsizetype chunkBytes = sealing ? sealing->chunkBytes : standardChunkBytes;
    // Counts chunks the way the device overload does, to reserve the full size at once; the number
    // only sizes the buffer and does not affect the result.
    const qsizetype chunks = std::max<qsizetype>(1, (plain.size() + chunkBytes - 1) / chunkBytes);
    return inMemory(plain, headerBytes + plain.size() + chunks * chunkOverhead, [&](QIODevice &in, QIODevice &out) {
        seal(in, in.size(), out, key, {}, sealing);
    });
}

QByteArray PasswordCipher::open(QByteArrayView file, const SecretBytes &password, Key *derived)
{
    return inMemory(file, file.size(), [&](QIODevice &in, QIODevice &out) {
        const Header h = readHeader(in, in.size());
        Key key = keyFor(h, password, {});
        openBody(h, in, in.size(), out, key, {});
        // Handed over only after the whole body has opened, so a wrong password or a damaged file
        // leaves the caller's key untouched.
        if (derived)
            *derived = std::move(key);
    });
}

QByteArray PasswordCipher::open(QByteArrayView file, const Key &key)
{
    // The file's size is an upper bound for the reservation, as the plain text lacks the header
    // and the overheads.
    return inMemory(file, file.size(), [&](QIODevice &in, QIODevice &out) { open(in, in.size(), out, key); });
}
