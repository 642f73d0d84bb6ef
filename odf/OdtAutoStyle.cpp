/*
 * Turns a style held as attribute groups into XML, and into a string by which equal looks are
 * recognised. Both walk the same groups, so a new group has to be added to the key as well as to
 * the writing, or styles that differ only there would pass for one.
 */
#include "odf/OdtAutoStyle.h"

#include "odf/OdfNames.h"

#include <QXmlStreamWriter>

namespace {

const QString kStyle = OdfNames::STYLE.toString();

} // namespace

// An underscore is itself encoded, as _5f_, so "a b" (a_20_b) and "a_20_b" (a_5f_20_5f_b) stay
// apart. A leading digit is encoded too: "1st" becomes "_31_st".
QString OdtAutoStyle::encodedName(const QString &name)
{
    QString encoded;
    for (const QChar c : name) {
        if (c.isLetter() || (c.isDigit() && !encoded.isEmpty()))
            encoded += c;
        else
            encoded += QStringLiteral("_%1_").arg(c.unicode(), 0, 16);
    }
    return encoded;
}

// An empty group still adds its bar, so the same attribute in two groups gives two keys.
// Attributes count in the order they were added, by local name; name and head are left out.
QString OdtAutoStyle::key() const
{
    QString key = family + u'|' + parent;
    for (const QXmlStreamAttributes *group : {&text, &paragraph, &cell, &column, &table, &graphic}) {
        key += u'|';
        for (const QXmlStreamAttribute &a : *group)
            key += a.name().toString() + QLatin1Char('=') + a.value().toString() + QLatin1Char(';');
    }
    for (const QXmlStreamAttributes &tab : tabs) {
        key += u'/';
        for (const QXmlStreamAttribute &a : tab)
            key += a.name().toString() + QLatin1Char('=') + a.value().toString() + QLatin1Char(';');
    }
    return key;
}

void OdtAutoStyle::write(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(kStyle, QStringLiteral("style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), name);
    xml.writeAttribute(kStyle, QStringLiteral("family"), family);
    if (!parent.isEmpty())
        xml.writeAttribute(kStyle, QStringLiteral("parent-style-name"), parent);
    xml.writeAttributes(head);
    const auto group = [&](const char *element, const QXmlStreamAttributes &attributes) {
        if (attributes.isEmpty())
            return;
        // The writer keeps the empty element's tag open until the next write, so the attributes
        // still land in it.
        xml.writeEmptyElement(kStyle, QString::fromLatin1(element));
        xml.writeAttributes(attributes);
    };
    group("table-properties", table);
    group("table-column-properties", column);
    group("table-cell-properties", cell);
    group("graphic-properties", graphic);
    // Tab stops are children of the paragraph properties, so tabs alone are enough to need that
    // element.
    if (!paragraph.isEmpty() || !tabs.isEmpty()) {
        xml.writeStartElement(kStyle, QStringLiteral("paragraph-properties"));
        xml.writeAttributes(paragraph);
        if (!tabs.isEmpty()) {
            xml.writeStartElement(kStyle, QStringLiteral("tab-stops"));
            for (const QXmlStreamAttributes &tab : tabs) {
                xml.writeEmptyElement(kStyle, QStringLiteral("tab-stop"));
                xml.writeAttributes(tab);
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    group("text-properties", text);
    xml.writeEndElement();
}
