/*
 * Reads the stylesheet's entries into states and fills groups that name a style with what it
 * states. closeEntry() files an entry under its number, as a character style if it has such a
 * number and as a paragraph style otherwise; the apply methods look it up at once, so a style must
 * be read before the text that uses it. Its properties are merged into the group's own state,
 * beside the style number. store() hands the sheet and the styles' formats to the document, while
 * forgetStyles() removes the numbers from tables, paragraphs and runs.
 */
#include "rtf/RtfStyleReader.h"

#include "rtf/RtfFormat.h"
#include "rtf/RtfKeptGroups.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QVariantMap>

using RtfReading::CharState;
using RtfReading::GroupState;
using RtfReading::ParaState;

namespace {

// Each property the group has not stated, from the style.
void fillIn(CharState &chars, const CharState &style)
{
    // A value equal to the default counts as unstated, since nothing else records whether it was
    // written; the size has a flag of its own because 24 may be stated too. Link, field, revision
    // and style number are left as the group has them.
    const CharState none;
    if (chars.font == none.font) chars.font = style.font;
    if (!chars.sizeStated && style.sizeStated) {
        chars.halfPoints = style.halfPoints;
        chars.sizeStated = true;
    }
    if (chars.colour == none.colour && style.colour != none.colour) {
        chars.colour = style.colour;
        chars.colourOfStyle = true;
    }
    if (chars.background == none.background) chars.background = style.background;
    chars.flags |= style.flags;
    if (chars.underline == none.underline) {
        chars.underline = style.underline;
        chars.underlineWord = style.underlineWord;
    }
    if (chars.vertical == none.vertical) chars.vertical = style.vertical;
    if (chars.raise == none.raise) chars.raise = style.raise;
    if (chars.words == none.words) chars.words = style.words;
}

void fillIn(ParaState &para, const ParaState &style)
{
    const ParaState none;
    if (para.alignment == none.alignment) para.alignment = style.alignment;
    if (para.left == none.left) para.left = style.left;
    if (para.right == none.right) para.right = style.right;
    if (para.first == none.first) para.first = style.first;
    if (para.before == none.before) para.before = style.before;
    if (para.after == none.after) para.after = style.after;
    if (para.lineSpacing == none.lineSpacing) {
        // The amount and its meaning go together: a 360 meant as a multiple would otherwise turn
        // into a minimum height.
        para.lineSpacing = style.lineSpacing;
        para.lineMultiple = style.lineMultiple;
    }
    para.keep |= style.keep;
    para.keepNext |= style.keepNext;
    para.pageBreakBefore |= style.pageBreakBefore;
    if (para.tabs.isEmpty()) {
        para.tabs = style.tabs;
        para.tabsOfStyle = !style.tabs.isEmpty();
    }
}

} // namespace

