// Shared by the RTF suites: documents built in a few lines, and dumps of a
// document that make a failed comparison readable.
#pragma once

#include "rtf/RtfFormat.h"

#include "rtf/RtfFile.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace RtfTest {

// What a run looks like, as the editor sees it.
struct Look
{
    // A default Look is still a concrete look: formatOf writes this family and size into each
    // format it makes, so a run built without a Look is Arial 12 whatever the document's default
    // font is.
    QString family = QStringLiteral("Arial");
    qreal size = 12;
    QColor colour; // invalid: automatic
    QColor background; // invalid: none
    QTextCharFormat::UnderlineStyle underlineStyle = QTextCharFormat::NoUnderline;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    // Zero counts as a stored value, since formatOf stores anything from 0 up; that is why "none"
    // has to be negative.
    int charSet = -1; // -1: none stored
    QString link; // a hyperlink's target
    QFont::Capitalization capitals = QFont::MixedCase;
};

// A document read from RTF, owned by `parent`.
inline QTextDocument *load(const QByteArray &rtf, QObject *parent)
{
    // The parent deletes the document, so a test can use the returned pointer without freeing it.
    auto *document = new QTextDocument(parent);
    RtfFile::load(rtf, *document);
    return document;
}

// The character format of the first occurrence of `text`.
inline QTextCharFormat formatAt(const QTextDocument &document, const QString &text)
{
    // The search starts at the beginning of the document and ignores case, QTextDocument's
    // default. Pick a text whose first occurrence is the run meant: looking for "bold" also stops
    // at an earlier "Bold".
    const QTextCursor found = document.find(text);
    // Text that isn't found gives an empty format rather than a failure, so a test that expects a
    // property to be absent passes here too.
    if (found.isNull())
        return {};
    QTextCursor cursor(found);
    // A cursor reports the format of the character before it, so it has to stand one past the
    // start of the match. For a match at 5 it goes to 6 and reads character 5; at 5 it could
    // report the preceding run's format. Moving it also drops the selection.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

// Turns a Look into the format a run or a paragraph mark gets. Family, size, italic, underline and
// strike-out are written even at their defaults; the other properties are set only when the Look
// asks for them, so hasProperty tells "not set" from "set to the default".
inline QTextCharFormat formatOf(const Look &look)
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{look.family});
    format.setFontPointSize(look.size);
    if (look.colour.isValid())
        format.setForeground(look.colour);
    if (look.bold)
        format.setFontWeight(QFont::Bold);
    format.setFontItalic(look.italic);
    format.setFontUnderline(look.underline);
    format.setFontStrikeOut(look.strikeOut);
    if (look.charSet >= 0)
        RtfFormat::setCharSet(format, look.charSet);
    if (look.capitals != QFont::MixedCase)
        format.setFontCapitalization(look.capitals);
    // A link brings no colour or underline of its own; a Look that wants them must set them too.
    if (!look.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(look.link);
    }
    if (look.background.isValid())
        format.setBackground(look.background);
    // Has to follow setFontUnderline, which writes the same underline style property: the other
    // way round, a wave underline with underline left false would be reset to none.
    if (look.underlineStyle != QTextCharFormat::NoUnderline)
        format.setUnderlineStyle(look.underlineStyle);
    if (look.vertical != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(look.vertical);
    return format;
}

// Builds a document paragraph by paragraph, run by run.
class DocumentBuilder
{
public:
    // The cursor starts at position 0, so the builder is meant for an empty document; text already
    // there would end up behind what is built.
    explicit DocumentBuilder(QTextDocument &document) : m_cursor(&document) {}

    // The mark is the look of the paragraph's own end mark, kept as the block's character format.
    // It doesn't affect the runs, which bring their own Look.
    DocumentBuilder &paragraph(Qt::Alignment alignment = Qt::AlignLeft, const Look &mark = {})
    {
        QTextBlockFormat block;
        block.setAlignment(alignment);
        return paragraph(block, mark);
    }

