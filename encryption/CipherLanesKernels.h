// The vector kernels of decryption as plain function tables, one per instruction
// set, so that CipherTransform.cpp can choose among them at run time.
#pragma once

#include "encryption/CipherTransform.h"

#include <cstddef>

namespace CipherLanesKernels {

// The lengths of the lanes of `ends` are multiples of this.
constexpr int laneUnitBytes = 128;

struct LaneKernel
{
    // Lanes of `ends`: consecutive segments of m bytes, m a multiple of laneUnitBytes.
    int lanes;
    // Bytes a register; `run` takes multiples of it.
    int vectorBytes;
    // The state each lane reaches when it starts from 0.
    void (*ends)(const quint8 *base, std::ptrdiff_t m, CipherTransform::Keys keys, quint16 *ends);
    // Decrypts n bytes from `state` and returns the state after them.
    quint16 (*run)(const quint8 *in, quint8 *out, std::ptrdiff_t n, CipherTransform::Keys keys, quint16 state);
    // The same with stores that bypass the cache; `out` aligned to vectorBytes.
    quint16 (*runStreaming)(const quint8 *in, quint8 *out, std::ptrdiff_t n, CipherTransform::Keys keys,
                            quint16 state);
};

extern const LaneKernel sse2;
extern const LaneKernel avx2;
extern const LaneKernel avx512;

} // namespace CipherLanesKernels
