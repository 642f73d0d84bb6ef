// What the XML parts of an OpenDocument package write alike: their start
// with the namespace prefixes, text with what XML would collapse or lose as
// elements, and the font faces the styles name.
#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

class QXmlStreamWriter;

class OdtPartWriter
{
public:
    static void declareNamespaces(QXmlStreamWriter &xml);
    // The XML declaration, the prefixes and the part's root element,
    // office:`root` of the format's version, left open.
    static void startPart(QXmlStreamWriter &xml, const QString &root);
    // Runs of spaces, a space at either end, tabs and line breaks as
    // elements; other control characters and the kept-group mark are
    // dropped.
    static void writeText(QXmlStreamWriter &xml, QStringView text);
    // office:font-face-decls with the fonts `used`, sorted.
    static void writeFontFaces(QXmlStreamWriter &xml, const QSet<QString> &used);
};
