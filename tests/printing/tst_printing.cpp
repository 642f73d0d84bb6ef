// Printing without windows: a document's page read from and written back to
// its RTF, the user's default page, the pages painted into a PDF file checked
// word by word against what the layout painted, and the text statistics.
#include "documents/LayoutDevice.h"
#include "printing/PageDefaults.h"
#include "printing/PagePainter.h"
#include "printing/PageSetup.h"
#include "printing/TextStatistics.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"

#include "support/PdfWords.h"
#include "support/PrintSample.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// Records where text is painted, in points from the page's corner.
class TextRecorder : public QPaintDevice, public QPaintEngine
{
public:
    struct Item
    {
        QString text;
        QPointF baseline;
        QFont font;
    };
    QList<Item> items;

    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QPaintEngine *paintEngine() const override { return const_cast<TextRecorder *>(this); }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        if (!item.text().trimmed().isEmpty())
            items.append({item.text(), m_transform.map(p), item.font()});
    }
    Type type() const override { return User; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 72;
        case PdmWidth: case PdmHeight: return 2000;
        case PdmWidthMM: case PdmHeightMM: return 700;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    QTransform m_transform;
};

QList<TextRecorder::Item> painted(const PagePainter &pages, int page)
{
    TextRecorder recorder;
    QPainter painter(&recorder);
    painter.scale(72.0 / PagePainter::Dpi, 72.0 / PagePainter::Dpi);
    pages.paintPage(painter, page);
    painter.end();
    return recorder.items;
}

// Paragraphs "Polozka1", "Polozka2", ...: of the outer list at level 1, of
// an inner one (a), b), ... from 3) at level 2, plain at 0; in a table's
// cell when asked. The even ones' text has no font of its own, as in a new
// document (the document's default font), the odd ones' is set in another,
// on paragraphs without a format of their own, as a file is read.
void buildList(QTextDocument &document, const QList<int> &levels, const QTextListFormat &outer, bool inTable)
{
    document.setDefaultFont(QFont(QStringLiteral("Liberation Serif"), 15));
    QTextListFormat inner;
    inner.setStyle(QTextListFormat::ListLowerAlpha);
    inner.setNumberSuffix(QStringLiteral(")"));
    inner.setIndent(2);
    inner.setProperty(RtfFormat::ListStartProperty, 3);
    QTextCursor cursor(&document);
    if (inTable)
        cursor.insertTable(1, 1);
    QTextList *lists[3] = {};
    for (int i = 0; i < levels.size(); ++i) {
        if (i)
            cursor.insertBlock(QTextBlockFormat());
        QTextCharFormat font;
        if (i % 2 == 0)
            font.setFontFamilies({QStringLiteral("Liberation Sans")});
        cursor.insertText(QStringLiteral("Polozka%1").arg(i + 1), font);
        if (const int level = levels.at(i); lists[level])
            lists[level]->add(cursor.block());
        else if (level)
            lists[level] = cursor.createList(level == 1 ? outer : inner);
    }
    document.clearUndoRedoStacks();
}

QString printToPdf(const PagePainter &pages, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    QPdfWriter pdf(path);
    return pages.print(pdf) ? path : QString();
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageFromWords_data();
    void pageFromWords();
    void storedPageIsWrittenAndReadBack();
    void userDefaults();
    void pdfPagesAreThePaintedPages();
    void headerFooterAndNotes();
    void headersOfFirstLeftAndRightPages();
    void laterSectionsHaveTheirOwnHeaders();
    void pageOfPosition();
    void listNumbersAsTheEditorShows_data();
    void listNumbersAsTheEditorShows();
    void longListNumberedOnEveryPage();
    void statistics_data();
    void statistics();
};

