// A document written out on a worker thread while the user-interface
// thread goes on with its events: Qt's documents are not safe to use from
// two threads at once, and copying a large one would hold the window up
// longer than writing it. So the two take turns: the worker reads the
// document only during the turns the starting thread gives it, blocked
// meanwhile; between turns it waits where a writer calls pause() (after a
// paragraph, say), and the starting thread runs its events. A change of the
// document between turns makes the worker start its writing over, since
// what it holds of the document may then name text that is gone.
#pragma once

#include <QDeadlineTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>

class DocumentTurns
{
public:
    // Thrown by pause() into the writer when the document changed.
    struct StartOver
    {
    };

    // Starting thread: lets the worker read for about `ms` and returns once
    // it has paused again or has let go of the document.
    void give(int ms);
    // Starting thread: the document was changed between turns.
    void changed();
    // The worker is done with the document.
    bool released() const;

    // Worker: while it lives, the thread reads the document in turns; it
    // waits for the first one, and lets go of the document when it goes.
    class Reading
    {
    public:
        explicit Reading(DocumentTurns &turns);
        ~Reading();
        Reading(const Reading &) = delete;
        Reading &operator=(const Reading &) = delete;

    };
    // Called by the writers: waits for the next turn when this one is over
    // (nothing on a thread that reads in no turns); throws StartOver.
    static void pause();
    // The worker has written what it read and will not read again.
    void release();
    // How often the writer has called pause() since it last started over:
    // once a paragraph, so that the starting thread can tell how far it is.
    qint64 pauses() const { return m_pauses.load(std::memory_order_relaxed); }

private:
    void waitForTurn(std::unique_lock<std::mutex> &lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_moved;
    bool m_workerTurn = false;
    bool m_released = false;
    bool m_changed = false;
    QDeadlineTimer m_turnEnds;
    std::atomic<qint64> m_pauses{0};
};
