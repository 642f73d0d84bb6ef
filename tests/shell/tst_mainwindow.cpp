// The main window as built: menus, toolbar, the document command group, the
// caption, clock and date, menu merging, tiling and F1 help.
#include "platform/HelpViewer.h"
#include "platform/Mnemonics.h"
#include "documents/FindReplaceDialog.h"
#include "documents/fDite.h"
#include "shell/fHlavni.h"
#include "shell/fO_aplikaci.h"
#include "support/MainWindowTest.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using MainWindowTest::documentArea;
using MainWindowTest::fontNameBox;
using MainWindowTest::fontSizeBox;

namespace {

// commandGroup() expects one shared state for the whole list: all on with a document open, all off
// without one. Actions, tool buttons and combo boxes are mixed because enabled() resolves either
// kind by object name.
const QStringList documentCommands = {
    "itemUlozit1", "itemUlozitJako1", "btnUlozitJako", "cbDruhPisma", "cbVelikostPisma",
    "btnVyberBarvy", "itemPsmo1", "itemZavrit", "itemTisk1", "itemTiskNastaveni1", "btnTucne",
    "btnKurziva", "btnPodtrzene", "btnPreskrtnute", "btnZarovnatVlevo", "btnZarovnatDoprava",
    "btnZarovnatDoprostred", "itemNahledTisku", "itemExportPdf", "itemPriblizit", "itemOddalit",
    "itemSkutecnaVelikost", "itemStatistika", "itemNastavitHeslo", "itemOdebratHeslo"};
// The order counts: commandGroup() takes mid(1, 3), which is btnKurziva, btnPodtrzene and
// btnPreskrtnute, as the styles a new document starts without.
const QStringList styleButtons = {"btnTucne", "btnKurziva", "btnPodtrzene", "btnPreskrtnute",
                                  "btnZarovnatVlevo", "btnZarovnatDoprostred", "btnZarovnatDoprava"};

// The action lookup comes first because a QAction is not a QWidget, so the second lookup could not
// find it. A name must match one of the two: the widget result is used without a null check.
bool enabled(const TfrmHlavni &w, const QString &name)
{
    if (auto *a = w.findChild<QAction *>(name))
        return a->isEnabled();
    return w.findChild<QWidget *>(name)->isEnabled();
}

// Works for tool buttons only, and the name must exist in the window.
bool down(const TfrmHlavni &w, const QString &name)
{
    return w.findChild<QToolButton *>(name)->isChecked();
}

// A stand-in document; with its edit menu, a document window whose menu
// also has an item without a help context of its own.
QWidget *addDocument(TfrmHlavni &w, const QString &caption, bool withEditMenu = false)
{
    QWidget *document = nullptr;
    if (withEditMenu) {
        // A real document window brings its own edit menu, which the main window merges into its
        // bar; the plain QWidget below has none, so both sides of the merging can be tested.
        auto *dite = new TfrmDite(w);
        QMenu *menu = dite->mmHlavniMenu2();
        // The number sits on the menu's own action, so an item without one has something to fall
        // back on; f1Help() expects "topic-112" for the item added next.
        HelpViewer::setHelpContext(menu->menuAction(), 112);
        menu->addAction(QStringLiteral("Bez čísla"));
        document = dite;
    } else {
        document = new QWidget;
    }
    document->setWindowTitle(caption);
    // The area wraps the document in a new QMdiSubWindow that becomes its parent, which is why
    // tests reach the sub-window through parentWidget().
    QMdiSubWindow *sub = documentArea(w)->addSubWindow(document);
    sub->show();
    // Callers read the caption and the merged menu straight after this call, so the new document
    // has to be the active one by then.
    documentArea(w)->setActiveSubWindow(sub);
    return document;
}

// The texts keep their "&", so a comparison checks the menu letters along with the order of the
// bar.
QStringList barCaptions(TfrmHlavni &w)
{
    QStringList captions;
    for (const QAction *a : w.menuBar()->actions())
        captions << a->text();
    return captions;
}

} // namespace

// Qt Test runs the private slots in order of declaration, initTestCase() once before the rest, and
// feeds each row of an x_data() slot to x(). The tests build their own TfrmHlavni, so no window
// state passes from one to the next; what they share is the help file written at the start.
class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void menuItems_data();
    void menuItems();
    void menuOrder();
    void toolbar_data();
    void toolbar();
    void toolbarLayout();
    void shortcutsAreUnambiguous();
    void sharedMenuLetterCycles();
    void everyItemHasItsOwnLetter();
    void dialogsCloseWithEscapeAndCloseBox();
    void commandGroup_data();
    void commandGroup();
    void captionRule();
    void clockAndDate();
    void editMenuMerging();
    void tiling_data();
    void tiling();
    void newWindowsInsideTheArea();
    void cascadeKeepsWindowsLarge();
    void f1Help_data();
    void f1Help();

private:
    // The directory is removed together with the test object, so the help file outlives every test
    // that reads it.
    QTemporaryDir m_dir;
    // Full path of the help file; set in initTestCase() and read by f1Help().
    QString m_help;
};

