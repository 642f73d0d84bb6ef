/*
 * Builds pieces of document content and changes those already there, keeping no state between
 * calls. Picture bytes are recognised, wrapped as MIME data and handed to RtfPicture for an image
 * format; pictureAt() finds such a picture again and gives the position that resizePicture()
 * takes. Table edits start from cellsOf(), which turns a caret or a cell selection into one
 * rectangle of rows and columns: canEdit() decides on it and edit() acts on it. Edits made of
 * several changes sit in one edit block, so that a single undo takes them back.
 */
#include "documents/InsertContent.h"

#include "platform/AppError.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfPicture.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace {

// An SVG drawing has no pixels of its own: it is drawn at its stated size,
// twice over for a sharp print, and kept as the PNG of that.
QImage drawnSvg(const QByteArray &bytes)
{
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid())
        return {};
    QSize size = renderer.defaultSize();
    if (size.isEmpty())
        size = QSize(400, 300);
    // The doubled size is capped at 4000 a side with the proportions kept: 400 × 300 becomes 800 ×
    // 600, while 3000 × 1000 is fitted into 4000 × 2000 and becomes 4000 × 1333.
    size = size.scaled(std::min(size.width() * 2, 4000), std::min(size.height() * 2, 4000), Qt::KeepAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this the parts the drawing leaves bare would
    // show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

bool looksLikeSvg(const QByteArray &bytes)
{
    // The tag is usually near the start; only a file that declares itself XML is searched whole,
    // since a long comment or doctype can push the tag past the first 1024 bytes.
    const QByteArray head = bytes.left(1024);
    return head.contains("<svg") || (head.contains("<?xml") && bytes.contains("<svg"));
}

// Columns that share the table's width share it equally again after a
// column came or went; widths a file gave stay as they were.
void shareColumns(QTextTable *table)
{
    QTextTableFormat format = table->format();
    const QList<QTextLength> old = format.columnWidthConstraints();
    // One fixed or variable width is enough to leave the table alone. An empty list passes the
    // test, so a table without constraints gets equal shares too: with four columns, 25 percent
    // each.
    if (!std::all_of(old.begin(), old.end(),
                     [](const QTextLength &l) { return l.type() == QTextLength::PercentageLength; }))
        return;
    format.setColumnWidthConstraints(
        QList<QTextLength>(table->columns(), QTextLength(QTextLength::PercentageLength, 100.0 / table->columns())));
    table->setFormat(format);
}

// The cells a cursor's selection covers, or the cell at the caret.
struct CellRange
{
    QTextTable *table = nullptr;
    int row = 0, column = 0, rows = 1, columns = 1;
};

CellRange cellsOf(const QTextCursor &caret)
{
    CellRange range;
    range.table = caret.currentTable();
    if (!range.table)
        return range;
    if (caret.hasComplexSelection()) {
        caret.selectedTableCells(&range.row, &range.rows, &range.column, &range.columns);
    } else {
        // For a merged cell, row and column are those of its top left corner and the spans give
        // its extent, so the caret in a cell over rows 1 and 2 gives row 1, rows 2.
        const QTextTableCell cell = range.table->cellAt(caret);
        range.row = cell.row();
        range.column = cell.column();
        range.rows = cell.rowSpan();
        range.columns = cell.columnSpan();
    }
    return range;
}

} // namespace

QTextImageFormat InsertContent::picture(QTextDocument &document, const QByteArray &bytes, const QString &fileName,
                                        qreal textWidth)
{
    const AppError notPicture(QStringLiteral("Soubor „%1“ není obrázek, který Skribolo umí vložit "
                                             "(PNG, JPEG, GIF, BMP nebo SVG).")
                                  .arg(fileName));
    QMimeData data;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is read from the content, not from the file name, so a JPEG named .png is still
    // stored as a JPEG.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format == "png" || format == "jpeg") {
        // Kept as the file's own bytes.
        data.setData(QStringLiteral("image/") + QString::fromLatin1(format), bytes);
    } else {
        const QImage image = looksLikeSvg(bytes) ? drawnSvg(bytes) : QImage::fromData(bytes);
        if (image.isNull())
            throw notPicture;
        data.setImageData(image);
    }
    QTextImageFormat picture = RtfPicture::fromMimeData(document, data);
    if (!picture.isValid())
        throw notPicture;
    if (textWidth > 0 && picture.width() > textWidth) {
        // The height goes first because it needs the old width: 1200 × 600 in a room of 600 gives
        // 600 * 600 / 1200 = 300, and then the width becomes 600.
        picture.setHeight(picture.height() * textWidth / picture.width());
        picture.setWidth(textWidth);
    }
    return picture;
}

QString InsertContent::pictureFilter()
{
    return QStringLiteral("Obrázky (*.png *.jpg *.jpeg *.gif *.bmp *.svg);;Všechny soubory (*)");
}

QSizeF InsertContent::pictureSize(const QTextDocument &document, const QTextImageFormat &format)
{
    // Both sides must be set for the format to decide; otherwise the stored image's own pixels
    // count. A resource that is absent or does not convert to a QImage gives 0 × 0.
    if (format.width() > 0 && format.height() > 0)
        return {format.width(), format.height()};
    const QImage image = document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
    return QSizeF(image.size());
}

QTextImageFormat InsertContent::pictureAt(const QTextCursor &caret, int *position)
{
    // The character after the caret, or the one selected, or the one before.
    QTextCursor probe(caret);
    // A cursor's charFormat() describes the character before it, so the character at index p is
    // probed from p + 1. With the caret at 5 and no selection, position 6 tests character 5 and
    // then position 5 tests character 4.
    for (const int at : {caret.selectionStart() + 1, caret.position()}) {
        if (at < 1 || at >= caret.document()->characterCount())
            continue;
        probe.setPosition(at);
        const QTextImageFormat format = probe.charFormat().toImageFormat();
        // The format alone is not enough, as ordinary text can carry an image format; the
        // character must be the placeholder that stands for an object.
        if (format.isValid() && probe.document()->characterAt(at - 1) == QChar::ObjectReplacementCharacter) {
            if (position)
                *position = at - 1;
            return format;
        }
    }
    // Not `{}`: a default image format counts as a valid one.
    return QTextFormat().toImageFormat();
}

