// What the rest of the program calls to turn a document into bytes and back.
// Bytes decide the format: RTF when they start with "{\rtf" after optional
// white space, plain text otherwise. Writing always produces RTF; putting the
// bytes into a file (atomically) is the caller's business.
//
// When loading fails: a stream is refused only when it cannot be read; RTF
// that makes no sense is read as far as it can be, and everything else is
// taken as plain text. So the RTF and plain-text readers accept any bytes, and
// the one load error, AppError with the text "Failed to Load Stream", is
// raised when the device cannot be read (not open for reading, or a read
// fails midway).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QTextDocument>

class RtfFile
{
public:
    static bool isRtf(QByteArrayView bytes);

    // Replace the document's whole content; the document's undo history is
    // left empty. The modified flag is left to the caller.
    static void load(QByteArrayView bytes, QTextDocument &document);
    static void load(QIODevice &device, QTextDocument &document);

    static QByteArray save(const QTextDocument &document);

    static const char *loadErrorText() { return "Failed to Load Stream"; }
};
