/*
 * Picks the RTF or plain-text reader by the first characters of the bytes and leaves saving to the
 * RTF writer; a device is drained into memory first and then takes the same path.
 */
#include "rtf/RtfFile.h"

#include "platform/AppError.h"
#include "rtf/PlainTextReader.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

bool RtfFile::isRtf(QByteArrayView bytes)
{
    // Editors that save RTF as UTF-8 text put a byte-order mark first.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return bytes.trimmed().startsWith("{\\rtf");
}

void RtfFile::load(QByteArrayView bytes, QTextDocument &document)
{
    if (isRtf(bytes))
        RtfReader::read(bytes, document);
    else
        PlainTextReader::read(bytes, document);
}

void RtfFile::load(QIODevice &device, QTextDocument &document)
{
    if (!device.isReadable())
        throw AppError(QString::fromLatin1(loadErrorText()));
    QByteArray bytes;
    // Only spares reallocations: a sequential device has no known size, and the loop reads until
    // nothing more comes in either case.
    if (!device.isSequential() && device.size() > device.pos())
        bytes.reserve(device.size() - device.pos());
    char chunk[65536];
    for (;;) {
        const qint64 count = device.read(chunk, sizeof chunk);
        if (count < 0)
            throw AppError(QString::fromLatin1(loadErrorText()));
        if (count == 0)
            break;
        bytes.append(chunk, count);
    }
    // Reached only after a complete read, so a failed one throws with the document untouched.
    load(bytes, document);
}

QByteArray RtfFile::save(const QTextDocument &document)
{
    return RtfWriter::write(document);
}
