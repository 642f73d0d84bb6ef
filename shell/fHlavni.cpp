// The main window's frame: its menu and toolbar tables, the command group,
// the caption, clock and date, menu merging, the document windows, the
// window, help, about and encryption commands, the exit confirmation and the
// error report. The file and formatting commands are FileCommands' and
// FormatCommands'; the handlers here only hand them on.
#include "shell/fHlavni.h"

#include "documents/Formatting.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBoxes.h"
#include "platform/SilentCancel.h"
#include "spelling/SpellChecker.h"
#include "shell/FileCommands.h"
#include "shell/FormatCommands.h"
#include "shell/ProtectionCommands.h"
#include "shell/Hodiny.h"
#include "shell/SpellingMenu.h"
#include "shell/RozlozeniOken.h"
#include "shell/TlacitkoLista.h"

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
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QAbstractItemView>
#include <QScreen>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QStyle>
#include <QTimer>
#include <QTextEdit>
#include <QToolBar>

#include <optional>

namespace {

using Obsluha = void (TfrmHlavni::*)();

// The main menu, in order. A Menu row opens a menu of the bar, the rows
// after it are its items; a Prikaz row is a command standing on the bar itself.
enum class Druh { Menu, Polozka, Oddelovac, Prikaz };

struct RadekMenu
{
    Druh druh;
    const char *jmeno = nullptr;
    const char *titulek = nullptr;
    const char *napoveda = nullptr; // hint, kept as the status tip
    const char *klavesa = nullptr;  // portable key text
    int kontext = 0;                // help context; 0 = none
    int ikona = -1;                 // index into listSeznamObrazku; -1 = none
    bool zapnuto = true;            // enabled at start
    Obsluha obsluha = nullptr;
};

const RadekMenu menuHlavni[] = {
    {Druh::Menu, "itemSoubor", "&Soubor"},
    {Druh::Polozka, "itemNovy1", "&Nový", "Nový soubor", "Ctrl+N", 101, 0, true, &TfrmHlavni::itemNovy1Click},
    {Druh::Polozka, "itemOtevt1", "Otevřít", "Otevřít soubor", "Ctrl+O", 102, 1, true, &TfrmHlavni::itemOtevt1Click},
    {Druh::Polozka, "itemUlozit1", "U&ložit", "Uložit soubor", "Ctrl+S", 103, -1, false, &TfrmHlavni::itemUlozit1Click},
    {Druh::Polozka, "itemUlozitJako1", "&Uložit jako...", "Uložit soubor jako...", nullptr, 104, 2, false, &TfrmHlavni::itemUlozitJako1Click},
    {Druh::Polozka, "itemNastavitHeslo", "Nastavit &heslo…", "Chránit dokument heslem, nebo jeho heslo změnit", nullptr, 190, -1, false, &TfrmHlavni::itemNastavitHesloClick},
    {Druh::Polozka, "itemOdebratHeslo", "Ode&brat heslo", "Příště uložit dokument bez hesla", nullptr, 191, -1, false, &TfrmHlavni::itemOdebratHesloClick},
    // Ctrl+W and Ctrl+Q: copy and cut of the document's menu keep Ctrl+C and Ctrl+X.
    {Druh::Polozka, "itemZavrit", "Zavřít", "Zavřít soubor", "Ctrl+W", 105, -1, false, &TfrmHlavni::itemZavritClick},
    {Druh::Oddelovac},
    {Druh::Polozka, "itemTiskNastaveni1", "Nastavení tisku", "Nastavení tisku", nullptr, 106, -1, false, &TfrmHlavni::itemTiskNastaveni1Click},
    {Druh::Polozka, "itemTisk1", "&Tisk", "Tisk", "Ctrl+P", 107, 3, false, &TfrmHlavni::itemTisk1Click},
    {Druh::Oddelovac},
    {Druh::Polozka, "itemKonec1", "K&onec", "Konec programu", "Ctrl+Q", 108, -1, true, &TfrmHlavni::itemKonec1Click},
    {Druh::Menu, "itemFormat", "&Formát"},
    {Druh::Polozka, "itemPsmo1", "Písmo", "Vyberte písmo", nullptr, 119, -1, false, &TfrmHlavni::itemPsmo1Click},
    {Druh::Menu, "itemOkno", "&Okno"},
    {Druh::Polozka, "itemKaskada", "Kaskáda", "Uspořádat okna kaskádově", nullptr, 120, -1, true, &TfrmHlavni::itemKaskadaClick},
    {Druh::Polozka, "itemDlazdiceH", "Dlaždice horizontálně", "Uspořádat okna jako dlaždice horizontálně", nullptr, 121, -1, true, &TfrmHlavni::itemDlazdiceHClick},
    {Druh::Polozka, "itemDlazdiceV", "Dlaždice vertikálně", "Uspořádat okna jako dlaždice vertikálně", nullptr, 122, -1, true, &TfrmHlavni::itemDlazdiceVClick},
    {Druh::Prikaz, "itemSifruj1", "Ši&frování", nullptr, nullptr, 123, -1, true, &TfrmHlavni::itemSifruj1Click},
    {Druh::Menu, "itemNapoveda", "Ná&pověda"},
    {Druh::Polozka, "itemOaplikaci1", "O aplikaci", "Nápověda k programu", nullptr, 124, -1, true, &TfrmHlavni::itemOaplikaci1Click},
    {Druh::Polozka, "itemObsah", "Obsah", nullptr, "F1", 0, -1, true, &TfrmHlavni::itemObsahClick},
};

// The toolbar, left to right. Prvek rows place the boxes and panels, which are
// built on their own; Oddelovac rows give their width.
enum class DruhListy { Tlacitko, Oddelovac, Prvek };

struct RadekListy
{
    DruhListy druh;
    const char *jmeno = nullptr;
    const char *titulek = nullptr;
    const char *napoveda = nullptr;
    int ikona = -1;
    bool stisknutelne = false; // shows a pressed state set by its command
    bool zapnuto = false;
    Obsluha obsluha = nullptr;
    int sirka = 8; // separators
};

const RadekListy lista[] = {
    {DruhListy::Tlacitko, "btnNovy", nullptr, nullptr, 0, false, true, &TfrmHlavni::itemNovy1Click},
    {DruhListy::Tlacitko, "btnOtevrit", nullptr, nullptr, 1, false, true, &TfrmHlavni::btnOtevritClick},
    {DruhListy::Tlacitko, "btnUlozitJako", nullptr, nullptr, 2, false, false, &TfrmHlavni::btnUlozitJakoClick},
    {DruhListy::Oddelovac},
    {DruhListy::Tlacitko, "btnTucne", "&Bold", "Bold", 8, true, false, &TfrmHlavni::btnTucneClick},
    {DruhListy::Tlacitko, "btnKurziva", "&Italic", "Italic", 9, true, false, &TfrmHlavni::btnKurzivaClick},
    {DruhListy::Tlacitko, "btnPodtrzene", "&Underline", "Underline", 10, true, false, &TfrmHlavni::btnPodtrzeneClick},
    {DruhListy::Tlacitko, "btnPreskrtnute", "&Strikeout", "Strikeout", 15, true, false, &TfrmHlavni::btnPreskrtnuteClick},
    {DruhListy::Oddelovac},
    {DruhListy::Oddelovac},
    {DruhListy::Prvek, "cbDruhPisma"},
    {DruhListy::Oddelovac},
    {DruhListy::Prvek, "cbVelikostPisma"},
    {DruhListy::Oddelovac},
    {DruhListy::Oddelovac},
    {DruhListy::Tlacitko, "btnZarovnatVlevo", "Align &Left", "Align Left|Aligns text at the left indent", 11, true, false, &TfrmHlavni::btnZarovnatVlevoClick},
    {DruhListy::Tlacitko, "btnZarovnatDoprostred", "&Center", "Center|Centers text between margins", 12, true, false, &TfrmHlavni::btnZarovnatDoprostredClick},
    {DruhListy::Tlacitko, "btnZarovnatDoprava", "Align &Right", "Align Right|Aligns text at the right indent", 13, true, false, &TfrmHlavni::btnZarovnatDopravaClick},
    {DruhListy::Oddelovac},
    {DruhListy::Tlacitko, "btnVyberBarvy", nullptr, nullptr, 16, false, false, &TfrmHlavni::btnVyberBarvyClick},
    {DruhListy::Oddelovac, nullptr, nullptr, nullptr, -1, false, false, nullptr, 151},
    {DruhListy::Prvek, "pnlUkazCas"},
    {DruhListy::Prvek, "pnlUkazDatum"},
};

// The commands that need a document, in the order the two group switches
// touch them.
enum class Krok { Zapni, Vypni, Stiskni, VypniAUvolni };

struct KrokSkupiny
{
    const char *jmeno;
    Krok krok;
};

const KrokSkupiny aktivace[] = {
    {"itemUlozit1", Krok::Zapni}, {"itemUlozitJako1", Krok::Zapni}, {"btnUlozitJako", Krok::Zapni},
    {"cbDruhPisma", Krok::Zapni}, {"cbVelikostPisma", Krok::Zapni}, {"btnVyberBarvy", Krok::Zapni},
    {"itemPsmo1", Krok::Zapni}, {"itemZavrit", Krok::Zapni}, {"btnZarovnatVlevo", Krok::Stiskni},
    {"itemTisk1", Krok::Zapni}, {"itemTiskNastaveni1", Krok::Zapni}, {"btnTucne", Krok::Zapni},
    {"btnKurziva", Krok::Zapni}, {"btnPodtrzene", Krok::Zapni}, {"btnPreskrtnute", Krok::Zapni},
    {"btnZarovnatVlevo", Krok::Zapni}, {"btnZarovnatDoprava", Krok::Zapni},
    {"btnZarovnatDoprostred", Krok::Zapni}, {"itemNastavitHeslo", Krok::Zapni}, {"itemOdebratHeslo", Krok::Zapni},
};

const KrokSkupiny deaktivace[] = {
    {"btnUlozitJako", Krok::Vypni}, {"itemUlozitJako1", Krok::Vypni}, {"itemUlozit1", Krok::Vypni},
    {"cbDruhPisma", Krok::Vypni}, {"cbVelikostPisma", Krok::Vypni}, {"btnVyberBarvy", Krok::Vypni},
    {"itemPsmo1", Krok::Vypni}, {"itemZavrit", Krok::Vypni},
    {"btnZarovnatVlevo", Krok::VypniAUvolni}, {"btnZarovnatDoprava", Krok::VypniAUvolni},
    {"btnZarovnatDoprostred", Krok::VypniAUvolni}, {"btnTucne", Krok::VypniAUvolni},
    {"btnKurziva", Krok::VypniAUvolni}, {"btnPodtrzene", Krok::VypniAUvolni},
    {"btnPreskrtnute", Krok::VypniAUvolni}, {"itemTiskNastaveni1", Krok::Vypni},
    {"itemTisk1", Krok::Vypni}, {"itemNastavitHeslo", Krok::Vypni}, {"itemOdebratHeslo", Krok::Vypni},
};

// Names for assistive technology where a control shows no text of its own.
const struct
{
    const char *jmeno;
    const char *nazev;
} pristupneNazvy[] = {
    {"btnNovy", "Nový"},          {"btnOtevrit", "Otevřít"},      {"btnUlozitJako", "Uložit jako"},
    {"btnVyberBarvy", "Barva textu"}, {"cbDruhPisma", "Písmo"}, {"cbVelikostPisma", "Velikost písma"},
};

// The desktop's usual keys for the toolbar's formatting buttons, so that they
// work from the keyboard too (the captions' letters would clash with the menu
// bar's). Strikeout and colour are reached through "Písmo" and Tab.
const struct
{
    const char *jmeno;
    const char *klavesa;
} klavesyListy[] = {
    {"btnTucne", "Ctrl+B"},         {"btnKurziva", "Ctrl+I"},           {"btnPodtrzene", "Ctrl+U"},
    {"btnZarovnatVlevo", "Ctrl+L"}, {"btnZarovnatDoprostred", "Ctrl+E"}, {"btnZarovnatDoprava", "Ctrl+R"},
};

QLabel *panel(const char *jmeno, int sirka, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(jmeno));
    label->setFixedSize(sirka, 22);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    // A toolbar's children take its button background and with it the button
    // text colour, unless they name their own.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

} // namespace

