// Writes a QTextDocument as an OpenDocument text: an automatic style for
// each distinct run, paragraph, cell and list format, tables with their
// columns, spans, borders and backgrounds, pictures as parts of the package,
// the fields it has a like of, and the page setup, information, headers,
// footers and notes the document carries (see DocumentExtras).
#pragma once

#include <QByteArray>

class QTextDocument;

class OdtWriter
{
public:
    static QByteArray write(const QTextDocument &document);

    // What of the document the format cannot hold, as RtfLoss kinds.
    static unsigned unwritable(const QTextDocument &document);
};
