/*
 * Carries tracked changes between an OpenDocument text and the revision properties of a
 * QTextDocument's formats. Reading starts with readRegions, which files the regions by id; start
 * and end then follow the marks in the text, and mark stamps the current state on each format it
 * is given. Writing runs the other way round: switchTo and writeDeletion put marks into the text
 * and collect a region for each, and writeRegions can list them only after the text has gone
 * through. Both directions share the author table, which store puts into the document.
 */
#include "odf/OdtChanges.h"

#include "archive/PackageXml.h"
#include "odf/OdfNames.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QTextBlock>

#include <QTextDocument>
#include <QXmlStreamWriter>

using namespace OdfNames;

namespace {

const QString kText = TEXT.toString(), kOffice = OFFICE.toString(), kDc = DC.toString();

// A paragraph's text as a changed region holds it: spaces, tabs and line
// breaks as elements.
QString paragraphText(PackageXml &xml)
{
    QString text;
    const int depth = xml.depth();
    // Ends at the end tag on the depth noted at entry, so text inside nested spans is gathered
    // too. A missing space count reads as 0 and is raised to 1, and the upper bound keeps a huge
    // count from filling memory. Notes and annotations are skipped, as their words are not the
    // paragraph's.
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (xml.isText())
            text += xml.text();
        else if (xml.isStart() && xml.is(TEXT, u"s"))
            text += QString(std::clamp(xml.attribute(TEXT, u"c").toInt(), 1, 10000), u' ');
        else if (xml.isStart() && xml.is(TEXT, u"tab"))
            text += u'\t';
        else if (xml.isStart() && xml.is(TEXT, u"line-break"))
            text += QChar::LineSeparator;
        else if (xml.isStart() && (xml.is(TEXT, u"note") || xml.is(OFFICE, u"annotation")))
            xml.skipElement();
    }
    return text;
}

} // namespace

OdtChanges::OdtChanges(const QTextDocument &document)
    : m_authors(document)
{
}

// The id stands on the changed-region and the kind is an element inside it, so the id is
// remembered from one to the other. The text:id attribute goes before xml:id.
void OdtChanges::readRegions(PackageXml &xml)
{
    const int depth = xml.depth();
    QString id;
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart())
            continue;
        if (xml.is(TEXT, u"changed-region")) {
            id = xml.attribute(TEXT, u"id").toString();
            if (id.isEmpty())
                id = xml.attribute(u"http://www.w3.org/XML/1998/namespace", u"id").toString();
        } else if (xml.namespaceUri() == TEXT
                   && (xml.name() == u"insertion" || xml.name() == u"deletion" || xml.name() == u"format-change")) {
            Region region;
            region.kind = xml.name() == u"insertion" ? Kind::Insertion
                          : xml.name() == u"deletion" ? Kind::Deletion
                                                      : Kind::FormatChange;
            const int kindDepth = xml.depth();
            while (xml.next() && !(xml.isEnd() && xml.depth() == kindDepth)) {
                if (!xml.isStart())
                    continue;
                // The first 19 characters of a date reach to the seconds:
                // "2024-05-01T10:20:30.123" loses its fraction, and a zone after the seconds goes
                // the same way.
                if (xml.is(DC, u"creator"))
                    region.change.author = xml.elementText();
                else if (xml.is(DC, u"date"))
                    region.change.date = QDateTime::fromString(xml.elementText().left(19), Qt::ISODate);
                else if (xml.namespaceUri() == TEXT && (xml.name() == u"p" || xml.name() == u"h"))
                    region.paragraphs << paragraphText(xml);
            }
            // A later region with the same id replaces the earlier one.
            m_regions.insert(id, region);
        }
    }
}

// An unknown id, a deletion or a region already open changes nothing. This check also lets end
// look up each open id without adding an empty region.
void OdtChanges::start(const QString &id)
{
    const auto region = m_regions.constFind(id);
    if (region == m_regions.constEnd() || region->kind == Kind::Deletion || m_open.contains(id))
        return;
    m_open << id;
    end({}); // the words again
}

// Rebuilds the words from what is still open. One insertion and one format change can hold
// together; of two of a kind the one opened last wins. With insertions ct1 and then ct3 open the
// words name ct3, and closing ct3 brings ct1 back.
void OdtChanges::end(const QString &id)
{
    m_open.removeAll(id);
    TrackedChanges::RunChanges changes;
    for (const QString &open : std::as_const(m_open)) {
        const Region &region = m_regions[open];
        (region.kind == Kind::Insertion ? changes.insertion : changes.formatChange) = region.change;
    }
    m_words = changes.isEmpty() ? QByteArray() : TrackedChanges::runWords(changes, m_authors);
}

// Empty when the id is unknown or is no deletion, so the caller can try any change mark here.
QByteArray OdtChanges::deletionGroup(const QString &id, const QTextCharFormat &look)
{
    const auto region = m_regions.constFind(id);
    if (region == m_regions.constEnd() || region->kind != Kind::Deletion)
        return {};
    return TrackedChanges::deletionGroup({region->change, region->paragraphs}, m_authors, look);
}

bool OdtChanges::insertionOpen() const
{
    return std::any_of(m_open.begin(), m_open.end(),
                       [this](const QString &id) { return m_regions.value(id).kind == Kind::Insertion; });
}

