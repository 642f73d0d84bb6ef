// The list of files last opened or saved, newest first, at most nine. Kept in
// the user's own settings (never in the installation's skribolo.ini) and read
// anew at every use, so what another run of the program added is seen too.
#pragma once

#include <QString>
#include <QStringList>

class RecentFiles
{
public:
    static constexpr int maxCount = 9;

    // Without a file the list lives only as long as this object: the main
    // window keeps one so until the program's start-up gives it the user's.
    explicit RecentFiles(QString settingsFile = {});

    // "skribolo/skribolo.conf" in the user's configuration folder.
    static QString defaultSettingsFile();
    void setSettingsFile(const QString &settingsFile);
    // The user's settings file, empty while the list is kept in memory.
    const QString &settingsFile() const { return m_settingsFile; }

    QStringList files() const;
    // Puts the file first (as an absolute path), dropping the oldest beyond nine.
    void add(const QString &path);
    void remove(const QString &path);

private:
    void store(const QStringList &files);

    QString m_settingsFile;
    QStringList m_files;
};
