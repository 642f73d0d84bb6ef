/*
 * Fills a grid from one table of rows: captions in column 0, then the values of the selection if
 * there is one, then those of the document. It all happens in the constructor, so the numbers are
 * a snapshot and do not follow later edits. A further statistic needs only another entry in the
 * table.
 */
#include "documents/StatisticsDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The rows, each the name of its value labels ("lbSlova" + "Dokument").
struct Row
{
    const char *name;
    const char *caption;
    // A plain function pointer, so the lambdas in the table must capture nothing; qint64 lets page
    // and text counts share one formatting call.
    qint64 (*value)(const StatisticsDialog::Counts &);
};

const Row rows[] = {
    {"lbStranky", "Stránky:", [](const StatisticsDialog::Counts &c) { return qint64(c.pages); }},
    {"lbSlova", "Slova:", [](const StatisticsDialog::Counts &c) { return c.text.words; }},
    {"lbZnakyBezMezer", "Znaky bez mezer:", [](const StatisticsDialog::Counts &c) { return c.text.charactersWithoutSpaces; }},
    {"lbZnakySMezerami", "Znaky s mezerami:", [](const StatisticsDialog::Counts &c) { return c.text.characters; }},
    {"lbOdstavce", "Odstavce:", [](const StatisticsDialog::Counts &c) { return c.text.paragraphs; }},
};

} // namespace

StatisticsDialog::StatisticsDialog(const Counts &document, const std::optional<Counts> &selection, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgStatistika"));
    setWindowTitle(QStringLiteral("Statistika"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    const QLocale czech(QLocale::Czech);
    int column = 1;
    // Fills the next free column and steps on, so the order of the calls is the order on screen:
    // with a selection that takes column 1 and the document column 2, without one the document
    // takes column 1.
    const auto addColumn = [&](const char *suffix, const char *heading, const Counts &counts) {
        auto *title = new QLabel(QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(heading)), this);
        title->setAlignment(Qt::AlignRight);
        grid->addWidget(title, 0, column);
        for (int i = 0; i < int(std::size(rows)); ++i) {
            auto *value = new QLabel(czech.toString(rows[i].value(counts)), this);
            value->setObjectName(QLatin1String(rows[i].name) + QLatin1String(suffix));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Grid row 0 holds the heading, so entry i goes to row i + 1, level with its caption.
            grid->addWidget(value, i + 1, column);
        }
        ++column;
    };
    for (int i = 0; i < int(std::size(rows)); ++i)
        grid->addWidget(new QLabel(QString::fromUtf8(rows[i].caption), this), i + 1, 0);
    if (selection)
        addColumn("Vyber", "Výběr", *selection);
    addColumn("Dokument", "Dokument", document);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Zavřít"));
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("btnZavrit"));
    // Close has the reject role in a button box, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // Holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
