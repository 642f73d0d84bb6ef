#include "encryption/ChunkPipeline.h"

#include "encryption/FileCipher.h"
#include "platform/AppError.h"

#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Smaller files gain nothing from letting go of what they read, nor from
// writing past the page cache.
constexpr qint64 largeBytes = qint64(4) << 20;
// What the ring of buffers may take at most, unless four chunks need more.
constexpr qint64 ringBudget = qint64(40) << 20;
constexpr int maxWorkers = 8;
// Direct writes under way at once: one at a time leaves the disk idle while
// the next is prepared. Each write takes a few chunks that follow each other
// in the file, as a disk's request holds up to a few MiB. Four writes of four
// chunks each did best when measured; eight writes under way were slower.
constexpr int directWriters = 4;
constexpr int chunksPerDirectWrite = 4;
// Direct writes start, end and sit in memory on this boundary, which covers
// the logical blocks of every disk the program meets (512 or 4096 bytes).
constexpr qsizetype blockBytes = 4096;
constexpr qsizetype hugePageBytes = qsizetype(2) << 20;

// The start of the page that `offset` falls in.
qint64 wholePages(qint64 offset)
{
    static const qint64 page = std::max(4096L, ::sysconf(_SC_PAGESIZE));
    return offset / page * page;
}

struct FreeMemory
{
    void operator()(quint8 *p) const { std::free(p); }
};
using Buffer = std::unique_ptr<quint8[], FreeMemory>;

// Memory that a direct write may take its bytes from.
Buffer alignedBuffer(qsizetype bytes)
{
    const std::size_t rounded = std::size_t((std::max<qsizetype>(bytes, 1) + blockBytes - 1) / blockBytes * blockBytes);
    void *p = std::aligned_alloc(std::size_t(blockBytes), rounded);
    if (!p)
        throw std::bad_alloc();
    return Buffer(static_cast<quint8 *>(p));
}

// A large output whose chunks' places are known ahead is written past the
// page cache (O_DIRECT) from the ring's own buffers, several writes at once,
// into space reserved for the whole file first. Nothing is copied into the
// page cache, nothing waits there to be written back, and the final sync has
// only the file's last partial block and its metadata left. Each write
// covers whole blocks: the block a chunk shares with the next one waits in a
// small buffer of its own and goes with the next chunk, and the file's last
// partial block goes through the page cache. Where the file system refuses
// direct writes, the same bytes go through the page cache instead.
//
// Any other file goes through the page cache, each chunk's write-back to the
// disk started as soon as it is written, so that the final sync has little
// left to wait for. Write-back is started only for whole pages. A chunk that
// ends inside a page (a sealed file's chunks follow its header, so all of
// them do) would else send that page to the disk, and the next chunk would
// dirty it again while it is still under way; the kernel then skips it and
// the final sync writes a thousand such pages one by one, each a request of
// its own.
class OutputWriter
{
public:
    // `total` is how many bytes the run writes, or -1 when that is not known.
    OutputWriter(QIODevice &output, qint64 total) : m_output(output)
    {
        auto *file = qobject_cast<QFileDevice *>(&output);
        if (!file || !(file->openMode() & QIODevice::Unbuffered))
            return;
        m_fd = file->handle();
        m_offset = file->pos();
        m_started = wholePages(m_offset);
        if (m_fd >= 0 && total >= largeBytes)
            openDirect(total);
    }
    ~OutputWriter()
    {
        if (m_direct >= 0)
            ::close(m_direct);
    }
    OutputWriter(const OutputWriter &) = delete;
    OutputWriter &operator=(const OutputWriter &) = delete;

    bool direct() const { return m_direct >= 0; }
    // Where the run's first byte goes in the file.
    qint64 start() const { return m_offset; }

    // Through the page cache: writes the next chunk's output at once.
    void write(const quint8 *data, qsizetype length)
    {
        if (length == 0)
            return;
        FileCipher::writeExactly(m_output, data, length);
        m_offset += length;
        const qint64 whole = wholePages(m_offset);
        if (m_fd < 0 || whole == m_started)
            return;
        ::sync_file_range(m_fd, m_started, whole - m_started, SYNC_FILE_RANGE_WRITE);
        m_started = whole;
    }

