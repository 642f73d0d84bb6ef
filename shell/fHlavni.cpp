// The main window's frame: its menu and toolbar tables, the command group,
// the caption, clock and date, menu merging, the document windows, the
// window, help, about and encryption commands, the exit confirmation and the
// error report. The file, print, view and formatting commands are
// FileCommands', PrintCommands', ViewCommands' and FormatCommands'; the
// handlers here only hand them on.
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
#include "shell/InsertCommands.h"
#include "shell/ParagraphCommands.h"
#include "shell/Clock.h"
#include "shell/PrintCommands.h"
#include "shell/ViewCommands.h"
#include "shell/SpellingMenu.h"
#include "shell/WindowLayout.h"
#include "shell/ToolbarButton.h"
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
#include <QSettings>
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
    // Ctrl+W and Ctrl+Q: copy and cut of the document's menu keep Ctrl+C and Ctrl+X.
    {Druh::Polozka, "itemZavrit", "Zavřít", "Zavřít soubor", "Ctrl+W", 105, -1, false, &TfrmHlavni::itemZavritClick},
    {Druh::Oddelovac},
    {Druh::Polozka, "itemTiskNastaveni1", "Nastavení tisku", "Nastavení tisku", nullptr, 106, -1, false, &TfrmHlavni::itemTiskNastaveni1Click},
    {Druh::Polozka, "itemNahledTisku", "Ná&hled tisku", "Zobrazit stránky dokumentu tak, jak se vytisknou", "Ctrl+F2", 150, 40, false, &TfrmHlavni::itemNahledTiskuClick},
    {Druh::Polozka, "itemTisk1", "&Tisk", "Tisk", "Ctrl+P", 107, 3, false, &TfrmHlavni::itemTisk1Click},
    {Druh::Polozka, "itemExportPdf", "Exportovat do &PDF…", "Uložit stránky dokumentu jako soubor PDF", nullptr, 151, 41, false, &TfrmHlavni::itemExportPdfClick},
    {Druh::Oddelovac},
    {Druh::Polozka, "itemKonec1", "K&onec", "Konec programu", "Ctrl+Q", 108, -1, true, &TfrmHlavni::itemKonec1Click},
    {Druh::Menu, "itemFormat", "&Formát"},
    {Druh::Polozka, "itemPsmo1", "Písmo", "Vyberte písmo", nullptr, 119, -1, false, &TfrmHlavni::itemPsmo1Click},
    {Druh::Polozka, "itemOdstavec", "&Odstavec…", "Odsazení, mezery, řádkování a zarovnání odstavců", nullptr, 130, 19, false, &TfrmHlavni::itemOdstavecClick},
    {Druh::Polozka, "itemZarovnatDoBloku", "Zarovnat do &bloku", "Zarovnat odstavce k oběma okrajům", "Ctrl+J", 131, 20, false, &TfrmHlavni::btnZarovnatDoBlokuClick},
    {Druh::Polozka, "itemZmensitOdsazeni", "&Zmenšit odsazení", "Posunout odstavce o krok doleva", "Ctrl+Shift+M", 132, 21, false, &TfrmHlavni::btnZmensitOdsazeniClick},
    {Druh::Polozka, "itemZvetsitOdsazeni", "Z&většit odsazení", "Posunout odstavce o krok doprava", "Ctrl+M", 133, 22, false, &TfrmHlavni::btnZvetsitOdsazeniClick},
    {Druh::Oddelovac},
    {Druh::Polozka, "itemOdrazky", "O&drážky", "Odstavce jako odrážkový seznam, nebo zpět", "Ctrl+Shift+L", 134, 23, false, &TfrmHlavni::btnOdrazkyClick},
    {Druh::Polozka, "itemCislovani", "Čí&slování", "Odstavce jako číslovaný seznam, nebo zpět", nullptr, 135, 24, false, &TfrmHlavni::btnCislovaniClick},
    {Druh::Polozka, "itemOdrazkyACislovani", "Odrážky a čís&lování…", "Styl odrážek nebo čísel seznamu a jeho první číslo", nullptr, 136, 25, false, &TfrmHlavni::itemOdrazkyACislovaniClick},
    {Druh::Oddelovac},
    {Druh::Polozka, "itemHorniIndex", "&Horní index", "Zvednout text nad řádek", "Ctrl+Shift+P", 137, 26, false, &TfrmHlavni::btnHorniIndexClick},
    {Druh::Polozka, "itemDolniIndex", "Dolní &index", "Snížit text pod řádek", "Ctrl+Shift+B", 138, 27, false, &TfrmHlavni::btnDolniIndexClick},
    {Druh::Polozka, "itemBarvaZvyrazneni", "Barva zvýraz&nění…", "Podbarvit text jako zvýrazňovačem", nullptr, 139, 28, false, &TfrmHlavni::btnZvyrazneniClick},
    {Druh::Menu, "itemVlozitMenu", "&Vložit"},
    {Druh::Polozka, "itemObrazek", "&Obrázek…", "Vložit obrázek ze souboru", nullptr, 140, 29, false, &TfrmHlavni::itemObrazekClick},
    {Druh::Polozka, "itemTabulka", "&Tabulka…", "Vložit tabulku", nullptr, 142, 30, false, &TfrmHlavni::itemTabulkaClick},
    {Druh::Polozka, "itemDatumACas", "&Datum a čas…", "Vložit dnešní datum nebo čas", nullptr, 144, 31, false, &TfrmHlavni::itemDatumACasClick},
    {Druh::Polozka, "itemZalomeniStranky", "&Zalomení stránky", "Další text začne na nové stránce", "Ctrl+Return", 145, 32, false, &TfrmHlavni::itemZalomeniStrankyClick},
    {Druh::Polozka, "itemSpecialniZnak", "&Speciální znak…", "Vložit pomlčku, uvozovky a jiné znaky", nullptr, 146, 33, false, &TfrmHlavni::itemSpecialniZnakClick},
    {Druh::Menu, "itemZobrazit", "&Zobrazit"},
    {Druh::Polozka, "itemPriblizit", "Př&iblížit", "Zvětšit zobrazení dokumentu", "Ctrl++", 152, 42, false, &TfrmHlavni::itemPriblizitClick},
    {Druh::Polozka, "itemOddalit", "&Oddálit", "Zmenšit zobrazení dokumentu", "Ctrl+-", 153, 43, false, &TfrmHlavni::itemOddalitClick},
    {Druh::Polozka, "itemSkutecnaVelikost", "&Normální velikost", "Zobrazit dokument ve skutečné velikosti (100 %)", "Ctrl+0", 154, 44, false, &TfrmHlavni::itemSkutecnaVelikostClick},
    {Druh::Oddelovac},
    {Druh::Polozka, "itemStatistika", "&Statistika…", "Počet stránek, slov, znaků a odstavců dokumentu nebo výběru", nullptr, 155, 45, false, &TfrmHlavni::itemStatistikaClick},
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
enum class DruhListy { Tlacitko, Oddelovac, Prvek, Lista };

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
    // A second row: the first is as wide as the window already.
    {DruhListy::Lista, "tbFormatovani"},
    {DruhListy::Tlacitko, "btnZarovnatDoBloku", "&Justify", "Do bloku|Zarovná text k oběma okrajům", 20, true, false, &TfrmHlavni::btnZarovnatDoBlokuClick},
    {DruhListy::Tlacitko, "btnZmensitOdsazeni", "&Decrease Indent", "Zmenšit odsazení|Posune odstavce o krok doleva", 21, false, false, &TfrmHlavni::btnZmensitOdsazeniClick},
    {DruhListy::Tlacitko, "btnZvetsitOdsazeni", "&Increase Indent", "Zvětšit odsazení|Posune odstavce o krok doprava", 22, false, false, &TfrmHlavni::btnZvetsitOdsazeniClick},
    {DruhListy::Oddelovac},
    {DruhListy::Tlacitko, "btnOdrazky", "&Bullets", "Odrážky|Odrážkový seznam", 23, true, false, &TfrmHlavni::btnOdrazkyClick},
    {DruhListy::Tlacitko, "btnCislovani", "&Numbering", "Číslování|Číslovaný seznam", 24, true, false, &TfrmHlavni::btnCislovaniClick},
    {DruhListy::Oddelovac},
    {DruhListy::Tlacitko, "btnHorniIndex", "Su&perscript", "Horní index|Zvedne text nad řádek", 26, true, false, &TfrmHlavni::btnHorniIndexClick},
    {DruhListy::Tlacitko, "btnDolniIndex", "Su&bscript", "Dolní index|Sníží text pod řádek", 27, true, false, &TfrmHlavni::btnDolniIndexClick},
    {DruhListy::Oddelovac},
    {DruhListy::Tlacitko, "btnZvyrazneni", nullptr, "Barva zvýraznění|Podbarví text", 28, false, false, &TfrmHlavni::btnZvyrazneniClick},
};

