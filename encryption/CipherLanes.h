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
    static void ends(const quint8 *base, std::ptrdiff_t m, CipherTransform::Keys keys, quint16 *out)
    {
        const V k1 = T::set16(keys.multiplier);
        const V k2 = T::set16(keys.addend);
        const V low = T::set16(0x00FF);
        V even = T::zero(), odd = T::zero();
        for (std::ptrdiff_t t = 0; t < m; t += 16) {
            V r[16];
#pragma GCC unroll 16
            for (int s = 0; s < 16; ++s)
                r[s] = T::loadRow(base + t, s, m);
            transpose16<T>(r);
#pragma GCC unroll 16
            for (int step = 0; step < 16; ++step) {
                even = T::add16(T::mullo16(T::add16(even, T::and_(r[step], low)), k1), k2);
                odd = T::add16(T::mullo16(T::add16(odd, T::srli16(r[step])), k1), k2);
            }
        }
        storeStates(even, odd, out);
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
