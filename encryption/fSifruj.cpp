/*
 * Runs a modal dialog that encrypts or decrypts a file with one of four ciphers. The radio id is
 * the shared index: it decides which key fields show, which checks apply and which cipher object
 * is built. Both command buttons end in Prikaz, which validates the fields, marks the dialog busy
 * and has the cipher load, transform and save. FBezi and FZrusit carry the state of a run: while
 * FBezi is set, the close box, Esc and the cancel button only raise FZrusit. Showing the dialog
 * selects the first cipher, and closing it clears the fields.
 */
#include "encryption/fSifruj.h"

#include "encryption/uObjekty.h"
#include "platform/ErrorReport.h"
#include "platform/InstallationSettings.h"
#include "platform/MessageBoxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {

// Returns the widget it was given, so that the constructor's initialiser list can create and name
// a widget in one expression. Without an accessible name the widget keeps its default one.
template<typename T>
T *named(T *widget, const char *name, const QString &accessibleName = QString())
{
    widget->setObjectName(QLatin1String(name));
    if (!accessibleName.isEmpty())
        widget->setAccessibleName(accessibleName);
    return widget;
}

QLabel *boldLabel(QLabel *label)
{
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// The cipher object for each radio item; anything else is the first.
using Factory = std::unique_ptr<TSifra> (*)(TfrmSifra &);
// The position is the radio id, so the order must match radioTexts and keyControls. Each cipher
// gets the dialog by reference and must not outlive it.
const std::array<Factory, 4> factories = {
    [](TfrmSifra &d) -> std::unique_ptr<TSifra> { return std::make_unique<TBorlandSifra>(d); },
    [](TfrmSifra &d) -> std::unique_ptr<TSifra> { return std::make_unique<TSifra1Klic>(d); },
    [](TfrmSifra &d) -> std::unique_ptr<TSifra> { return std::make_unique<TSifra2Klice>(d); },
    [](TfrmSifra &d) -> std::unique_ptr<TSifra> { return std::make_unique<TSifraHeslem>(d); },
};

const std::array<const char *, 4> radioTexts = {"&Borland šifra", "Šifra s &1 klíčem", "Šifra s &2 klíči",
                                                "&Silná šifra (heslo)"};
// Index of the password cipher in all three arrays, and the highest item Prikaz accepts;
// reordering the arrays means changing it too.
constexpr int passwordItem = 3;

// Which key controls each radio item shows: the first key, the second key,
// the password fields. Anything else (no item) shows none.
struct KeyControls
{
    bool first, second, password;
};
constexpr std::array<KeyControls, 4> keyControls = {{
    {false, false, false},
    {true, false, false},
    {true, true, false},
    {false, false, true},
}};

} // namespace

