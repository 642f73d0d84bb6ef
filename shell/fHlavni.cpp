// The main window's frame: the command group, the caption, clock and date,
// menu merging, the document windows, the window, help, about and encryption
// commands, the exit confirmation and the error report. Its menus and
// toolbars are built from MainWindowTables' tables. The file, print, view and
// formatting commands are FileCommands', PrintCommands', ViewCommands' and
// FormatCommands'; the handlers here only hand them on.
#include "shell/fHlavni.h"

#include "documents/Formatting.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"
#include "platform/MenuHelp.h"
#include "platform/MessageBoxes.h"
#include "platform/RequiredChild.h"
#include "platform/Mnemonics.h"
#include "platform/SilentCancel.h"
#include "spelling/SpellChecker.h"
#include "shell/FileCommands.h"
#include "shell/FormatCommands.h"
#include "shell/ProtectionCommands.h"
#include "shell/InsertCommands.h"
#include "platform/LongWork.h"
#include "shell/ParagraphCommands.h"
#include "shell/Clock.h"
#include "shell/PrintCommands.h"
#include "shell/MainWindowTables.h"
#include "shell/ViewCommands.h"
#include "shell/SpellingMenu.h"
#include "shell/WindowLayout.h"
#include "shell/WindowMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QAbstractItemView>
#include <QScreen>
#include <QSettings>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QTimer>
#include <QTextEdit>

#include <optional>

TfrmHlavni::TfrmHlavni(int cekejMs, ZdrojCasu hodiny, QWidget *parent)
    : QMainWindow(parent), m_cekejMs(cekejMs), m_hodiny(std::move(hodiny)),
      m_mdiArea(new QMdiArea(this)), m_tmrCasovac1(new QTimer(this)), m_pravopis(new SpellChecker(this)),
      m_napovedaMenu(new MenuHelp([this] { return napoveda(); }, this))
{
    setObjectName(QStringLiteral("frmHlavni"));
    setWindowTitle(MessageBoxes::applicationTitle);
    setAcceptDrops(true);
    resize(800, 550);
    if (const QScreen *screen = this->screen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, ErrorReport::handler(this, &TfrmHlavni::SloucitMenu));

    ErrorReport::setPresenter([this](const QString &text) { aeUdalostiAplikaceException(text); });

    VytvorMenu();
    m_soubory = std::make_unique<FileCommands>(static_cast<DocumentFrame &>(*this), *m_itemSoubor);
    m_ochrana = std::make_unique<ProtectionCommands>(static_cast<DocumentFrame &>(*this));
    m_tisk = std::make_unique<PrintCommands>(static_cast<DocumentFrame &>(*this), m_soubory->recent(), *m_soubory);
    m_zobrazeni = std::make_unique<ViewCommands>(static_cast<DocumentFrame &>(*this), *m_tisk);
    SledujNapovedu((new SpellingMenu(*m_itemFormat, *m_pravopis))->languages());
    VytvorListu();
    m_format = std::make_unique<FormatCommands>(static_cast<DocumentFrame &>(*this), *m_cbDruhPisma,
                                                *m_cbVelikostPisma);
    m_odstavce = std::make_unique<ParagraphCommands>(static_cast<DocumentFrame &>(*this), *m_format);
    m_vlozit = std::make_unique<InsertCommands>(static_cast<DocumentFrame &>(*this), m_hodiny);
    // Read again as the menu opens: another run may have changed the list.
    connect(m_itemSoubor, &QMenu::aboutToShow, this, ErrorReport::handler(this, &TfrmHlavni::ZobrazNedavne));

    m_tmrCasovac1->setObjectName(QStringLiteral("tmrCasovac1"));
    m_tmrCasovac1->setTimerType(Qt::PreciseTimer);
    connect(m_tmrCasovac1, &QTimer::timeout, this, ErrorReport::handler(this, &TfrmHlavni::tmrCasovac1Timer));
    tmrCasovac1Timer();

    new WindowMenu(*requiredChild<QMenu>(*this, "itemOkno"), static_cast<DocumentFrame &>(*this));
    NajdiSkupinu();

    // Last of the menus' own work as they open: their items are all there.
    for (QMenu *menu : findChildren<QMenu *>())
        Mnemonics::apply(*menu);

    // The start-up wait is idle time: the spelling dictionary loads meanwhile.
    if (m_cekejMs > 0)
        m_pravopis->load();
    FormCreate();
}