    DocumentBuilder &paragraph(const QTextBlockFormat &block, const Look &mark = {})
    {
        // A new QTextDocument already holds one empty block. The first call formats that block
        // instead of inserting another, so two calls give two paragraphs, not three with an empty
        // one in front.
        if (m_first) {
            m_cursor.setBlockFormat(block);
            m_cursor.setBlockCharFormat(formatOf(mark));
            m_first = false;
        } else {
            m_cursor.insertBlock(block, formatOf(mark));
        }
        return *this;
    }

    // A run goes into the current paragraph. Before any paragraph() call that is the document's
    // initial block, and the first paragraph() afterwards still formats that block rather than
    // starting a new one. A newline in the text starts a new block; a line separator stays inside
    // the paragraph.
    DocumentBuilder &run(const QString &text, const Look &look = {})
    {
        m_cursor.insertText(text, formatOf(look));
        return *this;
    }

private:
    QTextCursor m_cursor;
    bool m_first = true;
};

inline QString alignmentName(Qt::Alignment alignment)
{
    // Drops the vertical flags so that only the horizontal ones are tested. Left alignment, or
    // none, gives an empty string, which keeps ordinary paragraphs free of a tag.
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("<c>");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("<r>");
    if (alignment & Qt::AlignJustify)
        return QStringLiteral("<j>");
    return QString();
}

// Line breaks as ↵, the invisible characters that carry kept groups as ¤.
inline QString visible(QString text)
{
    return text.replace(QChar::LineSeparator, QStringLiteral("↵"))
        .replace(QChar(RtfFormat::KeptGroupChar), QStringLiteral("¤"));
}

// Text with flags and colours: paragraphs on lines, "<c>" "<r>" "<j>" before
// aligned paragraphs, formatted runs as {flags#colour|text}, line breaks as ↵.
inline QString markup(const QTextDocument &document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString out = alignmentName(block.blockFormat().alignment());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QString flags;
            if (format.fontWeight() >= QFont::DemiBold)
                flags += QLatin1Char('b');
            if (format.fontItalic())
                flags += QLatin1Char('i');
            // Tests the style rather than fontUnderline(), so double-purpose styles such as wave
            // or dotted count as underlined as well. An underline that RtfFormat reports as a
            // hidden mark is left out; hidden text has its own flag, v.
            if (format.underlineStyle() != QTextCharFormat::NoUnderline && !RtfFormat::underlineIsHiddenMark(format))
                flags += QLatin1Char('u');
            if (format.fontStrikeOut())
                flags += QLatin1Char('s');
            if (format.boolProperty(RtfFormat::HiddenProperty))
                flags += QLatin1Char('v');
            // Equal pictures side by side share one fragment with one character each, so the tag
            // is repeated by its length: three give [pict][pict][pict]. Skipping the rest leaves
            // out a picture's colour and any flags gathered above.
            if (format.isImageFormat()) {
                out += QStringLiteral("[pict]").repeated(fragment.length());
                continue;
            }
            // The colour's name begins with #, which sets it off from the letters: bold red text
            // comes out as {b#ff0000|text}. Without a foreground brush the colour is automatic and
            // nothing is added.
            if (format.foreground().style() != Qt::NoBrush)
                flags += format.foreground().color().name();
            // Both strings go into one arg() call, which fills the places in a single pass, so a
            // %1 or %2 in the document's text stays as it is.
            out += flags.isEmpty() ? visible(fragment.text())
                                   : QStringLiteral("{%1|%2}").arg(flags, visible(fragment.text()));
        }
        blocks << out;
    }
    return blocks.join(QLatin1Char('\n'));
}

