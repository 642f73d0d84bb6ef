// The encryption dialog driven as a user drives it, headless: what it shows,
// what it checks, what it leaves on disk, and what it says.
#include "encryption/fSifruj.h"

#include "platform/ErrorReport.h"
#include "support/TestFiles.h"
#include "support/BoxAnswerer.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

using TestFiles::contents;
using TestFiles::write;

// Hidden and system entries are included, so a temporary file left behind by a command would show
// up. QDir sorts by name, and the expected lists are written in that order.
QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The data tables carry these as int, and the tests cast them back before they call press().
enum Command { Encrypt, Decrypt };

} // namespace

// Messages reach the user in two ways, and the tests keep them apart: boxes shown by the dialog
// are answered and recorded by a BoxAnswerer, while errors passed to ErrorReport land in
// m_reports. Each test checks the way it expects and usually that the other stayed silent.
// Commands run inside press(), so results can be checked on the next line.
class TestEncryptionDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void looksAsInstalled();
    void keyFieldsFollowTheChoice_data();
    void keyFieldsFollowTheChoice();
    void checksKeepTheChoiceAndFields_data();
    void checksKeepTheChoiceAndFields();
    void knownAnswersOfEachCipher_data();
    void knownAnswersOfEachCipher();
    void typedKeyIsUsedAsTyped_data();
    void typedKeyIsUsedAsTyped();
    void encryptThenDecryptInPlace();
    void failuresLeaveTheInputAlone_data();
    void failuresLeaveTheInputAlone();
    void passwordChecks_data();
    void passwordChecks();
    void passwordMaskedUnlessShown();
    void passwordCipherThroughTheDialog();
    void reopeningResets();
    void keyboard();
    void reEncryptionIsAsked_data();
    void reEncryptionIsAsked();
    void focusAfterSuccess();
    void cancel_data();
    void cancel();

private:
    QRadioButton *radio(int item) const;
    bool keysShown(int which) const;
    bool passwordShown() const;
    void fill(int item, const QString &input, const QString &output, const QString &key1, const QString &key2);
    // The password fields too, with nothing else of the keys.
    void fillPassword(int item, const QString &input, const QString &password, const QString &again);
    void press(Command command);

    // Made anew for each test, so no choice, key or password carries over from the one before.
    std::unique_ptr<TfrmSifra> m_dialog;
    QStringList m_reports;
    // The presenter that was in place before init(), put back by cleanup().
    ErrorReport::Presenter m_previous;
};

