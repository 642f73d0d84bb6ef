// What messages say of files: the system's reasons in Czech whatever the
// locale, and names of any length cut to one a box can show.
#include "platform/AppError.h"
#include "platform/ShownName.h"
#include "platform/SystemError.h"

#include <QTest>

#include <cerrno>
#include <cstring>

class TestMessageTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void systemReasons_data();
    void systemReasons();
    void longNames_data();
    void longNames();
};

void TestMessageTexts::systemReasons_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("czech");
    // The tests run under C.UTF-8: the C library's texts are English.
    QTest::newRow("the system's text") << QString::fromLocal8Bit(std::strerror(ENOENT))
                                       << "Soubor nebo složka neexistuje";
    QTest::newRow("a full disk") << QString::fromLocal8Bit(std::strerror(ENOSPC)) << "Na zařízení není volné místo";
    QTest::newRow("Qt's own, with a name") << "Existing file /home/a/dopis.rtf is not writable"
                                           << "Soubor je jen pro čtení";
    QTest::newRow("Qt's own") << "Filename refers to a directory" << "Je to složka, ne soubor";
    QTest::newRow("already ours") << "Přístup odepřen" << "Přístup odepřen";
    QTest::newRow("none given") << "" << "Chyba vstupu nebo výstupu zařízení";
}

void TestMessageTexts::systemReasons()
{
    QFETCH(QString, reason);
    QFETCH(QString, czech);
    QCOMPARE(SystemError::translated(reason), czech);
    QCOMPARE(AppError::cannotWrite("/a/b.rtf", reason).message(), "Do souboru \"/a/b.rtf\" nelze zapsat. " + czech);
}

void TestMessageTexts::longNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    const QString folder = "/" + QString(300, u'a') + "/";
    QTest::newRow("short: whole") << "/home/jana/dopis.rtf" << "/home/jana/dopis.rtf";
    QTest::newRow("long: start and end") << folder + "dopis.rtf" << "/" + QString(78, u'a') + "…" + QString(70, u'a') + "/dopis.rtf";
    // Never half a character: a surrogate pair stays whole on either side.
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("a pair at the cut") << QString(78, u'x') + emoji + QString(200, u'y') + emoji + QString(79, u'z')
                                       << QString(78, u'x') + "…" + QString(79, u'z');
}

void TestMessageTexts::longNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(ShownName::elided(name), shown);
    QVERIFY(ShownName::elided(QString(50'000'000, u'a')).size() <= 160);
}

QTEST_GUILESS_MAIN(TestMessageTexts)
#include "tst_messagetexts.moc"
