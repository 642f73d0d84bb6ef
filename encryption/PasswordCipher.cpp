/*
 * Encrypts and decrypts a stream under a key derived from a password: a 62-byte header with the
 * derivation cost, salt and chunk size, then authenticated chunks. encrypt completes and writes
 * the header before pump handles the body; decrypt checks it, works out the chunk layout from the
 * size and derives the key at the stored cost. Both give pump a transform that advances one
 * libsodium stream state, so chunks must be transformed in order. Earlier chunks may be written
 * before a later one fails, so the output counts only if the call returns.
 */
#include "encryption/PasswordCipher.h"

#include "encryption/SecretBytes.h"
#include "encryption/StageCounters.h"

#include <QFileDevice>
#include <QIODevice>
#include <QtEndian>

#include <array>
#include <chrono>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sodium.h>

namespace {

constexpr std::array<char, 8> magic = {'S', 'K', 'R', 'H', 'E', 'S', 'L', 'O'};
constexpr quint8 formatVersion = 1;
constexpr quint8 argon2id = crypto_pwhash_ALG_ARGON2ID13;
constexpr qsizetype saltBytes = crypto_pwhash_SALTBYTES;
constexpr qsizetype keyBytes = crypto_secretstream_xchacha20poly1305_KEYBYTES;
constexpr qsizetype streamHeaderBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
// The fixed fields take 22 bytes, the salt 16 and the stream header 24, 62 in all; the build stops
// if the class constants and libsodium's sizes disagree, since decrypt finds the chunks by them.
static_assert(PasswordCipher::headerBytes == 22 + saltBytes + streamHeaderBytes);
static_assert(PasswordCipher::chunkOverhead == crypto_secretstream_xchacha20poly1305_ABYTES);

// Where each field of the header starts.
enum Offset : qsizetype {
    atVersion = 8,
    atKdf = 9,
    atPasses = 10,
    atMemory = 14,
    atChunk = 18,
    atSalt = 22,
    atStreamHeader = 38,
};

const QString notThisFormat = QStringLiteral("Soubor není zašifrován silnou šifrou.");
const QString unsupported = QStringLiteral("Soubor je poškozen, nebo ho zašifrovala novější verze programu.");
const QString wrongPassword = QStringLiteral("Nesprávné heslo, nebo byl soubor poškozen.");
const QString damaged = QStringLiteral("Soubor byl poškozen.");
const QString cutShort = QStringLiteral("Soubor je neúplný, chybí jeho konec.");

using Header = std::array<quint8, PasswordCipher::headerBytes>;

// The key from the password, derived on a thread of its own: it takes about
// half a second, during which the caller is told 0 now and then.
SecretBytes deriveKey(const SecretBytes &password, const quint8 *salt, PasswordCipher::Cost cost,
                      const FileCipher::Progress &progress)
{
    SecretBytes key(keyBytes);
    // The task writes into key and reads password and salt by reference. If progress throws, the
    // future from std::async waits in its destructor, and as it was declared after key it is
    // destroyed first, so the buffer outlives the task.
    auto derivation = std::async(std::launch::async, [&] {
        return ::crypto_pwhash(key.data(), quint64(key.size()), reinterpret_cast<const char *>(password.data()),
                               quint64(password.size()), salt, cost.passes, std::size_t(cost.memoryKiB) * 1024,
                               argon2id);
    });
    if (progress) {
        progress(0);
        while (derivation.wait_for(std::chrono::milliseconds(40)) != std::future_status::ready)
            progress(0);
    }
    if (derivation.get() != 0)
        throw PasswordCipher::NoMemory(QStringLiteral("Na odvození klíče z hesla nestačí paměť."));
    return key;
}

// Chunks pass through a ring of slots in order: the reader fills slot k % ring
// with chunk k, the caller's thread turns it into its output, the writer
// writes that, and the slot is free again for chunk k + ring. The first
// failure of any stage stops all three.
class Ring : public StageCounters
{
public:
    static constexpr int ring = 4;

