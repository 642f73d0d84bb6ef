#include "encryption/ChunkPipeline.h"

#include "encryption/FileCipher.h"

#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// Smaller files gain nothing from letting go of what they read.
constexpr qint64 largeBytes = qint64(4) << 20;
// What the ring of buffers may take at most, unless four chunks need more.
constexpr qint64 ringBudget = qint64(40) << 20;
constexpr int maxWorkers = 8;

// The start of the page that `offset` falls in.
qint64 wholePages(qint64 offset)
{
    static const qint64 page = std::max(4096L, ::sysconf(_SC_PAGESIZE));
    return offset / page * page;
}

// The output goes through the page cache, and each chunk's write-back to the
// disk starts as soon as it is written, so that the final sync has little
// left to wait for. Writing past the page cache (O_DIRECT) was measured
// against this on both engines: one direct write at a time keeps the disk
// waiting between chunks, and decryption took half as long again or more.
//
// Write-back is started only for whole pages. A chunk that ends inside a page
// (a sealed file's chunks follow its header, so all of them do) would else
// send that page to the disk, and the next chunk would dirty it again while
// it is still under way; the kernel then skips it and the final sync writes
// a thousand such pages one by one, each a request of its own.
class OutputWriter
{
public:
    explicit OutputWriter(QIODevice &output) : m_output(output)
    {
        auto *file = qobject_cast<QFileDevice *>(&output);
        if (!file || !(file->openMode() & QIODevice::Unbuffered))
            return;
        m_fd = file->handle();
        m_offset = file->pos();
        m_started = wholePages(m_offset);
    }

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

private:
    QIODevice &m_output;
    int m_fd = -1;
    qint64 m_offset = 0;
    qint64 m_started = 0; // write-back was started for the bytes before it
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

using Buffer = std::unique_ptr<quint8[]>;

// Chunks pass through a ring of slots: the reader fills slot k % ring with
// chunk k once chunk k - ring is written, a worker turns it into its output,
// the writer writes that in order. Every counter and flag is guarded by one
// mutex. Each kind of stage waits on a condition of its own and a change wakes
// only the stages that wait for it: waking all ten threads at every change
// took about a twentieth of a run's processor time in the wake-ups alone.
class Run
{
public:
    Run(const ChunkPipeline::Layout &layout, int workers) : m_layout(layout), m_workers(workers)
    {
        const qint64 fit = ringBudget / std::max<qint64>(1, layout.capacity * (layout.inPlace ? 1 : 2));
        m_ring = int(std::clamp<qint64>(fit, 4, std::max(4, 2 * workers)));
        m_workers = std::clamp(workers, 1, m_ring - 2);
        m_slots.resize(std::size_t(m_ring));
        for (Slot &s : m_slots) {
            s.in = std::make_unique_for_overwrite<quint8[]>(std::size_t(std::max<qsizetype>(1, layout.capacity)));
            if (!layout.inPlace)
                s.out = std::make_unique_for_overwrite<quint8[]>(std::size_t(std::max<qsizetype>(1, layout.capacity)));
        }
    }

    int workers() const { return m_workers; }

    struct Slot
    {
        Buffer in;
        Buffer out;
        qsizetype outLength = 0;
        qint64 ready = -1; // the chunk whose output the slot holds
    };
    Slot &slot(qint64 k) { return m_slots[std::size_t(k % m_ring)]; }
    quint8 *output(Slot &s) { return s.out ? s.out.get() : s.in.get(); }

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
    bool waitToWrite(qint64 k)
    {
        std::unique_lock lock(m_mutex);
        m_transformedDone.wait(lock, [&] { return k >= m_stopAt || slot(k).ready == k; });
        return k < m_stopAt;
    }
    // The next chunk for a worker, or -1 when none is left.
    qint64 claim()
    {
        const std::lock_guard lock(m_mutex);
        return m_claimed < std::min(m_layout.chunks, m_stopAt) ? m_claimed++ : -1;
    }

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
    void written(qint64)
    {
        changed(m_slotFree, [&] { ++m_written; });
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
    int m_ring = 4;
    std::vector<Slot> m_slots;

    std::mutex m_mutex;
    // The reader waits for a free slot, the workers for a chunk read, and the
    // writer and the caller's thread for a chunk transformed (the caller also
    // for the stages' end).
    std::condition_variable m_slotFree;
    std::condition_variable m_readDone;
    std::condition_variable m_transformedDone;
    qint64 m_read = 0;
    qint64 m_claimed = 0;
    qint64 m_transformed = 0;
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
    Run r(layout, workers);
    InputReader in(input, layout.plainTotal);
    std::vector<std::jthread> stages;
    // Room for every stage first: a started thread must not be dropped (and
    // joined while it waits) because the list could not grow.
    stages.reserve(std::size_t(2 + r.workers()));
    r.stagesStarted(2 + r.workers());
    try {
        stages.push_back(stageThread(r, [&](qint64 &at) {
            for (at = 0; at < layout.chunks; ++at) {
                if (!r.waitToRead(at))
                    return;
                in.read(r.slot(at).in.get(), layout.inLength(at));
                r.read(at);
            }
        }));
        for (int w = 0; w < r.workers(); ++w) {
            stages.push_back(stageThread(r, [&](qint64 &at) {
                while ((at = r.claim()) >= 0) {
                    if (!r.waitToTransform(at))
                        return;
                    Run::Slot &s = r.slot(at);
                    r.transformed(at, transform(at, s.in.get(), layout.inLength(at), r.output(s)));
                }
            }));
        }
        stages.push_back(stageThread(r, [&](qint64 &at) {
            OutputWriter out(output);
            for (at = 0; at < layout.chunks; ++at) {
                if (!r.waitToWrite(at))
                    return;
                Run::Slot &s = r.slot(at);
                out.write(r.output(s), s.outLength);
                r.written(at);
            }
        }));
    } catch (...) {
        // A thread that could not be started: the ones that were end, and
        // the ones that were not are counted as ended.
        r.fail(-1, std::current_exception());
        for (std::size_t i = stages.size(); i < std::size_t(2 + r.workers()); ++i)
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
    if (const std::exception_ptr failure = r.failure())
        std::rethrow_exception(failure);
}
