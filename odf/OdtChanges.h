// Tracked changes of an OpenDocument text: the changed regions of
// text:tracked-changes (insertions, deletions with their text, format
// changes, each with who and when) and the marks in the text that refer to
// them (text:change-start/-end around inserted or reformatted text,
// text:change where text was deleted), read into the model the RTF reader
// keeps them in (see TrackedChanges) and written back from it.
#pragma once

#include "archive/TrackedChanges.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include <functional>

class PackageXml;
class QXmlStreamWriter;

class OdtChanges
{
public:
    OdtChanges() = default;
    explicit OdtChanges(const QTextDocument &document);

    // Reading: text:tracked-changes, open in `xml`.
    void readRegions(PackageXml &xml);
    // text:change-start and text:change-end.
    void start(const QString &id);
    void end(const QString &id);
    // text:change: the group keeping the text deleted there, in `look`;
    // empty when the region is no deletion.
    QByteArray deletionGroup(const QString &id, const QTextCharFormat &look);
    // The format of text read now, with the changes it is in.
    void mark(QTextCharFormat &format) const;
    // Whether text read now is inside an insertion.
    bool insertionOpen() const;
    void store(QTextDocument &document) const;

    // Writing. Before a run of `format`: the marks ending and starting the
    // changes it is in.
    void switchTo(QXmlStreamWriter &xml, const QTextCharFormat &format);
    // At a paragraph's end: the changes open in it end.
    void close(QXmlStreamWriter &xml);
    // A kept group that is a deletion, as its mark, its text in a paragraph
    // of `paragraphStyle` and a span of `textStyle`; false when it is none.
    bool writeDeletion(QXmlStreamWriter &xml, const QByteArray &group, const QString &paragraphStyle,
                       const QString &textStyle);
    // What of the document's changes the format cannot hold, as RtfLoss
    // kinds: a Word file's former formatting of a reformatted run.
    static unsigned unwritable(const QTextDocument &document);

    // text:tracked-changes with the regions written, if any.
    // `writeText` writes a paragraph's text.
    void writeRegions(QXmlStreamWriter &xml, const std::function<void(QXmlStreamWriter &, QStringView)> &writeText) const;

private:
    enum class Kind { Insertion, Deletion, FormatChange };
    struct Region
    {
        Kind kind = Kind::Insertion;
        TrackedChanges::Change change;
        QStringList paragraphs; // of a deletion
        QString paragraphStyle, textStyle; // written
    };

    QString addRegion(Region region);

    TrackedChanges::Authors m_authors;
    QHash<QString, Region> m_regions; // read, by id
    QStringList m_open; // read: the regions whose text is being read
    QByteArray m_words; // their mark on it
    QList<std::pair<QString, Region>> m_written; // in order
    QByteArray m_openWords; // written: the changes of the runs now
    QStringList m_openIds;
};
