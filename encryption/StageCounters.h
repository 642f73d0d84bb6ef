// How far each stage of a three-thread file pipeline (read, transform, write)
// has got through a ring of chunk buffers, and the first failure of any
// stage, which stops them all. Shared by the streaming engines.
#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <exception>
#include <mutex>

class StageCounters
{
public:
    // Waits until stage `done` has passed chunk k (false when the run stopped).
    bool waitFor(const qint64 &done, qint64 k)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_failure || done > k; });
        return !m_failure;
    }
    void advance(qint64 &done)
    {
        {
            const std::lock_guard lock(m_mutex);
            ++done;
        }
        m_changed.notify_all();
    }
    void fail(std::exception_ptr failure)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_failure)
                m_failure = failure;
        }
        m_changed.notify_all();
    }
    std::exception_ptr failure()
    {
        const std::lock_guard lock(m_mutex);
        return m_failure;
    }

    // The reader may fill chunk k once chunk k - ring is written.
    qint64 read = 0;
    qint64 transformed = 0;
    qint64 written = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::exception_ptr m_failure;
};
