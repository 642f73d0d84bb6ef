/*
 * Writes Qt formats as WordprocessingML properties, the way back from DocxProperties. writeRun()
 * and writeBorders() open and close an element of their own, whereas writeParagraphFlags() and
 * writeParagraphLayout() add children to a pPr that the caller has open, the flags first. The
 * schema fixes the order of the children, so the order of the statements matters throughout.
 * Lengths in pixels become twips, and border widths eighths of a point.
 */
#include "docx/DocxPropertyWriter.h"

#include "archive/NameTable.h"
#include "archive/UnderlineKinds.h"
#include "docx/DocxNames.h"
#include "docx/DocxRevisions.h"
#include "rtf/RtfFormat.h"

#include <QTextFormat>
#include <QXmlStreamWriter>

using namespace DocxNames;

namespace {

// Styles not listed, NoUnderline among them, are written as none by writeRun().
constexpr std::pair<int, const char *> kUnderlines[] = {
    {QTextCharFormat::SingleUnderline, "single"}, {QTextCharFormat::DashUnderline, "dash"},
    {QTextCharFormat::DotLine, "dotted"},         {QTextCharFormat::DashDotLine, "dotDash"},
    {QTextCharFormat::DashDotDotLine, "dotDotDash"}, {QTextCharFormat::WaveUnderline, "wave"},
};

// The key is the exact colour without alpha: 0xffff00 is written as highlight yellow, while
// 0xffff01 has no name and goes out as shd with the fill FFFF01.
constexpr std::pair<QRgb, const char *> kHighlights[] = {
    {0x000000, "black"},    {0x0000ff, "blue"},      {0x00ffff, "cyan"},      {0x00ff00, "green"},
    {0xff00ff, "magenta"},  {0xff0000, "red"},       {0xffff00, "yellow"},    {0xffffff, "white"},
    {0x000080, "darkBlue"}, {0x008080, "darkCyan"},  {0x008000, "darkGreen"}, {0x800080, "darkMagenta"},
    {0x800000, "darkRed"},  {0x808000, "darkYellow"}, {0x808080, "darkGray"}, {0xc0c0c0, "lightGray"},
};

constexpr std::pair<QTextFrameFormat::BorderStyle, const char *> kBorderStyles[] = {
    {QTextFrameFormat::BorderStyle_Solid, "single"},   {QTextFrameFormat::BorderStyle_Double, "double"},
    {QTextFrameFormat::BorderStyle_Dotted, "dotted"},  {QTextFrameFormat::BorderStyle_Dashed, "dashed"},
    {QTextFrameFormat::BorderStyle_DotDash, "dotDash"}, {QTextFrameFormat::BorderStyle_DotDotDash, "dotDotDash"},
    {QTextFrameFormat::BorderStyle_Inset, "inset"},    {QTextFrameFormat::BorderStyle_Outset, "outset"},
    {QTextFrameFormat::BorderStyle_Groove, "threeDEngrave"}, {QTextFrameFormat::BorderStyle_Ridge, "threeDEmboss"},
};

constexpr std::pair<int, const char *> kTabKinds[] = {
    {QTextOption::LeftTab, "left"}, {QTextOption::CenterTab, "center"}, {QTextOption::RightTab, "right"},
    {QTextOption::DelimiterTab, "decimal"},
};
// The index is the tab's leader digit less one, so "1" is dot and "5" middleDot; the order must
// match the table in DocxProperties.
constexpr const char *kTabLeaders[] = {"dot", "hyphen", "underscore", "heavy", "middleDot"};

using NameTable::nameOf;

int twips(qreal pixels)
{
    return RtfFormat::twipsOfPixels(pixels);
}

} // namespace

// Keeps letters and digits, so "Heading 1" becomes "Heading1", and a name with neither gives
// "Style". A reference and the style it points to must both take their id from here, or they will
// not meet.
QString DocxPropertyWriter::styleId(const QString &name)
{
    QString id;
    for (const QChar c : name) {
        if (c.isLetterOrNumber())
            id += c;
    }
    return id.isEmpty() ? QStringLiteral("Style") : id;
}

