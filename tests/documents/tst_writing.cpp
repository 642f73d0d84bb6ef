// The paragraph, list, character and insert commands on a table of
// documents (plain paragraphs, a selection across differently formatted
// paragraphs, text inside a table, items of a list), each checked in the
// document and in what a save writes and a load reads back.
#include "documents/Formatting.h"
#include "documents/InsertContent.h"
#include "documents/ListEditing.h"
#include "documents/ParagraphFormat.h"
#include "platform/AppError.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <functional>

namespace {

// A paragraph as the commands here change it and as it looks: lengths in
// twips as the file keeps them, a list item's left edge with its list's
// indent, its level as RTF counts it.
QString describe(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    QStringList parts{block.text()};
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    // Justify, centre and right are tested in turn. Whatever is left counts as left, so each
    // paragraph shows exactly one letter.
    parts << (a & Qt::AlignJustify ? "J" : a & Qt::AlignHCenter ? "C" : a & Qt::AlignRight ? "R" : "L");
    const QTextList *list = block.textList();
    // Two documents that split the same left edge differently between paragraph margin and list
    // indent still compare equal, because only the sum is printed as li.
    const qreal listIndent = list ? list->format().indent() * block.document()->indentWidth() : 0;
    // The first entry is spelled std::pair so that the type of the braced list can be deduced from
    // it. Values that come to 0 twips are left out, so an unset margin and an explicit zero look
    // the same.
    for (const auto &[name, value] : {std::pair{"li", f.leftMargin() + listIndent}, {"ri", f.rightMargin()}, {"fi", f.textIndent()},
                                      {"sb", f.topMargin()}, {"sa", f.bottomMargin()}})
        if (const int twips = RtfFormat::twipsOfPixels(value))
            parts << QStringLiteral("%1%2").arg(name).arg(twips);
    // Only proportional spacing other than 100% shows up here. A fixed line height leaves no trace
    // in the description, so a test that needs it has to read the block format itself.
    if (f.lineHeightType() == QTextBlockFormat::ProportionalHeight && qRound(f.lineHeight()) != 100)
        parts << QStringLiteral("line%1%").arg(qRound(f.lineHeight()));
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        parts << "page";
    if (list) {
        const QTextListFormat lf = list->format();
        // A list without the level property falls back on Qt's indent, which counts from 1 where
        // RTF counts levels from 0: indent 1 gives level 0.
        const int level = lf.hasProperty(RtfFormat::ListLevelProperty) ? lf.intProperty(RtfFormat::ListLevelProperty)
                                                                         : lf.indent() - 1;
        // The style is printed as Qt's enum number and the item counted from 1 in its list, so the
        // second item of a decimal list shows "list0:-4#2". A different start does not change the
        // number after #; it appears separately as "from3".
        parts << QStringLiteral("list%1:%2#%3").arg(level).arg(int(lf.style())).arg(list->itemNumber(block) + 1);
        // A suffix of "." is what Qt assumes when none is set, so both cases print nothing and
        // compare equal.
        if (lf.hasProperty(QTextFormat::ListNumberSuffix) && lf.numberSuffix() != u".")
            parts << "suffix" + lf.numberSuffix();
        if (lf.hasProperty(RtfFormat::ListStartProperty))
            parts << QStringLiteral("from%1").arg(lf.intProperty(RtfFormat::ListStartProperty));
    }
    // Each fragment is a stretch of text with one character format. Only raised or lowered
    // position and background are looked at; other character formatting can change without the
    // description changing.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat c = it.fragment().charFormat();
        QString run;
        if (c.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            run += "^";
        if (c.verticalAlignment() == QTextCharFormat::AlignSubScript)
            run += "_";
        if (c.background().style() != Qt::NoBrush)
            run += "bg" + c.background().color().name();
        // Both arguments go into one arg call, so a "%2" inside the document's own text is not
        // taken for a placeholder. A raised "dva" gives "[dva ^]".
        if (!run.isEmpty())
            parts << QStringLiteral("[%1 %2]").arg(it.fragment().text(), run);
    }
    return parts.join(' ');
}

QStringList describe(const QTextDocument &document)
{
    QStringList all;
    // Walking block by block also goes through the paragraphs inside table cells, in document
    // order, so an index in this list equals the block number used by findBlockByNumber.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        all << describe(block);
    return all;
}

// The documents the commands run on, each with its selection.
struct Made
{
    // Held on the heap so that its address stays the same when a Made is returned or moved; the
    // cursor below refers to this document and would lose it otherwise.
    std::unique_ptr<QTextDocument> document = std::make_unique<QTextDocument>();
    QTextCursor selection;
};

Made plain()
{
    Made m;
    QTextCursor c(m.document.get());
    c.insertText("jedna");
    c.insertBlock();
    c.insertText("dva");
    c.insertBlock();
    c.insertText("tři");
    // Selects the whole of "dva", leaving a paragraph on either side that a command must not
    // touch.
    m.selection = QTextCursor(m.document->findBlockByNumber(1));
    m.selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    return m;
}

// From the middle of an indented, centred paragraph to the middle of a plain one.
Made mixed()
{
    Made m;
    QTextCursor c(m.document.get());
    QTextBlockFormat indented;
    indented.setLeftMargin(ParagraphFormat::pixelsOfCm(1));
    indented.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(indented);
    c.insertText("odsazený");
    // The empty format is passed explicitly because a plain insertBlock would carry over the 1 cm
    // margin and the centring. The next insertBlock can then inherit the plain format.
    c.insertBlock(QTextBlockFormat());
    c.insertText("prostý");
    c.insertBlock();
    c.insertText("za");
    m.selection = QTextCursor(m.document.get());
    // "odsazený" takes positions 0 to 7 and its separator 8, so the second paragraph starts at 9
    // and the selection runs from 3 to 11. "za" stays outside it as the untouched paragraph.
    m.selection.setPosition(3);
    m.selection.setPosition(m.document->findBlockByNumber(1).position() + 2, QTextCursor::KeepAnchor);
    return m;
}

Made inTable()
{
    Made m;
    QTextCursor c(m.document.get());
    c.insertText("před");
    QTextTable *table = InsertContent::table(c, 2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText("A1");
    table->cellAt(0, 1).firstCursorPosition().insertText("B1");
    table->cellAt(1, 0).firstCursorPosition().insertText("A2");
    table->cellAt(1, 1).firstCursorPosition().insertText("B2");
    // Only the text of the first cell in the second row is selected, so the neighbouring cells
    // show whether a command spills over.
    m.selection = table->cellAt(1, 0).firstCursorPosition();
    m.selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    return m;
}

Made inList()
{
    Made m;
    QTextCursor c(m.document.get());
    c.insertText("úvod");
    c.insertBlock();
    c.insertText("první");
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    // Turns the current paragraph into the first item. The blocks inserted after it inherit the
    // membership, so all three items belong to one list.
    c.createList(numbers);
    for (const char *item : {"druhá", "třetí"}) {
        c.insertBlock();
        c.insertText(QString::fromUtf8(item));
    }
    // Covers "druhá" and the first two letters of "třetí". "první" shares their list but is not
    // selected, so changing the shared list's format in place would show up on it.
    m.selection = QTextCursor(m.document->findBlockByNumber(2));
    m.selection.setPosition(m.document->findBlockByNumber(3).position() + 2, QTextCursor::KeepAnchor);
    return m;
}

// Holds the building functions, not finished documents, so each test row starts from a fresh one
// and no edit carries over to the next row.
const QList<std::pair<const char *, Made (*)()>> documents = {
    {"plain", plain}, {"mixed", mixed}, {"table", inTable}, {"list", inList}};

using Command = std::function<void(const QTextCursor &)>;

struct CommandRow
{
    const char *name;
    // Has to leave the number of paragraphs as it was and make a single undo step;
    // commandOnDocument relies on both.
    Command run;
    // What each paragraph the selection touches shows afterwards.
    std::function<bool(const QTextBlock &)> holds;
    const char *word; // a word the file must hold
};

// One matching fragment is enough, since a selection may cover only part of a paragraph. A block
// without text has no fragments and gives false.
bool hasRun(const QTextBlock &block, const std::function<bool(const QTextCharFormat &)> &has)
{
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (has(it.fragment().charFormat()))
            return true;
    return false;
}

const QList<CommandRow> &commands()
{
    static const QList<CommandRow> all = {
        {"paragraph dialog",
         [](const QTextCursor &s) {
             // leftCm is not set here, so the dialog's change must leave each paragraph's left
             // edge as it was.
             ParagraphSettings changes;
             changes.rightCm = 2;
             changes.firstLineCm = -0.5;
             changes.beforePt = 6;
             changes.afterPt = 3;
             changes.spacing = LineSpacing::OneAndHalf;
             changes.alignment = Qt::AlignJustify;
             ParagraphFormat::apply(s, changes);
         },
         [](const QTextBlock &b) {
             const QTextBlockFormat f = b.blockFormat();
             // At about 567 twips to a centimetre and 20 to a point, 2 cm makes 1134, -0.5 cm
             // makes -283, 6 pt makes 120 and 3 pt makes 60.
             return RtfFormat::twipsOfPixels(f.rightMargin()) == 1134 && RtfFormat::twipsOfPixels(f.textIndent()) == -283
                    && RtfFormat::twipsOfPixels(f.topMargin()) == 120 && RtfFormat::twipsOfPixels(f.bottomMargin()) == 60
                    && qRound(f.lineHeight()) == 150 && (f.alignment() & Qt::AlignJustify);
         },
         "\\qj"},
        {"increase indent", [](const QTextCursor &s) { ParagraphFormat::changeIndent(s, 1); },
         [](const QTextBlock &b) {
             // List items move by their list's indent, from 1 to 2. Other paragraphs must land on
             // a multiple of the 709 twip step, with one twip allowed for rounding: the 1 cm
             // paragraph has to go from 567 to 709, as 567 + 709 = 1276 would leave a remainder of
             // 567.
             return b.textList() ? b.textList()->format().indent() == 2
                                 : RtfFormat::twipsOfPixels(b.blockFormat().leftMargin()) % 709 <= 1
                                       && b.blockFormat().leftMargin() > 0;
         },
         "\\li"},
        {"bullets", [](const QTextCursor &s) { ListEditing::toggle(s, ListEditing::Kind::Bullets); },
         [](const QTextBlock &b) { return b.textList() && b.textList()->format().style() == QTextListFormat::ListDisc; },
         "\\ls"},
        {"numbering", [](const QTextCursor &s) { ListEditing::toggle(s, ListEditing::Kind::Numbers); },
         [](const QTextBlock &b) {
             // A list of numbers already is one no more.
             return b.textList() ? b.textList()->format().style() == QTextListFormat::ListDecimal
                                 : b.blockFormat().indent() == 0;
         },
         "\\pard"},
        {"list style",
         [](const QTextCursor &s) { ListEditing::setStyle(s, QTextListFormat::ListLowerAlpha, ")", 3); },
         [](const QTextBlock &b) {
             return b.textList() && b.textList()->format().style() == QTextListFormat::ListLowerAlpha
                    && b.textList()->format().numberSuffix() == ")"
                    && b.textList()->format().intProperty(RtfFormat::ListStartProperty) == 3;
         },
         "\\levelstartat3"},
        {"superscript",
         [](const QTextCursor &s) {
             // mergeCharFormat changes the cursor, and the selection comes in as const, so a copy
             // is used. The copy edits the same document.
             QTextCursor(s).mergeCharFormat(Formatting::positionFormat(QTextCharFormat::AlignSuperScript));
         },
         [](const QTextBlock &b) {
             return hasRun(b, [](const QTextCharFormat &f) { return f.verticalAlignment() == QTextCharFormat::AlignSuperScript; });
         },
         "\\super"},
        {"highlight",
         [](const QTextCursor &s) {
             QTextCharFormat f;
             f.setBackground(QColor(Qt::yellow));
             QTextCursor(s).mergeCharFormat(f);
         },
         [](const QTextBlock &b) {
             return hasRun(b, [](const QTextCharFormat &f) { return f.background().color() == QColor(Qt::yellow); });
         },
         "\\highlight"},
    };
    return all;
}

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The buffer writes straight into this array, so the array must outlive it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Qt Test runs the private slots in the order declared and takes the rows for a slot from the one
// of the same name ending in _data. There are no shared fields: each test builds its own
// documents, so they can run singly.
class TestWriting : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commandOnDocument_data();
    void commandOnDocument();
    void dialogReadsWhatParagraphsShare();
    void changesOnlyWhatWasChanged();
    void bulletsToggleBack();
    void indentStepsStopAtTheMargin();
    void tableEdits_data();
    void tableEdits();
    void pictures_data();
    void pictures();
    void pageBreak();
    void dateFormatsCzechFirst();
};

void TestWriting::commandOnDocument_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("document");
    // Pairs each command with each document, 7 by 4, which makes 28 rows. The columns carry only
    // indexes into the two lists, which the test looks up again.
    for (qsizetype c = 0; c < commands().size(); ++c)
        for (qsizetype d = 0; d < documents.size(); ++d)
            QTest::addRow("%s, %s", commands().at(c).name, documents.at(d).first) << int(c) << int(d);
}

