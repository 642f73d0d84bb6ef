#include "platform/LongWork.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>

LongWork::LongWork(QMainWindow &window, const QString &what, bool cancellable, QWidget *forWindow)
    : m_window(window), m_what(what), m_cancellable(cancellable), m_forWindow(forWindow)
{
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(ShowAfterMs);
    connect(&m_showTimer, &QTimer::timeout, this, &LongWork::show);
}

LongWork::~LongWork()
{
    qApp->removeEventFilter(this);
    delete m_label;
    delete m_bar;
    // Other work may still be shown there.
    if (m_ownStatusBar && !m_window.statusBar()->findChild<QProgressBar *>(QStringLiteral("pbPrubeh")))
        m_window.setStatusBar(nullptr);
    // Not while a box is up (a close already under way asks its questions)
    // nor for a window that has closed since.
    for (const QPointer<QWidget> &window : std::as_const(m_closeAfter))
        if (window)
            QMetaObject::invokeMethod(window, [window] {
                if (window && window->isVisible() && !QApplication::activeModalWidget())
                    window->close();
            }, Qt::QueuedConnection);
}

void LongWork::start()
{
    m_showTimer.start();
}

void LongWork::setProgress(int permille)
{
    m_permille = permille;
    if (m_bar) {
        m_bar->setRange(0, 1000);
        m_bar->setValue(permille);
    }
}

bool LongWork::wait()
{
    if (m_finished)
        return true;
    qApp->installEventFilter(this);
    m_showTimer.start();
    m_loop.exec();
    qApp->removeEventFilter(this);
    m_showTimer.stop();
    return !m_cancelled;
}

void LongWork::finish()
{
    m_finished = true;
    m_loop.quit();
}

void LongWork::show()
{
    // The main window shows a status bar only while there is work to show.
    m_ownStatusBar = m_window.findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly) == nullptr;
    QStatusBar *status = m_window.statusBar();
    m_label = new QLabel(m_cancellable ? QStringLiteral("%1 (Esc přeruší)").arg(m_what) : m_what, status);
    m_label->setObjectName(QStringLiteral("lblPrubeh"));
    m_bar = new QProgressBar(status);
    m_bar->setObjectName(QStringLiteral("pbPrubeh"));
    m_bar->setRange(0, 0); // moves while the work goes on
    m_bar->setFormat(QStringLiteral("%p %"));
    m_bar->setMaximumWidth(200);
    if (m_permille >= 0)
        setProgress(m_permille);
    status->addWidget(m_label);
    status->addWidget(m_bar);
    status->show();
}

bool LongWork::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Esc reaches the work, not a shortcut of the window it is pressed in.
        if (m_cancellable && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (m_cancellable && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_cancelled = true;
            m_loop.quit();
            return true;
        }
        break;
    case QEvent::Close:
        // Closing would delete what the work is being done for.
        if (watched == &m_window || (m_forWindow && watched == m_forWindow)) {
            event->ignore();
            if (!m_cancellable && !m_closeAfter.contains(static_cast<QWidget *>(watched)))
                m_closeAfter.append(static_cast<QWidget *>(watched));
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