    struct Blocks
    {
        const quint8 *data = nullptr;
        qsizetype length = 0;
        qint64 offset = 0;
    };
    // Past the page cache, for the chunks in order: the next chunk's output
    // at `data`, with a block's room before it and placed in memory as it is
    // in the file, becomes whole blocks to write (see writeBlocks), and what
    // it leaves of its last block is kept for the next.
    Blocks assemble(quint8 *data, qsizetype length)
    {
        const qint64 offset = m_carryStart + m_carryLength;
        const qint64 end = offset + length;
        const qint64 whole = end / blockBytes * blockBytes;
        if (whole == m_carryStart) {
            // The chunk ends in the block it began in.
            std::memcpy(m_carry.get() + m_carryLength, data, std::size_t(length));
            m_carryLength += length;
            return {};
        }
        quint8 *from = data - m_carryLength;
        std::memcpy(from, m_carry.get(), std::size_t(m_carryLength));
        const Blocks blocks{from, qsizetype(whole - m_carryStart), m_carryStart};
        m_carryLength = qsizetype(end - whole);
        std::memcpy(m_carry.get(), data + (whole - offset), std::size_t(m_carryLength));
        m_carryStart = whole;
        return blocks;
    }
    // Writes blocks that follow each other in the file, in one request where
    // the system takes it; may run on several threads at once.
    void writeBlocks(const std::vector<Blocks> &list) const
    {
        std::array<iovec, chunksPerDirectWrite> pieces{};
        std::size_t n = 0;
        qint64 offset = -1;
        qsizetype total = 0;
        for (const Blocks &b : list) {
            if (b.length == 0)
                continue;
            if (offset < 0)
                offset = b.offset;
            Q_ASSERT(n < pieces.size() && b.offset == offset + total);
            pieces[n++] = {const_cast<quint8 *>(b.data), std::size_t(b.length)};
            total += b.length;
        }
        if (total == 0)
            return;
        ssize_t done = 0;
        do
            done = ::pwritev(m_direct, pieces.data(), int(n), offset);
        while (done < 0 && errno == EINTR);
        if (done == total)
            return;
        // Refused (or cut short) past the page cache: the rest goes through it.
        qsizetype skip = std::max<qsizetype>(0, done);
        for (const Blocks &b : list) {
            if (skip >= b.length) {
                skip -= b.length;
                continue;
            }
            writeBuffered(b.data + skip, b.length - skip, b.offset + skip);
            skip = 0;
        }
    }
    // Past the page cache, once the writes ended: writes the last partial
    // block, and leaves the device at the end of what was written. A run
    // that stopped early is cut back to the chunks it finished.
    void finish(bool complete)
    {
        if (!direct())
            return;
        const qint64 end = m_carryStart + m_carryLength;
        if (complete) {
            writeBuffered(m_carry.get(), m_carryLength, m_carryStart);
            // The space reserved ahead came from the layout's own count of
            // the output: the file ends where the writes did, whatever it said.
            if (end != m_reservedEnd && ::ftruncate(m_fd, end) != 0)
                throw AppError::cannotWrite(FileCipher::nameOf(m_output), qt_error_string(errno));
        } else if (::pwrite(m_fd, m_carry.get(), std::size_t(m_carryLength), m_carryStart) < 0
                 || ::ftruncate(m_fd, end) != 0) {
            // The run failed already; its failure is the one reported.
        }
        m_output.seek(end);
    }

private:
    void openDirect(qint64 total)
    {
        // The block the run's first byte falls in may hold what was written
        // before the run (a sealed file's header): its own bytes go with the
        // first direct write.
        const qint64 first = m_offset / blockBytes * blockBytes;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        m_carry = alignedBuffer(blockBytes);
        m_carryStart = first;
        m_carryLength = qsizetype(m_offset - first);
        if (m_carryLength > 0) {
            const int reading = ::open(self.constData(), O_RDONLY | O_CLOEXEC);
            const bool read = reading >= 0
                              && ::pread(reading, m_carry.get(), std::size_t(m_carryLength), first) == m_carryLength;
            if (reading >= 0)
                ::close(reading);
            if (!read)
                return;
        }
        m_direct = ::open(self.constData(), O_WRONLY | O_DIRECT | O_CLOEXEC);
        // Space for the whole output at once: the writes then only fill it.
        // Where that fails, the writes themselves find the space.
        if (m_direct >= 0 && ::fallocate(m_fd, 0, m_offset, total) == 0)
            m_reservedEnd = m_offset + total;
    }