// The touched paragraphs show the change, the others are as they were, and
// the file keeps all of it.
void TestWriting::commandOnDocument()
{
    QFETCH(int, command);
    QFETCH(int, document);
    const CommandRow &row = commands().at(command);
    Made m = documents.at(document).second();
    const QStringList before = describe(*m.document);
    // The block numbers are taken before the command runs, because the cursor follows the edits
    // and may stand elsewhere afterwards.
    const int first = m.document->findBlock(m.selection.selectionStart()).blockNumber();
    const int last = m.document->findBlock(m.selection.selectionEnd()).blockNumber();

    row.run(m.selection);
    const QStringList after = describe(*m.document);
    // Without an equal count, the same index would no longer mean the same paragraph before and
    // after.
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        const QTextBlock block = m.document->findBlockByNumber(i);
        // Untouched paragraphs must keep their description, with one exception: under the
        // numbering command, told by its word \pard, those in a list are not compared. In the list
        // document that passes over "první", while "úvod" is still checked. Wrapping the word in
        // QByteArray compares the characters, not the pointers.
        if (i >= first && i <= last)
            QVERIFY2(row.holds(block), qPrintable(after.at(i)));
        else if (!(block.textList() && row.word == QByteArray("\\pard")))
            QCOMPARE(after.at(i), before.at(i));
    }

    const QByteArray rtf = RtfFile::save(*m.document);
    QVERIFY2(rtf.contains(row.word), rtf.constData());
    QTextDocument read;
    RtfFile::load(rtf, read);
    // Compares descriptions, so the round trip is checked for exactly what describe prints.
    QCOMPARE(describe(read), after);
    // One undo step takes it all back.
    m.document->undo();
    // The steps that built the document lie beneath on the undo stack. A command that made two
    // steps would leave half of its change here, and one that made none would lose a piece of the
    // original.
    QCOMPARE(describe(*m.document), before);
}

