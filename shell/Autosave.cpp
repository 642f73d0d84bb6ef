#include "shell/Autosave.h"

#include "documents/DocumentSnapshot.h"
#include "rtf/RtfLoss.h"
#include "documents/RecoveryStore.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "platform/ShownName.h"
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
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Each slice of copying stays well inside one frame.
constexpr int sliceMs = 4;
// Letting go of a written copy: paragraphs freed in one go, and the time
// a round may spend on it.
constexpr qsizetype releaseBatch = 256;
constexpr qint64 releaseNs = 2'000'000;

} // namespace

// The file is current when written equals changes. The textChanged connection shares ownership, so
// a State can outlive its entry in m_states.
struct Autosave::State
{
    QString file;
    quint64 changes = 0; // content changes seen
    quint64 written = 0; // changes the file on disk holds
    bool onDisk = false;
    bool writing = false;
    // Started by the first change past written and not restarted by later ones, so steady typing
    // cannot put off a write.
    QElapsedTimer firstUnwritten;
    std::unique_ptr<DocumentSnapshot> snapshot;
};

Autosave::Autosave(TfrmHlavni &hlavni, RecoveryStore &store, int delayMs, QObject *parent)
    : QObject(parent), m_hlavni(hlavni), m_store(store), m_delayMs(delayMs)
{
    // One writer, so a document's removal always follows its last write.
    m_worker.setMaxThreadCount(1);
    // Checks run at a quarter of the delay, within 100 to 500 ms: a delay of 1000 gives 250, one
    // of 10000 gives 500.
    m_timer.setInterval(qBound(100, delayMs / 4, 500));
    connect(&m_timer, &QTimer::timeout, this, [this] { ErrorReport::guard([this] { check(); }); });
    m_timer.start();
}