    void writeBuffered(const quint8 *data, qsizetype length, qint64 offset) const
    {
        qsizetype done = 0;
        while (done < length) {
            const ssize_t n = ::pwrite(m_fd, data + done, std::size_t(length - done), offset + done);
            if (n > 0)
                done += n;
            else if (n == 0 || errno != EINTR)
                throw AppError::cannotWrite(FileCipher::nameOf(m_output), qt_error_string(n == 0 ? ENOSPC : errno));
        }
    }

    QIODevice &m_output;
    int m_fd = -1;
    qint64 m_offset = 0;
    qint64 m_started = 0; // write-back was started for the bytes before it
    int m_direct = -1;    // the same file, opened to write past the page cache
    // The bytes of the block the next chunk starts in, from its start.
    Buffer m_carry;
    qint64 m_carryStart = 0;
    qsizetype m_carryLength = 0;
    qint64 m_reservedEnd = -1; // where the space reserved ahead ends, if it was
};

// A large input is read once: ask for it well ahead, and let go of each
// chunk's cached pages once read (a page shared with the next chunk once that
// is read too). Else closing an input that the run has replaced frees all of
// them at once, after the run, and they only push out pages worth keeping.
class InputReader
{
public:
    InputReader(QIODevice &input, qint64 size) : m_input(input)
    {
        const auto *file = qobject_cast<const QFileDevice *>(&input);
        m_fd = file ? file->handle() : -1;
        m_drop = m_fd >= 0 && size >= largeBytes;
        if (m_fd >= 0)
            ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        m_dropped = wholePages(input.pos());
    }

    void read(quint8 *data, qsizetype length)
    {
        FileCipher::readExactly(m_input, data, length);
        const qint64 whole = wholePages(m_input.pos());
        if (m_drop && whole > m_dropped) {
            ::posix_fadvise(m_fd, m_dropped, whole - m_dropped, POSIX_FADV_DONTNEED);
            m_dropped = whole;
        }
    }

private:
    QIODevice &m_input;
    int m_fd = -1;
    bool m_drop = false;
    qint64 m_dropped = 0; // the pages before it were let go of
};


