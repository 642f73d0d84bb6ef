/*
 * Opens a ZIP package in memory through QuaZip and hands out its parts by name. The constructor
 * walks the central directory once, throws at the first entry it does not accept, and records the
 * sizes of the rest. read() relies on those records both to refuse a part before inflating it and
 * to know where to stop. The sum of what was inflated lasts as long as the object, so reading a
 * part twice counts twice.
 */
#include "archive/ZipReader.h"

#include "platform/AppError.h"

#include <QBuffer>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

namespace {

AppError refused(const char *reason)
{
    return AppError(QString::fromUtf8(reason));
}

AppError damaged(const QString &name)
{
    return AppError(QStringLiteral("Dokument je poškozený: část „%1“ nelze přečíst.").arg(name));
}

// A name inside the package: relative, no climbing out, no drive letters.
bool isInside(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':'))
        return false;
    const auto segments = QStringView(name).split(u'/');
    // Whole segments are compared: "a/../b" is refused, "a..b" is not.
    for (const QStringView segment : segments) {
        if (segment == u"..")
            return false;
    }
    return true;
}

} // namespace

// fromRawData() does not copy, so the caller's bytes must outlive the reader. The archive reads
// through the buffer and the buffer from m_bytes, which is why the members are declared in that
// order: they are destroyed in reverse.
ZipReader::ZipReader(QByteArrayView bytes)
    : m_bytes(QByteArray::fromRawData(bytes.data(), bytes.size()))
    , m_buffer(std::make_unique<QBuffer>(&m_bytes))
    , m_zip(std::make_unique<QuaZip>(m_buffer.get()))
{
    if (!looksLikeZip(bytes) || !m_zip->open(QuaZip::mdUnzip))
        throw refused("Soubor není platný balík ZIP, nebo je poškozený.");
    // Asked before the list below is built, which holds a record for each entry.
    if (m_zip->getEntriesCount() > MaxEntries)
        throw refused("Balík dokumentu má příliš mnoho částí; nebyl otevřen.");
    const QList<QuaZipFileInfo64> infos = m_zip->getFileInfoList64();
    if (m_zip->getZipError() != UNZ_OK)
        throw refused("Soubor není platný balík ZIP, nebo je poškozený.");
    qint64 total = 0;
    for (const QuaZipFileInfo64 &info : infos) {
        if (info.name.endsWith(u'/'))
            continue; // a folder
        if (!isInside(info.name))
            throw AppError(QStringLiteral("Balík dokumentu obsahuje část s cestou mimo balík („%1“); nebyl otevřen.")
                               .arg(info.name));
        // Bit 0 of a ZIP entry's flags marks it as encrypted.
        if (info.flags & 1)
            throw refused("Dokument je zašifrovaný heslem; takový program otevřít neumí.");
        // The size is unsigned: one of 2^63 or more would turn negative as qint64 and pass the
        // first comparison, so the second is made without a sign.
        if (qint64(info.uncompressedSize) > MaxPartSize || info.uncompressedSize > quint64(MaxPartSize))
            throw AppError(QStringLiteral("Část „%1“ dokumentu by po rozbalení měla přes 2 GiB; dokument nebyl otevřen.")
                               .arg(info.name));
        // A part's compressed data lies within the package: a directory
        // saying otherwise would make the ratio check below meaningless.
        if (info.compressedSize > quint64(bytes.size()))
            throw AppError(QStringLiteral("Dokument je poškozený: část „%1“ nelze přečíst.").arg(info.name));
        // Cannot overflow: at most 20000 entries of under 2 GiB each have passed the checks above.
        total += qint64(info.uncompressedSize);
        // The sizes are kept by name, so with two parts of one name those checked could belong to
        // the other.
        if (m_entries.contains(info.name))
            throw AppError(QStringLiteral("Balík dokumentu obsahuje část „%1“ dvakrát; nebyl otevřen.").arg(info.name));
        m_entries.insert(info.name, Entry{qint64(info.compressedSize), qint64(info.uncompressedSize)});
        m_order << info.name;
    }
    if (total > MaxTotalSize)
        throw refused("Dokument by po rozbalení byl příliš velký; nebyl otevřen.");
}

