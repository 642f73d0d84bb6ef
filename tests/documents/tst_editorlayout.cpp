// The editor's own layout puts the caret, selections and the document's
// height where Qt's layout puts them (Qt's lays out what is printed), in a
// long document with every kind of content, also after edits that the own
// layout takes in paragraph by paragraph.
#include "documents/EditorLayout.h"
#include "documents/ListLabel.h"
#include "rtf/RtfFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <functional>
#include <memory>

// Builds the same rich text in two documents, one with EditorLayout installed and one keeping Qt's
// layout, and asks both for caret rectangles, hit tests and total height. The data slots name a
// piece of the sample text and an offset, or an edit to make; positionOf() turns that into a
// position in the Qt copy, which also holds in the own copy because both have the same content,
// and compareCaret() measures it in both. The texts in build() and in the rows therefore have to
// change together. The list label and page break tests stand apart and make small documents of
// their own.
class TestEditorLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test ties a slot ending in _data to the test of the same name and runs the test once for
    // each row, so the two must be renamed together.
    void caretWhereQtPutsIt_data();
    void caretWhereQtPutsIt();
    void edits_data();
    void edits();
    void listLabels();
    void pageBreakShown_data();
    void pageBreakShown();
};

namespace {

constexpr qreal PageWidth = 500;

// Paragraphs with spacing, indents and line heights, a bulleted and a
// numbered list, a table with spanned cells and a nested table, a picture,
// hidden text, a page break and a long tail.
void build(QTextDocument &document)
{
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 12));
    // Registered under the name the image format below uses. The image is 60 by 40 but is shown at
    // 90 by 60, so the layout has to take the size from the format, not from the image.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture")),
                         QImage(60, 40, QImage::Format_RGB32));
    QTextCursor cursor(&document);
    // 61 characters with the trailing space, which is what the offsets in the rows are reckoned
    // against.
    const QString words = QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy nad rozlehlou loukou u Brna. ");
    cursor.insertText(QStringLiteral("Úvod ") + words.repeated(6));
    QTextBlockFormat spaced;
    spaced.setTopMargin(12);
    spaced.setBottomMargin(6);
    spaced.setLeftMargin(30);
    spaced.setTextIndent(20);
    spaced.setAlignment(Qt::AlignJustify);
    cursor.insertBlock(spaced);
    cursor.insertText(QStringLiteral("Odsazený ") + words.repeated(4));
    QTextBlockFormat tall;
    tall.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    tall.setAlignment(Qt::AlignRight);
    cursor.insertBlock(tall);
    cursor.insertText(QStringLiteral("Vyšší řádky ") + words.repeated(3));
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // A fresh block format keeps the line height and right alignment above from passing on to the
    // list.
    cursor.insertBlock(QTextBlockFormat());
    cursor.createList(bullets);
    for (int i = 0; i < 4; ++i) {
        // createList() already took the current paragraph as the first item. insertBlock() without
        // a format copies the paragraph's own, list membership included, so each new paragraph
        // joins the same list.
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("Odrážka %1 ").arg(i) + words.repeated(i));
    }
    // The plain format also ends the list, as it carries no membership in it.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Obrázek "));
    QTextImageFormat picture;
    picture.setName(QStringLiteral("picture"));
    picture.setWidth(90);
    picture.setHeight(60);
    cursor.insertImage(picture);
    cursor.insertText(QStringLiteral(" za obrázkem a "));
    QTextCharFormat hidden;
    RtfFormat::markHidden(hidden);
    cursor.insertText(QStringLiteral("skrytý text"), hidden);
    // The format is given explicitly, since text inserted without one takes that of the character
    // before it and would be hidden too.
    cursor.insertText(QStringLiteral(" viditelný."), QTextCharFormat());
    QTextBlockFormat breaking;
    breaking.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(breaking);
    cursor.insertText(QStringLiteral("Nová strana ") + words);
    cursor.insertBlock(QTextBlockFormat());

    QTextTableFormat tableFormat;
    tableFormat.setCellPadding(3);
    tableFormat.setCellSpacing(2);
    tableFormat.setBorder(1);
    tableFormat.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 120),
                                           QTextLength(QTextLength::PercentageLength, 40),
                                           QTextLength(QTextLength::FixedLength, 90)});
    QTextTable *table = cursor.insertTable(3, 3, tableFormat);
    // From row 1, column 0, the cell covers two rows and one column, so the left column has a cell
    // beside both lower rows.
    table->mergeCells(1, 0, 2, 1);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Buňka A ") + words);
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("Buňka B"));
    table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("Spojená ") + words.repeated(2));
    table->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("Vpravo ") + words);
    QTextCursor inner = table->cellAt(2, 1).firstCursorPosition();
    inner.insertText(QStringLiteral("Vnořená:"));
    inner.insertBlock();
    QTextTableFormat nestedFormat;
    nestedFormat.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 50),
                                            QTextLength(QTextLength::PercentageLength, 50)});
    QTextTable *nested = inner.insertTable(1, 2, nestedFormat);
    nested->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("V hnízdě"));
    // insertTable() left this cursor in the table's first cell; without the move, the following
    // text would go in there.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("Za tabulkou ") + words.repeated(2));
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    cursor.insertBlock(QTextBlockFormat());
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("První bod"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Druhý bod"));
    // The repeat count cycles through 0 to 3, so paragraphs differ in height: number 250 has two
    // sentences (250 % 4 = 2), number 20 only its label.
    for (int i = 0; i < 300; ++i) {
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText(QStringLiteral("Odstavec %1 ").arg(i) + words.repeated(i % 4));
    }
    cursor.insertText(QStringLiteral(" Konec."));
}

