// The print and view commands in the main window, driven as a user would:
// the page setup for the document and for new ones, the preview and its
// printing against the exported PDF, the zoom, and the statistics.
#include "documents/DocumentZoom.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "printing/PagePainter.h"
#include "printing/PageSetup.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"
#include "shell/fHlavni.h"
#include "support/MainWindowTest.h"
#include "support/ModalAnswer.h"
#include "support/NoPrintServer.h"
#include "support/PdfWords.h"
#include "support/PrintSample.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMdiArea>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

// Drives the main window through its menu actions, keys and wheel events, then checks the result
// in what the user gets: labels, saved RTF bytes and the words in written PDFs. Qt Test runs init
// and cleanup around each test function, so a test starts with a freshly opened main window. A
// command that opens a modal dialog does not return from trigger() until the dialog closes, so its
// answer is registered with ModalAnswer::onNext beforehand, and values read inside the dialog are
// carried out through captured variables. The helpers look up the active document on every call,
// so what they refer to changes when a new document opens.
class TestPrintCommands : public QObject, private MainWindowTest::Fixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pageSetupIsTheDocumentsAndTheDefault();
    void previewPrintsThePagesTheExportWrites();
    void zoom();
    void statistics();

private:
    TfrmDite *active() const { return m_main->aktivniDokument(); }
    // Dereferences the active window unchecked, so a document must be open. After another
    // itemNovy1Click it means the newer document; tests that still need the older one keep its
    // TfrmDite pointer.
    QTextDocument &document() const { return *active()->reRichEdit1()->document(); }
    QString zoomShown() const { return active()->sbLista()->findChild<QLabel *>("sbListaZvetseni")->text(); }
};

void TestPrintCommands::initTestCase()
{
    NoPrintServer::isolate();
}

void TestPrintCommands::init()
{
    // When this fails, Qt Test skips the test function, so the tests use m_main without checking
    // it.
    QVERIFY(openMainWindow());
}

void TestPrintCommands::cleanup()
{
    closeMainWindow();
}

// A new document starts on A4 with 2.5 cm margins; the page chosen in the
// setup becomes the document's (changed, and written to its file) and the
// next new document's; an older document keeps its own.
void TestPrintCommands::pageSetupIsTheDocumentsAndTheDefault()
{
    m_main->itemNovy1Click();
    TfrmDite *first = active();
    // The second argument is an empty layout with zero margins, so the 25 mm can only have come
    // from the document itself.
    QCOMPARE(PageSetup::of(document(), QPageLayout()).page.margins(QPageLayout::Millimeter), QMarginsF(25, 25, 25, 25));
    QCOMPARE(first->panelText(0), QStringLiteral("Nezměněn"));
    m_main->itemNovy1Click();
    TfrmDite *second = active();

    ModalAnswer::onNext<QPageSetupDialog>([](QPageSetupDialog *d) {
        // It opens on the document's page.
        QCOMPARE(d->findChild<QDoubleSpinBox *>("leftMargin")->value(), 25.0);
        // These object names belong to the widgets inside Qt's own page setup dialog.
        auto *sizes = d->findChild<QComboBox *>("pageSizeCombo");
        // Matched by prefix because the entry's text may go on after the size name. If nothing
        // matched, findText would give -1 and clear the selection.
        sizes->setCurrentIndex(sizes->findText(QStringLiteral("A5"), Qt::MatchStartsWith));
        d->findChild<QRadioButton *>("landscape")->click();
        d->findChild<QDoubleSpinBox *>("leftMargin")->setValue(30);
        d->accept();
    });
    m_main->findChild<QAction *>("itemTiskNastaveni1")->trigger();
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    QCOMPARE(second->panelText(0), QStringLiteral("Změněn"));
    QVERIFY(second->FZmenen);
    QCOMPARE(first->panelText(0), QStringLiteral("Nezměněn"));
    const QByteArray rtf = RtfFile::save(document());
    // Measures are in twips, 1440 to the inch: 210 mm gives 11906, 148 mm gives 8391, the new 30
    // mm left margin 1701 and the untouched 25 mm margins 1417. The width is the longer side
    // because the paper is written already turned.
    QVERIFY2(rtf.contains("\\paperw11906\\paperh8391\\margl1701\\margr1417\\margt1417\\margb1417\\landscape"), rtf);

    m_main->itemNovy1Click();
    const PageSetup third = PageSetup::of(document(), PageSetup::standard());
    QCOMPARE(third.page.pageSize().key(), QStringLiteral("A5"));
    QCOMPARE(third.page.orientation(), QPageLayout::Landscape);
    // Again an empty layout as the second argument, so A4 has to be stored in the first document
    // and cannot be a default.
    QCOMPARE(PageSetup::of(*first->reRichEdit1()->document(), QPageLayout()).page.pageSize().key(),
             QStringLiteral("A4"));
}

