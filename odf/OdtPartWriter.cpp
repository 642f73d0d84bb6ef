/*
 * Writes what the XML parts share, into a stream writer the caller owns. startPart() opens a part
 * and leaves its root element open for the caller to fill and close, while writeText() and
 * writeFontFaces() add complete content inside an element already open. Nothing is remembered
 * between calls.
 */
#include "odf/OdtPartWriter.h"

#include "odf/OdfNames.h"
#include "rtf/RtfFormat.h"

#include <QStringList>
#include <QXmlStreamWriter>

using namespace OdfNames;

namespace {

const QString kOffice = OFFICE.toString(), kStyle = STYLE.toString(), kText = TEXT.toString(), kSvg = SVG.toString();

} // namespace

void OdtPartWriter::declareNamespaces(QXmlStreamWriter &xml)
{
    xml.writeNamespace(kOffice, QStringLiteral("office"));
    xml.writeNamespace(kStyle, QStringLiteral("style"));
    xml.writeNamespace(kText, QStringLiteral("text"));
    xml.writeNamespace(TABLE.toString(), QStringLiteral("table"));
    xml.writeNamespace(DRAW.toString(), QStringLiteral("draw"));
    xml.writeNamespace(FO.toString(), QStringLiteral("fo"));
    xml.writeNamespace(XLINK.toString(), QStringLiteral("xlink"));
    xml.writeNamespace(kSvg, QStringLiteral("svg"));
    xml.writeNamespace(DC.toString(), QStringLiteral("dc"));
    xml.writeNamespace(META.toString(), QStringLiteral("meta"));
    xml.writeNamespace(LOEXT.toString(), QStringLiteral("loext"));
}

void OdtPartWriter::startPart(QXmlStreamWriter &xml, const QString &root)
{
    xml.writeStartDocument();
    // Declared before the root starts, because QXmlStreamWriter puts such declarations on the next
    // element it opens. The root itself already needs the office prefix.
    declareNamespaces(xml);
    xml.writeStartElement(kOffice, root);
    xml.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.3"));
}

void OdtPartWriter::writeText(QXmlStreamWriter &xml, QStringView text)
{
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        if (end > start)
            xml.writeCharacters(text.sliced(start, end - start).toString());
    };
    // `start` is the first character not yet written. In "a", three spaces, "b", the first space
    // stays plain; at the second, flush() writes "a" with that space, then one text:s element
    // counts the other two and `start` moves on to "b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u' ' && (i == 0 || text[i - 1] == u' ' || i + 1 == text.size())) {
            flush(i);
            qsizetype run = 1;
            while (i + run < text.size() && text[i + run] == u' ')
                ++run;
            xml.writeEmptyElement(kText, QStringLiteral("s"));
            if (run > 1)
                xml.writeAttribute(kText, QStringLiteral("c"), QString::number(run));
            i += run - 1;
            start = i + 1;
        } else if (c == u'\t' || c == QChar::LineSeparator || c == u'\n' || c == RtfFormat::KeptGroupChar || c < 0x20) {
            // XML 1.0 cannot hold most characters below 0x20, so those without an element of their
            // own are passed over by moving `start` beyond them.
            flush(i);
            if (c == u'\t')
                xml.writeEmptyElement(kText, QStringLiteral("tab"));
            else if (c == QChar::LineSeparator || c == u'\n')
                xml.writeEmptyElement(kText, QStringLiteral("line-break"));
            start = i + 1;
        }
    }
    flush(text.size());
}

void OdtPartWriter::writeFontFaces(QXmlStreamWriter &xml, const QSet<QString> &used)
{
    xml.writeStartElement(kOffice, QStringLiteral("font-face-decls"));
    QStringList fonts(used.begin(), used.end());
    // A QSet has no fixed order; sorting gives the same fonts the same output each time.
    fonts.sort();
    for (const QString &font : std::as_const(fonts)) {
        xml.writeEmptyElement(kStyle, QStringLiteral("font-face"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), font);
        xml.writeAttribute(kSvg, QStringLiteral("font-family"), u'\'' + font + u'\'');
    }
    xml.writeEndElement();
}
