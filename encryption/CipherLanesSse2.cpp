// The decryption kernel on SSE2, which every x86-64 processor has: 16 bytes a
// register, and 16 lanes for finding where a stretch ends.
#include "encryption/CipherLanes.h"
#include "encryption/CipherLanesKernels.h"

#include <emmintrin.h>

namespace {

struct Sse2
{
    SKRIBOLO_LANE_OPERATIONS(__m128i, _mm, si128)
    // Elements move to higher indices by s; zeros come in.
    template<int s>
    static V shiftUp(V a) { return _mm_slli_si128(a, 2 * s); }
    static V broadcastLast(V a)
    {
        const V high = _mm_shufflehi_epi16(a, 0xFF);
        return _mm_unpackhi_epi64(high, high);
    }
    static quint16 first(V a) { return quint16(_mm_cvtsi128_si32(a)); }
};

} // namespace

namespace CipherLanesKernels {

const LaneKernel sse2 = laneKernel<Sse2>();

} // namespace CipherLanesKernels
