#include "documents/DocumentFile.h"

#include "platform/AppError.h"
#include "platform/FileOwnership.h"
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
    // Unbuffered, so a failed write reports the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError::cannotCreate(fullPath(path), file.errorString());
    // A short write is retried, so that a real failure says why it failed.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            throw AppError::cannotWrite(fullPath(path), file.errorString());
        written += n;
    }
    FileOwnership::keep(file);
    if (!file.commit())
        throw AppError::cannotWrite(fullPath(path), file.errorString());
}