ZipReader::~ZipReader() = default;

bool ZipReader::looksLikeZip(QByteArrayView bytes)
{
    // An empty ZIP has no local file header and begins with its end record, so it does not count
    // as a package here.
    return bytes.startsWith("PK\x03\x04");
}

QByteArray ZipReader::read(const QString &name)
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd())
        throw AppError(QStringLiteral("Dokument je neúplný: chybí v něm část „%1“.").arg(name));
    const Entry entry = *it;
    // With 100 KiB compressed, up to 20000 KiB pass. Up to 16 MiB any ratio passes, and max() lets
    // a compressed size of 0 count as 1.
    if (entry.size > RatioFloor && entry.size > MaxRatio * std::max<qint64>(entry.compressed, 1))
        throw AppError(QStringLiteral("Část „%1“ dokumentu by se rozbalila na mnohonásobek své velikosti "
                                      "(zipová bomba); dokument nebyl otevřen.")
                           .arg(name));
    // The constructor has held all parts together to the same limit, so this is reached only when
    // parts are read repeatedly.
    if (m_inflated + entry.size > MaxTotalSize)
        throw refused("Dokument by po rozbalení byl příliš velký; nebyl otevřen.");
    if (!m_zip->setCurrentFile(name, QuaZip::csSensitive))
        throw damaged(name);
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        throw damaged(name);
    // Grown as data comes, not to the declared size at once: the memory
    // taken is what the part really inflates to.
    QByteArray bytes;
    // For 1000 compressed bytes at most 81536 are reserved, whatever size is declared.
    bytes.reserve(std::min<qint64>(entry.size, std::max<qint64>(entry.compressed, 1) * 16 + 65536));
    qint64 got = 0;
    char chunk[65536];
    while (got < entry.size) {
        // Never asks for more than is left of the declared size. An early end or an error leaves
        // the loop and is caught by the comparison of sizes below.
        const qint64 count = file.read(chunk, std::min<qint64>(sizeof chunk, entry.size - got));
        if (count <= 0)
            break;
        bytes.append(chunk, count);
        got += count;
    }
    // More data than declared is a directory lying about the part.
    char extra;
    const bool longer = file.read(&extra, 1) > 0;
    file.close();
    // The checksum is compared when the part is closed, so the error is asked for only after
    // close().
    if (got != entry.size || longer || file.getZipError() != UNZ_OK)
        throw damaged(name);
    m_inflated += entry.size;
    return bytes;
}

QString ZipReader::resolve(const QString &base, const QString &reference)
{
    // From "word/document.xml", "../media/a.png" becomes "word/../media/a.png" and folds to
    // "media/a.png". A leading slash starts at the package's root and leaves `base` out.
    QString path = reference;
    if (path.startsWith(u'/')) {
        path.remove(0, 1);
    } else {
        const qsizetype slash = base.lastIndexOf(u'/');
        path = (slash < 0 ? QString() : base.left(slash + 1)) + path;
    }
    QStringList folded;
    const QStringList segments = path.split(u'/');
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == u".")
            continue;
        if (segment == u"..") {
            // Nothing is left to step out of, so the path would leave the package.
            if (folded.isEmpty())
                throw AppError(QStringLiteral("Dokument odkazuje na část mimo svůj balík („%1“); nebyl otevřen.")
                                   .arg(reference));
            folded.removeLast();
        } else {
            folded << segment;
        }
    }
    // A path folded to nothing, such as "a/..", names no part. Backslash and colon are refused as
    // in isInside().
    if (folded.isEmpty() || reference.contains(u'\\') || reference.contains(u':'))
        throw AppError(QStringLiteral("Dokument odkazuje na část mimo svůj balík („%1“); nebyl otevřen.").arg(reference));
    return folded.join(u'/');
}
