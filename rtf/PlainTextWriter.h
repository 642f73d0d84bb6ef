// Writes a document as plain text in a PlainTextFormat: its paragraphs one a
// line, a line break inside a paragraph as a line end too, pictures and
// every kind of formatting left out. What that leaves out is told before
// (losses), and so are characters the encoding has no bytes for
// (unencodable): writing never puts a '?' in their place.
#pragma once

#include "rtf/PlainTextFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextDocument;

class PlainTextWriter
{
public:
    // Throws AppError when the text holds a character the encoding cannot
    // hold; callers ask first with unencodable().
    static QByteArray write(const QTextDocument &document, const PlainTextFormat &format);
    // In the format recorded on the document.
    static QByteArray write(const QTextDocument &document);

    // The characters of the document's text the encoding has no bytes for,
    // each once, in their order, at most `max` of them.
    static QString unencodable(const QTextDocument &document, PlainTextFormat::Encoding encoding, int max = 5);

    // What of the document plain text cannot hold, as RtfLoss kinds: the
    // formatting, pictures, tables and lists it has, and what its file held
    // that was not read.
    static unsigned losses(const QTextDocument &document);
    // The same in words, for the user; empty when nothing would be lost.
    static QStringList lossesOnSave(const QTextDocument &document);

    // The document's text as it is written, line ends as '\n'.
    static QString text(const QTextDocument &document);
};
