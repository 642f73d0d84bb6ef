// The decryption kernel on AVX-512BW: 64 bytes a register, and 64 lanes for
// finding where a stretch ends. This file alone is compiled for AVX-512BW and
// is only called after the processor has been asked.
#include "encryption/CipherLanes.h"
#include "encryption/CipherLanesKernels.h"

#include <immintrin.h>

namespace {

struct Avx512
{
    using V = __m512i;
    static constexpr int lanes = 64;

    static V zero() { return _mm512_setzero_si512(); }
    static V set16(quint16 v) { return _mm512_set1_epi16(short(v)); }
    static V load(const quint16 *p) { return _mm512_load_si512(p); }
    static void store(quint16 *p, V v) { _mm512_store_si512(p, v); }
    static V loadBytes(const quint8 *p) { return _mm512_loadu_si512(p); }
    static V add32(V a, V b) { return _mm512_add_epi32(a, b); }
    static V madd16(V a, V b) { return _mm512_madd_epi16(a, b); }
    static V add16(V a, V b) { return _mm512_add_epi16(a, b); }
    static V mullo16(V a, V b) { return _mm512_mullo_epi16(a, b); }
    static V srli16(V a) { return _mm512_srli_epi16(a, 8); }
    static V and_(V a, V b) { return _mm512_and_si512(a, b); }
    static V or_(V a, V b) { return _mm512_or_si512(a, b); }
    static void storeBytes(quint8 *p, V v) { _mm512_storeu_si512(p, v); }
    static void stream(quint8 *p, V v) { _mm512_stream_si512(reinterpret_cast<V *>(p), v); }
    static void fence() { _mm_sfence(); }
    // Elements move to higher indices by s; zeros come in. Whole dwords move
    // by one alignment; a single word needs a permutation.
    template<int s>
    static V shiftUp(V a)
    {
        if constexpr (s % 2 == 0) {
            return _mm512_alignr_epi32(a, _mm512_setzero_si512(), 16 - s / 2);
        } else {
            static_assert(s == 1);
            const V down = _mm512_set_epi16(30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                            12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0);
            return _mm512_maskz_permutexvar_epi16(~__mmask32(1), down, a);
        }
    }
    static V broadcastLast(V a) { return _mm512_permutexvar_epi16(_mm512_set1_epi16(31), a); }
    static quint16 first(V a) { return quint16(_mm_cvtsi128_si32(_mm512_castsi512_si128(a))); }
    static V xor_(V a, V b) { return _mm512_xor_si512(a, b); }
};

} // namespace

namespace CipherLanesKernels {

const LaneKernel avx512 = {Lanes<Avx512>::count, int(sizeof(Avx512::V)), &Lanes<Avx512>::ends, &Lanes<Avx512>::run<false>,
                        &Lanes<Avx512>::run<true>};

} // namespace CipherLanesKernels
