/*
 * Each change reads the current list through files(), edits that copy and writes it back whole
 * through store(). Both ends switch to m_files when no settings file is set.
 */
#include "shell/RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString key = QStringLiteral("NedavneSoubory/Soubory");

} // namespace

RecentFiles::RecentFiles(QString settingsFile)
    : m_settingsFile(std::move(settingsFile))
{
}

QString RecentFiles::defaultSettingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("skribolo/skribolo.conf"));
}

void RecentFiles::setSettingsFile(const QString &settingsFile)
{
    // Entries collected in m_files are not carried over; with a path set, files() reads only the
    // settings file.
    m_settingsFile = settingsFile;
}

QStringList RecentFiles::files() const
{
    if (m_settingsFile.isEmpty())
        return m_files;
    const QSettings settings(m_settingsFile, QSettings::IniFormat);
    QStringList files = settings.value(key).toStringList();
    files.removeAll(QString());
    // Repeats go before the cut, so they cannot use up any of the nine places.
    files.removeDuplicates();
    return files.mid(0, maxCount);
}

void RecentFiles::add(const QString &path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList list = files();
    list.removeAll(full);
    list.prepend(full);
    store(list.mid(0, maxCount));
}

void RecentFiles::remove(const QString &path)
{
    QStringList list = files();
    // A path that is not listed causes no write.
    if (list.removeAll(QFileInfo(path).absoluteFilePath()) > 0)
        store(list);
}

void RecentFiles::store(const QStringList &files)
{
    if (m_settingsFile.isEmpty()) {
        m_files = files;
        return;
    }
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setValue(key, files);
}