// Alpha is dropped, as w:color and w:fill have room for six digits only.
QString DocxPropertyWriter::hex(const QColor &colour)
{
    return QString::asprintf("%02X%02X%02X", colour.red(), colour.green(), colour.blue());
}

void DocxPropertyWriter::writeRun(QXmlStreamWriter &xml, const QTextCharFormat &format, bool mark,
                                  const DocxRevisions *revisions)
{
    // A paragraph mark without properties gets no rPr at all; a run gets one even if it stays
    // empty.
    if (mark && format.propertyCount() == 0)
        return;
    xml.writeStartElement(kW, QStringLiteral("rPr"));
    if (const QString style = format.stringProperty(RtfFormat::CharacterStyleNameProperty); !style.isEmpty()) {
        xml.writeEmptyElement(kW, QStringLiteral("rStyle"));
        xml.writeAttribute(kW, QStringLiteral("val"), styleId(style));
    }
    const auto val = [&](const char *name, const QString &value) {
        xml.writeEmptyElement(kW, QString::fromLatin1(name));
        xml.writeAttribute(kW, QStringLiteral("val"), value);
    };
    // An element without val means on. Off is written out as 0, since leaving the element out
    // would let the value of the style through.
    const auto flag = [&](const char *name, bool on) {
        xml.writeEmptyElement(kW, QString::fromLatin1(name));
        if (!on)
            xml.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("0"));
    };
    // The second family is the East Asian font, which is how readChars() stores it. An empty first
    // name leaves out the element as a whole.
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) {
        xml.writeEmptyElement(kW, QStringLiteral("rFonts"));
        xml.writeAttribute(kW, QStringLiteral("ascii"), families.first());
        xml.writeAttribute(kW, QStringLiteral("hAnsi"), families.first());
        xml.writeAttribute(kW, QStringLiteral("cs"), families.first());
        if (families.size() > 1)
            xml.writeAttribute(kW, QStringLiteral("eastAsia"), families.at(1));
    }
    // The file knows only bold or not bold: DemiBold (600) and heavier count as bold, Medium (500)
    // does not.
    if (format.hasProperty(QTextFormat::FontWeight))
        flag("b", format.fontWeight() >= QFont::DemiBold);
    if (format.hasProperty(QTextFormat::FontItalic))
        flag("i", format.fontItalic());
    // A format holds a single capitalization, so at most one of the two elements is written.
    if (format.fontCapitalization() == QFont::AllUppercase)
        flag("caps", true);
    else if (format.fontCapitalization() == QFont::SmallCaps)
        flag("smallCaps", true);
    if (format.hasProperty(QTextFormat::FontStrikeOut))
        flag("strike", format.fontStrikeOut());
    if (format.boolProperty(RtfFormat::HiddenProperty))
        flag("vanish", true);
    // An empty brush stands for the automatic colour, for which no element is written.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        val("color", hex(format.foreground().color()));
    if (format.hasProperty(RtfFormat::RaiseProperty))
        val("position", QString::number(format.intProperty(RtfFormat::RaiseProperty)));
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0) {
        // In half-points, so 10.5 points give 21. szCs repeats the size for complex scripts, which
        // do not look at sz.
        val("sz", QString::number(qRound(format.fontPointSize() * 2)));
        val("szCs", QString::number(qRound(format.fontPointSize() * 2)));
    }
    const QBrush background = format.background();
    const char *highlight = nullptr;
    // Alpha has to be masked off for the colour to match the table. Null means that no highlight
    // has this colour, and shd takes it further down.
    if (background.style() != Qt::NoBrush)
        highlight = nameOf(kHighlights, QRgb(background.color().rgb() & 0xffffff), nullptr);
    if (highlight)
        val("highlight", QString::fromLatin1(highlight));
    if (format.hasProperty(QTextFormat::TextUnderlineStyle) && !RtfFormat::underlineIsHiddenMark(format))
    {
        // keptKind() has the first say; without a kind the Qt style picks the name. A stated style
        // of no underline is written as none, which switches off the underline of a style.
        const UnderlineKinds::Kind *kind = UnderlineKinds::keptKind(format);
        val("u", kind ? QString::fromUtf16(kind->docx) : QString::fromLatin1(nameOf(kUnderlines, int(format.underlineStyle()), "none")));
    }
    // Stands apart from highlight because the schema puts u between the two.
    if (background.style() != Qt::NoBrush && !highlight) {
        xml.writeEmptyElement(kW, QStringLiteral("shd"));
        xml.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("clear"));
        xml.writeAttribute(kW, QStringLiteral("color"), QStringLiteral("auto"));
        xml.writeAttribute(kW, QStringLiteral("fill"), hex(background.color()));
    }
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        val("vertAlign", QStringLiteral("superscript"));
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        val("vertAlign", QStringLiteral("subscript"));
    // The record of a format change is the last child the schema allows in an rPr, so this stays
    // after everything else.
    if (revisions)
        revisions->writeFormatChange(xml, format);
    xml.writeEndElement();
}