void TestPrinting::pageFromWords_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QString>("paper");  // "A4", or width x height in mm
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QMarginsF>("margins"); // mm, left top right bottom
    QTest::addColumn<bool>("landscapeDefault");
    const QMarginsF standard(25, 25, 25, 25);
    QTest::newRow("none: the default") << QByteArray() << "A4" << false << standard << false;
    QTest::newRow("A4 with margins") << QByteArray("\\paperw11906\\paperh16838\\margl1417\\margr1134\\margt851\\margb567")
                                     << "A4" << false << QMarginsF(25.0, 15.0, 20.0, 10.0) << false;
    QTest::newRow("letter, margins left to the default")
        << QByteArray("\\paperw12240\\paperh15840") << "Letter" << false << standard << false;
    QTest::newRow("landscape by its size") << QByteArray("\\paperw16838\\paperh11906\\landscape") << "A4" << true
                                           << standard << false;
    QTest::newRow("landscape by the word alone") << QByteArray("\\paperw11906\\paperh16838\\landscape") << "A4"
                                                 << true << standard << false;
    QTest::newRow("the section's words win")
        << QByteArray("\\pgwsxn8391\\pghsxn11906\\paperw11906\\paperh16838\\marglsxn567\\margl1417") << "A5" << false
        << QMarginsF(10.0, 25, 25, 25) << false;
    QTest::newRow("margins wider than the paper are bounded")
        << QByteArray("\\paperw11906\\paperh16838\\margl31680\\margr31680") << "A4" << false
        << QMarginsF(84, 25, 84, 25) << false;
    QTest::newRow("other words around") << QByteArray("\\cols2\\headery720\\margt1134\\titlepg") << "A4" << false
                                        << QMarginsF(25, 20.0, 25, 25) << false;
    // The user's default page lying on its side turns only a page the file leaves unsaid.
    QTest::newRow("upright paper, landscape default") << QByteArray("\\paperw11906\\paperh16838") << "A4" << false
                                                      << standard << true;
    QTest::newRow("no paper, landscape default") << QByteArray("\\margl1134") << "A4" << true
                                                 << QMarginsF(20.0, 25, 25, 25) << true;
}

void TestPrinting::pageFromWords()
{
    QFETCH(QByteArray, words);
    QFETCH(QString, paper);
    QFETCH(bool, landscape);
    QFETCH(QMarginsF, margins);
    QFETCH(bool, landscapeDefault);
    QPageLayout fallback = PageSetup::standard();
    if (landscapeDefault)
        fallback.setOrientation(QPageLayout::Landscape);
    const QPageLayout page = PageSetup::parse(words, fallback).page;
    QCOMPARE(page.pageSize().key(), paper);
    QCOMPARE(page.orientation() == QPageLayout::Landscape, landscape);
    const QMarginsF got = page.margins(QPageLayout::Millimeter);
    for (auto [a, b] : {std::pair{got.left(), margins.left()}, {got.top(), margins.top()},
                        {got.right(), margins.right()}, {got.bottom(), margins.bottom()}})
        QVERIFY2(qAbs(a - b) < 0.05, qPrintable(QStringLiteral("%1 mm, not %2").arg(a).arg(b)));
}

// The page chosen for a document goes into its file, the file's other page
// words with it, and comes back from it.
void TestPrinting::storedPageIsWrittenAndReadBack()
{
    QTextDocument document;
    RtfFile::load("{\\rtf1\\ansi\\paperw12240\\paperh15840\\margl1800\\headery500\\titlepg Text\\par}", document);
    const QPageLayout chosen(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(12, 15, 18, 21),
                             QPageLayout::Millimeter);
    PageSetup::store(document, chosen);
    const QByteArray rtf = RtfFile::save(document);
    QVERIFY2(rtf.contains("\\paperw11906\\paperh8391\\margl680\\margr1020\\margt850\\margb1191\\landscape"), rtf);
    QTextDocument back;
    RtfFile::load(rtf, back);
    const PageSetup setup = PageSetup::of(back, PageSetup::standard());
    QCOMPARE(setup.page.pageSize().key(), QStringLiteral("A5"));
    QCOMPARE(setup.page.orientation(), QPageLayout::Landscape);
    QVERIFY(qAbs(setup.page.margins(QPageLayout::Millimeter).bottom() - 21) < 0.05);
    QCOMPARE(setup.headerDistance, 25.0);
    QVERIFY(setup.titlePage);
    QCOMPARE(back.toPlainText(), QStringLiteral("Text"));
}

