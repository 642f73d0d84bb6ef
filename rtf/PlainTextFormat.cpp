/*
 * Carries the format from reading to saving as two dynamic properties on the document, each an
 * enum value stored as an int. storeOn() writes both; of() reads each by itself and keeps the
 * default for one that is not set.
 */
#include "rtf/PlainTextFormat.h"

#include <QTextDocument>
#include <QVariant>

namespace {

constexpr char kEncodingProperty[] = "skriboloPlainTextEncoding";
constexpr char kLineEndProperty[] = "skriboloPlainTextLineEnd";

struct EncodingName
{
    PlainTextFormat::Encoding encoding;
    const char *name;
};

// encodingName() decodes these as UTF-8, so the literals must be UTF-8 bytes: "č" takes two.
constexpr EncodingName kNames[] = {
    {PlainTextFormat::Utf8, "UTF-8"},
    {PlainTextFormat::Utf8Bom, "UTF-8 se značkou BOM"},
    {PlainTextFormat::Utf16Le, "UTF-16 LE"},
    {PlainTextFormat::Utf16Be, "UTF-16 BE"},
    {PlainTextFormat::Windows1250, "Windows-1250"},
};

} // namespace

PlainTextFormat PlainTextFormat::of(const QTextDocument &document)
{
    PlainTextFormat format;
    if (const QVariant encoding = document.property(kEncodingProperty); encoding.isValid())
        format.encoding = Encoding(encoding.toInt());
    if (const QVariant lineEnd = document.property(kLineEndProperty); lineEnd.isValid())
        format.lineEnd = LineEnd(lineEnd.toInt());
    return format;
}

void PlainTextFormat::storeOn(QTextDocument &document) const
{
    document.setProperty(kEncodingProperty, int(encoding));
    document.setProperty(kLineEndProperty, int(lineEnd));
}

QString PlainTextFormat::encodingName() const
{
    for (const EncodingName &name : kNames) {
        if (name.encoding == encoding)
            return QString::fromUtf8(name.name);
    }
    return {};
}

const char *PlainTextFormat::lineEndBytes() const
{
    // Indexed by LineEnd, so the order must follow the enum: CrLf is 1 and gives "\r\n".
    constexpr const char *kBytes[] = {"\n", "\r\n", "\r"};
    return kBytes[lineEnd];
}
