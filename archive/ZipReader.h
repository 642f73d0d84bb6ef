// The parts of a ZIP package, read from bytes in memory, for a reader that
// must not be led by the package. The central directory is checked when the
// package is opened: too many entries, names that climb out of the package
// or are absolute, encrypted entries. What a part would inflate to is
// checked before it is inflated: over MaxPartSize, over MaxTotalSize for the
// parts read together, or far more than its compressed bytes could honestly
// hold (a ZIP bomb). Inflating stops at the declared size, so a directory
// that lies about a part cannot make it grow. Every refusal is an AppError
// in Czech.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class QBuffer;
class QuaZip;

class ZipReader
{
public:
    // Throws AppError when the bytes are no ZIP package or one refused.
    explicit ZipReader(QByteArrayView bytes);
    ~ZipReader();

    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // Whether the bytes begin as a ZIP package does (a local file header).
    static bool looksLikeZip(QByteArrayView bytes);

    bool contains(const QString &name) const { return m_entries.contains(name); }
    QStringList names() const { return m_order; }

    // The part's bytes. Throws AppError when it is missing, refused, or its
    // data is damaged.
    QByteArray read(const QString &name);

    // The part's bytes, or empty when the package has no such part.
    QByteArray readIfPresent(const QString &name) { return contains(name) ? read(name) : QByteArray(); }

    // The name a relative reference from `base` (a part's name) leads to,
    // "a/b/../c" folded; throws AppError when it leads out of the package.
    static QString resolve(const QString &base, const QString &reference);

    static constexpr qint64 MaxPartSize = (qint64(1) << 31) - 1;
    static constexpr qint64 MaxTotalSize = qint64(3) << 30;
    static constexpr int MaxEntries = 20000;
    // A part inflating to more than this many times its compressed size is
    // refused once it is larger than RatioFloor; text compresses well, but
    // not that well.
    static constexpr qint64 MaxRatio = 200;
    static constexpr qint64 RatioFloor = qint64(16) << 20;

private:
    struct Entry
    {
        qint64 compressed = 0;
        qint64 size = 0;
    };

    QByteArray m_bytes;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QuaZip> m_zip;
    QHash<QString, Entry> m_entries;
    QStringList m_order;
    qint64 m_inflated = 0;
};
