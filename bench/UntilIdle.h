// Waiting in a benchmark until the event loop has gone idle: twenty rounds in
// a row that each took under 2 ms, as when the editor's lazy layout is done.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

// Milliseconds it took, at most five minutes.
inline double untilIdle()
{
    QElapsedTimer layout;
    layout.start();
    for (int quiet = 0; quiet < 20 && layout.elapsed() < 300'000;) {
        QElapsedTimer round;
        round.start();
        QApplication::processEvents();
        quiet = round.nsecsElapsed() < 2'000'000 ? quiet + 1 : 0;
    }
    return layout.nsecsElapsed() / 1e6;
}