// The commands that need a document, in the order the two group switches
// touch them.
using Krok = KrokSkupinyPrikazu;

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
    {"btnZarovnatDoprostred", Krok::Zapni},
    {"itemOdstavec", Krok::Zapni}, {"itemZarovnatDoBloku", Krok::Zapni}, {"itemZmensitOdsazeni", Krok::Zapni},
    {"itemZvetsitOdsazeni", Krok::Zapni}, {"itemOdrazky", Krok::Zapni}, {"itemCislovani", Krok::Zapni},
    {"itemOdrazkyACislovani", Krok::Zapni}, {"itemHorniIndex", Krok::Zapni}, {"itemDolniIndex", Krok::Zapni},
    {"itemBarvaZvyrazneni", Krok::Zapni}, {"itemObrazek", Krok::Zapni}, {"itemTabulka", Krok::Zapni},
    {"itemDatumACas", Krok::Zapni}, {"itemZalomeniStranky", Krok::Zapni}, {"itemSpecialniZnak", Krok::Zapni},
    {"btnZarovnatDoBloku", Krok::Zapni}, {"btnZmensitOdsazeni", Krok::Zapni}, {"btnZvetsitOdsazeni", Krok::Zapni},
    {"btnOdrazky", Krok::Zapni}, {"btnCislovani", Krok::Zapni}, {"btnHorniIndex", Krok::Zapni},
    {"btnDolniIndex", Krok::Zapni}, {"btnZvyrazneni", Krok::Zapni},
    {"itemNahledTisku", Krok::Zapni}, {"itemExportPdf", Krok::Zapni},
    {"itemPriblizit", Krok::Zapni}, {"itemOddalit", Krok::Zapni}, {"itemSkutecnaVelikost", Krok::Zapni},
    {"itemStatistika", Krok::Zapni},
};

