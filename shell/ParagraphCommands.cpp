/*
 * Runs paragraph, list and character formatting on the active document's text cursor. Each command
 * first asks editor() for the active document's text editor and does nothing when there is none.
 * The dialog commands load the dialog from the selection, run it modally and write back only on
 * acceptance. Lists and positions then refresh their toolbar buttons, which the constructor has
 * looked up by name and which setChecked() finds in the shared map.
 */
#include "shell/ParagraphCommands.h"

#include "documents/Formatting.h"
#include "documents/ListDialog.h"
#include "documents/ParagraphDialog.h"
#include "documents/ParagraphFormat.h"
#include "documents/fDite.h"
#include "platform/RequiredChild.h"
#include "shell/DocumentFrame.h"
#include "shell/FormatCommands.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QTextEdit>

namespace {

// Pairs each vertical position with its button, so that the constructor's lookup and
// togglePosition() work from the same rows.
const struct
{
    QTextCharFormat::VerticalAlignment position;
    const char *button;
} positionButtons[] = {
    {QTextCharFormat::AlignSuperScript, "btnHorniIndex"},
    {QTextCharFormat::AlignSubScript, "btnDolniIndex"},
};

} // namespace

// The buttons must already exist in the frame window, since they are looked up here once and kept.
ParagraphCommands::ParagraphCommands(DocumentFrame &frame, FormatCommands &format)
    : m_frame(frame), m_format(format)
{
    for (const char *jmeno : {"btnOdrazky", "btnCislovani"})
        m_buttons.insert(jmeno, requiredChild<QAbstractButton>(*frame.frameWindow(), jmeno));
    for (const auto &b : positionButtons)
        m_buttons.insert(b.button, requiredChild<QAbstractButton>(*frame.frameWindow(), b.button));
}

QTextEdit *ParagraphCommands::editor() const
{
    TfrmDite *dite = m_frame.activeDocument();
    return dite ? dite->reRichEdit1() : nullptr;
}

// The name must be one the constructor put in the map: any other yields a null pointer, which is
// dereferenced here. Keys are compared by their text, not by the pointer passed.
void ParagraphCommands::setChecked(const char *button, bool checked)
{
    m_buttons.value(button)->setChecked(checked);
}

void ParagraphCommands::showLists(QTextEdit *editor)
{
    const QTextCursor vyber = editor->textCursor();
    setChecked("btnOdrazky", ListEditing::isList(vyber, ListEditing::Kind::Bullets));
    setChecked("btnCislovani", ListEditing::isList(vyber, ListEditing::Kind::Numbers));
}

void ParagraphCommands::paragraph()
{
    QTextEdit *edit = editor();
    if (!edit)
        return;
    // The dialog is reused between calls, so it is loaded afresh from the cursor each time.
    paragraphDialog()->setSettings(ParagraphFormat::read(edit->textCursor()));
    if (paragraphDialog()->exec() == QDialog::Accepted)
        ParagraphFormat::apply(edit->textCursor(), paragraphDialog()->changes());
    edit->setFocus();
}

void ParagraphCommands::indent(int steps)
{
    if (QTextEdit *edit = editor())
        ParagraphFormat::changeIndent(edit->textCursor(), steps);
}

void ParagraphCommands::toggleList(ListEditing::Kind kind)
{
    QTextEdit *edit = editor();
    if (!edit)
        return;
    // Toggling one kind can affect the other, so both buttons are read back from the text.
    ListEditing::toggle(edit->textCursor(), kind);
    showLists(edit);
}

void ParagraphCommands::listStyle()
{
    QTextEdit *edit = editor();
    if (!edit)
        return;
    const QTextCursor vyber = edit->textCursor();
    listDialog()->setChoice(ListEditing::style(vyber), ListEditing::suffix(vyber), ListEditing::start(vyber));
    if (listDialog()->exec() == QDialog::Accepted) {
        const ListDialog::Style &styl = listDialog()->style();
        // A style without a suffix is passed on as a null string.
        ListEditing::setStyle(edit->textCursor(), styl.style,
                              styl.suffix ? QString::fromLatin1(styl.suffix) : QString(), listDialog()->start());
        showLists(edit);
    }
    edit->setFocus();
}

void ParagraphCommands::togglePosition(QTextCharFormat::VerticalAlignment position)
{
    QTextEdit *edit = editor();
    if (!edit)
        return;
    // Asking for the position already set returns to normal: superscript on superscript gives
    // AlignNormal and clears both buttons, while subscript on superscript gives subscript and
    // checks only its button.
    const bool zapnout = !Formatting::hasPosition(edit->textCursor(), position);
    edit->mergeCurrentCharFormat(Formatting::positionFormat(zapnout ? position : QTextCharFormat::AlignNormal));
    for (const auto &b : positionButtons)
        setChecked(b.button, zapnout && b.position == position);
}

// White takes the highlight off: text on white paper shows none.
void ParagraphCommands::pickHighlight()
{
    QTextEdit *edit = editor();
    if (!edit)
        return;
    QColorDialog *dialog = m_format.colourDialog();
    const QBrush puvodni = edit->textCursor().charFormat().background();
    // Text with no highlight has no colour to show, so the dialog starts at yellow.
    dialog->setCurrentColor(puvodni.style() == Qt::NoBrush ? QColor(Qt::yellow) : puvodni.color());
    if (dialog->exec() != QDialog::Accepted)
        return;
    QTextCharFormat format;
    if (dialog->selectedColor() == QColor(Qt::white))
        format.setBackground(Qt::NoBrush);
    else
        format.setBackground(dialog->selectedColor());
    // Merging changes only the background and leaves the other character properties alone.
    edit->mergeCurrentCharFormat(format);
    edit->setFocus();
}

ParagraphDialog *ParagraphCommands::paragraphDialog()
{
    if (!m_paragraphDialog)
        m_paragraphDialog = new ParagraphDialog(m_frame.frameWindow());
    return m_paragraphDialog;
}

ListDialog *ParagraphCommands::listDialog()
{
    if (!m_listDialog)
        m_listDialog = new ListDialog(m_frame.frameWindow());
    return m_listDialog;
}
