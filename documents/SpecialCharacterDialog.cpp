/*
 * Builds a button for each character that InsertContent lists and returns the choice through the
 * dialog's result. A click stores the character and accepts; Cancel rejects and stores nothing, so
 * character() is a null QChar unless a button was clicked.
 */
#include "documents/SpecialCharacterDialog.h"

#include "documents/InsertContent.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What a reader speaks for a character that has no letter of its own.
const struct
{
    char16_t character;
    const char *name;
} names[] = {
    {u'–', "pomlčka"},         {u'—', "dlouhá pomlčka"},       {u'„', "dolní uvozovky"},
    {u'“', "horní uvozovky"},  {u'‚', "dolní jednoduchá uvozovka"}, {u'‘', "horní jednoduchá uvozovka"},
    {u'…', "výpustka"},        {u'§', "paragraf"},             {u'€', "euro"},
    {u'×', "krát"},            {u'°', "stupeň"},               {u'±', "plus minus"},
    {u'©', "copyright"},       {u'\u00a0', "nezlomitelná mezera"}, {u'®', "registrovaná značka"},
    {u'™', "ochranná známka"},
};

QString nameOf(QChar c)
{
    for (const auto &n : names)
        if (n.character == c.unicode())
            return QString::fromUtf8(n.name);
    // A character without an entry in the table is named by itself, so the list can grow without
    // this table.
    return QString(c);
}

} // namespace

SpecialCharacterDialog::SpecialCharacterDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSpecialniZnak"));
    setWindowTitle(QStringLiteral("Speciální znak"));
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    const QList<QChar> &all = InsertContent::specialCharacters();
    constexpr int PerRow = 8;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all.at(i);
        // A no-break space would leave the button looking empty, so a visible sign is shown for
        // it; the click still stores the real character.
        auto *button = new QPushButton(c == u'\u00a0' ? QStringLiteral("⍽") : QString(c), this);
        button->setObjectName(QStringLiteral("btnZnak%1").arg(i));
        button->setAutoDefault(false);
        button->setFixedSize(36, 36);
        QFont font = button->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        button->setFont(font);
        button->setToolTip(nameOf(c));
        button->setAccessibleName(nameOf(c));
        // The character is captured by value, because the loop's variable is gone by the time of
        // the click.
        connect(button, &QPushButton::clicked, this, [this, c] {
            m_character = c;
            accept();
        });
        // Fills row by row: with eight in a row, index 10 lands in row 1, column 2.
        grid->addWidget(button, int(i / PerRow), int(i % PerRow));
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}