const KrokSkupiny deaktivace[] = {
    {"btnUlozitJako", Krok::Vypni}, {"itemUlozitJako1", Krok::Vypni}, {"itemUlozit1", Krok::Vypni},
    {"cbDruhPisma", Krok::Vypni}, {"cbVelikostPisma", Krok::Vypni}, {"btnVyberBarvy", Krok::Vypni},
    {"itemPsmo1", Krok::Vypni}, {"itemZavrit", Krok::Vypni},
    {"btnZarovnatVlevo", Krok::VypniAUvolni}, {"btnZarovnatDoprava", Krok::VypniAUvolni},
    {"btnZarovnatDoprostred", Krok::VypniAUvolni}, {"btnTucne", Krok::VypniAUvolni},
    {"btnKurziva", Krok::VypniAUvolni}, {"btnPodtrzene", Krok::VypniAUvolni},
    {"btnPreskrtnute", Krok::VypniAUvolni}, {"itemTiskNastaveni1", Krok::Vypni},
    {"itemTisk1", Krok::Vypni},
    {"itemOdstavec", Krok::Vypni}, {"itemZarovnatDoBloku", Krok::Vypni}, {"itemZmensitOdsazeni", Krok::Vypni},
    {"itemZvetsitOdsazeni", Krok::Vypni}, {"itemOdrazky", Krok::Vypni}, {"itemCislovani", Krok::Vypni},
    {"itemOdrazkyACislovani", Krok::Vypni}, {"itemHorniIndex", Krok::Vypni}, {"itemDolniIndex", Krok::Vypni},
    {"itemBarvaZvyrazneni", Krok::Vypni}, {"itemObrazek", Krok::Vypni}, {"itemTabulka", Krok::Vypni},
    {"itemDatumACas", Krok::Vypni}, {"itemZalomeniStranky", Krok::Vypni}, {"itemSpecialniZnak", Krok::Vypni},
    {"btnZarovnatDoBloku", Krok::VypniAUvolni}, {"btnZmensitOdsazeni", Krok::Vypni},
    {"btnZvetsitOdsazeni", Krok::Vypni}, {"btnOdrazky", Krok::VypniAUvolni}, {"btnCislovani", Krok::VypniAUvolni},
    {"btnHorniIndex", Krok::VypniAUvolni}, {"btnDolniIndex", Krok::VypniAUvolni}, {"btnZvyrazneni", Krok::Vypni},
    {"itemNahledTisku", Krok::Vypni}, {"itemExportPdf", Krok::Vypni},
    {"itemPriblizit", Krok::Vypni}, {"itemOddalit", Krok::Vypni}, {"itemSkutecnaVelikost", Krok::Vypni},
    {"itemStatistika", Krok::Vypni},
};

