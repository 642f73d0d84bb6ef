/*
 * Runs one small dialog in two shapes: a single masked field to open a document, or two fields to
 * set a new password. The static functions are the way in: each builds a dialog, runs it with exec
 * and, once accept has let the input through, gets the text as SecretBytes from takePassword.
 * Whether the second field exists decides how the later methods behave, and one red label carries
 * both the wrong-password message and the input errors.
 */
#include "documents/PasswordDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordDialog::PasswordDialog(Mode mode, const QString &documentName, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_lbChyba(new QLabel(this))
    , m_edHeslo(new QLineEdit(this))
    , m_chbZobrazit(new QCheckBox(QStringLiteral("Zo&brazit"), this))
{
    setObjectName(QStringLiteral("frmHeslo"));
    setWindowTitle(mode == Mode::Open ? QStringLiteral("Heslo dokumentu") : QStringLiteral("Nastavit heslo"));
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("lbText"));
    text->setWordWrap(true);
    text->setText(mode == Mode::Open
                      ? QStringLiteral("Dokument „%1“ je chráněn heslem. Zadejte jeho heslo:").arg(documentName)
                      : QStringLiteral("Dokument „%1“ se bude ukládat zašifrovaný tímto heslem. Bez hesla jej "
                                       "nikdo neotevře, ani vy, když heslo zapomenete.")
                            .arg(documentName));
    m_lbChyba->setObjectName(QStringLiteral("lbChyba"));
    m_lbChyba->setWordWrap(true);
    QPalette red = m_lbChyba->palette();
    red.setColor(QPalette::WindowText, Qt::darkRed);
    m_lbChyba->setPalette(red);
    // Hidden from the start, so it takes no room in the layout until setWrong or accept has
    // something to say.
    m_lbChyba->hide();

    auto *form = new QFormLayout;
    m_edHeslo->setObjectName(QStringLiteral("edHeslo"));
    m_edHeslo->setEchoMode(QLineEdit::Password);
    auto *lbHeslo = new QLabel(QStringLiteral("&Heslo:"), this);
    lbHeslo->setBuddy(m_edHeslo);
    form->addRow(lbHeslo, m_edHeslo);
    // In Open mode m_edHesloZnovu stays null, so every later use has to test it first.
    if (mode == Mode::New) {
        m_edHesloZnovu = new QLineEdit(this);
        m_edHesloZnovu->setObjectName(QStringLiteral("edHesloZnovu"));
        m_edHesloZnovu->setEchoMode(QLineEdit::Password);
        auto *lbZnovu = new QLabel(QStringLiteral("Heslo &znovu:"), this);
        lbZnovu->setBuddy(m_edHesloZnovu);
        form->addRow(lbZnovu, m_edHesloZnovu);
    }
    m_chbZobrazit->setObjectName(QStringLiteral("chbZobrazit"));
    // The visible label says only "show", so assistive tools get a name that tells what is shown.
    m_chbZobrazit->setAccessibleName(QStringLiteral("Zobrazit heslo"));
    form->addRow(QString(), m_chbZobrazit);
    connect(m_chbZobrazit, &QCheckBox::toggled, this, &PasswordDialog::showPassword);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("btnTlacitka"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Zrušit"));
    // OK and Enter both end in the override of accept, so the dialog cannot close as accepted with
    // unchecked input.
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PasswordDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_lbChyba);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(380);
    m_edHeslo->setFocus();
}

void PasswordDialog::showPassword(bool shown)
{
    const QLineEdit::EchoMode mode = shown ? QLineEdit::Normal : QLineEdit::Password;
    m_edHeslo->setEchoMode(mode);
    if (m_edHesloZnovu)
        m_edHesloZnovu->setEchoMode(mode);
}

void PasswordDialog::setWrong(bool wrong)
{
    // The text is set on each call because accept writes its own messages into the same label.
    m_lbChyba->setText(QStringLiteral("Heslo nebylo správné. Zadejte ho znovu."));
    m_lbChyba->setVisible(wrong);
}

void PasswordDialog::accept()
{
    // An empty password or two that differ stay in the dialog: the user
    // would otherwise learn of the typing error only when the file no
    // longer opens.
    QString problem;
    // Emptiness is tested first, so two empty fields ask for a password instead of passing as
    // equal.
    if (m_edHeslo->text().isEmpty())
        problem = QStringLiteral("Zadejte heslo.");
    else if (m_edHesloZnovu && m_edHesloZnovu->text() != m_edHeslo->text())
        problem = QStringLiteral("Hesla se neshodují. Zadejte je znovu.");
    if (problem.isEmpty()) {
        QDialog::accept();
        return;
    }
    m_lbChyba->setText(problem);
    m_lbChyba->show();
    // After a mismatch the first entry stays and only the repeat is cleared and focused: "abc" and
    // "abd" leave "abc" waiting for a new repeat. With the first field empty, the focus goes there
    // and a typed repeat is kept.
    if (m_edHesloZnovu && !m_edHeslo->text().isEmpty())
        m_edHesloZnovu->clear();
    (m_edHesloZnovu && !m_edHeslo->text().isEmpty() ? m_edHesloZnovu : m_edHeslo)->setFocus();
}

SecretBytes PasswordDialog::takePassword()
{
    // The text has to be read before the fields are cleared; a second call would find them empty.
    SecretBytes password = SecretBytes::fromText(m_edHeslo->text());
    m_edHeslo->clear();
    if (m_edHesloZnovu)
        m_edHesloZnovu->clear();
    return password;
}

DocumentPassword::Prompt PasswordDialog::prompt(QWidget *parent, const QString &documentName)
{
    // The name is captured by value but the parent as a bare pointer, so the parent must outlive
    // the returned prompt. Each call builds a new dialog, so a retry starts with an empty field;
    // cancelling returns nullopt, which differs from any password.
    return [parent, documentName](bool wrong) -> std::optional<SecretBytes> {
        PasswordDialog dialog(Mode::Open, documentName, parent);
        dialog.setWrong(wrong);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.takePassword();
    };
}

std::optional<SecretBytes> PasswordDialog::askNew(QWidget *parent, const QString &documentName)
{
    PasswordDialog dialog(Mode::New, documentName, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.takePassword();
}
