/*
 * Reads rPr, pPr and border elements into Qt formats. readChars() and readBlock() start on an
 * element and follow the stream to the end at the same depth, setting only what is stated, so that
 * a style, a numbering level and a paragraph can be laid over one another in one format. Words
 * such as "both" or "dotDash" go through the tables at the top, numbers through number().
 * readBlock() hands the rPr of the paragraph mark to readChars(). Both add to losses and never
 * clear it. Paragraph lengths arrive in twips and are stored in pixels.
 */
#include "docx/DocxProperties.h"

#include "archive/NameTable.h"
#include "archive/PackageXml.h"
#include "archive/UnderlineKinds.h"
#include "docx/DocxNames.h"
#include "docx/DocxRevisions.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QColor>

using namespace DocxNames;

namespace {

// Cuts towards zero, so "12.7" gives 12. The limit keeps the value within the range of int. Empty
// text and words give the fallback, and so does "nan", because a comparison with it is false.
int number(QStringView text, int fallback = 0)
{
    bool ok = false;
    const double value = text.toDouble(&ok); // some writers give fractions
    return ok && std::abs(value) < 1e8 ? int(value) : fallback;
}

// A toggle (<w:b/>, <w:b w:val="false"/>).
bool isOn(const PackageXml &xml)
{
    // An absent val reads as empty and means on; so does any value other than the four listed.
    const QStringView value = xml.attribute(W, u"val");
    return value.isEmpty() || !(value == u"0" || value == u"false" || value == u"off" || value == u"none");
}

using NameTable::lookUp;
using NameTable::Named;

// Values that map straight to a Qt underline style. readChars() looks in UnderlineKinds first and
// comes here for the rest.
constexpr Named kUnderlines[] = {
    {u"none", QTextCharFormat::NoUnderline},
    {u"single", QTextCharFormat::SingleUnderline},
    {u"dash", QTextCharFormat::DashUnderline},
    {u"dotted", QTextCharFormat::DotLine},
    {u"dotDash", QTextCharFormat::DashDotLine},
    {u"dotDotDash", QTextCharFormat::DashDotDotLine},
    {u"wave", QTextCharFormat::WaveUnderline},
};

// Colours as 0xRRGGBB; readChars() adds the alpha. DocxPropertyWriter holds the same pairs the
// other way round, so the two tables should change together.
constexpr Named kHighlights[] = {
    {u"black", 0x000000},     {u"blue", 0x0000ff},      {u"cyan", 0x00ffff},        {u"green", 0x00ff00},
    {u"magenta", 0xff00ff},   {u"red", 0xff0000},       {u"yellow", 0xffff00},      {u"white", 0xffffff},
    {u"darkBlue", 0x000080},  {u"darkCyan", 0x008080},  {u"darkGreen", 0x008000},   {u"darkMagenta", 0x800080},
    {u"darkRed", 0x800000},   {u"darkYellow", 0x808000}, {u"darkGray", 0x808080},   {u"lightGray", 0xc0c0c0},
};

// start and end are taken as left and right whatever the direction of the text, and distribute
// becomes plain justification.
constexpr Named kAlignments[] = {
    {u"left", Qt::AlignLeft},     {u"start", Qt::AlignLeft},     {u"center", Qt::AlignHCenter},
    {u"right", Qt::AlignRight},   {u"end", Qt::AlignRight},      {u"both", Qt::AlignJustify},
    {u"distribute", Qt::AlignJustify},
};

constexpr Named kTabKinds[] = {
    {u"left", QTextOption::LeftTab},   {u"start", QTextOption::LeftTab},   {u"center", QTextOption::CenterTab},
    {u"right", QTextOption::RightTab}, {u"end", QTextOption::RightTab},    {u"decimal", QTextOption::DelimiterTab},
};

// In the order of RtfFormat::kTabLeaders.
constexpr const char16_t *kTabLeaders[] = {u"dot", u"hyphen", u"underscore", u"heavy", u"middleDot"};

// thick shares the solid style with single; how heavy the line is comes from w:sz alone.
constexpr Named kBorderStyles[] = {
    {u"single", QTextFrameFormat::BorderStyle_Solid},   {u"thick", QTextFrameFormat::BorderStyle_Solid},
    {u"double", QTextFrameFormat::BorderStyle_Double},  {u"dotted", QTextFrameFormat::BorderStyle_Dotted},
    {u"dashed", QTextFrameFormat::BorderStyle_Dashed},  {u"dotDash", QTextFrameFormat::BorderStyle_DotDash},
    {u"dotDotDash", QTextFrameFormat::BorderStyle_DotDotDash},
};

std::optional<QColor> colourOf(QStringView hex)
{
    if (hex.size() != 6 || hex == u"auto")
        return std::nullopt;
    bool ok = false;
    const uint rgb = hex.toUInt(&ok, 16);
    return ok ? std::optional<QColor>(QColor::fromRgb(QRgb(0xff000000u | rgb))) : std::nullopt;
}

// A side is a number from 0 to 3: top, bottom, left, right. Both arrays follow that order, and so
// do Qt's width, style and brush properties, which is why a side can be added to the top property
// of each group.
constexpr int kSideProperties[] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellBottomBorder,
                                   QTextFormat::TableCellLeftBorder, QTextFormat::TableCellRightBorder};
