/*
 * Passes the document between two threads by one flag, m_workerTurn, guarded by m_mutex. give()
 * sets it and waits; pause() clears it once the turn's time is up, then waits for the next turn.
 * After release() the exchange is over and give() returns at once.
 */
#include "rtf/DocumentTurns.h"

namespace {

thread_local DocumentTurns *current = nullptr;
thread_local QDeadlineTimer turnEnds;

} // namespace

void DocumentTurns::give(int ms)
{
    std::unique_lock lock(m_mutex);
    if (m_released)
        return;
    m_turnEnds = QDeadlineTimer(ms);
    m_workerTurn = true;
    m_moved.notify_all();
    m_moved.wait(lock, [this] { return !m_workerTurn || m_released; });
}

void DocumentTurns::changed()
{
    const std::lock_guard lock(m_mutex);
    if (!m_released)
        m_changed = true;
}

bool DocumentTurns::released() const
{
    const std::lock_guard lock(m_mutex);
    return m_released;
}

void DocumentTurns::release()
{
    const std::lock_guard lock(m_mutex);
    m_released = true;
    m_workerTurn = false;
    m_moved.notify_all();
}

// Must not be reached after release(): no further turn is given, so the wait would not end.
void DocumentTurns::waitForTurn(std::unique_lock<std::mutex> &lock)
{
    m_moved.wait(lock, [this] { return m_workerTurn; });
    turnEnds = m_turnEnds;
    // The turn stays the worker's when this throws, so a new Reading can start over within it.
    if (m_changed) {
        m_changed = false;
        m_pauses.store(0, std::memory_order_relaxed);
        throw StartOver();
    }
}

DocumentTurns::Reading::Reading(DocumentTurns &turns)
{
    std::unique_lock lock(turns.m_mutex);
    turns.waitForTurn(lock);
    current = &turns;
}

// Does not end the turn: give() goes on waiting until release() is called or a later pause()
// yields.
DocumentTurns::Reading::~Reading()
{
    current = nullptr;
}

void DocumentTurns::pause()
{
    DocumentTurns *turns = current;
    if (!turns)
        return;
    turns->m_pauses.fetch_add(1, std::memory_order_relaxed);
    if (!turnEnds.hasExpired())
        return;
    std::unique_lock lock(turns->m_mutex);
    turns->m_workerTurn = false;
    turns->m_moved.notify_all();
    turns->waitForTurn(lock);
}