void TestPrinting::userDefaults()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("skribolo.conf"));
    QCOMPARE(PageDefaults(file).page(), PageSetup::standard());
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(10, 11, 12, 13),
                             QPageLayout::Millimeter);
    PageDefaults(file).store(letter);
    // Another run reads it from the file.
    const QPageLayout read = PageDefaults(file).page();
    QCOMPARE(read.pageSize().key(), QStringLiteral("Letter"));
    QCOMPARE(read.orientation(), QPageLayout::Landscape);
    QVERIFY(qAbs(read.margins(QPageLayout::Millimeter).right() - 12) < 0.05);
}

// Every line painted stands in the PDF at the place the layout painted it,
// page by page: the file is the pages, not a layout of its own.
void TestPrinting::pdfPagesAreThePaintedPages()
{
    QTextDocument document;
    PrintSample::build(document);
    const PagePainter pages(document, PageSetup::of(document, PageSetup::standard()));
    QVERIFY(pages.pageCount() >= 3);
    QTemporaryDir dir;
    const QString pdf = printToPdf(pages, dir);
    QVERIFY(!pdf.isEmpty());
    const QList<PdfWords::Page> read = PdfWords::read(pdf);
    QVERIFY2(!read.isEmpty(), "pdftotext (poppler-utils) must be installed");
    QCOMPARE(read.size(), pages.pageCount());
    int checked = 0;
    for (int page = 0; page < pages.pageCount(); ++page) {
        QCOMPARE(qRound(read.at(page).size.width()), 595);
        QCOMPARE(qRound(read.at(page).size.height()), 842);
        for (const TextRecorder::Item &item : painted(pages, page)) {
            // A piece that starts with a space has its first word further on.
            if (item.text.front().isSpace())
                continue;
            const QString first = item.text.simplified().section(u' ', 0, 0);
            bool found = false;
            for (const PdfWords::Word &word : read.at(page).words) {
                if (word.text == first && qAbs(word.box.left() - item.baseline.x()) < 1.5
                    && item.baseline.y() > word.box.top() && item.baseline.y() < word.box.bottom() + 0.5)
                    found = true;
            }
            QVERIFY2(found, qPrintable(QStringLiteral("page %1: \"%2\" at %3,%4").arg(page + 1).arg(item.text)
                                           .arg(item.baseline.x()).arg(item.baseline.y())));
            ++checked;
        }
    }
    QVERIFY(checked > 50);
}

// The header and the footer stand on every page with its number, inside the
// paper above and below the text, which keeps to its margins; the notes come
// after the text, each with its number; the table and the list are printed.
void TestPrinting::headerFooterAndNotes()
{
    QTextDocument document;
    PrintSample::build(document);
    const PagePainter pages(document, PageSetup::of(document, PageSetup::standard()));
    QTemporaryDir dir;
    const QList<PdfWords::Page> read = PdfWords::read(printToPdf(pages, dir));
    QVERIFY(!read.isEmpty());
    const int count = int(read.size());
    const qreal left = 1701 / 20.0, right = 595.3 - 1134 / 20.0, top = 1417 / 20.0, bottom = 841.9 - 1417 / 20.0;
    for (int i = 0; i < count; ++i) {
        const PdfWords::Page &page = read.at(i);
        const QString text = page.text();
        QVERIFY2(text.startsWith(QStringLiteral("Hlavicka dokumentu, strana %1 ").arg(i + 1)), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral(" Zapati %1 z %2").arg(i + 1).arg(count)), qPrintable(text));
        const PdfWords::Word *header = page.find(QStringLiteral("Hlavicka"));
        QVERIFY(header->box.top() > 708 / 20.0 - 1 && header->box.bottom() < top);
        QVERIFY(qAbs(header->box.left() - left) < 1);
        const PdfWords::Word *footer = page.find(QStringLiteral("Zapati"));
        QVERIFY(footer->box.bottom() < 841.9 - 708 / 20.0 + 1 && footer->box.top() > bottom);
        for (const PdfWords::Word &word : page.words) {
            if (&word == header || word.box.top() < top || word.box.bottom() > bottom)
                continue; // the header's and footer's
            QVERIFY2(word.box.left() >= left - 0.5 && word.box.right() <= right + 0.5, qPrintable(word.text));
        }
    }
    QString all;
    for (const PdfWords::Page &page : read)
        all += page.text() + u' ';
    for (const char *expected : {"Bunka1 Bunka2", "Bunka3 Bunka4", "1. Polozka1", "2. Polozka2"})
        QVERIFY2(all.contains(QLatin1String(expected)), expected);
    // The notes are the last text, the footnote before the endnote, each
    // with the number its mark has in the text beside it.
    const PdfWords::Page &last = read.last();
    const PdfWords::Word *end = last.find(QStringLiteral("100"));
    const PdfWords::Word *note = last.find(QStringLiteral("poznamky"));
    const PdfWords::Word *endnote = last.find(QStringLiteral("vysvetlivky."));
    QVERIFY(end && note && endnote);
    QVERIFY(note->box.top() > end->box.bottom() && endnote->box.top() > note->box.top());
    for (auto [mark, text] : {std::pair{QStringLiteral("1"), note}, {QStringLiteral("2"), endnote}}) {
        const auto beside = std::find_if(last.words.begin(), last.words.end(), [&](const PdfWords::Word &w) {
            return w.text == mark && w.box.right() <= text->box.left() && qAbs(w.box.top() - text->box.top()) < 4;
        });
        QVERIFY2(beside != last.words.end(), qPrintable(mark));
    }
}

