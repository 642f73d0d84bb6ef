/*
 * Offers one moment written out in several formats and gives back the picked one as text. The
 * constructor leaves the list empty, so setMoment() has to fill it before the dialog is shown; OK
 * or a double click accepts, and text() then reads the current row.
 */
#include "documents/DateTimeDialog.h"

#include "documents/DialogButtons.h"
#include "documents/InsertContent.h"

#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QVBoxLayout>

DateTimeDialog::DateTimeDialog(QWidget *parent)
    : QDialog(parent), m_lbFormaty(new QListWidget(this))
{
    setObjectName(QStringLiteral("dlgDatumACas"));
    setWindowTitle(QStringLiteral("Datum a čas"));
    m_lbFormaty->setObjectName(QStringLiteral("lbFormaty"));
    m_lbFormaty->setMinimumSize(400, 260);
    auto *label = new QLabel(QStringLiteral("&Dostupné formáty:"), this);
    label->setBuddy(m_lbFormaty);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_lbFormaty);
    layout->addWidget(okCancelButtons(this));
    connect(m_lbFormaty, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void DateTimeDialog::setMoment(const QDateTime &moment)
{
    m_lbFormaty->clear();
    m_lbFormaty->addItems(InsertContent::dateTimeTexts(moment, QLocale::system()));
    // With a row already current, OK pressed at once still yields a text.
    m_lbFormaty->setCurrentRow(0);
    m_lbFormaty->setFocus();
}

QString DateTimeDialog::text() const
{
    const QListWidgetItem *item = m_lbFormaty->currentItem();
    // No current row, as before setMoment(), gives a null string.
    return item ? item->text() : QString();
}