TfrmHlavni::TfrmHlavni(int cekejMs, ZdrojCasu hodiny, QWidget *parent)
    : QMainWindow(parent), m_cekejMs(cekejMs), m_hodiny(std::move(hodiny)),
      m_mdiArea(new QMdiArea(this)), m_tmrCasovac1(new QTimer(this)), m_pravopis(new SpellChecker(this))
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
    SledujNapovedu((new SpellingMenu(*m_itemFormat, *m_pravopis))->languages());
    VytvorListu();
    m_format = std::make_unique<FormatCommands>(static_cast<DocumentFrame &>(*this), *m_cbDruhPisma,
                                                *m_cbVelikostPisma);
    // Read again as the menu opens: another run may have changed the list.
    connect(m_itemSoubor, &QMenu::aboutToShow, this, ErrorReport::handler(this, &TfrmHlavni::ZobrazNedavne));

    m_tmrCasovac1->setObjectName(QStringLiteral("tmrCasovac1"));
    m_tmrCasovac1->setTimerType(Qt::PreciseTimer);
    connect(m_tmrCasovac1, &QTimer::timeout, this, ErrorReport::handler(this, &TfrmHlavni::tmrCasovac1Timer));
    tmrCasovac1Timer();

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
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mmHlavniMenu"));
    SledujNapovedu(bar);
    // A hint is shown by nothing but stays with its item, so no tooltips.
    QMenu *menu = nullptr;
    for (const RadekMenu &r : menuHlavni) {
        if (r.druh == Druh::Menu) {
            menu = bar->addMenu(QString::fromUtf8(r.titulek));
            menu->setObjectName(QLatin1String(r.jmeno));
            SledujNapovedu(menu);
            if (qstrcmp(r.jmeno, "itemFormat") == 0)
                m_itemFormat = menu;
            if (qstrcmp(r.jmeno, "itemSoubor") == 0)
                m_itemSoubor = menu;
            continue;
        }
        if (r.druh == Druh::Oddelovac) {
            menu->addSeparator();
            continue;
        }
        auto *action = new QAction(QString::fromUtf8(r.titulek), this);
        action->setObjectName(QLatin1String(r.jmeno));
        if (r.napoveda)
            action->setStatusTip(QString::fromUtf8(r.napoveda));
        if (r.klavesa)
            action->setShortcut(QKeySequence(QLatin1String(r.klavesa), QKeySequence::PortableText));
        HelpViewer::setHelpContext(action, r.kontext);
        if (r.ikona >= 0) {
            action->setIcon(m_listSeznamObrazku.ikona(r.ikona));
            action->setProperty("imageIndex", r.ikona);
        }
        action->setEnabled(r.zapnuto);
        connect(action, &QAction::triggered, this, ErrorReport::handler(this, r.obsluha));
        if (r.druh == Druh::Prikaz) {
            bar->addAction(action);
            menu = nullptr;
        } else {
            menu->addAction(action);
        }
    }
}