// Names for assistive technology where a control shows no text of its own.
const struct
{
    const char *jmeno;
    const char *nazev;
} pristupneNazvy[] = {
    {"btnNovy", "Nový"},          {"btnOtevrit", "Otevřít"},      {"btnUlozitJako", "Uložit jako"},
    {"btnVyberBarvy", "Barva textu"}, {"cbDruhPisma", "Písmo"}, {"cbVelikostPisma", "Velikost písma"},
    {"btnZarovnatDoBloku", "Do bloku"}, {"btnZmensitOdsazeni", "Zmenšit odsazení"},
    {"btnZvetsitOdsazeni", "Zvětšit odsazení"}, {"btnOdrazky", "Odrážky"}, {"btnCislovani", "Číslování"},
    {"btnHorniIndex", "Horní index"}, {"btnDolniIndex", "Dolní index"}, {"btnZvyrazneni", "Barva zvýraznění"},
};

// What a pointer resting on a toolbar control says: the status text of the
// menu item that does the same, or the hint's words in Czech. The key that
// runs it follows in brackets.
const struct
{
    const char *jmeno;
    const char *bublina;
    const char *polozka; // the menu item whose key it shares
} bublinyListy[] = {
    {"btnNovy", "Nový soubor", "itemNovy1"},
    {"btnOtevrit", "Otevřít soubor", "itemOtevt1"},
    {"btnUlozitJako", "Uložit jako", "itemUlozitJako1"},
    {"btnTucne", "Tučné", nullptr},
    {"btnKurziva", "Kurzíva", nullptr},
    {"btnPodtrzene", "Podtržené", nullptr},
    {"btnPreskrtnute", "Přeškrtnuté", nullptr},
    {"btnZarovnatVlevo", "Zarovnat vlevo", nullptr},
    {"btnZarovnatDoprostred", "Zarovnat na střed", nullptr},
    {"btnZarovnatDoprava", "Zarovnat vpravo", nullptr},
    {"btnVyberBarvy", "Barva textu", nullptr},
    {"cbDruhPisma", "Písmo", nullptr},
    {"cbVelikostPisma", "Velikost písma", nullptr},
    {"btnZarovnatDoBloku", "Do bloku", "itemZarovnatDoBloku"},
    {"btnZmensitOdsazeni", "Zmenšit odsazení", "itemZmensitOdsazeni"},
    {"btnZvetsitOdsazeni", "Zvětšit odsazení", "itemZvetsitOdsazeni"},
    {"btnOdrazky", "Odrážky", "itemOdrazky"},
    {"btnCislovani", "Číslování", nullptr},
    {"btnHorniIndex", "Horní index", "itemHorniIndex"},
    {"btnDolniIndex", "Dolní index", "itemDolniIndex"},
    {"btnZvyrazneni", "Barva zvýraznění", nullptr},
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
    const auto novaLista = [this](const char *jmeno) {
        QToolBar *bar = addToolBar(QLatin1String(jmeno));
        bar->setObjectName(QLatin1String(jmeno));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        bar->toggleViewAction()->setVisible(false);
        bar->setIconSize(QSize(16, 16));
        bar->setFixedHeight(29);
        // Laid out edge to edge, as the widths in the table add up to the
        // window's: with the style's spacing the date would fall off the end.
        bar->layout()->setSpacing(0);
        bar->layout()->setContentsMargins(2, 0, 2, 0);
        return bar;
    };
    m_tbLista = novaLista("tbLista");
    QToolBar *cil = m_tbLista; // the row the next controls go to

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
            auto *mezera = new QFrame(cil);
            mezera->setFixedWidth(r.sirka);
            if (r.sirka <= 8)
                mezera->setFrameStyle(QFrame::VLine | QFrame::Sunken);
            cil->addWidget(mezera);
            break;
        }
        case DruhListy::Lista:
            addToolBarBreak();
            cil = novaLista(r.jmeno);
            break;
        case DruhListy::Prvek:
            m_tbLista->addWidget(m_tbLista->findChild<QWidget *>(QLatin1String(r.jmeno)));
            break;
        case DruhListy::Tlacitko: {
            auto *tlacitko = new ToolbarButton(cil);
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
            cil->addWidget(tlacitko);
            break;
        }
        }
    }
    for (const auto &n : pristupneNazvy)
        findChild<QWidget *>(QLatin1String(n.jmeno))->setAccessibleName(QString::fromUtf8(n.nazev));
    for (const auto &k : klavesyListy)
        m_tbLista->findChild<QAbstractButton *>(QLatin1String(k.jmeno))
            ->setShortcut(QKeySequence(QLatin1String(k.klavesa), QKeySequence::PortableText));
    for (const auto &b : bublinyListy) {
        QWidget *prvek = findChild<QWidget *>(QLatin1String(b.jmeno));
        Q_ASSERT(prvek);
        QKeySequence klavesa;
        if (auto *tlacitko = qobject_cast<QAbstractButton *>(prvek))
            klavesa = tlacitko->shortcut();
        if (const QAction *polozka = b.polozka ? findChild<QAction *>(QLatin1String(b.polozka)) : nullptr)
            klavesa = polozka->shortcut();
        QString text = QString::fromUtf8(b.bublina);
        if (!klavesa.isEmpty())
            text += QStringLiteral(" (%1)").arg(klavesa.toString(QKeySequence::NativeText));
        prvek->setToolTip(text);
    }
    // A button of the table that this one leaves out says its status text.
    for (QToolButton *tlacitko : findChildren<QToolButton *>())
        if (tlacitko->toolTip().isEmpty() && !tlacitko->objectName().isEmpty() && !tlacitko->statusTip().isEmpty())
            tlacitko->setToolTip(tlacitko->statusTip().section(u'|', 0, 0));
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

