#include "odf/OdtFile.h"

#include "archive/DocumentExtras.h"
#include "archive/ZipReader.h"
#include "odf/OdfNames.h"
#include "odf/OdtReader.h"
#include "odf/OdtWriter.h"
#include "rtf/RtfLoss.h"

bool OdtFile::isOdt(QByteArrayView bytes)
{
    // The mimetype part comes first, stored, so its name and text stand at
    // the start of the package.
    return ZipReader::looksLikeZip(bytes) && bytes.sliced(0, std::min<qsizetype>(bytes.size(), 200))
                                                     .indexOf(QByteArrayView("mimetype" + QByteArray(OdfNames::MimeType))) >= 0;
}

void OdtFile::load(QByteArrayView bytes, QTextDocument &document)
{
    OdtReader::read(bytes, document);
}

QByteArray OdtFile::save(const QTextDocument &document)
{
    return OdtWriter::write(document);
}

QStringList OdtFile::lossesOnSave(const QTextDocument &document)
{
    return RtfLoss::describe(RtfLoss::stored(document) | OdtWriter::unwritable(document));
}
