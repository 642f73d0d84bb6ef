/*
 * Compares what a path holds now with two remembered identities: m_known, taken by track(),
 * decides whether there is a change, and m_told, moved on by tellingDone(), whether it is news.
 * The watcher's signals only renew the watches and go out as touched(), so the receiver has to ask
 * state() or untold(), which look at the disk anew.
 */
#include "documents/DiskWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

#include <sys/stat.h>

FileIdentity FileIdentity::of(const QString &path)
{
    FileIdentity id;
    struct stat st {};
    // A failed stat, whatever its reason, leaves the default identity of kind Missing.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return id;
    id.kind = S_ISREG(st.st_mode) ? Kind::File : S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    // 2 s and 5 ns become 2'000'000'005, so changes within one second can still differ.
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return id;
}

DiskWatch::DiskWatch(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
{
    // A file replaced by a rename drops out of the watcher: watch it again.
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        watch();
        Q_EMIT touched();
    });
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        watch();
        Q_EMIT touched();
    });
}

void DiskWatch::track(const QString &path)
{
    // removePaths() warns when given an empty list.
    if (const QStringList watched = m_watcher->files() + m_watcher->directories(); !watched.isEmpty())
        m_watcher->removePaths(watched);
    m_path = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    m_known = FileIdentity::of(m_path);
    m_told = m_known;
    watch();
}

void DiskWatch::watch()
{
    if (m_path.isEmpty())
        return;
    // The folder too: a file created again under the name after a removal,
    // or renamed over it, shows there.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_watcher->directories().contains(folder))
        m_watcher->addPath(folder);
    if (!m_watcher->files().contains(m_path) && QFileInfo::exists(m_path))
        m_watcher->addPath(m_path);
}

DiskWatch::State DiskWatch::state() const
{
    if (m_path.isEmpty())
        return State::Unchanged;
    const FileIdentity now = FileIdentity::of(m_path);
    // Compared before the kind is looked at: a path missing at track() and still missing is
    // Unchanged.
    if (now == m_known)
        return State::Unchanged;
    switch (now.kind) {
    case FileIdentity::Kind::Missing: return State::Missing;
    case FileIdentity::Kind::File: return State::Changed;
    default: return State::NotAFile;
    }
}

bool DiskWatch::untold() const
{
    // A further change after tellingDone() differs from m_told and counts as untold again.
    return state() != State::Unchanged && FileIdentity::of(m_path) != m_told;
}

void DiskWatch::tellingDone()
{
    m_told = FileIdentity::of(m_path);
}
