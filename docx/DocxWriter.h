// Writes a QTextDocument as a WordprocessingML package: direct formatting
// on every run and paragraph, lists as numbering definitions, tables with
// their grid, merges, borders and backgrounds, pictures as media parts, and
// the page setup, information, headers, footers and notes the document
// carries (see DocumentExtras).
#pragma once

#include <QByteArray>

class QTextDocument;

class DocxWriter
{
public:
    static QByteArray write(const QTextDocument &document);

    // What of the document the format cannot hold, as RtfLoss kinds.
    static unsigned unwritable(const QTextDocument &document);
};
