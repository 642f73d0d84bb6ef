// Where unsaved documents are kept against a crash: one RTF file per changed
// document in a folder of this run's own under $XDG_STATE_HOME/skribolo/recovery,
// guarded by a lock file while the run lives. A folder whose lock nobody holds
// was left by a run that did not end normally; its files can be restored.
#pragma once

#include "documents/DocumentFormat.h"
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
    // atomically; throws AppError.
    static void write(const QString &file, const QByteArray &rtf, const QString &path, const QString &caption,
                      unsigned losses = 0, DocumentFormat::Id format = DocumentFormat::Rtf,
                      const PlainTextFormat &plainText = {});
    static RecoveryEntry read(const QString &file);

    // A normal end: this run's files and folder go.
    void end();

    // The files of runs that ended abnormally, their folders locked by this
    // run until they are discarded or released.
    QList<RecoveryEntry> claimLeftovers();
    void discardLeftovers();
    void releaseLeftovers();

private:
    QString m_folder;
    QString m_session;
    std::unique_ptr<QLockFile> m_lock;
    std::vector<std::pair<QString, std::unique_ptr<QLockFile>>> m_claimed;
};
