/*
 * Builds the numbering part as one byte array. xml() walks the groups of lists twice, first for
 * the definitions with their levels, then for the numbers that point at them. numId() ties the two
 * together, as a definition and its number carry the same value and paragraphs refer to the
 * latter. Nothing is kept between calls, so the groups must be complete beforehand.
 */
#include "docx/DocxNumberingWriter.h"

#include "archive/ListGroups.h"
#include "archive/NameTable.h"
#include "docx/DocxNames.h"
#include "docx/DocxPackageParts.h"
#include "rtf/RtfFormat.h"

#include <QXmlStreamWriter>

using namespace DocxNames;

namespace {

constexpr std::pair<QTextListFormat::Style, const char *> kListFormats[] = {
    {QTextListFormat::ListDecimal, "decimal"},        {QTextListFormat::ListLowerAlpha, "lowerLetter"},
    {QTextListFormat::ListUpperAlpha, "upperLetter"}, {QTextListFormat::ListLowerRoman, "lowerRoman"},
    {QTextListFormat::ListUpperRoman, "upperRoman"},
};

using NameTable::nameOf;

} // namespace

// Groups count from 0 but numbers from 1, since a numId of 0 means no list in WordprocessingML.
// Without groups the part is just its root element.
QByteArray DocxNumberingWriter::xml(const ListGroups &lists)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    DocxPackageParts::startPart(xml, "numbering");
    for (int group = 0; group < lists.groups().size(); ++group) {
        xml.writeStartElement(kW, QStringLiteral("abstractNum"));
        xml.writeAttribute(kW, QStringLiteral("abstractNumId"), QString::number(numId(group)));
        // WordprocessingML has nine levels, 0 to 8, and a group needs an entry in levels for each
        // of them.
        for (int level = 0; level < 9; ++level) {
            const QTextListFormat &format = lists.groups().at(group).levels[level];
            const bool bullet = ListGroups::isBullet(format);
            xml.writeStartElement(kW, QStringLiteral("lvl"));
            xml.writeAttribute(kW, QStringLiteral("ilvl"), QString::number(level));
            xml.writeEmptyElement(kW, QStringLiteral("start"));
            xml.writeAttribute(kW, QStringLiteral("val"),
                               QString::number(format.hasProperty(RtfFormat::ListStartProperty) ? format.intProperty(RtfFormat::ListStartProperty) : 1));
            xml.writeEmptyElement(kW, QStringLiteral("numFmt"));
            xml.writeAttribute(kW, QStringLiteral("val"), bullet ? QStringLiteral("bullet")
                                                                 : QString::fromLatin1(nameOf(kListFormats, format.style(), "decimal")));
            QString text;
            if (bullet) {
                text = ListGroups::bulletOf(format);
            } else {
                // Only the "%1" in "%%1" is replaced, so level 2 gives "%3", the placeholder for
                // the number of the third level. With prefix "(" and suffix ")" that becomes
                // "(%3)"; a format without properties gives "%3.".
                const bool stated = format.propertyCount() > 0;
                text = (stated ? format.numberPrefix() : QString()) + QStringLiteral("%%1").arg(level + 1)
                       + (stated ? format.numberSuffix() : QStringLiteral("."));
            }
            xml.writeEmptyElement(kW, QStringLiteral("lvlText"));
            xml.writeAttribute(kW, QStringLiteral("val"), text);
            xml.writeEmptyElement(kW, QStringLiteral("lvlJc"));
            xml.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("left"));
            xml.writeStartElement(kW, QStringLiteral("pPr"));
            const auto placement = lists.placement(group, level);
            xml.writeEmptyElement(kW, QStringLiteral("ind"));
            xml.writeAttribute(kW, QStringLiteral("left"), QString::number(placement.first));
            // A negative first-line offset is written as a positive hanging one: a placement of
            // 720 and -360 gives left 720 and hanging 360.
            if (placement.second < 0)
                xml.writeAttribute(kW, QStringLiteral("hanging"), QString::number(-placement.second));
            else
                xml.writeAttribute(kW, QStringLiteral("firstLine"), QString::number(placement.second));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    // The schema wants the abstractNum elements before the first num, hence a second loop.
    for (int group = 0; group < lists.groups().size(); ++group) {
        xml.writeStartElement(kW, QStringLiteral("num"));
        xml.writeAttribute(kW, QStringLiteral("numId"), QString::number(numId(group)));
        xml.writeEmptyElement(kW, QStringLiteral("abstractNumId"));
        xml.writeAttribute(kW, QStringLiteral("val"), QString::number(numId(group)));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}