// The preview shows the document's pages on its paper; printing from it
// gives the same pages, word for word and place for place, as "Exportovat do
// PDF…", which offers the document's own name.
void TestPrintCommands::previewPrintsThePagesTheExportWrites()
{
    m_main->itemNovy1Click();
    PrintSample::build(document());
    active()->setFilePath(m_dir->filePath("dopis.rtf"));
    // Counted before any dialog opens, as the reference for the preview and for both PDFs.
    const int pages = PagePainter(document(), PageSetup::of(document(), PageSetup::standard())).pageCount();
    QVERIFY(pages >= 3);

    const QString printed = m_dir->filePath("z-nahledu.pdf");
    // A name ending in .pdf makes QPrinter write a PDF file instead of printing. It has to be set
    // before the preview opens, since preview->print() prints to this printer.
    m_main->dlgTisknout()->printer()->setOutputFileName(printed);
    int shown = 0;
    QSizeF paper;
    ModalAnswer::onNext<QPrintPreviewDialog>([&](QPrintPreviewDialog *d) {
        auto *preview = d->findChild<QPrintPreviewWidget *>();
        // The preview lays out its pages from the event loop, so the count may still be zero at
        // first; QTRY_VERIFY keeps processing events until it is not.
        QTRY_VERIFY(preview->pageCount() > 0);
        shown = preview->pageCount();
        paper = m_main->dlgTisknout()->printer()->pageLayout().fullRect(QPageLayout::Point).size();
        QVERIFY(d->windowTitle().endsWith(QStringLiteral("dopis.rtf")) || d->windowTitle().contains("Dokument"));
        preview->print();
        d->reject();
    });
    m_main->findChild<QAction *>("itemNahledTisku")->trigger();
    QCOMPARE(shown, pages);
    // A4 in points: 210 mm is 595.28 and 297 mm is 841.89, which toSize() rounds to 595 by 842.
    QCOMPARE(paper.toSize(), QSize(595, 842));

    QString offered;
    ModalAnswer::onNext<QFileDialog>([&](QFileDialog *d) {
        offered = d->selectedFiles().value(0);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    m_main->findChild<QAction *>("itemExportPdf")->trigger();
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    QCOMPARE(offered, m_dir->filePath("dopis.pdf"));

    const QList<PdfWords::Page> fromPreview = PdfWords::read(printed);
    const QList<PdfWords::Page> exported = PdfWords::read(offered);
    // Checked before the page counts so that a missing pdftotext is reported as such and not as a
    // wrong number of pages.
    QVERIFY2(!exported.isEmpty(), "pdftotext (poppler-utils) must be installed");
    QCOMPARE(fromPreview.size(), pages);
    QCOMPARE(exported.size(), pages);
    for (int page = 0; page < pages; ++page) {
        const QList<PdfWords::Word> &a = fromPreview.at(page).words;
        const QList<PdfWords::Word> &b = exported.at(page).words;
        QCOMPARE(fromPreview.at(page).size.toSize(), exported.at(page).size.toSize());
        // Must hold before the loop, which uses one index for both lists.
        QCOMPARE(a.size(), b.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            QCOMPARE(a.at(i).text, b.at(i).text);
            const QPointF moved = a.at(i).box.topLeft() - b.at(i).box.topLeft();
            QVERIFY2(qAbs(moved.x()) < 0.5 && qAbs(moved.y()) < 0.5,
                     qPrintable(QStringLiteral("page %1: %2 moved by %3,%4").arg(page + 1).arg(a.at(i).text)
                                    .arg(moved.x()).arg(moved.y())));
        }
    }
    // The header's page numbers are filled in on every page.
    QVERIFY(exported.last().text().startsWith(QStringLiteral("Hlavicka dokumentu, strana %1").arg(pages)));
}

// The zoom is each window's own and only a view: the text grows with it,
// the document stays as it was; it keeps to 25-500 %.
void TestPrintCommands::zoom()
{
    m_main->itemNovy1Click();
    TfrmDite *other = active();
    m_main->itemNovy1Click();
    QTextEdit *editor = active()->reRichEdit1();
    editor->setPlainText(QStringLiteral("Řádek textu, který se zvětší."));
    // setPlainText counts as an edit. Clearing the mark here lets the checks at the end show that
    // zooming alone does not set it.
    active()->OznacNezmenen();
    const QByteArray before = RtfFile::save(document());
    // Measures the laid-out first paragraph anew on each call, so it follows the current zoom.
    const auto lineHeight = [&] {
        return document().documentLayout()->blockBoundingRect(document().firstBlock()).height();
    };
    const qreal normal = lineHeight();
    QCOMPARE(zoomShown(), QStringLiteral("100 %"));

    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(zoomShown(), QStringLiteral("110 %"));
    m_main->findChild<QAction *>("itemPriblizit")->trigger();
    QCOMPARE(zoomShown(), QStringLiteral("125 %"));
    // The tolerance leaves room for rounding in the layout, yet a text still at 110 % would miss
    // 1.25 by 0.15 and fail.
    QVERIFY2(qAbs(lineHeight() / normal - 1.25) < 0.08, qPrintable(QString::number(lineHeight() / normal)));
    QCOMPARE(other->sbLista()->findChild<QLabel *>("sbListaZvetseni")->text(), QStringLiteral("100 %"));

    // Ctrl and the wheel step it; the wheel alone scrolls.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(10, 10);
        // An angle delta of 120 is one notch of an ordinary wheel; a negative one turns it towards
        // the user.
        QWheelEvent event(at, editor->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and the label can be checked right after.
        QApplication::sendEvent(editor->viewport(), &event);
    };
    wheel(-120, Qt::ControlModifier);
    QCOMPARE(zoomShown(), QStringLiteral("110 %"));
    wheel(-120, Qt::NoModifier);
    QCOMPARE(zoomShown(), QStringLiteral("110 %"));

    QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(zoomShown(), QStringLiteral("100 %"));
    QTest::keyClick(editor, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(zoomShown(), QStringLiteral("100 %"));
    DocumentZoom *zoom = DocumentZoom::of(editor);
    // More steps than the range needs, so the surplus calls run against the lower limit; the loop
    // below does the same at the upper one.
    for (int i = 0; i < 20; ++i)
        zoom->zoomOut();
    QCOMPARE(zoomShown(), QStringLiteral("25 %"));
    for (int i = 0; i < 30; ++i)
        zoom->zoomIn();
    QCOMPARE(zoomShown(), QStringLiteral("500 %"));
    QVERIFY(lineHeight() > normal * 4);
    m_main->findChild<QAction *>("itemSkutecnaVelikost")->trigger();
    QCOMPARE(zoomShown(), QStringLiteral("100 %"));
    // Coming back from 500 % must restore the first height itself, with no error left over from
    // the steps.
    QCOMPARE(lineHeight(), normal);

    QCOMPARE(active()->panelText(0), QStringLiteral("Nezměněn"));
    QVERIFY(!active()->FZmenen);
    QCOMPARE(RtfFile::save(document()), before);
}

// The document's counts, and the selection's beside them.
void TestPrintCommands::statistics()
{
    m_main->itemNovy1Click();
    QTextEdit *editor = active()->reRichEdit1();
    editor->setPlainText(QStringLiteral("Jedna dva tři.\n\nČtyři pět"));
    QTextCursor selected(editor->document());
    // Positions 6 to 13 select "dva tři": 2 words, 7 characters, 6 without the space.
    selected.setPosition(6);
    selected.setPosition(13, QTextCursor::KeepAnchor);
    editor->setTextCursor(selected);
    QMap<QString, QString> shown;
    ModalAnswer::onNext<QDialog>([&](QDialog *d) {
        for (const QLabel *label : d->findChildren<QLabel *>())
            if (label->objectName().startsWith("lb"))
                shown[label->objectName()] = label->text();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    m_main->findChild<QAction *>("itemStatistika")->trigger();
    // The paragraphs have 14 and 9 characters, 23 together; less three spaces that is 20. Line
    // breaks are not counted as characters, nor the empty middle line as a paragraph. The whole
    // maps are compared, so a missing or additional "lb" label fails too.
    const QMap<QString, QString> expected = {
        {"lbStrankyDokument", "1"}, {"lbSlovaDokument", "5"}, {"lbZnakySMezerami" "Dokument", "23"},
        {"lbZnakyBezMezerDokument", "20"}, {"lbOdstavceDokument", "2"},
        {"lbStrankyVyber", "1"}, {"lbSlovaVyber", "2"}, {"lbZnakySMezeramiVyber", "7"},
        {"lbZnakyBezMezerVyber", "6"}, {"lbOdstavceVyber", "1"},
    };
    QCOMPARE(shown, expected);
}

QTEST_MAIN(TestPrintCommands)
#include "tst_printcommands.moc"
