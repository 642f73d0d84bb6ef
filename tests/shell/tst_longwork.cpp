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

#include <functional>
#include <memory>

class TestLongWork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opening_data();
    void opening();
    void replacing_data() { opening_data(); }
    void replacing();

private:
    // Once the status bar shows the work: what it says, and `meanwhile` run
    // with Esc pressed after it when `escape`.
    void watch(bool escape, const std::function<void()> &meanwhile);

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TfrmHlavni> m_main;
    QStringList m_reports;
    QTimer m_watch;
    bool m_shown = false;
    QString m_said;
};

void TestLongWork::init()
{
    m_reports.clear();
    ErrorReport::setPresenter([this](const QString &t) { m_reports << t; });
    m_main = std::make_unique<TfrmHlavni>(0);
    m_main->pravopis().setOn(false);
    m_main->show();
    m_shown = false;
    m_said.clear();
}

void TestLongWork::cleanup()
{
    m_watch.stop();
    m_watch.disconnect();
    QVERIFY(m_reports.isEmpty());
    QVERIFY(!m_main->findChild<QProgressBar *>(QStringLiteral("pbPrubeh")));
    if (TfrmDite *window = m_main->aktivniDokument())
        window->FZmenen = false;
    m_main.reset();
    ErrorReport::setPresenter({});
}

void TestLongWork::watch(bool escape, const std::function<void()> &meanwhile)
{
    connect(&m_watch, &QTimer::timeout, this, [this, escape, meanwhile] {
        auto *bar = m_main->findChild<QProgressBar *>(QStringLiteral("pbPrubeh"));
        if (!bar || !bar->isVisible() || m_shown)
            return;
        m_shown = true;
        m_said = m_main->findChild<QLabel *>(QStringLiteral("lblPrubeh"))->text();
        meanwhile();
        if (escape)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_main.get(), Qt::Key_Escape);
    });
    m_watch.start(20);
}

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
    TfrmHlavni &main = *m_main;
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // While the file is read the window repaints.
    bool repainted = false;
    watch(escape, [&] {
        main.repaint();
        repainted = true;
    });
    main.OtevritSoubory({m_path});

    QVERIFY(m_shown);
    QVERIFY(repainted);
    QCOMPARE(m_said, QStringLiteral("Otevírání souboru velky.rtf… (Esc přeruší)"));
    QCOMPARE(main.findChild<QMdiArea *>()->subWindowList().size(), escape ? 0 : 1);
    if (!escape) {
        const QTextDocument *document = main.aktivniDokument()->reRichEdit1()->document();
        QVERIFY(document->blockCount() > 10'000);
        QVERIFY(document->thread() == QThread::currentThread());
    }
}

void TestLongWork::replacing()
{
    QFETCH(bool, escape);
    m_main->itemNovy1Click();
    TfrmDite *window = m_main->aktivniDokument();
    QTextEdit *editor = window->reRichEdit1();
    QStringList lines;
    for (int i = 0; i < 100'000; ++i)
        lines << QStringLiteral("řádek s písmenem a, číslo %1").arg(i);
    const QString text = lines.join(u'\n');
    // The editor's own layout shows the last replacement at once; Qt's lays
    // the whole document out first, which is the long work shown here.
    editor->document()->setDocumentLayout(nullptr);
    editor->document()->documentLayout();
    editor->setPlainText(text);
    // Typing meanwhile changes nothing.
    watch(escape, [editor] { QTest::keyClicks(editor, QStringLiteral("x")); });
    window->Nahradit(QStringLiteral("a"), QStringLiteral("b"));

    QVERIFY(m_shown);
    QCOMPARE(m_said, QStringLiteral("Nahrazování… (Esc přeruší)"));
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
}

QTEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