    Ring(qint64 chunks, qsizetype capacity) : m_chunks(chunks)
    {
        for (auto &slot : m_slots) {
            slot.in.resize(std::size_t(capacity));
            slot.out.resize(std::size_t(capacity));
        }
    }

    struct Slot
    {
        std::vector<quint8> in;
        std::vector<quint8> out;
        qsizetype outLength = 0;
    };
    Slot &slot(qint64 k) { return m_slots[std::size_t(k % ring)]; }
    qint64 chunks() const { return m_chunks; }

private:
    qint64 m_chunks;
    std::array<Slot, ring> m_slots;
};

// What one run needs to know of its chunks: how long chunk k is as read, and
// how many plain bytes it holds (for the gauge).
struct Layout
{
    qint64 chunks = 0;
    qsizetype capacity = 0;
    std::function<qsizetype(qint64)> inLength;
    std::function<qsizetype(qint64)> plainLength;
    qint64 plainTotal = 0;
};

// Runs the three stages; `transform` turns chunk k's input into its output
// and returns the output's length, or throws.
void pump(QIODevice &input, QIODevice &output, const Layout &layout,
          const std::function<qsizetype(qint64, const quint8 *, qsizetype, quint8 *)> &transform,
          const FileCipher::Progress &progress)
{
    Ring r(layout.chunks, layout.capacity);

    // The input is read once: ahead of time, and its cached pages let go of.
    const auto *inputFile = qobject_cast<const QFileDevice *>(&input);
    const int inputFd = inputFile ? inputFile->handle() : -1;
    if (inputFd >= 0)
        ::posix_fadvise(inputFd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Each chunk starts on its way to the disk once written, so that the
    // final sync has little left to wait for.
    const auto *outputFile = qobject_cast<const QFileDevice *>(&output);
    // Only for an unbuffered device: otherwise the bytes could still sit in Qt's own buffer when
    // the kernel is asked to write the range.
    const int outputFd = outputFile && (outputFile->openMode() & QIODevice::Unbuffered) ? outputFile->handle() : -1;

    std::jthread reader([&] {
        try {
            for (qint64 k = 0; k < r.chunks(); ++k) {
                // Chunk 4 goes into slot 0, so it waits until chunk 0 is written. A false result
                // ends the stage quietly; the failure itself is rethrown after the joins.
                if (k >= Ring::ring && !r.waitFor(r.written, k - Ring::ring))
                    return;
                const qint64 at = input.pos();
                FileCipher::readExactly(input, r.slot(k).in.data(), layout.inLength(k));
                r.advance(r.read);
                if (inputFd >= 0)
                    ::posix_fadvise(inputFd, at, layout.inLength(k), POSIX_FADV_DONTNEED);
            }
        } catch (...) {
            r.fail(std::current_exception());
        }
    });
    std::jthread writer([&] {
        try {
            qint64 at = output.pos();
            for (qint64 k = 0; k < r.chunks(); ++k) {
                if (!r.waitFor(r.transformed, k))
                    return;
                const Ring::Slot &s = r.slot(k);
                FileCipher::writeExactly(output, s.out.data(), s.outLength);
                if (outputFd >= 0)
                    ::sync_file_range(outputFd, at, s.outLength, SYNC_FILE_RANGE_WRITE);
                at += s.outLength;
                // From here the reader may refill the slot, so s must not be used after this.
                r.advance(r.written);
            }
        } catch (...) {
            r.fail(std::current_exception());
        }
    });

    try {
        qint64 plainDone = 0;
        int shown = 0;
        for (qint64 k = 0; k < r.chunks(); ++k) {
            if (!r.waitFor(r.read, k))
                break;
            Ring::Slot &s = r.slot(k);
            // The writer reads outLength to know how much of out is valid, so it is set before the
            // transformed counter advances.
            s.outLength = transform(k, s.in.data(), layout.inLength(k), s.out.data());
            r.advance(r.transformed);
            plainDone += layout.plainLength(k);
            // Empty plaintext still has one chunk; skipping here keeps a plainTotal of 0 out of
            // the division.
            if (plainDone == 0)
                continue;
            // With 250 plain bytes in chunks of 100 the gauge shows 40, 80 and 100: after the
            // first chunk, 99 * 100 / 250 is 39, plus 1.
            const int percent = int((plainDone - 1) * 100 / layout.plainTotal + 1);
            if (progress && percent != shown) {
                shown = percent;
                progress(percent);
            }
        }
    } catch (...) {
        r.fail(std::current_exception());
    }
    reader.join();
    writer.join();
    if (const std::exception_ptr failure = r.failure())
        std::rethrow_exception(failure);
}

using State = crypto_secretstream_xchacha20poly1305_state;

} // namespace

PasswordCipher::Cost PasswordCipher::standardCost()
{
    // Two passes over 262144 KiB, which is 256 MiB. The cost travels in the header, so existing
    // files stay readable when this changes.
    return {2, quint32(256) << 10};
}

PasswordCipher::Cost PasswordCipher::cheapestCost()
{
    return {quint32(crypto_pwhash_OPSLIMIT_MIN), quint32(crypto_pwhash_MEMLIMIT_MIN / 1024)};
}

void PasswordCipher::initialize()
{
    // Runs once, even with several threads calling; a negative result is remembered too, so each
    // later call throws as well.
    static const bool ready = ::sodium_init() >= 0;
    if (!ready)
        throw AppError(QStringLiteral("Knihovnu libsodium nelze připravit k použití."));
}

void PasswordCipher::encrypt(QIODevice &input, qint64 size, QIODevice &output, const SecretBytes &password,
                             Cost cost, const FileCipher::Progress &progress, qsizetype chunkBytes)
{
    initialize();
    Q_ASSERT(chunkBytes > 0 && chunkBytes <= maxChunkBytes);
    Header header{};
    std::memcpy(header.data(), magic.data(), magic.size());
    header[atVersion] = formatVersion;
    header[atKdf] = argon2id;
    qToLittleEndian<quint32>(cost.passes, header.data() + atPasses);
    qToLittleEndian<quint32>(cost.memoryKiB, header.data() + atMemory);
    qToLittleEndian<quint32>(quint32(chunkBytes), header.data() + atChunk);
    ::randombytes_buf(header.data() + atSalt, saltBytes);

    const SecretBytes key = deriveKey(password, header.data() + atSalt, cost, progress);
    SecretBytes state(sizeof(State));
    auto *st = reinterpret_cast<State *>(state.data());
    ::crypto_secretstream_xchacha20poly1305_init_push(st, header.data() + atStreamHeader, key.data());
    // The init_push call has just filled in the stream header, so the header is complete only now.
    // It goes out before pump starts, whose writer takes its offsets from the output's position.
    FileCipher::writeExactly(output, header.data(), headerBytes);

    Layout layout;
    // At least one chunk, so that empty input still yields an authenticated header and a final
    // tag. 250 bytes in chunks of 100 make 3, of 100, 100 and 50 bytes, and a file of 62 + 117 +
    // 117 + 67 = 363 bytes.
    layout.chunks = std::max<qint64>(1, (size + chunkBytes - 1) / chunkBytes);
    layout.capacity = chunkBytes + chunkOverhead;
    layout.inLength = [&](qint64 k) { return qsizetype(std::clamp<qint64>(size - k * chunkBytes, 0, chunkBytes)); };
    layout.plainLength = layout.inLength;
    layout.plainTotal = size;
    const qint64 last = layout.chunks - 1;
    pump(input, output, layout, [&](qint64 k, const quint8 *in, qsizetype length, quint8 *out) {
        // Chunk 0 authenticates the header along with its own bytes, so a change to any header
        // field makes its check fail. The final tag on the last chunk lets decrypt tell a whole
        // file from one cut at a chunk's edge.
        const bool first = k == 0;
        ::crypto_secretstream_xchacha20poly1305_push(
            st, out, nullptr, in, quint64(length), first ? header.data() : nullptr, first ? headerBytes : 0,
            k == last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
        return length + chunkOverhead;
    }, progress);
}

void PasswordCipher::decrypt(QIODevice &input, qint64 size, QIODevice &output, const SecretBytes &password,
                             const FileCipher::Progress &progress)
{
    initialize();
    Header header{};
    // Reading no more than there is lets a short file be judged by its content: 5 bytes are not
    // this format, while 30 bytes with the right start are an incomplete file.
    const qsizetype got = qsizetype(std::min<qint64>(size, headerBytes));
    FileCipher::readExactly(input, header.data(), got);
    if (got < qsizetype(magic.size()) || std::memcmp(header.data(), magic.data(), magic.size()) != 0)
        throw Rejected(notThisFormat);
    if (got < headerBytes)
        throw Rejected(cutShort);

    const Cost cost{qFromLittleEndian<quint32>(header.data() + atPasses),
                    qFromLittleEndian<quint32>(header.data() + atMemory)};
    const qsizetype chunkBytes = qFromLittleEndian<quint32>(header.data() + atChunk);
    // Nothing has authenticated these values yet, and they decide the time and memory of the
    // derivation and the size of the buffers, so they are bounded first.
    if (header[atVersion] != formatVersion || header[atKdf] != argon2id || cost.passes < cheapestCost().passes
        || cost.passes > maxPasses || cost.memoryKiB < cheapestCost().memoryKiB || cost.memoryKiB > maxMemoryKiB
        || chunkBytes < 1 || chunkBytes > maxChunkBytes)
        throw Rejected(unsupported);

    // Every chunk but the last is full; the last holds at least its overhead.
    const qint64 body = size - headerBytes;
    const qint64 sealed = chunkBytes + chunkOverhead;
    if (body < chunkOverhead)
        throw Rejected(cutShort);
    Layout layout;
    // A file of 363 bytes has a body of 301; at 117 per sealed chunk that gives 3 chunks, the last
    // of 67, and 301 - 3 * 17 = 250 plain bytes. A body of 240 would leave 6 for the last, less
    // than the overhead, which encrypt cannot produce.
    layout.chunks = (body + sealed - 1) / sealed;
    const qint64 lastLength = body - (layout.chunks - 1) * sealed;
    if (lastLength < chunkOverhead)
        throw Rejected(damaged);
    layout.capacity = qsizetype(sealed);
    layout.inLength = [&](qint64 k) { return qsizetype(k == layout.chunks - 1 ? lastLength : sealed); };
    // Captures layout itself by reference, so the Layout must stay in place; pump takes it by
    // reference and joins its threads before returning.
    layout.plainLength = [&](qint64 k) { return layout.inLength(k) - chunkOverhead; };
    layout.plainTotal = body - layout.chunks * chunkOverhead;

    const SecretBytes key = deriveKey(password, header.data() + atSalt, cost, progress);
    SecretBytes state(sizeof(State));
    auto *st = reinterpret_cast<State *>(state.data());
    if (::crypto_secretstream_xchacha20poly1305_init_pull(st, header.data() + atStreamHeader, key.data()) != 0)
        throw Rejected(wrongPassword);

    const qint64 last = layout.chunks - 1;
    pump(input, output, layout, [&](qint64 k, const quint8 *in, qsizetype length, quint8 *out) {
        const bool first = k == 0;
        unsigned char tag = 0;
        // A wrong key and a changed header both show at chunk 0, the first one checked; once it
        // has passed, the key is right, so a later failure means damaged data.
        if (::crypto_secretstream_xchacha20poly1305_pull(st, out, nullptr, &tag, in, quint64(length),
                                                          first ? header.data() : nullptr,
                                                          first ? headerBytes : 0) != 0)
            throw Rejected(first ? wrongPassword : damaged);
        const bool final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
        // Cut to 62 + 117 bytes, the 363-byte file looks like one full chunk that passes its
        // check, and only the missing final tag tells that more should follow.
        if (k == last && !final)
            throw Rejected(cutShort);
        // A final tag before the last chunk means that data follows the true end, and encrypt
        // writes no tags other than these two.
        if (k != last && (final || tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE))
            throw Rejected(damaged);
        return length - chunkOverhead;
    }, progress);
}
