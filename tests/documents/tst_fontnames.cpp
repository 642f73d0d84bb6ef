// The font name box's list, without a window: "Default" sorted in among the
// families in the locale's order, case ignored, duplicates ignoring case dropped.
#include "documents/Formatting.h"

#include <QLocale>
#include <QTest>

class TestFontNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fontNames_data();
    void fontNames();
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
}

void TestFontNames::fontNames()
{
    QFETCH(QStringList, families);
    QFETCH(QStringList, names);
    QCOMPARE(Formatting::fontNames(families, QLocale(QLocale::Czech, QLocale::Czechia)), names);
}

QTEST_GUILESS_MAIN(TestFontNames)
#include "tst_fontnames.moc"
