// The decryption lanes on AVX2: 32 lanes, two blocks of 16 side by side in the
// two halves of each register. This file alone is compiled for AVX2 and is
// only called after the processor has been asked whether it has it.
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
    // Row s holds lane s in its low half and lane 16 + s in its high half.
    static V loadRow(const quint8 *p, int s, std::ptrdiff_t m)
    {
        return _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(p + (16 + s) * m),
                                   reinterpret_cast<const __m128i *>(p + s * m));
    }
    static void storeRow(quint8 *p, int s, std::ptrdiff_t m, V v)
    {
        _mm256_storeu2_m128i(reinterpret_cast<__m128i *>(p + (16 + s) * m),
                             reinterpret_cast<__m128i *>(p + s * m), v);
    }
    static V unpacklo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V unpackhi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    static V unpacklo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V unpackhi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V unpacklo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    static V unpackhi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
    static V unpacklo64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
    static V unpackhi64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
    static V loadBytes(const quint8 *p) { return _mm256_loadu_si256(reinterpret_cast<const V *>(p)); }
    static V add32(V a, V b) { return _mm256_add_epi32(a, b); }
    static V madd16(V a, V b) { return _mm256_madd_epi16(a, b); }
    static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V srli16(V a) { return _mm256_srli_epi16(a, 8); }
    static V and_(V a, V b) { return _mm256_and_si256(a, b); }
    static V or_(V a, V b) { return _mm256_or_si256(a, b); }
    static V xor_(V a, V b) { return _mm256_xor_si256(a, b); }
};

} // namespace

namespace CipherLanesKernels {

const LaneKernel avx2 = {Lanes<Avx2>::count, &Lanes<Avx2>::ends, &Lanes<Avx2>::run};

} // namespace CipherLanesKernels
