// The toolbar clock's text and timing, without a window.
#include "shell/Clock.h"

#include <QTest>

// Feeds fixed times to two static functions of Clock, so no result depends on the real time of
// day. caption() passes the text now shown and a time to novyTitulek(), and nextTick() passes a
// time to doPristiSekundy(). Each takes its rows from the _data() function of the same name.
class TestClock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void caption_data();
    void caption();
    void nextTick_data();
    void nextTick();
};

void TestClock::caption_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("replacement"); // empty: the caption stays
    QTest::newRow("first tick") << "" << QTime(13, 5, 7, 250) << "13:05:07";
    QTest::newRow("same second: kept") << "13:05:07" << QTime(13, 5, 7, 999) << "";
    QTest::newRow("next second") << "13:05:07" << QTime(13, 5, 8) << "13:05:08";
    QTest::newRow("midnight, 24-hour") << "23:59:59" << QTime(0, 0, 0) << "00:00:00";
    QTest::newRow("afternoon is not 12-hour") << "" << QTime(23, 0, 9) << "23:00:09";
}

void TestClock::caption()
{
    QFETCH(QString, shown);
    QFETCH(QTime, time);
    QFETCH(QString, replacement);
    const std::optional<QString> result = Clock::novyTitulek(shown, time);
    QCOMPARE(result.value_or(QString()), replacement);
    // value_or() gives an empty string both for no value and for an empty text, so this tells
    // "leave the caption" apart from "clear it".
    QCOMPARE(result.has_value(), !replacement.isEmpty());
}

void TestClock::nextTick_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("ms");
    // The wait runs to 5 ms past the next full second: 1000 - 250 + 5 = 755.
    QTest::newRow("within a second") << QTime(10, 0, 0, 250) << 755;
    QTest::newRow("just before the boundary") << QTime(10, 0, 0, 999) << 6;
    QTest::newRow("on the boundary") << QTime(10, 0, 1, 0) << 1005;
}

void TestClock::nextTick()
{
    QFETCH(QTime, time);
    QFETCH(int, ms);
    QCOMPARE(Clock::doPristiSekundy(time), ms);
    // The tick lands in the next second, never back in this one.
    QVERIFY(time.addMSecs(ms).second() != time.second());
}

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
