// Tracked changes in the form the RTF reader leaves them on the document,
// taken apart and put together for the package formats, so that a change
// read from any format is written to any other:
//   an inserted run      RtfFormat::RevisionProperty "\revised\revauthN\revdttmD"
//   a reformatted run    the same property with "\crauthN\crdateD"
//   deleted text         an invisible character (RtfFormat::KeptGroupChar)
//                        carrying "{\plain...\deleted\revauthdelN\revdttmdelD text}",
//                        not shown, in the look the text had
//   the authors          the revision table "{\*\revtbl {Unknown;}{Jana;}...}"
//                        in the document's header groups, N counting in it
// Dates are RTF's, to the minute.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class QTextCharFormat;
class QTextDocument;

namespace TrackedChanges {

struct Change
{
    QString author;
    QDateTime date;
    bool operator==(const Change &other) const { return author == other.author && date == other.date; }
};

// The document's authors of changes, as its revision table numbers them.
class Authors
{
public:
    Authors();
    explicit Authors(const QTextDocument &document);
    // The author's number, added to the table when new.
    int number(const QString &author);
    QString name(int number) const;
    bool isEmpty() const { return m_names.size() <= 1; }
    // Puts the table into the document's header groups in place of the one
    // it had.
    void store(QTextDocument &document) const;

private:
    QStringList m_names; // the first is RTF's unknown author
};

// A run's changes, from or into its RevisionProperty.
struct RunChanges
{
    std::optional<Change> insertion, formatChange;
    bool isEmpty() const { return !insertion && !formatChange; }
};
RunChanges runChanges(const QByteArray &words, const Authors &authors);
QByteArray runWords(const RunChanges &changes, Authors &authors);

// Deleted text: its paragraphs (more than one where the deletion took a
// paragraph's end) and who deleted it when.
struct Deletion
{
    Change change;
    QStringList paragraphs;
};
// The group of a deletion, the look of its text stated in it for RTF.
QByteArray deletionGroup(const Deletion &deletion, Authors &authors, const QTextCharFormat &look);
// The deletion a kept group is, if it is one.
std::optional<Deletion> deletionOf(const QByteArray &group, const Authors &authors);

} // namespace TrackedChanges