void TestEncryptionDialog::init()
{
    m_reports.clear();
    m_previous = ErrorReport::setPresenter([this](const QString &text) { m_reports << text; });
    m_dialog = std::make_unique<TfrmSifra>();
    // Keeps the derivation of a key from a password as cheap as the cipher allows, since several
    // tests encrypt and decrypt many times.
    m_dialog->FCenaKlice = PasswordCipher::cheapestCost();
    // The dialog has to be on screen: isVisible(), on which keysShown() and passwordShown() rest,
    // is false for children of a hidden window.
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

void TestEncryptionDialog::cleanup()
{
    // The dialog goes first, while the presenter that fills m_reports is still in place; a report
    // made during its destruction then still finds this object.
    m_dialog.reset();
    ErrorReport::setPresenter(m_previous);
}

// Items 0 to 3 have a button. There is none for -1, no choice, which is why
// keyFieldsFollowTheChoice() sets that value through SetItemIndex().
QRadioButton *TestEncryptionDialog::radio(int item) const
{
    return m_dialog->findChild<QRadioButton *>(QStringLiteral("rgVyberSifrovani%1").arg(item));
}

// Takes 0 for the first key and 1 for the second. A label and its field must appear and vanish
// together; if they differ, the test is marked as failed and false is returned.
bool TestEncryptionDialog::keysShown(int which) const
{
    const char *names[2][2] = {{"lbVyberPrvniKlic", "cbVyberPrvniKlic"}, {"lbVyberDruhyKlic", "edVlozDruhyKlic"}};
    const bool label = m_dialog->findChild<QWidget *>(names[which][0])->isVisible();
    const bool field = m_dialog->findChild<QWidget *>(names[which][1])->isVisible();
    // qFail() is called directly because QVERIFY would contain a bare return, which does not
    // compile in a function that returns a value.
    if (label != field)
        QTest::qFail("label and field differ", __FILE__, __LINE__);
    return label && field;
}

bool TestEncryptionDialog::passwordShown() const
{
    QList<bool> shown;
    for (const char *name : {"lbHeslo", "edHeslo", "lbHesloZnovu", "edHesloZnovu", "chbZobrazitHeslo"})
        shown << m_dialog->findChild<QWidget *>(name)->isVisible();
    // The five controls agree when the first one's state occurs five times in the list.
    if (shown.count(shown.first()) != shown.size())
        QTest::qFail("the password controls differ", __FILE__, __LINE__);
    return shown.first();
}

// Sets the choice, both paths and both keys, so an empty argument clears a field left over from an
// earlier step. A negative item keeps the current choice. The password fields are not touched;
// fillPassword() adds them.
void TestEncryptionDialog::fill(int item, const QString &input, const QString &output, const QString &key1,
                                const QString &key2)
{
    if (item >= 0)
        radio(item)->click();
    m_dialog->findChild<QLineEdit *>("edNactiSoubor")->setText(input);
    m_dialog->findChild<QLineEdit *>("edUlozSoubor")->setText(output);
    // Only the text is set, without picking an entry from the list.
    m_dialog->findChild<QComboBox *>("cbVyberPrvniKlic")->setEditText(key1);
    m_dialog->findChild<QLineEdit *>("edVlozDruhyKlic")->setText(key2);
}

void TestEncryptionDialog::fillPassword(int item, const QString &input, const QString &password,
                                        const QString &again)
{
    fill(item, input, QString(), QString(), QString());
    m_dialog->edHeslo->setText(password);
    m_dialog->edHesloZnovu->setText(again);
}

// The click runs the whole command, message boxes included, before it returns. A BoxAnswerer must
// therefore exist beforehand, or a box would wait for an answer.
void TestEncryptionDialog::press(Command command)
{
    m_dialog->findChild<QPushButton *>(command == Encrypt ? "btnZasifruj" : "brnDesifruj")->click();
}

void TestEncryptionDialog::looksAsInstalled()
{
    TfrmSifra &d = *m_dialog;
    QCOMPARE(d.windowTitle(), QStringLiteral("Šifrování / Dešifrování souboru"));
    QCOMPARE(d.size(), QSize(552, 385));
    QVERIFY(d.isModal());
    QCOMPARE(d.ItemIndex(), 0);

    // Names and texts as the user sees them; the & marks the letter that keyboard() presses
    // together with Alt.
    const struct { const char *name; const char *text; } texts[] = {
        {"btnOtevrit2", "&Načti"}, {"btnZasifruj", "&Zašifruj"}, {"brnDesifruj", "&Dešifruj"},
        {"lbPrubeh", " Průběh:"}, {"lbVyberPrvniKlic", " Vyberte 1. klíč:"}, {"lbVyberDruhyKlic", "Vložte 2. klíč"},
        {"gbGroupBox2", "Soubor pro šifrování/dešifrování"}, {"gbGroupBox1", "Výstupní soubor uložit zvlášť jako..."},
        {"rgVyberSifrovani", "Vyberte si druh šifrování"}, {"rgVyberSifrovani0", "&Borland šifra"},
        {"rgVyberSifrovani1", "Šifra s &1 klíčem"}, {"rgVyberSifrovani2", "Šifra s &2 klíči"},
        {"rgVyberSifrovani3", "&Silná šifra (heslo)"}, {"lbHeslo", "Heslo:"}, {"lbHesloZnovu", "Heslo znovu:"},
        {"chbZobrazitHeslo", "Zobrazit"}};
    for (const auto &t : texts) {
        QWidget *w = d.findChild<QWidget *>(t.name);
        QVERIFY2(w, t.name);
        // A group box has no "text" property, so its "title" is read instead.
        const QString text = w->property("text").isValid() ? w->property("text").toString() : w->property("title").toString();
        QCOMPARE(text, QString::fromUtf8(t.text));
    }
    for (const char *label : {"lbPrubeh", "lbVyberPrvniKlic", "lbVyberDruhyKlic", "lbHeslo", "lbHesloZnovu"})
        QVERIFY(d.findChild<QLabel *>(label)->font().bold());

    // Every control a user reaches has a name for assistive tools.
    for (QWidget *w : d.findChildren<QWidget *>()) {
        // The controls are picked out by the prefixes of their object names. "chb" needs its own
        // test, since "cb" does not match it.
        if (w->objectName().startsWith("rgVyber") || w->objectName().startsWith("ed")
            || w->objectName().startsWith("cb") || w->objectName().startsWith("btn")
            || w->objectName().startsWith("brn") || w->objectName().startsWith("chb") || w->objectName() == "gPrubeh")
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }

    QCOMPARE(d.btnOtevrit2->size(), QSize(59, 41));
    QCOMPARE(d.gPrubeh->size(), QSize(505, 17));
    QCOMPARE(d.gPrubeh->minimum(), 0);
    QCOMPARE(d.gPrubeh->maximum(), 100);
    QCOMPARE(d.gPrubeh->value(), 0);
    QVERIFY(d.gPrubeh->isTextVisible());
    QCOMPARE(d.edVlozDruhyKlic->maxLength(), 8);
    QVERIFY(d.cbVyberPrvniKlic->isEditable());

    // The installation's five keys, in order, none picked.
    QCOMPARE(d.cbVyberPrvniKlic->count(), 5);
    // The list is filled, yet neither an entry nor a text is preselected, so the user has to
    // choose a key.
    QCOMPARE(d.cbVyberPrvniKlic->itemText(0), QStringLiteral("27182818"));
    QCOMPARE(d.cbVyberPrvniKlic->currentIndex(), -1);
    QCOMPARE(d.cbVyberPrvniKlic->currentText(), QString());

    QCOMPARE(d.dlgOtevrit2()->nameFilters(), QStringList({"Všechny soubory (*)", "RTF soubory (*.rtf)"}));
    // Qt's own file dialog consists of widgets of this process, which is what lets keyboard()
    // answer it.
    QVERIFY(d.dlgOtevrit2()->testOption(QFileDialog::DontUseNativeDialog));
    // Building and showing the dialog raised no error.
    QVERIFY(m_reports.isEmpty());
}

void TestEncryptionDialog::keyFieldsFollowTheChoice_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("password");
    QTest::newRow("built-in cipher") << 0 << false << false << false;
    QTest::newRow("one key") << 1 << true << false << false;
    QTest::newRow("two keys") << 2 << true << true << false;
    QTest::newRow("password cipher") << 3 << false << false << true;
    // With no choice made, no key and no password field may be shown.
    QTest::newRow("none selected") << -1 << false << false << false;
}

void TestEncryptionDialog::keyFieldsFollowTheChoice()
{
    QFETCH(int, item);
    QFETCH(bool, first);
    QFETCH(bool, second);
    QFETCH(bool, password);
    // From each other item, so every change of choice is seen.
    for (int from : {0, 1, 2, 3}) {
        // Starting from each of the four items also covers a click on the item that is already
        // chosen, when both numbers are the same.
        radio(from)->click();
        if (item >= 0)
            radio(item)->click();
        else
            m_dialog->SetItemIndex(-1);
        QCOMPARE(m_dialog->ItemIndex(), item);
        QCOMPARE(keysShown(0), first);
        QCOMPARE(keysShown(1), second);
        QCOMPARE(passwordShown(), password);
    }
}

