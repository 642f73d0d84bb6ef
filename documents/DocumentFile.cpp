#include "documents/DocumentFile.h"

#include "platform/AppError.h"
#include "platform/AvailableMemory.h"
#include "platform/FileOwnership.h"
#include "platform/ShownName.h"
#include "platform/SystemError.h"
#include "rtf/PlainTextReader.h"
#include "rtf/RtfLoss.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Works for a file that does not exist too, so a failed open can still name the full path.
QString fullPath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

const DocumentFormat &writable(DocumentFormat::Id id)
{
    const DocumentFormat &format = DocumentFormat::get(id);
    if (!format.canSave())
        throw AppError(QStringLiteral("Ukládat dokumenty typu „%1“ program zatím neumí.").arg(format.labelText()));
    return format;
}

// Why bytes of no format read are refused, for the file's name: a type the
// dialogs offer but the program cannot read yet is named as such.
QString notADocument(const QString &path)
{
    const DocumentFormat *named = DocumentFormat::forFileName(QFileInfo(path).fileName());
    if (named && !named->canLoad())
        return QStringLiteral("Dokumenty typu „%1“ program zatím otevřít neumí.").arg(named->labelText());
    return QStringLiteral("Není to dokument: soubor neobsahuje text ani formát RTF, ale jiná data "
                          "(například obrázek, program nebo archiv).");
}

} // namespace

void DocumentFile::load(const QString &path, QTextDocument &document)
{
    DocumentPassword::Key none;
    load(path, document, none, {});
}

void DocumentFile::load(const QString &path, QTextDocument &document, DocumentPassword::Key &key,
                        const DocumentPassword::Prompt &prompt)
{
    // Opened without blocking and checked on the open descriptor: opening a
    // FIFO for reading would otherwise wait for a writer forever, and a check
    // by name before opening could look at another file than the one opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw AppError::cannotOpen(fullPath(path), SystemError::text(errno));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw AppError::cannotOpen(fullPath(path), file.errorString());
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw AppError::cannotOpen(fullPath(path), SystemError::text(errno));
    // Reasons without a full stop: the error report ends the sentence.
    if (S_ISDIR(info.st_mode))
        throw AppError::cannotOpen(fullPath(path), SystemError::text(EISDIR));
    if (!S_ISREG(info.st_mode))
        throw AppError::cannotOpen(fullPath(path),
                                   QStringLiteral("Není to obyčejný soubor, ale zařízení, roura nebo soket"));
    if (info.st_size > MaxFileSize)
        throw AppError::cannotOpen(fullPath(path),
                                   QStringLiteral("Soubor je větší než 2 GiB, a tolik textu dokument neudrží"));
    if (const qint64 needed = memoryNeeded(info.st_size), available = AvailableMemory::bytes(); needed > available)
        throw AppError::cannotOpen(
            fullPath(path), QStringLiteral("Na otevření souboru není dost paměti: dokument by potřeboval asi %1 MiB, "
                                           "volných je jen %2 MiB. Zavřete jiné programy nebo dokumenty a zkuste to znovu")
                                .arg(needed >> 20)
                                .arg(available >> 20));
    // Regular files never block, so the flag is dropped for plain reads.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError::cannotOpen(fullPath(path), file.errorString());
    file.close();
    try {
        bytes = DocumentPassword::open(bytes, prompt, key);
    } catch (const FileCipher::ReadFailure &refused) { // damaged, or no memory for the key
        throw AppError::cannotOpen(fullPath(path), refused.message());
    }
    const DocumentFormat *format = DocumentFormat::ofBytes(bytes);
    if (!format)
        throw AppError::cannotOpen(fullPath(path), notADocument(path));
    try {
        format->load(bytes, document);
    } catch (const AppError &e) {
        // A package refused says why; the file it is comes first.
        throw AppError::cannotOpen(fullPath(path), e.message());
    }
    DocumentFormat::store(document, format->id);
}

void DocumentFile::save(QTextDocument &document, const QString &path, DocumentFormat::Id format,
                        const DocumentPassword::Key &key)
{
    write(document, path, format, key);
    markSaved(document, format);
}

void DocumentFile::write(const QTextDocument &document, const QString &path, DocumentFormat::Id format,
                         const DocumentPassword::Key &key)
{
    writeFile(encode(document, format), path, key);
}

QByteArray DocumentFile::encode(const QTextDocument &document, DocumentFormat::Id format)
{
    return writable(format).save(document);
}

void DocumentFile::writeFile(const QByteArray &content, const QString &path, const DocumentPassword::Key &key)
{
    const QByteArray bytes = DocumentPassword::seal(content, key);
    QSaveFile file(path);
    // Unbuffered, so a failed write reports the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // The file is written beside the target first: a folder that takes
        // no new file refuses that one, not the target.
        const QFileInfo target(fullPath(path));
        if (target.isFile() && ::access(QFile::encodeName(target.absolutePath()).constData(), W_OK | X_OK) != 0)
            throw AppError::cannotCreateTemporary(target.filePath(), SystemError::text(errno));
        if (target.exists())
            throw AppError::cannotWrite(target.filePath(), file.errorString());
        throw AppError::cannotCreate(target.filePath(), file.errorString());
    }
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

void DocumentFile::markSaved(QTextDocument &document, DocumentFormat::Id format)
{
    RtfLoss::store(document, RtfLoss::None);
    DocumentFormat::store(document, format);
}

QStringList DocumentFile::lossesOnSave(const QTextDocument &document, DocumentFormat::Id format)
{
    return writable(format).lossesOnSave(document);
}

QString DocumentFile::openNotice(const QTextDocument &document, const QString &path)
{
    const qsizetype count = PlainTextReader::invalidByteCount(document);
    if (count == 0)
        return {};
    QStringList places;
    for (const PlainTextReader::InvalidByte &invalid : PlainTextReader::invalidBytes(document))
        places << QStringLiteral("řádek %1 (bajt 0x%2)")
                      .arg(invalid.line)
                      .arg(QString::number(invalid.value, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    if (count > places.size())
        places << QStringLiteral("…");
    return QStringLiteral("Soubor %1 je text v kódování UTF-8, ale %2 jeho bajtů (%3) v UTF-8 "
                          "platných není. V textu je nahrazuje znak \uFFFD; uložením se tak i zapíší.")
        .arg(ShownName::elided(QFileInfo(path).fileName()))
        .arg(count)
        .arg(places.join(QStringLiteral(", ")));
}
