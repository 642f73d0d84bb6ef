// Streams an input through a transform into an output in constant memory, a
// chunk at a time, for both file engines: one thread reads the chunks, one or
// more workers transform them, the writers write them in order, and the
// caller's thread reports progress. Each engine supplies its chunk layout and
// its transform; how the input is read and the output written (page cache,
// early write-back, direct writes) is decided here, once for both.
//
// A refused chunk stops the run from that chunk on. The chunks before it are
// still finished, so that the failure thrown is always the first chunk's,
// however the workers happened to be scheduled, and the output holds only
// whole chunks that passed before the one refused.
#pragma once

#include <QtGlobal>

#include <functional>

class QIODevice;

namespace ChunkPipeline {

struct Layout
{
    qint64 chunks = 0;
    // The most bytes a chunk takes in its buffer, as read or as transformed.
    qsizetype capacity = 0;
    // The transform writes its output over its input in the same buffer.
    bool inPlace = true;
    // How many bytes chunk k takes as read, and how many plain bytes it holds
    // (for the progress), out of `plainTotal`.
    std::function<qsizetype(qint64 k)> inLength;
    std::function<qsizetype(qint64 k)> plainLength;
    qint64 plainTotal = 0;
    // How many bytes chunk k's output takes. Knowing where each output lands
    // lets a large file be written past the page cache; without it, the
    // output goes through the page cache.
    std::function<qsizetype(qint64 k)> outLength;
};

// Turns chunk k, `length` bytes at `in`, into its output at `out` (the same
// memory when the layout is in place) and returns the output's length; throws
// to refuse the chunk.
using Transform = std::function<qsizetype(qint64 k, quint8 *in, qsizetype length, quint8 *out)>;

// Called on the caller's thread with (i * 100) / n + 1 for the last plain byte
// i done, each time it changes, in order. An exception thrown here abandons
// the run at once and is the one rethrown.
using Progress = std::function<void(int percent)>;

// The workers a run of independent chunks gets: one per core it may use, at most eight,
// and no more than there are chunks.
int workersFor(qint64 chunks);

// Runs the whole pipeline and rethrows the first failure of any stage.
// `workers` of 1 transforms the chunks one after another in order, on one
// thread, for a transform that carries state from chunk to chunk; more
// transform them independently and in any order.
void run(QIODevice &input, QIODevice &output, const Layout &layout, const Transform &transform, int workers,
         const Progress &progress);

} // namespace ChunkPipeline
