// The vector kernels of decryption, written once over a vector type and
// compiled once per instruction set (CipherLanesSse2.cpp, CipherLanesAvx2.cpp,
// CipherLanesAvx512.cpp).
//
// Decryption runs through the data in whole registers, loaded and stored
// contiguously: within a register the key stream is a prefix scan of the
// affine recurrence, and only one value (the state entering the register)
// passes from register to register. A 16-bit element carries two bytes, the
// even one in its low half and the odd one in its high half, so the bytes need
// no widening shuffles.
//
// Everything here has internal linkage: each including file gets its own copy
// built for its own instruction set, and the linker can never mix them up.
#pragma once

#include "encryption/CipherLanesKernels.h"
#include "encryption/CipherTransform.h"

#include <cstddef>

// The register type, its lanes (one per byte), and the operations every
// instruction set spells alike but for its prefix and its register's suffix
// (_mm and si128, _mm256 and si256, _mm512 and si512), for the body of each
// file's vector type.
#define SKRIBOLO_LANE_OPERATIONS(Register, P, S)                                                   \
    using V = Register;                                                                            \
    static constexpr int lanes = int(sizeof(V));                                                   \
    static V zero() { return P##_setzero_##S(); }                                                  \
    static V set16(quint16 v) { return P##_set1_epi16(short(v)); }                                 \
    static V load(const quint16 *p) { return P##_load_##S(reinterpret_cast<const V *>(p)); }        \
    static void store(quint16 *p, V v) { P##_store_##S(reinterpret_cast<V *>(p), v); }            \
    static V loadBytes(const quint8 *p) { return P##_loadu_##S(reinterpret_cast<const V *>(p)); }   \
    static void storeBytes(quint8 *p, V v) { P##_storeu_##S(reinterpret_cast<V *>(p), v); }        \
    static void stream(quint8 *p, V v) { P##_stream_##S(reinterpret_cast<V *>(p), v); }           \
    static void fence() { _mm_sfence(); }                                                          \
    static V add32(V a, V b) { return P##_add_epi32(a, b); }                                       \
    static V madd16(V a, V b) { return P##_madd_epi16(a, b); }                                     \
    static V add16(V a, V b) { return P##_add_epi16(a, b); }                                       \
    static V mullo16(V a, V b) { return P##_mullo_epi16(a, b); }                                   \
    static V srli16(V a) { return P##_srli_epi16(a, 8); }                                          \
    static V and_(V a, V b) { return P##_and_##S(a, b); }                                          \
    static V or_(V a, V b) { return P##_or_##S(a, b); }                                            \
    static V xor_(V a, V b) { return P##_xor_##S(a, b); }

namespace {

template<typename T>
struct Lanes
{
    using V = typename T::V;
    static constexpr int count = T::lanes;
    // `ends` reads a lane in blocks of this many bytes: lane lengths are multiples of it.
    static constexpr int blockBytes = CipherLanesKernels::laneUnitBytes;
    // How far ahead the input is asked for. The processor's own prefetching
    // stops at every 4 KiB page; measured without this, a pass over memory ran
    // at half the speed.
    static constexpr std::ptrdiff_t prefetchBytes = 8192;

    // The state each lane reaches from 0: the addend of the lane's affine map.
    // From 0, a lane of m bytes ends at sum(k1^(m-t) * c[t]) + k2 * sum(k1^t),
    // t < m: a dot product of the bytes with powers of k1, read in order and
    // cheaper than decrypting. It runs Horner's rule over blocks of B bytes:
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
                __builtin_prefetch(lane + t + prefetchBytes);
                __builtin_prefetch(lane + t + prefetchBytes + 64);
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

    // Decrypts n bytes, a multiple of the register size, from `state`, and
    // returns the state after them. With `streaming` the stores bypass the
    // cache (`out` then is aligned to the register size): a large output that
    // nobody reads soon then costs no read of the old contents.
    //
    // Let b = k1 * c + k2 per byte, so that K' = k1 * K + b. A pair of bytes
    // steps K by q = k1^2: K(2e + 2) = q * K(2e) + B(e) with
    // B(e) = k1 * (b(2e) + c(2e + 1)) + k2. The inclusive scan
    // I(e) = q * I(e - 1) + B(e) takes log2(pairs) shift-multiply-add steps; then
    // K(2e) = q^e * K(0) + I(e - 1), K(2e + 1) = k1 * K(2e) + b(2e), and the
    // register's last I carries on: K(0)' = q^pairs * K(0) + I(pairs - 1).
    template<bool streaming>
    static quint16 run(const quint8 *in, quint8 *out, std::ptrdiff_t n, CipherTransform::Keys keys,
                       quint16 state)
    {
        constexpr int pairs = int(sizeof(V)) / 2;
        alignas(64) quint16 qPowers[pairs];
        quint16 qStep[6]; // q^(2^i)
        const quint16 q = quint16(quint32(keys.multiplier) * keys.multiplier);
        quint32 power = 1;
        for (int e = 0; e < pairs; ++e, power = (power * q) & 0xFFFFu)
            qPowers[e] = quint16(power);
        const V qAll = T::set16(quint16(power)); // q^pairs
        power = q;
        for (quint16 &x : qStep) {
            x = quint16(power);
            power = (power * power) & 0xFFFFu;
        }
        const V qPow = T::load(qPowers);
        const V k1 = T::set16(keys.multiplier);
        const V k2 = T::set16(keys.addend);
        const V low = T::set16(0x00FF);
        const V high = T::set16(quint16(0xFF00));
        const V q1 = T::set16(qStep[0]), q2 = T::set16(qStep[1]), q4 = T::set16(qStep[2]);
        const V q8 = T::set16(qStep[3]), q16 = T::set16(qStep[4]);

        V k = T::set16(state); // K(0) of the register, in every element
        for (std::ptrdiff_t i = 0; i < n; i += std::ptrdiff_t(sizeof(V))) {
            __builtin_prefetch(in + i + prefetchBytes);
            const V c = T::loadBytes(in + i);
            const V bEven = T::add16(T::mullo16(T::and_(c, low), k1), k2);
            V scan = T::add16(T::mullo16(T::add16(bEven, T::srli16(c)), k1), k2);
            scan = T::add16(scan, T::mullo16(T::template shiftUp<1>(scan), q1));
            scan = T::add16(scan, T::mullo16(T::template shiftUp<2>(scan), q2));
            scan = T::add16(scan, T::mullo16(T::template shiftUp<4>(scan), q4));
            if constexpr (pairs > 8)
                scan = T::add16(scan, T::mullo16(T::template shiftUp<8>(scan), q8));
            if constexpr (pairs > 16)
                scan = T::add16(scan, T::mullo16(T::template shiftUp<16>(scan), q16));
            const V even = T::add16(T::mullo16(k, qPow), T::template shiftUp<1>(scan));
            const V odd = T::add16(T::mullo16(even, k1), bEven);
            const V plain = T::xor_(c, T::or_(T::srli16(even), T::and_(odd, high)));
            if constexpr (streaming)
                T::stream(out + i, plain);
            else
                T::storeBytes(out + i, plain);
            k = T::add16(T::mullo16(k, qAll), T::broadcastLast(scan));
        }
        if constexpr (streaming)
            T::fence();
        return T::first(k);
    }
};

// The function table of the kernels built over `T`.
template<typename T>
constexpr CipherLanesKernels::LaneKernel laneKernel()
{
    return {Lanes<T>::count, int(sizeof(typename T::V)), &Lanes<T>::ends, &Lanes<T>::template run<false>,
            &Lanes<T>::template run<true>};
}

} // namespace