namespace {

void proved(QObject *prvek, Krok krok)
{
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
    for (const auto &[prvek, krok] : m_aktivace)
        proved(prvek, krok);
}

void TfrmHlavni::DeaktivujTlacitka()
{
    for (const auto &[prvek, krok] : m_deaktivace)
        proved(prvek, krok);
    NastavTitulek();
}

// The command group's controls, found once the menus and toolbar stand.
void TfrmHlavni::NajdiSkupinu()
{
    for (const KrokSkupiny &k : aktivace)
        m_aktivace.emplace_back(requiredChild(*this, k.jmeno), k.krok);
    for (const KrokSkupiny &k : deaktivace)
        m_deaktivace.emplace_back(requiredChild(*this, k.jmeno), k.krok);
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
    QList<QMdiSubWindow *> okna;
    for (QMdiSubWindow *okno : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (okno->isVisible() && !okno->isMinimized())
            okna << okno;
    if (okna.isEmpty())
        return;
    const QList<QRect> mista = WindowLayout::dlazdice(m_mdiArea->viewport()->rect(), int(okna.size()), m_rezimDlazdic);
    for (qsizetype i = 0; i < okna.size(); ++i) {
        if (okna.at(i)->isMaximized())
            okna.at(i)->showNormal();
        okna.at(i)->setGeometry(mista.at(i));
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
    const QList<QRect> mista = WindowLayout::kaskada(m_mdiArea->viewport()->rect(), int(okna.size()), krokOken());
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