void TestMainWindow::initTestCase()
{
    m_help = m_dir.filePath(QStringLiteral("NAPOVEDA.HLP"));
    // The "contents" anchor is the one f1Help() expects when no item is highlighted.
    QByteArray html = "<html><body><a name=\"contents\"></a><h1>Obsah</h1>";
    // Each number becomes an anchor "topic-N". 122 is left out on purpose: itemDlazdiceV carries
    // that context, and f1Help() expects it to end at "topic-0", so 0 must stay in the list.
    for (int topic : {0, 101, 109, 110, 112, 120, 123, 124})
        html += QStringLiteral("<a name=\"topic-%1\"></a><h2>T%1</h2><p>text</p>").arg(topic).toUtf8();
    TestFiles::write(m_help, html + "</body></html>");
}

// One row per command, in the state before any document is open; "on" is therefore false for the
// commands that need a document.
void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu"); // empty: on the bar itself
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<int>("context");
    // -1 stands for a command without an image; 0 is a real index, used by itemNovy1.
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("on");

    auto row = [](const char *name, const char *menu, const char *caption, const char *hint,
                  const char *shortcut, int context, int icon, bool on) {
        // The object name doubles as the row's label, so a failure report names the command at
        // fault.
        QTest::newRow(name) << name << menu << QString::fromUtf8(caption) << QString::fromUtf8(hint)
                            << shortcut << context << icon << on;
    };
    row("itemNovy1", "itemSoubor", "&Nový", "Nový soubor", "Ctrl+N", 101, 0, true);
    row("itemOtevt1", "itemSoubor", "Ot&evřít", "Otevřít soubor", "Ctrl+O", 102, 1, true);
    row("itemUlozit1", "itemSoubor", "U&ložit", "Uložit soubor", "Ctrl+S", 103, -1, false);
    row("itemUlozitJako1", "itemSoubor", "&Uložit jako...", "Uložit soubor jako...", "", 104, 2, false);
    row("itemNastavitHeslo", "itemSoubor", "Nastavit he&slo…", "Chránit dokument heslem, nebo jeho heslo změnit", "",
        190, -1, false);
    row("itemOdebratHeslo", "itemSoubor", "Ode&brat heslo", "Příště uložit dokument bez hesla", "", 191, -1, false);
    row("itemZavrit", "itemSoubor", "&Zavřít", "Zavřít soubor", "Ctrl+W", 105, -1, false);
    row("itemTiskNastaveni1", "itemSoubor", "N&astavení tisku", "Nastavení tisku", "", 106, -1, false);
    row("itemNahledTisku", "itemSoubor", "Ná&hled tisku", "Zobrazit stránky dokumentu tak, jak se vytisknou", "Ctrl+F2", 150, 40, false);
    row("itemTisk1", "itemSoubor", "&Tisk", "Tisk", "Ctrl+P", 107, 3, false);
    row("itemExportPdf", "itemSoubor", "Exportovat do &PDF…", "Uložit stránky dokumentu jako soubor PDF", "", 151, 41, false);
    row("itemKonec1", "itemSoubor", "K&onec", "Konec programu", "Ctrl+Q", 108, -1, true);
    row("itemPsmo1", "itemFormat", "&Písmo", "Vyberte písmo", "", 119, -1, false);
    row("itemPriblizit", "itemZobrazit", "Př&iblížit", "Zvětšit zobrazení dokumentu", "Ctrl++", 152, 42, false);
    row("itemOddalit", "itemZobrazit", "&Oddálit", "Zmenšit zobrazení dokumentu", "Ctrl+-", 153, 43, false);
    row("itemSkutecnaVelikost", "itemZobrazit", "&Normální velikost", "Zobrazit dokument ve skutečné velikosti (100 %)", "Ctrl+0", 154, 44, false);
    row("itemStatistika", "itemZobrazit", "&Statistika…", "Počet stránek, slov, znaků a odstavců dokumentu nebo výběru", "", 155, 45, false);
    row("itemKaskada", "itemOkno", "&Kaskáda", "Uspořádat okna kaskádově", "", 120, -1, true);
    row("itemDlazdiceH", "itemOkno", "&Dlaždice horizontálně", "Uspořádat okna jako dlaždice horizontálně", "", 121, -1, true);
    row("itemDlazdiceV", "itemOkno", "Dlaždice &vertikálně", "Uspořádat okna jako dlaždice vertikálně", "", 122, -1, true);
    // The empty menu name makes menuItems() look for this action on the menu bar itself.
    row("itemSifruj1", "", "Ši&frování", "", "", 123, -1, true);
    row("itemOaplikaci1", "itemNapoveda", "&O aplikaci", "Nápověda k programu", "", 124, -1, true);
    // The context 0 here is what the "Obsah" row of f1Help() relies on to reach "topic-0".
    row("itemObsah", "itemNapoveda", "O&bsah", "", "F1", 0, -1, true);
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QString, shortcut);
    QFETCH(int, context);
    QFETCH(int, icon);
    QFETCH(bool, on);

    TfrmHlavni w(0);
    auto *action = w.findChild<QAction *>(name);
    QVERIFY(action);
    // The cast gives both branches the common type QObject *; QMenuBar * and QMenu * do not
    // convert to each other.
    QObject *owner = menu.isEmpty() ? static_cast<QObject *>(w.menuBar()) : w.findChild<QMenu *>(menu);
    QVERIFY(owner);
    // Finding the action by name proves only that it exists; this proves that it was added to the
    // expected menu or to the bar.
    QVERIFY(action->associatedObjects().contains(owner));
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->statusTip(), hint);
    // Portable text reads "Ctrl+N" on each platform and in each language, while the native form
    // could differ from the table.
    QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
    QCOMPARE(HelpViewer::helpContext(action), context);
    // A missing property would turn into 0 with toInt() alone and look like itemNovy1's image, so
    // validity is checked first and absence becomes -1.
    QCOMPARE(action->property("imageIndex").isValid() ? action->property("imageIndex").toInt() : -1, icon);
    // The icon must be there exactly when an index is expected: itemNovy1 with 0 has one,
    // itemUlozit1 with -1 has none.
    QCOMPARE(action->icon().isNull(), icon < 0);
    QCOMPARE(action->isEnabled(), on);
}

