// The paragraphs of a WordprocessingML header, footer or note as text: its
// page number as DocumentExtras::PageNumberMark, the shown result of other
// fields, no deleted text.
#pragma once

#include "archive/FormattedRegions.h"

#include <QStringList>

#include <functional>

class PackageXml;

class DocxRegionReader
{
public:
    // The paragraphs inside the current element; moves past its end.
    // `formatted`: set when the text is formatted beyond its font and size,
    // or a paragraph is aligned, which only the text is kept of; with
    // `withFormats`, which gets the paragraphs with their own formatting,
    // only where it is formatted beyond what those keep.
    // `styleName`: the shown name of a paragraph style by its id, given to
    // those paragraphs.
    static QStringList paragraphs(PackageXml &xml, bool &formatted, QList<RegionParagraph> *withFormats = nullptr,
                                  const std::function<QString(const QString &)> &styleName = {});
};
