// Work done between the window's events in short slices that give way to
// the user: while keys or edits keep coming, every such work waits until they
// have rested a moment, so that a key does not share its round of the event
// loop with a slice of work that can wait (laying out what is not shown,
// checking the spelling of what is not shown).
#pragma once

#include <QBasicTimer>
#include <QObject>

#include <functional>

class IdleSlices : public QObject
{
public:
    // How long one slice may take, and how long the user rests before the
    // slices go on.
    static constexpr int SliceMs = 4;
    static constexpr int RestMs = 300;

    explicit IdleSlices(std::function<void()> slice, QObject *parent = nullptr);

    // Slice after slice, one each round of the event loop, while the user
    // rests; until stop().
    void start();
    void stop();
    bool isActive() const { return m_timer.isActive(); }

    // The user typed or changed the document: every slice waits.
    static void userActed();
    // Milliseconds the user has still to rest before the slices go on.
    static int restLeft();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void wait(int ms);

    std::function<void()> m_slice;
    QBasicTimer m_timer;
    int m_interval = -1;
};