// Each row leaves out one thing the command needs and names the single message expected. The texts
// differ between encryption and decryption when the file is missing.
void TestEncryptionDialog::checksKeepTheChoiceAndFields_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("withInput");
    QTest::addColumn<QString>("key1");
    QTest::addColumn<QString>("key2");
    QTest::addColumn<QString>("message");

    QTest::newRow("encrypt without a file") << int(Encrypt) << 0 << false << "" << "" << "Zadejte soubor pro šifrování!";
    QTest::newRow("decrypt without a file") << int(Decrypt) << 2 << false << "1" << "2" << "Zadejte název souboru!";
    // A second key is filled in although this cipher does not use it; it must not pass for the
    // missing first one.
    QTest::newRow("encrypt, one key, none given") << int(Encrypt) << 1 << true << "" << "5" << "Vyberte klíč!";
    QTest::newRow("decrypt, one key, none given") << int(Decrypt) << 1 << true << "" << "" << "Vyberte klíč!";
    QTest::newRow("encrypt, two keys, second missing") << int(Encrypt) << 2 << true << "1" << "" << "Musíte zadat oba klíče!";
    QTest::newRow("decrypt, two keys, second missing") << int(Decrypt) << 2 << true << "1" << "" << "Musíte zadat oba klíče!";
    QTest::newRow("decrypt, two keys, first missing") << int(Decrypt) << 2 << true << "" << "2" << "Musíte zadat oba klíče!";
}

void TestEncryptionDialog::checksKeepTheChoiceAndFields()
{
    QFETCH(int, command);
    QFETCH(int, item);
    QFETCH(bool, withInput);
    QFETCH(QString, key1);
    QFETCH(QString, key2);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString input = withInput ? dir.filePath("plain.txt") : QString();
    if (withInput)
        write(input, "data");
    // An output path is given in each row, so a command that ran in spite of the missing entry
    // would leave out.bin behind.
    fill(item, input, dir.filePath("out.bin"), key1, key2);
    // Noted before the command, to be compared with the state after the message.
    const bool first = keysShown(0), second = keysShown(1);
    {
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Command(command));
        // Comparing the whole list also shows that no second box followed.
        QCOMPARE(boxes.texts, QStringList{message});
        QCOMPARE(boxes.captions, QStringList{"Information"});
    }
    QCOMPARE(m_dialog->ItemIndex(), item);
    QCOMPARE(keysShown(0), first);
    QCOMPARE(keysShown(1), second);
    QCOMPARE(m_dialog->edNactiSoubor->text(), input);
    QCOMPARE(m_dialog->cbVyberPrvniKlic->currentText(), key1);
    QCOMPARE(m_dialog->edVlozDruhyKlic->text(), key2);
    QCOMPARE(listing(dir.path()), withInput ? QStringList{"plain.txt"} : QStringList{});
    // A missing entry is told in a box and is not an error report.
    QVERIFY(m_reports.isEmpty());
}

void TestEncryptionDialog::knownAnswersOfEachCipher_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("key1");
    QTest::addColumn<QString>("key2");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");

    // Installed constants 52845, 22719: K1 = 0x10 * 52845 + 22719 = 0x3F8F (mod 65536).
    QTest::newRow("built-in cipher") << 0 << "" << "" << QByteArray("1020") << QByteArray("101f");
    // Neither hidden text is a number, so reading them would end in an error report. The second
    // byte is 0x20 XOR 0x3F = 0x1F, as in the row above.
    QTest::newRow("built-in cipher ignores hidden keys") << 0 << "abc" << "xyz" << QByteArray("1020") << QByteArray("101f");
    // Key 1 and the installed constant 31337: K1 = 0x10 + 31337 = 0x7A79.
    QTest::newRow("one key") << 1 << "1" << "abc" << QByteArray("1020") << QByteArray("105a");
    // K1 = 0x41 + 0x100 = 0x141; K2 = 0x141 + 0x43 + 0x100 = 0x284.
    QTest::newRow("two keys, hexadecimal second") << 2 << "1" << "$100" << QByteArray("414243") << QByteArray("414341");
    // Keys equal in their low 16 bits: 65537 is 1, 0x10100 is 0x100.
    QTest::newRow("two keys, only the low 16 bits") << 2 << " 65537" << "x10100" << QByteArray("414243") << QByteArray("414341");
}

// Encrypts into a separate file and compares the bytes with an answer worked out by hand, then
// decrypts that file in place and expects the input back.
void TestEncryptionDialog::knownAnswersOfEachCipher()
{
    QFETCH(int, item);
    QFETCH(QString, key1);
    QFETCH(QString, key2);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);

    QTemporaryDir dir;
    const QString input = dir.filePath("plain.bin");
    const QString output = dir.filePath("cipher.bin");
    // The tables hold the bytes as hexadecimal text, which also makes a failed comparison
    // readable.
    write(input, QByteArray::fromHex(plain));

    fill(item, input, output, key1, key2);
    {
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Encrypt);
        QCOMPARE(boxes.texts, QStringList{"Soubor byl úspěšně zašifrován."});
        QCOMPARE(boxes.captions, QStringList{"Information"});
    }
    QCOMPARE(contents(output).toHex(), cipher);
    // With a separate output path the input must stay as it was.
    QCOMPARE(contents(input).toHex(), plain);

    // Decrypting the separate output in place gives the input back.
    fill(-1, output, QString(), key1, key2);
    {
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Decrypt);
        QCOMPARE(boxes.texts, QStringList{"Soubor byl úspěšně dešifrován."});
    }
    QCOMPARE(contents(output).toHex(), plain);
    // Just the two files: nothing temporary remains after either run.
    QCOMPARE(listing(dir.path()), QStringList({"cipher.bin", "plain.bin"}));
    // The gauge is back at 0 once the command has ended.
    QCOMPARE(m_dialog->gPrubeh->value(), 0);
    QVERIFY(m_reports.isEmpty());
}

void TestEncryptionDialog::typedKeyIsUsedAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressEnter");
    // Each is the start of an installed preset key (31415926, 14142135).
    QTest::newRow("start of a preset") << "3" << false;
    // Two presets begin with this digit, 14142135 and 16180339; neither may be filled in.
    QTest::newRow("another preset's start") << "1" << false;
    QTest::newRow("start of a preset, then Enter") << "14" << true;
    // Even a text equal to a preset counts as typed, so the current index is expected to stay at
    // -1.
    QTest::newRow("a whole preset typed, then Enter") << "16180339" << true;
}

