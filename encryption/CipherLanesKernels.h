// The lane kernels of decryption as plain function tables, one per instruction
// set, so that CipherTransform.cpp can choose among them at run time.
#pragma once

#include "encryption/CipherTransform.h"

#include <cstddef>

namespace CipherLanesKernels {

struct LaneKernel
{
    // Lanes per block; a block's lanes are consecutive segments of m bytes,
    // m a multiple of 16.
    int lanes;
    // The state each lane reaches when it starts from 0.
    void (*ends)(const quint8 *base, std::ptrdiff_t m, CipherTransform::Keys keys, quint16 *ends);
    // Decrypts each lane from its start state.
    void (*run)(const quint8 *in, quint8 *out, std::ptrdiff_t m, CipherTransform::Keys keys,
                const quint16 *starts);
};

extern const LaneKernel sse2;
extern const LaneKernel avx2;
extern const LaneKernel avx512;

} // namespace CipherLanesKernels
