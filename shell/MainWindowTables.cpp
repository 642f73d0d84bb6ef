// The main window's menu bar, toolbars and document command group, built
// from the tables here: what each item and button is called, says, shows and
// runs, in order. The frame (TfrmHlavni) looks the controls up by their names
// once they stand.
#include "shell/MainWindowTables.h"

#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"
#include "platform/RequiredChild.h"
#include "shell/ImageList.h"
#include "shell/ToolbarButton.h"
#include "shell/fHlavni.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

using Obsluha = void (TfrmHlavni::*)();

// The main menu, in order. A Menu row opens a menu of the bar, the rows
// after it are its items; a Prikaz row is a command standing on the bar itself.
enum class Druh { Menu, Polozka, Oddelovac, Prikaz };

// The rows are filled by position, so a new field belongs at the end or every row must be changed.
// A row may stop early and take the defaults for the rest: a separator gives its kind alone, and a
// menu its kind, name and title.
struct RadekMenu
{
    Druh druh;
    // Becomes the Qt object name. The group tables and the tooltip table find the item by this
    // exact text, so a rename has to be made in all of them.
    const char *jmeno = nullptr;
    const char *titulek = nullptr;
    const char *napoveda = nullptr; // hint, kept as the status tip
    // May hold several keys parted by a semicolon and a space, as in "Ctrl+Return; Ctrl+Enter";
    // the first is the one a tooltip shows.
    const char *klavesa = nullptr;  // portable key text
    int kontext = 0;                // help context; 0 = none
    int ikona = -1;                 // index into listSeznamObrazku; -1 = none
    // The items that start disabled are the ones the enabling table switches on, so a new command
    // that needs a document takes false here and a row in both group tables.
    bool zapnuto = true;            // enabled at start
    Obsluha obsluha = nullptr;
};

// The order of rows is the structure: an item or separator goes into the menu opened last, so a
// Menu row has to come before them, both at the start and after a Prikaz row. That is why
// itemSifruj1 is followed directly by the row of the next menu. Every Polozka and Prikaz row needs
// a handler, since it is connected without a check.
const RadekMenu menuHlavni[] = {
    {Druh::Menu, "itemSoubor", "&Soubor"},
    {Druh::Polozka, "itemNovy1", "&Nový", "Nový soubor", "Ctrl+N", 101, 0, true, &TfrmHlavni::itemNovy1Click},
    {Druh::Polozka, "itemOtevt1", "Otevřít", "Otevřít soubor", "Ctrl+O", 102, 1, true, &TfrmHlavni::itemOtevt1Click},
    {Druh::Polozka, "itemUlozit1", "U&ložit", "Uložit soubor", "Ctrl+S", 103, -1, false, &TfrmHlavni::itemUlozit1Click},
    {Druh::Polozka, "itemUlozitJako1", "&Uložit jako...", "Uložit soubor jako...", nullptr, 104, 2, false, &TfrmHlavni::itemUlozitJako1Click},
    {Druh::Polozka, "itemNastavitHeslo", "Nastavit he&slo…", "Chránit dokument heslem, nebo jeho heslo změnit", nullptr, 190, -1, false, &TfrmHlavni::itemNastavitHesloClick},
    {Druh::Polozka, "itemOdebratHeslo", "Ode&brat heslo", "Příště uložit dokument bez hesla", nullptr, 191, -1, false, &TfrmHlavni::itemOdebratHesloClick},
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
    {Druh::Polozka, "itemZalomeniStranky", "&Zalomení stránky", "Další text začne na nové stránce", "Ctrl+Return; Ctrl+Enter", 145, 32, false, &TfrmHlavni::itemZalomeniStrankyClick},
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

// Filled by position like the menu's rows, but here a control starts disabled unless its row says
// otherwise. A separator of another width therefore has to spell out all the fields before the
// width, as the one of 151 does.
struct RadekListy
{
    DruhListy druh;
    const char *jmeno = nullptr;
    const char *titulek = nullptr;
    // May have two parts divided by a bar, "short|long". The whole goes into the status tip; the
    // part before the bar serves as the tooltip if the button gets no other.
    const char *napoveda = nullptr;
    int ikona = -1;
    bool stisknutelne = false; // shows a pressed state set by its command
    bool zapnuto = false;
    Obsluha obsluha = nullptr;
    // Up to 8 pixels the separator is drawn as a sunken line; a wider one is a blank gap.
    int sirka = 8; // separators
};

// The first row has fixed widths throughout: 11 buttons of 23 make 253, seven separators of 8 make
// 56, the wide gap is 151, the boxes take 145 + 44, the panels 65 + 76 and the margins 4, together
// 794 pixels. A control added there must take its width from somewhere, for instance from the gap.
// Controls after the Lista row go to the second toolbar, except Prvek rows, which are placed on
// the first one wherever they stand.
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

// Pairs a control's object name with what is done to it. The names are turned into objects in
// enabling() and disabling(), so the tables themselves hold no pointers and can be constant.
struct KrokSkupiny
{
    const char *jmeno;
    Krok krok;
};

// A control may have several rows, one for each step. btnZarovnatVlevo has two: Stiskni presses it
// and Zapni enables it, as pressing alone would leave it grey. Left alignment thus shows as set as
// soon as the group is switched on, while the other buttons keep the pressed state they had.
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
    {"itemNastavitHeslo", Krok::Zapni}, {"itemOdebratHeslo", Krok::Zapni},
};