constexpr const char16_t *kSideNames[][2] = {{u"top", u"top"}, {u"bottom", u"bottom"}, {u"left", u"start"},
                                             {u"right", u"end"}};

// A border element (<w:top w:val="single" w:sz="4" w:color="000000"/>) into
// a cell format's side.
void readBorder(const PackageXml &xml, QTextTableCellFormat &cell, int side)
{
    const int offset = kSideProperties[side] - QTextFormat::TableCellTopBorder;
    // For a style in the table the width goes from eighths of a point to pixels at 96 to the inch:
    // a w:sz of 4, also the fallback, is half a point and gives 4 / 6.0, about 0.67 pixels. A size
    // of 0 is raised to 1, so a stated line keeps some width.
    const auto style = lookUp(kBorderStyles, xml.attribute(W, u"val"));
    if (!style) {
        // nil, none and other values outside the table are stored as width 0 and style None, not
        // left out. The side then counts as stated, and copySide() passes it on like a visible
        // one.
        cell.setProperty(QTextFormat::TableCellTopBorder + offset, 0.0);
        cell.setProperty(QTextFormat::TableCellTopBorderStyle + offset, QTextFrameFormat::BorderStyle_None);
        return;
    }
    // Eighths of a point.
    cell.setProperty(QTextFormat::TableCellTopBorder + offset,
                     std::max(1, number(xml.attribute(W, u"sz"), 4)) / 6.0);
    cell.setProperty(QTextFormat::TableCellTopBorderStyle + offset, *style);
    cell.setProperty(QTextFormat::TableCellTopBorderBrush + offset,
                     QBrush(colourOf(xml.attribute(W, u"color")).value_or(QColor(Qt::black))));
}

// Gives -1 for names that are no outer side, insideH and insideV among them; readBorders() then
// tests for those itself.
int sideOf(QStringView name)
{
    for (int side = 0; side < 4; ++side) {
        if (name == kSideNames[side][0] || name == kSideNames[side][1])
            return side;
    }
    return -1;
}

} // namespace

int DocxProperties::number(QStringView text, int fallback)
{
    // The leading colons reach the function in the unnamed namespace. Without them the name would
    // mean this very method, which would call itself without end; isOn() below needs them too.
    return ::number(text, fallback);
}

bool DocxProperties::isOn(const PackageXml &xml)
{
    return ::isOn(xml);
}

std::optional<QColor> DocxProperties::colour(QStringView hex)
{
    return colourOf(hex);
}

std::optional<Qt::Alignment> DocxProperties::alignment(QStringView name)
{
    const auto value = lookUp(kAlignments, name);
    // An unknown name gives none rather than left, so a caller can keep the alignment it has.
    return value ? std::optional<Qt::Alignment>(Qt::Alignment(*value)) : std::nullopt;
}