// With no region open the format is left as it is; a revision already on it is not removed.
void OdtChanges::mark(QTextCharFormat &format) const
{
    if (!m_words.isEmpty())
        format.setProperty(RtfFormat::RevisionProperty, m_words);
}

void OdtChanges::store(QTextDocument &document) const
{
    if (!m_authors.isEmpty())
        m_authors.store(document);
}

// Numbers run from ct1 and stay unique as long as regions are only ever appended.
QString OdtChanges::addRegion(Region region)
{
    const QString id = QStringLiteral("ct%1").arg(m_written.size() + 1);
    m_written.append({id, std::move(region)});
    return id;
}

// Called with each run's format before its text. Neighbouring runs with the same words share one
// region, and a run without a revision has empty words, which just closes what is open.
void OdtChanges::switchTo(QXmlStreamWriter &xml, const QTextCharFormat &format)
{
    const QByteArray words = format.property(RtfFormat::RevisionProperty).toByteArray();
    if (words == m_openWords)
        return;
    // Has to come before the new words are stored, since close clears them.
    close(xml);
    const TrackedChanges::RunChanges changes = TrackedChanges::runChanges(words, m_authors);
    m_openWords = words;
    // A run that is both inserted and reformatted gets two regions, say ct1 and ct2, opened in
    // this order.
    for (const auto &[kind, change] : {std::pair{Kind::Insertion, changes.insertion}, std::pair{Kind::FormatChange, changes.formatChange}}) {
        if (!change)
            continue;
        const QString id = addRegion({kind, *change, {}, {}, {}});
        xml.writeEmptyElement(kText, QStringLiteral("change-start"));
        xml.writeAttribute(kText, QStringLiteral("change-id"), id);
        m_openIds << id;
    }
}

// Ends the marks in reverse, ct2 before ct1, so that they nest. switchTo closes only when the
// words change, so marks open after the last run need this call.
void OdtChanges::close(QXmlStreamWriter &xml)
{
    for (auto it = m_openIds.crbegin(); it != m_openIds.crend(); ++it) {
        xml.writeEmptyElement(kText, QStringLiteral("change-end"));
        xml.writeAttribute(kText, QStringLiteral("change-id"), *it);
    }
    m_openIds.clear();
    m_openWords.clear();
}

// Leaves only a point mark in the text; the deleted paragraphs wait in the region, with their
// style names, for writeRegions. False means the group held no deletion and nothing was written.
bool OdtChanges::writeDeletion(QXmlStreamWriter &xml, const QByteArray &group, const QString &paragraphStyle,
                               const QString &textStyle)
{
    const auto deletion = TrackedChanges::deletionOf(group, m_authors);
    if (!deletion)
        return false;
    const QString id = addRegion({Kind::Deletion, deletion->change, deletion->paragraphs, paragraphStyle, textStyle});
    xml.writeEmptyElement(kText, QStringLiteral("change"));
    xml.writeAttribute(kText, QStringLiteral("change-id"), id);
    return true;
}

// A format-change region is written with author and date only, so a former format on a single
// fragment is already a loss.
unsigned OdtChanges::unwritable(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().hasProperty(RtfFormat::FormerFormatProperty))
                return RtfLoss::Revisions;
        }
    }
    return 0;
}

void OdtChanges::writeRegions(QXmlStreamWriter &xml,
                              const std::function<void(QXmlStreamWriter &, QStringView)> &writeText) const
{
    if (m_written.isEmpty())
        return;
    // Indexed by the number of the Kind, so the order here must be that of the enum.
    static constexpr const char *kKinds[] = {"insertion", "deletion", "format-change"};
    xml.writeStartElement(kText, QStringLiteral("tracked-changes"));
    for (const auto &[id, region] : m_written) {
        xml.writeStartElement(kText, QStringLiteral("changed-region"));
        // The id is written in both forms that readRegions accepts; the marks in the text refer to
        // it by change-id.
        xml.writeAttribute(QStringLiteral("xml:id"), id);
        xml.writeAttribute(kText, QStringLiteral("id"), id);
        xml.writeStartElement(kText, QString::fromLatin1(kKinds[int(region.kind)]));
        xml.writeStartElement(kOffice, QStringLiteral("change-info"));
        xml.writeTextElement(kDc, QStringLiteral("creator"), region.change.author);
        if (region.change.date.isValid())
            xml.writeTextElement(kDc, QStringLiteral("date"), region.change.date.toString(Qt::ISODate));
        xml.writeEndElement();
        // Only regions from writeDeletion have paragraphs; for the other kinds the text stays in
        // the body.
        for (const QString &paragraph : region.paragraphs) {
            xml.writeStartElement(kText, QStringLiteral("p"));
            if (!region.paragraphStyle.isEmpty())
                xml.writeAttribute(kText, QStringLiteral("style-name"), region.paragraphStyle);
            if (!region.textStyle.isEmpty()) {
                xml.writeStartElement(kText, QStringLiteral("span"));
                xml.writeAttribute(kText, QStringLiteral("style-name"), region.textStyle);
            }
            writeText(xml, paragraph);
            if (!region.textStyle.isEmpty())
                xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
}
