// Keeps every document with unsaved changes in a recovery file, so a crash
// loses at most the last seconds of typing: a few seconds after a change the
// document is copied between events (DocumentSnapshot) and written as RTF on
// a worker thread, sealed under the document's key when it is kept under a
// password. Saving or closing a document removes its file; a normal
// end keeps only the files of documents still unsaved, for the next start. Start-up attaches it to the main window; the main
// window alone never writes recovery files.
#pragma once

#include "documents/DocumentSnapshot.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <memory>

class RecoveryStore;
class TfrmDite;
class TfrmHlavni;
struct RecoveryEntry;

class Autosave : public QObject
{
    Q_OBJECT
public:
    // A change reaches its recovery file within about `delayMs` plus the copy
    // and the write; while typing goes on, a copy is taken every `delayMs`
    // or as soon as the write before it is done.
    Autosave(TfrmHlavni &hlavni, RecoveryStore &store, int delayMs = 1000, QObject *parent = nullptr);
    ~Autosave() override;

    // One round of the timer: documents due are copied and written, the files
    // of saved and closed documents removed.
    void check();
    // Waits until every write and removal asked for so far is done.
    void waitForWrites();
    // True when every changed document's recovery file holds its last change.
    bool upToDate() const;

    // Asks about the files of runs that crashed or ended with unsaved
    // documents, and restores them
    // ("Ano"), removes them ("Ne") or keeps them for the next start ("Později").
    // Restoring asks for the password of each document kept under one; one
    // whose password is not given is kept for later or discarded, as the
    // user then chooses.
    void offerRestore();
    // Opens a recovery file as a changed document with its caption and path.
    TfrmDite *restore(const RecoveryEntry &entry);

    // A normal end: after the writes under way, each unsaved document's
    // file is brought up to date and kept for the next start; the others go.
    void finish();

Q_SIGNALS:
    // A recovery file was written, holding its document's changes up to then.
    void written();

private:
    struct State;
    State &track(TfrmDite *dite);
    void snapshotStep(TfrmDite *dite);
    void write(TfrmDite *dite);
    void remove(State &state);
    void releaseStep();
    bool keepWithoutPassword(const RecoveryEntry &entry);

    TfrmHlavni &m_hlavni;
    RecoveryStore &m_store;
    int m_delayMs;
    QTimer m_timer;
    QThreadPool m_worker;
    QHash<TfrmDite *, std::shared_ptr<State>> m_states;
    int m_nextId = 1;
    QList<QList<DocumentSnapshot::Paragraph>> m_written; // copies written, being freed
};
