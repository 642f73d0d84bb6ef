/*
 * Offers the list styles as rows of one table, with a field for the first number. The row index
 * ties the parts together: the constructor fills the rows in table order, setChoice finds the row
 * for a given style and suffix, and style() turns the current row back into a table entry. Each
 * row change runs styleChanged, which enables the number field for numbered styles alone.
 */
#include "documents/ListDialog.h"

#include "documents/DialogButtons.h"
#include "documents/ListEditing.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

const QList<ListDialog::Style> &ListDialog::styles()
{
    static const QList<Style> all = {
        {QTextListFormat::ListDisc, nullptr, "•  plný kruh"},
        {QTextListFormat::ListCircle, nullptr, "◦  prázdný kruh"},
        {QTextListFormat::ListSquare, nullptr, "▪  čtverec"},
        {QTextListFormat::ListDecimal, nullptr, "1.  2.  3."},
        {QTextListFormat::ListLowerAlpha, ")", "a)  b)  c)"},
        {QTextListFormat::ListUpperAlpha, ")", "A)  B)  C)"},
        {QTextListFormat::ListLowerRoman, nullptr, "i.  ii.  iii."},
        {QTextListFormat::ListUpperRoman, nullptr, "I.  II.  III."},
    };
    return all;
}

ListDialog::ListDialog(QWidget *parent)
    : QDialog(parent), m_lbStyly(new QListWidget(this)), m_edZacatek(new QSpinBox(this))
{
    setObjectName(QStringLiteral("dlgOdrazkyACislovani"));
    setWindowTitle(QStringLiteral("Odrážky a číslování"));
    m_lbStyly->setObjectName(QStringLiteral("lbStyly"));
    for (const Style &s : styles())
        m_lbStyly->addItem(QString::fromUtf8(s.sample));
    // All the styles in view, and no more: the rows are one line each.
    m_lbStyly->setFixedHeight(int(styles().size()) * (m_lbStyly->fontMetrics().lineSpacing() + 2)
                              + 2 * m_lbStyly->frameWidth() + 4);
    m_edZacatek->setObjectName(QStringLiteral("edZacatek"));
    // A start outside this range is clamped by the spin box, so 0 shows as 1.
    m_edZacatek->setRange(1, 32767);

    auto *label = new QLabel(QStringLiteral("&Styl:"), this);
    label->setBuddy(m_lbStyly);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Začít od:"), m_edZacatek);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_lbStyly);
    layout->addLayout(form);
    layout->addWidget(okCancelButtons(this));
    connect(m_lbStyly, &QListWidget::currentRowChanged, this, &ListDialog::styleChanged);
    connect(m_lbStyly, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    // Done after the connect, so that styleChanged runs and disables the number field for the disc
    // in row 0.
    m_lbStyly->setCurrentRow(0);
}

void ListDialog::setChoice(QTextListFormat::Style style, const QString &suffix, int start)
{
    int row = 0;
    for (qsizetype i = 0; i < styles().size(); ++i) {
        const Style &s = styles().at(i);
        if (s.style == style) {
            row = int(i);
            // A row with the right style but another suffix is kept while the search goes on:
            // decimal with ")" ends at row 3.
            if ((s.suffix ? QString::fromLatin1(s.suffix) : QStringLiteral(".")) == suffix)
                break;
        }
    }
    m_lbStyly->setCurrentRow(row);
    m_edZacatek->setValue(start);
    m_lbStyly->setFocus();
}

const ListDialog::Style &ListDialog::style() const
{
    // With no current row the index is -1, which at() must not get.
    return styles().at(std::max(0, m_lbStyly->currentRow()));
}

int ListDialog::start() const
{
    // The disabled field still holds its number, so bullets need a fixed 1.
    return ListEditing::isBulleted(style().style) ? 1 : m_edZacatek->value();
}

void ListDialog::styleChanged()
{
    m_edZacatek->setEnabled(!ListEditing::isBulleted(style().style));
}