// Encrypts the same file twice, once with the key set by code and once with it typed key by key.
// Equal results show that completion did not turn the typed start into a longer preset.
void TestEncryptionDialog::typedKeyIsUsedAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, pressEnter);
    QTemporaryDir dir;
    const QString input = dir.filePath("plain.txt");
    const QString typedOutput = dir.filePath("typed.bin");
    const QString setOutput = dir.filePath("set.bin");
    write(input, "The key must be the one typed.");

    // The reference: the key put into the field without any typing.
    fill(1, input, setOutput, typed, QString());
    {
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Encrypt);
        QCOMPARE(boxes.texts, QStringList{"Soubor byl úspěšně zašifrován."});
    }

    // Empties the key field, so that the typing below starts from nothing.
    fill(1, input, typedOutput, QString(), QString());
    // Completion only acts in a focused field of an active window.
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    QLineEdit *edit = m_dialog->cbVyberPrvniKlic->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    // By default Enter in an editable combo box selects a matching entry or adds the text to the
    // list; the checks below expect the text as typed and still no entry selected.
    if (pressEnter)
        QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_dialog->cbVyberPrvniKlic->currentText(), typed);
    QCOMPARE(m_dialog->cbVyberPrvniKlic->currentIndex(), -1);
    {
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Encrypt);
        QCOMPARE(boxes.texts, QStringList{"Soubor byl úspěšně zašifrován."});
    }
    QCOMPARE(contents(typedOutput).toHex(), contents(setOutput).toHex());
    QVERIFY(m_reports.isEmpty());
}

// Covers both ways to ask for a result in place: an empty output path, and an output path equal to
// the input. The two files differ in size, one byte and 5 MiB, to follow the gauge at both ends.
void TestEncryptionDialog::encryptThenDecryptInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("document.rtf");

    // A one-byte file: unchanged, and the gauge shows 1, then 0.
    write(path, "Z");
    fill(2, path, QString(), "12345678", "87654321");
    // The spy sees only real changes of value, so setting the gauge to the number it already shows
    // adds no entry.
    QSignalSpy gauge(m_dialog->gPrubeh, &QProgressBar::valueChanged);
    {
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Encrypt);
        QCOMPARE(boxes.texts.size(), 1);
    }
    // The cipher starts from state 0, so the first byte is combined with 0 and comes out as it
    // went in.
    QCOMPARE(contents(path), QByteArray("Z"));
    QCOMPARE(gauge.size(), 2);
    QCOMPARE(gauge.at(0).at(0).toInt(), 1);
    QCOMPARE(gauge.at(1).at(0).toInt(), 0);

    // A file of many chunks: replaced by its cipher, then (output path equal
    // to the input) by its plain text again.
    QByteArray plain(5 << 20, Qt::Uninitialized);
    // A cheap pattern that can be repeated from run to run. The product passes 32 bits near the
    // end, about 5.2 million * 7919 = 41 thousand million, hence the wide index type.
    for (qsizetype i = 0; i < plain.size(); ++i)
        plain[i] = char((i * 7919) >> 3);
    write(path, plain);
    // Drops the two entries of the one-byte run, so that the counts below belong to this run
    // alone.
    gauge.clear();
    {
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Encrypt);
        QCOMPARE(boxes.texts, QStringList{"Soubor byl úspěšně zašifrován."});
    }
    const QByteArray cipher = contents(path);
    QCOMPARE(cipher.size(), plain.size());
    // Size and first byte are kept by this cipher, so neither tells an encrypted file from a plain
    // one; the next line compares the contents.
    QCOMPARE(cipher.at(0), plain.at(0));
    QVERIFY(cipher != plain);
    QVERIFY(gauge.size() > 10); // the window was told as the run went on
    // The last change is the return to 0, so the one before it must be the full 100.
    QCOMPARE(gauge.at(gauge.size() - 2).at(0).toInt(), 100);

    m_dialog->edUlozSoubor->setText(path);
    {
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Decrypt);
        QCOMPARE(boxes.texts, QStringList{"Soubor byl úspěšně dešifrován."});
    }
    // Compared as a plain condition, so a failure does not go on to print megabytes.
    QVERIFY(contents(path) == plain);
    // The replaced file stands alone in the folder, with no helper file beside it.
    QCOMPARE(listing(dir.path()), QStringList{"document.rtf"});
    QVERIFY(m_reports.isEmpty());
}

// Each row makes the command fail at one point: opening the input, reading a key or creating the
// output. The last column is a part of the report that tells these apart.
void TestEncryptionDialog::failuresLeaveTheInputAlone_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("input");  // "" is the existing file
    QTest::addColumn<QString>("output"); // relative to the folder
    QTest::addColumn<QString>("key1");
    QTest::addColumn<QString>("key2");
    QTest::addColumn<QString>("report");

    const QString prefix = "Omlouváme se, v aplikaci nastala tato chyba: ";
    QTest::newRow("input missing") << int(Encrypt) << 0 << "missing.txt" << "" << "" << "" << "nelze otevřít";
    // The dot stands for the test's folder itself, which exists but cannot be read as a file.
    QTest::newRow("input is a folder") << int(Decrypt) << 0 << "." << "out.bin" << "" << "" << "nelze";
    QTest::newRow("first key of letters only") << int(Encrypt) << 1 << "" << "" << "abcd" << ""
                                               << prefix + "'abcd' is not a valid integer value.";
    QTest::newRow("second key of letters only") << int(Decrypt) << 2 << "" << "out.bin" << "12" << "zz"
                                                << prefix + "'zz' is not a valid integer value.";
    // A blank after the number is refused, while knownAnswersOfEachCipher() accepts one before it.
    QTest::newRow("key with trailing blank") << int(Encrypt) << 2 << "" << "" << "12 " << "5"
                                             << prefix + "'12 ' is not a valid integer value.";
    // The path leads through plain.txt, which is a file, so no folder can be made there.
    QTest::newRow("output folder under a file") << int(Encrypt) << 0 << "" << "plain.txt/sub/out" << "" << "" << "nelze vytvořit";
    QTest::newRow("output folder missing") << int(Decrypt) << 2 << "" << "nowhere/out" << "1" << "2" << "nelze vytvořit";
}

