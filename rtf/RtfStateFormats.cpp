/*
 * Translates character and paragraph states into Qt formats and caches each under the state it was
 * made from. A state refers to fonts, colours, links and kept words by index, and these are looked
 * up while the format is built. A cached character format therefore has its font and colours baked
 * in, and a change to either table must empty that cache. The references returned point into the
 * hashes, so they hold only until a later call inserts into or clears the same one.
 */
#include "rtf/RtfStateFormats.h"

#include "rtf/RtfControlWords.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfKeptGroups.h"
#include "rtf/RtfStyleReader.h"
#include "rtf/RtfTextDecoder.h"

#include <QFont>
#include <QPoint>
#include <QTextOption>

using RtfReading::CharState;
using RtfReading::ParaState;
using RtfReading::Tab;

// The cache key holds font and colour numbers, not what they stand for, so equal states would go
// on finding formats made from the old tables.
void RtfStateFormats::tablesChanged()
{
    m_charFormats.clear();
}

// Appends, so an entry's position in the list is the number that states refer to. One stated
// component is enough for a colour, the others count as 0: 200, -1, -1 gives (200, 0, 0).
void RtfStateFormats::commitColour()
{
    if (!hasColourEntry())
        m_colours.append(std::nullopt); // the empty entry: automatic colour
    else
        m_colours.append(QColor(qMax(m_entry[0], 0), qMax(m_entry[1], 0), qMax(m_entry[2], 0)));
    m_entry[0] = m_entry[1] = m_entry[2] = -1;
    m_charFormats.clear();
}

const QTextCharFormat &RtfStateFormats::charFormat(const CharState &chars, const RtfTextDecoder &decoder,
                                                    const RtfKeptGroups &kept)
{
    auto it = m_charFormats.constFind(chars);
    if (it != m_charFormats.constEnd())
        return *it;

    QTextCharFormat format;
    if (const RtfTextDecoder::Font *font = decoder.fontOf(chars.font)) {
        if (!font->name.isEmpty())
            format.setFontFamilies(QStringList{font->name});
        if (font->charSet >= 0)
            RtfFormat::setCharSet(format, font->charSet);
    }
    format.setFontPointSize(chars.halfPoints / 2.0);
    // The format gets a size either way, so these bits record which of font and size are mere
    // defaults.
    const int unstated = (chars.font < 0 ? RtfFormat::FontUnstated : 0) | (chars.sizeStated ? 0 : RtfFormat::SizeUnstated);
    if (unstated)
        format.setProperty(RtfFormat::UnstatedFontProperty, unstated);
    // With a table of an empty entry and red, colour 1 sets red, a colour 0 stated by the text is
    // marked automatic, and colour 5 is marked undefined. An empty or undefined colour that came
    // from the style gets neither mark.
    if (chars.colour >= 0 && chars.colour < m_colours.size() && m_colours.at(chars.colour))
        format.setForeground(*m_colours.at(chars.colour));
    else if (chars.colour >= 0 && chars.colour < m_colours.size() && !chars.colourOfStyle)
        format.setProperty(RtfFormat::AutomaticColourProperty, true);
    else if (chars.colour >= m_colours.size() && !chars.colourOfStyle)
        format.setProperty(RtfFormat::UndefinedColourProperty, true);
    if (chars.flags & RtfControl::Bold)
        format.setFontWeight(QFont::Bold);
    if (chars.flags & RtfControl::Italic)
        format.setFontItalic(true);
    if (kept.hasLink(chars.link)) {
        format.setAnchor(true);
        format.setAnchorHref(kept.link(chars.link));
    }
    if (chars.field >= 0) {
        format.setProperty(RtfFormat::FieldProperty, kept.field(chars.field));
        // The index keeps the formats of two fields apart even where their content is equal.
        format.setProperty(RtfFormat::FieldIdProperty, chars.field);
    }
    if (chars.revision >= 0)
        format.setProperty(RtfFormat::RevisionProperty, kept.words(chars.revision));
    if (chars.words >= 0)
        format.setProperty(RtfFormat::CharacterWordsProperty, kept.words(chars.words));
    if (chars.underlineWord >= 0)
        format.setProperty(RtfFormat::UnderlineWordProperty, kept.words(chars.underlineWord));
    if (chars.underline)
        format.setUnderlineStyle(QTextCharFormat::UnderlineStyle(chars.underline));
    if (chars.vertical)
        format.setVerticalAlignment(QTextCharFormat::VerticalAlignment(chars.vertical));
    if (chars.background >= 0 && chars.background < m_colours.size() && m_colours.at(chars.background))
        format.setBackground(*m_colours.at(chars.background));
    if (chars.flags & RtfControl::StrikeOut)
        format.setFontStrikeOut(true);
    // A format holds one capitalization, so full capitals win where both flags are set.
    if (chars.flags & RtfControl::Caps)
        format.setFontCapitalization(QFont::AllUppercase);
    else if (chars.flags & RtfControl::SmallCaps)
        format.setFontCapitalization(QFont::SmallCaps);
    if (chars.raise) {
        // Qt raises by a share of the font's height, RTF by half points.
        format.setBaselineOffset(chars.raise * 100.0 / chars.halfPoints);
        // The share depends on the font size, so the stated half points are kept as well: 6 at a
        // size of 24 gives 25 percent.
        format.setProperty(RtfFormat::RaiseProperty, chars.raise);
    }
    if (chars.flags & RtfControl::Hidden)
        RtfFormat::markHidden(format);
    if (chars.style >= 0)
        format.setProperty(RtfFormat::CharacterStyleProperty, chars.style);
    return *m_charFormats.insert(chars, format);
}

