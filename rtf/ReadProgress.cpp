/*
 * A thread-local pointer names the innermost live reporter; constructors save the outer one and
 * destructors restore it, so lifetimes on a thread must nest.
 */
#include "rtf/ReadProgress.h"

#include <algorithm>

namespace {

thread_local ReadProgress *current = nullptr;

} // namespace

ReadProgress::ReadProgress(std::atomic<int> &permille) : m_permille(permille), m_outer(current)
{
    current = this;
}

ReadProgress::~ReadProgress()
{
    current = m_outer;
}

void ReadProgress::report(qint64 done, qint64 total)
{
    if (current && total > 0)
        current->m_permille.store(int(std::clamp<qint64>(done * 1000 / total, 0, 1000)), std::memory_order_relaxed);
}