TfrmHlavni::~TfrmHlavni()
{
    ErrorReport::setPresenter({});
    // The children outlive this class's part of the object: whatever they
    // signal while being taken down (the document area's last activation,
    // say) must not reach its handlers.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
}

void TfrmHlavni::VytvorMenu()
{
    MainWindowTables::buildMenus(*this, m_listSeznamObrazku);
    m_itemSoubor = requiredChild<QMenu>(*this, "itemSoubor");
    m_itemFormat = requiredChild<QMenu>(*this, "itemFormat");
}

void TfrmHlavni::VytvorListu()
{
    MainWindowTables::buildToolbars(*this, m_listSeznamObrazku);
    m_cbDruhPisma = requiredChild<QComboBox>(*this, "cbDruhPisma");
    m_cbVelikostPisma = requiredChild<QComboBox>(*this, "cbVelikostPisma");
    m_pnlUkazCas = requiredChild<QLabel>(*this, "pnlUkazCas");
    m_pnlUkazDatum = requiredChild<QLabel>(*this, "pnlUkazDatum");
    // Enter and Escape in the boxes (see eventFilter).
    m_cbDruhPisma->installEventFilter(this);
    m_cbVelikostPisma->installEventFilter(this);
}

void TfrmHlavni::NastavDialogy(QDialog *frmAboutBox, QDialog *frmSifra)
{
    m_frmAboutBox = frmAboutBox;
    m_frmSifra = frmSifra;
}

void TfrmHlavni::FormCreate()
{
    Cekej();
    ZobrazDatum();
    NaplnDruhyPisma(QFontDatabase::families());
    m_cbVelikostPisma->setCurrentIndex(4); // "12"
    m_napovedaSoubor = HelpViewer::defaultPath();
}

