// Where unsaved documents are kept against a crash: one RTF file per changed
// document in a folder of this run's own under $XDG_STATE_HOME/skribolo/recovery,
// guarded by a lock file while the run lives. A folder whose lock nobody holds
// was left by a run that crashed, or that ended with unsaved documents;
// its files can be restored.
//
// A document kept under a password is kept as its RTF sealed under its key
// ("N.skr", in the password cipher's format), with only its names (its
// file's path and its caption) and format beside it in the clear ("N.json"),
// so that the restore question can name it before its password is given.
#pragma once

#include "documents/DocumentFormat.h"
#include "documents/DocumentPassword.h"
#include "rtf/PlainTextFormat.h"

#include <QList>
#include <QLockFile>
#include <QString>

#include <memory>
#include <vector>

struct RecoveryEntry
{
    QString file;    // the recovery file itself
    QString path;    // the document's own file; empty for a new document
    QString caption; // its window caption
    unsigned losses = 0; // what its file held that saving would drop (RtfLoss kinds)
    // The format its file is written in, so that a restored plain-text
    // document is saved as the plain text it was.
    DocumentFormat::Id format = DocumentFormat::Rtf;
    PlainTextFormat plainText;
    // Sealed under the document's password: it opens only with it.
    bool sealed = false;
    bool leftAtExit = false; // kept by a run that ended normally, not by a crash
};

class RecoveryStore
{
public:
    // $XDG_STATE_HOME/skribolo/recovery, ~/.local/state/... by default.
    static QString defaultFolder();

    explicit RecoveryStore(QString folder = defaultFolder());
    ~RecoveryStore();

    // Makes this run's folder and takes its lock; false when the folder
    // cannot be used (the program then runs without recovery).
    bool begin();
    const QString &sessionFolder() const { return m_session; }
    QString fileFor(int id) const;

    // Safe on any thread: they touch nothing but the files named.
    // The RTF with the document's path and caption inside it, written
    // atomically; throws AppError. With a key it is sealed under it, and the
    // entry's other form (plain or sealed) goes.
    static void write(const QString &file, const QByteArray &rtf, const QString &path, const QString &caption,
                      unsigned losses = 0, DocumentFormat::Id format = DocumentFormat::Rtf,
                      const PlainTextFormat &plainText = {}, const DocumentPassword::Key &key = {});
    // `file` is a plain or a sealed one.
    static RecoveryEntry read(const QString &file);
    // Removes the entry of `file` (fileFor's name) in either form.
    static void remove(const QString &file);
    // Moves an entry to fileFor's name `file`; false when it could not.
    static bool move(const RecoveryEntry &entry, const QString &file);

    // A normal end with nothing unsaved: this run's files and folder go.
    void end();
    // A normal end that leaves unsaved documents: their files stay, marked
    // as left at exit, and the next start offers them.
    void leave();

    // The files of runs that ended abnormally, their folders locked by this
    // run until they are discarded or released.
    QList<RecoveryEntry> claimLeftovers();
    // Removes them, but for the entries of the files in `keep`, which stay
    // for the next start.
    void discardLeftovers(const QStringList &keep = {});
    void releaseLeftovers();

private:
    QString m_folder;
    QString m_session;
    std::unique_ptr<QLockFile> m_lock;
    std::vector<std::pair<QString, std::unique_ptr<QLockFile>>> m_claimed;
};
