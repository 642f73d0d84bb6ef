// Answers the next modal window (a message box, a file dialog) from a queued
// call, so a test can drive code that runs exec() on the event loop.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ModalAnswer {

// The test function (and data row) running now: a poll belongs to the one
// that started it.
inline QByteArray currentTest()
{
    return QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag();
}

// Waits (polling on the event loop) until a modal widget of type T is the
// active one, then calls `answer` with it; the callback must close it. Other
// modal windows are left alone, so a box still closing is not mistaken for
// the dialog that follows it.
// The poll lives as long as the test function that started it: a window that
// comes late, on a loaded machine, is still answered rather than left waiting
// for a user who never comes (which hung the suite), and a poll never outlives
// its test to answer the next test's window. A window that never comes is
// caught by Qt Test's per-function watchdog. A test that checks that a window
// does NOT come passes `timeoutMs`, the time it waits for it.
template<typename T = QWidget>
void onNext(std::function<void(T *)> answer, int timeoutMs = -1)
{
    // Only the queued call owns the poll, so it is freed when the chain ends;
    // the poll holding itself would never be.
    auto poll = std::make_shared<std::function<void()>>();
    const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    *poll = [answer = std::move(answer), self = std::weak_ptr(poll), deadline, owner = currentTest()] {
        if (currentTest() != owner || deadline.hasExpired())
            return;
        if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
            answer(modal);
            return;
        }
        QTimer::singleShot(10, [poll = self.lock()] { (*poll)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

struct Seen
{
    QString caption;
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool shown = false;
};

// Answers the next message box with `button` and records what it said.
inline std::shared_ptr<Seen> answerBox(QMessageBox::StandardButton button, int timeoutMs = -1)
{
    auto seen = std::make_shared<Seen>();
    onNext<QMessageBox>([seen, button](QMessageBox *box) {
        seen->shown = true;
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->defaultButton = box->standardButton(box->defaultButton());
        if (QAbstractButton *b = box->button(button))
            b->click();
        else
            box->reject();
    }, timeoutMs);
    return seen;
}

// What a file dialog offered when it came up: the file name in it, the
// filter chosen and all its filters.
struct FileDialogSeen
{
    QString fileName;
    QString filter;
    QStringList filters;
    bool shown = false;
};

// Answers the next file dialog with `path`, in `filter` when one is named,
// or cancels it when `path` is empty.
inline std::shared_ptr<FileDialogSeen> answerFileDialog(const QString &path, const QString &filter = {})
{
    auto seen = std::make_shared<FileDialogSeen>();
    onNext<QFileDialog>([path, filter, seen](QFileDialog *dialog) {
        seen->shown = true;
        seen->fileName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        seen->filter = dialog->selectedNameFilter();
        seen->filters = dialog->nameFilters();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    return seen;
}

} // namespace ModalAnswer
