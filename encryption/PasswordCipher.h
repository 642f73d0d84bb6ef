// The password cipher: authenticated encryption of a whole file with a key
// derived from a password, in a format of our own around libsodium. All
// integers are unsigned little-endian.
//
// Version 2, written by every new file:
//   offset  size  field
//        0     8  magic, the ASCII bytes "SKRHESLO"
//        8     1  format version, 2
//        9     1  key derivation, 2: Argon2id v1.3 (crypto_pwhash_ALG_ARGON2ID13)
//       10     4  Argon2id passes (opslimit)
//       14     4  Argon2id memory in KiB (memlimit / 1024)
//       18     4  plain bytes per chunk
//       22    16  Argon2id salt
//       38    16  file salt
//       54    15  nonce prefix
//       69        chunks: each crypto_aead_xchacha20poly1305_ietf of one chunk
//                 of the file (its plain size + 16 bytes); every chunk is full
//                 but the last, which is empty only in an empty file.
//
// The password key is crypto_pwhash(32 bytes, password, Argon2id salt,
// passes, memory, Argon2id); the file key is crypto_generichash(32 bytes, the
// file salt, keyed with the password key), so that a key derived once seals
// many files, each under a key of its own. Chunk k's nonce is the prefix, k as
// 8 bytes big-endian and a byte 1 for the last chunk, 0 for the others; each
// chunk has the 69 header bytes as additional data. So a chunk opens only at
// its own place, the end is known, and a changed header fails every chunk.
// Chunks are independent: they are sealed and opened on several threads.
//
// Version 1, still opened, no longer written: the same first 38 bytes with
// version 1, then the 24-byte header of crypto_secretstream_xchacha20poly1305
// keyed with the password key, then each chunk as one secretstream message
// (plain size + 17 bytes), the last tagged final, the first with the 62
// header bytes as additional data. Its chunks form one chain, opened in order.
//
// Files are streamed in constant memory through ChunkPipeline; a chunk is
// handed to the writer only once it is authenticated.
#pragma once

#include "encryption/FileCipher.h"
#include "encryption/SecretBytes.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <span>

class QIODevice;

class PasswordCipher
{
public:
    // The cost of deriving the key; written into the file, so that it can be
    // raised for new files and old ones still decrypt.
    struct Cost
    {
        quint32 passes = 0;
        quint32 memoryKiB = 0;
        bool operator==(const Cost &) const = default;
    };
    // About half a second and 256 MiB on the machine the program was tuned on.
    static Cost standardCost();
    // The least libsodium accepts: for tests, where the key's strength is not the point.
    static Cost cheapestCost();

    static constexpr qsizetype headerBytes = 69;
    static constexpr qsizetype chunkOverhead = 16;
    static constexpr qsizetype version1HeaderBytes = 62;
    static constexpr qsizetype version1ChunkOverhead = 17;
    static constexpr qsizetype saltBytes = 16;
    static constexpr qsizetype noncePrefixBytes = 15;
    static constexpr qsizetype standardChunkBytes = qsizetype(1) << 20;
    // What decryption accepts from a file's header: a file from elsewhere must
    // not make the program take gigabytes or minutes to derive a key. Beyond
    // it the file is damaged or of a newer kind.
    static constexpr quint32 maxPasses = 16;
    static constexpr quint32 maxMemoryKiB = quint32(1) << 20;
    static constexpr qsizetype maxChunkBytes = qsizetype(16) << 20;

    // The input cannot be decrypted: not this format, the wrong password,
    // damaged or cut short. The message says which, for the user. It is a read
    // failure of the run: nothing is put in place.
    class Rejected : public FileCipher::ReadFailure
    {
    public:
        using FileCipher::ReadFailure::ReadFailure;
    };
    // Rejected at the first chunk or by a kept key's derivation: the password
    // is wrong (or that chunk damaged, which looks the same), so another
    // password may open the file where other rejections never will.
    class WrongPassword : public Rejected
    {
    public:
        using Rejected::Rejected;
    };
    // Memory for the key derivation could not be had.
    class NoMemory : public FileCipher::ReadFailure
    {
    public:
        using FileCipher::ReadFailure::ReadFailure;
    };

    // A password key derived once, with what it was derived with, so that a
    // program holding a document open can save it again and again without a
    // new derivation. The key lives in guarded memory (SecretBytes) and is
    // wiped when the object goes.
    struct Key
    {
        SecretBytes bytes{32};
        Cost cost;
        std::array<quint8, saltBytes> salt{};

        // Whether a file (its first bytes suffice) was sealed under this key's
        // derivation, so that it opens with the key alone.
        bool opens(QByteArrayView file) const;
    };

    // How a file is sealed beyond its key (null: as by default). The file salt and nonce prefix are
    // fresh random bytes unless given: tests give them to compare outputs,
    // nothing else may, since the same pair twice under one key repeats the
    // key stream. `workers` of 0 takes one per core (at most eight).
    struct Sealing
    {
        qsizetype chunkBytes = standardChunkBytes;
        int workers = 0;
        std::span<const quint8> fileSalt;
        std::span<const quint8> noncePrefix;
    };

    // Whether the bytes begin as a file of this cipher (any version).
    static bool looksEncrypted(QByteArrayView head);

    // A key from the password with a fresh salt. `progress` gets 0 every few
    // tens of milliseconds while it is derived (so a window can paint).
    // Throws NoMemory.
    static Key deriveKey(const SecretBytes &password, Cost cost, const FileCipher::Progress &progress = {});

    // `progress` gets 0 while the key is derived, then the values of
    // FileCipher::stream for the plain bytes done. Throws ReadFailure when the
    // input fails, AppError::cannotWrite when the output does, and for
    // decryption Rejected.
    static void encrypt(QIODevice &input, qint64 size, QIODevice &output, const SecretBytes &password,
                        Cost cost, const FileCipher::Progress &progress = {},
                        qsizetype chunkBytes = standardChunkBytes);
    static void decrypt(QIODevice &input, qint64 size, QIODevice &output, const SecretBytes &password,
                        const FileCipher::Progress &progress = {});

    // The same under a kept key: sealing derives nothing; opening a file not
    // sealed under the key's derivation (see Key::opens) is Rejected as if
    // the password were wrong.
    static void seal(QIODevice &input, qint64 size, QIODevice &output, const Key &key,
                     const FileCipher::Progress &progress = {}, const Sealing *sealing = nullptr);
    static void open(QIODevice &input, qint64 size, QIODevice &output, const Key &key,
                     const FileCipher::Progress &progress = {});

    // Whole files in memory, for documents kept encrypted: `plain` sealed into
    // a complete file, and a complete file (version 1 or 2) opened. Opening
    // with the password may hand out the key it derived (`derived`), with
    // which the document is then saved again. Throw Rejected and NoMemory.
    static QByteArray seal(QByteArrayView plain, const Key &key, const Sealing *sealing = nullptr);
    static QByteArray open(QByteArrayView file, const SecretBytes &password, Key *derived = nullptr);
    static QByteArray open(QByteArrayView file, const Key &key);
};
