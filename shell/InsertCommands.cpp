/*
 * Each command first asks the frame for the active document's editor and does nothing without one.
 * Four of them then run a modal dialog and insert what it holds at the caret, while the page break
 * goes in at once. The dialogs are built on demand and kept in the members, so a later use gets
 * the same dialog back. The dialog commands return the focus to the editor even after a cancel, so
 * that typing goes on in the text.
 */
#include "shell/InsertCommands.h"

#include "documents/DateTimeDialog.h"
#include "documents/InsertContent.h"
#include "documents/ParagraphFormat.h"
#include "documents/SpecialCharacterDialog.h"
#include "documents/TableDialog.h"
#include "documents/fDite.h"
#include "platform/AppError.h"
#include "shell/DocumentFrame.h"
#include "shell/FileCommands.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// Pictures larger than this are refused before they are read whole.
constexpr qint64 MaxPictureBytes = 64 * 1024 * 1024;

} // namespace

InsertCommands::InsertCommands(DocumentFrame &frame, Clock clock)
    : m_frame(frame), m_clock(std::move(clock))
{
}

QTextEdit *InsertCommands::editor() const
{
    TfrmDite *dite = m_frame.activeDocument();
    return dite ? dite->reRichEdit1() : nullptr;
}

void InsertCommands::picture()
{
    QTextEdit *edit = editor();
    if (!edit)
        return;
    if (pictureDialog()->exec() != QDialog::Accepted || pictureDialog()->selectedFiles().isEmpty()) {
        edit->setFocus();
        return;
    }
    const QString cesta = pictureDialog()->selectedFiles().constFirst();
    QFile soubor(cesta);
    // The exception leaves before anything in the document has changed, and also before the focus
    // is given back.
    if (!soubor.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(cesta, soubor.errorString());
    // The size is asked of the open file before readAll, so an oversized picture never fills
    // memory; one of exactly 64 MB still passes.
    if (soubor.size() > MaxPictureBytes)
        throw AppError(QStringLiteral("Obrázek „%1“ je příliš velký (nejvýš 64 MB).").arg(QFileInfo(cesta).fileName()));
    const QByteArray data = soubor.readAll();
    const QTextImageFormat obrazek = InsertContent::picture(
        *edit->document(), data, QFileInfo(cesta).fileName(), ParagraphFormat::pixelsOfCm(InsertContent::TextWidthCm));
    edit->textCursor().insertImage(obrazek);
    edit->setFocus();
}

void InsertCommands::table()
{
    QTextEdit *edit = editor();
    if (!edit)
        return;
    if (tableDialog()->exec() == QDialog::Accepted) {
        // textCursor() gives a copy, so the insertion moves only that copy; setting it back brings
        // the visible caret along.
        QTextCursor kurzor = edit->textCursor();
        InsertContent::table(kurzor, tableDialog()->rows(), tableDialog()->columns());
        edit->setTextCursor(kurzor);
    }
    edit->setFocus();
}

void InsertCommands::dateTime()
{
    QTextEdit *edit = editor();
    if (!edit)
        return;
    // Set before each showing, because the dialog is reused and would otherwise still offer the
    // moment of its previous use.
    dateTimeDialog()->setMoment(m_clock ? m_clock() : QDateTime::currentDateTime());
    if (dateTimeDialog()->exec() == QDialog::Accepted && !dateTimeDialog()->text().isEmpty())
        edit->textCursor().insertText(dateTimeDialog()->text());
    edit->setFocus();
}

void InsertCommands::pageBreak()
{
    QTextEdit *edit = editor();
    if (!edit)
        return;
    QTextCursor kurzor = edit->textCursor();
    InsertContent::pageBreak(kurzor);
    edit->setTextCursor(kurzor);
}

void InsertCommands::specialCharacter()
{
    QTextEdit *edit = editor();
    if (!edit)
        return;
    // A null character means that nothing was chosen, and is not inserted even when the dialog was
    // accepted.
    if (specialCharacterDialog()->exec() == QDialog::Accepted && !specialCharacterDialog()->character().isNull())
        edit->textCursor().insertText(QString(specialCharacterDialog()->character()));
    edit->setFocus();
}

QFileDialog *InsertCommands::pictureDialog()
{
    if (!m_pictureDialog) {
        m_pictureDialog = FileCommands::fileDialog(m_frame.frameWindow(), "dlgVlozitObrazek", QFileDialog::AcceptOpen,
                                                   InsertContent::pictureFilter().split(QStringLiteral(";;")));
        // Set once with the dialog: one existing file can be chosen, which is why picture() reads
        // just the first entry.
        m_pictureDialog->setFileMode(QFileDialog::ExistingFile);
        m_pictureDialog->setWindowTitle(QStringLiteral("Vložit obrázek"));
    }
    return m_pictureDialog;
}

TableDialog *InsertCommands::tableDialog()
{
    if (!m_tableDialog)
        m_tableDialog = new TableDialog(m_frame.frameWindow());
    return m_tableDialog;
}

DateTimeDialog *InsertCommands::dateTimeDialog()
{
    if (!m_dateTimeDialog)
        m_dateTimeDialog = new DateTimeDialog(m_frame.frameWindow());
    return m_dateTimeDialog;
}

SpecialCharacterDialog *InsertCommands::specialCharacterDialog()
{
    if (!m_specialCharacterDialog)
        m_specialCharacterDialog = new SpecialCharacterDialog(m_frame.frameWindow());
    return m_specialCharacterDialog;
}