// The two copies under comparison. The own layout is installed before the text goes in, so it also
// lives through the building, and both copies get the same content and width.
struct Pair
{
    std::unique_ptr<QTextDocument> qt = std::make_unique<QTextDocument>();
    std::unique_ptr<QTextDocument> own = std::make_unique<QTextDocument>();

    Pair()
    {
        EditorLayout::install(*own);
        for (QTextDocument *d : {qt.get(), own.get()}) {
            build(*d);
            // A height of -1 leaves the page without a bottom: lines wrap at the width, but the
            // text is not cut into pages.
            d->setPageSize(QSizeF(PageWidth, -1));
        }
    }
};

// The caret's rectangle as the editor's text control works it out.
QRectF caretRect(QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    // Asked before the lines are read, because Qt lays out on demand and a block it has not
    // reached has no lines yet.
    const QRectF place = document.documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    // Without a line, the block's corner and a fixed size stand for the caret, so the block's
    // place can still be compared.
    if (!line.isValid())
        return QRectF(place.topLeft(), QSizeF(1, 10));
    return QRectF(place.left() + line.cursorToX(position - block.position()), place.top() + line.y(), 1,
                  line.height());
}

// Takes the first match from the top and returns -1 when there is none. The offset may run past
// the searched text: "Úvod" with 300 gives position 300, inside a first paragraph of 5 + 6 * 61 =
// 371 characters.
int positionOf(QTextDocument &document, const QString &text, int offset)
{
    const QTextCursor found = document.find(text);
    return found.isNull() ? -1 : found.selectionStart() + offset;
}

