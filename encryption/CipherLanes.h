// The lane kernel of decryption, written once over a vector type and compiled
// once per instruction set (CipherLanesSse2.cpp, CipherLanesAvx2.cpp).
//
// A block of G lanes (G consecutive segments of m bytes) is loaded 16 bytes per
// segment, transposed so that one register holds the same step of every lane,
// stepped 16 times and transposed back. Within a register the 16-bit elements
// carry two lanes: an even lane in the low byte and an odd one in the high byte,
// so the bytes need no widening shuffles.
//
// Everything here has internal linkage: each including file gets its own copy
// built for its own instruction set, and the linker can never mix them up.
#pragma once

#include "encryption/CipherTransform.h"

#include <cstddef>

namespace {

template<typename T>
inline void transpose16(typename T::V r[16])
{
    using V = typename T::V;
    V a[16], b[16], c[16];
#pragma GCC unroll 16
    for (int k = 0; k < 8; ++k) {
        a[k] = T::unpacklo8(r[2 * k], r[2 * k + 1]);
        a[8 + k] = T::unpackhi8(r[2 * k], r[2 * k + 1]);
    }
#pragma GCC unroll 16
    for (int h = 0; h < 16; h += 8) {
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            b[h + j] = T::unpacklo16(a[h + 2 * j], a[h + 2 * j + 1]);
            b[h + 4 + j] = T::unpackhi16(a[h + 2 * j], a[h + 2 * j + 1]);
        }
    }
#pragma GCC unroll 16
    for (int base = 0; base < 16; base += 4) {
#pragma GCC unroll 2
        for (int i = 0; i < 2; ++i) {
            c[base + i] = T::unpacklo32(b[base + 2 * i], b[base + 2 * i + 1]);
            c[base + 2 + i] = T::unpackhi32(b[base + 2 * i], b[base + 2 * i + 1]);
        }
    }
#pragma GCC unroll 16
    for (int s = 0; s < 16; s += 2) {
        r[s] = T::unpacklo64(c[s], c[s + 1]);
        r[s + 1] = T::unpackhi64(c[s], c[s + 1]);
    }
}

// Lane l of a block starts at base + l * m. Lanes 2e and 2e+1 live in element e
// of the even and odd state vectors.
template<typename T>
struct Lanes
{
    using V = typename T::V;
    static constexpr int count = T::lanes;
    // Lane lengths are multiples of this.
    static constexpr int blockBytes = 128;

    static void loadStates(const quint16 *states, V &even, V &odd)
    {
        alignas(64) quint16 e[count / 2], o[count / 2];
        for (int i = 0; i < count / 2; ++i) {
            e[i] = states[2 * i];
            o[i] = states[2 * i + 1];
        }
        even = T::load(e);
        odd = T::load(o);
    }

    static void storeStates(V even, V odd, quint16 *states)
    {
        alignas(64) quint16 e[count / 2], o[count / 2];
        T::store(e, even);
        T::store(o, odd);
        for (int i = 0; i < count / 2; ++i) {
            states[2 * i] = e[i];
            states[2 * i + 1] = o[i];
        }
    }

    // The state each lane reaches from 0: the addend of the lane's affine map.
    // From 0, a lane of m bytes ends at sum(k1^(m-t) * c[t]) + k2 * sum(k1^t),
    // t < m: a dot product of the bytes with powers of k1, so this pass needs no
    // transposing. It runs Horner's rule over blocks of B bytes:
    // acc = acc * k1^B + sum(k1^(B-p) * c[p]). Only the low 16 bits of each
    // 32-bit sum matter, so 16-bit multiplies serve throughout.
    static void ends(const quint8 *base, std::ptrdiff_t m, CipherTransform::Keys keys, quint16 *out)
    {
        constexpr int vectorBytes = int(sizeof(V));
        constexpr int vectors = blockBytes / vectorBytes;
        alignas(64) quint16 weights[2][vectors][vectorBytes / 2];
        quint32 power = 1; // k1^(B - p), built from the block's end
        for (int p = blockBytes - 1; p >= 0; --p) {
            power = (power * keys.multiplier) & 0xFFFFu;
            weights[p & 1][p / vectorBytes][(p % vectorBytes) / 2] = quint16(power);
        }
        const quint32 blockPower = power; // k1^B

        // k2 * (1 + k1 + ... + k1^(m-1)), by doubling the count of terms:
        // S(2n) = S(n) * (1 + k1^n), S(n + 1) = S(n) * k1 + 1.
        quint32 sum = 0, pw = 1;
        for (int bit = 62; bit >= 0; --bit) {
            sum = (sum * (1 + pw)) & 0xFFFFu;
            pw = (pw * pw) & 0xFFFFu;
            if ((quint64(m) >> bit) & 1) {
                sum = (sum * keys.multiplier + 1) & 0xFFFFu;
                pw = (pw * keys.multiplier) & 0xFFFFu;
            }
        }
        const quint32 geometric = (sum * keys.addend) & 0xFFFFu;

        V we[vectors], wo[vectors];
        for (int j = 0; j < vectors; ++j) {
            we[j] = T::load(weights[0][j]);
            wo[j] = T::load(weights[1][j]);
        }
        const V low = T::set16(0x00FF);
        const V step = T::set16(quint16(blockPower));
        for (int l = 0; l < count; ++l) {
            const quint8 *lane = base + std::ptrdiff_t(l) * m;
            V acc = T::zero();
            for (std::ptrdiff_t t = 0; t < m; t += blockBytes) {
                V sum = T::zero();
#pragma GCC unroll 8
                for (int j = 0; j < vectors; ++j) {
                    const V c = T::loadBytes(lane + t + j * vectorBytes);
                    sum = T::add32(sum, T::add32(T::madd16(T::and_(c, low), we[j]), T::madd16(T::srli16(c), wo[j])));
                }
                acc = T::add32(T::mullo16(acc, step), sum);
            }
            alignas(64) quint32 lanesOfAcc[vectorBytes / 4];
            T::store(reinterpret_cast<quint16 *>(lanesOfAcc), acc);
            quint32 total = geometric;
            for (quint32 x : lanesOfAcc)
                total += x;
            out[l] = quint16(total);
        }
    }

    // Decrypts every lane from its start state.
    static void run(const quint8 *in, quint8 *out, std::ptrdiff_t m, CipherTransform::Keys keys,
                    const quint16 *starts)
    {
        const V k1 = T::set16(keys.multiplier);
        const V k2 = T::set16(keys.addend);
        const V low = T::set16(0x00FF);
        const V high = T::set16(quint16(0xFF00));
        V even, odd;
        loadStates(starts, even, odd);
        for (std::ptrdiff_t t = 0; t < m; t += 16) {
            V r[16];
#pragma GCC unroll 16
            for (int s = 0; s < 16; ++s)
                r[s] = T::loadRow(in + t, s, m);
            transpose16<T>(r);
#pragma GCC unroll 16
            for (int step = 0; step < 16; ++step) {
                const V c = r[step];
                r[step] = T::xor_(c, T::or_(T::srli16(even), T::and_(odd, high)));
                even = T::add16(T::mullo16(T::add16(even, T::and_(c, low)), k1), k2);
                odd = T::add16(T::mullo16(T::add16(odd, T::srli16(c)), k1), k2);
            }
            transpose16<T>(r);
#pragma GCC unroll 16
            for (int s = 0; s < 16; ++s)
                T::storeRow(out + t, s, m, r[s]);
        }
    }
};

} // namespace
