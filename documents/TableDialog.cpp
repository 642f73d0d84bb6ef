/*
 * Asks for a table's size with two spin boxes whose ranges bound the answer, so the getters return
 * it without checks of their own. The boxes belong to the dialog and can be read only while it
 * exists.
 */
#include "documents/TableDialog.h"

#include "documents/DialogButtons.h"

#include <QFormLayout>
#include <QSpinBox>

TableDialog::TableDialog(QWidget *parent)
    : QDialog(parent), m_edRadky(new QSpinBox(this)), m_edSloupce(new QSpinBox(this))
{
    setObjectName(QStringLiteral("dlgTabulka"));
    setWindowTitle(QStringLiteral("Vložit tabulku"));
    m_edRadky->setObjectName(QStringLiteral("edRadky"));
    m_edSloupce->setObjectName(QStringLiteral("edSloupce"));
    // RTF rows hold at most 63 cells in the readers that matter.
    m_edRadky->setRange(1, 500);
    m_edSloupce->setRange(1, 63);
    m_edRadky->setValue(2);
    m_edSloupce->setValue(3);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Počet ř&ádků:"), m_edRadky);
    form->addRow(QStringLiteral("Počet &sloupců:"), m_edSloupce);
    form->addRow(okCancelButtons(this));
}

// Gives 1 to 500 even after a cancel, so the caller must look at the dialog's result first.
int TableDialog::rows() const
{
    return m_edRadky->value();
}

int TableDialog::columns() const
{
    return m_edSloupce->value();
}