// Lays the stated properties over format; what the rPr does not mention keeps its value. Toggles
// are stored when off as well, so that a run can undo the bold or italic of its style.
void DocxProperties::readChars(PackageXml &xml, QTextCharFormat &format, unsigned &losses, QString *style)
{
    // The element's own end is the one that comes at this depth, so the ends of its children do
    // not stop the loop. An empty element ends at once.
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart() || xml.namespaceUri() != W)
            continue;
        const QStringView name = xml.name();
        if (name == u"rFonts") {
            // The text's font, and the one for East Asian scripts after it,
            // where Qt looks when the first has no glyph.
            QString family = xml.attribute(W, u"ascii").toString();
            if (family.isEmpty())
                family = xml.attribute(W, u"hAnsi").toString();
            const QString asian = xml.attribute(W, u"eastAsia").toString();
            // Each attribute replaces one place in the list and keeps the other. With Arial and
            // SimSun set before, ascii Calibri gives Calibri and SimSun. eastAsia alone on an
            // empty list gives the same name twice, and the check below drops the second, as it
            // does an empty one.
            QStringList families = format.fontFamilies().toStringList();
            if (!family.isEmpty())
                families = QStringList{family, families.value(1)};
            if (!asian.isEmpty())
                families = QStringList{families.value(0, asian), asian};
            if (families.size() == 2 && (families.at(1).isEmpty() || families.at(1) == families.at(0)))
                families.removeLast();
            if (!families.isEmpty())
                format.setFontFamilies(families);
        } else if (name == u"b") {
            format.setFontWeight(isOn(xml) ? QFont::Bold : QFont::Normal);
        } else if (name == u"i") {
            format.setFontItalic(isOn(xml));
        } else if (name == u"strike" || name == u"dstrike") {
            format.setFontStrikeOut(isOn(xml));
        } else if (name == u"caps") {
            format.setFontCapitalization(isOn(xml) ? QFont::AllUppercase : QFont::MixedCase);
        } else if (name == u"smallCaps") {
            format.setFontCapitalization(isOn(xml) ? QFont::SmallCaps : QFont::MixedCase);
        } else if (name == u"vanish") {
            format.setProperty(RtfFormat::HiddenProperty, isOn(xml));
        } else if (name == u"u") {
            const QStringView value = xml.attribute(W, u"val");
            // UnderlineKinds has the first say; only a value it lacks goes on to the plain Qt
            // styles.
            const auto *kind = std::find_if(std::begin(UnderlineKinds::kKinds), std::end(UnderlineKinds::kKinds),
                                            [&](const UnderlineKinds::Kind &k) { return value == k.docx; });
            if (kind != std::end(UnderlineKinds::kKinds)) {
                UnderlineKinds::apply(format, *kind);
            } else {
                const auto style = lookUp(kUnderlines, value);
                if (!style)
                    losses |= RtfLoss::CharFormatting; // one no format names: single
                format.setUnderlineStyle(QTextCharFormat::UnderlineStyle(style.value_or(QTextCharFormat::SingleUnderline)));
                // The property may still be there from a format laid down before, and a plain
                // style must not keep it.
                format.clearProperty(RtfFormat::UnderlineWordProperty);
            }
        } else if (name == u"vertAlign") {
            const QStringView value = xml.attribute(W, u"val");
            // Any other value, baseline among them, sets normal, which undoes the superscript or
            // subscript of a style.
            format.setVerticalAlignment(value == u"superscript" ? QTextCharFormat::AlignSuperScript
                                        : value == u"subscript" ? QTextCharFormat::AlignSubScript
                                                                : QTextCharFormat::AlignNormal);
        } else if (name == u"position") {
            // Half-points, kept as read; DocxPropertyWriter writes the number back without
            // converting it.
            format.setProperty(RtfFormat::RaiseProperty, number(xml.attribute(W, u"val")));
        } else if (name == u"sz") {
            const int halfPoints = number(xml.attribute(W, u"val"));
            // The largest size taken is 3276 half-points, 1638 points. Beyond it, and for the 0
            // that number() gives for nonsense, the earlier size stays.
            if (halfPoints > 0 && halfPoints < 3277)
                format.setFontPointSize(halfPoints / 2.0);
        } else if (name == u"color") {
            const auto colour = colourOf(xml.attribute(W, u"val"));
            // auto sets an empty brush instead of leaving the property alone, which lifts a colour
            // that came from a style.
            format.setForeground(colour ? QBrush(*colour) : QBrush());
        } else if (name == u"highlight") {
            const auto rgb = lookUp(kHighlights, xml.attribute(W, u"val"));
            format.setBackground(rgb ? QBrush(QColor::fromRgb(QRgb(0xff000000u | uint(*rgb)))) : QBrush());
        } else if (name == u"shd") {
            // Uses the same background as highlight, so the later of the two in the rPr holds. A
            // fill of auto changes nothing.
            if (const auto colour = colourOf(xml.attribute(W, u"fill")))
                format.setBackground(*colour);
        } else if (name == u"rStyle") {
            if (style)
                *style = xml.attribute(W, u"val").toString();
        } else if (name == u"rPrChange") {
            DocxRevisions::noteFormatChange(xml, format, losses);
        } else if (name == u"ins" || name == u"del" || name == u"moveFrom" || name == u"moveTo") {
            losses |= RtfLoss::Revisions; // a paragraph's end inserted or deleted
        } else if (name == u"spacing" || name == u"w" || name == u"effect" || name == u"outline"
                   || name == u"shadow" || name == u"emboss" || name == u"imprint" || name == u"bdr") {
            // Only the elements named here are reported; one that no branch knows goes by without
            // a mark in losses.
            losses |= RtfLoss::CharFormatting;
        }
    }
}

