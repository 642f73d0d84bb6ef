// Where document windows go: new ones in a row down and right, starting over
// before they would leave the area or shrink below half of it; the cascade.
#include "shell/WindowLayout.h"

#include <QTest>

// Feeds areas and window sizes to the two placement calls of WindowLayout and checks the
// rectangles they return. The newWindows test passes each rectangle back as the previous one, so a
// run of 40 windows is checked as a chain. The cascade test asks for the whole list at once and
// compares it with places computed from the step and the row length.
class TestWindowLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newWindows_data();
    void newWindows();
    void cascade_data();
    void cascade();
};

void TestWindowLayout::newWindows_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("usual");
    QTest::newRow("area smaller than a window") << QRect(0, 0, 798, 470) << QSize(792, 540);
    QTest::newRow("area larger than a window") << QRect(0, 0, 1900, 1000) << QSize(792, 540);
    QTest::newRow("tiny area") << QRect(0, 0, 40, 30) << QSize(792, 540);
}

void TestWindowLayout::newWindows()
{
    QFETCH(QRect, area);
    QFETCH(QSize, usual);
    const int step = 25;
    std::optional<QRect> previous;
    int restarts = 0;
    for (int i = 0; i < 40; ++i) {
        const QRect r = WindowLayout::novyDokument(area, previous, usual, step);
        QVERIFY2(area.contains(r), qPrintable(QString("window %1").arg(i)));
        QVERIFY(r.width() >= qMin(usual.width(), area.width() / 2));
        QVERIFY(r.height() >= qMin(usual.height(), area.height() / 2));
        // Subtracting the corner from the area's size gives the room left only because the data
        // rows start their areas at 0,0.
        QCOMPARE(r.size(), usual.boundedTo(area.size() - QSize(r.x(), r.y())));
        if (!previous || r.topLeft() == area.topLeft()) {
            QCOMPARE(r.topLeft(), area.topLeft());
            // The first window counts too. In the 798x470 area the height may not fall below 235,
            // so offsets end at 225 and a row holds at most ten windows. In the 40x30 area one
            // step leaves 15 of 40 in width, below half, so each window starts over; the width
            // test after the loop exempts it.
            ++restarts;
        } else {
            QCOMPARE(r.topLeft(), previous->topLeft() + QPoint(step, step));
        }
        previous = r;
    }
    // Only a row long enough to matter starts over.
    QVERIFY(restarts < 40 / 3 || area.width() < 3 * step);
}

void TestWindowLayout::cascade_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("perRow"); // windows before the cascade starts over
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("more than half the area allows") << 30 << 11;
}

void TestWindowLayout::cascade()
{
    QFETCH(int, count);
    QFETCH(int, perRow);
    const QRect area(0, 0, 800, 500);
    const int step = 25;
    const QList<QRect> places = WindowLayout::kaskada(area, count, step);
    QCOMPARE(places.size(), count);
    // Each window has the size that fits at the row's last offset. With 11 per row that is
    // 550x250, exactly half the height; a twelfth would leave 225.
    const QSize size = area.size() - QSize(step, step) * (perRow - 1);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(places.at(i), QRect(QPoint(step, step) * (i % perRow), size));
        QVERIFY(area.contains(places.at(i)));
    }
    QVERIFY(size.width() >= area.width() / 2 && size.height() >= area.height() / 2);
}

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
