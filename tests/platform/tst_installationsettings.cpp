// Installation settings: values read from the file, and a clear error (never a
// zero) when the file or a value is missing or damaged.
#include "platform/AppError.h"
#include "platform/InstallationSettings.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Reads installation settings from the shipped file and from damaged ones written for each row.
// The object is constructed first and asked for a value afterwards, and it is the asking that has
// to raise the AppError. The text of that error must name the file's problem or the key at fault.
class TestInstallationSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shippedDefaults();
    void damaged_data();
    void damaged();

private:
    // One folder serves all rows, and each row replaces the settings file in it.
    QTemporaryDir m_dir;
};

void TestInstallationSettings::shippedDefaults()
{
    // The build puts the shipped file beside every executable, this one included.
    const InstallationSettings settings;
    QCOMPARE(settings.path(), QDir(QCoreApplication::applicationDirPath()).filePath("skribolo.ini"));
    QCOMPARE(settings.cipherConstant(1), 52845u);
    QCOMPARE(settings.cipherConstant(2), 22719u);
    QCOMPARE(settings.cipherConstant(3), 31337u);
    const QStringList keys = settings.presetKeys();
    // The presets are expected as five keys of eight characters; the damaged row with a
    // three-character key relies on the same length.
    QCOMPARE(keys.size(), 5);
    for (const QString &k : keys)
        QCOMPARE(k.size(), 8);
}

void TestInstallationSettings::damaged_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<int>("constant");
    QTest::addColumn<QString>("expected");

    // Valid presets, so that in the rows using them the cipher section is the one thing wrong.
    const QByteArray keys = "[PresetKeys]\nKey1=11111111\nKey2=22222222\nKey3=33333333\nKey4=44444444\nKey5=55555555\n";
    QTest::newRow("no file") << QByteArray() << 1 << "chybí nebo jej nelze číst";
    // The first constant is fine and the second is asked for, so the error has to name the key
    // that was requested.
    QTest::newRow("missing constant") << QByteArray("[Cipher]\nConstant1=5\n") + keys << 2 << "chybí platná hodnota Cipher/Constant2";
    QTest::newRow("not a number") << QByteArray("[Cipher]\nConstant1=abc\n") + keys << 1 << "Cipher/Constant1";
    QTest::newRow("negative") << QByteArray("[Cipher]\nConstant1=-5\n") + keys << 1 << "Cipher/Constant1";
    // 4294967296 is 2^32, one more than 32 bits can hold; cut down to 32 bits it would read as 0.
    QTest::newRow("over 32 bits") << QByteArray("[Cipher]\nConstant3=4294967296\n") + keys << 3 << "Cipher/Constant3";
    QTest::newRow("empty value") << QByteArray("[Cipher]\nConstant1=\n") + keys << 1 << "Cipher/Constant1";
    // 0 is no constant's number here: it tells the test to ask for the preset keys instead.
    QTest::newRow("bad preset") << QByteArray("[Cipher]\nConstant1=1\n[PresetKeys]\nKey1=123\n") << 0 << "PresetKeys/Key1";
}

void TestInstallationSettings::damaged()
{
    QFETCH(QByteArray, content);
    QFETCH(int, constant);
    QFETCH(QString, expected);

    const QString path = m_dir.filePath("skribolo.ini");
    // Clears the file of the row before, so that the row without content really finds none.
    QFile::remove(path);
    if (!content.isEmpty())
        TestFiles::write(path, content);
    // Stands outside the try block, so constructing the object must not throw an AppError even
    // when the file is missing.
    const InstallationSettings settings(path);
    try {
        if (constant)
            settings.cipherConstant(constant);
        else
            settings.presetKeys();
        // QFAIL records the failure and returns; it throws nothing that the handler below could
        // catch.
        QFAIL("a damaged setting was accepted");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestInstallationSettings)
#include "tst_installationsettings.moc"
