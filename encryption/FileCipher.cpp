/*
 * Runs the byte cipher over a file in chunks and swaps the result in for the target in one step.
 * transformFile opens both ends, stream transforms the bytes, commit puts the new file in place,
 * and only then is the input closed. An exception before the commit leaves the target as it was,
 * because QSaveFile drops its temporary file when destroyed uncommitted. The exact read and write
 * helpers turn short transfers into loops and failures into exceptions.
 */
#include "encryption/FileCipher.h"

#include "encryption/ChunkPipeline.h"
#include "platform/FileOwnership.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <span>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

QString FileCipher::nameOf(const QIODevice &device)
{
    if (const auto *file = qobject_cast<const QFileDevice *>(&device))
        return file->fileName();
    return QString();
}

void FileCipher::readExactly(QIODevice &input, quint8 *data, qsizetype length)
{
    qsizetype got = 0;
    while (got < length) {
        // A device may hand over fewer bytes than asked for, so each pass resumes at `got`.
        const qint64 n = input.read(reinterpret_cast<char *>(data) + got, length - got);
        if (n < 0)
            throw FileCipher::ReadFailure(QStringLiteral("Soubor \"%1\" nelze přečíst. %2")
                                              .arg(QDir::toNativeSeparators(nameOf(input)), input.errorString()));
        // With 100 bytes wanted and 60 left, the first pass gets 60 and the second gets 0 and
        // throws.
        if (n == 0)
            throw FileCipher::ReadFailure(QStringLiteral("Soubor \"%1\" skončil dříve, než se čekalo.")
                                              .arg(QDir::toNativeSeparators(nameOf(input))));
        got += qsizetype(n);
    }
}

void FileCipher::writeExactly(QIODevice &output, const quint8 *data, qsizetype length)
{
    qsizetype put = 0;
    while (put < length) {
        const qint64 n = output.write(reinterpret_cast<const char *>(data) + put, length - put);
        // Zero counts as a failure too, since the loop would otherwise spin without progress.
        if (n <= 0)
            throw AppError::cannotWrite(nameOf(output), output.errorString());
        put += qsizetype(n);
    }
}

namespace {

// A hundredth of the size, rounded up to whole 64 KiB granules. For 10 MiB that is 104857 bytes,
// so two granules or 131072; from 400 MiB on the upper limit of 4 MiB holds. Under 100 bytes the
// division gives 0 and the clamp raises it to one granule.
qsizetype chunkFor(qint64 size)
{
    constexpr qsizetype granule = qsizetype(64) << 10;
    const qint64 percent = (size / 100 + granule - 1) / granule * granule;
    return qsizetype(std::clamp<qint64>(percent, granule, FileCipher::maxChunkBytes));
}

} // namespace

void FileCipher::stream(QIODevice &input, qint64 size, QIODevice &output, Direction direction,
                        CipherTransform::Keys keys, const Progress &progress, qsizetype chunkBytes)
{
    if (size <= 0)
        return;
    const qsizetype chunk = chunkBytes > 0 ? chunkBytes : chunkFor(size);
    ChunkPipeline::Layout layout;
    layout.chunks = (size + chunk - 1) / chunk;
    layout.capacity = chunk;
    // Full chunks, then the rest: 150000 bytes in chunks of 65536 make three, the last of 18928.
    layout.inLength = [&](qint64 k) { return qsizetype(std::min<qint64>(chunk, size - k * chunk)); };
    layout.plainLength = layout.inLength;
    layout.outLength = layout.inLength;
    layout.plainTotal = size;
    // Each byte's key stream follows from the one before: one worker, in order.
    quint16 state = 0;
    ChunkPipeline::run(input, output, layout, [&](qint64, quint8 *in, qsizetype length, quint8 *) {
        const std::span<quint8> bytes(in, std::size_t(length));
        // Works in place and carries the state into the next chunk, so a chunk taken out of order
        // would garble everything after it.
        state = direction == Direction::Encrypt ? CipherTransform::encrypt(bytes, bytes, keys, state)
                                                : CipherTransform::decrypt(bytes, bytes, keys, state);
        return length;
    }, 1, progress);
}

void FileCipher::commit(QSaveFile &output)
{
    FileOwnership::keep(output);
    if (!output.commit())
        throw AppError::cannotWrite(output.fileName(), output.errorString());
    // The new name must survive a power cut as well as the content does.
    const QByteArray folder = QFile::encodeName(QFileInfo(output.fileName()).absolutePath());
    // By now the target has been replaced, so a folder that cannot be opened is passed over
    // without an error.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void FileCipher::closeInBackground(QFileDevice &input)
{
    // The duplicate keeps the file open past input.close(), which therefore has nothing to free.
    // Without a descriptor, or if duplicating fails, the plain close is all that happens.
    const int fd = input.handle() >= 0 ? ::fcntl(input.handle(), F_DUPFD_CLOEXEC, 0) : -1;
    input.close();
    if (fd < 0)
        return;
    // When no thread can be started the duplicate is closed here, or it would stay open.
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error &) {
        ::close(fd);
    }
}

QString FileCipher::targetPath(const QString &inputPath, const QString &outputPath)
{
    return outputPath.isEmpty() ? inputPath : outputPath;
}

void FileCipher::transformFile(const QString &inputPath, const QString &outputPath,
                               Direction direction, CipherTransform::Keys keys, const Progress &progress)
{
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw AppError::cannotOpen(inputPath, input.errorString());
    const QString target = targetPath(inputPath, outputPath);
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError::cannotCreate(target, output.errorString());
    // When the target is the input itself, the open descriptor still reads the old contents until
    // the commit renames the new file over them.
    stream(input, input.size(), output, direction, keys, progress);
    commit(output);
    closeInBackground(input);
}
