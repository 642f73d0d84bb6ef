// Answers the next modal window (a message box, a file dialog) from a queued
// call, so a test can drive code that runs exec() on the event loop.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ModalAnswer {

// Waits (polling on the event loop) until a modal widget of type T is the
// active one, then calls `answer` with it; the callback must close it. Other
// modal windows are left alone, so a box still closing is not mistaken for
// the dialog that follows it. Gives up after `timeoutMs`, so a window that
// never comes fails the test instead of hanging it.
template<typename T = QWidget>
void onNext(std::function<void(T *)> answer, int timeoutMs = 20000)
{
    // The deadline is on the clock, not a count of polls: on a loaded machine
    // a poll that outlived its test could answer the next test's window.
    // Only the queued call owns the poll, so it is freed when the chain ends;
    // the poll holding itself would never be.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [answer = std::move(answer), self = std::weak_ptr(poll), deadline = QDeadlineTimer(timeoutMs)] {
        if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
            answer(modal);
            return;
        }
        if (deadline.hasExpired())
            return;
        QTimer::singleShot(10, [poll = self.lock()] { (*poll)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

struct Seen
{
    QString caption;
    QString text;
    bool shown = false;
};

// Answers the next message box with `button` and records what it said.
inline std::shared_ptr<Seen> answerBox(QMessageBox::StandardButton button, int timeoutMs = 20000)
{
    auto seen = std::make_shared<Seen>();
    onNext<QMessageBox>([seen, button](QMessageBox *box) {
        seen->shown = true;
        seen->caption = box->windowTitle();
        seen->text = box->text();
        if (QAbstractButton *b = box->button(button))
            b->click();
        else
            box->reject();
    }, timeoutMs);
    return seen;
}

// Answers the next file dialog with `path`, or cancels it when `path` is empty.
inline void answerFileDialog(const QString &path)
{
    onNext<QFileDialog>([path](QFileDialog *dialog) {
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace ModalAnswer