void compareCaret(Pair &pair, int position)
{
    const QRectF expected = caretRect(*pair.qt, position);
    const QRectF actual = caretRect(*pair.own, position);
    // The tolerance of 2 applies to the place in the whole document, not in the paragraph, so
    // small differences must not add up: 0.01 per paragraph would already be 2.5 after 250 of
    // them.
    QVERIFY2(qAbs(expected.left() - actual.left()) <= 2 && qAbs(expected.top() - actual.top()) <= 2
                 && qAbs(expected.height() - actual.height()) <= 2,
             qPrintable(QStringLiteral("position %1: Qt (%2, %3, h %4), own (%5, %6, h %7)")
                            .arg(position)
                            .arg(expected.left())
                            .arg(expected.top())
                            .arg(expected.height())
                            .arg(actual.left())
                            .arg(actual.top())
                            .arg(actual.height())));
    // A click on the caret's line just right of it lands on the same place.
    const QPointF click(actual.left() + 0.5, actual.center().y());
    // The click point comes from the own copy and is put to both, which makes sense only once the
    // carets agree, as checked above. Qt's answer is the expected one, rather than the position
    // itself, so hidden text and line ends need no special case.
    QCOMPARE(pair.own->documentLayout()->hitTest(click, Qt::FuzzyHit),
             pair.qt->documentLayout()->hitTest(click, Qt::FuzzyHit));
}

} // namespace

void TestEditorLayout::caretWhereQtPutsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::newRow("first paragraph") << QStringLiteral("Úvod") << 2;
    QTest::newRow("its wrapped end") << QStringLiteral("Úvod") << 300;
    QTest::newRow("indented, spaced, justified") << QStringLiteral("Odsazený") << 120;
    QTest::newRow("taller lines, right aligned") << QStringLiteral("Vyšší řádky") << 100;
    // Item 2 has 10 + 2 * 61 = 132 characters, so offset 70 lies in its second sentence.
    QTest::newRow("bulleted item") << QStringLiteral("Odrážka 2") << 70;
    QTest::newRow("after the picture") << QStringLiteral(" za obrázkem") << 3;
    QTest::newRow("in hidden text") << QStringLiteral("skrytý text") << 4;
    QTest::newRow("after a page break") << QStringLiteral("Nová strana") << 0;
    QTest::newRow("table, first cell") << QStringLiteral("Buňka A") << 30;
    QTest::newRow("table, percentage column") << QStringLiteral("Buňka B") << 5;
    QTest::newRow("table, cell spanning rows") << QStringLiteral("Spojená") << 60;
    QTest::newRow("table, fixed column") << QStringLiteral("Vpravo") << 20;
    QTest::newRow("nested table") << QStringLiteral("V hnízdě") << 2;
    QTest::newRow("after the table") << QStringLiteral("Za tabulkou") << 10;
    QTest::newRow("numbered item") << QStringLiteral("Druhý bod") << 3;
    QTest::newRow("far down") << QStringLiteral("Odstavec 250 ") << 40;
    // "Konec." has six characters, so this is the caret behind the document's last one.
    QTest::newRow("the end") << QStringLiteral("Konec.") << 6;
}

void TestEditorLayout::caretWhereQtPutsIt()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    // Made anew for each row, so the own layout has not been asked for a place before.
    Pair pair;
    const int position = positionOf(*pair.qt, text, offset);
    // Stops here when a row names text that build() does not insert.
    QVERIFY(position >= 0);
    // Asked first, the place is laid out with what is before it.
    compareCaret(pair, position);
    // Once everything is laid out, the scroll bar spans what Qt's does.
    EditorLayout::of(pair.own.get())->complete();
    QVERIFY(qAbs(pair.own->documentLayout()->documentSize().height()
                 - pair.qt->documentLayout()->documentSize().height())
            <= 2);
    // Laying out the rest must not move what was already placed.
    compareCaret(pair, position);
}