// Covers the same controls as the enabling table, so that nothing stays usable once the last
// document is gone. The checkable buttons take VypniAUvolni, which also releases them; with plain
// Vypni a pressed Bold would stay pressed while grey. Buttons that only run a command, such as
// btnVyberBarvy, and the menu items need no more than Vypni. A button made checkable in the
// toolbar table should change its step here too.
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
    {"itemNastavitHeslo", Krok::Vypni}, {"itemOdebratHeslo", Krok::Vypni},
};

// Names for assistive technology where a control shows no text of its own.
const struct
{
    const char *jmeno;
    // Takes precedence over the button's own text for a screen reader, so btnZarovnatDoBloku is
    // announced as "Do bloku" and not by its caption "Justify".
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
    // Null where the tooltip shows the button's own key or none. A menu item without a key, such
    // as itemUlozitJako1, is allowed too and simply gives no brackets. The key is only shown, not
    // set on the button: the same key on both the action and the button would be ambiguous to Qt,
    // and pressing it would run neither.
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
    // Must differ from the keys in the menu table, for the same reason of ambiguity. A button
    // whose command has a keyed menu item therefore has no row here: Ctrl+J belongs to
    // itemZarovnatDoBloku and is left out for btnZarovnatDoBloku.
    const char *klavesa;
} klavesyListy[] = {
    {"btnTucne", "Ctrl+B"},         {"btnKurziva", "Ctrl+I"},           {"btnPodtrzene", "Ctrl+U"},
    {"btnZarovnatVlevo", "Ctrl+L"}, {"btnZarovnatDoprostred", "Ctrl+E"}, {"btnZarovnatDoprava", "Ctrl+R"},
};

// Makes a sunken box with centred bold blue text, empty at first. The parent owns it, and the
// toolbar table later finds it by its name to place it, so a caller need not keep the pointer.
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

// One step of a switch of the command group.
void proved(QObject *prvek, Krok krok)
{
    // Actions and widgets both have setEnabled, but QObject, their common base, does not, so the
    // type is found out at run time. An object that is neither is passed over.
    auto nastavZapnuto = [prvek](bool zapnuto) {
        if (auto *action = qobject_cast<QAction *>(prvek))
            action->setEnabled(zapnuto);
        else if (auto *widget = qobject_cast<QWidget *>(prvek))
            widget->setEnabled(zapnuto);
    };
    switch (krok) {
    case Krok::Zapni: nastavZapnuto(true); break;
    case Krok::Vypni: nastavZapnuto(false); break;
    // The cast is not tested, so Stiskni and VypniAUvolni may stand only beside names of buttons,
    // never of menu actions or boxes. The button must also be checkable, or setChecked has no
    // effect.
    case Krok::Stiskni: qobject_cast<QAbstractButton *>(prvek)->setChecked(true); break;
    case Krok::VypniAUvolni:
        nastavZapnuto(false);
        // Releasing by setChecked emits no clicked signal, and the commands are connected to
        // clicked, so this changes the look of the button without touching any text.
        qobject_cast<QAbstractButton *>(prvek)->setChecked(false);
        break;
    }
}

} // namespace

