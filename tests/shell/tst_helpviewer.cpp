// The help window over a small help file of its own.
#include "platform/HelpViewer.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

// Drives a HelpViewer over a small HTML file and checks where each request lands. initTestCase()
// has to run before the others, since it writes the file they reach through m_path. Each test then
// builds its own viewer, so no window state passes from one to the next, and covers topics and
// files that do not exist as well as ordinary requests.
class TestHelpViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void requests_data();
    void requests();
    void missingFile();
    void quitClosesTheWindow();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestHelpViewer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("NAPOVEDA.HLP"));
    // Each anchor stands directly before its heading, so a jump to the anchor puts the text cursor
    // in the heading's block, which requests() compares. topic-0 has to be present, as the row for
    // 555 expects to end there.
    TestFiles::write(m_path, R"(<html><body>
<a name="contents"></a><h1>Obsah nápovědy</h1>
<p><a href="#topic-101">Nový</a></p>
<a name="topic-0"></a><h2>Obecná nápověda</h2><p>Text.</p>
<a name="topic-101"></a><h2>Nový soubor</h2><p>Ctrl+N</p>
<a name="topic-124"></a><h2>O aplikaci</h2><p>Text.</p>
</body></html>)");
}

void TestHelpViewer::requests_data()
{
    QTest::addColumn<int>("context"); // -1: the contents
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("heading");
    QTest::newRow("contents") << -1 << "contents" << "Obsah nápovědy";
    QTest::newRow("topic 101") << 101 << "topic-101" << "Nový soubor";
    QTest::newRow("last topic") << 124 << "topic-124" << "O aplikaci";
    QTest::newRow("topic 0") << 0 << "topic-0" << "Obecná nápověda";
    QTest::newRow("unknown number falls back to topic 0") << 555 << "topic-0" << "Obecná nápověda";
}

void TestHelpViewer::requests()
{
    QFETCH(int, context);
    QFETCH(QString, anchor);
    QFETCH(QString, heading);

    HelpViewer viewer;
    viewer.setHelpFile(m_path);
    if (context < 0)
        viewer.showContents();
    else
        viewer.showTopic(context);
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.currentAnchor(), anchor);
    // The anchor is only the viewer's own account of where it went; the cursor's block shows that
    // the browser moved there too.
    QCOMPARE(viewer.browser()->textCursor().block().text(), heading);
}

void TestHelpViewer::missingFile()
{
    HelpViewer viewer;
    const QString missing = m_dir.filePath(QStringLiteral("CHYBI.HLP"));
    viewer.setHelpFile(missing);
    viewer.showTopic(101);
    QVERIFY(viewer.isVisible());
    QVERIFY(viewer.currentAnchor().isEmpty());
    const QString shown = viewer.browser()->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("nelze otevřít")) && shown.contains(missing), qPrintable(shown));

    // The file appearing later is read at the next request.
    QVERIFY(QFile::copy(m_path, missing));
    // setHelpFile() is not called again, so this passes only if the earlier failure is not
    // remembered.
    viewer.showContents();
    QCOMPARE(viewer.currentAnchor(), QStringLiteral("contents"));
}

void TestHelpViewer::quitClosesTheWindow()
{
    HelpViewer viewer;
    viewer.setHelpFile(m_path);
    viewer.showContents();
    viewer.quit();
    QVERIFY(!viewer.isVisible());
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