// Chunks pass through a ring of slots: the reader fills slot k % ring with
// chunk k once chunk k - ring is written, a worker turns it into its output,
// the writers take the outputs in order and write them, several at once when
// they go past the page cache. Every counter and flag is guarded by one mutex.
// Each kind of stage waits on a condition of its own and a change wakes only
// the stages that wait for it: waking all the threads at every change took
// about a twentieth of a run's processor time in the wake-ups alone.
class Run
{
public:
    // Each writer takes `group` chunks at a time; `direct` when they write
    // past the page cache.
    Run(const ChunkPipeline::Layout &layout, int workers, int writers, int group, bool direct)
        : m_layout(layout), m_workers(workers), m_writers(writers), m_group(group)
    {
        const qint64 fit = ringBudget / std::max<qint64>(1, layout.capacity * (layout.inPlace ? 1 : 2));
        m_ring = int(std::clamp<qint64>(fit, 4, std::max(4, 2 * workers + writers * group)));
        m_workers = std::clamp(workers, 1, m_ring - 2);
        m_writers = std::clamp(writers, 1, m_ring - 2);
        m_slots.resize(std::size_t(m_ring));
        // A block's room on either side, for the bytes a chunk shares with
        // its neighbours in the file (see OutputWriter::assemble).
        const qsizetype room = (layout.capacity + 2 * blockBytes + blockBytes - 1) / blockBytes * blockBytes;
        const qsizetype perSlot = room * (layout.inPlace ? 1 : 2);
        // All the slots in one piece of memory, for direct writes in huge
        // pages where the system gives them: a direct write is taken from
        // memory a page at a time, and in small pages a disk's request holds
        // half a MiB or less.
        const qsizetype bytes = (perSlot * m_ring + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
        void *p = std::aligned_alloc(std::size_t(hugePageBytes), std::size_t(bytes));
        if (!p)
            throw std::bad_alloc();
        m_memory.reset(static_cast<quint8 *>(p));
        if (direct)
            ::madvise(p, std::size_t(bytes), MADV_HUGEPAGE);
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            m_slots[i].in = m_memory.get() + qsizetype(i) * perSlot;
            if (!layout.inPlace)
                m_slots[i].out = m_slots[i].in + room;
        }
    }

    int workers() const { return m_workers; }
    int writers() const { return m_writers; }
    int group() const { return m_group; }

    struct Slot
    {
        quint8 *in = nullptr;
        quint8 *out = nullptr;
        // Where the chunk starts in both buffers: a block in, and as far
        // again as its output lies past a block's start in the file.
        qsizetype at = blockBytes;
        qsizetype outLength = 0;
        qint64 ready = -1;   // the chunk whose output the slot holds
        qint64 written = -1; // the chunk whose output left the slot
    };
    Slot &slot(qint64 k) { return m_slots[std::size_t(k % m_ring)]; }
    quint8 *input(Slot &s) { return s.in + s.at; }
    quint8 *output(Slot &s) { return (s.out ? s.out : s.in) + s.at; }

    // Each wait returns false once chunk k is not to be done any more.
    bool waitToRead(qint64 k)
    {
        std::unique_lock lock(m_mutex);
        m_slotFree.wait(lock, [&] { return k >= m_stopAt || k < m_ring || m_written > k - m_ring; });
        return k < m_stopAt;
    }
    bool waitToTransform(qint64 k)
    {
        std::unique_lock lock(m_mutex);
        m_readDone.wait(lock, [&] { return k >= m_stopAt || m_read > k; });
        return k < m_stopAt;
    }
    // Until chunk k is transformed and every chunk before it taken by a writer.
    bool waitToWrite(qint64 k)
    {
        std::unique_lock lock(m_mutex);
        m_transformedDone.wait(lock, [&] { return k >= m_stopAt || (slot(k).ready == k && m_taken == k); });
        return k < m_stopAt;
    }
    // The next chunk for a worker, or for a writer, or -1 when none is left.
    qint64 claim() { return claimNext(m_claimed, 1); }
    // The first of the next group of chunks for a writer.
    qint64 claimWrite() { return claimNext(m_writeClaimed, m_group); }

    void read(qint64)
    {
        changed(m_readDone, [&] { ++m_read; });
    }
    void transformed(qint64 k, qsizetype outLength)
    {
        changed(m_transformedDone, [&] {
            Slot &s = slot(k);
            s.outLength = outLength;
            s.ready = k;
            // Chunks finish in any order; the progress follows the unbroken prefix.
            while (m_transformed < m_layout.chunks && slot(m_transformed).ready == m_transformed)
                ++m_transformed;
        });
    }
    // A writer has what it needs of chunk k; the next chunk's turn.
    void taken(qint64)
    {
        changed(m_transformedDone, [&] { ++m_taken; });
    }
    void written(qint64 k)
    {
        changed(m_slotFree, [&] {
            slot(k).written = k;
            // Writes end in any order; a slot is free once its chunk and all before it are written.
            while (m_written < m_layout.chunks && slot(m_written).written == m_written)
                ++m_written;
        });
    }
    // The failure of chunk k, or of the whole run for k < 0; the earliest chunk's wins.
    void fail(qint64 k, std::exception_ptr failure)
    {
        changedForAll([&] {
            const qint64 at = std::max<qint64>(k, -1);
            if (at < m_stopAt) {
                m_stopAt = at;
                m_failure = failure;
            }
        });
    }
    void stageEnded()
    {
        changed(m_transformedDone, [&] { --m_running; });
    }
    void stagesStarted(int n)
    {
        const std::lock_guard lock(m_mutex);
        m_running = n;
    }