// The group boxes have to be initialised before the line edits that take them as parents, and
// members are initialised in the order the class declares them, not the order written here. In the
// body, RozvrhniOkno fills FVolba and creates the combo box's line edit, and FormCreate comes
// last, when everything it touches exists.
TfrmSifra::TfrmSifra(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , btnOtevrit2(named(new QPushButton(QStringLiteral("&Načti"), this), "btnOtevrit2", QStringLiteral("Načti")))
    , gbGroupBox2(named(new QGroupBox(QStringLiteral("Soubor pro šifrování/dešifrování"), this), "gbGroupBox2"))
    , edNactiSoubor(named(new QLineEdit(gbGroupBox2), "edNactiSoubor", QStringLiteral("Soubor pro šifrování/dešifrování")))
    , gbGroupBox1(named(new QGroupBox(QStringLiteral("Výstupní soubor uložit zvlášť jako..."), this), "gbGroupBox1"))
    , edUlozSoubor(named(new QLineEdit(gbGroupBox1), "edUlozSoubor", QStringLiteral("Výstupní soubor uložit zvlášť jako")))
    , rgVyberSifrovani(named(new QGroupBox(QStringLiteral("Vyberte si druh šifrování"), this), "rgVyberSifrovani"))
    , lbPrubeh(named(boldLabel(new QLabel(QStringLiteral(" Průběh:"), this)), "lbPrubeh"))
    , gPrubeh(named(new QProgressBar(this), "gPrubeh", QStringLiteral("Průběh")))
    , lbVyberPrvniKlic(named(boldLabel(new QLabel(QStringLiteral(" Vyberte 1. klíč:"), this)), "lbVyberPrvniKlic"))
    , cbVyberPrvniKlic(named(new QComboBox(this), "cbVyberPrvniKlic", QStringLiteral("Vyberte 1. klíč")))
    , lbVyberDruhyKlic(named(boldLabel(new QLabel(QStringLiteral("Vložte 2. klíč"), this)), "lbVyberDruhyKlic"))
    , edVlozDruhyKlic(named(new QLineEdit(this), "edVlozDruhyKlic", QStringLiteral("Vložte 2. klíč")))
    , lbHeslo(named(boldLabel(new QLabel(QStringLiteral("Heslo:"), this)), "lbHeslo"))
    , edHeslo(named(new QLineEdit(this), "edHeslo", QStringLiteral("Heslo")))
    , lbHesloZnovu(named(boldLabel(new QLabel(QStringLiteral("Heslo znovu:"), this)), "lbHesloZnovu"))
    , edHesloZnovu(named(new QLineEdit(this), "edHesloZnovu", QStringLiteral("Heslo znovu")))
    , chbZobrazitHeslo(named(new QCheckBox(QStringLiteral("Zobrazit"), this), "chbZobrazitHeslo",
                             QStringLiteral("Zobrazit heslo")))
    , btnZasifruj(named(new QPushButton(QStringLiteral("&Zašifruj"), this), "btnZasifruj", QStringLiteral("Zašifruj")))
    , brnDesifruj(named(new QPushButton(QStringLiteral("&Dešifruj"), this), "brnDesifruj", QStringLiteral("Dešifruj")))
    , btnZrusit(named(new QPushButton(QStringLiteral("Z&rušit"), this), "btnZrusit", QStringLiteral("Zrušit")))
    , FVolba(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmSifra"));
    setWindowTitle(QStringLiteral("Šifrování / Dešifrování souboru"));
    setModal(true);
    RozvrhniOkno();

    // A change of choice toggles two buttons, the old one off and the new one on. Reacting only to
    // the one switched on updates the key fields once per change, but it also means that clearing
    // the choice altogether goes unnoticed here; SetItemIndex makes up for that.
    connect(FVolba, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            ErrorReport::guard([this] { rgVyberSifrovaniClick(); });
    });
    connect(btnOtevrit2, &QPushButton::clicked, this, ErrorReport::handler(this, &TfrmSifra::btnOtevrit2Click));
    connect(chbZobrazitHeslo, &QCheckBox::toggled, this, [this] {
        ErrorReport::guard([this] { chbZobrazitHesloClick(); });
    });
    connect(btnZasifruj, &QPushButton::clicked, this, ErrorReport::handler(this, &TfrmSifra::btnZasifrujClick));
    connect(brnDesifruj, &QPushButton::clicked, this, ErrorReport::handler(this, &TfrmSifra::brnDesifrujClick));
    connect(btnZrusit, &QPushButton::clicked, this, ErrorReport::handler(this, &TfrmSifra::btnZrusitClick));

    FormCreate();
}

