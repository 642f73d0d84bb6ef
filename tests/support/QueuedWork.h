// Showing that something did NOT happen without guessing a time to wait for
// it: what the code under test defers (a queued call, QTimer::singleShot(0),
// a zero-interval timer, deleteLater) is already on the event loop when the
// call that deferred it returns, so it has run once markers queued after it
// have run.
#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

namespace QueuedWork {

// Runs the work queued so far, and `rounds` - 1 generations of the work it
// queues in turn; false if the markers never ran (a loop blocked elsewhere).
[[nodiscard]] inline bool run(int rounds = 2)
{
    for (int i = 0; i < rounds; ++i) {
        // Posted calls and timers are two queues, each run in order: a
        // marker in each.
        bool called = false, timed = false;
        QMetaObject::invokeMethod(qApp, [&called] { called = true; }, Qt::QueuedConnection);
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&timed] { timed = true; });
        timer.start(0);
        // qWaitFor also runs the deferred deletes.
        if (!QTest::qWaitFor([&] { return called && timed; }))
            return false;
    }
    return true;
}

} // namespace QueuedWork