// The pointers are optional, and a null one means the caller has no use for the value. Without a
// numPr, numId and level are not touched, so a caller that reads them has to set them first.
void DocxProperties::readBlock(PackageXml &xml, QTextBlockFormat &format, unsigned &losses, QTextCharFormat *mark,
                               QString *style, int *numId, int *level)
{
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart() || xml.namespaceUri() != W)
            continue;
        const QStringView name = xml.name();
        if (name == u"pStyle") {
            if (style)
                *style = xml.attribute(W, u"val").toString();
        } else if (name == u"jc") {
            if (const auto alignment = lookUp(kAlignments, xml.attribute(W, u"val")))
                format.setAlignment(Qt::Alignment(*alignment));
        } else if (name == u"ind") {
            // start is read after left, and end after right, so the later name wins where both
            // stand. An absent attribute leaves the margin as it was.
            for (const char16_t *key : {u"left", u"start"}) {
                if (xml.hasAttribute(W, key))
                    format.setLeftMargin(RtfFormat::pixelsOfTwips(number(xml.attribute(W, key))));
            }
            for (const char16_t *key : {u"right", u"end"}) {
                if (xml.hasAttribute(W, key))
                    format.setRightMargin(RtfFormat::pixelsOfTwips(number(xml.attribute(W, key))));
            }
            if (xml.hasAttribute(W, u"firstLine"))
                format.setTextIndent(RtfFormat::pixelsOfTwips(number(xml.attribute(W, u"firstLine"))));
            // Comes after firstLine because hanging overrides it when both are given. The indent
            // is stored as a negative one, the form DocxPropertyWriter turns back into hanging.
            if (xml.hasAttribute(W, u"hanging"))
                format.setTextIndent(-RtfFormat::pixelsOfTwips(number(xml.attribute(W, u"hanging"))));
        } else if (name == u"spacing") {
            if (xml.hasAttribute(W, u"before"))
                format.setTopMargin(RtfFormat::pixelsOfTwips(number(xml.attribute(W, u"before"))));
            if (xml.hasAttribute(W, u"after"))
                format.setBottomMargin(RtfFormat::pixelsOfTwips(number(xml.attribute(W, u"after"))));
            if (xml.hasAttribute(W, u"line")) {
                // Without exact or atLeast the value counts in 240ths of a line: 360 gives 150 per
                // cent, and 240 is single spacing, stored as no line height at all. The rule has
                // to be tested first, since 240 with exact is a fixed height of 12 points. A
                // proportional value of 0 or less is ignored.
                const int line = number(xml.attribute(W, u"line"));
                const QStringView rule = xml.attribute(W, u"lineRule");
                if (rule == u"exact")
                    format.setLineHeight(RtfFormat::pixelsOfTwips(std::abs(line)), QTextBlockFormat::FixedHeight);
                else if (rule == u"atLeast")
                    format.setLineHeight(RtfFormat::pixelsOfTwips(line), QTextBlockFormat::MinimumHeight);
                else if (line == 240)
                    format.clearProperty(QTextFormat::LineHeight), format.clearProperty(QTextFormat::LineHeightType);
                else if (line > 0)
                    format.setLineHeight(line * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
            }
        } else if (name == u"outlineLvl") {
            // 9 is body text; 0 to 8 the levels of headings.
            const int outline = number(xml.attribute(W, u"val"), 9);
            // Cleared for 9 and for values out of range, so that a paragraph can drop the outline
            // level of its style.
            if (outline >= 0 && outline < 9)
                format.setProperty(RtfFormat::OutlineLevelProperty, outline);
            else
                format.clearProperty(RtfFormat::OutlineLevelProperty);
        } else if (name == u"keepNext") {
            format.setProperty(RtfFormat::KeepWithNextProperty, isOn(xml));
        } else if (name == u"keepLines") {
            format.setNonBreakableLines(isOn(xml));
        } else if (name == u"pageBreakBefore") {
            format.setPageBreakPolicy(isOn(xml) ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
        } else if (name == u"tabs") {
            // Starts from an empty list, so the tabs here replace those the format had. leaders
            // gets one character for each tab kept, so that both stay in step: "0" for no leader,
            // otherwise the index in kTabLeaders plus one. A dotted tab followed by a plain one
            // gives "10".
            QList<QTextOption::Tab> tabs;
            QString leaders;
            const int tabsDepth = xml.depth();
            while (xml.next() && !(xml.isEnd() && xml.depth() == tabsDepth)) {
                if (!xml.isStart() || !xml.is(W, u"tab"))
                    continue;
                const auto kind = lookUp(kTabKinds, xml.attribute(W, u"val"));
                if (!kind)
                    continue; // clear, bar, num
                const auto type = QTextOption::TabType(*kind);
                tabs.append(QTextOption::Tab(RtfFormat::pixelsOfTwips(number(xml.attribute(W, u"pos"))), type,
                                             type == QTextOption::DelimiterTab ? QChar(u',') : QChar()));
                QChar leader = u'0';
                for (size_t i = 0; i < std::size(kTabLeaders); ++i) {
                    if (xml.attribute(W, u"leader") == kTabLeaders[i])
                        leader = QChar(char16_t(u'1' + i));
                }
                leaders += leader;
            }
            format.setTabPositions(tabs);
            // Nothing but zeros, or no tabs at all, means there is no leader to remember, and the
            // property goes.
            if (leaders.count(u'0') != leaders.size())
                format.setProperty(RtfFormat::TabLeadersProperty, leaders);
            else
                format.clearProperty(RtfFormat::TabLeadersProperty);
        } else if (name == u"numPr") {
            const int numDepth = xml.depth();
            while (xml.next() && !(xml.isEnd() && xml.depth() == numDepth)) {
                // The level is held to 0 to 8, the nine levels a list has, so a wild value cannot
                // lead outside them.
                if (xml.isStart() && xml.is(W, u"numId") && numId)
                    *numId = number(xml.attribute(W, u"val"));
                else if (xml.isStart() && xml.is(W, u"ilvl") && level)
                    *level = std::clamp(number(xml.attribute(W, u"val")), 0, 8);
            }
        } else if (name == u"rPr") {
            // Without a mark the rPr must be skipped, not walked into: its spacing and shd have
            // the names of paragraph properties and would be taken for them.
            if (mark)
                readChars(xml, *mark, losses);
            else
                xml.skipElement();
        } else if (name == u"pPrChange") {
            losses |= RtfLoss::Revisions; // a paragraph's former properties are not kept
            // It holds a pPr of its own, whose old jc or ind would otherwise overwrite the current
            // ones.
            xml.skipElement();
        } else if (name == u"sectPr") {
            losses |= RtfLoss::PageSetup; // a section before the last: there is one page setup
            xml.skipElement();
        } else if (name == u"pBdr" || name == u"shd" || name == u"framePr") {
            losses |= RtfLoss::ParagraphFormatting;
            xml.skipElement();
        }
    }
}

