#include "shell/fHlavni.h"

#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBoxes.h"
#include "platform/SilentCancel.h"

#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QTimer>

TfrmHlavni::TfrmHlavni(int cekejMs, QWidget *parent)
    : QMainWindow(parent), m_cekejMs(cekejMs), m_mdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmHlavni"));
    setWindowTitle(MessageBoxes::applicationTitle);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdiArea);

    ErrorReport::setPresenter([this](const QString &text) { aeUdalostiAplikaceException(text); });

    FormCreate();
}

TfrmHlavni::~TfrmHlavni()
{
    ErrorReport::setPresenter({});
}

void TfrmHlavni::NastavDialogy(QDialog *frmAboutBox, QDialog *frmSifra)
{
    m_frmAboutBox = frmAboutBox;
    m_frmSifra = frmSifra;
}

void TfrmHlavni::FormCreate()
{
    Cekej();
    m_napovedaSoubor = HelpViewer::defaultPath();
}

HelpViewer *TfrmHlavni::napoveda()
{
    if (!m_napoveda) {
        m_napoveda = new HelpViewer(this);
        m_napoveda->setHelpFile(m_napovedaSoubor);
    }
    return m_napoveda;
}

void TfrmHlavni::Cekej()
{
    // Waits on the event loop rather than spinning: the splash repaints and the
    // clock ticks, and the core stays free.
    const QDeadlineTimer deadline(m_cekejMs, Qt::PreciseTimer);
    QEventLoop loop;
    QTimer konec;
    konec.setSingleShot(true);
    konec.setTimerType(Qt::PreciseTimer);
    connect(&konec, &QTimer::timeout, &loop, &QEventLoop::quit);
    do {
        konec.start(int(deadline.remainingTime()));
        loop.exec();
    } while (!deadline.hasExpired());
}

void TfrmHlavni::aeUdalostiAplikaceException(const QString &text)
{
    // A failure inside the box itself must not open boxes without end.
    static bool hlasim = false;
    if (hlasim)
        return;
    hlasim = true;
    MessageBoxes::plain(this, text);
    hlasim = false;
}

void TfrmHlavni::closeEvent(QCloseEvent *event)
{
    event->ignore();
    ErrorReport::guard([&] {
        FormClose();
        event->accept();
    });
}

void TfrmHlavni::FormClose()
{
    if (!m_mdiArea->subWindowList().isEmpty()) {
        const auto answer = MessageBoxes::confirmation(
            this, QStringLiteral("Opravud chcete ukončit práci s programem Skribolo?"),
            QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            throw SilentCancel();
    }
    if (m_napoveda)
        m_napoveda->quit();
}

void TfrmHlavni::itemKonec1Click()
{
    close();
}
