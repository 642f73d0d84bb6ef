/*
 * Edits a picture's size in centimetres while its callers pass and receive pixels. setPictureSize
 * fixes the ratio and fills both boxes; after that, each change of a box runs follow, which sets
 * the other one. m_following tells the changes made by the code from those made by the user.
 */
#include "documents/PictureSizeDialog.h"

#include "documents/DialogButtons.h"
#include "documents/ParagraphFormat.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

PictureSizeDialog::PictureSizeDialog(QWidget *parent)
    : QDialog(parent)
    , m_edSirka(new QDoubleSpinBox(this))
    , m_edVyska(new QDoubleSpinBox(this))
    , m_chkPomer(new QCheckBox(QStringLiteral("&Zachovat poměr stran"), this))
{
    setObjectName(QStringLiteral("dlgVelikostObrazku"));
    setWindowTitle(QStringLiteral("Velikost obrázku"));
    for (QDoubleSpinBox *box : {m_edSirka, m_edVyska}) {
        // The limits also hold for a followed value: at ratio 2, a width of 0.1 asks for a height
        // of 0.05 and gets 0.1.
        box->setRange(0.1, 55);
        box->setDecimals(2);
        box->setSingleStep(0.5);
        box->setSuffix(QStringLiteral(" cm"));
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, box] { follow(box); });
    }
    m_edSirka->setObjectName(QStringLiteral("edSirka"));
    m_edVyska->setObjectName(QStringLiteral("edVyska"));
    m_chkPomer->setObjectName(QStringLiteral("chkPomer"));
    m_chkPomer->setChecked(true);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Šíř&ka:"), m_edSirka);
    form->addRow(QStringLiteral("&Výška:"), m_edVyska);
    form->addRow(m_chkPomer);
    form->addRow(okCancelButtons(this));
}

void PictureSizeDialog::setPictureSize(const QSizeF &size)
{
    // A size without area gives ratio 1, so follow never divides by zero.
    m_ratio = size.width() > 0 && size.height() > 0 ? size.width() / size.height() : 1;
    // Without the flag, setting the width would already recompute the height, and the height would
    // then change the width again through rounded values.
    m_following = true;
    m_edSirka->setValue(ParagraphFormat::cmOfPixels(size.width()));
    m_edVyska->setValue(ParagraphFormat::cmOfPixels(size.height()));
    m_following = false;
    m_edSirka->setFocus();
    m_edSirka->selectAll();
}

QSizeF PictureSizeDialog::pictureSize() const
{
    // The boxes round to two decimals, so an untouched size may come back slightly changed: 100
    // pixels show as 2.65 cm and return as about 100.16.
    return {ParagraphFormat::pixelsOfCm(m_edSirka->value()), ParagraphFormat::pixelsOfCm(m_edVyska->value())};
}

void PictureSizeDialog::follow(QDoubleSpinBox *changed)
{
    if (m_following || !m_chkPomer->isChecked())
        return;
    // setValue makes the other box signal in turn; the flag stops that call from computing back
    // into the box being edited. For a 400 by 200 picture the ratio is 2, so a width of 10 gives a
    // height of 5.
    m_following = true;
    if (changed == m_edSirka)
        m_edVyska->setValue(m_edSirka->value() / m_ratio);
    else
        m_edSirka->setValue(m_edVyska->value() * m_ratio);
    m_following = false;
}