// The width decides: without it the side counts as not stated, and nothing is copied. With it,
// style and brush follow where they are set, and the target keeps its own otherwise. The sides may
// differ: an inner line kept as a top border becomes the bottom of a cell with fromSide 0 and
// toSide 1.
void DocxProperties::copySide(const QTextTableCellFormat &from, int fromSide, QTextTableCellFormat &to, int toSide)
{
    if (!from.hasProperty(QTextFormat::TableCellTopBorder + fromSide))
        return;
    for (int base : {int(QTextFormat::TableCellTopBorder), int(QTextFormat::TableCellTopBorderStyle),
                     int(QTextFormat::TableCellTopBorderBrush)}) {
        if (from.hasProperty(base + fromSide))
            to.setProperty(base + toSide, from.property(base + fromSide));
    }
}

// Sides the element lacks stay as they were in the formats. With a null inside, insideH and
// insideV are passed over.
void DocxProperties::readBorders(PackageXml &xml, QTextTableCellFormat &edges, QTextTableCellFormat *inside)
{
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart())
            continue;
        if (const int side = sideOf(xml.name()); side >= 0)
            readBorder(xml, edges, side);
        else if (inside && xml.name() == u"insideH")
            readBorder(xml, *inside, 0);
        else if (inside && xml.name() == u"insideV")
            readBorder(xml, *inside, 2);
    }
}