// Whatever goes wrong, the user gets one error report and no box, the folder is left with the
// unchanged input alone, and the dialog keeps its entries for another try.
void TestEncryptionDialog::failuresLeaveTheInputAlone()
{
    QFETCH(int, command);
    QFETCH(int, item);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, key1);
    QFETCH(QString, key2);
    QFETCH(QString, report);

    QTemporaryDir dir;
    const QString existing = dir.filePath("plain.txt");
    const QByteArray plain(100000, 'p');
    write(existing, plain);
    // An empty column picks the existing file, as the dialog is given full paths.
    const QString inputPath = input.isEmpty() ? existing : dir.filePath(input);
    // An empty output stays empty and means replacing the input, so these rows also show that a
    // failure does not harm a file encrypted in place.
    const QString outputPath = output.isEmpty() ? QString() : dir.filePath(output);
    fill(item, inputPath, outputPath, key1, key2);
    {
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Command(command));
        QCOMPARE(boxes.texts, QStringList{}); // no success, no failure message
    }
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().startsWith("Omlouváme se, v aplikaci nastala tato chyba: "), qPrintable(m_reports.first()));
    QVERIFY2(m_reports.first().contains(report), qPrintable(m_reports.first()));
    QVERIFY(contents(existing) == plain);
    QCOMPARE(listing(dir.path()), QStringList{"plain.txt"});
    QCOMPARE(m_dialog->gPrubeh->value(), 0);
    // The dialog stays as the user left it.
    QCOMPARE(m_dialog->ItemIndex(), item);
    QCOMPARE(m_dialog->edNactiSoubor->text(), inputPath);
    QCOMPARE(m_dialog->edUlozSoubor->text(), outputPath);
    QCOMPARE(m_dialog->cbVyberPrvniKlic->currentText(), key1);
}

// Encryption needs a password and an equal confirmation, decryption the password alone. A missing
// password is named first, even when just the confirmation is filled in.
void TestEncryptionDialog::passwordChecks_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    // Two empty fields are equal, so the check for a missing password cannot be left to the
    // comparison.
    QTest::newRow("encrypt, no password") << int(Encrypt) << "" << "" << "Zadejte heslo!";
    QTest::newRow("encrypt, only the confirmation") << int(Encrypt) << "" << "heslo" << "Zadejte heslo!";
    QTest::newRow("encrypt, no confirmation") << int(Encrypt) << "heslo" << "" << "Hesla se neshodují!";
    QTest::newRow("encrypt, different") << int(Encrypt) << "heslo" << "Heslo" << "Hesla se neshodují!";
    // Blanks belong to the password and are not trimmed away.
    QTest::newRow("encrypt, a trailing blank") << int(Encrypt) << "heslo" << "heslo " << "Hesla se neshodují!";
    QTest::newRow("decrypt, no password") << int(Decrypt) << "" << "heslo" << "Zadejte heslo!";
}

void TestEncryptionDialog::passwordChecks()
{
    QFETCH(int, command);
    QFETCH(QString, first);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString input = dir.filePath("plain.txt");
    write(input, "data");
    fillPassword(3, input, first, again);
    {
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Command(command));
        QCOMPARE(boxes.texts, QStringList{message});
        QCOMPARE(boxes.captions, QStringList{"Information"});
    }
    QCOMPARE(contents(input), QByteArray("data"));
    QCOMPARE(listing(dir.path()), QStringList{"plain.txt"});
    QCOMPARE(m_dialog->ItemIndex(), 3);
    QVERIFY(passwordShown());
    // Both entries stay in place after the message, so the user can correct one of them.
    QCOMPARE(m_dialog->edHeslo->text(), first);
    QCOMPARE(m_dialog->edHesloZnovu->text(), again);

    // Decryption asks for the password once: a confirmation is not needed.
    if (command == Decrypt) {
        // The confirmation is cleared to show that it is not missed. The command now gets past the
        // checks and fails on the file, whose text "data" is not in the password cipher's format.
        m_dialog->edHeslo->setText("heslo");
        m_dialog->edHesloZnovu->clear();
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Decrypt);
        QCOMPARE(boxes.texts, QStringList{"Nastala chyba. Soubor nebyl úspěšně dešifrován!\n"
                                          "Soubor není zašifrován silnou šifrou."});
        // A failed decryption is a warning, unlike the "Information" of the entry checks.
        QCOMPARE(boxes.captions, QStringList{"Warning"});
    }
}

