// Reading a file into a new document on a worker thread, so that the window
// goes on answering while a large file is read. The document is made and
// filled on the worker and handed to the thread that started the load once
// it is complete; a load given up is left to finish on its own, and what it
// read is thrown away there.
#pragma once

#include <QFont>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QTextDocument;

class BackgroundLoad
{
public:
    BackgroundLoad(const QString &path, const QFont &defaultFont);
    ~BackgroundLoad(); // gives the load up unless it was taken

    BackgroundLoad(const BackgroundLoad &) = delete;
    BackgroundLoad &operator=(const BackgroundLoad &) = delete;

    // Whether the load is over, waiting up to `ms` for it without running
    // the event loop: a small file is read before anything needs showing.
    bool waitFor(int ms) const;

    // How far the reader has got, in thousandths of the file; stays 0 for a
    // format whose reader does not tell.
    int permille() const;

    // Calls `done` on the starting thread's event loop once the load is over
    // (at once when it is over already); not after the load is given up.
    void whenFinished(std::function<void()> done);

    // The finished load's document, living in the starting thread; rethrows
    // what the reader threw.
    std::unique_ptr<QTextDocument> take();

    struct State;

private:
    std::shared_ptr<State> m_state;
};
