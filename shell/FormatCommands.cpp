/*
 * Applies fonts, sizes, styles, colours and alignment to the active document's editor, and sets
 * the buttons and boxes to match. Each command asks the frame for the active document afresh and
 * does nothing without one. Character changes are merged as a format holding what is to change, so
 * the text's other formatting stays. Two tables tie button names to styles and alignments; the
 * constructor looks the buttons up once, so they must already stand in the frame's window.
 */
#include "shell/FormatCommands.h"

#include "documents/Formatting.h"
#include "documents/fDite.h"
#include "platform/AppError.h"
#include "platform/IntegerConversion.h"
#include "platform/RequiredChild.h"
#include "shell/DocumentFrame.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextEdit>

namespace {

struct TlacitkoStylu
{
    const char *jmeno;
    TextStyle styl;
};

// toggleStyle() and showStyles() reach the buttons through these rows alone: a style without a row
// would still be applied to the text, but no button would show it.
const TlacitkoStylu stylovaTlacitka[] = {
    {"btnTucne", TextStyle::Bold},
    {"btnKurziva", TextStyle::Italic},
    {"btnPodtrzene", TextStyle::Underline},
    {"btnPreskrtnute", TextStyle::StrikeOut},
};

struct Zarovnani
{
    const char *tlacitko;
    Qt::Alignment zarovnani;
};

const Zarovnani zarovnani[] = {
    {"btnZarovnatVlevo", Qt::AlignLeft},
    {"btnZarovnatDoprostred", Qt::AlignHCenter},
    {"btnZarovnatDoprava", Qt::AlignRight},
    {"btnZarovnatDoBloku", Qt::AlignJustify},
};

} // namespace

FormatCommands::FormatCommands(DocumentFrame &frame, QComboBox &fontName, QComboBox &fontSize)
    : m_frame(frame), m_fontName(fontName), m_fontSize(fontSize)
{
    for (const TlacitkoStylu &t : stylovaTlacitka)
        m_buttons.insert(t.jmeno, requiredChild<QAbstractButton>(*frame.frameWindow(), t.jmeno));
    for (const Zarovnani &z : zarovnani)
        m_buttons.insert(z.tlacitko, requiredChild<QAbstractButton>(*frame.frameWindow(), z.tlacitko));
}

void FormatCommands::setChecked(const char *button, bool checked)
{
    // The name must come from one of the two tables, since value() gives a null pointer for an
    // unknown key. setChecked() does not emit clicked(), so showing a state runs no command
    // connected to that signal.
    m_buttons.value(button)->setChecked(checked);
}

// Box changes end with the document in front and its editor taking the keys.
void FormatCommands::giveBackFocus(TfrmDite *document)
{
    // The window is activated before the editor takes the focus, because activating a subwindow
    // can move the focus itself.
    if (auto *okno = qobject_cast<QMdiSubWindow *>(document->parentWidget()))
        okno->mdiArea()->setActiveSubWindow(okno);
    document->reRichEdit1()->setFocus();
}

void FormatCommands::toggleStyle(TextStyle style)
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    QTextEdit *editor = dite->reRichEdit1();
    // The new state is the opposite of what the cursor has now: bold text gives false and loses
    // its bold. The button is then set from this value, whatever its own click made of it.
    const bool zapnout = !Formatting::hasStyle(editor->textCursor(), style);
    editor->mergeCurrentCharFormat(Formatting::styleFormat(style, zapnout));
    for (const TlacitkoStylu &t : stylovaTlacitka)
        if (t.styl == style)
            setChecked(t.jmeno, zapnout);
}

void FormatCommands::showStyles(const QTextCursor &selection)
{
    for (const TlacitkoStylu &t : stylovaTlacitka)
        setChecked(t.jmeno, Formatting::hasStyle(selection, t.styl));
}

void FormatCommands::align(Qt::Alignment alignment)
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    dite->reRichEdit1()->setAlignment(alignment);
    // The comparison is exact, so one button at most ends up checked; an alignment combined with a
    // vertical flag would match no row and uncheck all four.
    for (const Zarovnani &z : zarovnani)
        setChecked(z.tlacitko, z.zarovnani == alignment);
}

void FormatCommands::applyFontName()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    // A text that names no entry leaves the name as it was: an empty name
    // would make the text's font whatever a reader of the file substitutes.
    const int polozka = m_fontName.findText(m_fontName.currentText(), Qt::MatchFixedString);
    // MatchFixedString ignores case, so a typed "arial" finds the entry "Arial", and the entry's
    // spelling goes into the text.
    if (polozka >= 0) {
        QTextCharFormat format;
        format.setFontFamilies({m_fontName.itemText(polozka)});
        dite->reRichEdit1()->mergeCurrentCharFormat(format);
    }
    giveBackFocus(dite);
}