// Follows the masking through the check box, then through closing and reopening, and last reaches
// the password controls from the keyboard alone.
void TestEncryptionDialog::passwordMaskedUnlessShown()
{
    TfrmSifra &d = *m_dialog;
    radio(3)->click();
    QLineEdit *fields[] = {d.edHeslo, d.edHesloZnovu};
    for (QLineEdit *e : fields)
        QCOMPARE(e->echoMode(), QLineEdit::Password);
    d.chbZobrazitHeslo->click();
    for (QLineEdit *e : fields)
        QCOMPARE(e->echoMode(), QLineEdit::Normal);
    d.chbZobrazitHeslo->click();
    for (QLineEdit *e : fields)
        QCOMPARE(e->echoMode(), QLineEdit::Password);

    // Closing forgets both passwords and masks them again.
    d.edHeslo->setText("tajne");
    d.edHesloZnovu->setText("tajne");
    // The box is left checked at closing, so the reset has something to undo.
    d.chbZobrazitHeslo->click();
    d.close();
    d.show();
    // Reopening has gone back to the first cipher, which hides the password fields, so the choice
    // is made again.
    radio(3)->click();
    QVERIFY(!d.chbZobrazitHeslo->isChecked());
    for (QLineEdit *e : fields) {
        QCOMPARE(e->text(), QString());
        QCOMPARE(e->echoMode(), QLineEdit::Password);
    }

    // From the keyboard: Alt+S chooses it, and Tab reaches both fields and the box.
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    radio(0)->click();
    // The key goes to the window rather than to one widget, as a real key press does. Alt+S
    // belongs to "&Silná šifra (heslo)".
    QTest::keyClick(d.windowHandle(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(d.ItemIndex(), 3);
    // The control just before the group of ciphers, so the first Tab lands on the chosen radio
    // button.
    d.edUlozSoubor->setFocus();
    QStringList seen;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(d.windowHandle(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, QStringList({"rgVyberSifrovani3", "edHeslo", "edHesloZnovu", "chbZobrazitHeslo", "btnZasifruj"}));
}

// Runs one document through encryption, two refusals and two decryptions. The order matters: the
// cipher text of the first step is kept, damaged for one refusal and written back for the
// successful runs.
void TestEncryptionDialog::passwordCipherThroughTheDialog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("document.rtf");
    const QString elsewhere = dir.filePath("plain.rtf");
    // Several chunks, so that a damaged last one comes after good ones.
    QByteArray plain;
    // At least 2,621,440 bytes, 5 * 2^19.
    while (plain.size() < (5 << 19))
        plain += "{\\rtf1\\ansi\\ansicpg1250 Příliš žluťoučký kůň úpěl ďábelské ódy.\\par}\n";
    write(path, plain);

    // Carries out one command on the document and returns the texts of its boxes. fill() comes
    // first to set the cipher and the paths; it leaves the passwords alone, so they are set after
    // it.
    const auto run = [&](Command command, const QString &output, const QString &password, const QString &again) {
        fill(3, path, output, QString(), QString());
        m_dialog->edHeslo->setText(password);
        m_dialog->edHesloZnovu->setText(again);
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(command);
        return boxes.texts;
    };

    // In place.
    QCOMPARE(run(Encrypt, QString(), "tajné heslo", "tajné heslo"), QStringList{"Soubor byl úspěšně zašifrován."});
    const QByteArray cipher = contents(path);
    // A file of this cipher begins with these eight characters, unlike the output of the key
    // ciphers, which bears no mark.
    QVERIFY(cipher.startsWith("SKRHESLO"));
    QVERIFY(!cipher.contains("Příliš"));
    QCOMPARE(m_dialog->gPrubeh->value(), 0);

    // Refused: reported in the failure box, nothing written, the input unchanged.
    const QString failed = "Nastala chyba. Soubor nebyl úspěšně dešifrován!\n";
    // The password differs by a single accent. At this point a wrong password cannot be told from
    // a damaged file, and the message says so.
    QCOMPARE(run(Decrypt, QString(), "tajne heslo", QString()),
             QStringList{failed + "Nesprávné heslo, nebo byl soubor poškozen."});
    QVERIFY(contents(path) == cipher);
    QByteArray damaged = cipher;
    // Flips one bit in the third byte from the end. The password is accepted and the earlier
    // chunks are good, so the message speaks of damage alone.
    damaged[damaged.size() - 3] = char(damaged[damaged.size() - 3] ^ 0x40);
    write(path, damaged);
    QCOMPARE(run(Decrypt, elsewhere, "tajné heslo", QString()), QStringList{failed + "Soubor byl poškozen."});
    // Good chunks came before the bad one, yet no partial plain.rtf may remain.
    QCOMPARE(listing(dir.path()), QStringList{"document.rtf"});
    QVERIFY(contents(path) == damaged);
    QCOMPARE(m_dialog->gPrubeh->value(), 0);
    // These refusals are answers for the user in a box, not error reports.
    QVERIFY(m_reports.isEmpty());

    // The right password gives the file back, into a separate file and in place.
    write(path, cipher);
    QCOMPARE(run(Decrypt, elsewhere, "tajné heslo", QString()), QStringList{"Soubor byl úspěšně dešifrován."});
    QVERIFY(contents(elsewhere) == plain);
    QCOMPARE(run(Decrypt, QString(), "tajné heslo", QString()), QStringList{"Soubor byl úspěšně dešifrován."});
    QVERIFY(contents(path) == plain);
    QCOMPARE(listing(dir.path()), QStringList({"document.rtf", "plain.rtf"}));
    QVERIFY(m_reports.isEmpty());
}

// Closing and showing the same dialog again must bring back the first cipher and empty fields. The
// first key has a rule of its own: one picked from the list is dropped, one typed by the user is
// kept.
void TestEncryptionDialog::reopeningResets()
{
    TfrmSifra &d = *m_dialog;
    radio(2)->click();
    d.cbVyberPrvniKlic->setCurrentIndex(1);
    d.edNactiSoubor->setText("a");
    d.edUlozSoubor->setText("b");
    d.edVlozDruhyKlic->setText("c");
    d.close();
    QVERIFY(!d.isVisible());
    d.show();
    QCOMPARE(d.ItemIndex(), 0);
    QVERIFY(!keysShown(0));
    QVERIFY(!keysShown(1));
    QCOMPARE(d.edNactiSoubor->text(), QString());
    QCOMPARE(d.edUlozSoubor->text(), QString());
    QCOMPARE(d.edVlozDruhyKlic->text(), QString());
    QCOMPARE(d.cbVyberPrvniKlic->currentText(), QString()); // the picked key is gone
    QCOMPARE(d.cbVyberPrvniKlic->count(), 5);               // the list is not

    // A key typed without picking stays; so does one typed over a picked one.
    for (int picked : {-1, 3}) {
        radio(1)->click();
        d.cbVyberPrvniKlic->setCurrentIndex(picked);
        // For the second round this replaces the text of a picked entry, which from then on counts
        // as typed.
        d.cbVyberPrvniKlic->setEditText("4242");
        d.close();
        d.show();
        QCOMPARE(d.cbVyberPrvniKlic->currentText(), QStringLiteral("4242"));
        // The choice goes back even though the key stays, so each round has to choose the one-key
        // cipher again.
        QCOMPARE(d.ItemIndex(), 0);
    }
}

// Works the dialog by keys alone where it can: mnemonics, the file dialog, Escape and the Tab
// order. Keys are sent to the window, so it is made active again after each box or dialog that may
// have taken the activation.
void TestEncryptionDialog::keyboard()
{
    TfrmSifra &d = *m_dialog;
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QWindow *window = d.windowHandle();

    // A mnemonic clicks its button after a short animation: wait for it.
    QTest::keyClick(window, Qt::Key_2, Qt::AltModifier);
    QTRY_COMPARE(d.ItemIndex(), 2);
    QVERIFY(keysShown(1));
    QTest::keyClick(window, Qt::Key_1, Qt::AltModifier);
    QTRY_COMPARE(d.ItemIndex(), 1);
    QTest::keyClick(window, Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE(d.ItemIndex(), 0);
    {
        // One answerer spans both commands, so its list grows: one text after the first key, two
        // after the second.
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        QTest::keyClick(window, Qt::Key_Z, Qt::AltModifier);
        QTRY_COMPARE(boxes.texts, QStringList{"Zadejte soubor pro šifrování!"});
        d.activateWindow(); // the box has taken activation with it
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(window, Qt::Key_D, Qt::AltModifier);
        QTRY_COMPARE(boxes.texts, QStringList({"Zadejte soubor pro šifrování!", "Zadejte název souboru!"}));
    }

    // Alt+N opens the file dialog; the chosen file's full path lands in the field.
    QTemporaryDir dir;
    const QString chosen = dir.filePath("chosen.rtf");
    write(chosen, "x");
    // Armed before Alt+N, since the file dialog is modal and waits for an answer.
    ModalAnswer::answerFileDialog(chosen);
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(window, Qt::Key_N, Qt::AltModifier);
    // The path appears with the platform's own separators, so the expected text is converted as
    // well.
    QTRY_COMPARE(d.edNactiSoubor->text(), QDir::toNativeSeparators(chosen));
    // Cancelling it changes nothing.
    ModalAnswer::answerFileDialog(QString());
    d.edNactiSoubor->setText("kept");
    // The click returns only when the file dialog is gone, so the next line needs no waiting.
    d.btnOtevrit2->click();
    QCOMPARE(d.edNactiSoubor->text(), QStringLiteral("kept"));

    // Esc closes it when nothing runs, as the close box does: the fields are emptied.
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.edNactiSoubor->text(), QString());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));

    // Tab walks the controls in the order they stand.
    radio(2)->click();
    // With two keys chosen both key fields are visible and take part; the password fields are
    // hidden, and Tab passes them by.
    const QStringList expected = {"btnOtevrit2", "edNactiSoubor", "edUlozSoubor", "rgVyberSifrovani",
                                  "cbVyberPrvniKlic", "edVlozDruhyKlic", "btnZasifruj", "brnDesifruj"};
    d.btnOtevrit2->setFocus();
    QStringList seen{QApplication::focusWidget()->objectName()};
    // Counts from 1 because the starting control is already in the list.
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QWidget *w = QApplication::focusWidget();
        // The combo box's line edit stands for the combo box; the radio
        // group is one stop, whichever of its buttons takes the focus.
        seen << (w->parentWidget() == d.cbVyberPrvniKlic || w->parentWidget() == d.rgVyberSifrovani
                     ? w->parentWidget()->objectName()
                     : w->objectName());
    }
    QCOMPARE(seen, expected);
}

