// The decryption kernel on AVX2: 32 bytes a register, and 32 lanes for finding
// where a stretch ends. This file alone is compiled for AVX2 and is only
// called after the processor has been asked whether it has it.
#include "encryption/CipherLanes.h"
#include "encryption/CipherLanesKernels.h"

#include <immintrin.h>

namespace {

struct Avx2
{
    SKRIBOLO_LANE_OPERATIONS(__m256i, _mm256, si256)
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
};

} // namespace

namespace CipherLanesKernels {

const LaneKernel avx2 = laneKernel<Avx2>();

} // namespace CipherLanesKernels