// Has to run before buildToolbars, whose tooltips look up the menu actions made here and read
// their keys. One pass over the table makes everything, with `menu` remembering where the next
// item goes.
void MainWindowTables::buildMenus(TfrmHlavni &window, const ImageList &obrazky)
{
    QMenuBar *bar = window.menuBar();
    bar->setObjectName(QStringLiteral("mmHlavniMenu"));
    window.SledujNapovedu(bar);
    // A hint is shown by nothing but stays with its item, so no tooltips.
    QMenu *menu = nullptr;
    for (const RadekMenu &r : menuHlavni) {
        if (r.druh == Druh::Menu) {
            menu = bar->addMenu(QString::fromUtf8(r.titulek));
            menu->setObjectName(QLatin1String(r.jmeno));
            window.SledujNapovedu(menu);
            continue;
        }
        // A separator has no name and no action, so it is done before the code below, which
        // expects a title and a handler.
        if (r.druh == Druh::Oddelovac) {
            menu->addSeparator();
            continue;
        }
        // The window is the parent, not the menu: it owns the action and makes it a child that a
        // search of the window by name can find, also for a command standing on the bar.
        auto *action = new QAction(QString::fromUtf8(r.titulek), &window);
        action->setObjectName(QLatin1String(r.jmeno));
        if (r.napoveda)
            action->setStatusTip(QString::fromUtf8(r.napoveda));
        // Some keys come twice: Enter beside the letters and on the keypad.
        if (r.klavesa)
            action->setShortcuts(QKeySequence::listFromString(QLatin1String(r.klavesa), QKeySequence::PortableText));
        HelpViewer::setHelpContext(action, r.kontext);
        // The index is kept as a property beside the icon, because a QIcon cannot tell which entry
        // of the list it came from. Items with -1 get neither.
        if (r.ikona >= 0) {
            action->setIcon(obrazky.ikona(r.ikona));
            action->setProperty("imageIndex", r.ikona);
        }
        // A disabled action ignores its key as well as the mouse, so Ctrl+S does nothing until the
        // document group is switched on.
        action->setEnabled(r.zapnuto);
        QObject::connect(action, &QAction::triggered, &window, ErrorReport::handler(&window, r.obsluha));
        // A command on the bar ends the menu before it; clearing the pointer keeps later rows from
        // slipping into that menu unnoticed.
        if (r.druh == Druh::Prikaz) {
            bar->addAction(action);
            menu = nullptr;
        } else {
            menu->addAction(action);
        }
    }
}

