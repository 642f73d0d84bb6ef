// The decryption lanes on SSE2, which every x86-64 processor has: 16 lanes.
#include "encryption/CipherLanes.h"
#include "encryption/CipherLanesKernels.h"

#include <emmintrin.h>

namespace {

struct Sse2
{
    using V = __m128i;
    static constexpr int lanes = 16;

    static V zero() { return _mm_setzero_si128(); }
    static V set16(quint16 v) { return _mm_set1_epi16(short(v)); }
    static V load(const quint16 *p) { return _mm_load_si128(reinterpret_cast<const V *>(p)); }
    static void store(quint16 *p, V v) { _mm_store_si128(reinterpret_cast<V *>(p), v); }
    static V loadRow(const quint8 *p, int s, std::ptrdiff_t m)
    {
        return _mm_loadu_si128(reinterpret_cast<const V *>(p + s * m));
    }
    static void storeRow(quint8 *p, int s, std::ptrdiff_t m, V v)
    {
        _mm_storeu_si128(reinterpret_cast<V *>(p + s * m), v);
    }
    static V unpacklo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V unpackhi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    static V unpacklo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V unpackhi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V unpacklo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V unpackhi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
    static V unpacklo64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
    static V unpackhi64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
    static V loadBytes(const quint8 *p) { return _mm_loadu_si128(reinterpret_cast<const V *>(p)); }
    static V add32(V a, V b) { return _mm_add_epi32(a, b); }
    static V madd16(V a, V b) { return _mm_madd_epi16(a, b); }
    static V add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V srli16(V a) { return _mm_srli_epi16(a, 8); }
    static V and_(V a, V b) { return _mm_and_si128(a, b); }
    static V or_(V a, V b) { return _mm_or_si128(a, b); }
    static V xor_(V a, V b) { return _mm_xor_si128(a, b); }
};

} // namespace

namespace CipherLanesKernels {

const LaneKernel sse2 = {Lanes<Sse2>::count, &Lanes<Sse2>::ends, &Lanes<Sse2>::run};

} // namespace CipherLanesKernels