    // For the caller's thread: waits until chunk k is transformed (true), or
    // the run stopped before it (false).
    bool waitTransformed(qint64 k)
    {
        std::unique_lock lock(m_mutex);
        m_transformedDone.wait(lock, [&] { return k >= m_stopAt || m_transformed > k; });
        return k < m_stopAt;
    }
    void waitStagesEnded()
    {
        std::unique_lock lock(m_mutex);
        m_transformedDone.wait(lock, [&] { return m_running == 0; });
    }
    std::exception_ptr failure()
    {
        const std::lock_guard lock(m_mutex);
        return m_failure;
    }

private:
    qint64 claimNext(qint64 &next, int step)
    {
        const std::lock_guard lock(m_mutex);
        if (next >= std::min(m_layout.chunks, m_stopAt))
            return -1;
        const qint64 claimed = next;
        next += step;
        return claimed;
    }
    template<typename F>
    void changed(std::condition_variable &waiting, F &&change)
    {
        {
            const std::lock_guard lock(m_mutex);
            change();
        }
        waiting.notify_all();
    }
    // A stop concerns every stage.
    template<typename F>
    void changedForAll(F &&change)
    {
        changed(m_slotFree, change);
        m_readDone.notify_all();
        m_transformedDone.notify_all();
    }

    const ChunkPipeline::Layout &m_layout;
    int m_workers;
    int m_writers;
    int m_group;
    int m_ring = 4;
    Buffer m_memory;
    std::vector<Slot> m_slots;

    std::mutex m_mutex;
    // The reader waits for a free slot, the workers for a chunk read, and the
    // writers and the caller's thread for a chunk transformed (the writers
    // also for their turn, the caller also for the stages' end).
    std::condition_variable m_slotFree;
    std::condition_variable m_readDone;
    std::condition_variable m_transformedDone;
    qint64 m_read = 0;
    qint64 m_claimed = 0;
    qint64 m_transformed = 0;
    qint64 m_writeClaimed = 0;
    qint64 m_taken = 0;
    qint64 m_written = 0;
    int m_running = 0;
    qint64 m_stopAt = std::numeric_limits<qint64>::max();
    std::exception_ptr m_failure;
};

// Runs `stage` on a thread of its own, turning its exception into the failure
// of the chunk it was at (`at`), and telling the run when it ends.
template<typename F>
std::jthread stageThread(Run &run, F stage)
{
    return std::jthread([&run, stage] {
        qint64 at = -1;
        try {
            stage(at);
        } catch (...) {
            run.fail(at, std::current_exception());
        }
        run.stageEnded();
    });
}

// How many bytes the whole run writes, or -1 when the layout does not say.
qint64 outputTotal(const ChunkPipeline::Layout &layout)
{
    if (!layout.outLength)
        return -1;
    qint64 total = 0;
    for (qint64 k = 0; k < layout.chunks; ++k)
        total += layout.outLength(k);
    return total;
}

} // namespace

int ChunkPipeline::workersFor(qint64 chunks)
{
    // The cores this process may use, which a taskset or a container may
    // narrow below the machine's.
    cpu_set_t usable;
    CPU_ZERO(&usable);
    const int cores = ::sched_getaffinity(0, sizeof(usable), &usable) == 0
                          ? std::max(1, CPU_COUNT(&usable))
                          : int(std::max(1u, std::thread::hardware_concurrency()));
    return int(std::clamp<qint64>(chunks, 1, std::min(cores, maxWorkers)));
}