// Builds the fixed layout once. The radio buttons are created here as well, so FVolba is empty
// until this has run, and the tab order at the end relies on ids 0 to 3 being present.
void TfrmSifra::RozvrhniOkno()
{
    setFixedSize(552, 385);

    btnOtevrit2->setFixedSize(59, 41);
    for (QPushButton *b : {btnOtevrit2, btnZasifruj, brnDesifruj, btnZrusit})
        b->setAutoDefault(false); // Enter in a field starts nothing
    btnZrusit->setEnabled(false);

    (new QVBoxLayout(gbGroupBox2))->addWidget(edNactiSoubor);
    (new QVBoxLayout(gbGroupBox1))->addWidget(edUlozSoubor);

    // Three columns; the password cipher starts a second row.
    auto *radios = new QGridLayout(rgVyberSifrovani);
    for (int i = 0; i < int(radioTexts.size()); ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(radioTexts[std::size_t(i)]), rgVyberSifrovani);
        radio->setObjectName(QStringLiteral("rgVyberSifrovani%1").arg(i));
        // The ampersand only marks the shortcut letter, so it is dropped from the name given to
        // assistive tools.
        radio->setAccessibleName(radio->text().remove(u'&'));
        FVolba->addButton(radio, i);
        // Row i / 3, column i % 3: items 0 to 2 fill row 0, and item 3 lands in row 1, column 0.
        radios->addWidget(radio, i / 3, i % 3);
    }
    rgVyberSifrovani->setAccessibleName(rgVyberSifrovani->title());

    // Making the box editable creates its line edit, so this must come before the completer is
    // removed and before lineEdit() is used below.
    cbVyberPrvniKlic->setEditable(true);
    cbVyberPrvniKlic->setInsertPolicy(QComboBox::NoInsert); // the preset list stays as installed
    // The key is exactly what was typed: no completion to a preset while
    // typing, and finishing the edit (Enter, leaving the field) does not turn
    // the text into a preset it matches regardless of case, which the combo
    // box does from its line edit's editingFinished. A preset is the key only
    // when picked from the list.
    cbVyberPrvniKlic->setCompleter(nullptr);
    QObject::disconnect(cbVyberPrvniKlic->lineEdit(), SIGNAL(editingFinished()), cbVyberPrvniKlic, nullptr);
    // The limit counts UTF-16 units, not bytes: a ninth character typed or pasted is dropped.
    edVlozDruhyKlic->setMaxLength(8);
    for (QLineEdit *e : {edHeslo, edHesloZnovu})
        e->setEchoMode(QLineEdit::Password);
    lbHeslo->setBuddy(edHeslo);
    lbHesloZnovu->setBuddy(edHesloZnovu);

    gPrubeh->setRange(0, 100);
    gPrubeh->setValue(0);
    gPrubeh->setTextVisible(true);
    gPrubeh->setFormat(QStringLiteral("%p%"));
    gPrubeh->setAlignment(Qt::AlignCenter);
    gPrubeh->setFixedSize(505, 17);
    gPrubeh->setStyleSheet(QStringLiteral("QProgressBar { color: red; font-weight: bold; }"
                                          "QProgressBar::chunk { background-color: blue; }"));

    auto *top = new QHBoxLayout;
    top->addWidget(btnOtevrit2, 0, Qt::AlignBottom);
    top->addWidget(gbGroupBox2, 1);

    auto *keys = new QHBoxLayout;
    keys->addWidget(lbVyberPrvniKlic);
    keys->addWidget(cbVyberPrvniKlic, 1);
    keys->addSpacing(16);
    keys->addWidget(lbVyberDruhyKlic);
    keys->addWidget(edVlozDruhyKlic, 1);

    auto *password = new QHBoxLayout;
    password->addWidget(lbHeslo);
    password->addWidget(edHeslo, 1);
    password->addSpacing(8);
    password->addWidget(lbHesloZnovu);
    password->addWidget(edHesloZnovu, 1);
    password->addSpacing(8);
    password->addWidget(chbZobrazitHeslo);

    auto *commands = new QHBoxLayout;
    commands->addStretch(1);
    commands->addWidget(btnZasifruj);
    commands->addWidget(brnDesifruj);
    commands->addWidget(btnZrusit);

    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(gbGroupBox1);
    all->addWidget(rgVyberSifrovani);
    all->addLayout(keys);
    all->addLayout(password);
    all->addWidget(lbPrubeh);
    all->addWidget(gPrubeh, 0, Qt::AlignHCenter);
    // Hidden key fields take no room in the layout while the window's size is fixed; the stretch
    // absorbs the difference and keeps the commands at the bottom.
    all->addStretch(1);
    all->addLayout(commands);

    QWidget *order[] = {btnOtevrit2,     edNactiSoubor,     edUlozSoubor,     FVolba->button(0),
                        FVolba->button(1), FVolba->button(2), FVolba->button(3), cbVyberPrvniKlic,
                        edVlozDruhyKlic, edHeslo,           edHesloZnovu,     chbZobrazitHeslo,
                        btnZasifruj,     brnDesifruj,       btnZrusit};
    // setTabOrder links one pair at a time, so the chain is built from neighbours, starting with
    // the second entry.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The id of the checked radio button, or -1 when none is checked; callers have to allow for -1
