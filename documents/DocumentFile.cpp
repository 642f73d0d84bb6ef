#include "documents/DocumentFile.h"

#include "platform/AppError.h"
#include "rtf/RtfFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

namespace {

QString fullPath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

void DocumentFile::load(const QString &path, QTextDocument &document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(fullPath(path), file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError::cannotOpen(fullPath(path), file.errorString());
    RtfFile::load(bytes, document);
}

void DocumentFile::save(const QTextDocument &document, const QString &path)
{
    const QByteArray bytes = RtfFile::save(document);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError::cannotCreate(fullPath(path), file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw AppError::cannotWrite(fullPath(path), file.errorString());
}