void TestWriting::dialogReadsWhatParagraphsShare()
{
    Made m = mixed();
    ParagraphSettings shown = ParagraphFormat::read(m.selection);
    // The two paragraphs differ in left edge (1 cm and 0) and in alignment (centred and left), so
    // these fields come back empty. A right margin of 0 in both is a shared value and must come
    // back as 0, not as empty.
    QVERIFY(!shown.leftCm);
    QVERIFY(!shown.alignment);
    QCOMPARE(shown.rightCm, std::optional<double>(0));
    QCOMPARE(shown.spacing, std::optional(LineSpacing::Single));

    // One paragraph: its own values, as the file would keep them.
    m.selection = QTextCursor(m.document->firstBlock());
    shown = ParagraphFormat::read(m.selection);
    // The tolerance allows for whole twips: 1 cm becomes 567 twips, which is slightly more than 1
    // cm.
    QVERIFY(shown.leftCm && qAbs(*shown.leftCm - 1) < 0.01);
    QCOMPARE(shown.alignment, std::optional<Qt::Alignment>(Qt::AlignHCenter));
}

// A field left empty leaves each paragraph's own value alone.
void TestWriting::changesOnlyWhatWasChanged()
{
    Made m = mixed();
    ParagraphSettings changes;
    changes.spacing = LineSpacing::Exactly;
    changes.spacingValue = 18;
    ParagraphFormat::apply(m.selection, changes);
    const QStringList after = describe(*m.document);
    // The margin and centring survive, and the new fixed height does not appear in the
    // description, so the next checks read it directly. 18 pt is 360 twips, and RTF marks an exact
    // height by the minus sign in \sl-360.
    QCOMPARE(after.at(0), QStringLiteral("odsazený C li567"));
    QCOMPARE(m.document->firstBlock().blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
    QCOMPARE(RtfFormat::twipsOfPixels(m.document->firstBlock().next().blockFormat().lineHeight()), 360);
    QVERIFY(RtfFile::save(*m.document).contains("\\sl-360\\slmult0"));
}

void TestWriting::bulletsToggleBack()
{
    Made m = plain();
    // The fixture selects only the middle paragraph; here the selection is widened to the whole
    // document.
    m.selection.setPosition(0);
    m.selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    const QStringList before = describe(*m.document);
    ListEditing::toggle(m.selection, ListEditing::Kind::Bullets);
    QVERIFY(ListEditing::isList(m.selection, ListEditing::Kind::Bullets));
    // All three in one list, numbered through.
    QCOMPARE(m.document->lastBlock().textList(), m.document->firstBlock().textList());
    ListEditing::toggle(m.selection, ListEditing::Kind::Bullets);
    QCOMPARE(describe(*m.document), before);
    QVERIFY(!RtfFile::save(*m.document).contains("\\ls"));
}

void TestWriting::indentStepsStopAtTheMargin()
{
    Made m = mixed();
    ParagraphFormat::changeIndent(m.selection, -1);
    // 1 cm goes back to the margin, not beyond it; the plain one stays there.
    QCOMPARE(describe(*m.document).mid(0, 2), QStringList({"odsazený C", "prostý L"}));
    // Both paragraphs now start from 0, so two steps of 1.25 cm bring them to 2.5 cm, or 1417
    // twips.
    ParagraphFormat::changeIndent(m.selection, 2);
    QCOMPARE(describe(*m.document).mid(0, 2), QStringList({"odsazený C li1417", "prostý L li1417"}));
}

void TestWriting::tableEdits_data()
{
    QTest::addColumn<int>("edit");
    QTest::addColumn<bool>("selectRow");
    QTest::addColumn<QString>("shape");
    using E = InsertContent::TableEdit;
    QTest::newRow("row above") << int(E::RowAbove) << false << "3x2";
    QTest::newRow("row below") << int(E::RowBelow) << false << "3x2";
    QTest::newRow("column left") << int(E::ColumnLeft) << false << "2x3";
    QTest::newRow("column right") << int(E::ColumnRight) << false << "2x3";
    QTest::newRow("delete row") << int(E::DeleteRow) << false << "1x2";
    QTest::newRow("delete column") << int(E::DeleteColumn) << false << "2x1";
    // Merging needs more than one cell, hence the selected row. The grid keeps its 2 rows and 2
    // columns; only the span of the cell shows the merge.
    QTest::newRow("merge") << int(E::Merge) << true << "2x2 merged";
}

void TestWriting::tableEdits()
{
    QFETCH(int, edit);
    QFETCH(bool, selectRow);
    QFETCH(QString, shape);
    Made m = inTable();
    QTextTable *table = m.selection.currentTable();
    QTextCursor at = m.selection;
    if (selectRow) {
        // Reaches from the start of A2 to the end of B2, the whole second row.
        at = table->cellAt(1, 0).firstCursorPosition();
        at.setPosition(table->cellAt(1, 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    }
    const auto e = InsertContent::TableEdit(edit);
    QVERIFY(InsertContent::canEdit(at, e));
    InsertContent::edit(at, e);
    QString found = QStringLiteral("%1x%2").arg(table->rows()).arg(table->columns());
    // After "delete row" only one row is left, so cell (1, 0) may be asked for only when there are
    // more.
    if (table->rows() > 1 && table->cellAt(1, 0).columnSpan() == 2)
        found += " merged";
    QCOMPARE(found, shape);
    // Columns share the width again.
    for (const QTextLength &width : table->format().columnWidthConstraints())
        QCOMPARE(width.rawValue(), 100.0 / table->columns());

    QTextDocument read;
    RtfFile::load(RtfFile::save(*m.document), read);
    QTextCursor c(&read);
    // The table follows an ordinary paragraph, so the cursor steps forward until it stands in one.
    // At the end of the document movePosition returns false, which ends the loop and lets the next
    // check fail.
    while (!c.currentTable() && c.movePosition(QTextCursor::NextBlock)) {}
    QVERIFY(c.currentTable());
    QCOMPARE(QStringLiteral("%1x%2").arg(c.currentTable()->rows()).arg(c.currentTable()->columns()),
             shape.section(' ', 0, 0));
    if (e == InsertContent::TableEdit::Merge) {
        QCOMPARE(c.currentTable()->cellAt(1, 0).columnSpan(), 2);
        // The split is done on the edited table, not on the one read back.
        InsertContent::edit(table->cellAt(1, 0).firstCursorPosition(), InsertContent::TableEdit::Split);
        QCOMPARE(table->cellAt(1, 0).columnSpan(), 1);
    }
}

void TestWriting::pictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shown"); // empty: refused
    QTest::addColumn<QByteArray>("blip");
    const qreal text = ParagraphFormat::pixelsOfCm(InsertContent::TextWidthCm);
    QTest::newRow("small PNG, as it is") << png(40, 30) << QSize(40, 30) << QByteArray("\\pngblip");
    // Too wide for the text, so both sides shrink in proportion: 1200 by 600 keeps its 2:1 ratio
    // at the text's width.
    QTest::newRow("wide PNG, to the text's width") << png(1200, 600) << QSize(qRound(text), qRound(text / 2))
                                                   << QByteArray("\\pngblip");
    QByteArray gif;
    {
        // The inner scope ends the buffer's life before the finished bytes are put in a row.
        QBuffer buffer(&gif);
        buffer.open(QIODevice::WriteOnly);
        QImage(20, 10, QImage::Format_RGB32).save(&buffer, "BMP");
    }
    QTest::newRow("BMP, kept as PNG") << gif << QSize(20, 10) << QByteArray("\\pngblip");
    // Declared as 50 by 20 but expected at 100 by 40, twice its size, and saved as a PNG.
    QTest::newRow("SVG, drawn") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" height=\"20\">"
                                              "<rect width=\"50\" height=\"20\" fill=\"red\"/></svg>")
                                << QSize(100, 40) << QByteArray("\\pngblip");
    // A default QSize counts as empty, which sends the test down the path that expects an
    // AppError. The blip is not looked at then.
    QTest::newRow("not a picture") << QByteArray("{\\rtf1 no}") << QSize() << QByteArray();
}

void TestWriting::pictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shown);
    QFETCH(QByteArray, blip);
    QTextDocument document;
    const qreal text = ParagraphFormat::pixelsOfCm(InsertContent::TextWidthCm);
    if (shown.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(AppError, InsertContent::picture(document, bytes, "x.rtf", text));
        return;
    }
    const QTextImageFormat picture = InsertContent::picture(document, bytes, "obr", text);
    QTextCursor(&document).insertImage(picture);
    QCOMPARE(InsertContent::pictureSize(document, picture).toSize(), shown);
    // 30 by 15 has a different ratio from the 40 by 30 PNG, so width and height must each survive
    // the save and load.
    InsertContent::resizePicture(document, 0, QSizeF(30, 15));
    const QByteArray rtf = RtfFile::save(document);
    QVERIFY(rtf.contains(blip));
    QTextDocument read;
    RtfFile::load(rtf, read);
    // Starts at -1 so that the 0 checked below can only come from pictureAt.
    int position = -1;
    const QTextImageFormat back = InsertContent::pictureAt(QTextCursor(&read), &position);
    QCOMPARE(position, 0);
    QCOMPARE(InsertContent::pictureSize(read, back).toSize(), QSize(30, 15));
}