// One line for a character format. Font attributes are the effective ones, after the document's
// default font is applied, while colours, underline and the RtfFormat properties come from the
// format itself. Bold italic shows as BI--.
inline QString describeLook(const QTextDocument &document, const QTextCharFormat &format)
{
    // Fills what the format leaves unset from the document's default font, so a bare format shows
    // a real family and size.
    const QFont font = format.font().resolve(document.defaultFont());
    QString family = font.families().value(0);
    if (family.isEmpty())
        family = font.family();
    const QString colour = format.foreground().style() == Qt::NoBrush
                               ? QStringLiteral("auto")
                               : format.foreground().color().name();
    // The underline letter and the ul number are separate: the number is the style's enum value,
    // which tells a wave from a single line. Properties after the background are added only when
    // present, so plain runs keep short lines.
    return QStringLiteral("%1 %2pt %3 cs%4 %5%6%7%8 caps%9 ul%10 va%11 bg%12%13")
        .arg(family)
        .arg(font.pointSizeF())
        .arg(colour)
        .arg(RtfFormat::charSet(format))
        .arg(font.weight() >= QFont::DemiBold ? "B" : "-")
        .arg(font.italic() ? "I" : "-")
        .arg(format.fontUnderline() ? "U" : "-")
        .arg(font.strikeOut() ? "S" : "-")
        .arg(int(font.capitalization()))
        .arg(int(format.underlineStyle()))
        .arg(int(format.verticalAlignment()))
        .arg(format.background().style() == Qt::NoBrush ? QStringLiteral("none") : format.background().color().name())
        .arg(format.isAnchor() ? QStringLiteral(" link:") + format.anchorHref() : QString())
        + (format.boolProperty(RtfFormat::HiddenProperty) ? QStringLiteral(" hidden") : QString())
        + (format.hasProperty(RtfFormat::RaiseProperty)
               ? QStringLiteral(" raise%1").arg(format.intProperty(RtfFormat::RaiseProperty))
               : QString())
        + (format.boolProperty(RtfFormat::PageNumberProperty) ? QStringLiteral(" page-number") : QString())
        + (format.isImageFormat() ? QStringLiteral(" picture %1x%2")
                                        .arg(format.toImageFormat().width())
                                        .arg(format.toImageFormat().height())
                                  : QString());
}

// A paragraph's format beyond its alignment, in the file's units (twips).
inline QString describeParagraph(const QTextBlockFormat &format)
{
    QStringList parts;
    const auto twips = [](qreal pixels) { return RtfFormat::twipsOfPixels(pixels); };
    // Left, right and first-line indent are printed together as soon as one is nonzero: a left
    // margin of 720 twips alone gives "indent 720/0/0".
    if (format.leftMargin() || format.rightMargin() || format.textIndent())
        parts << QStringLiteral("indent %1/%2/%3").arg(twips(format.leftMargin())).arg(twips(format.rightMargin()))
                     .arg(twips(format.textIndent()));
    if (format.topMargin() || format.bottomMargin())
        parts << QStringLiteral("space %1/%2").arg(twips(format.topMargin())).arg(twips(format.bottomMargin()));
    if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight && qRound(format.lineHeight()) != 100)
        parts << QStringLiteral("line %1%").arg(format.lineHeight());
    else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight)
        parts << QStringLiteral("line >=%1").arg(twips(format.lineHeight()));
    else if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
        parts << QStringLiteral("line =%1").arg(twips(format.lineHeight()));
    if (format.nonBreakableLines())
        parts << QStringLiteral("keep");
    if (format.boolProperty(RtfFormat::KeepWithNextProperty))
        parts << QStringLiteral("keepnext");
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        parts << QStringLiteral("pagebreak");
    // Runs parallel to the tab positions: character i is the leader of tab i, as a digit counted
    // from 1.
    const QString leaders = format.stringProperty(RtfFormat::TabLeadersProperty);
    for (qsizetype i = 0; i < format.tabPositions().size(); ++i) {
        const QTextOption::Tab tab = format.tabPositions().at(i);
        // '1' gives index 0 and '2' index 1. A '0' gives -1, as does a string shorter than the tab
        // list, and the range check below then prints no leader.
        const int leader = i < leaders.size() ? leaders.at(i).unicode() - u'1' : -1;
        parts << QStringLiteral("tab%1@%2%3")
                     .arg(int(tab.type))
                     .arg(twips(tab.position))
                     .arg(leader >= 0 && leader < int(std::size(RtfFormat::kTabLeaders))
                              ? QStringLiteral(":") + (RtfFormat::kTabLeaders[leader] + 1)
                              : QString());
    }
    return parts.join(QLatin1Char(' '));
}

