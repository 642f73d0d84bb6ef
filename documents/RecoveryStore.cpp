/*
 * Keeps recovery copies in one folder per run and uses a lock file to tell live runs from dead
 * ones. begin must succeed before fileFor gives a usable path; write and read then work on plain
 * file names and share no state with the object. end removes the run's own folder, while
 * claimLeftovers takes over those of dead runs and holds their locks until they are discarded or
 * released.
 */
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

// The lock lies beside the session folder, not in it, so removing the folder leaves the lock in
// force.
QString sessionLock(const QString &session)
{
    return session + QStringLiteral(".lock");
}

} // namespace

QString RecoveryStore::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value would depend on the directory the program was started from, so it counts as
    // unset.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/skribolo/recovery");
}

RecoveryStore::RecoveryStore(QString folder)
    : m_folder(std::move(folder))
{
}

// Destroying the store lets its locks go but deletes no recovery files: without a call to end, the
// session folder stays and a later run can claim it.
RecoveryStore::~RecoveryStore() = default;

bool RecoveryStore::begin()
{
    if (!QDir().mkpath(m_folder))
        return false;
    // The copies hold the text of documents, so only the owner may enter the folder.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString session = QDir(m_folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    auto lock = std::make_unique<QLockFile>(sessionLock(session));
    // Zero turns off expiry by age, so a run that lasts for hours keeps its lock; one left by a
    // dead process can still be taken.
    lock->setStaleLockTime(0);
    // The lock comes before the folder. The other way round, another run could see the new folder
    // unlocked and empty, and claimLeftovers would remove it.
    if (!lock->tryLock(0) || !QDir().mkpath(session))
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
                          unsigned losses, DocumentFormat::Id format, const PlainTextFormat &plainText)
{
    // Hex keeps braces, backslashes and non-ASCII letters of a path out of the RTF, and lets read
    // take the first closing brace as the end of the data.
    const QByteArray meta = QJsonDocument(QJsonObject{{QStringLiteral("path"), path},
                                                      {QStringLiteral("caption"), caption},
                                                      {QStringLiteral("losses"), qint64(losses)},
                                                      {QStringLiteral("format"), int(format)},
                                                      {QStringLiteral("encoding"), int(plainText.encoding)},
                                                      {QStringLiteral("lineEnd"), int(plainText.lineEnd)}})
                                .toJson(QJsonDocument::Compact)
                                .toHex();
    QByteArray bytes = rtf;
    // The mark goes inside the outermost group, just before its closing brace: "{\rtf1 a}" becomes
    // "{\rtf1 a{...}}". Data without a brace gets it appended.
    const qsizetype end = bytes.lastIndexOf('}');
    bytes.insert(end < 0 ? bytes.size() : end, mark + meta + '}');
    QSaveFile out(file);
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous copy
    // whole.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw AppError::cannotWrite(file, out.errorString());
}

RecoveryEntry RecoveryStore::read(const QString &file)
{
    RecoveryEntry entry;
    entry.file = file;
    QFile in(file);
    // An unreadable file gives an entry with only its file name set, not an error.
    if (!in.open(QIODevice::ReadOnly))
        return entry;
    const QByteArray bytes = in.readAll();
    // Searched from the end, where write puts it, so the same characters earlier in the data do
    // not count.
    const qsizetype at = bytes.lastIndexOf(mark);
    if (at >= 0) {
        const qsizetype from = at + mark.size();
        // Damaged hex or JSON yields an empty object, so the path and caption come out empty and
        // the numbers as 0.
        const QJsonObject meta =
            QJsonDocument::fromJson(QByteArray::fromHex(bytes.mid(from, bytes.indexOf('}', from) - from))).object();
        entry.path = meta.value(QStringLiteral("path")).toString();
        entry.caption = meta.value(QStringLiteral("caption")).toString();
        entry.losses = unsigned(meta.value(QStringLiteral("losses")).toInteger());
        // Only values the program knows: the file may come from another version.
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
    // The caption falls back to the name of the document's file, or of the recovery file when the
    // document was never saved.
    if (entry.caption.isEmpty())
        entry.caption = QFileInfo(entry.path.isEmpty() ? file : entry.path).fileName();
    return entry;
}

void RecoveryStore::end()
{
    if (m_session.isEmpty())
        return;
    // The files go while the lock is still held, so no other run can claim them halfway through.
    QDir(m_session).removeRecursively();
    m_lock.reset(); // removes the lock file
    m_session.clear();
}

QList<RecoveryEntry> RecoveryStore::claimLeftovers()
{
    QList<RecoveryEntry> entries;
    // Reversed time order lists the oldest session first.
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
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
        // Nothing to restore: the folder goes now, and the lock with it at the end of this pass.
        if (files.isEmpty()) {
            QDir(folder).removeRecursively();
            continue;
        }
        for (const QFileInfo &file : files)
            entries << read(file.absoluteFilePath());
        // Holding the lock keeps a second running instance from offering the same files.
        m_claimed.emplace_back(folder, std::move(lock));
    }
    return entries;
}

void RecoveryStore::discardLeftovers()
{
    // The folders are removed before clear() gives up their locks.
    for (auto &[folder, lock] : m_claimed)
        QDir(folder).removeRecursively();
    m_claimed.clear();
}

void RecoveryStore::releaseLeftovers()
{
    // Only the locks go; the files stay on disk for a later claimLeftovers to find.
    m_claimed.clear();
}
