// Reads bytes that are not RTF as plain text: UTF-16 after its byte-order
// mark, UTF-8 when they are UTF-8 (a byte-order mark is dropped), otherwise
// Windows-1250; LF, CR and CR LF each end a line, and every line is a
// paragraph. The encoding and the first line end found are recorded on the
// document (PlainTextFormat), for saving it back as it was.
//
// Bytes that are text in none of these (NUL bytes, or more than a few bytes
// invalid in each) are no text at all: a picture or a program opened by
// mistake, which isText() tells apart so that it is not shown as garbage
// that a save would then write over the file.
//
// UTF-8 with a few broken sequences (a file cut or patched by hand) is still
// UTF-8: the broken bytes become U+FFFD and are remembered on the document,
// so the user can be told where they were. Windows-1250 text is taken for
// UTF-8 only when it happens to hold at least twice as many valid multi-byte
// sequences as invalid ones, which real text does not.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QTextDocument>

struct PlainTextFormat;

class PlainTextReader
{
public:
    // A byte that is not UTF-8 in text read as UTF-8: its line (from 1) and value.
    struct InvalidByte
    {
        qsizetype line;
        unsigned char value;
        friend bool operator==(const InvalidByte &, const InvalidByte &) = default;
    };

    struct Invalid
    {
        QList<InvalidByte> first; // at most MaxRemembered
        qsizetype count = 0;
    };

    // Whether the bytes are text in one of the encodings read.
    static bool isText(QByteArrayView bytes);
    // How many bytes invalid in every encoding read text may hold.
    static constexpr qsizetype MaxStrayBytes = 8;

    // The text of the bytes, line ends as '\n'; `invalid`, when given,
    // receives the bytes replaced by U+FFFD, `format` how they were written.
    static QString decode(QByteArrayView bytes, Invalid *invalid = nullptr, PlainTextFormat *format = nullptr);

    // Replaces the document's content with the text.
    static void read(QByteArrayView bytes, QTextDocument &document);

    // The invalid bytes of the UTF-8 text last read into the document (at most
    // the first MaxRemembered of them) and how many there were in all.
    static QList<InvalidByte> invalidBytes(const QTextDocument &document);
    static qsizetype invalidByteCount(const QTextDocument &document);
    static constexpr int MaxRemembered = 10;
};

Q_DECLARE_METATYPE(PlainTextReader::InvalidByte)
