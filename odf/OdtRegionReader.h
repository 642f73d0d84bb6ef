// The paragraphs of an OpenDocument header, footer, note or comment as
// text: its page number as DocumentExtras::PageNumberMark, tabs, line breaks
// and spaces as they show.
#pragma once

#include "archive/DocumentExtras.h"

#include <QStringList>

#include <functional>

class PackageXml;

class OdtRegionReader
{
public:
    // The paragraphs inside the current element; moves past its end.
    // `formatted`: set where text is formatted on its own (a span), which
    // only the text is kept of. `comment`: also its author, initials and
    // date, of an annotation.
    static QStringList paragraphs(PackageXml &xml, bool &formatted, DocumentExtras::KeptComment *comment = nullptr);

    // The styles of the part the paragraphs are in, resolved: a paragraph
    // style's paragraph properties, a paragraph or text style's text
    // properties.
    struct Looks
    {
        std::function<QTextBlockFormat(const QString &)> paragraph;
        std::function<QTextCharFormat(const QString &family, const QString &name)> chars;
        std::function<QString(const QString &)> styleName; // the paragraph's named style, if any
    };
    // The paragraphs with their formatting too; `formatted` is set by nothing
    // they keep.
    static QStringList paragraphs(PackageXml &xml, bool &formatted, const Looks &looks,
                                  QList<RegionParagraph> &withFormats);

private:
    static QStringList read(PackageXml &xml, bool &formatted, DocumentExtras::KeptComment *comment,
                            const Looks *looks, QList<RegionParagraph> *withFormats);
};
