// The encryption dialog: the user picks a file, optionally an output file, one
// of the three built-in ciphers and its keys or the password cipher and a
// password, and encrypts or decrypts. It checks what a user commonly omits and
// runs one cipher object of uObjekty per command.
#pragma once

#include "encryption/PasswordCipher.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TfrmSifra : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSifra(QWidget *parent = nullptr);

    // The selected cipher: 0 to 3, or -1 when none is selected.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The components. The cipher objects read the path and key fields and
    // drive the gauge, so these are shared with them.
    QPushButton *const btnOtevrit2;
    QGroupBox *const gbGroupBox2;
    QLineEdit *const edNactiSoubor;
    QGroupBox *const gbGroupBox1;
    QLineEdit *const edUlozSoubor;
    QGroupBox *const rgVyberSifrovani;
    QLabel *const lbPrubeh;
    QProgressBar *const gPrubeh;
    QLabel *const lbVyberPrvniKlic;
    QComboBox *const cbVyberPrvniKlic;
    QLabel *const lbVyberDruhyKlic;
    QLineEdit *const edVlozDruhyKlic;
    QLabel *const lbHeslo;
    QLineEdit *const edHeslo;
    QLabel *const lbHesloZnovu;
    QLineEdit *const edHesloZnovu;
    QCheckBox *const chbZobrazitHeslo;
    QPushButton *const btnZasifruj;
    QPushButton *const brnDesifruj;
    // Stops the command that runs; it can be pressed only then.
    QPushButton *const btnZrusit;
    // Made at first use: a file dialog is costly to build, and most runs of
    // the program never pick a file here.
    QFileDialog *dlgOtevrit2();

    // What deriving the key from a password costs when encrypting; tests
    // lower it, decryption follows what the file says.
    PasswordCipher::Cost FCenaKlice = PasswordCipher::standardCost();

    // Whether the user asked to stop the running command (Zrušit, Esc, the
    // close box); the cipher object asks between its steps.
    bool Zruseno() const { return FZrusit; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFileDialog *m_dlgOtevrit2 = nullptr;
    enum class Smer { Zasifrovat, Desifrovat };

    void FormCreate();
    void FormActivate();
    void FormClose();
    void rgVyberSifrovaniClick();
    void chbZobrazitHesloClick();
    void btnOtevrit2Click();
    void btnZasifrujClick();
    void brnDesifrujClick();
    void btnZrusitClick();

    void Prikaz(Smer smer);
    void RozvrhniOkno();
    // While a command runs only Zrušit takes input.
    void NastavBezi(bool bezi);

    QButtonGroup *const FVolba;
    // Set while a command runs: the engine lets the window paint meanwhile, and
    // nothing that arrives then may start a second command or close the dialog.
    bool FBezi = false;
    bool FZrusit = false;
};