// Everything the editor keeps, block by block and fragment by fragment; an
// empty paragraph shows the look of its mark.
inline QStringList fullDump(const QTextDocument &document)
{
    QStringList lines;
    int number = 0;
    // Walks all blocks in document order, those inside table cells included, so the numbers run on
    // through tables.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++number) {
        lines << QStringLiteral("block %1 %2 %3")
                     .arg(number)
                     .arg(alignmentName(block.blockFormat().alignment()), describeParagraph(block.blockFormat()));
        // A block's length counts its paragraph separator, so 1 means empty. Such a block has no
        // fragments, and its block character format is the only look to show.
        if (block.length() <= 1)
            lines << QStringLiteral("  (empty) ") + describeLook(document, block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            lines << QStringLiteral("  \"%1\" %2").arg(visible(fragment.text()),
                                                       describeLook(document, fragment.charFormat()));
        }
    }
    return lines;
}

// A small picture encoded as PNG, JPEG..., with a gradient that no encoder
// makes trivial.
inline QByteArray imageBytes(const char *format, int width, int height)
{
    // RGB32 has no transparency, so formats without an alpha channel, such as JPEG, can take the
    // picture too.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Red grows to the right and green downwards. The integer division stays below 255: a
        // width of 4 gives red 0, 63, 127 and 191.
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The pictures of a document, one a line: the kind (the word of its \pict
// group that names its data), the size shown in pixels, the bytes kept, and
// whether the document shows the decoded image or the box standing for one.
inline QStringList pictures(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
            // toImageFormat() gives an invalid format for a fragment of text, which is how text is
            // passed over.
            if (!format.isValid())
                continue;
            const QByteArray data = format.property(RtfFormat::PictureDataProperty).toByteArray();
            const QImage shown = document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
            // Decodes the kept bytes by their content. Data that Qt has no reader for gives a null
            // image, which rules out "shown" below.
            const QImage decoded = QImage::fromData(data);
            // The decoded and the shown image are compared by size alone, not by pixels: a 40x30
            // PNG counts as shown when the document's resource is 40x30 as well. No image resource
            // under the format's name gives "nothing".
            const QString how = shown.isNull()                                     ? QStringLiteral("nothing")
                                : !decoded.isNull() && decoded.size() == shown.size() ? QStringLiteral("shown")
                                                                                    : QStringLiteral("box");
            QString kind;
            for (const QByteArray &word : format.property(RtfFormat::PictureWordsProperty).value<QByteArrayList>()) {
                // The second group may carry a number, as in \wmetafile8; the blip words may not.
                // The anchors make the whole word match, so one that merely contains such a name
                // doesn't count.
                static const QRegularExpression kinds("^\\\\(png|jpeg|emf)blip$|^\\\\(wmetafile|pmmetafile|dibitmap|wbitmap)\\d*$");
                // The first matching word wins; without a match the kind stays empty and the line
                // starts with a space.
                if (kind.isEmpty() && kinds.match(QString::fromLatin1(word)).hasMatch())
                    kind = QString::fromLatin1(word);
            }
            // One fragment can hold several equal pictures, one character each, and each gets its
            // line.
            for (int i = 0; i < it.fragment().length(); ++i) {
                lines << QStringLiteral("%1 %2x%3 %4 %5")
                             .arg(kind)
                             .arg(format.width())
                             .arg(format.height())
                             .arg(data.size())
                             .arg(how);
            }
        }
    }
    return lines;
}