void TestEditorLayout::edits_data()
{
    using Edit = std::function<void(QTextDocument &)>;
    // edits() must fetch this column with the same type, as Qt Test checks it.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("checkAt");
    // find() leaves the match selected with the caret at its end. Dropping the selection keeps the
    // caret there, so an insertion goes behind the match instead of replacing it.
    const auto at = [](QTextDocument &d, const QString &text) {
        QTextCursor c = d.find(text);
        c.clearSelection();
        return c;
    };
    QTest::newRow("typing at the start")
        << Edit([](QTextDocument &d) { QTextCursor(&d).insertText(QStringLiteral("Dlouhé vložené slovo ").repeated(9)); })
        << QStringLiteral("Odstavec 200 ");
    QTest::newRow("Enter in the middle")
        << Edit([at](QTextDocument &d) { at(d, QStringLiteral("Odrážka 1")).insertBlock(); })
        << QStringLiteral("Za tabulkou");
    QTest::newRow("Backspace joins paragraphs") << Edit([at](QTextDocument &d) {
        QTextCursor c = at(d, QStringLiteral("Odstavec 10 "));
        c.movePosition(QTextCursor::StartOfBlock);
        // At the start of a block the previous character is the paragraph separator, so paragraph
        // 10 becomes part of paragraph 9.
        c.deletePreviousChar();
    }) << QStringLiteral("Odstavec 100 ");
    QTest::newRow("typing in a table cell") << Edit([at](QTextDocument &d) {
        at(d, QStringLiteral("Buňka B")).insertText(QStringLiteral(" mnohem delší text, který se zalomí ").repeated(4));
    }) << QStringLiteral("Za tabulkou");
    QTest::newRow("indent and spacing of a paragraph") << Edit([at](QTextDocument &d) {
        QTextBlockFormat f;
        f.setIndent(2);
        f.setBottomMargin(20);
        // Merging changes only the two properties set. The place is checked in the next paragraph,
        // which the larger bottom margin pushes down.
        at(d, QStringLiteral("Odstavec 5 ")).mergeBlockFormat(f);
    }) << QStringLiteral("Odstavec 6 ");
    QTest::newRow("bold across paragraphs") << Edit([at](QTextDocument &d) {
        QTextCursor c = at(d, QStringLiteral("Odstavec 20 "));
        // The selection runs from the end of paragraph 20 to behind the label of paragraph 32, so
        // one change touches 13 paragraphs.
        c.setPosition(d.find(QStringLiteral("Odstavec 32 ")).selectionEnd(), QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setFontPointSize(16);
        c.mergeCharFormat(bold);

    }) << QStringLiteral("Odstavec 40 ");
    QTest::newRow("a table removed") << Edit([](QTextDocument &d) {
        QTextCursor c(&d);
        c.setPosition(d.find(QStringLiteral("Nová strana")).selectionStart());
        // Both ends lie outside the table, so it goes as a whole with the nested one; a selection
        // inside it would only empty cells.
        c.setPosition(d.find(QStringLiteral("Za tabulkou")).selectionStart(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }) << QStringLiteral("Odstavec 3 ");
    QTest::newRow("a paragraph leaves a list")
        << Edit([at](QTextDocument &d) {
               QTextCursor c = at(d, QStringLiteral("Odrážka 1"));
               c.block().textList()->remove(c.block());
               QTextBlockFormat f;
               // QTextList::remove() adds the list's indent to the paragraph's, so that the text
               // stays in place; setting 0 brings it back to the margin.
               f.setIndent(0);
               c.mergeBlockFormat(f);
           })
        << QStringLiteral("Odrážka 3");
}

// The same edit in both documents, the own layout having shown the place
// (and everything else) before: it takes in only what changed.
void TestEditorLayout::edits()
{
    using Edit = std::function<void(QTextDocument &)>;
    QFETCH(Edit, edit);
    QFETCH(QString, checkAt);
    Pair pair;
    EditorLayout::of(pair.own.get())->complete();
    edit(*pair.qt);
    edit(*pair.own);
    // The position is looked up after the edit, since the edit may shift everything behind it.
    compareCaret(pair, positionOf(*pair.qt, checkAt, 3));
    // The last paragraph lies below all the edits, so a wrong height in between shows up here.
    compareCaret(pair, positionOf(*pair.qt, QStringLiteral("Konec."), 2));
    EditorLayout::of(pair.own.get())->complete();
    QVERIFY(qAbs(pair.own->documentLayout()->documentSize().height()
                 - pair.qt->documentLayout()->documentSize().height())
            <= 2);
}

void TestEditorLayout::listLabels()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListUpperRoman);
    format.setProperty(RtfFormat::ListStartProperty, 3);
    cursor.createList(format);
    cursor.insertText(QStringLiteral("a"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("b"));
    QCOMPARE(ListLabel::text(document.firstBlock()), QStringLiteral("III."));
    QCOMPARE(ListLabel::text(document.lastBlock()), QStringLiteral("IV."));
    format.setStyle(QTextListFormat::ListLowerAlpha);
    format.setNumberSuffix(QStringLiteral(")"));
    // The second item is number 27, one past z, so the letters go on with "aa".
    format.setProperty(RtfFormat::ListStartProperty, 26);
    cursor.currentList()->setFormat(format);
    QCOMPARE(ListLabel::text(document.lastBlock()), QStringLiteral("aa)"));
    format.setStyle(QTextListFormat::ListCircle);
    cursor.currentList()->setFormat(format);
    // The suffix ")" is still set in the format, yet a circle has no text label.
    QCOMPARE(ListLabel::text(document.lastBlock()), QString());
}

// A paragraph that starts a new page on paper (a page break, a section
// that begins a page) is marked across the text's width by a dashed line at
// its top; other paragraphs are not.
void TestEditorLayout::pageBreakShown_data()
{
    QTest::addColumn<QTextBlockFormat>("breaking");
    QTest::addColumn<bool>("marked");
    QTextBlockFormat page;
    page.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTest::newRow("page break") << page << true;
    // The property holds the section's RTF control words as bytes.
    const auto section = [](const char *words) {
        QTextBlockFormat format;
        format.setProperty(RtfFormat::SectionStartProperty, QByteArray(words));
        return format;
    };
    QTest::newRow("section on a new page") << section("\\sectd\\sbkpage") << true;
    // The \sbknone is inside the header's group and does not count for the section. The section
    // itself states no break, and then RTF starts a new page.
    QTest::newRow("section with no break stated") << section("\\sectd{\\header \\pard\\sbknone h\\par}") << true;
    QTest::newRow("section going on in the same page") << section("\\sectd\\sbknone") << false;
    QTest::newRow("section going on in the same column") << section("\\sectd\\sbkcol") << false;
}

void TestEditorLayout::pageBreakShown()
{
    QFETCH(QTextBlockFormat, breaking);
    QFETCH(bool, marked);
    QTextDocument document;
    EditorLayout::install(document);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("první"));
    cursor.insertBlock(breaking);
    cursor.insertText(QStringLiteral("druhá strana"));
    // A plain format, so the break does not pass on to the third paragraph, which has to stay
    // unmarked.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("třetí"));
    document.setPageSize(QSizeF(300, -1));

    QImage image(300, 200, QImage::Format_RGB32);
    // On a white ground, whatever is not white was painted by draw().
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, 300, 200);
    document.documentLayout()->draw(&painter, context);
    // Ends the painting before the pixels are read.
    painter.end();
    // Grey dots in the margin right of the text, on one row only.
    const auto greyAt = [&image](int y) {
        int grey = 0;
        for (int x = 150; x < 290; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts pixels that are not white but have equal red, green and blue; the comparison
            // adds 1 or 0.
            grey += c != Qt::white && c.red() == c.green() && c.green() == c.blue();
        }
        return grey;
    };
    const qreal breakTop = document.documentLayout()->blockBoundingRect(document.findBlockByNumber(1)).top();
    // The row scans 140 pixels. A dashed line has gaps, so more than 30 grey ones are enough to
    // count as marked.
    QCOMPARE(greyAt(int(breakTop)) > 30, marked);
    const qreal thirdTop = document.documentLayout()->blockBoundingRect(document.findBlockByNumber(2)).top();
    QCOMPARE(greyAt(int(thirdTop)), 0);
    // Also looks a little below the top, where a line drawn too low would show.
    QCOMPARE(greyAt(int(thirdTop) + 5), 0);
}

QTEST_MAIN(TestEditorLayout)
#include "tst_editorlayout.moc"