void InsertContent::resizePicture(QTextDocument &document, int position, const QSizeF &size)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    // The new size is set on the format already there, so that the picture's name and other
    // properties survive. The selection spans just the one character, which keeps its neighbours'
    // formats untouched.
    QTextImageFormat format = cursor.charFormat().toImageFormat();
    if (!format.isValid())
        return;
    format.setWidth(size.width());
    format.setHeight(size.height());
    cursor.setCharFormat(format);
}

QTextTable *InsertContent::table(QTextCursor &caret, int rows, int columns)
{
    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // Equal percentages, 50 each for two columns, are also what shareColumns() looks for when it
    // shares the width anew, so `columns` must be above zero.
    format.setColumnWidthConstraints(
        QList<QTextLength>(columns, QTextLength(QTextLength::PercentageLength, 100.0 / columns)));
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(4);
    return caret.insertTable(rows, columns, format);
}

bool InsertContent::canEdit(const QTextCursor &caret, TableEdit edit)
{
    const CellRange range = cellsOf(caret);
    if (!range.table)
        return false;
    switch (edit) {
    // At least one row has to remain, and likewise one column below: Qt drops the whole table when
    // all of them are removed.
    case TableEdit::DeleteRow: return range.rows < range.table->rows();
    case TableEdit::DeleteColumn: return range.columns < range.table->columns();
    case TableEdit::Merge: return caret.hasComplexSelection() && (range.rows > 1 || range.columns > 1);
    case TableEdit::Split: {
        // The range's top left cell decides, and it is the same cell that edit() splits.
        const QTextTableCell cell = range.table->cellAt(range.row, range.column);
        return cell.rowSpan() > 1 || cell.columnSpan() > 1;
    }
    default: return true;
    }
}

void InsertContent::edit(const QTextCursor &caret, TableEdit edit)
{
    if (!canEdit(caret, edit))
        return;
    // The range is taken before anything changes, as its numbers are only right for the table as
    // it stands. A row below goes in at row + rows: for a cell over rows 1 and 2 that is 3, below
    // the whole cell and not through it.
    const CellRange r = cellsOf(caret);
    QTextCursor step(caret);
    step.beginEditBlock();
    switch (edit) {
    case TableEdit::RowAbove: r.table->insertRows(r.row, 1); break;
    case TableEdit::RowBelow: r.table->insertRows(r.row + r.rows, 1); break;
    case TableEdit::ColumnLeft: r.table->insertColumns(r.column, 1); break;
    case TableEdit::ColumnRight: r.table->insertColumns(r.column + r.columns, 1); break;
    case TableEdit::DeleteRow: r.table->removeRows(r.row, r.rows); break;
    case TableEdit::DeleteColumn: r.table->removeColumns(r.column, r.columns); break;
    case TableEdit::Merge: r.table->mergeCells(r.row, r.column, r.rows, r.columns); break;
    case TableEdit::Split: r.table->splitCell(r.row, r.column, 1, 1); break;
    }
    // Done inside the edit block, so that undoing a column also brings back the old widths.
    if (edit == TableEdit::ColumnLeft || edit == TableEdit::ColumnRight || edit == TableEdit::DeleteColumn)
        shareColumns(r.table);
    step.endEditBlock();
}

void InsertContent::pageBreak(QTextCursor &caret)
{
    caret.beginEditBlock();
    caret.removeSelectedText();
    // The paragraph before the caret keeps its own format, with any break it had. Only the new
    // block, where the caret stands after insertBlock(), gets the break before it; the bit
    // operations leave the other page break flags as they were.
    QTextBlockFormat format = caret.blockFormat();
    format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
    caret.insertBlock(format);
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    caret.setBlockFormat(format);
    caret.endEditBlock();
}

QStringList InsertContent::dateTimeTexts(const QDateTime &moment, const QLocale &locale)
{
    const QLocale czech(QLocale::Czech, QLocale::Czechia);
    QStringList texts = {
        czech.toString(moment, QStringLiteral("d. M. yyyy")),
        czech.toString(moment, QStringLiteral("d. MMMM yyyy")),
        czech.toString(moment, QStringLiteral("dddd d. MMMM yyyy")),
        czech.toString(moment, QStringLiteral("d.M.yyyy")),
        czech.toString(moment, QStringLiteral("dd.MM.yyyy")),
        czech.toString(moment, QStringLiteral("yyyy-MM-dd")),
        czech.toString(moment, QStringLiteral("H:mm")),
        czech.toString(moment, QStringLiteral("H:mm:ss")),
        czech.toString(moment, QStringLiteral("d. M. yyyy H:mm")),
    };
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        texts << locale.toString(moment.date(), type) << locale.toString(moment.time(), type)
              << locale.toString(moment, type);
    }
    // Different patterns can give the same text: with a two-digit day and month, d.M.yyyy and
    // dd.MM.yyyy agree. The first of the equal ones stays in its place.
    texts.removeDuplicates();
    texts.removeAll(QString());
    return texts;
}

const QList<QChar> &InsertContent::specialCharacters()
{
    static const QList<QChar> all = {u'–', u'—', u'„', u'“', u'‚', u'‘', u'…', u'§', u'€',
                                     u'×', u'°', u'±', u'©', u'\u00a0', u'®', u'™'};
    return all;
}
