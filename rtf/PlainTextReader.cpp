/*
 * Tells whether bytes are text, finds their encoding and fills a document with them. A UTF-16
 * byte-order mark decides first; otherwise one scan of the bytes as UTF-8 chooses between UTF-8
 * and Windows-1250. decode() hands back text whose lines all end in LF, while the line end the
 * file had goes into the format. read() puts the text into the document and records the format and
 * any invalid bytes as its properties, from which the last two methods read them.
 */
#include "rtf/PlainTextReader.h"

#include "rtf/PlainTextFormat.h"
#include "rtf/RtfCodePage.h"
#include "rtf/RtfDocumentBuilder.h"

#include <QStringDecoder>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace {

constexpr char kInvalidProperty[] = "skriboloInvalidUtf8";
constexpr char kInvalidCountProperty[] = "skriboloInvalidUtf8Count";

struct Utf8Scan
{
    qsizetype valid = 0; // multi-byte sequences
    qsizetype invalid = 0;
    // Holds the first MaxRemembered invalid bytes with their lines; `invalid` goes on counting
    // past that.
    QList<PlainTextReader::InvalidByte> first;
};

// The length of the valid UTF-8 sequence at `i`, or 0 when it is invalid
// (overlong forms, surrogates and values past U+10FFFF included).
int sequenceLength(const unsigned char *p, qsizetype left)
{
    const unsigned char b = p[0];
    int length;
    // Bounds of the second byte, narrowed below for four lead bytes. E0 needs at least A0, or the
    // form is overlong; ED stops at 9F, since ED A0 80 would be the surrogate U+D800; F4 stops at
    // 8F, since F4 8F BF BF is U+10FFFF.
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
    // The length is tested first, so a sequence cut off at the end of the bytes is invalid and
    // nothing past them is read.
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
        ++result.invalid;
        if (result.first.size() < PlainTextReader::MaxRemembered)
            result.first.append({line, b});
        // Goes on by one byte only, so a valid character right after a broken sequence is still
        // found: E2 82 41 counts two invalid bytes, then "A".
        ++i;
    }
    return result;
}

// Plain ASCII passes with no invalid bytes. Otherwise each invalid byte needs two valid sequences:
// 4 valid and 2 invalid pass, 3 and 2 do not, and a lone E9 among ASCII makes the text
// Windows-1250.
bool isUtf8(const Utf8Scan &found)
{
    return found.invalid == 0 || found.valid >= 2 * found.invalid;
}

// The byte order a UTF-16 byte-order mark gives, if the bytes start with one.
std::optional<PlainTextFormat::Encoding> utf16(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return PlainTextFormat::Utf16Le;
    if (bytes.startsWith("\xFE\xFF"))
        return PlainTextFormat::Utf16Be;
    return std::nullopt;
}

// Control characters no text holds: all below the space but tab, the line
// and page ends, and the end-of-file and escape marks old DOS files have.
bool isStrayControl(unsigned char b)
{
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r' && b != 0x1A && b != 0x1B);
}

// How the first line of the text ends; LF for text of one line.
PlainTextFormat::LineEnd firstLineEnd(const QString &text)
{
    // The first line end speaks for the whole text: "a\r\nb\nc" gives CrLf.
    const auto at = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c == u'\n' || c == u'\r'; });
    if (at == text.cend() || *at == u'\n')
        return PlainTextFormat::Lf;
    return at + 1 != text.cend() && at[1] == u'\n' ? PlainTextFormat::CrLf : PlainTextFormat::Cr;
}

} // namespace

bool PlainTextReader::isText(QByteArrayView bytes)
{
    // Must come before the test for zero bytes, which UTF-16 has in every ASCII character.
    if (utf16(bytes))
        return true;
    if (bytes.contains('\0'))
        return false;
    const RtfCodePage &windows1250 = RtfCodePage::get(1250);
    qsizetype controls = 0, not1250 = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (isStrayControl(b))
            ++controls;
        else if (b >= 0x80) {
            const char16_t u = windows1250.unicodeOf(b);
            // A replacement character or a control from U+0080 to U+009F counts as a byte with no
            // character in Windows-1250.
            if (u == u'\uFFFD' || (u >= 0x80 && u < 0xA0))
                ++not1250;
        }
    }
    if (controls + not1250 <= MaxStrayBytes)
        return true;
    // The bytes failed as Windows-1250 but may still be UTF-8, whose sequences can hold many bytes
    // without a character there. Stray controls count against both readings.
    return controls + scan(bytes).invalid <= MaxStrayBytes;
}

// `invalid` is written only when the bytes are taken as UTF-8, and is otherwise left as the caller
// passed it. Both pointers may be null.
QString PlainTextReader::decode(QByteArrayView bytes, Invalid *invalid, PlainTextFormat *format)
{
    QString text;
    PlainTextFormat found;
    if (const auto order = utf16(bytes)) {
        found.encoding = *order;
        QStringDecoder decoder(*order == PlainTextFormat::Utf16Le ? QStringConverter::Utf16LE
                                                                  : QStringConverter::Utf16BE);
        text = decoder.decode(bytes.sliced(2));
    } else if (const Utf8Scan utf8 = scan(bytes); isUtf8(utf8)) {
        // Each invalid byte on its own becomes one U+FFFD, as the scan counted.
        found.encoding = PlainTextFormat::Utf8;
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            bytes = bytes.sliced(3);
            found.encoding = PlainTextFormat::Utf8Bom;
        }
        text = QString::fromUtf8(bytes);
        if (invalid)
            *invalid = {utf8.first, utf8.invalid};
    } else {
        found.encoding = PlainTextFormat::Windows1250;
        RtfCodePage::get(1250).decode(bytes, text);
    }
    // Has to be read before the replacements below, which leave only LF.
    found.lineEnd = firstLineEnd(text);
    if (format)
        *format = found;
    // CR LF goes first: were lone CRs replaced before it, each "\r\n" would become two line ends.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void PlainTextReader::read(QByteArrayView bytes, QTextDocument &document)
{
    RtfDocumentBuilder builder(document);
    Invalid invalid;
    PlainTextFormat format;
    builder.insertText(decode(bytes, &invalid, &format), QTextCharFormat(), QTextBlockFormat());
    builder.finish(QTextBlockFormat());
    format.storeOn(document);
    // Set only when there is something to report; without the properties the methods below give an
    // empty list and 0.
    if (invalid.count > 0) {
        document.setProperty(kInvalidProperty, QVariant::fromValue(invalid.first));
        document.setProperty(kInvalidCountProperty, qlonglong(invalid.count));
    }
}

QList<PlainTextReader::InvalidByte> PlainTextReader::invalidBytes(const QTextDocument &document)
{
    return document.property(kInvalidProperty).value<QList<InvalidByte>>();
}

// Can be larger than the size of invalidBytes(), which stops at MaxRemembered.
qsizetype PlainTextReader::invalidByteCount(const QTextDocument &document)
{
    return qsizetype(document.property(kInvalidCountProperty).toLongLong());
}
