// Notices when the file a document came from is changed, replaced or removed
// by someone else. The file's identity (device, inode, size, modification
// time and kind) is taken when the document is loaded or saved; a later look
// compares it with what the path holds now. A QFileSystemWatcher only makes
// the look come sooner: it misses a file replaced by a rename and stops
// watching a removed one, so the comparison, not its signal, decides.
#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;

struct FileIdentity
{
    enum class Kind { Missing, File, Folder, Other };

    Kind kind = Kind::Missing;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    static FileIdentity of(const QString &path);
    bool operator==(const FileIdentity &) const = default;
};

class DiskWatch : public QObject
{
    Q_OBJECT

public:
    enum class State { Unchanged, Changed, Missing, NotAFile };

    explicit DiskWatch(QObject *parent = nullptr);

    // Takes the path's identity now as the document's own (after a load or a
    // save of ours) and watches it; an empty path watches nothing.
    void track(const QString &path);
    const QString &path() const { return m_path; }

    // What the path holds now, against the identity taken by track().
    State state() const;

    // Whether the present change is one the user has not been told of yet;
    // tellingDone() marks it told, so each change is reported once.
    bool untold() const;
    void tellingDone();

Q_SIGNALS:
    // The watched file or its folder was touched; state() says whether that
    // is a change.
    void touched();

private:
    void watch();

    QFileSystemWatcher *m_watcher;
    QString m_path;
    FileIdentity m_known;
    FileIdentity m_told;
};
