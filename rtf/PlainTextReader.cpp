#include "rtf/PlainTextReader.h"

#include "rtf/RtfCodePage.h"
#include "rtf/RtfDocumentBuilder.h"

#include <QStringDecoder>

QString PlainTextReader::decode(QByteArrayView bytes)
{
    // Stateless, so that a sequence cut off at the end counts as invalid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        text.clear();
        RtfCodePage::get(1250).decode(bytes, text);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void PlainTextReader::read(QByteArrayView bytes, QTextDocument &document)
{
    RtfDocumentBuilder builder(document);
    builder.insertText(decode(bytes), QTextCharFormat(), QTextBlockFormat());
    builder.finish(QTextBlockFormat());
}
