// Writes a ZIP package into memory, part by part, in the order added.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QBuffer;
class QuaZip;

class ZipWriter
{
public:
    ZipWriter();
    ~ZipWriter();

    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // `stored`: not compressed (an OpenDocument's mimetype must be).
    void add(const QString &name, const QByteArray &bytes, bool stored = false);

    // The package's bytes; nothing may be added after.
    QByteArray finish();

private:
    QByteArray m_bytes;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QuaZip> m_zip;
};