void TestWriting::pageBreak()
{
    Made m = plain();
    QTextCursor caret(m.document->findBlockByNumber(1));
    // The caret stands after the "d" of "dva", so the break splits the word. The page break
    // belongs to the second half, "va", as a property of that paragraph.
    caret.setPosition(caret.position() + 1);
    InsertContent::pageBreak(caret);
    QCOMPARE(describe(*m.document), QStringList({"jedna L", "d L", "va L page", "tři L"}));
    QTextDocument read;
    RtfFile::load(RtfFile::save(*m.document), read);
    QCOMPARE(describe(read), describe(*m.document));
}

void TestWriting::dateFormatsCzechFirst()
{
    // Day, month, hour, minute and second are all single digits, so the expected texts show where
    // a leading zero is written: 9:07:03 has none on the hour.
    const QDateTime moment(QDate(2027, 1, 5), QTime(9, 7, 3));
    QStringList texts = InsertContent::dateTimeTexts(moment, QLocale(QLocale::English, QLocale::UnitedStates));
    // The locale passed in is American, yet the Czech forms must come first; "1/5/27" further down
    // is the locale's own short date.
    QCOMPARE(texts.mid(0, 3), QStringList({"5. 1. 2027", "5. ledna 2027", "úterý 5. ledna 2027"}));
    QVERIFY(texts.contains("9:07:03"));
    QVERIFY(texts.contains("1/5/27"));
    // removeDuplicates returns how many entries it removed, so 0 means that no text is offered
    // twice. It alters the list, which is why it comes last.
    QCOMPARE(texts.removeDuplicates(), 0);
}

// Starts a QCoreApplication without a GUI, so the tests have to manage without windows; pictures
// are made with QImage, which needs none.
QTEST_GUILESS_MAIN(TestWriting)
#include "tst_writing.moc"
