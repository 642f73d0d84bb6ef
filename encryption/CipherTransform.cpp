#include "encryption/CipherTransform.h"

#include "encryption/CipherLanesKernels.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace CipherTransform {

namespace {

// The state is kept in the upper half of a 32-bit register: the product then
// wraps modulo 65536 by itself and no masking step stands in the serial chain.
// Both directions chain through the cipher byte; encryption computes the part
// that needs only the old state off the chain (shift, xor, multiply, add).
template<bool decrypting>
quint16 serial(const quint8 *in, quint8 *out, std::size_t n, Keys keys, quint16 state)
{
    quint32 s = quint32(state) << 16;
    const quint32 mul = keys.multiplier;
    const quint32 mulHigh = quint32(keys.multiplier) << 16;
    const quint32 addHigh = quint32(keys.addend) << 16;
    for (std::size_t i = 0; i < n; ++i) {
        if constexpr (decrypting) {
            const quint32 c = in[i];
            out[i] = quint8(c ^ (s >> 24));
            s = s * mul + (c * mulHigh + addHigh);
        } else {
            const quint32 next = s * mul + addHigh; // off the chain: needs only the old state
            const quint32 c = in[i] ^ (s >> 24);
            out[i] = quint8(c);
            s = next + c * mulHigh;
        }
    }
    return quint16(s >> 16);
}
constexpr auto encryptSerial = serial<false>;
constexpr auto decryptSerial = serial<true>;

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

// The share of work the threads claim in turn: small enough that a thread
// held back by the system delays little, and that its second pass finds the
// block still in the cache; large enough that claiming costs nothing.
constexpr std::size_t sharedBlockBytes = std::size_t(512) << 10;
// Below this a second thread costs more than it saves.
constexpr std::size_t minBytesPerThread = std::size_t(512) << 10;
// Out of place, an output this large outgrows the caches anyway: its stores go
// straight to memory, which saves reading the old contents first.
constexpr std::size_t streamingBytes = std::size_t(4) << 20;

// The state a run of `lanes` lanes of m bytes ends in, from `state`, given each
// lane's end from 0: every lane maps K to multiplier^m * K + end(0).
quint16 chain(const quint16 *ends, std::size_t lanes, std::size_t m, Keys keys, quint16 state)
{
    const quint32 a = power(keys.multiplier, m);
    for (std::size_t l = 0; l < lanes; ++l)
        state = quint16(a * state + ends[l]);
    return state;
}

// Where a stretch of whole lane units ends from `state`, reading it only.
quint16 endOf(const CipherLanesKernels::LaneKernel &kernel, const quint8 *in, std::size_t n, Keys keys,
              quint16 state)
{
    quint16 ends[64];
    const std::size_t m = n / std::size_t(kernel.lanes);
    kernel.ends(in, std::ptrdiff_t(m), keys, ends);
    return chain(ends, std::size_t(kernel.lanes), m, keys, state);
}

quint16 runKernel(const CipherLanesKernels::LaneKernel &kernel, bool streaming, const quint8 *in, quint8 *out,
                  std::size_t n, Keys keys, quint16 state)
{
    return (streaming ? kernel.runStreaming : kernel.run)(in, out, std::ptrdiff_t(n), keys, state);
}

// Decrypts whole registers, with more threads in blocks claimed in turn. A
// block whose start is not yet known when claimed is first read for where it
// ends from 0, and that map is published; its start then follows from the
// blocks before it, the nearest with a known end and the maps in between.
// A block whose start is known (always so on a thread left alone) is decrypted
// at once. Every thread reads only the bytes of its own blocks, so the output
// may be the input, and a thread that the system holds back delays the others
// by at most the block it holds.
quint16 decryptBody(const CipherLanesKernels::LaneKernel &kernel, bool streaming, const quint8 *in, quint8 *out,
                    std::size_t n, Keys keys, quint16 state, int threads)
{
    const std::size_t unit = std::size_t(kernel.lanes) * CipherLanesKernels::laneUnitBytes;
    const std::size_t block = std::max(unit, sharedBlockBytes / unit * unit);
    const std::size_t blocks = (n + block - 1) / block;
    if (threads < 2 || blocks < 2)
        return runKernel(kernel, streaming, in, out, n, keys, state);

    // Per block: nothing yet, the map from 0 (its end when it starts at 0), or its end.
    constexpr quint32 mapKnown = 1u << 16, endKnown = 2u << 16;
    std::vector<std::atomic<quint32>> status(blocks);
    const quint32 blockPower = power(keys.multiplier, block); // every block but the last has this length

    const auto startOf = [&](std::size_t j) {
        quint32 mul = 1, add = 0; // the blocks between: K -> mul * K + add
        for (std::size_t k = j - 1;; --k) {
            quint32 s = status[k].load();
            while (s == 0) {
                status[k].wait(0);
                s = status[k].load();
            }
            if (s & endKnown)
                return quint16(mul * (s & 0xFFFFu) + add);
            add = (mul * (s & 0xFFFFu) + add) & 0xFFFFu;
            mul = (mul * blockPower) & 0xFFFFu;
        }
    };
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t j; (j = next.fetch_add(1)) < blocks;) {
            const std::size_t from = j * block, length = std::min(block, n - from);
            const quint32 before = j == 0 ? endKnown | state : status[j - 1].load();
            quint16 start = quint16(before);
            if (!(before & endKnown)) {
                if (j + 1 < blocks) {
                    status[j].store(mapKnown | endOf(kernel, in + from, length, keys, 0));
                    status[j].notify_all();
                }
                start = startOf(j);
            }
            status[j].store(endKnown | runKernel(kernel, streaming, in + from, out + from, length, keys, start));
            status[j].notify_all();
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back(work);
        work();
    }
    return quint16(status[blocks - 1].load());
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
    const std::size_t width = std::size_t(lanes->vectorBytes);
    const bool streaming = in.data() != out.data() && n >= streamingBytes;
    // Streaming stores need an aligned output: the plain loop takes the bytes before it.
    const std::size_t head =
        streaming ? (width - reinterpret_cast<std::uintptr_t>(out.data()) % width) % width : 0;
    state = decryptSerial(in.data(), out.data(), head, keys, state);
    const std::size_t body = (n - head) / width * width;
    if (threads <= 0) {
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t two = 2;
        threads = int(std::min({cores, two, std::max<std::size_t>(1, n / minBytesPerThread)}));
    }
    state = decryptBody(*lanes, streaming, in.data() + head, out.data() + head, body, keys, state, threads);
    const std::size_t done = head + body;
    return decryptSerial(in.data() + done, out.data() + done, n - done, keys, state);
}

quint16 decrypt(std::span<const quint8> in, std::span<quint8> out, Keys keys, quint16 state)
{
    return decryptWith(bestKernel(), in, out, keys, state);
}

} // namespace CipherTransform