void ChunkPipeline::run(QIODevice &input, QIODevice &output, const Layout &layout, const Transform &transform,
                        int workers, const Progress &progress)
{
    if (layout.chunks <= 0)
        return;
    OutputWriter out(output, outputTotal(layout));
    Run r(layout, workers, out.direct() ? directWriters : 1, out.direct() ? chunksPerDirectWrite : 1, out.direct());
    InputReader in(input, layout.plainTotal);
    std::vector<std::jthread> stages;
    const int stageCount = 1 + r.workers() + r.writers();
    // Room for every stage first: a started thread must not be dropped (and
    // joined while it waits) because the list could not grow.
    stages.reserve(std::size_t(stageCount));
    r.stagesStarted(stageCount);
    try {
        stages.push_back(stageThread(r, [&](qint64 &at) {
            qint64 outAt = out.start();
            for (at = 0; at < layout.chunks; ++at) {
                if (!r.waitToRead(at))
                    return;
                Run::Slot &s = r.slot(at);
                s.at = blockBytes + qsizetype(outAt % blockBytes);
                if (layout.outLength)
                    outAt += layout.outLength(at);
                in.read(r.input(s), layout.inLength(at));
                r.read(at);
            }
        }));
        for (int w = 0; w < r.workers(); ++w) {
            stages.push_back(stageThread(r, [&](qint64 &at) {
                while ((at = r.claim()) >= 0) {
                    if (!r.waitToTransform(at))
                        return;
                    Run::Slot &s = r.slot(at);
                    const qsizetype length = transform(at, r.input(s), layout.inLength(at), r.output(s));
                    Q_ASSERT(!layout.outLength || length == layout.outLength(at));
                    r.transformed(at, length);
                }
            }));
        }
        for (int w = 0; w < r.writers(); ++w) {
            stages.push_back(stageThread(r, [&](qint64 &at) {
                std::vector<OutputWriter::Blocks> blocks;
                blocks.reserve(std::size_t(r.group()));
                qint64 first = 0;
                while ((first = r.claimWrite()) >= 0) {
                    // The group's chunks in turn, then all of them in one write;
                    // a stop still writes the ones taken before it.
                    blocks.clear();
                    bool stopped = false;
                    const qint64 end = std::min(layout.chunks, first + r.group());
                    for (at = first; at < end && !stopped; ++at) {
                        stopped = !r.waitToWrite(at);
                        if (stopped)
                            break;
                        Run::Slot &s = r.slot(at);
                        if (out.direct())
                            blocks.push_back(out.assemble(r.output(s), s.outLength));
                        else
                            out.write(r.output(s), s.outLength);
                        r.taken(at);
                    }
                    const qint64 taken = at;
                    at = first;
                    out.writeBlocks(blocks);
                    for (qint64 k = first; k < taken; ++k)
                        r.written(k);
                    if (stopped)
                        return;
                }
            }));
        }
    } catch (...) {
        // A thread that could not be started: the ones that were end, and
        // the ones that were not are counted as ended.
        r.fail(-1, std::current_exception());
        for (std::size_t i = stages.size(); i < std::size_t(stageCount); ++i)
            r.stageEnded();
    }

    try {
        qint64 plainDone = 0;
        int shown = 0;
        for (qint64 k = 0; k < layout.chunks && r.waitTransformed(k); ++k) {
            plainDone += layout.plainLength(k);
            if (plainDone == 0)
                continue;
            const int percent = int((plainDone - 1) * 100 / layout.plainTotal + 1);
            if (progress && percent != shown) {
                shown = percent;
                progress(percent);
            }
        }
    } catch (...) {
        r.fail(-1, std::current_exception());
    }
    r.waitStagesEnded();
    stages.clear();
    try {
        out.finish(!r.failure());
    } catch (...) {
        r.fail(-1, std::current_exception());
    }
    if (const std::exception_ptr failure = r.failure())
        std::rethrow_exception(failure);
}
