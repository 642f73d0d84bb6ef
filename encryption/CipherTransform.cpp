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
    case Kernel::Avx512: return &CipherLanesKernels::avx512;
    case Kernel::Scalar: break;
    }
    return nullptr;
}

// A lane is a multiple of this many bytes (the kernels' block).
constexpr std::size_t laneUnit = 128;
// Blocks small enough that the second pass finds them still in the cache:
// the data then crosses the memory bus about as often as a copy's.
constexpr std::size_t cacheBlockBytes = std::size_t(256) << 10;
// Below this a second thread costs more than it saves.
constexpr std::size_t minBytesPerThread = std::size_t(512) << 10;

// The state a run of `lanes` lanes of m bytes ends in, from `state`, given each
// lane's end from 0: every lane maps K to multiplier^m * K + end(0).
quint16 chain(const quint16 *ends, std::size_t lanes, std::size_t m, Keys keys, quint16 state,
              quint16 *starts = nullptr)
{
    const quint32 a = power(keys.multiplier, m);
    for (std::size_t l = 0; l < lanes; ++l) {
        if (starts)
            starts[l] = state;
        state = quint16(a * state + ends[l]);
    }
    return state;
}

// Where a stretch of whole units ends from `state`, reading it only.
quint16 endOf(const CipherLanesKernels::LaneKernel &kernel, const quint8 *in, std::size_t n, Keys keys,
              quint16 state)
{
    quint16 ends[64];
    const std::size_t m = n / std::size_t(kernel.lanes);
    kernel.ends(in, std::ptrdiff_t(m), keys, ends);
    return chain(ends, std::size_t(kernel.lanes), m, keys, state);
}

// Decrypts a stretch of whole units, one cache block at a time: the first pass
// finds each lane's end from 0, a short serial walk gives every lane its true
// start, and the second pass decrypts all lanes side by side.
quint16 decryptUnits(const CipherLanesKernels::LaneKernel &kernel, const quint8 *in, quint8 *out,
                     std::size_t n, Keys keys, quint16 state)
{
    // Lanes an odd number of units long: were they a multiple of 4 KiB apart,
    // the second pass would touch all of them in the same few cache sets and
    // trip over false store-to-load dependencies.
    std::size_t unitsPerLane = std::max<std::size_t>(1, cacheBlockBytes / std::size_t(kernel.lanes) / laneUnit);
    unitsPerLane -= (unitsPerLane % 2 == 0 && unitsPerLane > 1) ? 1 : 0;
    const std::size_t block = std::size_t(kernel.lanes) * laneUnit * unitsPerLane;
    quint16 ends[64], starts[64];
    for (std::size_t done = 0; done < n;) {
        const std::size_t len = std::min(block, n - done);
        const std::size_t m = len / std::size_t(kernel.lanes);
        kernel.ends(in + done, std::ptrdiff_t(m), keys, ends);
        state = chain(ends, std::size_t(kernel.lanes), m, keys, state, starts);
        kernel.run(in + done, out + done, std::ptrdiff_t(m), keys, starts);
        done += len;
    }
    return state;
}

// Threads take consecutive parts. Each part's start needs every part before it,
// so the parts before the last are first only read, side by side, for where
// they end; then every thread decrypts its own part.
quint16 decryptLanes(const CipherLanesKernels::LaneKernel &kernel, const quint8 *in, quint8 *out,
                     std::size_t n, Keys keys, quint16 state, int threads)
{
    const std::size_t unit = std::size_t(kernel.lanes) * laneUnit;
    const std::size_t units = n / unit;
    std::vector<std::size_t> offset(std::size_t(threads) + 1);
    for (int t = 0; t <= threads; ++t)
        offset[std::size_t(t)] = units * std::size_t(t) / std::size_t(threads) * unit;

    auto perThread = [&](auto &&work) {
        std::vector<std::jthread> helpers;
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back(work, t);
        work(0);
    };

    std::vector<quint16> starts(std::size_t(threads) + 1, 0);
    std::vector<quint16> partEnds(std::size_t(threads), 0);
    if (threads > 1) {
        perThread([&](int t) {
            if (t + 1 < threads)
                partEnds[std::size_t(t)] = endOf(kernel, in + offset[std::size_t(t)],
                                                 offset[std::size_t(t) + 1] - offset[std::size_t(t)], keys, 0);
        });
    }
    starts[0] = state;
    for (std::size_t t = 0; t + 1 < std::size_t(threads); ++t)
        starts[t + 1] = quint16(power(keys.multiplier, offset[t + 1] - offset[t]) * starts[t] + partEnds[t]);

    perThread([&](int t) {
        const std::size_t from = offset[std::size_t(t)], to = offset[std::size_t(t) + 1];
        const quint16 end = decryptUnits(kernel, in + from, out + from, to - from, keys, starts[std::size_t(t)]);
        if (t + 1 == threads)
            starts[std::size_t(threads)] = end;
    });
    return starts[std::size_t(threads)];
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
    case Kernel::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }
    return false;
}

Kernel bestKernel()
{
    static const Kernel best = supports(Kernel::Avx512) ? Kernel::Avx512
                               : supports(Kernel::Avx2) ? Kernel::Avx2
                                                        : Kernel::Sse2;
    return best;
}

quint16 decryptWith(Kernel kernel, std::span<const quint8> in, std::span<quint8> out, Keys keys,
                    quint16 state, int threads)
{
    Q_ASSERT(out.size() == in.size());
    Q_ASSERT(supports(kernel));
    const std::size_t n = in.size();
    const CipherLanesKernels::LaneKernel *lanes = laneKernel(kernel);
    if (!lanes)
        return decryptSerial(in.data(), out.data(), n, keys, state);
    const std::size_t unit = std::size_t(lanes->lanes) * laneUnit;
    const std::size_t body = n / unit * unit;
    if (threads <= 0) {
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t two = 2;
        threads = int(std::min({cores, two, std::max<std::size_t>(1, n / minBytesPerThread)}));
    }
    threads = int(std::min<std::size_t>(std::size_t(threads), std::max<std::size_t>(1, body / unit)));
    if (body > 0)
        state = decryptLanes(*lanes, in.data(), out.data(), body, keys, state, threads);
    // Less than a unit is left: narrower lanes, and the plain loop at the end.
    const auto rest = [&](auto span) { return span.subspan(body); };
    if (kernel != Kernel::Sse2)
        return decryptWith(Kernel::Sse2, rest(in), rest(out), keys, state, 1);
    return decryptSerial(in.data() + body, out.data() + body, n - body, keys, state);
}

quint16 decrypt(std::span<const quint8> in, std::span<quint8> out, Keys keys, quint16 state)
{
    return decryptWith(bestKernel(), in, out, keys, state);
}

} // namespace CipherTransform
