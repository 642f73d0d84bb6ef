// Measuring how long a benchmark kept the window's thread from answering.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// The longest the window's thread went without answering a 10 ms timer since
// the probe began: any pause a user would feel, inside nested event loops
// (the open's progress window) as well.
class PauseProbe : public QObject
{
public:
    PauseProbe()
    {
        m_since.start();
        m_clock.start();
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const double pause = m_since.nsecsElapsed() / 1e6;
            if (pause > m_longest) {
                m_longest = pause;
                m_longestEnded = m_clock.nsecsElapsed() / 1e6;
            }
            m_since.restart();
        });
        m_timer.start();
    }
    // Between ticks, as seen by the last one.
    double longestMs() const { return m_longest; }
    // The same, with the pause still going on now.
    double longestUntilNowMs() const { return std::max(m_longest, m_since.nsecsElapsed() / 1e6); }
    // When the longest pause began, in milliseconds from the probe's start.
    double longestBeganMs() const { return m_longestEnded - m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_since, m_clock;
    double m_longest = 0, m_longestEnded = 0;
};