void TfrmHlavni::NaplnDruhyPisma(const QStringList &rodiny)
{
    m_cbDruhPisma->clear();
    m_cbDruhPisma->addItems(Formatting::fontNames(rodiny, QLocale::system()));
    // The box is narrow; its list grows to show the longest name whole.
    QAbstractItemView *seznam = m_cbDruhPisma->view();
    seznam->setMinimumWidth(seznam->sizeHintForColumn(0) + seznam->verticalScrollBar()->sizeHint().width()
                            + 2 * seznam->frameWidth());
    // The 63rd entry, whatever font that is on this machine.
    m_cbDruhPisma->setCurrentIndex(m_cbDruhPisma->count() > 62 ? 62 : -1);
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

QDateTime TfrmHlavni::ted() const
{
    return m_hodiny ? m_hodiny() : QDateTime::currentDateTime();
}

void TfrmHlavni::ZobrazDatum()
{
    const QString datum = QLocale::system().toString(ted().date(), QLocale::ShortFormat);
    // Some locales' short dates ("15 Dec 2026") are wider than the panel: the
    // font gives way, not the date.
    QFont pismo = m_pnlUkazDatum->font();
    const int misto = m_pnlUkazDatum->contentsRect().width() - 2;
    while (pismo.pointSizeF() > 6 && QFontMetrics(pismo).horizontalAdvance(datum) > misto)
        pismo.setPointSizeF(pismo.pointSizeF() - 0.5);
    m_pnlUkazDatum->setFont(pismo);
    m_pnlUkazDatum->setText(datum);
}

void TfrmHlavni::tmrCasovac1Timer()
{
    const QTime cas = ted().time();
    if (const auto titulek = Clock::novyTitulek(m_pnlUkazCas->text(), cas))
        m_pnlUkazCas->setText(*titulek);
    m_tmrCasovac1->start(Clock::doPristiSekundy(cas));
}

HelpViewer *TfrmHlavni::napoveda()
{
    if (!m_napoveda) {
        m_napoveda = new HelpViewer(this);
        m_napoveda->setHelpFile(m_napovedaSoubor);
    }
    return m_napoveda;
}

void TfrmHlavni::aeUdalostiAplikaceException(const QString &text)
{
    MessageBoxes::plain(this, text);
}

void TfrmHlavni::closeEvent(QCloseEvent *event)
{
    event->ignore();
    ErrorReport::guard([&] {
        FormClose();
        event->accept();
        UlozOkno();
    });
}

namespace {

const QString klicGeometrie = QStringLiteral("Okno/Geometrie");
const QString klicDlazdice = QStringLiteral("Okno/Dlazdice");

} // namespace

void TfrmHlavni::ObnovOkno(const QString &nastaveni)
{
    m_nastaveniOkna = nastaveni;
    const QSettings soubor(nastaveni, QSettings::IniFormat);
    // Qt puts a window that would lie off every screen back on one.
    if (const QByteArray geometrie = soubor.value(klicGeometrie).toByteArray(); !geometrie.isEmpty())
        restoreGeometry(geometrie);
    const QString dlazdice = soubor.value(klicDlazdice).toString();
    if (dlazdice == QLatin1String("svisle"))
        m_rezimDlazdic = Qt::Vertical;
    else if (dlazdice == QLatin1String("vodorovne"))
        m_rezimDlazdic = Qt::Horizontal;
}

void TfrmHlavni::UlozOkno() const
{
    if (m_nastaveniOkna.isEmpty())
        return;
    QSettings soubor(m_nastaveniOkna, QSettings::IniFormat);
    soubor.setValue(klicGeometrie, saveGeometry());
    soubor.setValue(klicDlazdice, m_rezimDlazdic == Qt::Vertical ? QStringLiteral("svisle") : QStringLiteral("vodorovne"));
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

void TfrmHlavni::NastavTitulek(const QString &titulekDokumentu)
{
    setWindowTitle(MessageBoxes::applicationTitle + QStringLiteral(" - ") + titulekDokumentu);
}

void TfrmHlavni::NastavTitulek()
{
    setWindowTitle(MessageBoxes::applicationTitle);
}

void TfrmHlavni::AktivujTlacitka()
{
    MainWindowTables::apply(m_aktivace);
}

void TfrmHlavni::DeaktivujTlacitka()
{
    MainWindowTables::apply(m_deaktivace);
    NastavTitulek();
}

// The command group's controls, found once the menus and toolbar stand.
void TfrmHlavni::NajdiSkupinu()
{
    m_aktivace = MainWindowTables::enabling(*this);
    m_deaktivace = MainWindowTables::disabling(*this);
    m_itemUlozit1 = requiredChild<QAction>(*this, "itemUlozit1");
}

// The active document's "&Úpravy" menu stands between "&Soubor" and "&Formát";
// the caption follows the active document.
void TfrmHlavni::SloucitMenu(QMdiSubWindow *okno)
{
    // No sub-window is active while another window (a dialog, say) is: the
    // current one still is the document the menu and caption belong to.
    const bool aktivovano = okno != nullptr;
    if (!okno)
        okno = m_mdiArea->currentSubWindow();
    if (okno && !m_mdiArea->subWindowList().contains(okno))
        okno = nullptr;
    auto *dite = okno ? qobject_cast<TfrmDite *>(okno->widget()) : nullptr;
    QMenu *upravy = dite ? dite->mmHlavniMenu2() : nullptr;
    if (upravy != m_sloucene) {
        if (m_sloucene)
            menuBar()->removeAction(m_sloucene->menuAction());
        m_sloucene = upravy;
        if (upravy) {
            menuBar()->insertAction(m_itemFormat->menuAction(), upravy->menuAction());
            SledujNapovedu(upravy);
        }
    }
    if (!okno)
        return;
    NastavTitulek(okno->windowTitle());
    if (!aktivovano)
        return;
    if (m_aktivni && m_aktivni != dite)
        m_aktivni->FormDeactivate();
    m_aktivni = dite;
    if (dite)
        dite->FormActivate();
}

bool TfrmHlavni::PockejNaPraci(const QString &co, bool prerusitelna, QWidget *okno,
                               const std::function<void(const Prubeh &)> &zacni)
{
    LongWork work(*this, co, prerusitelna, okno);
    zacni({[&work] { work.finish(); }, [&work](int promile) { work.setProgress(promile); }});
    return work.wait();
}

void TfrmHlavni::UkazPrubeh(QObject *prace, const QString &co, int promile)
{
    std::unique_ptr<LongWork> &work = m_prubehy[prace];
    if (!work) {
        work = std::make_unique<LongWork>(*this, co, false);
        work->start();
        connect(prace, &QObject::destroyed, work.get(), [this, prace] { SkonciPrubeh(prace); });
    }
    work->setProgress(promile);
}

void TfrmHlavni::SkonciPrubeh(QObject *prace)
{
    m_prubehy.erase(prace);
}

void TfrmHlavni::SledujNapovedu(QWidget *menu)
{
    menu->removeEventFilter(this);
    menu->installEventFilter(this);
    m_napovedaMenu->watch(menu);
}

// Enter and Escape in the two formatting boxes and the menu bar's shared
// letter. F1 on the menus is MenuHelp's.
bool TfrmHlavni::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_cbDruhPisma || watched == m_cbVelikostPisma)) {
        // Enter applies what was typed into a box, Escape takes it back;
        // both before the box's own handling, which would pick a matching
        // entry. The keys come to the box, which passes them on to its edit.
        const bool druh = watched == m_cbDruhPisma;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ErrorReport::guard([&] { druh ? cbDruhPismaChange() : cbVelikostPismaChange(); });
            return true;
        case Qt::Key_Escape:
            ErrorReport::guard([&] { m_format->cancelTyping(druh ? *m_cbDruhPisma : *m_cbVelikostPisma); });
            return true;
        default:
            return QMainWindow::eventFilter(watched, event);
        }
    }
    if (event->type() == QEvent::Shortcut && watched == menuBar()) {
        // "&Formát" and "Ši&frování" share their letter: each press goes to
        // the next of them, as in Qt's menus; a command is only highlighted
        // then, for Enter to run.
        auto *se = static_cast<QShortcutEvent *>(event);
        if (!se->isAmbiguous())
            return false;
        QAction *od = menuBar()->activeAction() ? menuBar()->activeAction() : m_predAlt.data();
        m_predAlt = nullptr;
        QAction *dalsi = dalsiSeStejnymPismenem(od, se->key());
        if (dalsi)
            zvyrazniNaListe(dalsi);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // The same, with a menu of the bar open: its letter, when no item
        // of the menu has it, moves on to the next item of the bar.
        auto *menu = qobject_cast<QMenu *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt closes an open menu of the bar and takes the highlight off a
        // command before the letter comes: what it was open or highlighted
        // on is where the letter goes on from.
        if (key->key() == Qt::Key_Alt) {
            if (menu && menuBar()->actions().contains(menu->menuAction()))
                m_predAlt = menu->menuAction();
            else if (watched == menuBar())
                m_predAlt = menuBar()->activeAction();
            else
                m_predAlt = nullptr;
        }
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // With Alt held, some systems give the key no text.
        const int kod = key->text().size() == 1 ? int(key->text().at(0).toUpper().unicode()) : key->key();
        if (menu && kod > ' ' && kod < Qt::Key_Escape && (modifiers == Qt::NoModifier || modifiers == Qt::AltModifier)
            && menuBar()->actions().contains(menu->menuAction())) {
            const QKeySequence pismeno(QKeyCombination(Qt::AltModifier, Qt::Key(kod)));
            bool vlastni = false;
            for (const QAction *a : menu->actions())
                vlastni = vlastni || (a->isVisible() && QKeySequence::mnemonic(a->text()) == pismeno);
            if (QAction *dalsi = vlastni ? nullptr : dalsiSeStejnymPismenem(menu->menuAction(), pismeno)) {
                menu->close();
                zvyrazniNaListe(dalsi);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The item of the menu bar after `od` that has the same letter, round
// from the last to the first; none when the letter is no other item's.
QAction *TfrmHlavni::dalsiSeStejnymPismenem(QAction *od, const QKeySequence &pismeno) const
{
    QList<QAction *> stejne;
    for (QAction *a : menuBar()->actions())
        if (a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == pismeno)
            stejne << a;
    if (stejne.size() < 2)
        return nullptr;
    const qsizetype at = stejne.indexOf(od);
    return stejne.at(at < 0 ? 0 : (at + 1) % stejne.size());
}

// A menu opens; a command is highlighted with the keys on the bar, so that
// Enter runs it, Escape leaves it and the arrows move on.
void TfrmHlavni::zvyrazniNaListe(QAction *polozka)
{
    menuBar()->setActiveAction(polozka);
    if (!polozka->menu())
        menuBar()->setFocus(Qt::ShortcutFocusReason);
}

void TfrmHlavni::Dlazdice(Qt::Orientation rezim)
{
    m_rezimDlazdic = rezim;
    WindowLayout::dlazdiceOken(*m_mdiArea, m_rezimDlazdic);
}

// --- The window, help, about and encryption commands ---

void TfrmHlavni::itemKonec1Click()
{
    close();
}

void TfrmHlavni::itemKaskadaClick()
{
    WindowLayout::kaskadaOken(*m_mdiArea);
}

void TfrmHlavni::itemDlazdiceHClick()
{
    Dlazdice(Qt::Horizontal);
}

void TfrmHlavni::itemDlazdiceVClick()
{
    Dlazdice(Qt::Vertical);
}

void TfrmHlavni::itemSifruj1Click()
{
    if (m_frmSifra)
        m_frmSifra->exec();
}

void TfrmHlavni::itemOaplikaci1Click()
{
    if (m_frmAboutBox)
        m_frmAboutBox->exec();
}

void TfrmHlavni::itemObsahClick()
{
    napoveda()->showContents();
}

// --- The document windows ---

TfrmDite *TfrmHlavni::aktivniDokument() const
{
    QMdiSubWindow *okno = m_mdiArea->currentSubWindow();
    return okno ? qobject_cast<TfrmDite *>(okno->widget()) : nullptr;
}

QList<TfrmDite *> TfrmHlavni::dokumenty() const
{
    QList<TfrmDite *> vsechny;
    for (QMdiSubWindow *okno : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *dite = qobject_cast<TfrmDite *>(okno->widget()))
            vsechny << dite;
    return vsechny;
}

void TfrmHlavni::AktivujDokument(TfrmDite *dite)
{
    auto *okno = qobject_cast<QMdiSubWindow *>(dite->parentWidget());
    if (!okno)
        return;
    if (okno->isMinimized())
        okno->showNormal();
    m_mdiArea->setActiveSubWindow(okno);
    dite->reRichEdit1()->setFocus();
}

void TfrmHlavni::ZobrazDruhPisma(const QString &rodina)
{
    // Runs at every caret move, so the box is touched only when it differs.
    if (m_cbDruhPisma->currentText() != rodina)
        m_cbDruhPisma->setEditText(rodina);
}

int TfrmHlavni::documentCount() const
{
    return int(m_mdiArea->subWindowList().size());
}

TfrmDite *TfrmHlavni::newDocumentWindow()
{
    std::optional<QRect> predchozi;
    const QList<QMdiSubWindow *> dosavadni = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = dosavadni.crbegin(); it != dosavadni.crend() && !predchozi; ++it)
        if ((*it)->isVisible() && !(*it)->isMinimized() && !(*it)->isMaximized())
            predchozi = (*it)->geometry();
    auto *dite = new TfrmDite(*this);
    QMdiSubWindow *okno = m_mdiArea->addSubWindow(dite);
    okno->setAttribute(Qt::WA_DeleteOnClose);
    okno->setWindowIcon(windowIcon());
    // The window's own menu closes it with the desktop's key for closing,
    // Ctrl+W, which "Zavřít" carries too: with both, the key would do nothing.
    for (QAction *polozka : okno->systemMenu()->actions())
        polozka->setShortcuts({});
    // Its usual size where the area has room, down and right of the last one.
    okno->setGeometry(WindowLayout::novyDokument(m_mdiArea->viewport()->rect(), predchozi, QSize(792, 540),
                                                  WindowLayout::krok(*m_mdiArea)));
    okno->show();
    dite->reRichEdit1()->setFocus();
    return dite;
}

// Files dropped on the frame or the document area open; an editor keeps its
// own drop of text, since it takes the drag before the frame sees it.
void TfrmHlavni::dragEnterEvent(QDragEnterEvent *event)
{
    if (!FileCommands::droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmHlavni::dragMoveEvent(QDragMoveEvent *event)
{
    if (!FileCommands::droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmHlavni::dropEvent(QDropEvent *event)
{
    const QStringList cesty = FileCommands::droppedFiles(event->mimeData());
    if (cesty.isEmpty())
        return;
    event->acceptProposedAction();
    m_soubory->openDropped(cesty);
}

// --- The file commands ---

void TfrmHlavni::itemNovy1Click()
{
    m_soubory->newDocument();
    m_tisk->newDocument();
}
void TfrmHlavni::itemOtevt1Click() { m_soubory->open(false); }
void TfrmHlavni::btnOtevritClick() { m_soubory->open(true); }
void TfrmHlavni::itemUlozit1Click() { m_soubory->save(); }
void TfrmHlavni::itemUlozitJako1Click() { m_soubory->saveAs(); }
void TfrmHlavni::itemZavritClick() { m_soubory->close(); }
void TfrmHlavni::itemNastavitHesloClick() { m_ochrana->setPassword(); }
void TfrmHlavni::itemOdebratHesloClick() { m_ochrana->removePassword(); }
void TfrmHlavni::itemNedavnyClick(const QString &cesta) { m_soubory->openRecent(cesta); }
void TfrmHlavni::itemTiskNastaveni1Click() { m_tisk->printSetup(); }
void TfrmHlavni::itemNahledTiskuClick() { m_tisk->preview(); }
void TfrmHlavni::itemTisk1Click() { m_tisk->print(); }
void TfrmHlavni::itemExportPdfClick() { m_tisk->exportPdf(); }
void TfrmHlavni::OtevritSoubory(const QStringList &cesty) { m_soubory->openFiles(cesty); }
void TfrmHlavni::ZobrazNedavne() { m_soubory->showRecent(); }
RecentFiles &TfrmHlavni::nedavneSoubory() { return m_soubory->recent(); }

void TfrmHlavni::btnUlozitJakoClick()
{
    // As the menu's, but it also enables Save.
    if (!m_soubory->saveAs())
        return;
    m_itemUlozit1->setEnabled(true);
}

TfrmDite *TfrmHlavni::ObnovDokument(const QString &soubor, const QString &cesta, const QString &titulek,
                                     unsigned ztraty)
{
    return m_soubory->restore(soubor, cesta, titulek, ztraty);
}

// --- The formatting commands ---

void TfrmHlavni::btnTucneClick() { m_format->toggleStyle(TextStyle::Bold); }
void TfrmHlavni::btnKurzivaClick() { m_format->toggleStyle(TextStyle::Italic); }
void TfrmHlavni::btnPodtrzeneClick() { m_format->toggleStyle(TextStyle::Underline); }
void TfrmHlavni::btnPreskrtnuteClick() { m_format->toggleStyle(TextStyle::StrikeOut); }
void TfrmHlavni::btnZarovnatVlevoClick() { m_format->align(Qt::AlignLeft); }
void TfrmHlavni::btnZarovnatDoprostredClick() { m_format->align(Qt::AlignHCenter); }
void TfrmHlavni::btnZarovnatDopravaClick() { m_format->align(Qt::AlignRight); }
void TfrmHlavni::VyberZarovnani(Qt::Alignment zvolene) { m_format->align(zvolene); }
void TfrmHlavni::cbDruhPismaChange() { m_format->applyFontName(); }
void TfrmHlavni::cbVelikostPismaChange() { m_format->applyFontSize(); }
void TfrmHlavni::btnVyberBarvyClick() { m_format->pickColour(); }
void TfrmHlavni::itemPsmo1Click() { m_format->pickFont(); }

// --- Paragraphs, lists and characters; the insert commands ---

void TfrmHlavni::itemOdstavecClick() { m_odstavce->paragraph(); }
void TfrmHlavni::btnZarovnatDoBlokuClick() { m_format->align(Qt::AlignJustify); }
void TfrmHlavni::btnZmensitOdsazeniClick() { m_odstavce->indent(-1); }
void TfrmHlavni::btnZvetsitOdsazeniClick() { m_odstavce->indent(1); }
void TfrmHlavni::btnOdrazkyClick() { m_odstavce->toggleList(ListEditing::Kind::Bullets); }
void TfrmHlavni::btnCislovaniClick() { m_odstavce->toggleList(ListEditing::Kind::Numbers); }
void TfrmHlavni::itemOdrazkyACislovaniClick() { m_odstavce->listStyle(); }
void TfrmHlavni::btnHorniIndexClick() { m_odstavce->togglePosition(QTextCharFormat::AlignSuperScript); }
void TfrmHlavni::btnDolniIndexClick() { m_odstavce->togglePosition(QTextCharFormat::AlignSubScript); }
void TfrmHlavni::btnZvyrazneniClick() { m_odstavce->pickHighlight(); }
void TfrmHlavni::itemObrazekClick() { m_vlozit->picture(); }
void TfrmHlavni::itemTabulkaClick() { m_vlozit->table(); }
void TfrmHlavni::itemDatumACasClick() { m_vlozit->dateTime(); }
void TfrmHlavni::itemZalomeniStrankyClick() { m_vlozit->pageBreak(); }
void TfrmHlavni::itemSpecialniZnakClick() { m_vlozit->specialCharacter(); }

// --- The common dialogs, the commands' own ---

QFileDialog *TfrmHlavni::dlgOtevrit() { return m_soubory->openDialog(); }
QFileDialog *TfrmHlavni::dlgUlozit() { return m_soubory->saveDialog(); }
QPrintDialog *TfrmHlavni::dlgTisknout() { return m_tisk->printDialog(); }
QPageSetupDialog *TfrmHlavni::dlgTiskNastaveni() { return m_tisk->pageSetupDialog(); }
QFileDialog *TfrmHlavni::dlgExportPdf() { return m_tisk->pdfDialog(); }

// --- The view commands ---

void TfrmHlavni::itemPriblizitClick() { m_zobrazeni->zoomIn(); }
void TfrmHlavni::itemOddalitClick() { m_zobrazeni->zoomOut(); }
void TfrmHlavni::itemSkutecnaVelikostClick() { m_zobrazeni->zoomReset(); }
void TfrmHlavni::itemStatistikaClick() { m_zobrazeni->statistics(); }
QFontDialog *TfrmHlavni::dlgVyberPisma() { return m_format->fontDialog(); }
QColorDialog *TfrmHlavni::dlgVyberBarvy() { return m_format->colourDialog(); }
