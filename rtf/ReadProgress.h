// How far a reader has got through its bytes, for a window to show while a
// large file is read on a worker thread. The reader reports its position
// now and then; the report reaches the ReadProgress made on the same thread
// around the reading, and goes nowhere without one, so that the readers need
// no parameter for it.
#pragma once

#include <QtGlobal>

#include <atomic>

class ReadProgress
{
public:
    // Takes the reports of this thread into `permille` while it lives.
    explicit ReadProgress(std::atomic<int> &permille);
    ~ReadProgress();

    ReadProgress(const ReadProgress &) = delete;
    ReadProgress &operator=(const ReadProgress &) = delete;

    // From a reader: `done` of its `total` bytes are read.
    static void report(qint64 done, qint64 total);

private:
    std::atomic<int> &m_permille;
    ReadProgress *m_outer;
};