// The order of the parts matters. The boxes and panels are built first, because the table only
// places them. The table's loop then makes the buttons, and after it come the accessible names,
// the keys and last the tooltips, which read the keys already set. The menus must stand by then.
void MainWindowTables::buildToolbars(TfrmHlavni &window, const ImageList &obrazky)
{
    // Both rows are made by this, so they look and behave alike. The bar can be neither moved nor
    // floated, and with its context menu blocked and its toggle action hidden, the user has no
    // menu by which to lose it.
    const auto novaLista = [&window](const char *jmeno) {
        QToolBar *bar = window.addToolBar(QLatin1String(jmeno));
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
    QToolBar *tbLista = novaLista("tbLista");
    // Starts at the first row and is moved on by a Lista row. The boxes and panels do not follow
    // it: they are children of tbLista and are looked up there.
    QToolBar *cil = tbLista; // the row the next controls go to

    auto *cbDruhPisma = new QComboBox(tbLista);
    cbDruhPisma->setObjectName(QStringLiteral("cbDruhPisma"));
    cbDruhPisma->setEditable(true);
    // Without this, Enter would add whatever was typed to the list, misspelt font names included.
    // The list itself is left empty here.
    cbDruhPisma->setInsertPolicy(QComboBox::NoInsert);
    cbDruhPisma->setFixedWidth(145);
    cbDruhPisma->setEnabled(false);
    // A pick from the list applies at once; typed text waits for Enter (see
    // the frame's eventFilter), as handing the keys to the editor after every change
    // would drop the next typed letter into the document. The document
    // window's showing of the selection's font changes the text without
    // either signal.
    QObject::connect(cbDruhPisma, &QComboBox::textActivated, &window,
                     [slot = ErrorReport::handler(&window, &TfrmHlavni::cbDruhPismaChange)](const QString &) { slot(); });

    auto *cbVelikostPisma = new QComboBox(tbLista);
    cbVelikostPisma->setObjectName(QStringLiteral("cbVelikostPisma"));
    cbVelikostPisma->setEditable(true);
    cbVelikostPisma->setInsertPolicy(QComboBox::NoInsert);
    // Three characters allow sizes up to 999, and also values the list lacks, such as 13; a size
    // like 10.5 has four and cannot be typed.
    cbVelikostPisma->lineEdit()->setMaxLength(3);
    cbVelikostPisma->setMaxVisibleItems(12);
    cbVelikostPisma->setFixedWidth(44);
    for (int velikost : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cbVelikostPisma->addItem(QString::number(velikost));
    cbVelikostPisma->setEnabled(false);
    // The signal carries the chosen text, but the handler takes no arguments, so a small lambda
    // drops it. The same is done for the font box and for the buttons' clicked(bool).
    QObject::connect(cbVelikostPisma, &QComboBox::textActivated, &window,
                     [slot = ErrorReport::handler(&window, &TfrmHlavni::cbVelikostPismaChange)](const QString &) { slot(); });

    // The returned pointers are dropped on purpose: the toolbar owns the panels, and the Prvek
    // rows find them again by name.
    panel("pnlUkazCas", 65, tbLista);
    panel("pnlUkazDatum", 76, tbLista);

    // Each control is appended to the end of its bar, so the order of the table is the order on
    // the screen.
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
            // The break has to come before the new bar is added; it makes the next toolbar start
            // on a row of its own instead of going on to the right of the first.
            window.addToolBarBreak();
            cil = novaLista(r.jmeno);
            break;
        case DruhListy::Prvek:
            // The control was a child of the toolbar already, but only addWidget gives it a place
            // in the layout.
            tbLista->addWidget(requiredChild<QWidget>(*tbLista, r.jmeno));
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
            tlacitko->setIcon(obrazky.ikona(r.ikona));
            tlacitko->setProperty("imageIndex", r.ikona);
            tlacitko->setToolButtonStyle(Qt::ToolButtonIconOnly);
            // Qt flips a checkable button before it emits clicked, so the button has already
            // changed when its command runs.
            tlacitko->setCheckable(r.stisknutelne);
            tlacitko->setEnabled(r.zapnuto);
            // Connected to clicked and not to toggled: code that presses or releases a button to
            // show the format at the caret must not run the command again.
            QObject::connect(tlacitko, &QToolButton::clicked, &window,
                             [slot = ErrorReport::handler(&window, r.obsluha)](bool) { slot(); });
            cil->addWidget(tlacitko);
            break;
        }
        }
    }
    // Searches the whole window, since the names belong to controls of both toolbars, and so has
    // to wait until the table's loop is done.
    for (const auto &n : pristupneNazvy)
        requiredChild<QWidget>(window, n.jmeno)->setAccessibleName(QString::fromUtf8(n.nazev));
    // Looks in the first toolbar only, so a key for a button of the second row would need a wider
    // search. It must come after the loop, where giving a button its caption is followed by
    // clearing its key.
    for (const auto &k : klavesyListy)
        requiredChild<QAbstractButton>(*tbLista, k.jmeno)
            ->setShortcut(QKeySequence(QLatin1String(k.klavesa), QKeySequence::PortableText));
    // The button's own key is taken first and replaced by the menu item's where the row names one.
    // btnTucne has its own and says "Tučné (Ctrl+B)"; btnNovy borrows one and says "Nový soubor
    // (Ctrl+N)"; btnVyberBarvy has neither and says just "Barva textu". The boxes are not buttons,
    // so their key stays empty.
    for (const auto &b : bublinyListy) {
        QWidget *prvek = requiredChild<QWidget>(window, b.jmeno);
        QKeySequence klavesa;
        if (auto *tlacitko = qobject_cast<QAbstractButton *>(prvek))
            klavesa = tlacitko->shortcut();
        if (const QAction *polozka = b.polozka ? requiredChild<QAction>(window, b.polozka) : nullptr)
            klavesa = polozka->shortcut();
        QString text = QString::fromUtf8(b.bublina);
        // Written in the platform's own form, which on macOS uses symbols, while the tables hold
        // the portable one.
        if (!klavesa.isEmpty())
            text += QStringLiteral(" (%1)").arg(klavesa.toString(QKeySequence::NativeText));
        prvek->setToolTip(text);
    }
    // A button of the table that this one leaves out says its status text.
    for (QToolButton *tlacitko : window.findChildren<QToolButton *>())
        if (tlacitko->toolTip().isEmpty() && !tlacitko->objectName().isEmpty() && !tlacitko->statusTip().isEmpty())
            tlacitko->setToolTip(tlacitko->statusTip().section(u'|', 0, 0));
}

// Turns the names into pointers once, so that a later switch needs no search. Call it only after
// both the menus and the toolbars are built. The group does not own the controls and may be used
// only as long as they live. It keeps the order of the table, and a control with two steps appears
// twice.
MainWindowTables::Group MainWindowTables::enabling(const QObject &window)
{
    Group group;
    for (const KrokSkupiny &k : aktivace)
        group.emplace_back(requiredChild(window, k.jmeno), k.krok);
    return group;
}

// The counterpart of enabling(), under the same conditions; the two groups are separate lists, and
// each can be applied on its own.
MainWindowTables::Group MainWindowTables::disabling(const QObject &window)
{
    Group group;
    for (const KrokSkupiny &k : deaktivace)
        group.emplace_back(requiredChild(window, k.jmeno), k.krok);
    return group;
}

// Runs the steps in order. Each sets a fixed state instead of flipping one, so applying the same
// group twice in a row, as when a second document opens, leaves the controls as one pass would.
// After enabling, btnZarovnatVlevo is pressed again each time, whatever showed before.
void MainWindowTables::apply(const Group &group)
{
    for (const auto &[prvek, krok] : group)
        proved(prvek, krok);
}