void TestMainWindow::menuOrder()
{
    TfrmHlavni w(0);
    // No document is open, so "&Úpravy" is missing here; editMenuMerging() covers the bar with it.
    QCOMPARE(barCaptions(w), QStringList({"&Soubor", "&Formát", "&Vložit", "&Zobrazit", "&Okno", "Ši&frování", "Ná&pověda"}));
    QStringList soubor;
    // Separators are written as "-", so their places are compared together with the order of the
    // commands.
    for (const QAction *a : w.findChild<QMenu *>("itemSoubor")->actions())
        soubor << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(soubor, QStringList({"itemNovy1", "itemOtevt1", "itemUlozit1", "itemUlozitJako1", "itemNastavitHeslo",
                                  "itemOdebratHeslo", "itemZavrit",
                                  "-", "itemTiskNastaveni1", "itemNahledTisku", "itemTisk1", "itemExportPdf", "-",
                                  "itemKonec1"}));
    // The item on the bar is a command of its own: with a submenu, a click would open that instead
    // of running it.
    QVERIFY(!w.findChild<QAction *>("itemSifruj1")->menu());
}

void TestMainWindow::toolbar_data()
{
    // As in menuItems_data(), the rows describe the window without a document, so only btnNovy and
    // btnOtevrit are on.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("tooltip");
    auto row = [](const char *name, const char *caption, const char *hint, int icon, bool on, const char *tooltip) {
        QTest::newRow(name) << name << caption << hint << icon << on << QString::fromUtf8(tooltip);
    };
    row("btnNovy", "", "", 0, true, "Nový soubor (Ctrl+N)");
    row("btnOtevrit", "", "", 1, true, "Otevřít soubor (Ctrl+O)");
    row("btnUlozitJako", "", "", 2, false, "Uložit jako");
    row("btnTucne", "&Bold", "Bold", 8, false, "Tučné (Ctrl+B)");
    row("btnKurziva", "&Italic", "Italic", 9, false, "Kurzíva (Ctrl+I)");
    row("btnPodtrzene", "&Underline", "Underline", 10, false, "Podtržené (Ctrl+U)");
    row("btnPreskrtnute", "&Strikeout", "Strikeout", 15, false, "Přeškrtnuté");
    // The hint is compared whole, both the part before "|" and the part after it.
    row("btnZarovnatVlevo", "Align &Left", "Align Left|Aligns text at the left indent", 11, false, "Zarovnat vlevo (Ctrl+L)");
    row("btnZarovnatDoprostred", "&Center", "Center|Centers text between margins", 12, false, "Zarovnat na střed (Ctrl+E)");
    row("btnZarovnatDoprava", "Align &Right", "Align Right|Aligns text at the right indent", 13, false, "Zarovnat vpravo (Ctrl+R)");
    row("btnVyberBarvy", "", "", 16, false, "Barva textu");
}

void TestMainWindow::toolbar()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(int, icon);
    QFETCH(bool, on);
    QFETCH(QString, tooltip);

    TfrmHlavni w(0);
    auto *button = w.findChild<QToolButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->statusTip(), hint);
    QCOMPARE(button->toolTip(), tooltip);
    QCOMPARE(button->property("imageIndex").toInt(), icon);
    QCOMPARE(button->isEnabled(), on);
    // With no document there is no formatting to show, so even the alignment buttons are up;
    // commandGroup() expects btnZarovnatVlevo down once a document exists.
    QVERIFY(!button->isChecked());
}