// The question depends on the file, not on the cipher chosen: a file already in the password
// cipher's format is asked about before either cipher touches it. The default answer leaves it
// alone.
void TestEncryptionDialog::reEncryptionIsAsked_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("encryptedAgain");
    const auto no = int(BoxAnswerer::Answer::Enter); // the default
    const auto yes = int(BoxAnswerer::Answer::Yes);
    QTest::newRow("password cipher, default answer") << 3 << no << false;
    QTest::newRow("password cipher, yes") << 3 << yes << true;
    QTest::newRow("built-in cipher, default answer") << 0 << no << false;
    QTest::newRow("built-in cipher, yes") << 0 << yes << true;
}

void TestEncryptionDialog::reEncryptionIsAsked()
{
    QFETCH(int, item);
    QFETCH(int, answer);
    QFETCH(bool, encryptedAgain);
    QTemporaryDir dir;
    const QString path = dir.filePath("dopis.rtf");
    write(path, "{\\rtf1 dopis}");
    fillPassword(3, path, "heslo", "heslo");
    {
        // A file not yet in the format is not asked about.
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Encrypt);
        QCOMPARE(boxes.texts, QStringList{"Soubor byl úspěšně zašifrován."});
    }
    // The file with one layer of encryption, the measure for what the second command does.
    const QByteArray once = contents(path);

    fillPassword(item, path, "heslo", "heslo");
    {
        // Two answers in turn: the first goes to the question, the second to the message of
        // success that follows a yes.
        BoxAnswerer boxes({BoxAnswerer::Answer(answer), BoxAnswerer::Answer::Ok});
        press(Encrypt);
        // value() gives an empty text when no box came, so that case fails as a comparison instead
        // of reading past the end.
        QCOMPARE(boxes.texts.value(0), QStringLiteral("Soubor už je zašifrován silnou šifrou. Zašifrovat jej znovu?"));
        QCOMPARE(boxes.captions.value(0), QStringLiteral("Confirm"));
        QCOMPARE(boxes.texts.size(), encryptedAgain ? 2 : 1);
    }
    QCOMPARE(contents(path) != once, encryptedAgain);
    QCOMPARE(listing(dir.path()), QStringList{"dopis.rtf"});
    // Left out when the built-in cipher was laid over the file, which is then no longer in the
    // password cipher's format.
    if (item == 3 || !encryptedAgain) {
        // Decryption is never asked about; once gives what was encrypted last.
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        fillPassword(3, path, "heslo", QString());
        press(Decrypt);
        QCOMPARE(boxes.texts, QStringList{"Soubor byl úspěšně dešifrován."});
        // One decryption takes off one layer: after a second encryption it gives the file
        // encrypted once, otherwise the original text.
        QCOMPARE(contents(path), encryptedAgain ? once : QByteArray("{\\rtf1 dopis}"));
    }
    QVERIFY(m_reports.isEmpty());
}

