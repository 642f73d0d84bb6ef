// How a plain-text file was written: its encoding and the line end between
// its lines. Kept on the QTextDocument read from it, so that saving writes
// the text back the way the file had it.
#pragma once

#include <QString>

class QTextDocument;

struct PlainTextFormat
{
    enum Encoding {
        Utf8,
        Utf8Bom, // UTF-8 after a byte-order mark
        Utf16Le, // UTF-16 after a byte-order mark, either byte order
        Utf16Be,
        Windows1250,
    };
    enum LineEnd { Lf, CrLf, Cr };

    Encoding encoding = Utf8;
    LineEnd lineEnd = Lf;

    // The format recorded on the document; UTF-8 and LF, as a new text file
    // is written here, for one never read as plain text.
    static PlainTextFormat of(const QTextDocument &document);
    void storeOn(QTextDocument &document) const;

    // The encoding's name for the user: "UTF-8", "Windows-1250"...
    QString encodingName() const;
    const char *lineEndBytes() const;

    friend bool operator==(const PlainTextFormat &, const PlainTextFormat &) = default;
};
