// The main window's formatting commands: the style and alignment buttons,
// the font name and size boxes, the colour button and "Písmo", acting on the
// active document window's editor.
#include "shell/fHlavni.h"

#include "documents/Formatting.h"
#include "documents/fDite.h"
#include "platform/IntegerConversion.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextEdit>

namespace {

struct TlacitkoStylu
{
    const char *jmeno;
    TextStyle styl;
};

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
};

} // namespace

// Box changes end with the document in front and its editor taking the keys.
void TfrmHlavni::VratFokus(TfrmDite *dite)
{
    if (auto *okno = qobject_cast<QMdiSubWindow *>(dite->parentWidget()))
        m_mdiArea->setActiveSubWindow(okno);
    dite->reRichEdit1()->setFocus();
}

void TfrmHlavni::PrepniStyl(TextStyle styl)
{
    TfrmDite *dite = aktivniDokument();
    if (!dite)
        return;
    QTextEdit *editor = dite->reRichEdit1();
    const bool zapnout = !Formatting::hasStyle(editor->textCursor(), styl);
    editor->mergeCurrentCharFormat(Formatting::styleFormat(styl, zapnout));
    for (const TlacitkoStylu &t : stylovaTlacitka)
        if (t.styl == styl)
            findChild<QAbstractButton *>(QLatin1String(t.jmeno))->setChecked(zapnout);
}

void TfrmHlavni::ZobrazStyly(const QTextCursor &vyber)
{
    for (const TlacitkoStylu &t : stylovaTlacitka)
        findChild<QAbstractButton *>(QLatin1String(t.jmeno))->setChecked(Formatting::hasStyle(vyber, t.styl));
}

void TfrmHlavni::btnTucneClick()
{
    PrepniStyl(TextStyle::Bold);
}

void TfrmHlavni::btnKurzivaClick()
{
    PrepniStyl(TextStyle::Italic);
}

void TfrmHlavni::btnPodtrzeneClick()
{
    PrepniStyl(TextStyle::Underline);
}

void TfrmHlavni::btnPreskrtnuteClick()
{
    PrepniStyl(TextStyle::StrikeOut);
}

void TfrmHlavni::btnZarovnatVlevoClick()
{
    VyberZarovnani(Qt::AlignLeft);
}

void TfrmHlavni::btnZarovnatDoprostredClick()
{
    VyberZarovnani(Qt::AlignHCenter);
}

void TfrmHlavni::btnZarovnatDopravaClick()
{
    VyberZarovnani(Qt::AlignRight);
}

void TfrmHlavni::VyberZarovnani(Qt::Alignment zvolene)
{
    TfrmDite *dite = aktivniDokument();
    if (!dite)
        return;
    dite->reRichEdit1()->setAlignment(zvolene);
    for (const Zarovnani &z : zarovnani)
        findChild<QAbstractButton *>(QLatin1String(z.tlacitko))->setChecked(z.zarovnani == zvolene);
}

void TfrmHlavni::cbDruhPismaChange()
{
    TfrmDite *dite = aktivniDokument();
    if (!dite)
        return;
    // A text that names no entry leaves the name as it was: an empty name
    // would make the text's font whatever a reader of the file substitutes.
    const int polozka = m_cbDruhPisma->findText(m_cbDruhPisma->currentText(), Qt::MatchFixedString);
    if (polozka >= 0) {
        QTextCharFormat format;
        format.setFontFamilies({m_cbDruhPisma->itemText(polozka)});
        dite->reRichEdit1()->mergeCurrentCharFormat(format);
    }
    VratFokus(dite);
}

// Puts back what the box showed for the caret and hands the keys back to
// the document.
void TfrmHlavni::ZrusPsaniDoPole(QComboBox *pole)
{
    TfrmDite *dite = aktivniDokument();
    if (!dite)
        return;
    const QFont pismo = Formatting::selectionFont(dite->reRichEdit1()->textCursor());
    pole->setEditText(pole == m_cbDruhPisma ? Formatting::plainFamily(pismo.family())
                                            : QString::number(pismo.pointSize()));
    VratFokus(dite);
}

void TfrmHlavni::cbVelikostPismaChange()
{
    TfrmDite *dite = aktivniDokument();
    if (!dite)
        return;
    const int body = IntegerConversion::strToInt(m_cbVelikostPisma->currentText());
    dite->reRichEdit1()->mergeCurrentCharFormat(Formatting::sizeFormat(body));
    VratFokus(dite);
}

void TfrmHlavni::btnVyberBarvyClick()
{
    TfrmDite *dite = aktivniDokument();
    if (!dite)
        return;
    QTextEdit *editor = dite->reRichEdit1();
    // Opens on the selection's colour, so that OK without a pick keeps it
    // (and keeps an automatic colour automatic).
    const QBrush barva = editor->textCursor().charFormat().foreground();
    const QColor puvodni = barva.style() == Qt::NoBrush ? editor->palette().color(QPalette::Text) : barva.color();
    dlgVyberBarvy()->setCurrentColor(puvodni);
    if (dlgVyberBarvy()->exec() != QDialog::Accepted || dlgVyberBarvy()->selectedColor() == puvodni)
        return;
    QTextCharFormat format;
    format.setForeground(dlgVyberBarvy()->selectedColor());
    editor->mergeCurrentCharFormat(format);
}

// The font dialog has no colour of its own here: the text keeps its colour,
// which the colour button sets.
void TfrmHlavni::itemPsmo1Click()
{
    TfrmDite *dite = aktivniDokument();
    if (!dite)
        return;
    QTextEdit *editor = dite->reRichEdit1();
    dlgVyberPisma()->setCurrentFont(Formatting::dialogFont(Formatting::selectionFont(editor->textCursor())));
    const QFont zobrazene = dlgVyberPisma()->currentFont();
    if (dlgVyberPisma()->exec() == QDialog::Accepted)
        editor->mergeCurrentCharFormat(Formatting::fontChanges(zobrazene, dlgVyberPisma()->selectedFont()));
    editor->setFocus();
    // Shown only: setting a box's text applies nothing.
    const QTextCursor vyber = editor->textCursor();
    const QFont pismo = Formatting::selectionFont(vyber);
    m_cbDruhPisma->setEditText(Formatting::plainFamily(pismo.family()));
    m_cbVelikostPisma->setEditText(QString::number(pismo.pointSize()));
    ZobrazStyly(vyber);
}