void TfrmHlavni::VytvorListu()
{
    m_tbLista = addToolBar(QStringLiteral("tbLista"));
    m_tbLista->setObjectName(QStringLiteral("tbLista"));
    m_tbLista->setMovable(false);
    m_tbLista->setFloatable(false);
    m_tbLista->setContextMenuPolicy(Qt::PreventContextMenu);
    m_tbLista->toggleViewAction()->setVisible(false);
    m_tbLista->setIconSize(QSize(16, 16));
    m_tbLista->setFixedHeight(29);
    // Laid out edge to edge, as the widths in the table add up to the
    // window's: with the style's spacing the date would fall off the end.
    m_tbLista->layout()->setSpacing(0);
    m_tbLista->layout()->setContentsMargins(2, 0, 2, 0);

    m_cbDruhPisma = new QComboBox(m_tbLista);
    m_cbDruhPisma->setObjectName(QStringLiteral("cbDruhPisma"));
    m_cbDruhPisma->setEditable(true);
    m_cbDruhPisma->setInsertPolicy(QComboBox::NoInsert);
    m_cbDruhPisma->setFixedWidth(145);
    m_cbDruhPisma->setEnabled(false);
    // A pick from the list applies at once; typed text waits for Enter (see
    // eventFilter), as handing the keys to the editor after every change
    // would drop the next typed letter into the document. The document
    // window's showing of the selection's font changes the text without
    // either signal.
    connect(m_cbDruhPisma, &QComboBox::textActivated, this,
            [slot = ErrorReport::handler(this, &TfrmHlavni::cbDruhPismaChange)](const QString &) { slot(); });
    m_cbDruhPisma->installEventFilter(this);

    m_cbVelikostPisma = new QComboBox(m_tbLista);
    m_cbVelikostPisma->setObjectName(QStringLiteral("cbVelikostPisma"));
    m_cbVelikostPisma->setEditable(true);
    m_cbVelikostPisma->setInsertPolicy(QComboBox::NoInsert);
    m_cbVelikostPisma->lineEdit()->setMaxLength(3);
    m_cbVelikostPisma->setMaxVisibleItems(12);
    m_cbVelikostPisma->setFixedWidth(44);
    for (int velikost : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_cbVelikostPisma->addItem(QString::number(velikost));
    m_cbVelikostPisma->setEnabled(false);
    connect(m_cbVelikostPisma, &QComboBox::textActivated, this,
            [slot = ErrorReport::handler(this, &TfrmHlavni::cbVelikostPismaChange)](const QString &) { slot(); });
    m_cbVelikostPisma->installEventFilter(this);

    m_pnlUkazCas = panel("pnlUkazCas", 65, m_tbLista);
    m_pnlUkazDatum = panel("pnlUkazDatum", 76, m_tbLista);

    for (const RadekListy &r : lista) {
        switch (r.druh) {
        case DruhListy::Oddelovac: {
            auto *mezera = new QFrame(m_tbLista);
            mezera->setFixedWidth(r.sirka);
            if (r.sirka <= 8)
                mezera->setFrameStyle(QFrame::VLine | QFrame::Sunken);
            m_tbLista->addWidget(mezera);
            break;
        }
        case DruhListy::Prvek:
            m_tbLista->addWidget(m_tbLista->findChild<QWidget *>(QLatin1String(r.jmeno)));
            break;
        case DruhListy::Tlacitko: {
            auto *tlacitko = new TTlacitkoLista(m_tbLista);
            tlacitko->setObjectName(QLatin1String(r.jmeno));
            tlacitko->setFixedSize(23, 22);
            if (r.titulek) {
                // The caption names the button for accessibility only: its
                // letter must not become an Alt key beside the menu bar's.
                tlacitko->setText(QString::fromUtf8(r.titulek));
                tlacitko->setShortcut(QKeySequence());
            }
            if (r.napoveda)
                tlacitko->setStatusTip(QString::fromUtf8(r.napoveda));
            tlacitko->setIcon(m_listSeznamObrazku.ikona(r.ikona));
            tlacitko->setProperty("imageIndex", r.ikona);
            tlacitko->setToolButtonStyle(Qt::ToolButtonIconOnly);
            tlacitko->setCheckable(r.stisknutelne);
            tlacitko->setEnabled(r.zapnuto);
            connect(tlacitko, &QToolButton::clicked, this,
                    [slot = ErrorReport::handler(this, r.obsluha)](bool) { slot(); });
            m_tbLista->addWidget(tlacitko);
            break;
        }
        }
    }
    for (const auto &n : pristupneNazvy)
        m_tbLista->findChild<QWidget *>(QLatin1String(n.jmeno))->setAccessibleName(QString::fromUtf8(n.nazev));
    for (const auto &k : klavesyListy)
        m_tbLista->findChild<QAbstractButton *>(QLatin1String(k.jmeno))
            ->setShortcut(QKeySequence(QLatin1String(k.klavesa), QKeySequence::PortableText));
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
    if (const auto titulek = Hodiny::novyTitulek(m_pnlUkazCas->text(), cas))
        m_pnlUkazCas->setText(*titulek);
    m_tmrCasovac1->start(Hodiny::doPristiSekundy(cas));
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

void TfrmHlavni::NastavTitulek(const QString &titulekDokumentu)
{
    setWindowTitle(MessageBoxes::applicationTitle + QStringLiteral(" - ") + titulekDokumentu);
}

void TfrmHlavni::NastavTitulek()
{
    setWindowTitle(MessageBoxes::applicationTitle);
}

namespace {

void proved(QObject *prvek, Krok krok)
{
    Q_ASSERT(prvek);
    auto nastavZapnuto = [prvek](bool zapnuto) {
        if (auto *action = qobject_cast<QAction *>(prvek))
            action->setEnabled(zapnuto);
        else if (auto *widget = qobject_cast<QWidget *>(prvek))
            widget->setEnabled(zapnuto);
    };
    switch (krok) {
    case Krok::Zapni: nastavZapnuto(true); break;
    case Krok::Vypni: nastavZapnuto(false); break;
    case Krok::Stiskni: qobject_cast<QAbstractButton *>(prvek)->setChecked(true); break;
    case Krok::VypniAUvolni:
        nastavZapnuto(false);
        qobject_cast<QAbstractButton *>(prvek)->setChecked(false);
        break;
    }
}

} // namespace

void TfrmHlavni::AktivujTlacitka()
{
    for (const KrokSkupiny &k : aktivace)
        proved(findChild<QObject *>(QLatin1String(k.jmeno)), k.krok);
}

void TfrmHlavni::DeaktivujTlacitka()
{
    for (const KrokSkupiny &k : deaktivace)
        proved(findChild<QObject *>(QLatin1String(k.jmeno)), k.krok);
    NastavTitulek();
}

// The active document's "&Úpravy" menu stands between "&Soubor" and "&Formát";
// the caption follows the active document.
void TfrmHlavni::SloucitMenu(QMdiSubWindow *okno)
{
    // No sub-window is active while another window (a dialog, say) is: the
    // current one still is the document the menu and caption belong to.
    if (!okno)
        okno = m_mdiArea->currentSubWindow();
    if (okno && !m_mdiArea->subWindowList().contains(okno))
        okno = nullptr;
    QMenu *upravy = nullptr;
    if (okno && okno->widget())
        upravy = okno->widget()->findChild<QMenu *>(QStringLiteral("itemUpravy"), Qt::FindDirectChildrenOnly);
    if (upravy != m_sloucene) {
        if (m_sloucene)
            menuBar()->removeAction(m_sloucene->menuAction());
        m_sloucene = upravy;
        if (upravy) {
            menuBar()->insertAction(m_itemFormat->menuAction(), upravy->menuAction());
            SledujNapovedu(upravy);
        }
    }
    if (okno)
        NastavTitulek(okno->windowTitle());
}

void TfrmHlavni::SledujNapovedu(QWidget *menu)
{
    menu->removeEventFilter(this);
    menu->installEventFilter(this);
}

// Enter and Escape in the two formatting boxes, the menu bar's shared letter,
// and F1 on a highlighted menu item, which opens its help topic, or its
// menu's, or topic 0.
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
        // "&Formát" and "Ši&frování" share their letter: the key only ever
        // opens the first menu that has it, never runs the command.
        auto *se = static_cast<QShortcutEvent *>(event);
        if (se->isAmbiguous()) {
            for (QAction *a : menuBar()->actions())
                if (a->menu() && a->isVisible() && QKeySequence::mnemonic(a->text()) == se->key()) {
                    menuBar()->setActiveAction(a);
                    return true;
                }
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return QMainWindow::eventFilter(watched, event);
    auto *menu = qobject_cast<QMenu *>(watched);
    QAction *vybrana = menu ? menu->activeAction() : nullptr;
    if (auto *bar = qobject_cast<QMenuBar *>(watched); bar && bar->hasFocus())
        vybrana = bar->activeAction();
    if (!vybrana)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Keeps "Obsah" (F1) from taking the key while an item is highlighted.
        event->accept();
        return true;
    }
    int kontext = HelpViewer::helpContext(vybrana);
    for (QWidget *w = menu; kontext == 0 && w; w = w->parentWidget()) {
        auto *nadrazene = qobject_cast<QMenu *>(w);
        if (!nadrazene)
            break;
        kontext = HelpViewer::helpContext(nadrazene->menuAction());
    }
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    ErrorReport::guard([&] { napoveda()->showTopic(kontext); });
    return true;
}

void TfrmHlavni::Dlazdice(Qt::Orientation rezim)
{
    m_rezimDlazdic = rezim;
    QList<QMdiSubWindow *> okna;
    for (QMdiSubWindow *okno : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (okno->isVisible() && !okno->isMinimized())
            okna << okno;
    if (okna.isEmpty())
        return;
    const QRect plocha = m_mdiArea->viewport()->rect();
    const qsizetype n = okna.size();
    for (qsizetype i = 0; i < n; ++i) {
        QMdiSubWindow *okno = okna.at(i);
        if (okno->isMaximized())
            okno->showNormal();
        QRect r = plocha;
        if (m_rezimDlazdic == Qt::Horizontal) {
            // In rows: each as wide as the area, heights shared out.
            r.setTop(int(plocha.height() * i / n));
            r.setBottom(int(plocha.height() * (i + 1) / n) - 1);
        } else {
            r.setLeft(int(plocha.width() * i / n));
            r.setRight(int(plocha.width() * (i + 1) / n) - 1);
        }
        okno->setGeometry(r);
    }
}

// --- The window, help, about and encryption commands ---

void TfrmHlavni::itemKonec1Click()
{
    close();
}

// Qt's own cascade shrinks every window to its smallest size; this one keeps
// them as large as the area allows, the active window in front.
void TfrmHlavni::itemKaskadaClick()
{
    QMdiSubWindow *aktivni = m_mdiArea->currentSubWindow();
    QList<QMdiSubWindow *> okna;
    for (QMdiSubWindow *okno : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (okno->isVisible() && !okno->isMinimized() && okno != aktivni)
            okna << okno;
    if (aktivni && aktivni->isVisible() && !aktivni->isMinimized())
        okna << aktivni;
    if (okna.isEmpty())
        return;
    const QList<QRect> mista = RozlozeniOken::kaskada(m_mdiArea->viewport()->rect(), int(okna.size()), krokOken());
    for (qsizetype i = 0; i < okna.size(); ++i) {
        if (okna.at(i)->isMaximized())
            okna.at(i)->showNormal();
        okna.at(i)->setGeometry(mista.at(i));
        okna.at(i)->raise();
    }
    if (aktivni)
        m_mdiArea->setActiveSubWindow(aktivni);
}

// How far a window goes down and right of the one before it: its title bar shows.
int TfrmHlavni::krokOken() const
{
    return style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_mdiArea)
           + style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_mdiArea);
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
    okno->setGeometry(RozlozeniOken::novyDokument(m_mdiArea->viewport()->rect(), predchozi, QSize(792, 540),
                                                  krokOken()));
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

void TfrmHlavni::itemNovy1Click() { m_soubory->newDocument(); }
void TfrmHlavni::itemOtevt1Click() { m_soubory->open(false); }
void TfrmHlavni::btnOtevritClick() { m_soubory->open(true); }
void TfrmHlavni::itemUlozit1Click() { m_soubory->save(); }
void TfrmHlavni::itemUlozitJako1Click() { m_soubory->saveAs(); }
void TfrmHlavni::itemZavritClick() { m_soubory->close(); }
void TfrmHlavni::itemNastavitHesloClick() { m_ochrana->setPassword(); }
void TfrmHlavni::itemOdebratHesloClick() { m_ochrana->removePassword(); }
void TfrmHlavni::itemNedavnyClick(const QString &cesta) { m_soubory->openRecent(cesta); }
void TfrmHlavni::itemTiskNastaveni1Click() { m_soubory->printSetup(); }
void TfrmHlavni::itemTisk1Click() { m_soubory->print(); }
void TfrmHlavni::OtevritSoubory(const QStringList &cesty) { m_soubory->openFiles(cesty); }
void TfrmHlavni::ZobrazNedavne() { m_soubory->showRecent(); }
RecentFiles &TfrmHlavni::nedavneSoubory() { return m_soubory->recent(); }

void TfrmHlavni::btnUlozitJakoClick()
{
    // As the menu's, but it also enables Save.
    if (!m_soubory->saveAs())
        return;
    if (QAction *ulozit = findChild<QAction *>(QStringLiteral("itemUlozit1")))
        ulozit->setEnabled(true);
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

// --- The common dialogs, the commands' own ---

QFileDialog *TfrmHlavni::dlgOtevrit() { return m_soubory->openDialog(); }
QFileDialog *TfrmHlavni::dlgUlozit() { return m_soubory->saveDialog(); }
QPrintDialog *TfrmHlavni::dlgTisknout() { return m_soubory->printDialog(); }
QPageSetupDialog *TfrmHlavni::dlgTiskNastaveni() { return m_soubory->pageSetupDialog(); }
QFontDialog *TfrmHlavni::dlgVyberPisma() { return m_format->fontDialog(); }
QColorDialog *TfrmHlavni::dlgVyberBarvy() { return m_format->colourDialog(); }
