// The decryption kernel on AVX-512BW: 64 bytes a register, and 64 lanes for
// finding where a stretch ends. This file alone is compiled for AVX-512BW and
// is only called after the processor has been asked.
#include "encryption/CipherLanes.h"
#include "encryption/CipherLanesKernels.h"

#include <immintrin.h>

namespace {

struct Avx512
{
    SKRIBOLO_LANE_OPERATIONS(__m512i, _mm512, si512)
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
};

} // namespace

namespace CipherLanesKernels {

const LaneKernel avx512 = laneKernel<Avx512>();

} // namespace CipherLanesKernels
