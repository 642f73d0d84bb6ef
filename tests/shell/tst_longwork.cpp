// Opening a large file and replacing all over a large document: the main
// window's status bar shows what is being done while the windows go on
// answering, and Esc gives the opening up, leaving no window of it, or takes
// the replacing back.
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "shell/fHlavni.h"
#include "spelling/SpellChecker.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

class TestLongWork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void opening_data();
    void opening();
    void replacing_data() { opening_data(); }
    void replacing();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestLongWork::initTestCase()
{
    // Far more than half a second to read, on any machine this runs on.
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}";
    const QByteArray paragraph = "\\pard\\qj Dlouhy {\\b tucny} a {\\i sikmy} text odstavce, ktery se opakuje. "
                                 "Jeste jedna veta pro delku radku.\\par\r\n";
    while (rtf.size() < 15'000'000)
        rtf += paragraph;
    rtf += '}';
    m_path = m_dir.filePath(QStringLiteral("velky.rtf"));
    QFile f(m_path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(rtf) == rtf.size());
}

void TestLongWork::opening_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("read to the end") << false;
    QTest::newRow("given up with Esc") << true;
}

void TestLongWork::opening()
{
    QFETCH(bool, escape);
    QStringList reports;
    ErrorReport::setPresenter([&reports](const QString &t) { reports << t; });
    TfrmHlavni main(0);
    main.pravopis().setOn(false);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // While the file is read: the bar and its text in the status bar, and
    // the window repaints.
    bool shown = false, repainted = false;
    QString said;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *bar = main.findChild<QProgressBar *>(QStringLiteral("pbPrubeh"));
        if (!bar || !bar->isVisible() || shown)
            return;
        shown = true;
        said = main.findChild<QLabel *>(QStringLiteral("lblPrubeh"))->text();
        main.repaint();
        repainted = true;
        if (escape)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &main, Qt::Key_Escape);
    });
    watch.start(20);
    main.OtevritSoubory({m_path});
    watch.stop();

    QVERIFY(shown);
    QVERIFY(repainted);
    QCOMPARE(said, QStringLiteral("Otevírání souboru velky.rtf… (Esc přeruší)"));
    QVERIFY(reports.isEmpty());
    QVERIFY(!main.findChild<QProgressBar *>(QStringLiteral("pbPrubeh")));
    QCOMPARE(main.findChild<QMdiArea *>()->subWindowList().size(), escape ? 0 : 1);
    if (!escape) {
        const QTextDocument *document = main.aktivniDokument()->reRichEdit1()->document();
        QVERIFY(document->blockCount() > 10'000);
        QVERIFY(document->thread() == QThread::currentThread());
    }
    ErrorReport::setPresenter({});
}

void TestLongWork::replacing()
{
    QFETCH(bool, escape);
    QStringList reports;
    ErrorReport::setPresenter([&reports](const QString &t) { reports << t; });
    TfrmHlavni main(0);
    main.pravopis().setOn(false);
    main.show();
    main.itemNovy1Click();
    TfrmDite *window = main.aktivniDokument();
    QTextEdit *editor = window->reRichEdit1();
    QStringList lines;
    for (int i = 0; i < 100'000; ++i)
        lines << QStringLiteral("řádek s písmenem a, číslo %1").arg(i);
    const QString text = lines.join(u'\n');
    editor->setPlainText(text);

    bool shown = false;
    QString said;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *bar = main.findChild<QProgressBar *>(QStringLiteral("pbPrubeh"));
        if (!bar || !bar->isVisible() || shown)
            return;
        shown = true;
        said = main.findChild<QLabel *>(QStringLiteral("lblPrubeh"))->text();
        // Typing meanwhile changes nothing.
        QTest::keyClicks(editor, QStringLiteral("x"));
        if (escape)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &main, Qt::Key_Escape);
    });
    watch.start(20);
    window->Nahradit(QStringLiteral("a"), QStringLiteral("b"));
    watch.stop();

    QVERIFY(shown);
    QCOMPARE(said, QStringLiteral("Nahrazování… (Esc přeruší)"));
    QVERIFY(reports.isEmpty());
    QVERIFY(!main.findChild<QProgressBar *>(QStringLiteral("pbPrubeh")));
    QVERIFY(!editor->isReadOnly());
    if (escape) {
        QCOMPARE(editor->toPlainText(), text);
        QVERIFY(editor->document()->isRedoAvailable());
    } else {
        QString replaced = text;
        replaced.replace(u'a', u'b');
        QCOMPARE(editor->toPlainText(), replaced);
        const QTextCursor selection = editor->textCursor();
        QCOMPARE(selection.selectedText(), QStringLiteral("b"));
        QCOMPARE(selection.blockNumber(), lines.size() - 1);
    }
    window->FZmenen = false;
    ErrorReport::setPresenter({});
}

QTEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
