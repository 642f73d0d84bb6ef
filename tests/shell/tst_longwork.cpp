// Opening a large file, replacing all over a large document, saving it and
// checking its spelling: the main window's status bar shows what is being
// done while the windows go on answering; Esc gives the opening up, leaving
// no window of it, or takes the replacing back; a save is seen through, the
// old file whole until the new one is, and a close asked for meanwhile
// happens after it.
#include "documents/DocumentFile.h"
#include "documents/SpellUnderline.h"
#include "documents/fDite.h"
#include "encryption/SecretBytes.h"
#include "platform/ErrorReport.h"
#include "shell/fHlavni.h"
#include "spelling/DictionaryFinder.h"
#include "spelling/SpellChecker.h"
#include "support/ModalAnswer.h"
#include "support/TestDictionaries.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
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
    void saving_data();
    void saving();
    void closingWaitsForSave_data();
    void closingWaitsForSave();
    void spellingPass();

private:
    // Once the status bar shows the work: what it says, and `meanwhile` run
    // with Esc pressed after it when `escape`.
    void watch(bool escape, const std::function<void()> &meanwhile);
    // The large file open in a window, and its editor.
    QTextEdit *openLarge();
    // Saves the open document to `path` in `format`, keeping its worker from
    // finishing (each change made before it is done reading starts it over)
    // until the status bar shows the save; then `meanwhile`. Whether the
    // window held nothing the file does not.
    bool saveShown(const QString &path, DocumentFormat::Id format, const std::function<void()> &meanwhile);

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TfrmHlavni> m_main;
    QStringList m_reports;
    QTimer m_watch;
    bool m_shown = false;
    QString m_said;
    int m_permille = -1; // the bar's value as a percentage: when it showed (opening), the furthest (saving)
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
    m_permille = -1;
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
        m_permille = bar->maximum() == 1000 ? bar->value() : -1;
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
    // Half a second in, the reader has got somewhere, and not to the end.
    QVERIFY2(m_permille > 0 && m_permille < 1000, qPrintable(QString::number(m_permille)));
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

QTextEdit *TestLongWork::openLarge()
{
    m_main->OtevritSoubory({m_path});
    TfrmDite *window = m_main->aktivniDokument();
    return window ? window->reRichEdit1() : nullptr;
}

bool TestLongWork::saveShown(const QString &path, DocumentFormat::Id format, const std::function<void()> &meanwhile)
{
    TfrmDite *window = m_main->aktivniDokument();
    QTextDocument *document = window->reRichEdit1()->document();
    connect(&m_watch, &QTimer::timeout, this, [this, document, meanwhile] {
        auto *bar = m_main->findChild<QProgressBar *>(QStringLiteral("pbPrubeh"));
        if (m_shown) {
            // The furthest the bar has shown as a percentage.
            if (bar && bar->isVisible() && bar->maximum() == 1000)
                m_permille = std::max(m_permille, bar->value());
            return;
        }
        if (!bar || !bar->isVisible()) {
            // As a menu command would: the editor takes no typing meanwhile.
            QTextCursor(document).insertText(QStringLiteral("x"));
            return;
        }
        m_shown = true;
        m_said = m_main->findChild<QLabel *>(QStringLiteral("lblPrubeh"))->text();
        meanwhile();
    });
    m_watch.start(20);
    return window->UlozSoubor(path, format);
}

void TestLongWork::saving_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("sealed");
    // Whether the bar shows a percentage (the writer going through the
    // paragraphs) or only moves (the package formats).
    QTest::addColumn<bool>("percentage");
    QTest::newRow("RTF") << int(DocumentFormat::Rtf) << false << true;
    QTest::newRow("RTF under a password") << int(DocumentFormat::Rtf) << true << true;
    QTest::newRow("OpenDocument") << int(DocumentFormat::OpenDocument) << false << false;
    QTest::newRow("Word") << int(DocumentFormat::Word) << false << false;
    QTest::newRow("plain text") << int(DocumentFormat::PlainText) << false << true;
}

