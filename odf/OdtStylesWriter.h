// The styles part of an OpenDocument text: the default paragraph style, the
// styles the document keeps and those its text names, the automatic styles
// of formatted headers and footers, the page layout, and the master page
// with the headers and footers.
#pragma once

#include "odf/OdtAutoStyle.h"

#include <QByteArray>
#include <QMap>

#include <utility>

class QTextDocument;
struct RegionParagraph;

class OdtStylesWriter
{
public:
    // The styles paragraphs and runs name, by family and name: a paragraph
    // style's heading level (0 for none).
    using NamedStyles = QMap<std::pair<QString, QString>, int>;

    // `named`: those the body names; those of headers and footers join them.
    static QByteArray write(const QTextDocument &document, NamedStyles &named);

    // The style of a header's, footer's or note's paragraph: all its look,
    // on the style it had, which joins `named`.
    static OdtAutoStyle keptParagraphStyle(const RegionParagraph &paragraph, NamedStyles &named);
};
