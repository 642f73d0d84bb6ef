// The decryption kernel on SSE2, which every x86-64 processor has: 16 bytes a
// register, and 16 lanes for finding where a stretch ends.
#include "encryption/CipherLanes.h"
#include "encryption/CipherLanesKernels.h"

#include <emmintrin.h>

namespace {

// Supplies the 16-byte register operations from which Lanes builds its lane-end scan and its
// decryption loop; the table at the end hands both to the run-time choice of kernel.
struct Sse2
{
    using V = __m128i;
    // Independent of the register width; endOf has room for 64 lane ends, so this must not exceed
    // 64.
    static constexpr int lanes = 16;

    static V zero() { return _mm_setzero_si128(); }
    static V set16(quint16 v) { return _mm_set1_epi16(short(v)); }
    static V load(const quint16 *p) { return _mm_load_si128(reinterpret_cast<const V *>(p)); }
    static void store(quint16 *p, V v) { _mm_store_si128(reinterpret_cast<V *>(p), v); }
    static V loadBytes(const quint8 *p) { return _mm_loadu_si128(reinterpret_cast<const V *>(p)); }
    static V add32(V a, V b) { return _mm_add_epi32(a, b); }
    // The multiply is signed, but a weight of 0x8000 or more is then off by 65536 times the byte,
    // which leaves the low 16 bits right.
    static V madd16(V a, V b) { return _mm_madd_epi16(a, b); }
    static V add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
    // The shift brings in zeros, so 0xAB12 gives 0x00AB, the odd byte alone.
    static V srli16(V a) { return _mm_srli_epi16(a, 8); }
    static V and_(V a, V b) { return _mm_and_si128(a, b); }
    static V or_(V a, V b) { return _mm_or_si128(a, b); }
    static void storeBytes(quint8 *p, V v) { _mm_storeu_si128(reinterpret_cast<V *>(p), v); }
    // Faults unless p is 16-byte aligned; decryptWith decrypts the leading bytes serially to get
    // there.
    static void stream(quint8 *p, V v) { _mm_stream_si128(reinterpret_cast<V *>(p), v); }
    static void fence() { _mm_sfence(); }
    // Elements move to higher indices by s; zeros come in.
    template<int s>
    static V shiftUp(V a) { return _mm_slli_si128(a, 2 * s); }
    static V broadcastLast(V a)
    {
        // Copies word 7 over words 4 to 7; the unpack then doubles that half.
        const V high = _mm_shufflehi_epi16(a, 0xFF);
        return _mm_unpackhi_epi64(high, high);
    }
    static quint16 first(V a) { return quint16(_mm_cvtsi128_si32(a)); }
    static V xor_(V a, V b) { return _mm_xor_si128(a, b); }
};

} // namespace

namespace CipherLanesKernels {

const LaneKernel sse2 = {Lanes<Sse2>::count, int(sizeof(Sse2::V)), &Lanes<Sse2>::ends, &Lanes<Sse2>::run<false>,
                        &Lanes<Sse2>::run<true>};

} // namespace CipherLanesKernels
