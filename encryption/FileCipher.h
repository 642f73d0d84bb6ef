// Encrypts or decrypts a whole file without holding it in memory: the chunks
// go through ChunkPipeline (read, transformed in order, written) into a
// QSaveFile beside the target, which replaces the target only once it is
// complete and on disk. Peak memory is a few chunks, whatever the file's size.
#pragma once

#include "encryption/CipherTransform.h"
#include "platform/AppError.h"

#include <QString>

#include <functional>

class QFileDevice;
class QIODevice;
class QSaveFile;

class FileCipher
{
public:
    enum class Direction { Encrypt, Decrypt };

    // Receives the gauge value, (i * 100) / n + 1 for the last byte i done, each
    // time it changes; called on the caller's thread between chunks, so it may
    // process events. An exception thrown here abandons the run.
    using Progress = std::function<void(int percent)>;

    // Reading the input failed midway: the run is abandoned, nothing replaced.
    class ReadFailure : public AppError
    {
    public:
        using AppError::AppError;
    };

    static constexpr qsizetype maxChunkBytes = qsizetype(4) << 20;

    // Transforms `size` bytes of `input` into `output`. Throws ReadFailure when
    // the input fails or ends early, AppError::cannotWrite when the output does.
    // `chunkBytes` of 0 chooses a chunk of about a percent of the size.
    static void stream(QIODevice &input, qint64 size, QIODevice &output, Direction direction,
                       CipherTransform::Keys keys, const Progress &progress = {},
                       qsizetype chunkBytes = 0);

    // Commits the file and makes its new name durable; throws AppError::cannotWrite.
    static void commit(QSaveFile &output);

    // Closes an input the run has replaced. Its last descriptor frees the old
    // contents' blocks, which on a large file takes a good part of a second
    // that nothing waits for: that last close happens on a thread of its own.
    static void closeInBackground(QFileDevice &input);

    // Reads or writes exactly `length` bytes, retrying short transfers. Throw
    // ReadFailure when the input fails or ends, AppError::cannotWrite when the
    // output fails; the texts name the file and the system's reason.
    static void readExactly(QIODevice &input, quint8 *data, qsizetype length);
    static void writeExactly(QIODevice &output, const quint8 *data, qsizetype length);

    // The file's name for messages, or empty for a device that is not a file.
    static QString nameOf(const QIODevice &device);

    // The file the run replaces: the output path, or the input when it is empty.
    static QString targetPath(const QString &inputPath, const QString &outputPath);

    // The whole run on paths, for callers that need no steps of their own.
    static void transformFile(const QString &inputPath, const QString &outputPath,
                              Direction direction, CipherTransform::Keys keys,
                              const Progress &progress = {});
};
