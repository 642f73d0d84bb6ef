#include "encryption/FileCipher.h"

#include "encryption/StageCounters.h"
#include "platform/FileOwnership.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <exception>
#include <memory>
#include <system_error>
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

// Writes past the page cache need buffers, lengths and file offsets aligned
// to the device's blocks; a page is a multiple of every usual block size.
constexpr std::size_t directAlignment = 4096;
// Smaller outputs gain nothing from skipping the page cache.
constexpr qint64 directMinBytes = qint64(4) << 20;

// Chunks pass through a ring of buffers in order: the reader fills chunk k,
// the caller's thread transforms it, the writer writes it, and its buffer goes
// back to the reader for chunk k + ring.
class Pipeline : public StageCounters
{
public:
    static constexpr int ring = 4;

    Pipeline(qint64 size, qsizetype chunk)
        : m_size(size), m_chunk(chunk), m_chunks(size == 0 ? 0 : (size + chunk - 1) / chunk)
    {
        for (auto &b : m_buffers)
            b.reset(static_cast<quint8 *>(::operator new(std::size_t(chunk), std::align_val_t(directAlignment))));
    }

    qint64 chunks() const { return m_chunks; }
    quint8 *buffer(qint64 k) { return m_buffers[std::size_t(k % ring)].get(); }
    qsizetype length(qint64 k) const { return qsizetype(std::min<qint64>(m_chunk, m_size - k * m_chunk)); }

private:
    qint64 m_size;
    qsizetype m_chunk;
    qint64 m_chunks;
    struct AlignedDelete
    {
        void operator()(quint8 *p) const { ::operator delete(p, std::align_val_t(directAlignment)); }
    };
    std::unique_ptr<quint8, AlignedDelete> m_buffers[ring];
};

} // namespace

void FileCipher::readExactly(QIODevice &input, quint8 *data, qsizetype length)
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

void FileCipher::writeExactly(QIODevice &output, const quint8 *data, qsizetype length)
{
    qsizetype put = 0;
    while (put < length) {
        const qint64 n = output.write(reinterpret_cast<const char *>(data) + put, length - put);
        if (n <= 0)
            throw AppError::cannotWrite(nameOf(output), output.errorString());
        put += qsizetype(n);
    }
}

namespace {

// A large file written through the page cache costs the copy into it, on a
// core the transform needs, and then waits in the final sync for all of it to
// reach the disk. Written directly, each chunk goes to the disk from our own
// buffer while the next ones are read and transformed. Where the file system
// or the device refuses, the ordinary writes take over, and they start the
// write-back of each chunk at once so that the final sync has little left.
class OutputWriter
{
public:
    OutputWriter(QIODevice &output, qint64 size) : m_output(output)
    {
        auto *file = qobject_cast<QFileDevice *>(&output);
        if (!file || !(file->openMode() & QIODevice::Unbuffered))
            return;
        m_fd = file->handle();
        m_offset = file->pos();
        if (m_fd < 0 || size < directMinBytes || m_offset % qint64(directAlignment) != 0)
            return;
        const int flags = ::fcntl(m_fd, F_GETFL);
        m_direct = flags >= 0 && ::fcntl(m_fd, F_SETFL, flags | O_DIRECT) == 0;
    }
    ~OutputWriter() { endDirect(); }
    OutputWriter(const OutputWriter &) = delete;
    OutputWriter &operator=(const OutputWriter &) = delete;

    void write(const quint8 *data, qsizetype length)
    {
        if (m_direct) {
            const qsizetype put = writeDirect(data, length / qsizetype(directAlignment) * qsizetype(directAlignment));
            m_offset += put;
            data += put;
            length -= put;
            if (length > 0) {
                // A tail shorter than a block, or a refusal: the rest goes the
                // ordinary way, which also reports a real failure as such.
                endDirect();
                if (!m_output.seek(m_offset))
                    throw AppError::cannotWrite(nameOf(m_output), m_output.errorString());
            }
        }
        if (length == 0)
            return;
        FileCipher::writeExactly(m_output, data, length);
        if (m_fd >= 0)
            ::sync_file_range(m_fd, m_offset, length, SYNC_FILE_RANGE_WRITE);
        m_offset += length;
    }

    // The device's position is where the writing ended, as after ordinary writes.
    void finish()
    {
        if (m_direct) {
            endDirect();
            if (!m_output.seek(m_offset))
                throw AppError::cannotWrite(nameOf(m_output), m_output.errorString());
        }
    }

private:
    // How much was written before the first refusal.
    qsizetype writeDirect(const quint8 *data, qsizetype length)
    {
        qsizetype put = 0;
        while (put < length) {
            const ssize_t n = ::pwrite(m_fd, data + put, std::size_t(length - put), m_offset + put);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || n % qsizetype(directAlignment) != 0)
                return put + std::max<qsizetype>(n, 0);
            put += n;
        }
        return put;
    }

    void endDirect()
    {
        if (!m_direct)
            return;
        m_direct = false;
        const int flags = ::fcntl(m_fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(m_fd, F_SETFL, flags & ~O_DIRECT);
    }

    QIODevice &m_output;
    int m_fd = -1;
    qint64 m_offset = 0;
    bool m_direct = false;
};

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
    // A large input is read once: ask for it well ahead, and let go of each
    // chunk's cached pages once read. Else closing an input that the run has
    // replaced frees all of them at once, after the run, and they only push
    // out pages worth keeping.
    const auto *inputFile = qobject_cast<const QFileDevice *>(&input);
    const int inputFd = inputFile ? inputFile->handle() : -1;
    const bool dropRead = inputFd >= 0 && size >= directMinBytes;
    if (inputFd >= 0)
        ::posix_fadvise(inputFd, 0, 0, POSIX_FADV_SEQUENTIAL);

    std::jthread reader([&] {
        try {
            for (qint64 k = 0; k < p.chunks(); ++k) {
                // Chunk k reuses the buffer of chunk k - ring.
                if (k >= Pipeline::ring && !p.waitFor(p.written, k - Pipeline::ring))
                    return;
                const qint64 at = input.pos();
                readExactly(input, p.buffer(k), p.length(k));
                p.advance(p.read);
                if (dropRead)
                    ::posix_fadvise(inputFd, at, p.length(k), POSIX_FADV_DONTNEED);
            }
        } catch (...) {
            p.fail(std::current_exception());
        }
    });
    std::jthread writer([&] {
        try {
            OutputWriter out(output, size);
            for (qint64 k = 0; k < p.chunks(); ++k) {
                if (!p.waitFor(p.transformed, k))
                    return;
                out.write(p.buffer(k), p.length(k));
                p.advance(p.written);
            }
            out.finish();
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
    FileOwnership::keep(output);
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

void FileCipher::closeInBackground(QFileDevice &input)
{
    const int fd = input.handle() >= 0 ? ::fcntl(input.handle(), F_DUPFD_CLOEXEC, 0) : -1;
    input.close();
    if (fd < 0)
        return;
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
    stream(input, input.size(), output, direction, keys, progress);
    commit(output);
    closeInBackground(input);
}
