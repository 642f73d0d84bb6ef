/*
 * Turns a numbering part into Qt list formats in two stages. Reading fills three tables: the
 * levels of each abstract definition, the definition each number refers to, and the starts a
 * number overrides. A lookup then follows a paragraph's number to its definition, picks the level,
 * and builds the format from it. The part must therefore be read before lists are asked for.
 * Whatever Qt cannot show is noted in the caller's loss flags.
 */
#include "docx/DocxNumberingReader.h"

#include "archive/PackageXml.h"
#include "docx/DocxNames.h"
#include "docx/DocxProperties.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

using namespace DocxNames;

void DocxNumberingReader::read(PackageXml &xml, unsigned &losses)
{
    QString abstractId;
    std::vector<Level> *levels = nullptr;
    int levelIndex = -1;
    int numId = -1;
    while (xml.next()) {
        if (xml.isEnd() && xml.is(W, u"abstractNum")) {
            // Cleared so that a level nested in a later number's override is not written into the
            // last abstract definition.
            levels = nullptr;
            continue;
        }
        if (!xml.isStart() || xml.namespaceUri() != W)
            continue;
        const QStringView name = xml.name();
        if (name == u"abstractNum") {
            abstractId = xml.attribute(W, u"abstractNumId").toString();
            levels = &m_abstract[abstractId];
            // Nine levels exist from the start, so an index clamped to 0 to 8 is in range, and a
            // level the file leaves out counts in decimal from 1.
            levels->assign(9, Level());
        } else if (name == u"lvl" && levels) {
            levelIndex = std::clamp(DocxProperties::number(xml.attribute(W, u"ilvl")), 0, 8);
        } else if (levels && levelIndex >= 0 && name == u"numFmt") {
            (*levels)[size_t(levelIndex)].format = xml.attribute(W, u"val").toString();
        } else if (levels && levelIndex >= 0 && name == u"lvlText") {
            (*levels)[size_t(levelIndex)].text = xml.attribute(W, u"val").toString();
        } else if (levels && levelIndex >= 0 && name == u"start") {
            (*levels)[size_t(levelIndex)].start = DocxProperties::number(xml.attribute(W, u"val"), 1);
        } else if (levels && levelIndex >= 0 && name == u"pPr") {
            DocxProperties::readBlock(xml, (*levels)[size_t(levelIndex)].block, losses);
        } else if (levels && levelIndex >= 0 && name == u"rPr") {
            xml.skipElement();
        } else if (name == u"num") {
            numId = DocxProperties::number(xml.attribute(W, u"numId"), -1);
        } else if (name == u"abstractNumId" && numId >= 0) {
            m_nums.insert(numId, xml.attribute(W, u"val").toString());
        } else if (name == u"lvlOverride" && numId >= 0) {
            // Remembers the level for the startOverride nested inside, which does not name one
            // itself.
            levelIndex = std::clamp(DocxProperties::number(xml.attribute(W, u"ilvl")), 0, 8);
        } else if (name == u"startOverride" && numId >= 0) {
            m_startOverrides[numId].insert(levelIndex, DocxProperties::number(xml.attribute(W, u"val"), 1));
        }
    }
}

std::optional<QTextListFormat> DocxNumberingReader::list(int numId, int level, QTextBlockFormat &block,
                                                        unsigned &losses) const
{
    const auto abstract = m_abstract.constFind(m_nums.value(numId));
    if (numId <= 0 || abstract == m_abstract.constEnd())
        return std::nullopt;
    // The level must be 0 to 8, as at() throws beyond the nine stored.
    const Level &definition = abstract->at(size_t(level));
    // Merging the paragraph's format over the level's lets the paragraph's own settings win. The
    // block keeps the result even when no list is returned below.
    QTextBlockFormat indented = definition.block;
    indented.merge(block);
    block = indented;
    // A level that shows no number (headings tied to the outline, often):
    // the paragraphs are no list items to the eye.
    if (definition.format == u"none" && definition.text.isEmpty())
        return std::nullopt;
    static constexpr std::pair<const char16_t *, QTextListFormat::Style> kStyles[] = {
        {u"decimal", QTextListFormat::ListDecimal},        {u"upperRoman", QTextListFormat::ListUpperRoman},
        {u"lowerRoman", QTextListFormat::ListLowerRoman},  {u"upperLetter", QTextListFormat::ListUpperAlpha},
        {u"lowerLetter", QTextListFormat::ListLowerAlpha}, {u"bullet", QTextListFormat::ListDisc},
    };
    QTextListFormat format;
    // Qt's default list indent of 1 would add to the margins the block already carries.
    format.setIndent(0);
    format.setProperty(RtfFormat::ListLevelProperty, level);
    const auto style = std::find_if(std::begin(kStyles), std::end(kStyles),
                                    [&](const auto &s) { return definition.format == s.first; });
    // A kind of number missing from the table is shown as decimal and counted as a loss.
    if (style == std::end(kStyles))
        losses |= RtfLoss::Lists;
    format.setStyle(style == std::end(kStyles) ? QTextListFormat::ListDecimal : style->second);
    if (format.style() == QTextListFormat::ListDisc) {
        const QString bullet = definition.text.trimmed().left(1);
        format.setStyle(RtfFormat::bulletStyle(bullet));
        if (!bullet.isEmpty())
            format.setProperty(RtfFormat::ListBulletProperty, bullet);
    } else {
        // "%2.%3)": the text around this level's own number.
        const QString own = QStringLiteral("%%1").arg(level + 1);
        const qsizetype at = definition.text.indexOf(own);
        if (at >= 0) {
            // For "%2.%3)" at level 2, the own number "%3" is found at 3 with "%2" before it, so
            // the prefix stays empty and the suffix is ")". For "(%1)" at level 0 nothing
            // precedes, giving "(" and ")".
            const qsizetype previous = definition.text.lastIndexOf(u'%', at - 1);
            format.setNumberPrefix(previous < 0 ? definition.text.left(at) : QString());
            const QString after = definition.text.mid(at + own.size());
            // With no further placeholder indexOf gives -1, and left(-1) keeps the whole rest.
            format.setNumberSuffix(after.left(after.indexOf(u'%')));
        }
    }
    // The number's own start goes before the definition's. Only a start other than 1 is stored, so
    // a format without the property starts at 1.
    const int start = m_startOverrides.value(numId).value(level, definition.start);
    if (start != 1)
        format.setProperty(RtfFormat::ListStartProperty, start);
    return format;
}
