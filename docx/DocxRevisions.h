// Tracked changes of a WordprocessingML body: insertions (w:ins, w:moveTo),
// deletions (w:del, w:moveFrom with w:delText) and format changes
// (w:rPrChange), read into the model the RTF reader keeps them in (see
// TrackedChanges) and written back from it. A move is kept as the deletion
// and the insertion it is made of.
#pragma once

#include "archive/TrackedChanges.h"

#include <QTextCharFormat>

#include <functional>
#include <optional>

class PackageXml;
class QXmlStreamWriter;

class DocxRevisions
{
public:
    DocxRevisions() = default;
    explicit DocxRevisions(const QTextDocument &document);

    // Reading. A change's author and date, from the element open in `xml`.
    static TrackedChanges::Change changeOf(PackageXml &xml);
    // In run properties: the format change open in `xml`, with the former
    // properties it states, is noted on `format` until the run is marked.
    static void noteFormatChange(PackageXml &xml, QTextCharFormat &format, unsigned &losses);
    static void forgetFormatChange(QTextCharFormat &format);

    void beginInsertion(const TrackedChanges::Change &change) { m_insertion = change; }
    void endInsertion() { m_insertion.reset(); }
    void beginDeletion(const TrackedChanges::Change &change) { m_deletion = change; }
    void endDeletion() { m_deletion.reset(); }
    bool inDeletion() const { return m_deletion.has_value(); }
    // The run's format with the changes it is in.
    void mark(QTextCharFormat &format);
    // Deleted text of a run in `look`, as the group that keeps it.
    QByteArray deletionGroup(const QString &text, const QTextCharFormat &look);
    // The authors, into the document.
    void store(QTextDocument &document) const;

    // Writing. Opens the insertion a run is in; false when it is in none.
    bool startInsertion(QXmlStreamWriter &xml, const QTextCharFormat &format);
    // At the end of a run's properties.
    void writeFormatChange(QXmlStreamWriter &xml, const QTextCharFormat &format) const;
    // A deletion's group as deleted runs in `look`, their properties written
    // by `writeProperties`; false when the group is no deletion.
    bool writeDeletion(QXmlStreamWriter &xml, const QByteArray &group, const QTextCharFormat &look,
                       const std::function<void(const QTextCharFormat &)> &writeProperties);

    // What of the document's changes Word's format cannot hold, as RtfLoss
    // kinds: a deletion that took a paragraph's end, which the model keeps
    // inside the deleted text and Word on the paragraph.
    static unsigned unwritable(const QTextDocument &document);

private:
    void writeChange(QXmlStreamWriter &xml, const TrackedChanges::Change &change);
    // A change's id, author and date, in the order Word writes them.
    static void writeWho(QXmlStreamWriter &xml, int id, const TrackedChanges::Change &change);

    TrackedChanges::Authors m_authors;
    std::optional<TrackedChanges::Change> m_insertion, m_deletion;
    int m_nextId = 0;
};
