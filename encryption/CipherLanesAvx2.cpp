// The decryption kernel on AVX2: 32 bytes a register, and 32 lanes for finding
// where a stretch ends. This file alone is compiled for AVX2 and is only
// called after the processor has been asked whether it has it.
#include "encryption/CipherLanes.h"
#include "encryption/CipherLanesKernels.h"

#include <immintrin.h>

namespace {

struct Avx2
{
    using V = __m256i;
    static constexpr int lanes = 32;

    static V zero() { return _mm256_setzero_si256(); }
    static V set16(quint16 v) { return _mm256_set1_epi16(short(v)); }
    static V load(const quint16 *p) { return _mm256_load_si256(reinterpret_cast<const V *>(p)); }
    static void store(quint16 *p, V v) { _mm256_store_si256(reinterpret_cast<V *>(p), v); }
    static V loadBytes(const quint8 *p) { return _mm256_loadu_si256(reinterpret_cast<const V *>(p)); }
    static V add32(V a, V b) { return _mm256_add_epi32(a, b); }
    static V madd16(V a, V b) { return _mm256_madd_epi16(a, b); }
    static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V srli16(V a) { return _mm256_srli_epi16(a, 8); }
    static V and_(V a, V b) { return _mm256_and_si256(a, b); }
    static V or_(V a, V b) { return _mm256_or_si256(a, b); }
    static void storeBytes(quint8 *p, V v) { _mm256_storeu_si256(reinterpret_cast<V *>(p), v); }
    static void stream(quint8 *p, V v) { _mm256_stream_si256(reinterpret_cast<V *>(p), v); }
    static void fence() { _mm_sfence(); }
    // Elements move to higher indices by s; zeros come in. The low half moves
    // into the high one through a copy of it with the halves swapped.
    template<int s>
    static V shiftUp(V a)
    {
        const V lowUp = _mm256_permute2x128_si256(a, a, 0x08);
        if constexpr (s == 8)
            return lowUp;
        else
            return _mm256_alignr_epi8(a, lowUp, 16 - 2 * s);
    }
    static V broadcastLast(V a)
    {
        const V top = _mm256_permute4x64_epi64(a, 0xFF);
        return _mm256_shufflelo_epi16(_mm256_shufflehi_epi16(top, 0xFF), 0xFF);
    }
    static quint16 first(V a) { return quint16(_mm256_cvtsi256_si32(a)); }
    static V xor_(V a, V b) { return _mm256_xor_si256(a, b); }
};

} // namespace

namespace CipherLanesKernels {

const LaneKernel avx2 = {Lanes<Avx2>::count, int(sizeof(Avx2::V)), &Lanes<Avx2>::ends, &Lanes<Avx2>::run<false>,
                        &Lanes<Avx2>::run<true>};

} // namespace CipherLanesKernels
