#include "documents/RecoveryStore.h"

#include "platform/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

namespace {

// An ignorable destination at the end of the RTF: any reader skips it, so the
// file also opens as the document it is.
const QByteArray mark = "{\\*\\skriboloobnova ";

constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString sessionLock(const QString &session)
{
    return session + QStringLiteral(".lock");
}

// An entry's files: "N.rtf" plain, or "N.skr" sealed with "N.json" of names.
const QString plainSuffix = QStringLiteral(".rtf");
const QString sealedSuffix = QStringLiteral(".skr");
const QString namesSuffix = QStringLiteral(".json");

QString entryBase(const QString &file)
{
    for (const QString &suffix : {plainSuffix, sealedSuffix, namesSuffix})
        if (file.endsWith(suffix))
            return file.chopped(suffix.size());
    return file;
}

void writeAtomically(const QString &file, const QByteArray &bytes)
{
    // A copy holds what the user has not saved yet: nobody else may read it,
    // not even for the moment before it is complete.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(bytes) != bytes.size() || !out.commit())
        throw AppError::cannotWrite(file, out.errorString());
}

// Only values the program knows: the file may come from another version.
void readMeta(RecoveryEntry &entry, const QJsonObject &meta)
{
    entry.path = meta.value(QStringLiteral("path")).toString();
    entry.caption = meta.value(QStringLiteral("caption")).toString();
    entry.losses = unsigned(meta.value(QStringLiteral("losses")).toInteger());
    if (const int format = meta.value(QStringLiteral("format")).toInt();
        format >= 0 && format < int(DocumentFormat::all().size()))
        entry.format = DocumentFormat::all()[format].id;
    if (const int encoding = meta.value(QStringLiteral("encoding")).toInt();
        encoding >= PlainTextFormat::Utf8 && encoding <= PlainTextFormat::Windows1250)
        entry.plainText.encoding = PlainTextFormat::Encoding(encoding);
    if (const int lineEnd = meta.value(QStringLiteral("lineEnd")).toInt();
        lineEnd >= PlainTextFormat::Lf && lineEnd <= PlainTextFormat::Cr)
        entry.plainText.lineEnd = PlainTextFormat::LineEnd(lineEnd);
}

// In a folder its run left at a normal end: the files were kept on purpose.
const QString leftAtExitMark = QStringLiteral("ukonceno");

} // namespace

QString RecoveryStore::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/skribolo/recovery");
}

RecoveryStore::RecoveryStore(QString folder)
    : m_folder(std::move(folder))
{
}

RecoveryStore::~RecoveryStore() = default;

bool RecoveryStore::begin()
{
    if (!QDir().mkpath(m_folder))
        return false;
    QFile::setPermissions(m_folder, ownerOnlyFolder);
    const QString session = QDir(m_folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    auto lock = std::make_unique<QLockFile>(sessionLock(session));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0) || !QDir().mkpath(session) || !QFile::setPermissions(session, ownerOnlyFolder))
        return false;
    m_lock = std::move(lock);
    m_session = session;
    return true;
}

QString RecoveryStore::fileFor(int id) const
{
    return QDir(m_session).filePath(QStringLiteral("%1.rtf").arg(id));
}

void RecoveryStore::write(const QString &file, const QByteArray &rtf, const QString &path, const QString &caption,
                          unsigned losses, DocumentFormat::Id format, const PlainTextFormat &plainText,
                          const DocumentPassword::Key &key)
{
    const QByteArray meta = QJsonDocument(QJsonObject{{QStringLiteral("path"), path},
                                                      {QStringLiteral("caption"), caption},
                                                      {QStringLiteral("losses"), qint64(losses)},
                                                      {QStringLiteral("format"), int(format)},
                                                      {QStringLiteral("encoding"), int(plainText.encoding)},
                                                      {QStringLiteral("lineEnd"), int(plainText.lineEnd)}})
                                .toJson(QJsonDocument::Compact);
    QByteArray bytes = rtf;
    const qsizetype end = bytes.lastIndexOf('}');
    bytes.insert(end < 0 ? bytes.size() : end, mark + meta.toHex() + '}');
    const QString base = entryBase(file);
    if (!key) {
        writeAtomically(base + plainSuffix, bytes);
        QFile::remove(base + sealedSuffix);
        QFile::remove(base + namesSuffix);
        return;
    }
    // The names first: a sealed copy is never without them.
    writeAtomically(base + namesSuffix, meta);
    writeAtomically(base + sealedSuffix, DocumentPassword::seal(bytes, key));
    QFile::remove(base + plainSuffix);
}