// before using it as an index.
int TfrmSifra::ItemIndex() const
{
    return FVolba->checkedId();
}

// Selects the item with this id; an id without a button, such as -1, clears the choice. Selecting
// the item that is already checked emits no signal, so the key fields are left as they are.
void TfrmSifra::SetItemIndex(int index)
{
    if (QAbstractButton *radio = FVolba->button(index)) {
        radio->setChecked(true);
        return;
    }
    // No item: an exclusive group only lets go of its choice while not exclusive.
    if (QAbstractButton *checked = FVolba->checkedButton()) {
        FVolba->setExclusive(false);
        checked->setChecked(false);
        FVolba->setExclusive(true);
        // The toggle handler ignores buttons being switched off, so the key fields are hidden by a
        // direct call.
        rgVyberSifrovaniClick();
    }
}

void TfrmSifra::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Resetting the cipher then would lose the user's choice, so only a show made by the
    // program counts.
    if (!event->spontaneous())
        ErrorReport::guard([this] { FormActivate(); });
}

void TfrmSifra::closeEvent(QCloseEvent *event)
{
    // The close box stops a running command, and the dialog stays to say so;
    // it closes only when nothing runs.
    if (FBezi) {
        event->ignore();
        btnZrusitClick();
        return;
    }
    // The fields are cleared here and not on hiding, so whatever dismisses the dialog has to go
    // through close() for the passwords to be removed.
    ErrorReport::guard([this] { FormClose(); });
    QDialog::closeEvent(event);
}

