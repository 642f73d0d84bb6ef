#include "docx/DocxFile.h"

#include "archive/ZipReader.h"
#include "docx/DocxReader.h"
#include "docx/DocxWriter.h"
#include "rtf/RtfLoss.h"

bool DocxFile::isDocx(QByteArrayView bytes)
{
    if (!ZipReader::looksLikeZip(bytes))
        return false;
    try {
        const ZipReader zip(bytes);
        return zip.contains(QStringLiteral("[Content_Types].xml")) && zip.contains(QStringLiteral("_rels/.rels"))
               && !zip.contains(QStringLiteral("mimetype"));
    } catch (...) {
        // A package refused outright is taken for what its directory names,
        // so that loading it tells the user why it is refused.
        return QByteArrayView(bytes).indexOf("[Content_Types].xml") >= 0 && QByteArrayView(bytes).indexOf("mimetype") < 0;
    }
}

void DocxFile::load(QByteArrayView bytes, QTextDocument &document)
{
    DocxReader::read(bytes, document);
}

QByteArray DocxFile::save(const QTextDocument &document)
{
    return DocxWriter::write(document);
}

QStringList DocxFile::lossesOnSave(const QTextDocument &document)
{
    return RtfLoss::describe(RtfLoss::stored(document) | DocxWriter::unwritable(document));
}