void TestMainWindow::toolbarLayout()
{
    TfrmHlavni w(0);
    auto *bar = w.findChild<QToolBar *>("tbLista");
    QVERIFY(bar);
    // The sizes in this test are exact pixels, so a change to the layout or to a panel has to be
    // matched here.
    QCOMPARE(bar->height(), 29);
    QCOMPARE(bar->iconSize(), QSize(16, 16));
    QStringList order;
    // Widgets without an object name, as Qt's own separators are, drop out, so the list below
    // holds just the named controls from left to right.
    for (QAction *a : bar->actions())
        if (QWidget *widget = bar->widgetForAction(a); widget && !widget->objectName().isEmpty())
            order << widget->objectName();
    QCOMPARE(order, QStringList({"btnNovy", "btnOtevrit", "btnUlozitJako", "btnTucne", "btnKurziva",
                                 "btnPodtrzene", "btnPreskrtnute", "cbDruhPisma", "cbVelikostPisma",
                                 "btnZarovnatVlevo", "btnZarovnatDoprostred", "btnZarovnatDoprava",
                                 "btnVyberBarvy", "pnlUkazCas", "pnlUkazDatum"}));

    const QComboBox *size = fontSizeBox(w);
    QStringList items;
    for (int i = 0; i < size->count(); ++i)
        items << size->itemText(i);
    // The list is compared as text and in order, so a size added, removed or moved fails the test.
    QCOMPARE(items, QStringList({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26",
                                 "28", "36", "48", "72"}));
    QCOMPARE(size->lineEdit()->maxLength(), 3);
    QCOMPARE(size->maxVisibleItems(), 12);
    QCOMPARE(size->width(), 44);
    QCOMPARE(fontNameBox(w)->width(), 145);
    QCOMPARE(w.findChild<QLabel *>("pnlUkazCas")->size(), QSize(65, 22));
    QCOMPARE(w.findChild<QLabel *>("pnlUkazDatum")->size(), QSize(76, 22));
    QCOMPARE(w.windowTitle(), QStringLiteral("Skribolo"));
    QCOMPARE(w.size(), QSize(800, 550));
    QCOMPARE(documentArea(w)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void TestMainWindow::shortcutsAreUnambiguous()
{
    TfrmHlavni w(0);
    // Collects the shortcuts of actions and buttons in one list, because a clash between the two
    // kinds is as bad as one within a kind.
    QList<QKeySequence> keys;
    for (const QAction *a : w.findChildren<QAction *>())
        keys << a->shortcuts();
    // Empty sequences stay out: two buttons without a shortcut would put two equal entries in the
    // list and fail the count below.
    for (const QAbstractButton *b : w.findChildren<QAbstractButton *>())
        if (!b->shortcut().isEmpty())
            keys << b->shortcut();
    // The document's "&Úpravy" menu brings these; the frame must not take them.
    const QList<QKeySequence> editKeys = {
        QKeySequence("Ctrl+Z"), QKeySequence("Ctrl+C"), QKeySequence("Ctrl+V"), QKeySequence("Ctrl+X"),
        QKeySequence("Ctrl+D"), QKeySequence("Ctrl+F"), QKeySequence("F3"), QKeySequence("Ctrl+H"),
        QKeySequence("Ctrl+A"), QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")};
    for (const QKeySequence &k : keys) {
        // Each key finds itself once, so 1 means a single owner. With two owners Qt treats the
        // shortcut as ambiguous and runs neither action.
        QVERIFY2(keys.count(k) == 1, qPrintable(k.toString()));
        QVERIFY2(!editKeys.contains(k), qPrintable(k.toString()));
    }
}

void TestMainWindow::sharedMenuLetterCycles()
{
    TfrmHlavni w(0);
    // Stands in for the dialog of itemSifruj1; each time it closes, the finished signal raises the
    // count, so "shown" tells how often the command ran.
    auto *sifra = new QDialog(&w);
    int shown = 0;
    QObject::connect(sifra, &QDialog::finished, [&] { ++shown; });
    w.NastavDialogy(nullptr, sifra);
    w.show();
    // Without an active window there is no focus widget, and the keys sent below would not go
    // where a user's keys go.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *format = w.findChild<QMenu *>("itemFormat");
    QAction *command = w.findChild<QAction *>("itemSifruj1");
    // Should the command run, its dialog is closed at once and counted.
    QTimer closer;
    // A modal dialog would hold the test in its own event loop, but a timer still fires there, so
    // the dialog is rejected within about 20 ms and the test goes on.
    QObject::connect(&closer, &QTimer::timeout, sifra, [sifra] { if (sifra->isVisible()) sifra->reject(); });
    closer.start(20);

    // Keys go where the system sends them: to an open menu, else to the
    // widget with the focus; Alt first, as it goes down first.
    const auto press = [&w](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // Worked out anew for each key event, since one key can open or close a menu and so change
        // where the next one belongs.
        const auto target = [&w] {
            if (QWidget *popup = QApplication::activePopupWidget())
                return popup;
            return QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(&w);
        };
        if (modifiers & Qt::AltModifier)
            QTest::keyPress(target(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(target(), key, modifiers);
        // The release asks for the target again: the key may have opened a menu that now receives
        // the keys.
        if (modifiers & Qt::AltModifier)
            QTest::keyRelease(target(), Qt::Key_Alt);
    };
    // "&Formát", then "Ši&frování" highlighted only, then "&Formát" again.
    press(Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(format->isVisible());
    press(Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(!format->isVisible());
    // The second Alt+F closes the open menu and moves the highlight to the other item with the
    // same letter, without running it.
    QCOMPARE(w.menuBar()->activeAction(), command);
    press(Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(format->isVisible());
    // Three presses have passed over the command once, and it must not have run.
    QCOMPARE(shown, 0);

    // The letter alone in the open menu; Enter on the highlighted command runs it.
    press(Qt::Key_F, Qt::NoModifier);
    QTRY_COMPARE(w.menuBar()->activeAction(), command);
    // Once the menu has closed, Enter goes to the focus widget, so the bar must hold the focus for
    // the highlighted command to get it.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.menuBar()));
    press(Qt::Key_Return, Qt::NoModifier);
    QTRY_COMPARE(shown, 1);
}

void TestMainWindow::everyItemHasItsOwnLetter()
{
    TfrmHlavni w(0);
    // Opens a document so that its own menus are among the window's children and are checked too.
    w.itemNovy1Click();
    const QList<QMenu *> menus = w.findChildren<QMenu *>();
    // Keeps the loop from passing on an empty or short list of menus.
    QVERIFY(menus.size() >= 6);
    for (QMenu *menu : menus) {
        if (menu->objectName().isEmpty())
            continue; // Qt's own (the document window's system menu)
        // Starts afresh for each menu: a letter must be unique within its menu, but two menus may
        // use the same one.
        QStringList letters;
        for (const QAction *a : menu->actions()) {
            // A separator has no caption, and a hidden item cannot be reached by its letter, so
            // neither takes part.
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QChar letter = Mnemonics::letter(a->text());
            QVERIFY2(!letter.isNull(), qPrintable(menu->objectName() + ": " + a->text()));
            QVERIFY2(!letters.contains(letter), qPrintable(menu->objectName() + ": " + a->text()));
            letters << letter;
        }
    }
    // The captions' own letters stay; the others take free ones.
    QCOMPARE(Mnemonics::assign({"&Nový", "Otevřít", "U&ložit", "&Uložit jako...", "Zavřít", "", "Nastavení tisku",
                                "&Tisk", "K&onec"}),
             QStringList({"&Nový", "Ot&evřít", "U&ložit", "&Uložit jako...", "&Zavřít", "", "N&astavení tisku",
                          "&Tisk", "K&onec"}));
    // "N" is taken by the first caption, so the second gets "d", the start of its second word, and
    // not the earlier free "a". "&&" is a literal ampersand and stays as it is. "Ž" ends up
    // without a letter, and "ř 2" takes the digit.
    QCOMPARE(Mnemonics::assign({"Najít", "Najít další", "R&&D", "Ž", "ř 2"}),
             QStringList({"&Najít", "Najít &další", "&R&&D", "Ž", "ř &2"}));
}

void TestMainWindow::dialogsCloseWithEscapeAndCloseBox()
{
    TfrmHlavni w(0);
    // The about box is handed over by the caller and found again below by its object name; the
    // second dialog is not needed here.
    w.NastavDialogy(new TfrmAboutBox(&w), nullptr);
    w.show();
    // The find and replace dialogs belong to a document, so one has to be open before the list is
    // built.
    w.itemNovy1Click();
    TfrmDite *document = w.aktivniDokument();
    const QList<QDialog *> dialogs = {w.findChild<QDialog *>("frmAboutBox"), document->dlgNajit(),
                                      document->dlgNahradit(), w.dlgOtevrit(), w.dlgUlozit(), w.dlgTiskNastaveni(),
                                      w.dlgVyberPisma(), w.dlgVyberBarvy()};
    for (QDialog *dialog : dialogs) {
        QVERIFY(dialog);
        const QString name = dialog->objectName();
        // Without this hint the window system may show no close box, even though close() would
        // still work.
        QVERIFY2(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint), qPrintable(name));
        for (const bool escape : {true, false}) {
            // show() returns at once, unlike exec(), so the same test can go on to send the key or
            // the close request.
            dialog->show();
            QVERIFY2(QTest::qWaitForWindowExposed(dialog), qPrintable(name));
            // Escape is sent to the focus widget, so the dialog has to be active first, or the key
            // could land in another window.
            dialog->activateWindow();
            if (escape)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
            else
                dialog->close(); // what the close box asks for
            QTRY_VERIFY2(!dialog->isVisible(), qPrintable(name + (escape ? " Esc" : " close box")));
        }
    }
    document->FZmenen = false;
}

void TestMainWindow::commandGroup_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<bool>("check"); // KontrolaPocetDokumentu after New
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("caption");
    QTest::newRow("after New") << 1 << false << true << "Skribolo - Dokument 1";
    QTest::newRow("closing the last of one") << 1 << true << false << "Skribolo";
    // Two documents are made and the first is closed, so the caption must follow the one that is
    // left, "Dokument 2".
    QTest::newRow("closing one of two") << 2 << true << true << "Skribolo - Dokument 2";
}

void TestMainWindow::commandGroup()
{
    QFETCH(int, documents);
    QFETCH(bool, check);
    QFETCH(bool, on);
    QFETCH(QString, caption);

    TfrmHlavni w(0);
    w.show();
    for (int i = 1; i <= documents; ++i)
        w.itemNovy1Click();
    // A new document starts aligned to the left with the styles up, and the toolbar has to show
    // that state.
    QVERIFY(down(w, "btnZarovnatVlevo"));
    for (const QString &name : styleButtons.mid(1, 3))
        QVERIFY2(!down(w, name), qPrintable(name));
    // A bold selection: the group switch must leave or release it, as the rule says.
    w.findChild<QToolButton *>("btnTucne")->setChecked(true);
    if (check) {
        // The list is in creation order, so this is the first document; activating it matters
        // because itemZavritClick() closes the active one.
        documentArea(w)->setActiveSubWindow(documentArea(w)->subWindowList().constFirst());
        w.itemZavritClick();
        // Waits because the sub-window may leave the area only after further events have run.
        QTRY_COMPARE(documentArea(w)->subWindowList().size(), documents - 1);
    }

    for (const QString &name : documentCommands)
        QVERIFY2(enabled(w, name) == on, qPrintable(name));
    // Bold stays down while a document remains and is released with the last one. With two
    // documents it was set on the second, which is active again after the first closes, so it must
    // still be down.
    QCOMPARE(down(w, "btnTucne"), on);
    QCOMPARE(down(w, "btnZarovnatVlevo"), on);
    // These work without a document, so they stay on in each of the three rows.
    for (const char *always : {"itemNovy1", "itemOtevt1", "btnNovy", "btnOtevrit", "itemKonec1"})
        QVERIFY(enabled(w, always));
    QCOMPARE(w.windowTitle(), caption);
}

void TestMainWindow::captionRule()
{
    TfrmHlavni w(0);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Skribolo"));
    // A caption given directly follows "Skribolo - "; the call without an argument further down
    // drops back to the bare name.
    w.NastavTitulek(QStringLiteral("dopis.rtf"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Skribolo - dopis.rtf"));
    addDocument(w, QStringLiteral("Dokument 1"));
    QWidget *second = addDocument(w, QStringLiteral("zprava.txt"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Skribolo - zprava.txt"));
    // Going back one document activates the first, and the caption must follow the switch without
    // a call to NastavTitulek().
    documentArea(w)->activatePreviousSubWindow();
    QCOMPARE(w.windowTitle(), QStringLiteral("Skribolo - Dokument 1"));
    w.NastavTitulek();
    QCOMPARE(w.windowTitle(), QStringLiteral("Skribolo"));
    Q_UNUSED(second);
}

void TestMainWindow::clockAndDate()
{
    // Less than a second before midnight, so the next reading falls on a new day.
    QDateTime now(QDate(2024, 3, 31), QTime(23, 59, 59, 300));
    // The window's clock reads "now" by reference, so assigning to the variable moves the time the
    // window sees.
    TfrmHlavni w(0, [&now] { return now; });
    auto *clock = w.findChild<QLabel *>("pnlUkazCas");
    auto *date = w.findChild<QLabel *>("pnlUkazDatum");
    // Built with the system locale, so the expected date fits whatever short format the machine
    // uses.
    const QString startDate = QLocale::system().toString(QDate(2024, 3, 31), QLocale::ShortFormat);
    QCOMPARE(clock->text(), QStringLiteral("23:59:59"));
    QCOMPARE(date->text(), startDate);

    now = QDateTime(QDate(2024, 4, 1), QTime(0, 0, 1, 10));
    // The tick is called by hand for a result that does not depend on the timer. The time moves
    // past midnight, but the date stays at the day the window was made.
    w.tmrCasovac1Timer();
    QCOMPARE(clock->text(), QStringLiteral("00:00:01"));
    QCOMPARE(date->text(), startDate);
    // The real timer keeps running and follows the clock.
    now = now.addSecs(3600 * 13);
    // 13 hours are 46,800 seconds, so 00:00:01 becomes 13:00:01; no tick is called here, the
    // window's own timer must bring it.
    QTRY_COMPARE_WITH_TIMEOUT(clock->text(), QStringLiteral("13:00:01"), 10'000); // a tick a second, on a busy machine too

    // Drawn in blue bold: the darkest pixel inside each panel is the text's.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (QLabel *panel : {clock, date}) {
        QVERIFY(panel->font().bold());
        // The grab is limited to the contents, since a dark frame line could otherwise count as
        // the darkest pixel.
        const QImage image = panel->grab(panel->contentsRect()).toImage();
        QColor darkest = Qt::white;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.lightness() < darkest.lightness())
                    darkest = c;
        // Pure blue gives 255 - 0 = 255 and passes; black or any grey has equal parts, gives 0 and
        // fails. Blended edge pixels are lighter than the text and so are not picked.
        QVERIFY2(darkest.blue() - std::max(darkest.red(), darkest.green()) > 128,
                 qPrintable(panel->objectName() + " text drawn in " + darkest.name()));
    }
}

void TestMainWindow::editMenuMerging()
{
    TfrmHlavni w(0);
    w.show();
    // The two lists differ only by "&Úpravy" at index 1, the place the merged menu is read from
    // below.
    const QStringList without = {"&Soubor", "&Formát", "&Vložit", "&Zobrazit", "&Okno", "Ši&frování", "Ná&pověda"};
    const QStringList with = {"&Soubor", "&Úpravy", "&Formát", "&Vložit", "&Zobrazit", "&Okno", "Ši&frování", "Ná&pověda"};

    QWidget *first = addDocument(w, "a", true);
    QCOMPARE(barCaptions(w), with);
    addDocument(w, "b", true);
    QCOMPARE(barCaptions(w), with);
    // Only the active document's own menu stands in the bar.
    const QList<QAction *> bar = w.menuBar()->actions();
    // The captions would be the same with either document's menu, so the parent is what shows
    // whose menu stands there.
    QCOMPARE(bar.at(1)->menu()->parent(), documentArea(w)->activeSubWindow()->widget());
    // A document without an edit menu must take the merged one out of the bar when it becomes
    // active.
    QWidget *plain = addDocument(w, "c");
    QCOMPARE(barCaptions(w), without);
    documentArea(w)->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    QCOMPARE(barCaptions(w), with);
    QCOMPARE(w.menuBar()->actions().at(1)->menu()->parent(), first);

    // The loop runs over a copy of the list, so deleting sub-windows does not disturb it. The
    // active document goes too, and its menu must leave the bar with it.
    for (QMdiSubWindow *sub : documentArea(w)->subWindowList())
        if (sub->widget() != plain)
            delete sub;
    QCOMPARE(barCaptions(w), without);
    // Deleting the sub-window takes its document along and leaves the area empty, the last case
    // the bar has to handle.
    delete plain->parentWidget();
    QCOMPARE(barCaptions(w), without);
}

void TestMainWindow::tiling_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("rows");
    // The names follow the commands: "horizontally" stacks full-width rows, "vertically" sets
    // full-height columns side by side.
    QTest::newRow("horizontally: in rows") << "itemDlazdiceH" << true;
    QTest::newRow("vertically: in columns") << "itemDlazdiceV" << false;
}

void TestMainWindow::tiling()
{
    QFETCH(QString, command);
    QFETCH(bool, rows);

    TfrmHlavni w(0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 3; ++i)
        addDocument(w, QString::number(i));
    // One window starts maximized, so the command has to restore it before it can place it.
    documentArea(w)->subWindowList().at(1)->showMaximized();
    w.findChild<QAction *>(command)->trigger();

    const QRect area = documentArea(w)->viewport()->rect();
    // Creation order is the order in which the tiles are expected, from the top or from the left.
    QList<QMdiSubWindow *> windows = documentArea(w)->subWindowList(QMdiArea::CreationOrder);
    // Where the next tile must begin; it starts at 0 and moves to the end of each window, so a gap
    // or an overlap fails.
    int edge = 0;
    for (QMdiSubWindow *sub : windows) {
        QVERIFY(!sub->isMaximized());
        const QRect g = sub->geometry();
        if (rows) {
            QCOMPARE(g.left(), area.left());
            QCOMPARE(g.width(), area.width());
            QCOMPARE(g.top(), edge);
            // The height need not divide by three: 400 / 3 is 133, and tiles of 133, 133 and 134
            // pass with the one pixel allowed.
            QVERIFY(qAbs(g.height() - area.height() / 3) <= 1);
            // QRect::bottom() is the last row inside the rectangle: top 0 and height 133 give 132,
            // so the next tile starts at 133.
            edge = g.bottom() + 1;
        } else {
            QCOMPARE(g.top(), area.top());
            QCOMPARE(g.height(), area.height());
            QCOMPARE(g.left(), edge);
            QVERIFY(qAbs(g.width() - area.width() / 3) <= 1);
            edge = g.right() + 1;
        }
    }
    // The last tile must end exactly at the area's edge, so the pixels left over by the division
    // are not lost.
    QCOMPARE(edge, rows ? area.height() : area.width());
}

void TestMainWindow::newWindowsInsideTheArea()
{
    TfrmHlavni w(0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect area = documentArea(w)->viewport()->rect();
    QList<QRect> seen;
    for (int i = 0; i < 4; ++i) {
        w.itemNovy1Click();
        const QRect g = documentArea(w)->activeSubWindow()->geometry();
        // The whole window has to lie inside the visible area; the message gives its number and
        // geometry, as the cause may depend on the screen.
        QVERIFY2(area.contains(g), qPrintable(QStringLiteral("window %1 at %2,%3 %4x%5").arg(i + 1)
                                                   .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
        // The first window has no predecessor to compare with; from the second on, each must lie
        // further right and down and still cover over half the area each way.
        if (!seen.isEmpty()) {
            QVERIFY(g.x() > seen.last().x() && g.y() > seen.last().y());
            QVERIFY(g.width() > area.width() / 2 && g.height() > area.height() / 2);
        }
        seen << g;
    }
}

void TestMainWindow::cascadeKeepsWindowsLarge()
{
    TfrmHlavni w(0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The windows are made small first, so the size check at the end can only pass if the cascade
    // enlarges them.
    for (int i = 0; i < 3; ++i)
        addDocument(w, QString::number(i))->parentWidget()->resize(200, 150);
    // The middle window is neither the first nor the last created, so its place in front shows
    // that the cascade keeps the active window and not just the creation order.
    QMdiSubWindow *active = documentArea(w)->subWindowList().at(1);
    documentArea(w)->setActiveSubWindow(active);
    active->showMaximized();
    w.findChild<QAction *>("itemKaskada")->trigger();

    const QRect area = documentArea(w)->viewport()->rect();
    // Stacking order runs from the back to the front, so the last entry is the topmost window.
    QList<QMdiSubWindow *> windows = documentArea(w)->subWindowList(QMdiArea::StackingOrder);
    QCOMPARE(windows.last(), active);
    QCOMPARE(documentArea(w)->activeSubWindow(), active);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const QRect g = windows.at(i)->geometry();
        QVERIFY(!windows.at(i)->isMaximized());
        QVERIFY(area.contains(g));
        // All windows share one size, and together with the steady step right and down this leaves
        // each title bar in view.
        QCOMPARE(g.size(), windows.first()->size());
        if (i > 0)
            QVERIFY(g.x() > windows.at(i - 1)->x() && g.y() > windows.at(i - 1)->y());
    }
    // The front window reaches the area's far corner: as large as it allows.
    QCOMPARE(windows.last()->geometry().bottomRight(), area.bottomRight());
}

void TestMainWindow::f1Help_data()
{
    QTest::addColumn<QString>("menu"); // empty: no menu open
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("Nový") << "itemSoubor" << "itemNovy1" << "topic-101";
    // itemDlazdiceV carries context 122, for which initTestCase() writes no anchor, so help falls
    // back to "topic-0".
    QTest::newRow("a topic the file lacks") << "itemOkno" << "itemDlazdiceV" << "topic-0";
    QTest::newRow("Kaskáda") << "itemOkno" << "itemKaskada" << "topic-120";
    QTest::newRow("O aplikaci") << "itemNapoveda" << "itemOaplikaci1" << "topic-124";
    QTest::newRow("Obsah: no context anywhere") << "itemNapoveda" << "itemObsah" << "topic-0";
    QTest::newRow("merged menu item") << "itemUpravy" << "Zpět" << "topic-109";
    // This item is added by addDocument() without a number; the 112 set on its menu is used
    // instead.
    QTest::newRow("merged item without one: its menu's") << "itemUpravy" << "Bez čísla" << "topic-112";
    QTest::newRow("Ši&frování on the bar") << "" << "itemSifruj1" << "topic-123";
    QTest::newRow("the editor's context menu") << "pmVyskakovaciMenu1" << "popiKopirovat" << "topic-110";
    // With both names empty, f1Help() sends F1 to the document itself.
    QTest::newRow("no item highlighted: contents") << "" << "" << "contents";
}

void TestMainWindow::f1Help()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, anchor);

    TfrmHlavni w(0);
    // Set before any key is sent, so that F1 opens the small test file with its known anchors.
    w.napoveda()->setHelpFile(m_help);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The document brings the edit menu with the extra item that the two merged rows look for.
    addDocument(w, "a", true);

    if (menu == "pmVyskakovaciMenu1") {
        // A real document window; its editor's context menu pops up over it.
        w.itemNovy1Click();
    }
    if (!menu.isEmpty()) {
        // Menus made by the frame are looked up under the bar; those of a document have the
        // document as parent and are found by the second lookup.
        QMenu *popup = w.menuBar()->findChild<QMenu *>(menu);
        if (!popup)
            popup = documentArea(w)->activeSubWindow()->widget()->findChild<QMenu *>(menu);
        QVERIFY(popup);
        // A menu that was added to no bar or menu is a context menu and is popped up by hand; the
        // others open through the bar, as a user would open them.
        if (popup->menuAction()->associatedObjects().isEmpty())
            popup->popup(documentArea(w)->mapToGlobal(documentArea(w)->rect().center()));
        else
            w.menuBar()->setActiveAction(popup->menuAction());
        QTRY_VERIFY(popup->isVisible());
        QAction *target = nullptr;
        // Items are matched by object name, or by caption without "&" for those the rows name by
        // text. text() returns a copy, so removing the "&" leaves the action unchanged.
        for (QAction *a : popup->actions())
            if (a->objectName() == item || a->text().remove(u'&') == item)
                target = a;
        QVERIFY(target);
        // Help takes its topic from the highlighted item, so this must come before F1.
        popup->setActiveAction(target);
        QTest::keyClick(popup, Qt::Key_F1);
        // The menu must close by itself: an open popup holds the keyboard and mouse, and the help
        // window could not be used.
        QTRY_VERIFY(!popup->isVisible());
    } else if (!item.isEmpty()) {
        // An item on the bar has no popup to receive the key, so the bar takes the focus and F1
        // goes to it directly.
        w.menuBar()->setFocus();
        w.menuBar()->setActiveAction(w.findChild<QAction *>(item));
        QTest::keyClick(w.menuBar(), Qt::Key_F1);
    } else {
        QTest::keyClick(documentArea(w)->activeSubWindow()->widget(), Qt::Key_F1);
    }
    // Waits for the viewer first, since the anchor means something only after the help has opened.
    QTRY_VERIFY(w.napoveda()->isVisible());
    QCOMPARE(w.napoveda()->currentAnchor(), anchor);
}

// Generates main() with a QApplication, which widgets need. The include after it brings in the moc
// output, as the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
