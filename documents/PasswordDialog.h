// Asks for a document's password: the one it is kept under, when it is
// opened (again after a wrong one, saying so), or a new one, typed twice,
// when it is protected or its password changed. Masked unless "Zobrazit" is
// ticked; Esc cancels.
#pragma once

#include "documents/DocumentPassword.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

class PasswordDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Open, New };

    PasswordDialog(Mode mode, const QString &documentName, QWidget *parent);

    // Shows that the password given before did not open the file.
    void setWrong(bool wrong);
    // The password typed, taken out of the fields (which are then empty).
    SecretBytes takePassword();

    // A prompt for DocumentFile::load that asks with this dialog.
    static DocumentPassword::Prompt prompt(QWidget *parent, const QString &documentName);
    // A new password, typed the same twice; nothing when cancelled.
    static std::optional<SecretBytes> askNew(QWidget *parent, const QString &documentName);

    void accept() override;

private:
    void showPassword(bool shown);

    Mode m_mode;
    QLabel *m_lbChyba;
    QLineEdit *m_edHeslo;
    QLineEdit *m_edHesloZnovu = nullptr;
    QCheckBox *m_chbZobrazit;
};
