#include "encryption/CipherTransform.h"

#include "encryption/CipherLanesKernels.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace CipherTransform {

namespace {

// The state is kept in the upper half of a 32-bit register: the product then
// wraps modulo 65536 by itself and no masking step stands in the serial chain
// (shift, xor, multiply, add).
quint16 encryptSerial(const quint8 *in, quint8 *out, std::size_t n, Keys keys, quint16 state)
{
    quint32 s = quint32(state) << 16;
    const quint32 mul = keys.multiplier;
    const quint32 mulHigh = quint32(keys.multiplier) << 16;
    const quint32 addHigh = quint32(keys.addend) << 16;
    for (std::size_t i = 0; i < n; ++i) {
        const quint32 next = s * mul + addHigh; // off the chain: needs only the old state
        const quint32 c = in[i] ^ (s >> 24);
        out[i] = quint8(c);
        s = next + c * mulHigh;
    }
    return quint16(s >> 16);
}

quint16 decryptSerial(const quint8 *in, quint8 *out, std::size_t n, Keys keys, quint16 state)
{
    quint32 s = quint32(state) << 16;
    const quint32 mul = keys.multiplier;
    const quint32 mulHigh = quint32(keys.multiplier) << 16;
    const quint32 addHigh = quint32(keys.addend) << 16;
    for (std::size_t i = 0; i < n; ++i) {
        const quint32 c = in[i];
        out[i] = quint8(c ^ (s >> 24));
        s = s * mul + (c * mulHigh + addHigh);
    }
    return quint16(s >> 16);
}

quint16 power(quint16 base, std::size_t exponent)
{
    quint32 result = 1, b = base;
    for (; exponent; exponent >>= 1, b = (b * b) & 0xFFFFu)
        if (exponent & 1)
            result = (result * b) & 0xFFFFu;
    return quint16(result);
}

const CipherLanesKernels::LaneKernel *laneKernel(Kernel kernel)
{
    switch (kernel) {
    case Kernel::Sse2: return &CipherLanesKernels::sse2;
    case Kernel::Avx2: return &CipherLanesKernels::avx2;
    case Kernel::Scalar: break;
    }
    return nullptr;
}

// Below this a lane would be too short to pay for its two passes.
constexpr std::size_t minLaneBytes = 64;
// Below this a second thread costs more than it saves.
constexpr std::size_t minBytesPerThread = std::size_t(512) << 10;

// Every lane runs a map K -> multiplier^m * K + end(0). The first pass finds
// each lane's end from 0, a short serial walk turns those into the true start
// of every lane, and the second pass decrypts all lanes at once. Threads take
// whole blocks of lanes in both passes.
quint16 decryptLanes(const CipherLanesKernels::LaneKernel &kernel, const quint8 *in, quint8 *out,
                     std::size_t n, Keys keys, quint16 state, int threads)
{
    const std::size_t lanes = std::size_t(kernel.lanes) * std::size_t(threads);
    const std::size_t m = (n / lanes) & ~std::size_t(15);
    std::vector<quint16> starts(lanes + 1);

    auto perThread = [&](auto &&work) {
        std::vector<std::jthread> helpers;
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back(work, t);
        work(0);
    };
    const std::size_t blockBytes = std::size_t(kernel.lanes) * m;
    const auto len = std::ptrdiff_t(m);

    std::vector<quint16> ends(lanes);
    perThread([&](int t) {
        kernel.ends(in + std::size_t(t) * blockBytes, len, keys, ends.data() + std::size_t(t) * std::size_t(kernel.lanes));
    });

    const quint32 a = power(keys.multiplier, m);
    starts[0] = state;
    for (std::size_t l = 0; l < lanes; ++l)
        starts[l + 1] = quint16(a * starts[l] + ends[l]);

    perThread([&](int t) {
        const std::size_t offset = std::size_t(t) * blockBytes;
        kernel.run(in + offset, out + offset, len, keys, starts.data() + std::size_t(t) * std::size_t(kernel.lanes));
    });

    const std::size_t done = lanes * m;
    return decryptSerial(in + done, out + done, n - done, keys, starts[lanes]);
}

} // namespace

quint16 encrypt(std::span<const quint8> in, std::span<quint8> out, Keys keys, quint16 state)
{
    Q_ASSERT(out.size() == in.size());
    return encryptSerial(in.data(), out.data(), in.size(), keys, state);
}

bool supports(Kernel kernel)
{
    switch (kernel) {
    case Kernel::Scalar:
    case Kernel::Sse2:
        return true;
    case Kernel::Avx2:
        return __builtin_cpu_supports("avx2");
    }
    return false;
}

Kernel bestKernel()
{
    static const Kernel best = supports(Kernel::Avx2) ? Kernel::Avx2 : Kernel::Sse2;
    return best;
}

quint16 decryptWith(Kernel kernel, std::span<const quint8> in, std::span<quint8> out, Keys keys,
                    quint16 state, int threads)
{
    Q_ASSERT(out.size() == in.size());
    Q_ASSERT(supports(kernel));
    const std::size_t n = in.size();
    const CipherLanesKernels::LaneKernel *lanes = laneKernel(kernel);
    if (threads <= 0) {
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t two = 2;
        threads = int(std::min({cores, two, std::max<std::size_t>(1, n / minBytesPerThread)}));
    }
    if (!lanes || n < std::size_t(lanes->lanes) * std::size_t(threads) * minLaneBytes)
        return decryptSerial(in.data(), out.data(), n, keys, state);
    return decryptLanes(*lanes, in.data(), out.data(), n, keys, state, threads);
}

quint16 decrypt(std::span<const quint8> in, std::span<quint8> out, Keys keys, quint16 state)
{
    return decryptWith(bestKernel(), in, out, keys, state);
}

} // namespace CipherTransform
