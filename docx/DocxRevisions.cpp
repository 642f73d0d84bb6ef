/*
 * Carries tracked changes between WordprocessingML and the properties of character formats, in
 * both directions. On reading, a format change is first parked in temporary properties of the
 * run's format, and marking the run then merges it with the open insertion into one revision
 * property; deleted text becomes a kept group instead. On writing, those properties are decoded
 * again into ins, del and rPrChange elements. Both directions encode and decode against the same
 * author table, which starts from the document and has to be stored back into it after reading.
 */
#include "docx/DocxRevisions.h"

#include "archive/PackageXml.h"
#include "docx/DocxNames.h"
#include "docx/DocxProperties.h"
#include "docx/DocxPropertyWriter.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QTextBlock>

#include <QTextDocument>
#include <QXmlStreamWriter>

using namespace DocxNames;

namespace {

// A format change read in run properties, until the run is marked: its
// author and date (QStringList).
constexpr int PendingFormatChange = QTextFormat::UserProperty + 0x52C0;
// Its former properties (QTextFormat), where it states them.
constexpr int PendingFormerFormat = QTextFormat::UserProperty + 0x52C2;

// Word's ids of changes share a space with comments and bookmarks: ours
// start far above those the writer numbers.
constexpr int FirstChangeId = 100000;

QString dateText(const QDateTime &date)
{
    // Word writes the time as UTC; the time RTF kept has no zone, and is
    // written with the digits it had.
    return date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

} // namespace

DocxRevisions::DocxRevisions(const QTextDocument &document)
    : m_authors(document)
{
}

TrackedChanges::Change DocxRevisions::changeOf(PackageXml &xml)
{
    TrackedChanges::Change change;
    change.author = xml.attribute(W, u"author").toString();
    QString date = xml.attribute(W, u"date").toString();
    // The digits are kept as they stand, without conversion from UTC. Cutting to 19 characters
    // drops fractions of a second, but a short "2024-03-05T14:07Z" would keep its Z and be read as
    // UTC, hence the chop. An absent date gives an invalid one, which writeWho leaves out.
    if (date.endsWith(u'Z'))
        date.chop(1);
    change.date = QDateTime::fromString(date.left(19), Qt::ISODate);
    return change;
}

void DocxRevisions::noteFormatChange(PackageXml &xml, QTextCharFormat &format, unsigned &losses)
{
    const TrackedChanges::Change change = changeOf(xml);
    // Parked as strings until mark() reads them back by position: author first, then the date in
    // the same ISO form.
    format.setProperty(PendingFormatChange, QStringList{change.author, change.date.toString(Qt::ISODate)});
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (xml.isStart() && xml.is(W, u"rPr")) {
            QTextCharFormat former;
            DocxProperties::readChars(xml, former, losses);
            // Former properties that state nothing are not stored; writeFormatChange then writes
            // an empty rPr for them.
            if (former.propertyCount() > 0)
                format.setProperty(PendingFormerFormat, QVariant::fromValue(QTextFormat(former)));
        }
    }
}

void DocxRevisions::forgetFormatChange(QTextCharFormat &format)
{
    format.clearProperty(PendingFormatChange);
    format.clearProperty(PendingFormerFormat);
}

// Call after noteFormatChange has seen the run's properties and while the insertion around the run
// is still set. A run with neither change gets no revision property, which is what the writing
// methods test for first.
void DocxRevisions::mark(QTextCharFormat &format)
{
    TrackedChanges::RunChanges changes;
    changes.insertion = m_insertion;
    if (format.hasProperty(PendingFormatChange)) {
        const QStringList noted = format.property(PendingFormatChange).toStringList();
        changes.formatChange = TrackedChanges::Change{noted.value(0), QDateTime::fromString(noted.value(1), Qt::ISODate)};
        if (format.hasProperty(PendingFormerFormat))
            format.setProperty(RtfFormat::FormerFormatProperty, format.property(PendingFormerFormat));
        // Only after both parked values are read, as this clears them; left in place, they would
        // make otherwise equal formats differ.
        forgetFormatChange(format);
    }
    if (!changes.isEmpty())
        format.setProperty(RtfFormat::RevisionProperty, TrackedChanges::runWords(changes, m_authors));
}

// Precondition: a deletion is open, since m_deletion is dereferenced without a test. The text is
// kept as a single paragraph.
QByteArray DocxRevisions::deletionGroup(const QString &text, const QTextCharFormat &look)
{
    return TrackedChanges::deletionGroup({*m_deletion, {text}}, m_authors, look);
}

void DocxRevisions::store(QTextDocument &document) const
{
    if (!m_authors.isEmpty())
        m_authors.store(document);
}

