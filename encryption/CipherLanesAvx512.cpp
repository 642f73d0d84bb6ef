// The decryption lanes on AVX-512BW: 64 lanes, four blocks of 16 side by side
// in the four 128-bit quarters of each register. This file alone is compiled
// for AVX-512BW and is only called after the processor has been asked.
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
    // Row s holds lanes s, 16 + s, 32 + s and 48 + s in its four quarters.
    static V loadRow(const quint8 *p, int s, std::ptrdiff_t m)
    {
        const auto at = [&](int q) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + (16 * q + s) * m)); };
        const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(at(0)), at(1), 1);
        const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(at(2)), at(3), 1);
        return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
    }
    static void storeRow(quint8 *p, int s, std::ptrdiff_t m, V v)
    {
        const __m256i low = _mm512_castsi512_si256(v);
        const __m256i high = _mm512_extracti64x4_epi64(v, 1);
        const auto at = [&](int q) { return reinterpret_cast<__m128i *>(p + (16 * q + s) * m); };
        _mm_storeu_si128(at(0), _mm256_castsi256_si128(low));
        _mm_storeu_si128(at(1), _mm256_extracti128_si256(low, 1));
        _mm_storeu_si128(at(2), _mm256_castsi256_si128(high));
        _mm_storeu_si128(at(3), _mm256_extracti128_si256(high, 1));
    }
    static V unpacklo8(V a, V b) { return _mm512_unpacklo_epi8(a, b); }
    static V unpackhi8(V a, V b) { return _mm512_unpackhi_epi8(a, b); }
    static V unpacklo16(V a, V b) { return _mm512_unpacklo_epi16(a, b); }
    static V unpackhi16(V a, V b) { return _mm512_unpackhi_epi16(a, b); }
    static V unpacklo32(V a, V b) { return _mm512_unpacklo_epi32(a, b); }
    static V unpackhi32(V a, V b) { return _mm512_unpackhi_epi32(a, b); }
    static V unpacklo64(V a, V b) { return _mm512_unpacklo_epi64(a, b); }
    static V unpackhi64(V a, V b) { return _mm512_unpackhi_epi64(a, b); }
    static V add32(V a, V b) { return _mm512_add_epi32(a, b); }
    static V madd16(V a, V b) { return _mm512_madd_epi16(a, b); }
    static V add16(V a, V b) { return _mm512_add_epi16(a, b); }
    static V mullo16(V a, V b) { return _mm512_mullo_epi16(a, b); }
    static V srli16(V a) { return _mm512_srli_epi16(a, 8); }
    static V and_(V a, V b) { return _mm512_and_si512(a, b); }
    static V or_(V a, V b) { return _mm512_or_si512(a, b); }
    static V xor_(V a, V b) { return _mm512_xor_si512(a, b); }
};

} // namespace

namespace CipherLanesKernels {

const LaneKernel avx512 = {Avx512::lanes, &Lanes<Avx512>::ends, &Lanes<Avx512>::run};

} // namespace CipherLanesKernels
