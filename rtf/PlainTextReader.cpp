/*
 * Turns the bytes of a plain text file into document text, choosing between UTF-8 and code page
 * 1250 by counting valid and invalid multi-byte sequences. decode() does the choosing and unifies
 * line ends; read() puts the result into the document and stores what was invalid as dynamic
 * properties. The two query functions read those properties back later, so the findings travel
 * with the document.
 */
#include "rtf/PlainTextReader.h"

#include "rtf/RtfCodePage.h"
#include "rtf/RtfDocumentBuilder.h"

#include <QStringDecoder>
#include <QVariant>

namespace {

constexpr char kInvalidProperty[] = "skriboloInvalidUtf8";
constexpr char kInvalidCountProperty[] = "skriboloInvalidUtf8Count";

struct Utf8Scan
{
    qsizetype valid = 0; // multi-byte sequences
    qsizetype invalid = 0;
    QList<PlainTextReader::InvalidByte> first;
};

// The length of the valid UTF-8 sequence at `i`, or 0 when it is invalid
// (overlong forms, surrogates and values past U+10FFFF included).
int sequenceLength(const unsigned char *p, qsizetype left)
{
    const unsigned char b = p[0];
    int length;
    // Bounds of the second byte, narrowed below for four lead bytes. E0 needs at least A0 and F0
    // at least 90, or the form is overlong; ED stops at 9F before the surrogates, and F4 at 8F,
    // the end of Unicode.
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        length = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else
        return 0;
    // The length is tested first, so a sequence cut off by the end of the data is invalid and
    // nothing past it is read.
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if (p[k] < 0x80 || p[k] > 0xBF)
            return 0;
    }
    return length;
}

Utf8Scan scan(QByteArrayView bytes)
{
    Utf8Scan result;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype line = 1;
    for (qsizetype i = 0; i < size;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            // CR LF counts once; a lone CR ends a line too.
            if (b == '\n' || (b == '\r' && (i + 1 >= size || p[i + 1] != '\n')))
                ++line;
            ++i;
            continue;
        }
        if (const int length = sequenceLength(p + i, size - i)) {
            ++result.valid;
            i += length;
            continue;
        }
        // An invalid byte is skipped alone, so the scan picks up again at the next byte even if
        // that one starts a valid sequence.
        ++result.invalid;
        // The list is capped, but the count above goes on, so it can exceed the number of
        // remembered bytes.
        if (result.first.size() < PlainTextReader::MaxRemembered)
            result.first.append({line, b});
        ++i;
    }
    return result;
}

} // namespace

QString PlainTextReader::decode(QByteArrayView bytes, Invalid *invalid)
{
    QString text;
    const Utf8Scan found = scan(bytes);
    // Some damage is tolerated if valid sequences are at least twice as many: 4 valid and 2
    // invalid stay UTF-8, 3 and 2 go to code page 1250. Pure ASCII has no invalid byte and takes
    // the first branch.
    if (found.invalid == 0 || found.valid >= 2 * found.invalid) {
        // Each invalid byte on its own becomes one U+FFFD, as the scan counted.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
        text = QString::fromUtf8(bytes);
        if (invalid)
            *invalid = {found.first, found.invalid};
    } else {
        // *invalid is left as the caller passed it, since bytes that broke UTF-8 are ordinary
        // characters here.
        RtfCodePage::get(1250).decode(bytes, text);
    }
    // Pairs go first; replacing lone CRs before them would turn each CR LF into two line ends.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void PlainTextReader::read(QByteArrayView bytes, QTextDocument &document)
{
    RtfDocumentBuilder builder(document);
    Invalid invalid;
    builder.insertText(decode(bytes, &invalid), QTextCharFormat(), QTextBlockFormat());
    builder.finish(QTextBlockFormat());
    // The properties are set only when there is something to tell. On a document without them the
    // queries below give an empty list and 0.
    if (invalid.count > 0) {
        document.setProperty(kInvalidProperty, QVariant::fromValue(invalid.first));
        document.setProperty(kInvalidCountProperty, qlonglong(invalid.count));
    }
}

QList<PlainTextReader::InvalidByte> PlainTextReader::invalidBytes(const QTextDocument &document)
{
    return document.property(kInvalidProperty).value<QList<InvalidByte>>();
}

qsizetype PlainTextReader::invalidByteCount(const QTextDocument &document)
{
    return qsizetype(document.property(kInvalidCountProperty).toLongLong());
}