// A first page with a header of its own, left and right pages with theirs,
// a \chpgn page number, and a header the file wrapped in a \uc group.
void TestPrinting::headersOfFirstLeftAndRightPages()
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\titlepg\\facingp"
                     "{\\headerf\\pard Titulni\\par}{\\uc2{\\headerl\\pard Leva {\\chpgn}\\par}}"
                     "{\\headerr\\pard Prava {\\chpgn}\\par}";
    for (int i = 0; i < 3; ++i)
        rtf += i ? "\\pard\\pagebb Strana textu\\par" : "\\pard Strana textu\\par";
    QTextDocument document;
    RtfFile::load(rtf + "\\pard\\pagebb Konec\\par}", document);
    const PagePainter pages(document, PageSetup::of(document, PageSetup::standard()));
    QTemporaryDir dir;
    const QList<PdfWords::Page> read = PdfWords::read(printToPdf(pages, dir));
    QCOMPARE(read.size(), 4);
    const QStringList expected = {"Titulni Strana textu", "Leva 2 Strana textu", "Prava 3 Strana textu", "Leva 4 Konec"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(read.at(i).text(), expected.at(i));
}

// A later section begins a page and shows its own headers (its first page's
// own, and no footer there, as it has none of its own for it); what it has
// not of its own, the section before it gives; one that goes on in the
// same page does so.
void TestPrinting::laterSectionsHaveTheirOwnHeaders()
{
    QTextDocument document;
    RtfFile::load(QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\header\\pard Prvni\\par}{\\footer\\pard Pata\\par}"
                             "\\pard Jedna\\par\\sect\\sectd\\titlepg{\\headerf\\pard Uvodni\\par}{\\header\\pard Druha\\par}"
                             "\\pard Dva\\par\\pard\\pagebb Tri\\par\\sect\\sectd\\sbknone\\pard Ctyri\\par}"),
                  document);
    const PagePainter pages(document, PageSetup::of(document, PageSetup::standard()));
    QTemporaryDir dir;
    const QList<PdfWords::Page> read = PdfWords::read(printToPdf(pages, dir));
    QCOMPARE(read.size(), 3);
    const QStringList expected = {"Prvni Jedna Pata", "Uvodni Dva", "Druha Tri Ctyri Pata"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(read.at(i).text(), expected.at(i));
}

void TestPrinting::pageOfPosition()
{
    QTextDocument document;
    PrintSample::build(document);
    // Hidden text before is not printed: it moves nothing.
    QTextCursor hidden(&document);
    QTextCharFormat format;
    format.setProperty(RtfFormat::HiddenProperty, true);
    hidden.insertText(QString(3000, u'x') + u' ', format);
    const PagePainter pages(document, PageSetup::of(document, PageSetup::standard()));
    QCOMPARE(pages.pageOf(0), 1);
    QCOMPARE(pages.pageOf(3001), 1);
    QCOMPARE(pages.pageOf(document.characterCount() - 1), pages.pageCount());
    const int middle = document.toPlainText().indexOf(QStringLiteral("Odstavec 60 "));
    QVERIFY(pages.pageOf(middle) > 1 && pages.pageOf(middle) < pages.pageCount());
}