void DocxRevisions::writeChange(QXmlStreamWriter &xml, const TrackedChanges::Change &change)
{
    // Insertions and deletions each take the next number, counted up from 100000.
    writeWho(xml, FirstChangeId + m_nextId++, change);
}

void DocxRevisions::writeWho(QXmlStreamWriter &xml, int id, const TrackedChanges::Change &change)
{
    xml.writeAttribute(kW, QStringLiteral("id"), QString::number(id));
    xml.writeAttribute(kW, QStringLiteral("author"), change.author.isEmpty() ? QStringLiteral("Unknown") : change.author);
    if (change.date.isValid())
        xml.writeAttribute(kW, QStringLiteral("date"), dateText(change.date));
}

// On true the ins element is left open, and the caller must close it after the run; on false
// nothing has been written.
bool DocxRevisions::startInsertion(QXmlStreamWriter &xml, const QTextCharFormat &format)
{
    if (!format.hasProperty(RtfFormat::RevisionProperty))
        return false;
    const auto changes = TrackedChanges::runChanges(format.property(RtfFormat::RevisionProperty).toByteArray(), m_authors);
    if (!changes.insertion)
        return false;
    xml.writeStartElement(kW, QStringLiteral("ins"));
    writeChange(xml, *changes.insertion);
    return true;
}

void DocxRevisions::writeFormatChange(QXmlStreamWriter &xml, const QTextCharFormat &format) const
{
    if (!format.hasProperty(RtfFormat::RevisionProperty))
        return;
    const auto changes = TrackedChanges::runChanges(format.property(RtfFormat::RevisionProperty).toByteArray(), m_authors);
    if (!changes.formatChange)
        return;
    // The run's properties are cached by format, so the id is the format's
    // own: Word asks for one, not for it to be unique.
    xml.writeStartElement(kW, QStringLiteral("rPrChange"));
    // 99999, one below the counted ids, so it does not collide with those of insertions and
    // deletions.
    writeWho(xml, FirstChangeId - 1, *changes.formatChange);
    // Without the property this is an empty format, which leads to the empty rPr below: the change
    // is still recorded, with no former properties.
    const QTextCharFormat former = format.property(RtfFormat::FormerFormatProperty).value<QTextFormat>().toCharFormat();
    if (former.propertyCount() > 0)
        DocxPropertyWriter::writeRun(xml, former);
    else
        xml.writeEmptyElement(kW, QStringLiteral("rPr"));
    xml.writeEndElement();
}

unsigned DocxRevisions::unwritable(const QTextDocument &document)
{
    const TrackedChanges::Authors authors(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.hasProperty(RtfFormat::KeptGroupProperty))
                continue;
            const auto deletion = TrackedChanges::deletionOf(format.property(RtfFormat::KeptGroupProperty).toByteArray(), authors);
            // writeDeletion joins paragraphs with a space, so "one" and "two" come out as "one
            // two" and the break is lost. The first such deletion settles the answer.
            if (deletion && deletion->paragraphs.size() > 1)
                return RtfLoss::Revisions;
        }
    }
    return 0;
}

bool DocxRevisions::writeDeletion(QXmlStreamWriter &xml, const QByteArray &group, const QTextCharFormat &look,
                                  const std::function<void(const QTextCharFormat &)> &writeProperties)
{
    const auto deletion = TrackedChanges::deletionOf(group, m_authors);
    // Another kind of kept group: nothing is written, and the caller can treat it differently.
    if (!deletion)
        return false;
    xml.writeStartElement(kW, QStringLiteral("del"));
    writeChange(xml, deletion->change);
    QTextCharFormat format = look;
    // What is left is the look alone; the group and the revision belong to the del element, not to
    // the run's properties.
    format.clearProperty(RtfFormat::KeptGroupProperty);
    format.clearProperty(RtfFormat::RevisionProperty);
    xml.writeStartElement(kW, QStringLiteral("r"));
    writeProperties(format);
    // A paragraph's end inside the deletion is not one here: its text goes on.
    const QString text = deletion->paragraphs.join(u' ');
    qsizetype start = 0;
    // Runs one step past the end so that the last piece is written too. For "a\tb", i = 1 writes
    // "a" and a tab and sets start to 2, then i = 3 writes "b". Tabs in a row give no empty
    // delText between them.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool tab = i < text.size() && text.at(i) == u'\t';
        if (i < text.size() && !tab)
            continue;
        if (i > start) {
            xml.writeStartElement(kW, QStringLiteral("delText"));
            // Without this, spaces at the ends of a piece could be dropped on reading.
            xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            xml.writeCharacters(text.mid(start, i - start));
            xml.writeEndElement();
        }
        if (tab)
            xml.writeEmptyElement(kW, QStringLiteral("tab"));
        start = i + 1;
    }
    xml.writeEndElement(); // r
    xml.writeEndElement(); // del
    return true;
}
