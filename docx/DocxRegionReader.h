// The paragraphs of a WordprocessingML header, footer or note as text: its
// page number as DocumentExtras::PageNumberMark, the shown result of other
// fields, no deleted text.
#pragma once

#include <QStringList>

class PackageXml;

class DocxRegionReader
{
public:
    // The paragraphs inside the current element; moves past its end.
    // `formatted`: set when the text is formatted beyond its font and size,
    // or a paragraph is aligned, which only the text is kept of.
    static QStringList paragraphs(PackageXml &xml, bool &formatted);
};
