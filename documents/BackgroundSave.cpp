/*
 * Encodes a document on a thread of its own and then writes the bytes to the file. The worker
 * reads the document during turns that the starting thread gives, so step(), waitFor(), result()
 * and the destructor keep giving turns until the worker releases the document. After that the
 * worker needs no more turns, and its end is announced through the mutex and the condition
 * variable in State. A change before the release restarts the encoding; a later one is only noted
 * as missed.
 */
#include "documents/BackgroundSave.h"

#include "documents/DocumentFile.h"
#include "rtf/DocumentTurns.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPixmap>
#include <QTextFormat>
#include <QUrl>
#include <QVariant>
#include <QMetaObject>
#include <QPointer>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A turn of the worker's, short enough for the window to answer between.
constexpr int turnMs = 10;

// How many times a format's writer goes through the paragraphs (pausing at
// each); the package formats pause as their archive is written instead.
int passesOver(DocumentFormat::Id format)
{
    // A result of 0 makes permille() answer -1.
    switch (format) {
    case DocumentFormat::Rtf:
        return 2; // the fonts, colours and lists in use, then the text
    case DocumentFormat::PlainText:
        return 1;
    case DocumentFormat::OpenDocument:
    case DocumentFormat::Word:
        break;
    }
    return 0;
}

} // namespace

struct BackgroundSave::State
{
    DocumentTurns turns;
    std::mutex mutex;
    std::condition_variable over;
    bool finished = false;
    std::exception_ptr error;
    std::function<void()> done;
    QPointer<QObject> receiver; // an object of the starting thread, for `done`
    std::thread worker;
};

BackgroundSave::BackgroundSave(QTextDocument &document, const QString &path, DocumentFormat::Id format,
                               const DocumentPassword::Key &key)
    : m_state(std::make_shared<State>()), m_watch(std::make_unique<QObject>())
    , m_expectedPauses(qint64(passesOver(format)) * document.blockCount())
{
    m_state->receiver = QCoreApplication::instance();
    // A picture the document shows as a pixmap belongs to this thread, and
    // the writers on a worker pass it over: it is kept as an image instead.
    for (const QTextFormat &format : document.allFormats()) {
        if (!format.isImageFormat())
            continue;
        const QUrl name(format.toImageFormat().name());
        const QVariant shown = document.resource(QTextDocument::ImageResource, name);
        if (shown.typeId() == QMetaType::QPixmap)
            document.addResource(QTextDocument::ImageResource, name, shown.value<QPixmap>().toImage());
    }
    // `m_watch` is the connection's context, so the connection ends with this object.
    QObject::connect(&document, &QTextDocument::contentsChange, m_watch.get(), [this] { changed(); });
    // The document is captured by reference and must live until the turns are released; the path,
    // format and key are copies.
    m_state->worker = std::thread([state = m_state, &document, path, format, key] {
        std::exception_ptr error;
        try {
            QByteArray content;
            try {
                // Each StartOver drops the unfinished attempt and encodes from the beginning with
                // a new Reading.
                for (bool written = false; !written;) {
                    try {
                        const DocumentTurns::Reading reading(state->turns);
                        content = DocumentFile::encode(document, format);
                        written = true;
                    } catch (const DocumentTurns::StartOver &) {
                    }
                }
            } catch (...) {
                // Released on failure too, or the loops that give turns until the release would
                // never end.
                state->turns.release();
                throw;
            }
            // The bytes are complete, so the document is let go before the file is written.
            state->turns.release();
            DocumentFile::writeFile(content, path, key);
        } catch (...) {
            error = std::current_exception();
        }
        bool told;
        {
            const std::lock_guard lock(state->mutex);
            state->finished = true;
            state->error = error;
            state->over.notify_all();
            told = bool(state->done);
        }
        // Asked for again there: the waiting may be over by then.
        if (told && state->receiver)
            QMetaObject::invokeMethod(state->receiver, [state] {
                // Empty if the destructor has cleared the callback in the meantime.
                std::function<void()> call;
                {
                    const std::lock_guard lock(state->mutex);
                    call = state->done;
                }
                if (call)
                    call();
            }, Qt::QueuedConnection);
    });
}

BackgroundSave::~BackgroundSave()
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->done = nullptr;
    }
    // Joining without giving turns would wait forever for a worker that still has to read. The
    // join itself is needed because destroying a joinable std::thread ends the program.
    while (!m_state->turns.released())
        m_state->turns.give(turnMs);
    m_state->worker.join();
}

void BackgroundSave::changed()
{
    // The worker does not touch `m_missed`, so it needs no lock.
    if (m_state->turns.released())
        m_missed = true;
    else
        m_state->turns.changed();
}

int BackgroundSave::permille() const
{
    if (m_expectedPauses <= 0)
        return -1;
    // For RTF with 300 paragraphs 600 pauses are expected, so 150 pauses give 250; the full 600
    // would give 1000 and are held at 999.
    return int(std::min<qint64>(999, m_state->turns.pauses() * 1000 / m_expectedPauses));
}

bool BackgroundSave::step(int ms)
{
    m_state->turns.give(ms);
    return m_state->turns.released();
}

bool BackgroundSave::waitFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    // The time left may reach 0 after the check, so a turn is asked for at least 1 ms. Reading and
    // writing share one deadline: the wait below gets what the reading left over, and with nothing
    // left it just tests `finished`.
    while (!m_state->turns.released() && !deadline.hasExpired())
        m_state->turns.give(int(std::max<qint64>(1, deadline.remainingTime())));
    std::unique_lock lock(m_state->mutex);
    return m_state->over.wait_for(lock, std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())),
                                  [this] { return m_state->finished; });
}

void BackgroundSave::whenFinished(std::function<void()> done)
{
    {
        const std::lock_guard lock(m_state->mutex);
        if (!m_state->finished) {
            m_state->done = std::move(done);
            return;
        }
    }
    // Called with the mutex free, since the callback may call result(), which locks it.
    done();
}

void BackgroundSave::result()
{
    while (!m_state->turns.released())
        m_state->turns.give(turnMs);
    std::unique_lock lock(m_state->mutex);
    m_state->over.wait(lock, [this] { return m_state->finished; });
    // The exchange clears the error, so a second call does not throw it again.
    if (m_state->error)
        std::rethrow_exception(std::exchange(m_state->error, nullptr));
}