// Width, style and brush are each looked up in the cell first and then in the table, so a cell may
// state one and inherit the others. A side without a line is written as nil, not left out.
void DocxPropertyWriter::writeBorders(QXmlStreamWriter &xml, const QTextTableCellFormat &cell, const QTextTableFormat &table)
{
    static constexpr const char *kSides[] = {"top", "bottom", "left", "right"};
    xml.writeStartElement(kW, QStringLiteral("tcBorders"));
    for (int side : {0, 2, 1, 3}) { // the order the schema wants
        // The sums rely on Qt numbering the sides top, bottom, left, right within each group;
        // kSides has the same order.
        const int width = QTextFormat::TableCellTopBorder + side, style = QTextFormat::TableCellTopBorderStyle + side,
                  brush = QTextFormat::TableCellTopBorderBrush + side;
        const qreal w = cell.hasProperty(width) ? cell.doubleProperty(width) : table.border();
        const auto s = cell.hasProperty(style) ? QTextFrameFormat::BorderStyle(cell.intProperty(style)) : table.borderStyle();
        xml.writeEmptyElement(kW, QString::fromLatin1(kSides[side]));
        if (w <= 0 || s == QTextFrameFormat::BorderStyle_None) {
            xml.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("nil"));
            continue;
        }
        xml.writeAttribute(kW, QStringLiteral("val"), QString::fromLatin1(nameOf(kBorderStyles, s, "single")));
        // Pixels at 96 to the inch into eighths of a point: 1 pixel is 0.75 points and gives 6.
        // The clamp holds the result between a quarter of a point and 12 points, the range of w:sz
        // for line borders.
        xml.writeAttribute(kW, QStringLiteral("sz"), QString::number(std::clamp(qRound(w * 6), 2, 96)));
        xml.writeAttribute(kW, QStringLiteral("space"), QStringLiteral("0"));
        const QBrush b = cell.hasProperty(brush) ? cell.brushProperty(brush) : table.borderBrush();
        xml.writeAttribute(kW, QStringLiteral("color"), b.style() == Qt::NoBrush ? QStringLiteral("auto") : hex(b.color()));
    }
    xml.writeEndElement();
}

// Writes only the flags that are on. The schema has these before numPr and the layout after it, so
// a caller with a list number writes it between the two calls.
void DocxPropertyWriter::writeParagraphFlags(QXmlStreamWriter &xml, const QTextBlockFormat &format)
{
    const auto flag = [&](const char *name) { xml.writeEmptyElement(kW, QString::fromLatin1(name)); };
    if (format.boolProperty(RtfFormat::KeepWithNextProperty))
        flag("keepNext");
    if (format.nonBreakableLines())
        flag("keepLines");
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        flag("pageBreakBefore");
}

