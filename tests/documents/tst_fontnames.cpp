// Font names and the font dialog's result, without a window: the font name
// box's list ("Default" sorted in among the plain family names in the
// locale's order, case ignored, duplicates ignoring case dropped) and what
// confirming the dialog gives the selection.
#include "documents/Formatting.h"

#include <QLocale>
#include <QTest>

class TestFontNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fontNames_data();
    void fontNames();
    void fontChanges_data();
    void fontChanges();
};

void TestFontNames::fontNames_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("none") << QStringList{} << QStringList{"Default"};
    QTest::newRow("case ignored in order") << QStringList{"zeta", "Beta", "alpha", "Epsilon"}
                                           << QStringList{"alpha", "Beta", "Default", "Epsilon", "zeta"};
    QTest::newRow("equal ignoring case kept once") << QStringList{"Arial", "ARIAL", "arial", "Bitter"}
                                                   << QStringList{"Arial", "Bitter", "Default"};
    QTest::newRow("a family called default") << QStringList{"default", "Courier"}
                                             << QStringList{"Courier", "Default"};
    // Czech order: "č" after "c", "ch" after "h".
    QTest::newRow("Czech letters") << QStringList{"Chrysanthi", "Hlavička", "Čapka", "Cambria", "Dolní"}
                                   << QStringList{"Cambria", "Čapka", "Default", "Dolní", "Hlavička",
                                                  "Chrysanthi"};
    // The font database tells foundries apart; documents know families only.
    QTest::newRow("foundries") << QStringList{"Nimbus Sans [urw]", "Nimbus Sans [URW ]", "Nimbus Sans [UKWN]",
                                              "C059 [UKWN]", "C059 [urw]", "DejaVu Sans", "Nimbus Sans Narrow [urw]"}
                               << QStringList{"C059", "Default", "DejaVu Sans", "Nimbus Sans", "Nimbus Sans Narrow"};
    QTest::newRow("brackets inside a name kept") << QStringList{"Font [x] Pro", "[Odd]"}
                                                 << QStringList{"[Odd]", "Default", "Font [x] Pro"};
}

void TestFontNames::fontNames()
{
    QFETCH(QStringList, families);
    QFETCH(QStringList, names);
    QCOMPARE(Formatting::fontNames(families, QLocale(QLocale::Czech, QLocale::Czechia)), names);
}

namespace {

// A font as the font dialog reports it.
QFont font(const QString &family, int size, const QString &flags)
{
    QFont f(family, size, flags.contains("bold") ? QFont::Bold : QFont::Normal);
    f.setStyle(flags.contains("oblique") ? QFont::StyleOblique
               : flags.contains("italic") ? QFont::StyleItalic
                                          : QFont::StyleNormal);
    f.setUnderline(flags.contains("underline"));
    f.setStrikeOut(flags.contains("strikeout"));
    return f;
}

// Only the attributes a format sets, so that a merge's reach shows.
QString describe(const QTextCharFormat &f)
{
    QStringList set;
    if (f.hasProperty(QTextFormat::FontFamilies))
        set << f.fontFamilies().toStringList().join(u',');
    if (f.hasProperty(QTextFormat::FontPointSize))
        set << QStringLiteral("%1pt").arg(f.fontPointSize());
    if (f.hasProperty(QTextFormat::FontWeight))
        set << (f.fontWeight() >= QFont::DemiBold ? QStringLiteral("bold") : QStringLiteral("not bold"));
    const std::pair<QTextFormat::Property, const char *> flags[] = {
        {QTextFormat::FontItalic, "italic"},
        {QTextFormat::TextUnderlineStyle, "underline"},
        {QTextFormat::FontStrikeOut, "strikeout"},
    };
    for (const auto &[property, name] : flags)
        if (f.hasProperty(property))
            set << (f.property(property).toInt() ? QString() : QStringLiteral("not ")) + QLatin1String(name);
    return set.join(u' ');
}

} // namespace

void TestFontNames::fontChanges_data()
{
    QTest::addColumn<QFont>("shown");
    QTest::addColumn<QFont>("chosen");
    QTest::addColumn<QString>("merged");

    const QFont plain = font("Liberation Serif", 12, "");
    QTest::newRow("nothing changed") << plain << plain << "";
    QTest::newRow("all four flags kept") << font("Liberation Serif", 14, "bold italic underline strikeout")
                                         << font("Liberation Serif", 14, "bold italic underline strikeout") << "";
    QTest::newRow("oblique face of an italic text") << font("DejaVu Sans", 12, "italic")
                                                    << font("DejaVu Sans", 12, "oblique") << "";
    QTest::newRow("family under its foundry's name") << font("Nimbus Sans", 12, "") << font("Nimbus Sans [urw]", 12, "")
                                                     << "";
    QTest::newRow("family picked with a foundry") << plain << font("Nimbus Sans [URW ]", 12, "") << "Nimbus Sans";
    QTest::newRow("size") << plain << font("Liberation Serif", 20, "") << "20pt";
    QTest::newRow("bold on, italic off") << font("Liberation Serif", 12, "italic") << font("Liberation Serif", 12, "bold")
                                         << "bold not italic";
    QTest::newRow("effects") << font("Liberation Serif", 12, "underline") << font("Liberation Serif", 12, "strikeout")
                             << "not underline strikeout";
}

// Confirming the font dialog gives the selection what the user changed, and
// nothing else: a mixed selection keeps its mix, a family the dialog showed
// in its stead stays, and a family comes in by its plain name.
void TestFontNames::fontChanges()
{
    QFETCH(QFont, shown);
    QFETCH(QFont, chosen);
    QFETCH(QString, merged);
    QCOMPARE(describe(Formatting::fontChanges(shown, chosen)), merged);
}

QTEST_GUILESS_MAIN(TestFontNames)
#include "tst_fontnames.moc"