Autosave::~Autosave()
{
    // Queued jobs use this object, so they must end before it goes.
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
    // Under another password, or none: the copy under the old one goes at
    // once, and the document is written again as it is kept now.
    connect(dite, &TfrmDite::protectionChanged, this, [this, dite] {
        const auto state = m_states.value(dite);
        if (!state)
            return;
        if (state->onDisk)
            remove(*state);
        if (state->changes++ == state->written)
            state->firstUnwritten.start();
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
    for (TfrmDite *dite : m_hlavni.dokumenty()) {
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
    // The document may have closed or become unmodified between slices, so the state is looked up
    // before the pointer is used for anything else.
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
    DocumentSnapshot::Content content = state.snapshot->content();
    state.snapshot.reset();
    state.writing = true;
    const quint64 changes = state.changes;
    const QString file = state.file, path = dite->filePath(), caption = dite->caption();
    const QTextDocument &document = *dite->reRichEdit1()->document();
    const DocumentFormat::Id format = DocumentFormat::of(document);
    const PlainTextFormat plainText = PlainTextFormat::of(document);
    const DocumentPassword::Key key = dite->key();
    std::weak_ptr<State> weak = m_states.value(dite);
    m_worker.start([this, content = std::move(content), file, path, caption, changes, weak, format, plainText,
                    key]() mutable {
        bool ok = true;
        try {
            const auto copy = DocumentSnapshot::build(content);
            RecoveryStore::write(file, RtfFile::save(*copy), path, caption, RtfLoss::stored(*copy), format,
                                 plainText, key);
        } catch (...) {
            ok = false; // a full disk, say: tried again at the next change
        }
        // The copy goes back to be freed where its memory came from.
        QMetaObject::invokeMethod(this, [this, weak, changes, ok, paragraphs = std::move(content.paragraphs)]() mutable {
            if (paragraphs.isDetached() && !paragraphs.isEmpty()) {
                m_written.append(std::move(paragraphs));
                if (m_written.size() == 1)
                    QTimer::singleShot(0, this, &Autosave::releaseStep);
            }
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

// The copies written are freed on this thread, a little each round: their
// memory is this thread's, and freed on the worker all at once it held this
// thread's next allocations up (waiting for the heap, then sorting what had
// been freed) for tens of milliseconds, a key typed then with them.
void Autosave::releaseStep()
{
    QElapsedTimer round;
    round.start();
    while (!m_written.isEmpty() && round.nsecsElapsed() < releaseNs) {
        QList<DocumentSnapshot::Paragraph> &paragraphs = m_written.first();
        // From the end, so that nothing moves.
        paragraphs.resize(std::max<qsizetype>(0, paragraphs.size() - releaseBatch));
        if (paragraphs.isEmpty())
            m_written.removeFirst();
    }
    if (!m_written.isEmpty())
        QTimer::singleShot(0, this, &Autosave::releaseStep);
}

void Autosave::remove(State &state)
{
    state.onDisk = false;
    m_worker.start([file = state.file] { RecoveryStore::remove(file); });
}

bool Autosave::upToDate() const
{
    for (TfrmDite *dite : m_hlavni.dokumenty()) {
        if (!dite->FZmenen)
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
    // The pool being idle is not enough: written changes only when the posted results are
    // delivered, and upToDate() reads it.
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
    RecoveryStore::remove(state.file);
    state.onDisk = RecoveryStore::move(entry, state.file);
    state.written = state.changes;
    return dite;
}

void Autosave::offerRestore()
{
    const QList<RecoveryEntry> entries = m_store.claimLeftovers();
    if (entries.isEmpty())
        return;
    QStringList names;
    bool crashed = false;
    for (const RecoveryEntry &entry : entries) {
        const QString name = ShownName::elided(entry.caption);
        names << (entry.sealed ? QStringLiteral("%1 (chráněno heslem)").arg(name) : name);
        crashed = crashed || !entry.leftAtExit;
    }
    const QString cause = crashed ? QStringLiteral("Program Skribolo minule neskončil řádně. Zůstaly po něm "
                                                   "neuložené změny těchto dokumentů:")
                                  : QStringLiteral("Při minulém ukončení programu Skribolo zůstaly neuložené "
                                                   "změny těchto dokumentů:");
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                    QStringLiteral("%1\n\n• %2\n\nChcete je obnovit? Tlačítkem Ne je zahodíte, tlačítkem "
                                   "Později je necháte na příští spuštění.")
                        .arg(cause, names.join(QStringLiteral("\n• "))),
                    QMessageBox::Yes | QMessageBox::No, &m_hlavni);
    box.setObjectName(QStringLiteral("messageBox"));
    QPushButton *pozdeji = box.addButton(QStringLiteral("&Později"), QMessageBox::RejectRole);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(pozdeji);
    box.exec();
    const QAbstractButton *answer = box.clickedButton();
    if (answer == box.button(QMessageBox::Yes)) {
        QStringList kept;
        for (const RecoveryEntry &entry : entries) {
            try {
                restore(entry);
            } catch (...) {
                // A password not given: the changes are not lost for it.
                if (ErrorReport::messageOf(std::current_exception()))
                    ErrorReport::report(std::current_exception());
                else if (entry.sealed && keepWithoutPassword(entry))
                    kept << entry.file;
            }
        }
        m_store.discardLeftovers(kept);
    } else if (answer == box.button(QMessageBox::No)) {
        m_store.discardLeftovers();
    } else {
        m_store.releaseLeftovers();
    }
}

bool Autosave::keepWithoutPassword(const RecoveryEntry &entry)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                    QStringLiteral("Dokument „%1“ je chráněn heslem a bez něj jej obnovit nelze.\n\n"
                                   "Ponechat jeho neuložené změny na příští spuštění, nebo je zahodit?")
                        .arg(entry.caption),
                    QMessageBox::NoButton, &m_hlavni);
    box.setObjectName(QStringLiteral("messageBox"));
    QPushButton *pozdeji = box.addButton(QStringLiteral("&Později"), QMessageBox::AcceptRole);
    pozdeji->setObjectName(QStringLiteral("btnPozdeji"));
    QPushButton *zahodit = box.addButton(QStringLiteral("&Zahodit"), QMessageBox::DestructiveRole);
    zahodit->setObjectName(QStringLiteral("btnZahodit"));
    box.setDefaultButton(pozdeji);
    box.setEscapeButton(pozdeji);
    box.exec();
    return box.clickedButton() != zahodit;
}

void Autosave::finish()
{
    m_timer.stop();
    m_worker.waitForDone();
    QCoreApplication::sendPostedEvents(this);
    // The exit question discards no work: every changed document's file is
    // brought up to its last change, here and now, and stays for the next
    // start to offer.
    bool kept = false;
    for (TfrmDite *dite : m_hlavni.dokumenty()) {
        State &state = track(dite);
        if (!dite->FZmenen) {
            if (state.onDisk)
                remove(state);
            continue;
        }
        if (!state.onDisk || state.written != state.changes) {
            try {
                const QTextDocument &document = *dite->reRichEdit1()->document();
                RecoveryStore::write(state.file, RtfFile::save(document), dite->filePath(), dite->caption(),
                                     RtfLoss::stored(document), DocumentFormat::of(document),
                                     PlainTextFormat::of(document), dite->key());
                state.onDisk = true;
                state.written = state.changes;
            } catch (...) {
                // Nothing can be written: what an earlier round wrote stays.
            }
        }
        kept = kept || state.onDisk;
    }
    m_worker.waitForDone();
    m_states.clear();
    if (kept)
        m_store.leave();
    else
        m_store.end();
}