// left and first are pixels given by the caller, not read from format. With indents false no ind
// is written, not even for a right margin.
void DocxPropertyWriter::writeParagraphLayout(QXmlStreamWriter &xml, const QTextBlockFormat &format, qreal left,
                                              qreal first, bool indents, bool ofStyle)
{
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    if (!tabs.isEmpty()) {
        const QString leaders = format.stringProperty(RtfFormat::TabLeadersProperty);
        xml.writeStartElement(kW, QStringLiteral("tabs"));
        for (qsizetype i = 0; i < tabs.size(); ++i) {
            xml.writeEmptyElement(kW, QStringLiteral("tab"));
            xml.writeAttribute(kW, QStringLiteral("val"), QString::fromLatin1(nameOf(kTabKinds, int(tabs[i].type), "left")));
            // The digit "0" gives -1 and so no leader, as does a tab beyond the end of the string.
            // The test against the size of the table keeps other characters from reading past it.
            const int leader = leaders.size() > i ? leaders.at(i).unicode() - u'1' : -1;
            if (leader >= 0 && leader < int(std::size(kTabLeaders)))
                xml.writeAttribute(kW, QStringLiteral("leader"), QString::fromLatin1(kTabLeaders[leader]));
            xml.writeAttribute(kW, QStringLiteral("pos"), QString::number(twips(tabs[i].position)));
        }
        xml.writeEndElement();
    }
    // One of the three is enough to write both before and after, with an unset margin as 0.
    if (format.hasProperty(QTextFormat::BlockTopMargin) || format.hasProperty(QTextFormat::BlockBottomMargin)
        || format.hasProperty(QTextFormat::LineHeightType)) {
        xml.writeEmptyElement(kW, QStringLiteral("spacing"));
        xml.writeAttribute(kW, QStringLiteral("before"), QString::number(twips(format.topMargin())));
        xml.writeAttribute(kW, QStringLiteral("after"), QString::number(twips(format.bottomMargin())));
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // In 240ths of a line, so 150 per cent gives 360.
            xml.writeAttribute(kW, QStringLiteral("line"), QString::number(qRound(format.lineHeight() * 240 / 100)));
            xml.writeAttribute(kW, QStringLiteral("lineRule"), QStringLiteral("auto"));
            break;
        case QTextBlockFormat::FixedHeight:
            xml.writeAttribute(kW, QStringLiteral("line"), QString::number(twips(format.lineHeight())));
            xml.writeAttribute(kW, QStringLiteral("lineRule"), QStringLiteral("exact"));
            break;
        case QTextBlockFormat::MinimumHeight:
            xml.writeAttribute(kW, QStringLiteral("line"), QString::number(twips(format.lineHeight())));
            xml.writeAttribute(kW, QStringLiteral("lineRule"), QStringLiteral("atLeast"));
            break;
        default:
            if (ofStyle)
                break; // what it does not state comes from the style it is based on
            // Single spacing is stated outright, so that a paragraph does not take over the line
            // height of its style.
            xml.writeAttribute(kW, QStringLiteral("line"), QStringLiteral("240"));
            xml.writeAttribute(kW, QStringLiteral("lineRule"), QStringLiteral("auto"));
        }
    }
    if (indents && (left != 0 || first != 0 || format.rightMargin() != 0)) {
        xml.writeEmptyElement(kW, QStringLiteral("ind"));
        xml.writeAttribute(kW, QStringLiteral("left"), QString::number(twips(left)));
        xml.writeAttribute(kW, QStringLiteral("right"), QString::number(twips(format.rightMargin())));
        // Neither attribute takes the sign: a first of -24 is written as hanging with the twips of
        // 24 pixels.
        if (first < 0)
            xml.writeAttribute(kW, QStringLiteral("hanging"), QString::number(twips(-first)));
        else
            xml.writeAttribute(kW, QStringLiteral("firstLine"), QString::number(twips(first)));
    }
    if (format.hasProperty(QTextFormat::BlockAlignment)) {
        // The mask removes the vertical bits. An alignment with none of the three tested bits
        // counts as left.
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        const char *jc = alignment & Qt::AlignHCenter ? "center"
                         : alignment & Qt::AlignJustify ? "both"
                         : alignment & Qt::AlignRight   ? "right"
                                                        : "left";
        xml.writeEmptyElement(kW, QStringLiteral("jc"));
        xml.writeAttribute(kW, QStringLiteral("val"), QString::fromLatin1(jc));
    }
    if (format.headingLevel() > 0) {
        xml.writeEmptyElement(kW, QStringLiteral("outlineLvl"));
        // Heading levels count from 1 and outline levels from 0, so heading 1 gives 0. Levels
        // above 9 are held at 8, since 9 would mean body text.
        xml.writeAttribute(kW, QStringLiteral("val"), QString::number(std::min(format.headingLevel(), 9) - 1));
    }
}
