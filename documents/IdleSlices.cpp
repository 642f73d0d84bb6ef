/*
 * Runs a callback from a timer, one slice a round, and puts it off while the last user action,
 * noted on one clock that all instances share, is less than RestMs old.
 */
#include "documents/IdleSlices.h"

#include <QElapsedTimer>
#include <QTimerEvent>

namespace {

QElapsedTimer &lastAction()
{
    static QElapsedTimer clock;
    return clock;
}

} // namespace

IdleSlices::IdleSlices(std::function<void()> slice, QObject *parent)
    : QObject(parent)
    , m_slice(std::move(slice))
{
}

void IdleSlices::userActed()
{
    lastAction().start();
}

int IdleSlices::restLeft()
{
    const QElapsedTimer &clock = lastAction();
    return clock.isValid() ? int(std::max<qint64>(0, RestMs - clock.elapsed())) : 0;
}

void IdleSlices::wait(int ms)
{
    if (m_timer.isActive() && m_interval == ms)
        return;
    m_interval = ms;
    m_timer.start(ms, this);
}

void IdleSlices::start()
{
    wait(restLeft());
}

void IdleSlices::stop()
{
    m_timer.stop();
}

void IdleSlices::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // The user acted since this round was due: wait for the rest.
    if (const int left = restLeft(); left > 0) {
        m_interval = -1;
        wait(left);
        return;
    }
    // Armed before the slice runs, so that a stop() called from inside the slice holds and is not
    // undone afterwards.
    wait(0);
    m_slice();
}
