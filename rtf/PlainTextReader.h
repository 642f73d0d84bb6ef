// Reads bytes that are not RTF as plain text: UTF-8 when they are valid
// UTF-8 (a byte-order mark is dropped), otherwise Windows-1250; LF, CR and
// CR LF each end a line, and every line is a paragraph.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QTextDocument>

class PlainTextReader
{
public:
    // The text of the bytes, line ends as '\n'.
    static QString decode(QByteArrayView bytes);

    // Replaces the document's content with the text.
    static void read(QByteArrayView bytes, QTextDocument &document);
};