void TestPrinting::listNumbersAsTheEditorShows_data()
{
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("inTable");
    QTest::addColumn<int>("zoom"); // of the editor showing it, in per cent
    QTest::addColumn<QString>("printed");
    const auto row = [](const char *name, QTextListFormat::Style style, const char *suffix, int start,
                         const char *printed, const QList<int> &levels = {1, 1, 1}, bool inTable = false,
                         int zoom = 100) {
        QTest::newRow(name) << levels << int(style) << QString::fromLatin1(suffix) << start << inTable << zoom
                            << QString::fromLatin1(printed);
    };
    row("1.", QTextListFormat::ListDecimal, "", 1, "1. Polozka1 2. Polozka2 3. Polozka3");
    row("5.", QTextListFormat::ListDecimal, "", 5, "5. Polozka1 6. Polozka2 7. Polozka3");
    row("27.", QTextListFormat::ListDecimal, "", 27, "27. Polozka1 28. Polozka2 29. Polozka3");
    row("a) from 1", QTextListFormat::ListLowerAlpha, ")", 1, "a) Polozka1 b) Polozka2 c) Polozka3");
    row("e)", QTextListFormat::ListLowerAlpha, ")", 5, "e) Polozka1 f) Polozka2 g) Polozka3");
    row("AA)", QTextListFormat::ListUpperAlpha, ")", 27, "AA) Polozka1 AB) Polozka2 AC) Polozka3");
    row("i. from 1", QTextListFormat::ListLowerRoman, "", 1, "i. Polozka1 ii. Polozka2 iii. Polozka3");
    row("xxvii.", QTextListFormat::ListLowerRoman, "", 27, "xxvii. Polozka1 xxviii. Polozka2 xxix. Polozka3");
    row("V.", QTextListFormat::ListUpperRoman, "", 5, "V. Polozka1 VI. Polozka2 VII. Polozka3");
    row("nested", QTextListFormat::ListDecimal, "", 5, "5. Polozka1 c) Polozka2 d) Polozka3 6. Polozka4",
        {1, 2, 2, 1});
    row("going on after a paragraph", QTextListFormat::ListDecimal, "", 27,
        "27. Polozka1 Polozka2 28. Polozka3 Polozka4 29. Polozka5", {1, 0, 1, 0, 1});
    row("in a table", QTextListFormat::ListUpperRoman, "", 5, "V. Polozka1 c) Polozka2 VI. Polozka3", {1, 2, 1},
        true);
    row("bullets", QTextListFormat::ListDisc, "", 5, "Polozka1 Polozka2 Polozka3");
    row("zoomed", QTextListFormat::ListDecimal, "", 5, "5. Polozka1 c) Polozka2 6. Polozka3", {1, 2, 1}, false, 300);
}