void TestEncryptionDialog::focusAfterSuccess()
{
    TfrmSifra &d = *m_dialog;
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTemporaryDir dir;
    const QString path = dir.filePath("dopis.rtf");
    write(path, "dopis");
    fill(0, path, QString(), QString(), QString());
    d.btnZasifruj->setFocus();
    {
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        // Space works the button that has the focus, and the command runs before keyClick()
        // returns.
        QTest::keyClick(d.btnZasifruj, Qt::Key_Space);
        QCOMPARE(boxes.texts, QStringList{"Soubor byl úspěšně zašifrován."});
    }
    // This is the focus within the dialog, known even while another window is active. The
    // application's focus is compared below, after the dialog has been activated again.
    QCOMPARE(d.focusWidget(), d.edNactiSoubor);
    // So a stray Space goes into the path, not into a second encryption.
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), d.edNactiSoubor);
    const QByteArray once = contents(path);
    QTest::keyClick(d.windowHandle(), Qt::Key_Space);
    QCOMPARE(contents(path), once);
    // The blank was typed at the end of the path, which shows where the key went.
    QCOMPARE(d.edNactiSoubor->text(), path + ' ');
    // There is nothing to cancel once the command has ended.
    QVERIFY(!d.btnZrusit->isEnabled());
}

// The rows stop a run at different moments, by each of the four ways a user has. Even at 100 the
// input must survive, so it may be replaced only after the last chance to cancel.
void TestEncryptionDialog::cancel_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("at");      // the gauge's value that triggers it; -1 at the first events processed
    QTest::addColumn<QString>("how"); // "button", "space" (the focus is on Zrušit), "escape" or "close box"
    QTest::newRow("built-in encryption, at once") << 2 << int(Encrypt) << -1 << "button";
    QTest::newRow("built-in encryption, half way") << 2 << int(Encrypt) << 50 << "button";
    QTest::newRow("built-in decryption, at the end") << 2 << int(Decrypt) << 100 << "button";
    QTest::newRow("password encryption, during the key's derivation") << 3 << int(Encrypt) << -1 << "button";
    QTest::newRow("password encryption, first chunk") << 3 << int(Encrypt) << 1 << "space";
    QTest::newRow("password encryption, half way, Esc") << 3 << int(Encrypt) << 50 << "escape";
    QTest::newRow("password encryption, at the end, close box") << 3 << int(Encrypt) << 100 << "close box";
    QTest::newRow("password decryption, half way") << 3 << int(Decrypt) << 50 << "button";
}

// Starts a command and cancels it from within, either through the gauge's signal or by a timer,
// while press() is still running. Afterwards the file must be untouched and the same command must
// run to its end.
void TestEncryptionDialog::cancel()
{
    QFETCH(int, item);
    QFETCH(int, command);
    QFETCH(int, at);
    QFETCH(QString, how);
    TfrmSifra &d = *m_dialog;
    QTemporaryDir dir;
    const QString path = dir.filePath("dopis.rtf");
    QByteArray plain(6 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i)
        plain[i] = char((i * 7919) >> 5);
    write(path, plain);
    // Fills in the keys and the passwords alike, so that one set of entries serves whichever
    // cipher the row picks.
    const auto prepare = [&] {
        fill(item, path, QString(), "12345678", "87654321");
        d.edHeslo->setText("heslo");
        d.edHesloZnovu->setText("heslo");
    };
    // Decryption needs an encrypted file, so the rows for it first run a complete encryption.
    if (command == Decrypt) {
        prepare();
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Encrypt);
        QCOMPARE(boxes.texts, QStringList{"Soubor byl úspěšně zašifrován."});
    }
    // Taken after that preparation: for decryption the state to be kept is the encrypted file.
    const QByteArray before = contents(path);
    prepare();

    bool sent = false;
    const auto stop = [&] {
        // The gauge goes on changing after the chosen value is reached, also when it returns to 0;
        // just the first call may cancel.
        if (sent)
            return;
        sent = true;
        QVERIFY(d.btnZrusit->isEnabled());
        // While a command runs, the entries are locked through their group box and a second
        // command cannot be started.
        QVERIFY(!d.btnZasifruj->isEnabled() && !d.edNactiSoubor->parentWidget()->isEnabled());
        if (how == "button")
            d.btnZrusit->click();
        else if (how == "space")
            QTest::keyClick(d.focusWidget(), Qt::Key_Space);
        else if (how == "escape")
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
    };
    const QMetaObject::Connection watch = connect(d.gPrubeh, &QProgressBar::valueChanged, &d, [&](int value) {
        if (at >= 0 && value >= at)
            stop();
    });
    // Queued before the command begins, it fires when the command first lets events through,
    // before any progress is needed.
    if (at < 0)
        QTimer::singleShot(0, &d, stop);
    {
        BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
        press(Command(command));
        QCOMPARE(boxes.texts, QStringList{command == Encrypt ? "Šifrování bylo zrušeno. Soubor zůstal beze změny."
                                                             : "Dešifrování bylo zrušeno. Soubor zůstal beze změny."});
    }
    // The connected function refers to variables of this test, while the dialog lives on until
    // cleanup(), so the connection must not outlast them.
    disconnect(watch);
    // Without this a run that never reached the chosen moment could not be told from one that was
    // stopped there.
    QVERIFY(sent);
    QVERIFY(contents(path) == before);
    QCOMPARE(listing(dir.path()), QStringList{"dopis.rtf"});
    // The dialog stays, ready for the next command.
    QVERIFY(d.isVisible());
    QVERIFY(d.btnZasifruj->isEnabled() && !d.btnZrusit->isEnabled());
    QCOMPARE(d.gPrubeh->value(), 0);
    QVERIFY(m_reports.isEmpty());
    // The same entries are still in the dialog, so the command is simply pressed again. One box
    // without "zrušeno" shows that the earlier cancellation does not stop the new run.
    BoxAnswerer boxes(BoxAnswerer::Answer::Ok);
    press(Command(command));
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(!boxes.texts.first().contains("zrušeno"));
}

QTEST_MAIN(TestEncryptionDialog)
#include "tst_encryptiondialog.moc"
