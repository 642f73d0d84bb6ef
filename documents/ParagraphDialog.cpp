/*
 * Edits paragraph settings and reports just the differences. setSettings fills the fields and
 * keeps what it was given in m_shown; accept compares each field with that, checks what differs
 * and stores the result in m_changes before it closes. An empty optional means "paragraphs differ"
 * on the way in and "leave alone" on the way out. The line spacing kind and its value depend on
 * each other, so accept settles them together after the plain numbers.
 */
#include "documents/ParagraphDialog.h"

#include "documents/DialogButtons.h"
#include "platform/MessageBoxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The order is that of the combo box's rows: spacingChanged and accept index this table with the
// current row, so rows must not be sorted or inserted in the box alone.
const struct
{
    LineSpacing spacing;
    const char *caption;
    bool hasValue;
} spacings[] = {
    {LineSpacing::Single, "jednoduché", false}, {LineSpacing::OneAndHalf, "1,5 řádku", false},
    {LineSpacing::Double, "dvojité", false},    {LineSpacing::AtLeast, "nejméně", true},
    {LineSpacing::Exactly, "přesně", true},     {LineSpacing::Multiple, "násobek", true},
};

// Unlike the spacings, these are found again through the item's data, so their order matters only
// to the eye.
const struct
{
    Qt::Alignment alignment;
    const char *caption;
} alignments[] = {
    {Qt::AlignLeft, "Vlevo"},
    {Qt::AlignHCenter, "Na střed"},
    {Qt::AlignRight, "Vpravo"},
    {Qt::AlignJustify, "Do bloku"},
};

QString shownNumber(const std::optional<double> &value)
{
    if (!value)
        return {};
    // Two decimals at most, without trailing zeros: 1.2488 gives "1,25" and 2.0 gives "2". Six
    // significant digits are just enough for 1584,25; accept relies on the same value always
    // giving the same text.
    return QString::number(std::round(*value * 100) / 100, 'g', 6).replace(u'.', u',');
}

// A number as the user typed it, with a decimal comma or point whatever the
// locale's, and no grouping.
std::optional<double> typedNumber(const QString &text)
{
    bool ok = false;
    // "1,5" and "1.5" both give 1.5, while "1.234,5" becomes "1.234.5" and fails. Empty text fails
    // too.
    const double value = QLocale::c().toDouble(QString(text.trimmed()).replace(u',', u'.'), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QLineEdit *numberEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(90);
    return edit;
}

} // namespace

