#include "encryption/FileCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString nameOf(const QIODevice &device)
{
    if (const auto *file = qobject_cast<const QFileDevice *>(&device))
        return file->fileName();
    return QString();
}

// Chunks pass through a ring of buffers in order: the reader fills chunk k,
// the caller's thread transforms it, the writer writes it, and its buffer goes
// back to the reader for chunk k + ring. Three counters say how far each stage
// got; one lock guards them and the first failure, which stops every stage.
class Pipeline
{
public:
    static constexpr int ring = 4;

    Pipeline(qint64 size, qsizetype chunk)
        : m_size(size), m_chunk(chunk), m_chunks(size == 0 ? 0 : (size + chunk - 1) / chunk)
    {
        for (auto &b : m_buffers)
            b = std::make_unique_for_overwrite<quint8[]>(std::size_t(chunk));
    }

    qint64 chunks() const { return m_chunks; }
    quint8 *buffer(qint64 k) { return m_buffers[std::size_t(k % ring)].get(); }
    qsizetype length(qint64 k) const { return qsizetype(std::min<qint64>(m_chunk, m_size - k * m_chunk)); }

    // Waits until stage `done` has passed chunk k (false when the run stopped).
    bool waitFor(const qint64 &done, qint64 k)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_failure || done > k; });
        return !m_failure;
    }
    void advance(qint64 &done)
    {
        {
            const std::lock_guard lock(m_mutex);
            ++done;
        }
        m_changed.notify_all();
    }
    void fail(std::exception_ptr failure)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_failure)
                m_failure = failure;
        }
        m_changed.notify_all();
    }
    std::exception_ptr failure()
    {
        const std::lock_guard lock(m_mutex);
        return m_failure;
    }

    // The stage counters. The reader may fill chunk k once chunk k - ring is written.
    qint64 read = 0;
    qint64 transformed = 0;
    qint64 written = 0;

private:
    qint64 m_size;
    qsizetype m_chunk;
    qint64 m_chunks;
    std::unique_ptr<quint8[]> m_buffers[ring];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::exception_ptr m_failure;
};

void readAll(QIODevice &input, quint8 *data, qsizetype length)
{
    qsizetype got = 0;
    while (got < length) {
        const qint64 n = input.read(reinterpret_cast<char *>(data) + got, length - got);
        if (n < 0)
            throw FileCipher::ReadFailure(QStringLiteral("Soubor \"%1\" nelze přečíst. %2")
                                              .arg(QDir::toNativeSeparators(nameOf(input)), input.errorString()));
        if (n == 0)
            throw FileCipher::ReadFailure(QStringLiteral("Soubor \"%1\" skončil dříve, než se čekalo.")
                                              .arg(QDir::toNativeSeparators(nameOf(input))));
        got += qsizetype(n);
    }
}

void writeAll(QIODevice &output, const quint8 *data, qsizetype length)
{
    qsizetype put = 0;
    while (put < length) {
        const qint64 n = output.write(reinterpret_cast<const char *>(data) + put, length - put);
        if (n <= 0)
            throw AppError::cannotWrite(nameOf(output), output.errorString());
        put += qsizetype(n);
    }
}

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
    Pipeline p(size, chunkBytes > 0 ? chunkBytes : chunkFor(size));

    std::jthread reader([&] {
        try {
            for (qint64 k = 0; k < p.chunks(); ++k) {
                // Chunk k reuses the buffer of chunk k - ring.
                if (k >= Pipeline::ring && !p.waitFor(p.written, k - Pipeline::ring))
                    return;
                readAll(input, p.buffer(k), p.length(k));
                p.advance(p.read);
            }
        } catch (...) {
            p.fail(std::current_exception());
        }
    });
    std::jthread writer([&] {
        try {
            for (qint64 k = 0; k < p.chunks(); ++k) {
                if (!p.waitFor(p.transformed, k))
                    return;
                writeAll(output, p.buffer(k), p.length(k));
                p.advance(p.written);
            }
        } catch (...) {
            p.fail(std::current_exception());
        }
    });

    try {
        quint16 state = 0;
        qint64 done = 0;
        int shown = 0;
        for (qint64 k = 0; k < p.chunks(); ++k) {
            if (!p.waitFor(p.read, k))
                break;
            const std::span<quint8> bytes(p.buffer(k), std::size_t(p.length(k)));
            state = direction == Direction::Encrypt ? CipherTransform::encrypt(bytes, bytes, keys, state)
                                                    : CipherTransform::decrypt(bytes, bytes, keys, state);
            p.advance(p.transformed);
            done += p.length(k);
            const int percent = int((done - 1) * 100 / size + 1);
            if (progress && percent != shown) {
                shown = percent;
                progress(percent);
            }
        }
    } catch (...) {
        p.fail(std::current_exception());
    }
    reader.join();
    writer.join();
    if (const std::exception_ptr failure = p.failure())
        std::rethrow_exception(failure);
}

void FileCipher::commit(QSaveFile &output)
{
    if (!output.commit())
        throw AppError::cannotWrite(output.fileName(), output.errorString());
    // The new name must survive a power cut as well as the content does.
    const QByteArray folder = QFile::encodeName(QFileInfo(output.fileName()).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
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
    if (!input.open(QIODevice::ReadOnly))
        throw AppError::cannotOpen(inputPath, input.errorString());
    const QString target = targetPath(inputPath, outputPath);
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError::cannotCreate(target, output.errorString());
    stream(input, input.size(), output, direction, keys, progress);
    commit(output);
}
