/*
 * Sets or removes the active document's password, doing nothing when no document is active.
 * Setting asks for a password, derives a key from it and moves that key into the document;
 * removing hands over an empty key after a confirmation. Both end in the document's protect(), and
 * cancelling leaves its key as it was.
 */
#include "shell/ProtectionCommands.h"

#include "documents/DocumentPassword.h"
#include "documents/PasswordDialog.h"
#include "documents/fDite.h"
#include "platform/MessageBoxes.h"
#include "shell/DocumentFrame.h"

#include <QApplication>
#include <QScopeGuard>

ProtectionCommands::ProtectionCommands(DocumentFrame &frame)
    : m_frame(frame)
{
}

void ProtectionCommands::setPassword()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    std::optional<SecretBytes> password = PasswordDialog::askNew(m_frame.frameWindow(), dite->caption());
    if (!password)
        return;
    DocumentPassword::Key key;
    {
        // The derivation takes about half a second on purpose.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor when the block ends, even if the derivation throws.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        key = DocumentPassword::derive(*password);
    }
    dite->protect(std::move(key));
}

void ProtectionCommands::removePassword()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    // Without a key there is nothing to remove, so the user is told and no question follows.
    if (!dite->key()) {
        MessageBoxes::information(m_frame.frameWindow(),
                                  QStringLiteral("Dokument „%1“ není chráněn heslem.").arg(dite->caption()));
        return;
    }
    const QString question =
        QStringLiteral("Odebrat heslo dokumentu „%1“?\n\nPři příštím uložení se zapíše nezašifrovaný a "
                       "přečíst jej pak může kdokoli, kdo k souboru má přístup.")
            .arg(dite->caption());
    // No is the default button; any answer but Yes keeps the password.
    if (MessageBoxes::confirmation(m_frame.frameWindow(), question, QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::No)
        != QMessageBox::Yes)
        return;
    dite->protect({});
}