void TfrmSifra::keyPressEvent(QKeyEvent *event)
{
    // Esc stops a running command, and otherwise closes the dialog as its
    // close box does (QDialog's own Esc would hide it without closing).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // The same split as in closeEvent, made here because the close box path would do more than
        // Esc needs during a run; close() leads to closeEvent and so to FormClose.
        if (FBezi)
            btnZrusitClick();
        else
            close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Sets the state before the first show: no key controls visible, which matches item 0, and no
// preset selected.
void TfrmSifra::FormCreate()
{
    for (QWidget *w : std::initializer_list<QWidget *>{lbVyberPrvniKlic, cbVyberPrvniKlic, lbVyberDruhyKlic,
                                                       edVlozDruhyKlic, lbHeslo, edHeslo, lbHesloZnovu,
                                                       edHesloZnovu, chbZobrazitHeslo})
        w->hide();
    // Without the installation's keys the list stays empty; a key can still be typed.
    ErrorReport::guard([this] { cbVyberPrvniKlic->addItems(InstallationSettings().presetKeys()); });
    // Adding entries to an empty combo box selects the first one, which would offer a preset as
    // the key without the user having picked it.
    cbVyberPrvniKlic->setCurrentIndex(-1);
}

// Runs at each show made by the program, so a reopened dialog starts from the first cipher
// whichever was used last.
void TfrmSifra::FormActivate()
{
    SetItemIndex(0);
}

void TfrmSifra::FormClose()
{
    edNactiSoubor->clear();
    edUlozSoubor->clear();
    edVlozDruhyKlic->clear();
    edHeslo->clear();
    edHesloZnovu->clear();
    // Unchecking also masks both password fields again through the toggled signal, so the next
    // password starts hidden.
    chbZobrazitHeslo->setChecked(false);
    // A key picked from the list goes with the selection; one typed stays.
    const int picked = cbVyberPrvniKlic->currentIndex();
    // Editing the text after picking a preset leaves the index on that preset, so the index alone
    // does not tell whether the key was picked or typed. With no index the text was typed, and it
    // stays untouched.
    if (picked >= 0) {
        // The text has to be read first, because setting the index to -1 empties the line edit.
        const QString text = cbVyberPrvniKlic->currentText();
        cbVyberPrvniKlic->setCurrentIndex(-1);
        // Suppose the preset "abc" was picked and then extended to "abcd": the index still names
        // "abc", the texts differ, and "abcd" is put back as a typed key. An unchanged "abc" stays
        // cleared.
        if (text != cbVyberPrvniKlic->itemText(picked))
            cbVyberPrvniKlic->setEditText(text);
    }
}

// Shows the key controls of the current item. Hiding a field does not clear it, so its text is
// back when the user returns to that cipher.
void TfrmSifra::rgVyberSifrovaniClick()
{
    const int item = ItemIndex();
    // ItemIndex gives -1 when nothing is checked; the range check turns that into a row that shows
    // nothing instead of an index outside the array.
    const KeyControls shown = item >= 0 && item < int(keyControls.size()) ? keyControls[std::size_t(item)]
                                                                           : KeyControls{false, false, false};
    lbVyberPrvniKlic->setVisible(shown.first);
    cbVyberPrvniKlic->setVisible(shown.first);
    lbVyberDruhyKlic->setVisible(shown.second);
    edVlozDruhyKlic->setVisible(shown.second);
    for (QWidget *w : std::initializer_list<QWidget *>{lbHeslo, edHeslo, lbHesloZnovu, edHesloZnovu, chbZobrazitHeslo})
        w->setVisible(shown.password);
}

void TfrmSifra::chbZobrazitHesloClick()
{
    const QLineEdit::EchoMode mode = chbZobrazitHeslo->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    edHeslo->setEchoMode(mode);
    edHesloZnovu->setEchoMode(mode);
}

// Created at first use and then kept, so later calls return the same object with its settings; the
// dialog is its parent and deletes it.
QFileDialog *TfrmSifra::dlgOtevrit2()
{
    if (!m_dlgOtevrit2) {
        m_dlgOtevrit2 = named(new QFileDialog(this), "dlgOtevrit2");
        m_dlgOtevrit2->setOption(QFileDialog::DontUseNativeDialog);
        m_dlgOtevrit2->setFileMode(QFileDialog::ExistingFile);
        m_dlgOtevrit2->setAcceptMode(QFileDialog::AcceptOpen);
        // "*" rather than "*.*": on this system many files have no extension.
        m_dlgOtevrit2->setNameFilters({QStringLiteral("Všechny soubory (*)"), QStringLiteral("RTF soubory (*.rtf)")});
        m_dlgOtevrit2->setDefaultSuffix(QStringLiteral("txt"));
    }
    return m_dlgOtevrit2;
}

void TfrmSifra::btnOtevrit2Click()
{
    // Cancelling leaves the path typed earlier as it was.
    if (dlgOtevrit2()->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dlgOtevrit2()->selectedFiles();
    if (!chosen.isEmpty())
        edNactiSoubor->setText(QDir::toNativeSeparators(chosen.first()));
}

void TfrmSifra::btnZasifrujClick()
{
    Prikaz(Smer::Zasifrovat);
}

void TfrmSifra::brnDesifrujClick()
{
    Prikaz(Smer::Desifrovat);
}

// Only raises the flag and returns. FBezi stays set until Prikaz is left, so the dialog remains
// busy after the click and a second click changes nothing.
void TfrmSifra::btnZrusitClick()
{
    if (FBezi)
        FZrusit = true;
}

// Switches the dialog between idle and busy. The group boxes are disabled as a whole, which covers
// the path fields and radio buttons inside them.
void TfrmSifra::NastavBezi(bool bezi)
{
    FBezi = bezi;
    // Cleared at both ends of a run, so a cancellation asked for in one run cannot stop the next.
    FZrusit = false;
    for (QWidget *w : std::initializer_list<QWidget *>{btnOtevrit2, gbGroupBox2, gbGroupBox1, rgVyberSifrovani,
                                                       cbVyberPrvniKlic, edVlozDruhyKlic, edHeslo, edHesloZnovu,
                                                       chbZobrazitHeslo, btnZasifruj, brnDesifruj})
        w->setEnabled(!bezi);
    // This has to precede the focus change below, since a disabled widget cannot take the focus.
    btnZrusit->setEnabled(bezi);
    // Afterwards the focus is where the next file is named, not on a
    // command that a stray key would run again.
    if (bezi)
        btnZrusit->setFocus();
    else
        edNactiSoubor->setFocus();
}

// Carries out one command in either direction. The checks come first and return with a message
// while the dialog is still idle; only when they all pass does it become busy.
void TfrmSifra::Prikaz(Smer smer)
{
    if (FBezi)
        return;
    const int item = ItemIndex();
    // No choice (-1) and item 0 both give the first factory, while 1 to 3 give their own. The
    // object is declared before the scope guard, so it is destroyed after the controls are enabled
    // again.
    const std::unique_ptr<TSifra> sifra = factories[std::size_t(item >= 1 && item <= passwordItem ? item : 0)](*this);

    if (edNactiSoubor->text().isEmpty()) {
        MessageBoxes::information(this, smer == Smer::Zasifrovat ? QStringLiteral("Zadejte soubor pro šifrování!")
                                                                 : QStringLiteral("Zadejte název souboru!"));
        return;
    }
    if (item == 1 && cbVyberPrvniKlic->currentText().isEmpty()) {
        MessageBoxes::information(this, QStringLiteral("Vyberte klíč!"));
        return;
    }
    if (item == 2 && (cbVyberPrvniKlic->currentText().isEmpty() || edVlozDruhyKlic->text().isEmpty())) {
        MessageBoxes::information(this, QStringLiteral("Musíte zadat oba klíče!"));
        return;
    }

    if (item == passwordItem) {
        if (edHeslo->text().isEmpty()) {
            MessageBoxes::information(this, QStringLiteral("Zadejte heslo!"));
            return;
        }
        // The repeat is compared only when encrypting, where a typing slip would leave a file that
        // opens with the mistyped password alone. When decrypting, the second field is ignored.
        if (smer == Smer::Zasifrovat && edHesloZnovu->text() != edHeslo->text()) {
            MessageBoxes::information(this, QStringLiteral("Hesla se neshodují!"));
            return;
        }
    }

    // A file already in the password cipher's format is most likely one
    // encrypted a moment ago; a second encryption is asked for, not assumed.
    if (smer == Smer::Zasifrovat) {
        // The test applies whichever cipher is chosen. If the file cannot be opened, the question
        // is skipped and the command goes on to its own reading of the input. The file object ends
        // with this block, so it is closed before the run starts.
        QFile vstup(edNactiSoubor->text());
        if (vstup.open(QIODevice::ReadOnly) && PasswordCipher::looksEncrypted(vstup.read(16))
            && MessageBoxes::confirmation(this, QStringLiteral("Soubor už je zašifrován silnou šifrou. Zašifrovat jej znovu?"),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                   != QMessageBox::Yes)
            return;
    }

    NastavBezi(true);
    // The guard ends the busy state on a normal return and on an exception alike; without it a
    // failed run would leave the controls disabled and the dialog refusing to close.
    const auto done = qScopeGuard([this] { NastavBezi(false); });
    // The order is fixed: load, transform, save. An exception from one step skips the rest, so
    // nothing is saved by UlozVystup after a transformation that threw.
    sifra->NactiVstup();
    if (smer == Smer::Zasifrovat)
        sifra->Zasifrovat();
    else
        sifra->Desifrovat();
    sifra->UlozVystup();
}
