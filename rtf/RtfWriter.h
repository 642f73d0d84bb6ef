// Writes a QTextDocument as RTF that word processors on Windows, LibreOffice,
// pandoc and unrtf all read the same way: pure 7-bit, Windows-1250 as the
// declared code page, every run restated in full after \plain, every
// non-ASCII character as \uN with a one-byte fallback, and font and colour
// tables holding only what the document uses. What the document kept of its
// file goes back too: its stylesheet, with the styles its paragraphs and
// runs name, its later sections, its comments and other groups.
#pragma once

#include <QByteArray>
#include <QTextDocument>

class RtfWriter
{
public:
    static QByteArray write(const QTextDocument &document);

    // What the document holds that write() cannot put into RtfLoss::Kind
    // bits: pictures whose image cannot be had (a link to an image elsewhere).
    static unsigned unwritable(const QTextDocument &document);
};
