/*
 * Writes w:style elements into a styles part that the caller has open. Full definitions come from
 * the kept styles, and bare ones from names alone. Both kinds begin with the same helper, which
 * leaves the element open for the caller to fill and close. The set of ids that writeKept returns
 * tells the caller which names still need a bare entry.
 */
#include "docx/DocxStyleWriter.h"

#include "docx/DocxNames.h"
#include "docx/DocxPropertyWriter.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

using namespace DocxNames;

namespace {

const QString kNormal = QStringLiteral("Normal");

// Word knows its built-in styles by their names in lower case.
QString fileName(const QString &name)
{
    // Anchored at both ends, so "Heading 1" becomes "heading 1" while "Heading 10" or "My Header"
    // stays as it is.
    static const QRegularExpression kBuiltIn(QStringLiteral("^(Heading [1-9]|Header|Footer)$"));
    return kBuiltIn.match(name).hasMatch() ? name.toLower() : name;
}

// Leaves w:style open after its name, so every caller has to end it. The id Normal also makes the
// style the default one and fixes its name, whatever the document calls it.
void writeStart(QXmlStreamWriter &xml, bool character, const QString &id, const QString &name)
{
    xml.writeStartElement(kW, QStringLiteral("style"));
    xml.writeAttribute(kW, QStringLiteral("type"), character ? QStringLiteral("character") : QStringLiteral("paragraph"));
    if (id == kNormal)
        xml.writeAttribute(kW, QStringLiteral("default"), QStringLiteral("1"));
    xml.writeAttribute(kW, QStringLiteral("styleId"), id);
    xml.writeEmptyElement(kW, QStringLiteral("name"));
    xml.writeAttribute(kW, QStringLiteral("val"), id == kNormal ? kNormal : fileName(name));
}

void writeReference(QXmlStreamWriter &xml, const char *element, const QString &id)
{
    xml.writeEmptyElement(kW, QString::fromLatin1(element));
    xml.writeAttribute(kW, QStringLiteral("val"), id);
}

} // namespace

QSet<QString> DocxStyleWriter::writeKept(QXmlStreamWriter &xml, const QList<StyleDefinition> &styles)
{
    const QString defaultName = StyleDefinitions::defaultName(styles);
    // The default paragraph style may have another name in the document, so references to that
    // name are turned to Normal as well. Character styles do not go through this, as they have no
    // part in the paragraph default.
    const auto idOf = [&](const QString &name) {
        return name == defaultName ? kNormal : DocxPropertyWriter::styleId(name);
    };
    QSet<QString> written;
    if (defaultName.isEmpty()) {
        writeStart(xml, false, kNormal, kNormal);
        xml.writeEndElement();
        written.insert(kNormal);
    }
    for (const StyleDefinition &style : styles) {
        const QString id = style.character ? DocxPropertyWriter::styleId(style.name) : idOf(style.name);
        if (written.contains(id))
            continue; // two names of one id: the first is the style
        written.insert(id);
        writeStart(xml, style.character, id, style.name);
        // From here the children follow the schema's order: basedOn, next, qFormat, pPr, rPr.
        if (!style.parent.isEmpty())
            writeReference(xml, "basedOn", style.character ? DocxPropertyWriter::styleId(style.parent) : idOf(style.parent));
        if (!style.next.isEmpty() && !style.character)
            writeReference(xml, "next", idOf(style.next));
        xml.writeEmptyElement(kW, QStringLiteral("qFormat"));
        if (!style.character && style.block.propertyCount() > 0) {
            xml.writeStartElement(kW, QStringLiteral("pPr"));
            DocxPropertyWriter::writeParagraphFlags(xml, style.block);
            DocxPropertyWriter::writeParagraphLayout(xml, style.block, style.block.leftMargin(), style.block.textIndent(),
                                                     true, true);
            xml.writeEndElement();
        }
        DocxPropertyWriter::writeRun(xml, style.chars, true);
        xml.writeEndElement();
    }
    return written;
}

void DocxStyleWriter::writeNamed(QXmlStreamWriter &xml, bool character, const QString &name, int heading)
{
    writeStart(xml, character, DocxPropertyWriter::styleId(name), name);
    if (!character)
        writeReference(xml, "basedOn", kNormal);
    xml.writeEmptyElement(kW, QStringLiteral("qFormat"));
    if (heading > 0) {
        xml.writeStartElement(kW, QStringLiteral("pPr"));
        xml.writeEmptyElement(kW, QStringLiteral("outlineLvl"));
        // Word counts outline levels from 0 to 8, so heading 1 gives 0, and anything above 9 is
        // held at 8.
        xml.writeAttribute(kW, QStringLiteral("val"), QString::number(std::min(heading, 9) - 1));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}
