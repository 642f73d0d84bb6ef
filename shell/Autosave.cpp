#include "shell/Autosave.h"

#include "documents/DocumentSnapshot.h"
#include "rtf/RtfLoss.h"
#include "documents/RecoveryStore.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "rtf/RtfFile.h"
#include "shell/fHlavni.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Each slice of copying stays well inside one frame.
constexpr int sliceMs = 4;

} // namespace

struct Autosave::State
{
    QString file;
    quint64 changes = 0; // content changes seen
    quint64 written = 0; // changes the file on disk holds
    bool onDisk = false;
    bool writing = false;
    QElapsedTimer firstUnwritten;
    std::unique_ptr<DocumentSnapshot> snapshot;
};

Autosave::Autosave(TfrmHlavni &hlavni, RecoveryStore &store, int delayMs, QObject *parent)
    : QObject(parent), m_hlavni(hlavni), m_store(store), m_delayMs(delayMs)
{
    // One writer, so a document's removal always follows its last write.
    m_worker.setMaxThreadCount(1);
    m_timer.setInterval(qBound(100, delayMs / 4, 500));
    connect(&m_timer, &QTimer::timeout, this, [this] { ErrorReport::guard([this] { check(); }); });
    m_timer.start();
}

Autosave::~Autosave()
{
    m_worker.waitForDone();
}

Autosave::State &Autosave::track(TfrmDite *dite)
{
    auto &state = m_states[dite];
    if (state)
        return *state;
    state = std::make_shared<State>();
    state->file = m_store.fileFor(m_nextId++);
    // Changes made before the first round count as one.
    if (dite->FZmenen) {
        state->changes = 1;
        state->firstUnwritten.start();
    }
    connect(dite->reRichEdit1(), &QTextEdit::textChanged, this, [s = state] {
        if (s->changes++ == s->written)
            s->firstUnwritten.start();
    });
    connect(dite, &QObject::destroyed, this, [this, dite] {
        const auto state = m_states.take(dite);
        if (state)
            remove(*state);
    });
    return *state;
}

void Autosave::check()
{
    for (QMdiSubWindow *okno : m_hlavni.mdiArea()->subWindowList()) {
        auto *dite = qobject_cast<TfrmDite *>(okno->widget());
        if (!dite)
            continue;
        State &state = track(dite);
        if (!dite->FZmenen) {
            state.written = state.changes;
            state.snapshot.reset();
            if (state.onDisk)
                remove(state);
            continue;
        }
        if (state.changes == state.written || state.snapshot || state.writing
            || state.firstUnwritten.elapsed() < m_delayMs)
            continue;
        state.snapshot = std::make_unique<DocumentSnapshot>(*dite->reRichEdit1()->document());
        snapshotStep(dite);
    }
}

void Autosave::snapshotStep(TfrmDite *dite)
{
    const auto it = m_states.find(dite);
    if (it == m_states.end() || !(*it)->snapshot)
        return;
    State &state = **it;
    if (state.snapshot->documentGone()) {
        state.snapshot.reset();
        return;
    }
    // The count taken now is what the finished copy holds: a change made
    // while copying is copied again, starts the copy over or lies beyond the
    // part copied.
    if (!state.snapshot->step(sliceMs)) {
        QTimer::singleShot(0, this, [this, dite] { snapshotStep(dite); });
        return;
    }
    write(dite);
}

void Autosave::write(TfrmDite *dite)
{
    State &state = *m_states.value(dite);
    const DocumentSnapshot::Content content = state.snapshot->content();
    state.snapshot.reset();
    state.writing = true;
    const quint64 changes = state.changes;
    const QString file = state.file, path = dite->filePath(), caption = dite->caption();
    const QTextDocument &document = *dite->reRichEdit1()->document();
    const DocumentFormat::Id format = DocumentFormat::of(document);
    const PlainTextFormat plainText = PlainTextFormat::of(document);
    std::weak_ptr<State> weak = m_states.value(dite);
    m_worker.start([this, content, file, path, caption, changes, weak, format, plainText] {
        bool ok = true;
        try {
            const auto copy = DocumentSnapshot::build(content);
            RecoveryStore::write(file, RtfFile::save(*copy), path, caption, RtfLoss::stored(*copy), format,
                                 plainText);
        } catch (...) {
            ok = false; // a full disk, say: tried again at the next change
        }
        QMetaObject::invokeMethod(this, [this, weak, changes, ok] {
            if (const auto state = weak.lock()) {
                state->writing = false;
                if (ok) {
                    state->onDisk = true;
                    state->written = changes;
                    Q_EMIT written();
                }
            }
        }, Qt::QueuedConnection);
    });
}

void Autosave::remove(State &state)
{
    state.onDisk = false;
    m_worker.start([file = state.file] { QFile::remove(file); });
}

bool Autosave::upToDate() const
{
    for (QMdiSubWindow *okno : m_hlavni.mdiArea()->subWindowList()) {
        auto *dite = qobject_cast<TfrmDite *>(okno->widget());
        if (!dite || !dite->FZmenen)
            continue;
        const auto state = m_states.value(dite);
        if (!state || state->written != state->changes)
            return false;
    }
    return true;
}

void Autosave::waitForWrites()
{
    m_worker.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

TfrmDite *Autosave::restore(const RecoveryEntry &entry)
{
    TfrmDite *dite = m_hlavni.ObnovDokument(entry.file, entry.path, entry.caption, entry.losses);
    QTextDocument &document = *dite->reRichEdit1()->document();
    DocumentFormat::store(document, entry.format);
    entry.plainText.storeOn(document);
    // The file moves into this run's folder, so it guards the document until
    // it is written again, saved or closed.
    State &state = track(dite);
    QFile::remove(state.file);
    state.onDisk = QFile::rename(entry.file, state.file);
    state.written = state.changes;
    return dite;
}

void Autosave::offerRestore()
{
    const QList<RecoveryEntry> entries = m_store.claimLeftovers();
    if (entries.isEmpty())
        return;
    QStringList names;
    for (const RecoveryEntry &entry : entries)
        names << entry.caption;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                    QStringLiteral("Program Skribolo minule neskončil řádně. Zůstaly po něm neuložené změny "
                                   "těchto dokumentů:\n\n• %1\n\nChcete je obnovit? Tlačítkem Později je "
                                   "necháte na příští spuštění.")
                        .arg(names.join(QStringLiteral("\n• "))),
                    QMessageBox::Yes | QMessageBox::No, &m_hlavni);
    box.setObjectName(QStringLiteral("messageBox"));
    QPushButton *pozdeji = box.addButton(QStringLiteral("Později"), QMessageBox::RejectRole);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(pozdeji);
    box.exec();
    const QAbstractButton *answer = box.clickedButton();
    if (answer == box.button(QMessageBox::Yes)) {
        for (const RecoveryEntry &entry : entries)
            ErrorReport::guard([&] { restore(entry); });
        m_store.discardLeftovers();
    } else if (answer == box.button(QMessageBox::No)) {
        m_store.discardLeftovers();
    } else {
        m_store.releaseLeftovers();
    }
}

void Autosave::finish()
{
    m_timer.stop();
    m_states.clear();
    m_worker.waitForDone();
    m_store.end();
}
