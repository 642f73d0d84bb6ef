#include "odf/OdtRegionReader.h"

#include "archive/PackageXml.h"
#include "odf/OdfNames.h"

using namespace OdfNames;

QStringList OdtRegionReader::paragraphs(PackageXml &xml, bool &formatted, DocumentExtras::KeptComment *comment)
{
    QStringList paragraphs;
    const int depth = xml.depth();
    int paragraphDepth = 0;
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (xml.isStart() && xml.is(TEXT, u"span"))
            formatted = true;
        if (comment && xml.isStart() && xml.depth() == depth + 1) {
            if (xml.is(DC, u"creator")) {
                comment->author = xml.elementText();
                continue;
            } else if (xml.is(META, u"creator-initials")) {
                comment->initials = xml.elementText();
                continue;
            } else if (xml.is(DC, u"date")) {
                comment->date = QDateTime::fromString(xml.elementText(), Qt::ISODate);
                continue;
            }
        }
        if (xml.isStart() && (xml.is(TEXT, u"p") || xml.is(TEXT, u"h"))) {
            paragraphs << QString();
            paragraphDepth = xml.depth();
        } else if (xml.isStart() && xml.is(TEXT, u"s")) {
            if (!paragraphs.isEmpty())
                paragraphs.last() += QString(std::clamp(xml.attribute(TEXT, u"c").toInt(), 1, 1000), u' ');
        } else if (xml.isStart() && xml.is(TEXT, u"tab")) {
            if (!paragraphs.isEmpty())
                paragraphs.last() += u'\t';
        } else if (xml.isStart() && xml.is(TEXT, u"line-break")) {
            if (!paragraphs.isEmpty())
                paragraphs.last() += QChar::LineSeparator;
        } else if (xml.isStart() && xml.is(TEXT, u"page-number")) {
            if (!paragraphs.isEmpty())
                paragraphs.last() += QChar(DocumentExtras::PageNumberMark);
            xml.skipElement();
        } else if (xml.isStart() && (xml.is(TEXT, u"note-citation") || xml.is(OFFICE, u"annotation"))) {
            xml.skipElement();
        } else if (xml.isText() && paragraphDepth > 0 && !paragraphs.isEmpty()) {
            paragraphs.last() += xml.text();
        }
    }
    return paragraphs;
}
