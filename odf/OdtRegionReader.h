// The paragraphs of an OpenDocument header, footer, note or comment as
// text: its page number as DocumentExtras::PageNumberMark, tabs, line breaks
// and spaces as they show.
#pragma once

#include "archive/DocumentExtras.h"

#include <QStringList>

class PackageXml;

class OdtRegionReader
{
public:
    // The paragraphs inside the current element; moves past its end.
    // `formatted`: set where text is formatted on its own (a span), which
    // only the text is kept of. `comment`: also its author, initials and
    // date, of an annotation.
    static QStringList paragraphs(PackageXml &xml, bool &formatted, DocumentExtras::KeptComment *comment = nullptr);
};