// The printed labels are the editor's, counted from each list's first
// number, in their items' font and size whatever the editor's zoom, and
// printing leaves the document as it was.
void TestPrinting::listNumbersAsTheEditorShows()
{
    QFETCH(QList<int>, levels);
    QFETCH(int, style);
    QFETCH(QString, suffix);
    QFETCH(int, start);
    QFETCH(bool, inTable);
    QFETCH(int, zoom);
    QFETCH(QString, printed);
    QTextListFormat outer;
    outer.setStyle(QTextListFormat::Style(style));
    outer.setIndent(1);
    if (!suffix.isEmpty())
        outer.setNumberSuffix(suffix);
    if (start != 1)
        outer.setProperty(RtfFormat::ListStartProperty, start);
    LayoutDevice zoomed(PagePainter::Dpi * zoom / 100);
    QTextDocument document;
    buildList(document, levels, outer, inTable);
    if (zoom != 100)
        document.documentLayout()->setPaintDevice(&zoomed);
    const QByteArray saved = RtfFile::save(document);
    const int revision = document.revision();

    const PagePainter pages(document, PageSetup::of(document, PageSetup::standard()));
    QTemporaryDir dir;
    const QList<PdfWords::Page> read = PdfWords::read(printToPdf(pages, dir));
    QVERIFY2(!read.isEmpty(), "pdftotext (poppler-utils) must be installed");
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first().text(), printed);
    // Each label ends a space before its item's text, as the editor draws it.
    for (const PdfWords::Word &word : read.first().words) {
        if (word.text.startsWith(QLatin1String("Polozka")))
            continue;
        const auto item = std::find_if(read.first().words.cbegin(), read.first().words.cend(),
                                       [&](const PdfWords::Word &w) { return w.box.left() > word.box.right() && qAbs(w.box.top() - word.box.top()) < 1; });
        QVERIFY(item != read.first().words.cend());
        QVERIFY2(item->box.left() - word.box.right() > 1 && item->box.left() - word.box.right() < 6, qPrintable(word.text));
        QVERIFY2(qAbs(item->box.height() - word.box.height()) < 0.5, qPrintable(word.text));
    }

    // In the font of their items' text.
    const QList<TextRecorder::Item> drawn = painted(pages, 0);
    for (const TextRecorder::Item &label : drawn) {
        if (label.text.startsWith(QLatin1String("Polozka")))
            continue;
        const auto item = std::find_if(drawn.cbegin(), drawn.cend(), [&](const TextRecorder::Item &i) {
            return i.text.startsWith(QLatin1String("Polozka")) && qAbs(i.baseline.y() - label.baseline.y()) < 0.5;
        });
        QVERIFY(item != drawn.cend());
        QVERIFY2(label.font.family() == item->font.family(), qPrintable(label.text + u' ' + label.font.family()));
    }

    QCOMPARE(document.revision(), revision);
    QVERIFY(!document.isUndoAvailable());
    QCOMPARE(RtfFile::save(document), saved);
}

// A list over several pages: every item's label stands on its item's page,
// once, and the page count is that of the file.
void TestPrinting::longListNumberedOnEveryPage()
{
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListDecimal);
    format.setProperty(RtfFormat::ListStartProperty, 5);
    QTextDocument document;
    buildList(document, QList<int>(200, 1), format, false);
    const PagePainter pages(document, PageSetup::of(document, PageSetup::standard()));
    QVERIFY(pages.pageCount() >= 3);
    QTemporaryDir dir;
    const QList<PdfWords::Page> read = PdfWords::read(printToPdf(pages, dir));
    QCOMPARE(read.size(), pages.pageCount());
    int item = 0;
    for (const PdfWords::Page &page : read) {
        const QStringList words = page.text().split(u' ');
        QCOMPARE(words.size() % 2, 0);
        for (qsizetype i = 0; i < words.size(); i += 2, ++item)
            QCOMPARE(words.at(i) + u' ' + words.at(i + 1),
                     QStringLiteral("%1. Polozka%2").arg(item + 5).arg(item + 1));
    }
    QCOMPARE(item, 200);
}

void TestPrinting::statistics_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<qint64>>("counts"); // words, characters, without spaces, paragraphs
    QTest::newRow("empty") << QString() << 0 << -1 << QList<qint64>{0, 0, 0, 0};
    QTest::newRow("words and spaces") << "Dobrý den,  světe" << 0 << -1 << QList<qint64>{3, 17, 14, 1};
    QTest::newRow("a dash alone is no word") << "a – b" << 0 << -1 << QList<qint64>{2, 5, 3, 1};
    QTest::newRow("empty paragraphs do not count") << "jedna\n\n  \ndva tři" << 0 << -1 << QList<qint64>{3, 14, 11, 2};
    QTest::newRow("a line break parts words") << QString::fromUtf16(u"ahoj\u2028světe") << 0 << -1 << QList<qint64>{2, 9, 9, 1};
    QTest::newRow("tab") << "a\tb" << 0 << -1 << QList<qint64>{2, 3, 2, 1};
    QTest::newRow("selection inside a word") << "jedna dva" << 1 << 7 << QList<qint64>{2, 6, 5, 1};
    QTest::newRow("selection over two paragraphs") << "jedna\ndva\ntři" << 3 << 8 << QList<qint64>{2, 4, 4, 2};
}

void TestPrinting::statistics()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<qint64>, counts);
    QTextDocument document;
    document.setPlainText(text);
    const TextStatistics s = TextStatistics::of(document, from, to);
    QCOMPARE((QList<qint64>{s.words, s.characters, s.charactersWithoutSpaces, s.paragraphs}), counts);
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
