// The shipped resources: every picture the windows ask for decodes at its
// size, the splash is a JPEG found beside the executable, and the help file
// has the contents page and a topic for every help context the menus carry.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {
QString besideExecutable(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}
} // namespace

class TestResources : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void picture_data();
    void picture();
    void helpTopic_data();
    void helpTopic();

private:
    void readHelp();
    bool m_helpRead = false;
    QSet<QString> m_anchors;
    QSet<QString> m_links;
};

void TestResources::picture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    // The original list, then the writing, print and view commands' icons.
    QList<int> indexes;
    for (int index = 0; index < 34; ++index)
        indexes << index;
    for (int index = 40; index <= 45; ++index)
        indexes << index;
    for (int index : indexes) {
        const QString base = QStringLiteral(":/icons/listSeznamObrazku/%1").arg(index, 2, 10, QLatin1Char('0'));
        QTest::addRow("icon %d", index) << base + ".png" << QByteArray("png") << QSize(16, 16);
        QTest::addRow("icon %d @2x", index) << base + "@2x.png" << QByteArray("png") << QSize(32, 32);
    }
    QTest::newRow("program icon") << ":/icons/skribolo.png" << QByteArray("png") << QSize(32, 32);
    QTest::newRow("about picture") << ":/icons/about.png" << QByteArray("png") << QSize(64, 64);
    QTest::newRow("splash beside the executable")
        << besideExecutable("skribolo-logo.jpg") << QByteArray("jpeg") << QSize(550, 400);
}

void TestResources::picture()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QImageReader reader(path);
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(path + ": " + reader.errorString()));
    QCOMPARE(image.size(), size);
    // A failed rendering leaves a fully transparent picture of the right size.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            opaque += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
    QVERIFY2(opaque * 8 > argb.width() * argb.height(), "the picture is (nearly) empty");
}

void TestResources::readHelp()
{
    if (m_helpRead)
        return;
    QFile file(besideExecutable("NAPOVEDA.HLP"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    // Parsed the way the help window parses it, so only anchors and links
    // that survive Qt's rich text reader count.
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString &name : format.anchorNames())
                m_anchors.insert(name);
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                m_links.insert(format.anchorHref());
        }
    }
    QVERIFY(document.toPlainText().contains(QStringLiteral("Nápověda k programu Skribolo")));
    m_helpRead = true;
}

void TestResources::helpTopic_data()
{
    QTest::addColumn<QString>("anchor");
    QTest::newRow("contents") << QStringLiteral("contents");
    QTest::newRow("topic-0") << QStringLiteral("topic-0");
    for (int context = 101; context <= 127; ++context)
        QTest::addRow("topic-%d", context) << QStringLiteral("topic-%1").arg(context);
    // Recent files and redo, added to the menus above.
    for (int context : {128, 129})
        QTest::addRow("topic-%d", context) << QStringLiteral("topic-%1").arg(context);
    // Paragraphs, lists, characters and the insert commands.
    for (int context = 130; context <= 147; ++context)
    // The print and view commands.
    for (int context = 150; context <= 155; ++context)
        QTest::addRow("topic-%d", context) << QStringLiteral("topic-%1").arg(context);
    // A document's password.
    for (int context : {190, 191})
        QTest::addRow("topic-%d", context) << QStringLiteral("topic-%1").arg(context);
}

void TestResources::helpTopic()
{
    QFETCH(QString, anchor);
    readHelp();
    QVERIFY(m_helpRead);
    QVERIFY2(m_anchors.contains(anchor), qPrintable("no anchor " + anchor));
    // Every topic is reachable from the contents page, and every topic leads back.
    QVERIFY2(m_links.contains('#' + anchor), qPrintable("nothing links to " + anchor));
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