const QTextBlockFormat &RtfStateFormats::blockFormat(const ParaState &para, const RtfKeptGroups &kept,
                                                      const RtfStyleReader &styles)
{
    auto it = m_blockFormats.constFind(para);
    if (it != m_blockFormats.constEnd())
        return *it;
    QTextBlockFormat format;
    if (para.alignment != 0)
        format.setAlignment(Qt::Alignment(para.alignment));
    if (para.left)
        format.setLeftMargin(RtfFormat::pixelsOfTwips(para.left));
    if (para.right)
        format.setRightMargin(RtfFormat::pixelsOfTwips(para.right));
    if (para.first)
        format.setTextIndent(RtfFormat::pixelsOfTwips(para.first));
    if (para.indentsOfList)
        format.setProperty(RtfFormat::ListIndentsProperty, QPoint(para.left, para.first));
    if (para.before)
        format.setTopMargin(RtfFormat::pixelsOfTwips(para.before));
    if (para.after)
        format.setBottomMargin(RtfFormat::pixelsOfTwips(para.after));
    // A spacing of 360 as a multiple gives 360 * 100 / 240 = 150 percent. Otherwise the sign
    // decides: 360 is a minimum height, -360 an exact one, and 0 sets nothing.
    if (para.lineSpacing > 0 && para.lineMultiple)
        format.setLineHeight(para.lineSpacing * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
    else if (para.lineSpacing > 0)
        format.setLineHeight(RtfFormat::pixelsOfTwips(para.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (para.lineSpacing < 0)
        format.setLineHeight(RtfFormat::pixelsOfTwips(-para.lineSpacing), QTextBlockFormat::FixedHeight);
    if (para.keep)
        format.setNonBreakableLines(true);
    if (para.keepNext)
        format.setProperty(RtfFormat::KeepWithNextProperty, true);
    if (para.outline >= 0)
        format.setProperty(RtfFormat::OutlineLevelProperty, para.outline);
    if (para.style >= 0)
        format.setProperty(RtfFormat::ParagraphStyleProperty, para.style);
    // The heading may come from the paragraph's style, even where para.outline is -1 and set no
    // property above.
    if (const int heading = styles.headingOf(para))
        format.setHeadingLevel(heading);
    if (para.words >= 0)
        format.setProperty(RtfFormat::ParagraphWordsProperty, kept.words(para.words));
    if (para.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (!para.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        QString leaders;
        for (const Tab &tab : para.tabs) {
            const auto type = QTextOption::TabType(tab.kind);
            tabs.append(QTextOption::Tab(RtfFormat::pixelsOfTwips(tab.position), type,
                                         type == QTextOption::DelimiterTab ? QChar(u',') : QChar()));
            // One digit for each tab in the same order, so a leader is found by its tab's index:
            // three tabs with leader 1 on the second give 010. A string of zeros is not stored.
            leaders += QChar(u'0' + tab.leader);
        }
        format.setTabPositions(tabs);
        if (leaders.count(u'0') != leaders.size())
            format.setProperty(RtfFormat::TabLeadersProperty, leaders);
    }
    return *m_blockFormats.insert(para, format);
}
