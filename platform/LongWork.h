// Work that may take a while, shown in the main window's status bar once it
// has taken half a second: what is being done, beside a progress bar that
// moves while it goes on, or fills as the work tells how far it has got.
// Meanwhile the event loop runs, so windows repaint and menus open; the main
// window and the window the work is for cannot be closed, and Esc gives up
// work that can be given up. Work that cannot be given up (a save) lets a
// close asked for meanwhile happen once it is over.
#pragma once

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QLabel;
class QMainWindow;
class QProgressBar;
class QWidget;

class LongWork : public QObject
{
public:
    LongWork(QMainWindow &window, const QString &what, bool cancellable, QWidget *forWindow = nullptr);
    ~LongWork() override;

    // Runs the event loop until finish() or Esc; false when given up.
    bool wait();
    void finish();
    // For work done between events that nobody waits for: shown from half a
    // second on, until the object goes.
    void start();
    // How far the work has got, in thousandths.
    void setProgress(int permille);

    static constexpr int ShowAfterMs = 500;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();

    QMainWindow &m_window;
    QString m_what;
    bool m_cancellable;
    QPointer<QWidget> m_forWindow;
    QEventLoop m_loop;
    QTimer m_showTimer;
    bool m_finished = false;
    bool m_cancelled = false;
    bool m_ownStatusBar = false;
    int m_permille = -1; // -1: untold
    QList<QPointer<QWidget>> m_closeAfter;
    QPointer<QLabel> m_label;
    QPointer<QProgressBar> m_bar;
};