void TestLongWork::saving()
{
    QFETCH(int, format);
    QFETCH(bool, sealed);
    QFETCH(bool, percentage);
    const auto id = DocumentFormat::Id(format);
    QTextEdit *editor = openLarge();
    QVERIFY(editor);
    TfrmDite *window = m_main->aktivniDokument();
    const DocumentPassword::Key key =
        sealed ? DocumentPassword::derive(SecretBytes::fromText(QStringLiteral("heslo"))) : DocumentPassword::Key();
    if (sealed)
        window->protect(key);
    // Another document, which takes typing meanwhile.
    m_main->itemNovy1Click();
    QTextEdit *other = m_main->aktivniDokument()->reRichEdit1();
    m_main->AktivujDokument(window);
    const QString path = m_dir.filePath(QStringLiteral("ulozeny.%1").arg(DocumentFormat::get(id).suffix));
    const QByteArray old = "stary obsah souboru";
    TestFiles::write(path, old);

    QByteArray during;
    bool repainted = false;
    const bool whole = saveShown(path, id, [&] {
        during = TestFiles::contents(path);
        m_main->repaint();
        repainted = true;
        QTest::keyClicks(editor, QStringLiteral("nic"));
        QTest::keyClicks(other, QStringLiteral("jinde"));
    });

    QVERIFY(m_shown);
    QCOMPARE(m_said, QStringLiteral("Ukládání souboru %1…").arg(QFileInfo(path).fileName()));
    QCOMPARE(during, old);
    QVERIFY(repainted);
    QCOMPARE(other->toPlainText(), QStringLiteral("jinde"));
    QVERIFY(!editor->isReadOnly());
    QVERIFY(whole);
    QVERIFY(!m_main->findChild<QProgressBar *>(QStringLiteral("pbPrubeh")));
    if (percentage)
        QVERIFY2(m_permille > 0 && m_permille < 1000, qPrintable(QString::number(m_permille)));
    else
        QCOMPARE(m_permille, -1);
    // The file is what the window holds, every change made before the
    // worker was done with the document included; nothing typed into it.
    QTextDocument saved;
    DocumentPassword::Key opened;
    DocumentFile::load(path, saved, opened,
                       [](bool) { return std::optional<SecretBytes>(SecretBytes::fromText(QStringLiteral("heslo"))); });
    QCOMPARE(bool(opened), sealed);
    const QTextDocument *document = editor->document();
    QVERIFY(document->firstBlock().text().startsWith(QStringLiteral("xx")));
    QVERIFY(!document->firstBlock().text().contains(QStringLiteral("nic")));
    QCOMPARE(saved.firstBlock().text(), document->firstBlock().text());
    QCOMPARE(saved.lastBlock().text(), document->lastBlock().text());
    m_main->aktivniDokument()->FZmenen = false;
}

void TestLongWork::closingWaitsForSave_data()
{
    QTest::addColumn<bool>("main");
    QTest::newRow("the document's window") << false;
    QTest::newRow("the main window") << true;
}

void TestLongWork::closingWaitsForSave()
{
    QFETCH(bool, main);
    QVERIFY(openLarge());
    TfrmDite *window = m_main->aktivniDokument();
    const QPointer<QWidget> closed = main ? static_cast<QWidget *>(m_main.get()) : window->parentWidget();
    const QString path = m_dir.filePath(QStringLiteral("zavreny.rtf"));
    bool stayed = false;
    const bool whole = saveShown(path, DocumentFormat::Rtf, [&] {
        closed->close();
        stayed = closed && closed->isVisible();
    });
    QVERIFY(whole);
    QVERIFY(stayed);
    // Saved, the document is unchanged, and closes without asking; the
    // program asks whether to end, as it always does.
    window->OznacNezmenen();
    const auto asked = main ? ModalAnswer::answerBox(QMessageBox::Ok) : nullptr;
    QTRY_VERIFY(!closed || !closed->isVisible());
    QVERIFY(!asked || asked->text.contains(QStringLiteral("ukončit")));
    QVERIFY(TestFiles::contents(path).startsWith("{\\rtf1"));
}

// The whole document's pass, in idle slices, shows how far it has got.
void TestLongWork::spellingPass()
{
    const QString dictionaries = m_dir.filePath(QStringLiteral("slovniky"));
    TestDictionaries::write(dictionaries, QStringLiteral("cs_CZ"), "UTF-8", TestDictionaries::czech());
    DictionaryFinder::setSearchPaths({dictionaries});
    m_main = std::make_unique<TfrmHlavni>(0);
    m_main->show();
    m_main->pravopis().setLanguage(QStringLiteral("cs_CZ"));
    m_main->pravopis().setOn(true);
    m_main->itemNovy1Click();
    TfrmDite *window = m_main->aktivniDokument();
    QTextEdit *editor = window->reRichEdit1();
    SpellUnderline *underline = window->pravopis();
    // Words each unlike the others, so that every one is looked up.
    QStringList lines;
    QString line;
    for (int i = 0; i < 400'000; ++i) {
        QString word;
        for (int n = i + 20; n > 0; n /= 20)
            word += QStringLiteral("abcdefghijklmnoprstu").at(n % 20);
        line += word + u' ';
        if (i % 10 == 9) {
            lines << line;
            line.clear();
        }
    }
    editor->setPlainText(lines.join(u'\n'));
    QProgressBar *bar = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((bar = m_main->findChild<QProgressBar *>(QStringLiteral("pbPrubeh")))
                                 && bar->isVisible() && bar->value() > 0,
                             60000);
    QCOMPARE(m_main->findChild<QLabel *>(QStringLiteral("lblPrubeh"))->text(),
             QStringLiteral("Kontrola pravopisu: Dokument 1…"));
    QVERIFY(!underline->isDocumentChecked());
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QVERIFY(editor->toPlainText().startsWith(QStringLiteral("ab")));
    QTRY_VERIFY_WITH_TIMEOUT(underline->isDocumentChecked(), 120000);
    QVERIFY(!m_main->findChild<QProgressBar *>(QStringLiteral("pbPrubeh")));
}

QTEST_MAIN(TestLongWork)
#include "tst_longwork.moc"
