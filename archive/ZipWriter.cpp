/*
 * Builds a ZIP package through QuaZip into a buffer over m_bytes. The constructor opens the
 * archive, each add() writes and closes one whole part, and finish() closes the archive and
 * returns the bytes. Whatever step fails, an AppError is thrown.
 */
#include "archive/ZipWriter.h"

#include "platform/AppError.h"
#include "rtf/DocumentTurns.h"

#include <QBuffer>

#include <algorithm>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <zlib.h>

ZipWriter::ZipWriter()
    : m_buffer(std::make_unique<QBuffer>(&m_bytes))
    , m_zip(std::make_unique<QuaZip>(m_buffer.get()))
{
    if (!m_zip->open(QuaZip::mdCreate))
        throw AppError(QStringLiteral("Balík dokumentu nelze vytvořit."));
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::add(const QString &name, const QByteArray &bytes, bool stored)
{
    QuaZipFile file(m_zip.get());
    QuaZipNewInfo info(name);
    info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    // Level 1: nearly the size of the best, several times as fast.
    if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, stored ? 0 : Z_DEFLATED, stored ? 0 : 1))
        throw AppError(QStringLiteral("Část „%1“ dokumentu nelze zapsat.").arg(name));
    // In pieces, so that a save on a worker lets the window answer between.
    constexpr qsizetype piece = 256 * 1024;
    // 600 KiB go as 256, 256 and 88. An empty part skips the loop and still gets its entry.
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const qsizetype n = std::min(piece, bytes.size() - at);
        if (file.write(bytes.constData() + at, n) != n)
            throw AppError(QStringLiteral("Část „%1“ dokumentu nelze zapsat.").arg(name));
        DocumentTurns::pause();
    }
    // Closing writes out what the compressor still holds, so an error may show only now.
    file.close();
    if (file.getZipError() != ZIP_OK)
        throw AppError(QStringLiteral("Část „%1“ dokumentu nelze zapsat.").arg(name));
}

QByteArray ZipWriter::finish()
{
    // The central directory is written on closing; until then m_bytes is no complete package.
    m_zip->close();
    if (m_zip->getZipError() != ZIP_OK)
        throw AppError(QStringLiteral("Balík dokumentu nelze dokončit."));
    return m_bytes;
}