void RecoveryStore::remove(const QString &file)
{
    const QString base = entryBase(file);
    for (const QString &suffix : {plainSuffix, sealedSuffix, namesSuffix})
        QFile::remove(base + suffix);
}

bool RecoveryStore::move(const RecoveryEntry &entry, const QString &file)
{
    const QString from = entryBase(entry.file), to = entryBase(file);
    if (!entry.sealed)
        return QFile::rename(from + plainSuffix, to + plainSuffix);
    return QFile::rename(from + namesSuffix, to + namesSuffix) && QFile::rename(from + sealedSuffix, to + sealedSuffix);
}

RecoveryEntry RecoveryStore::read(const QString &file)
{
    RecoveryEntry entry;
    entry.file = file;
    entry.sealed = file.endsWith(sealedSuffix);
    if (entry.sealed) {
        QFile names(entryBase(file) + namesSuffix);
        if (names.open(QIODevice::ReadOnly))
            readMeta(entry, QJsonDocument::fromJson(names.readAll()).object());
    } else if (QFile in(file); in.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = in.readAll();
        if (const qsizetype at = bytes.lastIndexOf(mark); at >= 0) {
            const qsizetype from = at + mark.size();
            readMeta(entry, QJsonDocument::fromJson(QByteArray::fromHex(bytes.mid(from, bytes.indexOf('}', from) - from)))
                                .object());
        }
    }
    if (entry.caption.isEmpty())
        entry.caption = QFileInfo(entry.path.isEmpty() ? file : entry.path).fileName();
    return entry;
}

void RecoveryStore::end()
{
    if (m_session.isEmpty())
        return;
    QDir(m_session).removeRecursively();
    m_lock.reset(); // removes the lock file
    m_session.clear();
}

void RecoveryStore::leave()
{
    if (m_session.isEmpty())
        return;
    QFile mark(QDir(m_session).filePath(leftAtExitMark));
    if (mark.open(QIODevice::WriteOnly))
        mark.close();
    m_lock.reset();
    m_session.clear();
}

QList<RecoveryEntry> RecoveryStore::claimLeftovers()
{
    QList<RecoveryEntry> entries;
    const QFileInfoList sessions = QDir(m_folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    for (const QFileInfo &session : sessions) {
        const QString folder = session.absoluteFilePath();
        if (folder == m_session)
            continue;
        // A live run holds its lock; only a dead one's can be taken.
        auto lock = std::make_unique<QLockFile>(sessionLock(folder));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        const QFileInfoList files = QDir(folder).entryInfoList({u'*' + plainSuffix, u'*' + sealedSuffix}, QDir::Files, QDir::Name);
        if (files.isEmpty()) {
            QDir(folder).removeRecursively();
            continue;
        }
        const bool atExit = QFileInfo::exists(QDir(folder).filePath(leftAtExitMark));
        for (const QFileInfo &file : files) {
            entries << read(file.absoluteFilePath());
            entries.last().leftAtExit = atExit;
        }
        m_claimed.emplace_back(folder, std::move(lock));
    }
    return entries;
}

void RecoveryStore::discardLeftovers(const QStringList &keep)
{
    for (auto &[folder, lock] : m_claimed) {
        const QDir dir(folder);
        QStringList kept;
        for (const QString &file : keep)
            if (QFileInfo(file).absolutePath() == dir.absolutePath())
                kept << entryBase(QFileInfo(file).fileName());
        if (kept.isEmpty()) {
            QDir(folder).removeRecursively();
            continue;
        }
        for (const QString &name : dir.entryList(QDir::Files))
            if (!kept.contains(entryBase(name)) && name != leftAtExitMark)
                QFile::remove(dir.filePath(name));
    }
    m_claimed.clear();
}

void RecoveryStore::releaseLeftovers()
{
    m_claimed.clear();
}
