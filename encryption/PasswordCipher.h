// The password cipher: authenticated encryption of a whole file with a key
// derived from a password, in a format of our own around libsodium.
//
//   offset  size  field
//        0     8  magic, the ASCII bytes "SKRHESLO"
//        8     1  format version, 1
//        9     1  key derivation, 2: Argon2id v1.3 (crypto_pwhash_ALG_ARGON2ID13)
//       10     4  Argon2id passes (opslimit), unsigned little-endian
//       14     4  Argon2id memory in KiB (memlimit / 1024), unsigned little-endian
//       18     4  plain bytes per chunk, unsigned little-endian
//       22    16  salt
//       38    24  header of crypto_secretstream_xchacha20poly1305
//       62        chunks: each the secretstream message of one chunk of the file
//                 (its plain size + 17 bytes); every chunk is full but the last,
//                 which is tagged final and may be empty. The first chunk has
//                 the 62 header bytes as additional data, so the header is
//                 authenticated with it.
//
// The key is crypto_pwhash(32 bytes, password, salt, passes, memory, Argon2id).
// Files are streamed in constant memory: a reader thread, the cipher on the
// caller's thread, a writer thread. Decryption hands a chunk to the writer
// only once it is authenticated.
//
// The cipher itself runs on one core: each chunk's nonce follows from the
// tag of the chunk before. Transforming the chunks in place and writing them
// past the page cache, as FileCipher does, was tried: it saved about a tenth
// of the processor time but no wall-clock time, and its direct writes were
// slower than ordinary ones with early write-back (bench/README.md).
#pragma once

#include "encryption/FileCipher.h"

#include <QtGlobal>

class QIODevice;
class SecretBytes;

class PasswordCipher
{
public:
    // The cost of deriving the key; written into the file, so that it can be
    // raised for new files and old ones still decrypt.
    struct Cost
    {
        quint32 passes = 0;
        quint32 memoryKiB = 0;
    };
    // About half a second and 256 MiB on the machine the program was tuned on.
    static Cost standardCost();
    // The least libsodium accepts: for tests, where the key's strength is not the point.
    static Cost cheapestCost();

    static constexpr qsizetype headerBytes = 62;
    static constexpr qsizetype chunkOverhead = 17;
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
    // Memory for the key derivation could not be had.
    class NoMemory : public FileCipher::ReadFailure
    {
    public:
        using FileCipher::ReadFailure::ReadFailure;
    };

    // Makes libsodium ready; safe to call from anywhere, any number of times.
    static void initialize();

    // `progress` gets 0 every few tens of milliseconds while the key is derived
    // (so a window can paint meanwhile), then the values of FileCipher::stream
    // for the plain bytes done. Throws ReadFailure when the input fails,
    // AppError::cannotWrite when the output does, and for decryption Rejected.
    static void encrypt(QIODevice &input, qint64 size, QIODevice &output, const SecretBytes &password,
                        Cost cost, const FileCipher::Progress &progress = {},
                        qsizetype chunkBytes = standardChunkBytes);
    static void decrypt(QIODevice &input, qint64 size, QIODevice &output, const SecretBytes &password,
                        const FileCipher::Progress &progress = {});
};
