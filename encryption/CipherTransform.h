// The file cipher's byte transform as pure functions over bytes.
//
// Both directions share one key stream: a 16-bit state K, 0 at the start of a
// file, that after every byte becomes ((K + c) * multiplier + addend) mod 65536,
// where c is the cipher byte. A byte is XORed with the high byte of K.
// Every function continues from a given state and returns the state after its
// last byte, so a file can be transformed piece by piece.
#pragma once

#include <QtGlobal>

#include <span>

namespace CipherTransform {

struct Keys
{
    quint16 multiplier = 0;
    quint16 addend = 0;
};

// Only the low 16 bits of the two 32-bit key fields take part.
constexpr Keys keysFrom(qint32 multiplier, qint32 addend)
{
    return {quint16(quint32(multiplier) & 0xFFFFu), quint16(quint32(addend) & 0xFFFFu)};
}

// `out` has the size of `in`; it may be the same memory (in place).
quint16 encrypt(std::span<const quint8> in, std::span<quint8> out, Keys keys, quint16 state = 0);
quint16 decrypt(std::span<const quint8> in, std::span<quint8> out, Keys keys, quint16 state = 0);

// The implementations of decryption. Decryption knows every cipher byte in
// advance, so its key stream is an affine recurrence that a prefix scan
// computes a whole register at a time, and a stretch's end is found without
// decrypting it; encryption is one serial chain and has a single one.
enum class Kernel { Scalar, Sse2, Avx2, Avx512 };

// The fastest kernel this processor runs.
Kernel bestKernel();
bool supports(Kernel kernel);
// `threads` of 0 lets the function choose (both cores on large inputs).
quint16 decryptWith(Kernel kernel, std::span<const quint8> in, std::span<quint8> out, Keys keys,
                    quint16 state = 0, int threads = 0);

} // namespace CipherTransform