void RtfStyleReader::closeEntry(const GroupState &entry)
{
    // The exchange also empties m_name for the next entry.
    QString name = std::exchange(m_name, QString()).trimmed();
    if (name.endsWith(QLatin1Char(';')))
        name.chop(1);
    if (entry.chars.style >= 0) {
        CharState chars = entry.chars;
        chars.style = -1;
        m_characterStyles.insert(entry.chars.style, chars);
        return;
    }
    Style style{entry.para, entry.chars};
    // Older files name their headings only.
    static const QRegularExpression heading(QStringLiteral("^heading ([1-9])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // "Heading 2;" has lost its semicolon by now and gives outline level 1, unless the entry
    // stated a level itself.
    if (const auto match = heading.match(name); match.hasMatch() && style.para.outline < 0)
        style.para.outline = match.captured(1).toInt() - 1;
    // An entry that states no number has -1 and is filed as paragraph style 0.
    m_paragraphStyles.insert(std::max(entry.para.style, 0), style);
}

void RtfStyleReader::applyParagraphStyle(GroupState &group, int number)
{
    group.para.style = number;
    const auto style = m_paragraphStyles.constFind(number);
    if (style == m_paragraphStyles.constEnd())
        return;
    fillIn(group.para, style->para);
    // The characters are remembered before and after the style's part goes in, so that
    // leaveParagraphStyle() can take that part back.
    m_unstyled = group.chars;
    fillIn(group.chars, style->chars);
    m_styled = group.chars;
    m_styledValid = true;
}

void RtfStyleReader::leaveParagraphStyle(GroupState &group)
{
    // If a character property was changed in between, the states differ and the group keeps all it
    // has, the style's part included.
    if (m_styledValid && group.chars == m_styled)
        group.chars = m_unstyled;
    m_styledValid = false;
}

void RtfStyleReader::applyCharacterStyle(CharState &chars, int number) const
{
    chars.style = number;
    const auto style = m_characterStyles.constFind(number);
    if (style != m_characterStyles.constEnd())
        fillIn(chars, *style);
}

int RtfStyleReader::headingOf(const ParaState &para) const
{
    // The paragraph's own level comes first, then its style's; 0 to 5 become headings 1 to 6, and
    // 0 is returned for no heading.
    int outline = para.outline;
    if (outline < 0 && para.style >= 0) {
        const auto style = m_paragraphStyles.constFind(para.style);
        if (style != m_paragraphStyles.constEnd())
            outline = style->para.outline;
    }
    // Level 9 is body text; Qt shows six heading levels.
    return outline >= 0 && outline < 6 ? outline + 1 : 0;
}

bool RtfStyleReader::keepStylesheet(QByteArrayView group, int unicodeSkip)
{
    // A second stylesheet would give the style numbers other meanings.
    const QByteArray bytes = RtfKeptGroups::escapeEightBit(group);
    if (!m_stylesheet.isEmpty() || !RtfKeptGroups::isKeepable(bytes, "stylesheet", true, true))
        return false;
    m_stylesheet = bytes;
    // Names by \u are followed by as many fallback bytes as the file said;
    // ours says one.
    if (unicodeSkip != 1)
        m_stylesheet.insert(m_stylesheet.indexOf("stylesheet") + 10, "\\uc" + QByteArray::number(unicodeSkip));
    return true;
}

void RtfStyleReader::store(QTextDocument &document,
                           const std::function<QTextBlockFormat(const ParaState &)> &blockFormat,
                           const std::function<QTextCharFormat(const CharState &)> &charFormat) const
{
    if (m_stylesheet.isEmpty())
        return;
    document.setProperty(RtfFormat::StylesheetProperty, m_stylesheet);
    // The prefixes keep the two numberings apart: paragraph style 1 is s1, character style 1 is
    // cs1.
    QVariantMap formats;
    for (auto it = m_paragraphStyles.cbegin(); it != m_paragraphStyles.cend(); ++it)
        formats.insert(QStringLiteral("s%1").arg(it.key()), QVariant::fromValue(QTextFormat(blockFormat(it->para))));
    for (auto it = m_characterStyles.cbegin(); it != m_characterStyles.cend(); ++it)
        formats.insert(QStringLiteral("cs%1").arg(it.key()), QVariant::fromValue(QTextFormat(charFormat(*it))));
    document.setProperty(RtfFormat::StyleFormatsProperty, formats);
}

namespace {

// Descends into child frames, so that a table inside another table's cell is reached too.
void forgetTableStyles(QTextFrame *frame)
{
    for (QTextFrame *child : frame->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(child);
        if (table && table->format().hasProperty(RtfFormat::TableStyleProperty)) {
            QTextTableFormat format = table->format();
            format.clearProperty(RtfFormat::TableStyleProperty);
            table->setFormat(format);
        }
        forgetTableStyles(child);
    }
}

} // namespace

void RtfStyleReader::forgetStyles(QTextDocument &document)
{
    forgetTableStyles(document.rootFrame());
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (QTextBlockFormat format = block.blockFormat(); format.hasProperty(RtfFormat::ParagraphStyleProperty)) {
            format.clearProperty(RtfFormat::ParagraphStyleProperty);
            QTextCursor(block).setBlockFormat(format);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(RtfFormat::CharacterStyleProperty))
                continue;
            format.clearProperty(RtfFormat::CharacterStyleProperty);
            // The first call drops the old selection, the second stretches a new one over the
            // fragment. setCharFormat() replaces the whole format, hence the copy that lacks just
            // the style number.
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}
