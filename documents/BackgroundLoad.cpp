/*
 * Fills a document on a pool thread and hands it to the thread that started the load. The object
 * and the worker share one State, which either may outlive the other with, so the object can go
 * while the file is still being read. The worker publishes its outcome under the mutex, and
 * waitFor(), whenFinished() and take() look at it under the same mutex; the progress number is
 * atomic and needs no lock.
 */
#include "documents/BackgroundLoad.h"

#include "documents/DocumentFile.h"
#include "rtf/ReadProgress.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

struct BackgroundLoad::State
{
    std::mutex mutex;
    std::condition_variable over;
    bool finished = false;
    bool abandoned = false;
    std::unique_ptr<QTextDocument> document;
    std::exception_ptr error;
    std::atomic<int> permille{0};
    std::function<void()> done;
    QPointer<QObject> receiver; // an object of the starting thread, for `done`
};

BackgroundLoad::BackgroundLoad(const QString &path, const QFont &defaultFont) : m_state(std::make_shared<State>())
{
    m_state->receiver = QCoreApplication::instance();
    QThread *const home = QThread::currentThread();
    QThreadPool::globalInstance()->start([state = m_state, path, defaultFont, home] {
        auto document = std::make_unique<QTextDocument>();
        std::exception_ptr error;
        try {
            const ReadProgress progress(state->permille);
            document->setDefaultFont(defaultFont);
            DocumentFile::load(path, *document);
        } catch (...) {
            // Kept for take(), which throws it again in the caller's thread.
            error = std::current_exception();
        }
        // Objects move from the thread they live in only.
        document->moveToThread(home);
        std::function<void()> done;
        {
            const std::lock_guard lock(state->mutex);
            state->finished = true;
            state->over.notify_all();
            if (state->abandoned) {
                // Deleted where it now lives, as a QObject must be; with the
                // program ending there is no event loop left to do it.
                if (state->receiver)
                    QMetaObject::invokeMethod(state->receiver, [d = document.release()] { delete d; },
                                              Qt::QueuedConnection);
                return;
            }
            state->document = std::move(document);
            state->error = error;
            done = state->done;
        }
        // The copy only tells that a callback was registered; the queued call reads it afresh,
        // since the load may be given up before the event loop gets there.
        if (done && state->receiver)
            QMetaObject::invokeMethod(state->receiver, [state] {
                std::function<void()> call;
                {
                    const std::lock_guard lock(state->mutex);
                    if (!state->abandoned)
                        call = state->done;
                }
                if (call)
                    call();
            }, Qt::QueuedConnection);
    });
}

BackgroundLoad::~BackgroundLoad()
{
    // A document not taken goes here, in the thread it lives in.
    std::unique_ptr<QTextDocument> left;
    // Declared after `left`, so the lock is released before `left` deletes the document.
    const std::lock_guard lock(m_state->mutex);
    m_state->abandoned = true;
    m_state->done = nullptr;
    left = std::move(m_state->document);
}

int BackgroundLoad::permille() const
{
    return m_state->permille.load(std::memory_order_relaxed);
}

bool BackgroundLoad::waitFor(int ms) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->over.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_state->finished; });
}

void BackgroundLoad::whenFinished(std::function<void()> done)
{
    {
        const std::lock_guard lock(m_state->mutex);
        // Under the worker's lock, either the callback is stored in time for the worker to see it,
        // or the load is over and it is called below, with the mutex free so that it can call
        // take().
        if (!m_state->finished) {
            m_state->done = std::move(done);
            return;
        }
    }
    done();
}

std::unique_ptr<QTextDocument> BackgroundLoad::take()
{
    const std::lock_guard lock(m_state->mutex);
    if (m_state->error)
        std::rethrow_exception(std::exchange(m_state->error, nullptr));
    // Leaves the shared pointer null, so the destructor has nothing to delete.
    return std::move(m_state->document);
}