ParagraphDialog::ParagraphDialog(QWidget *parent)
    : QDialog(parent)
    , m_edVlevo(numberEdit("edVlevo", this))
    , m_edVpravo(numberEdit("edVpravo", this))
    , m_edPrvniRadek(numberEdit("edPrvniRadek", this))
    , m_edPred(numberEdit("edPred", this))
    , m_edZa(numberEdit("edZa", this))
    , m_edHodnota(numberEdit("edHodnota", this))
    , m_cbRadkovani(new QComboBox(this))
    , m_cbZarovnani(new QComboBox(this))
{
    setObjectName(QStringLiteral("dlgOdstavec"));
    setWindowTitle(QStringLiteral("Odstavec"));
    m_cbRadkovani->setObjectName(QStringLiteral("cbRadkovani"));
    m_cbZarovnani->setObjectName(QStringLiteral("cbZarovnani"));
    for (const auto &s : spacings)
        m_cbRadkovani->addItem(QString::fromUtf8(s.caption), int(s.spacing));
    for (const auto &a : alignments)
        m_cbZarovnani->addItem(QString::fromUtf8(a.caption), int(a.alignment));

    auto *odsazeni = new QGroupBox(QStringLiteral("Odsazení (cm)"), this);
    auto *formOdsazeni = new QFormLayout(odsazeni);
    formOdsazeni->addRow(QStringLiteral("&Vlevo:"), m_edVlevo);
    formOdsazeni->addRow(QStringLiteral("V&pravo:"), m_edVpravo);
    formOdsazeni->addRow(QStringLiteral("P&rvní řádek:"), m_edPrvniRadek);

    auto *mezery = new QGroupBox(QStringLiteral("Mezery (pt)"), this);
    auto *formMezery = new QFormLayout(mezery);
    formMezery->addRow(QStringLiteral("Př&ed:"), m_edPred);
    formMezery->addRow(QStringLiteral("&Za:"), m_edZa);
    formMezery->addRow(QStringLiteral("Řá&dkování:"), m_cbRadkovani);
    formMezery->addRow(QStringLiteral("&Hodnota:"), m_edHodnota);

    auto *formZarovnani = new QFormLayout;
    formZarovnani->addRow(QStringLiteral("Zarov&nání:"), m_cbZarovnani);

    QDialogButtonBox *buttons = okCancelButtons(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(odsazeni);
    layout->addWidget(mezery);
    layout->addLayout(formZarovnani);
    layout->addWidget(buttons);
    // Connected once the rows are in, so filling the box does not call spacingChanged; setSettings
    // calls it itself.
    connect(m_cbRadkovani, &QComboBox::currentIndexChanged, this, &ParagraphDialog::spacingChanged);
}

void ParagraphDialog::setSettings(const ParagraphSettings &settings)
{
    // The baseline for accept, which must be the very settings the fields are filled from.
    m_shown = settings;
    m_edVlevo->setText(shownNumber(settings.leftCm));
    m_edVpravo->setText(shownNumber(settings.rightCm));
    m_edPrvniRadek->setText(shownNumber(settings.firstLineCm));
    m_edPred->setText(shownNumber(settings.beforePt));
    m_edZa->setText(shownNumber(settings.afterPt));
    // Index -1 leaves the box blank when the paragraphs differ, and accept then reports no spacing
    // unless the user picks one.
    m_cbRadkovani->setCurrentIndex(settings.spacing ? m_cbRadkovani->findData(int(*settings.spacing)) : -1);
    m_edHodnota->setText(shownNumber(settings.spacingValue));
    m_cbZarovnani->setCurrentIndex(settings.alignment ? m_cbZarovnani->findData(int(*settings.alignment)) : -1);
    // Called directly because the box signals only a change of index: going from row 0 to row 0
    // would leave the value field's state as it was.
    spacingChanged();
    m_edVlevo->setFocus();
}

void ParagraphDialog::spacingChanged()
{
    const int index = m_cbRadkovani->currentIndex();
    // The index is checked first, since a blank box gives -1 and there is no such table entry.
    m_edHodnota->setEnabled(index >= 0 && spacings[index].hasValue);
}

void ParagraphDialog::accept()
{
    ParagraphSettings changes;
    const struct
    {
        QLineEdit *edit;
        std::optional<double> ParagraphSettings::*field;
        const char *name;
    } numbers[] = {
        {m_edVlevo, &ParagraphSettings::leftCm, "odsazení vlevo"},
        {m_edVpravo, &ParagraphSettings::rightCm, "odsazení vpravo"},
        {m_edPrvniRadek, &ParagraphSettings::firstLineCm, "odsazení prvního řádku"},
        {m_edPred, &ParagraphSettings::beforePt, "mezera před"},
        {m_edZa, &ParagraphSettings::afterPt, "mezera za"},
        {m_edHodnota, &ParagraphSettings::spacingValue, "hodnota řádkování"},
    };
    for (const auto &n : numbers) {
        const QString text = n.edit->text().trimmed();
        // Texts are compared, not numbers: an untouched "1,25" that stands for 1.2488 cm must not
        // be written back rounded. A field left empty because the paragraphs differ is passed over
        // as well, but one the user emptied goes on to fail as a number. The spacing value alone
        // may be emptied, as a default is filled in below.
        if (text == shownNumber(m_shown.*n.field) || (text.isEmpty() && n.edit == m_edHodnota))
            continue;
        const std::optional<double> value = typedNumber(text);
        // Lengths a file can hold: 55 cm and 1584 pt are RTF's own limits.
        const bool length = n.field == &ParagraphSettings::leftCm || n.field == &ParagraphSettings::rightCm
                            || n.field == &ParagraphSettings::firstLineCm;
        const double limit = length ? 55 : 1584;
        const bool negativeAllowed = n.field == &ParagraphSettings::firstLineCm;
        // Only the first line may be negative, which makes a hanging indent. Zero is valid for
        // every length except the line spacing value.
        if (!value || std::abs(*value) > limit || (*value < 0 && !negativeAllowed)
            || (n.edit == m_edHodnota && *value <= 0)) {
            // The first bad field ends the attempt: the dialog stays open with that field
            // selected, and m_changes is not touched.
            MessageBoxes::warning(this, QStringLiteral("Hodnota „%1“ pro %2 není platné číslo.")
                                            .arg(text, QString::fromUtf8(n.name)));
            n.edit->setFocus();
            n.edit->selectAll();
            return;
        }
        changes.*n.field = *value;
    }
    // A new value alone also reports the kind, because ParagraphFormat::apply looks at the value
    // only when a kind is set. Changing a multiple from 1,2 to 1,3 thus gives both Multiple and
    // 1.3.
    if (const int index = m_cbRadkovani->currentIndex();
        index >= 0 && (!m_shown.spacing || *m_shown.spacing != spacings[index].spacing || changes.spacingValue)) {
        changes.spacing = spacings[index].spacing;
        // Kinds without a value drop whatever was typed. For the others, a value the loop skipped
        // as unchanged is read from the field: going from double to multiple leaves "2" there,
        // which gives 2. An empty field gives 1 line for a multiple and 12 pt otherwise.
        if (!spacings[index].hasValue)
            changes.spacingValue.reset();
        else if (!changes.spacingValue)
            changes.spacingValue = typedNumber(m_edHodnota->text()).value_or(spacings[index].spacing == LineSpacing::Multiple ? 1 : 12);
    } else {
        // A value without a chosen kind has no unit, so it is dropped.
        changes.spacingValue.reset();
    }
    if (const int index = m_cbZarovnani->currentIndex();
        index >= 0 && (!m_shown.alignment || int(*m_shown.alignment) != m_cbZarovnani->itemData(index).toInt()))
        changes.alignment = Qt::Alignment(m_cbZarovnani->itemData(index).toInt());
    // Stored only when every field has passed, just before the dialog closes.
    m_changes = changes;
    QDialog::accept();
}