// Puts back what the box showed for the caret and hands the keys back to
// the document.
void FormatCommands::cancelTyping(QComboBox &box)
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    const QFont pismo = Formatting::selectionFont(dite->reRichEdit1()->textCursor());
    // The box is told by its address: one that is not the font name box gets the size.
    box.setEditText(&box == &m_fontName ? Formatting::plainFamily(pismo.family())
                                        : QString::number(pismo.pointSize()));
    giveBackFocus(dite);
}

void FormatCommands::applyFontSize()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    const QString text = m_fontSize.currentText();
    // Both limits are allowed sizes. The throw comes before the merge and the return of focus, so
    // a refused size changes no text.
    const int body = IntegerConversion::strToInt(text);
    // The largest size a document's text can have; in the words of a
    // number that cannot be read.
    if (body < Formatting::smallestSize || body > Formatting::largestSize)
        throw AppError(QStringLiteral("'%1' není platná velikost písma: velikost musí být od %2 do %3")
                           .arg(text)
                           .arg(Formatting::smallestSize)
                           .arg(Formatting::largestSize));
    dite->reRichEdit1()->mergeCurrentCharFormat(Formatting::sizeFormat(body));
    giveBackFocus(dite);
}

void FormatCommands::pickColour()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    QTextEdit *editor = dite->reRichEdit1();
    // Opens on the selection's colour, so that OK without a pick keeps it
    // (and keeps an automatic colour automatic).
    const QBrush barva = editor->textCursor().charFormat().foreground();
    const QColor puvodni = barva.style() == Qt::NoBrush ? editor->palette().color(QPalette::Text) : barva.color();
    colourDialog()->setCurrentColor(puvodni);
    // With automatic text shown as black, accepting black returns here and no explicit colour is
    // written. A selection of mixed colours likewise stays mixed.
    if (colourDialog()->exec() != QDialog::Accepted || colourDialog()->selectedColor() == puvodni)
        return;
    QTextCharFormat format;
    format.setForeground(colourDialog()->selectedColor());
    editor->mergeCurrentCharFormat(format);
}

// The font dialog has no colour of its own here: the text keeps its colour,
// which the colour button sets.
void FormatCommands::pickFont()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    QTextEdit *editor = dite->reRichEdit1();
    fontDialog()->setCurrentFont(Formatting::dialogFont(Formatting::selectionFont(editor->textCursor())));
    // Read back before exec(), while the dialog still holds the font it was given; afterwards the
    // user's choice would have replaced it.
    const QFont zobrazene = fontDialog()->currentFont();
    if (fontDialog()->exec() == QDialog::Accepted)
        editor->mergeCurrentCharFormat(Formatting::fontChanges(zobrazene, fontDialog()->selectedFont()));
    editor->setFocus();
    // Shown only: setting a box's text applies nothing.
    const QTextCursor vyber = editor->textCursor();
    // Reached after Cancel too. The cursor is read after the merge, so the boxes and buttons show
    // the text as it now is.
    const QFont pismo = Formatting::selectionFont(vyber);
    m_fontName.setEditText(Formatting::plainFamily(pismo.family()));
    m_fontSize.setEditText(QString::number(pismo.pointSize()));
    showStyles(vyber);
}

QFontDialog *FormatCommands::fontDialog()
{
    if (!m_fontDialog) {
        QFont pismo(QStringLiteral("MS Sans Serif"));
        pismo.setPointSize(8);
        m_fontDialog = new QFontDialog(pismo, m_frame.frameWindow());
        m_fontDialog->setOption(QFontDialog::DontUseNativeDialog);
        m_fontDialog->setObjectName(QStringLiteral("dlgVyberPisma"));
    }
    return m_fontDialog;
}

QColorDialog *FormatCommands::colourDialog()
{
    // pickColour() sets, runs and reads the dialog through separate calls, so each must return the
    // same object. The frame's window is its parent and deletes it.
    if (!m_colourDialog) {
        m_colourDialog = new QColorDialog(m_frame.frameWindow());
        m_colourDialog->setOption(QColorDialog::DontUseNativeDialog);
        m_colourDialog->setObjectName(QStringLiteral("dlgVyberBarvy"));
    }
    return m_colourDialog;
}
