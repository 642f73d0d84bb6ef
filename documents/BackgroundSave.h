// Writing a document to its file on a worker thread, so that the window goes
// on answering while a large document is written. The worker reads the
// document itself in the turns the starting thread gives it (DocumentTurns):
// step() from the event loop, or waitFor(); a change of the document between
// turns starts the writing over, and the file is then written atomically as
// DocumentFile::write does, with the document no longer needed. A save is
// never given up: the destructor sees it through, so that the old file stays
// until the new one is complete and the program never ends half-way.
#pragma once

#include "documents/DocumentFormat.h"
#include "documents/DocumentPassword.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QTextDocument;

class BackgroundSave
{
public:
    BackgroundSave(QTextDocument &document, const QString &path, DocumentFormat::Id format,
                   const DocumentPassword::Key &key);
    ~BackgroundSave();

    BackgroundSave(const BackgroundSave &) = delete;
    BackgroundSave &operator=(const BackgroundSave &) = delete;

    // Lets the worker read the document for about `ms`; true once it needs
    // the document no more (the file may still be being written).
    bool step(int ms);
    // Whether the write is over within `ms`, the worker reading meanwhile:
    // a small document is written before anything needs showing.
    bool waitFor(int ms);

    // The document changed, or something else the file holds of it: while
    // the worker reads, it starts over at its next turn; once it is done
    // reading, the file misses the change.
    void changed();
    bool missedChanges() const { return m_missed; }

    // How far the writer has gone through the document's paragraphs, in
    // thousandths (below 1000 until the file is written); -1 for a format
    // whose writer does not go through them one by one.
    int permille() const;

    // Calls `done` on the starting thread's event loop once the write is
    // over (at once when it is over already).
    void whenFinished(std::function<void()> done);

    // Sees the write through and rethrows what it threw (AppError).
    void result();

    struct State;

private:
    std::shared_ptr<State> m_state;
    std::unique_ptr<QObject> m_watch; // the document's changes, between turns
    bool m_missed = false;
    qint64 m_expectedPauses = 0; // the pauses a whole write makes; 0: not known
};