// Lower and upper case tell the letter and Roman styles apart: "roman" against "ROMAN". A style
// not listed gives "?".
inline QString listStyleName(const QTextListFormat &format)
{
    switch (format.style()) {
    case QTextListFormat::ListDisc: return QStringLiteral("disc");
    case QTextListFormat::ListCircle: return QStringLiteral("circle");
    case QTextListFormat::ListSquare: return QStringLiteral("square");
    case QTextListFormat::ListDecimal: return QStringLiteral("decimal");
    case QTextListFormat::ListLowerAlpha: return QStringLiteral("alpha");
    case QTextListFormat::ListUpperAlpha: return QStringLiteral("ALPHA");
    case QTextListFormat::ListLowerRoman: return QStringLiteral("roman");
    case QTextListFormat::ListUpperRoman: return QStringLiteral("ROMAN");
    default: return QStringLiteral("?");
    }
}

// Appends the lines for the range from it to end and calls itself for cells and nested frames. The
// iterator is taken by value, so advancing it leaves the caller's alone.
inline void describeFrame(QTextFrame::iterator it, const QTextFrame::iterator &end, const QString &indent,
                          QStringList &lines)
{
    for (; it != end; ++it) {
        // A QTextTable is also a QTextFrame, so it has to be tested first; as a plain frame it
        // would lose its shape and cells. When the iterator stands on neither, it stands on a
        // block.
        if (const auto *table = qobject_cast<const QTextTable *>(it.currentFrame())) {
            lines << indent + QStringLiteral("table %1x%2").arg(table->rows()).arg(table->columns());
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    // cellAt() returns the same merged cell for each position it covers. Only its
                    // top left position is printed: if cell 0,0 spans two columns, position 0,1
                    // reports column 0 and is skipped.
                    if (cell.row() != row || cell.column() != column)
                        continue;
                    QString line = indent + QStringLiteral("  cell %1,%2").arg(row).arg(column);
                    if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                        line += QStringLiteral(" span %1x%2").arg(cell.rowSpan()).arg(cell.columnSpan());
                    // A fully transparent background counts as none.
                    if (cell.format().background().style() != Qt::NoBrush && cell.format().background().color().alpha())
                        line += QStringLiteral(" bg ") + cell.format().background().color().name();
                    lines << line;
                    // Cell contents are indented four spaces more, so a table within a cell shows
                    // its depth.
                    describeFrame(cell.begin(), cell.end(), indent + QStringLiteral("    "), lines);
                }
            }
        } else if (const QTextFrame *frame = it.currentFrame()) {
            // A frame that isn't a table gets no line of its own; its contents are listed at the
            // same indent.
            describeFrame(frame->begin(), frame->end(), indent, lines);
        } else {
            const QTextBlock block = it.currentBlock();
            QString line = indent;
            if (const QTextList *list = block.textList()) {
                const QTextListFormat format = list->format();
                // Levels count from 0. A list without a stored level takes it from Qt's indent,
                // which starts at 1 for an outermost list: indent 2 is level 1.
                const int level = format.hasProperty(RtfFormat::ListLevelProperty)
                                      ? format.intProperty(RtfFormat::ListLevelProperty)
                                      : format.indent() - 1;
                // itemNumber() counts from 0 within the block's own QTextList, so the first item
                // shows as #1 and a separate list starts again at #1, even with the same style.
                line += QStringLiteral("%1@%2 #%3 ").arg(listStyleName(format)).arg(level).arg(list->itemNumber(block) + 1);
            }
            lines << line + QLatin1Char('"') + visible(block.text()) + QLatin1Char('"');
        }
    }
}

// The document's lists and tables: a line per paragraph, with its list's
// style, level and item number; tables with their shape, merged cells and
// backgrounds, their cells' contents indented below them.
inline QStringList structure(const QTextDocument &document)
{
    QStringList lines;
    // The root frame holds the whole document, so walking it reaches the top-level paragraphs and,
    // by recursion, the tables and frames between them.
    describeFrame(document.rootFrame()->begin(), document.rootFrame()->end(), QString(), lines);
    return lines;
}

} // namespace RtfTest
