/*
 * Writes a text document as a Word package. The body is written first, and on the way its blocks,
 * tables and fragments note the lists, notes, comments, pictures and styles they meet. The parts
 * for these are then made from what was noted. Ids given out in the body are counted or looked up
 * in the same way when those parts are written, so that both ends of a reference agree. The
 * relationships and content types are written after the parts they list.
 */
#include "docx/DocxWriter.h"

#include "archive/DocumentExtras.h"
#include "archive/ListGroups.h"
#include "archive/WrappingElement.h"
#include "archive/NameTable.h"
#include "archive/ZipWriter.h"
#include "docx/DocxCommentThreads.h"
#include "docx/DocxNames.h"
#include "docx/DocxNumberingWriter.h"
#include "docx/DocxPackageParts.h"
#include "docx/DocxPropertyWriter.h"
#include "docx/DocxRevisions.h"
#include "docx/DocxStyleWriter.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamWriter>

#include <cmath>
#include <functional>
#include <numeric>
#include <optional>

using namespace DocxNames;

namespace {

int twips(qreal pixels)
{
    return RtfFormat::twipsOfPixels(pixels);
}

// The styles the writer gives headers and footers, unless the document keeps its own.
bool isRegionStyle(const QString &name)
{
    const QString id = DocxPropertyWriter::styleId(name);
    return id == u"Header" || id == u"Footer";
}

// The qualified names the writer uses, built once.
const QString kR = R.toString();

// What several parts must agree on is held in the members, so the methods depend on the order in
// which run() calls them. The XML writer is passed as an argument because the same methods serve
// the body, headers, footers, notes and comments, each with a buffer of its own.
class Writer
{
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document)
    {
    }

    QByteArray run();

private:
    void writeFrame(QXmlStreamWriter &xml, QTextFrame *frame);
    void writeBlock(QXmlStreamWriter &xml, const QTextBlock &block);
    void writeParagraphProperties(QXmlStreamWriter &xml, const QTextBlock &block);
    void writeText(QXmlStreamWriter &xml, QStringView text, const QTextCharFormat &format, int formatIndex = -1);
    // `formatIndex`: the document's index of the format, whose properties
    // are then written once and copied for every further run in the body.
    void writeRun(QXmlStreamWriter &xml, const QTextCharFormat &format, QStringView text, int formatIndex = -1);
    void writePicture(QXmlStreamWriter &xml, const QTextImageFormat &format);
    void writeTable(QXmlStreamWriter &xml, QTextTable *table);
    void writeSection(QXmlStreamWriter &xml);
    // `lastId`: the id the last paragraph is known by, if any.
    void writeSimpleParagraphs(QXmlStreamWriter &xml, const QStringList &paragraphs, const QString &style = QString(),
                               const QString &lastId = QString());
    // `atStart`: writes what goes first in the first paragraph (a note's mark).
    void writeRegionParagraphs(QXmlStreamWriter &xml, const QList<RegionParagraph> &paragraphs, const QString &style,
                               const std::function<void()> &atStart = {}, const QString &lastId = QString());
    void setLink(QXmlStreamWriter &xml, const QString &href);
    void setField(QXmlStreamWriter &xml, int id, const QByteArray &group);

    QByteArray stylesXml();
    QByteArray notesXml(bool endnotes);
    QByteArray coreXml();
    QByteArray commentsXml();
    int commentNumber(const QString &id);

    // Held by reference, so the document has to stay alive until run() returns. Members below are
    // initialised from it, so it must stay declared before them.
    const QTextDocument &m_document;
    ZipWriter m_zip;
    DocxPackageParts m_parts;
    WrappingElement<QString> m_link;
    WrappingElement<int> m_field{-1}; // the field whose result is being written
    // Set only while the body is written. writeRun compares the address of its writer with this
    // one to see whether it may append to m_body directly.
    const QXmlStreamWriter *m_bodyWriter = nullptr;
    QString *m_body = nullptr; // what m_bodyWriter writes into
    QHash<int, QString> m_runProperties; // format index -> its rPr element
    // Whether a w:p of the body is open. It outlasts a call of writeBlock, because a paragraph can
    // go on in the next block.
    bool m_inParagraph = false;
    ListGroups m_lists{9};
    // In the order the notes appear in the text. m_noteFormats grows in step with it, so one index
    // serves both.
    QList<std::pair<bool, QStringList>> m_notes; // endnote?, paragraphs
    QList<QList<RegionParagraph>> m_noteFormats; // of each of m_notes, where it is formatted
    int m_footnoteCount = 0, m_endnoteCount = 0;
    int m_pictures = 0;
    int m_drawingId = 1;
    // The value stored is the relationship id given for the part, which is what a drawing refers
    // to.
    QHash<QString, QString> m_media; // bytes' key -> part name
    QHash<QString, int> m_bookmarkIds;
    const QHash<QString, DocumentExtras::KeptComment> m_comments = DocumentExtras::comments(m_document);
    QList<DocumentExtras::KeptComment> m_writtenComments;
    DocumentExtras::CommentParts m_commentParts;
    QHash<QString, int> m_commentNumbers;
    DocxRevisions m_revisions{m_document};
    // The styles paragraphs and runs name, defined in the styles part: a
    // paragraph style's heading level (0 for none), a character style.
    QMap<QString, int> m_paragraphStyles;
    // Serves as a sorted set: the names are what is read from it.
    QMap<QString, bool> m_characterStyles;
};

// Writes the body into a string, then the parts it turned out to need, then the lists of parts. A
// part whose count or list is empty is left out, so a plain document has no numbering, notes or
// comments part.
QByteArray Writer::run()
{
    // Written as text and encoded once: many small writes to a byte buffer
    // cost more than the XML itself.
    QString body;
    {
        QXmlStreamWriter xml(&body);
        m_bodyWriter = &xml;
        m_body = &body;
        xml.writeStartDocument(QStringLiteral("1.0"), true);
        // Declared ahead of the root element, so the prefixes stand on w:document and hold for the
        // whole body, including the run properties that are appended as ready text.
        xml.writeNamespace(kW, QStringLiteral("w"));
        xml.writeNamespace(kR, QStringLiteral("r"));
        xml.writeNamespace(WP.toString(), QStringLiteral("wp"));
        xml.writeNamespace(A.toString(), QStringLiteral("a"));
        xml.writeNamespace(PIC.toString(), QStringLiteral("pic"));
        xml.writeStartElement(kW, QStringLiteral("document"));
        xml.writeStartElement(kW, QStringLiteral("body"));
        writeFrame(xml, m_document.rootFrame());
        writeSection(xml);
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
        // Cleared before the writer goes out of scope, because a later writer could be placed at
        // the same address and be taken for the body's.
        m_bodyWriter = nullptr;
    }
    m_parts.addRelationship(Styles.toString(), QStringLiteral("styles.xml"));
    m_parts.addPart(QStringLiteral("word/styles.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"));
    m_zip.add(QStringLiteral("word/styles.xml"), stylesXml());
    if (!m_lists.groups().isEmpty()) {
        m_parts.addRelationship(DocxNames::Numbering.toString(), QStringLiteral("numbering.xml"));
        m_parts.addPart(QStringLiteral("word/numbering.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"));
        m_zip.add(QStringLiteral("word/numbering.xml"), DocxNumberingWriter::xml(m_lists));
    }
    if (m_footnoteCount) {
        m_parts.addRelationship(Footnotes.toString(), QStringLiteral("footnotes.xml"));
        m_parts.addPart(QStringLiteral("word/footnotes.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"));
        m_zip.add(QStringLiteral("word/footnotes.xml"), notesXml(false));
    }
    if (!m_writtenComments.isEmpty()) {
        m_parts.addRelationship(Comments.toString(), QStringLiteral("comments.xml"));
        m_parts.addPart(QStringLiteral("word/comments.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml"));
        m_zip.add(QStringLiteral("word/comments.xml"), commentsXml());
        // The thread part and comments.xml both derive their ids from commentNumber(), so a reply
        // and its parent are found under the same number in each.
        if (DocxCommentThreads::hasReplies(m_writtenComments)) {
            m_parts.addRelationship(DocxCommentThreads::RelationshipType.toString(), QStringLiteral("commentsExtended.xml"));
            m_parts.addPart(QStringLiteral("word/commentsExtended.xml"), DocxCommentThreads::ContentType.toString());
            m_zip.add(QStringLiteral("word/commentsExtended.xml"),
                      DocxCommentThreads::extendedXml(m_writtenComments, [this](const QString &id) { return commentNumber(id); }));
        }
    }
    if (m_endnoteCount) {
        m_parts.addRelationship(Endnotes.toString(), QStringLiteral("endnotes.xml"));
        m_parts.addPart(QStringLiteral("word/endnotes.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml"));
        m_zip.add(QStringLiteral("word/endnotes.xml"), notesXml(true));
    }
    // Encoded as UTF-8, which XML readers assume unless told otherwise. Pictures, headers and
    // footers are in the package already, as they were added while the body was being written.
    m_zip.add(QStringLiteral("word/document.xml"), body.toUtf8());
    // A relationship added after this line would be missing from the package.
    m_zip.add(QStringLiteral("word/_rels/document.xml.rels"), m_parts.relationshipsXml());
    m_zip.add(QStringLiteral("docProps/core.xml"), coreXml());
    // The package's own relationships are the same for every document, so they are fixed text.
    // They lead a reader to the main part and to the properties.
    m_zip.add(QStringLiteral("_rels/.rels"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
              "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
              "</Relationships>");
    // Has to follow the last addPart call, for the same reason as the relationships.
    m_zip.add(QStringLiteral("[Content_Types].xml"), m_parts.contentTypesXml());
    return m_zip.finish();
}

void Writer::writeFrame(QXmlStreamWriter &xml, QTextFrame *frame)
{
    DocumentExtras::walkFrame(
        frame, [&](QTextTable *table) { writeTable(xml, table); },
        [&](const QTextBlock &block) { writeBlock(xml, block); });
}

// The children go out in the order the schema gives for w:pPr: style, flags, numbering, layout,
// and last the run properties of the paragraph mark. New ones have to be put in at their place in
// that order.
void Writer::writeParagraphProperties(QXmlStreamWriter &xml, const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    xml.writeStartElement(kW, QStringLiteral("pPr"));
    if (const QString style = format.stringProperty(RtfFormat::ParagraphStyleNameProperty); !style.isEmpty()) {
        xml.writeEmptyElement(kW, QStringLiteral("pStyle"));
        xml.writeAttribute(kW, QStringLiteral("val"), DocxPropertyWriter::styleId(style));
        // The first paragraph in a style decides the heading level its definition gets; later ones
        // with another level change nothing.
        if (!m_paragraphStyles.contains(style))
            m_paragraphStyles.insert(style, format.headingLevel());
    }
    DocxPropertyWriter::writeParagraphFlags(xml, format);
    const QTextList *list = block.textList();
    int level = 0, group = -1;
    if (list) {
        // The group decides the w:numId and the list's own level the w:ilvl, so lists of different
        // levels in one group share a numbering id.
        group = m_lists.groupOf(*list);
        const int numId = DocxNumberingWriter::numId(group);
        level = DocumentExtras::listLevel(*list);
        m_lists.setCurrent(group);
        xml.writeStartElement(kW, QStringLiteral("numPr"));
        xml.writeEmptyElement(kW, QStringLiteral("ilvl"));
        xml.writeAttribute(kW, QStringLiteral("val"), QString::number(level));
        xml.writeEmptyElement(kW, QStringLiteral("numId"));
        xml.writeAttribute(kW, QStringLiteral("val"), QString::number(numId));
        xml.writeEndElement();
    }
    const auto [left, first] = DocumentExtras::paragraphIndents(m_document, format, list);
    bool placedByList = false;
    // Where the numbering level already gives these indents, the layout is told so. They are
    // compared in twips, so fractions of a pixel that round away make no difference. A right
    // margin rules this out, because only the left and first-line indents are compared with the
    // level.
    if (list) {
        placedByList = m_lists.placedByLevel(group, level, {twips(left), twips(first)}) && format.rightMargin() == 0;
    }
    DocxPropertyWriter::writeParagraphLayout(xml, format, left, first, !placedByList);
    DocxPropertyWriter::writeRun(xml, block.charFormat(), true);
    xml.writeEndElement();
}

// A field other than a link, around the runs of its result.
void Writer::setField(QXmlStreamWriter &xml, int id, const QByteArray &group)
{
    // m_field keeps the id of the field that is open, with -1 for none, so passing -1 closes it.
    // Nothing more is written unless another field has to be opened.
    if (!m_field.switchTo(xml, id))
        return;
    xml.writeStartElement(kW, QStringLiteral("fldSimple"));
    xml.writeAttribute(kW, QStringLiteral("instr"), u' ' + DocumentExtras::fieldInstruction(group) + u' ');
}

void Writer::setLink(QXmlStreamWriter &xml, const QString &href)
{
    if (!m_link.switchTo(xml, href))
        return;
    xml.writeStartElement(kW, QStringLiteral("hyperlink"));
    // A place within the document goes by its bookmark's name without the sign, so "#intro" gives
    // the anchor "intro". Any other address is put in the relationships, and the element carries
    // just the id.
    if (href.startsWith(u'#')) {
        xml.writeAttribute(kW, QStringLiteral("anchor"), href.mid(1));
    } else {
        xml.writeAttribute(kR, QStringLiteral("id"), m_parts.addRelationship(Hyperlink.toString(), href, true));
    }
}

// Writes one w:r: its properties first, as the schema wants, then the text cut into w:t, w:tab and
// w:br elements. A run that was inserted lies within an insertion element, so at the end the run
// is closed first and the insertion second.
void Writer::writeRun(QXmlStreamWriter &xml, const QTextCharFormat &format, QStringView text, int formatIndex)
{
    const bool inserted = m_revisions.startInsertion(xml, format);
    xml.writeStartElement(kW, QStringLiteral("r"));
    if (format.hasProperty(RtfFormat::CharacterStyleNameProperty))
        m_characterStyles.insert(format.stringProperty(RtfFormat::CharacterStyleNameProperty), true);
    // Ready text can be appended only to the body's string. Runs of other parts, and runs without
    // a format index, have their properties written out each time.
    if (formatIndex >= 0 && &xml == m_bodyWriter) {
        auto cached = m_runProperties.constFind(formatIndex);
        if (cached == m_runProperties.constEnd()) {
            // Written under a stand-in root that declares the prefix, which is cut off.
            QString properties;
            QXmlStreamWriter scratch(&properties);
            scratch.writeNamespace(kW, QStringLiteral("w"));
            scratch.writeStartElement(kW, QStringLiteral("r"));
            scratch.writeCharacters(QString());
            const qsizetype start = properties.size();
            DocxPropertyWriter::writeRun(scratch, format, false, &m_revisions);
            cached = m_runProperties.insert(formatIndex, properties.mid(start));
        }
        // The string is changed without the writer knowing, and the writer holds back the end of a
        // start tag until something follows. Without this call the properties would land inside
        // the tag.
        xml.writeCharacters(QString()); // ends the run's start tag
        m_body->append(*cached);
    } else {
        DocxPropertyWriter::writeRun(xml, format, false, &m_revisions);
    }
    // Tabs and line breaks are elements of their own between pieces of text.
    qsizetype start = 0;
    // Writes the text from start up to end and steps over the character at end. For "ab", a tab
    // and "c", the tab at 2 writes "ab" and sets start to 3, and the last call with 4 writes "c".
    // Two such characters in a row leave start equal to end, so no empty w:t appears.
    const auto flushText = [&](qsizetype end) {
        if (end > start) {
            xml.writeStartElement(kW, QStringLiteral("t"));
            // Keeps the spaces at either end of a piece, which Word drops otherwise. Pieces often
            // end in a space, since a run can stop between words.
            xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            xml.writeCharacters(text.sliced(start, end - start).toString());
            xml.writeEndElement();
        }
        start = end + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\t') {
            flushText(i);
            xml.writeEmptyElement(kW, QStringLiteral("tab"));
        } else if (c == QChar::LineSeparator || c == u'\n' || c == 0x0b) {
            flushText(i);
            xml.writeEmptyElement(kW, QStringLiteral("br"));
        } else if (c == RtfFormat::KeptGroupChar || (c < 0x20 && c != u'\t')) {
            // The character itself is left out, and the text on either side of it goes on as
            // separate pieces.
            flushText(i); // not XML, or what only RTF reads
        }
    }
    flushText(text.size());
    xml.writeEndElement();
    if (inserted)
        xml.writeEndElement();
}

// Decides what the text stands for, in this order: a note's own mark, kept XML, a kept group,
// plain text. Kept groups have to come one character at a time, as writeBlock passes them, because
// a call handles the group once however long the text is.
void Writer::writeText(QXmlStreamWriter &xml, QStringView text, const QTextCharFormat &format, int formatIndex)
{
    if (format.hasProperty(RtfFormat::NoteMarkProperty))
        return; // Word numbers its notes itself
    if (DocumentExtras::writeKeptXml(xml, format, text.size(), u"docx"))
        return;
    if (format.hasProperty(RtfFormat::KeptGroupProperty)) {
        const QByteArray group = format.property(RtfFormat::KeptGroupProperty).toByteArray();
        if (const auto mark = DocumentExtras::commentMarkOf(group)) {
            // A range mark whose comment is not in the document is dropped, since its id would
            // lead nowhere.
            if (m_comments.contains(mark->id)) { // of a comment that is there
                xml.writeEmptyElement(kW, mark->end ? QStringLiteral("commentRangeEnd") : QStringLiteral("commentRangeStart"));
                xml.writeAttribute(kW, QStringLiteral("id"), QString::number(commentNumber(mark->id)));
            }
            return;
        }
        std::optional<DocumentExtras::KeptComment> comment;
        // A comment is spread over more than one group. A true result without a comment means that
        // the group was taken in and that the rest is still to come.
        if (m_commentParts.take(group, comment)) {
            if (!comment)
                return; // its author, before its text
            // Noted where the reference is written, so comments.xml lists the comments in the
            // order of their references and holds none that the text does not refer to.
            m_writtenComments.append(*comment);
            xml.writeStartElement(kW, QStringLiteral("r"));
            xml.writeEmptyElement(kW, QStringLiteral("commentReference"));
            xml.writeAttribute(kW, QStringLiteral("id"), QString::number(commentNumber(comment->id)));
            xml.writeEndElement();
            return;
        }
        if (const auto bookmark = DocumentExtras::bookmarkOf(format.property(RtfFormat::KeptGroupProperty).toByteArray())) {
            // The start and the end of a bookmark are matched by id, so the id is looked up by
            // name and a new one is given only when the name is first seen. The size of the table
            // before the insertion serves as the id: 0, 1, 2 and so on.
            auto id = m_bookmarkIds.find(bookmark->name);
            if (id == m_bookmarkIds.end())
                id = m_bookmarkIds.insert(bookmark->name, int(m_bookmarkIds.size()));
            xml.writeEmptyElement(kW, bookmark->end ? QStringLiteral("bookmarkEnd") : QStringLiteral("bookmarkStart"));
            xml.writeAttribute(kW, QStringLiteral("id"), QString::number(*id));
            if (!bookmark->end)
                xml.writeAttribute(kW, QStringLiteral("name"), bookmark->name);
            return;
        }
        // The callback writes the run properties for the look it is handed, so the revisions need
        // to know nothing of how properties are written.
        if (m_revisions.writeDeletion(xml, group, format, [&](const QTextCharFormat &look) {
                DocxPropertyWriter::writeRun(xml, look);
            }))
            return;
        bool endnote = false;
        const QStringList paragraphs =
            DocumentExtras::noteParagraphs(format.property(RtfFormat::KeptGroupProperty).toByteArray(), &endnote);
        // A note without text still begins with the footnote group and is written, so its
        // reference is not lost.
        if (paragraphs.isEmpty() && !format.property(RtfFormat::KeptGroupProperty).toByteArray().startsWith("{\\footnote"))
            return; // a kept RTF group: only RTF can hold it
        // The two lists must be appended to together, or notesXml would pair a note with another
        // one's formatting.
        m_notes.append({endnote, paragraphs});
        m_noteFormats.append(DocumentExtras::noteFormats(m_document, format));
        // Footnotes and endnotes count apart. The first of each raises its count to 1 and gets id
        // 2, which is also where notesXml begins.
        const int id = endnote ? ++m_endnoteCount : ++m_footnoteCount;
        xml.writeStartElement(kW, QStringLiteral("r"));
        // The reference keeps the look of the character it replaces, but raised. The group is
        // taken off the copy, as it has been dealt with by now.
        QTextCharFormat mark = format;
        mark.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        mark.clearProperty(RtfFormat::KeptGroupProperty);
        DocxPropertyWriter::writeRun(xml, mark);
        xml.writeEmptyElement(kW, endnote ? QStringLiteral("endnoteReference") : QStringLiteral("footnoteReference"));
        xml.writeAttribute(kW, QStringLiteral("id"), QString::number(id + 1)); // 0 and 1 are the separators
        xml.writeEndElement();
        return;
    }
    writeRun(xml, format, text, formatIndex);
}

// Writes the runs of one block and opens or closes the w:p around them as needed. Where several
// blocks make up one paragraph, only the first of them gives it its properties.
void Writer::writeBlock(QXmlStreamWriter &xml, const QTextBlock &block)
{
    // A paragraph held as several blocks is one paragraph again.
    if (!(m_inParagraph && RtfFormat::continuesParagraph(block))) {
        if (m_inParagraph)
            xml.writeEndElement();
        xml.writeStartElement(kW, QStringLiteral("p"));
        writeParagraphProperties(xml, block);
        m_inParagraph = true;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const QString link = format.isAnchor() ? format.anchorHref() : QString();
        const int field = format.hasProperty(RtfFormat::FieldProperty) ? format.intProperty(RtfFormat::FieldIdProperty) : -1;
        // A field lies inside the link, so it is closed before the link changes and opened again
        // after. If field 3 runs on from link A into link B, the result is two w:hyperlink
        // elements with a w:fldSimple in each.
        if (link != m_link.key() || field != m_field.key()) {
            setField(xml, -1, {});
            setLink(xml, link);
            setField(xml, field, format.property(RtfFormat::FieldProperty).toByteArray());
        }
        if (format.isImageFormat()) {
            const QString text = fragment.text();
            // Equal pictures side by side share one fragment with a character for each, so the
            // picture is written once per character.
            for (qsizetype i = 0; i < text.size(); ++i)
                writePicture(xml, format.toImageFormat());
            continue;
        }
        const QString text = fragment.text();
        if (format.hasProperty(RtfFormat::KeptGroupProperty)) {
            // Neighbouring characters with the same kept group share a fragment too, and each has
            // to be handled by itself.
            for (qsizetype i = 0; i < text.size(); ++i)
                writeText(xml, QStringView(text).sliced(i, 1), format);
        } else {
            // The index lets writeRun reuse the properties of an earlier run in the same format.
            writeText(xml, text, format, fragment.charFormatIndex());
        }
    }
    // Both elements lie inside the w:p and must be closed before it, the inner one first. If the
    // paragraph goes on in the next block, they are opened again there.
    setField(xml, -1, {});
    setLink(xml, QString());
    const QTextBlock next = block.next();
    if (!(next.isValid() && RtfFormat::continuesParagraph(next))) {
        // A break after the paragraph becomes a run at its end, because w:pPr has a setting only
        // for a break before. It is looked at only on the last block of a paragraph, as an earlier
        // one would break it in the middle.
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) {
            xml.writeStartElement(kW, QStringLiteral("r"));
            xml.writeEmptyElement(kW, QStringLiteral("br"));
            xml.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("page"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        m_inParagraph = false;
    }
}

// Places a picture in a run of its own, in line with the text. The image file goes into the
// package the first time it is met, and each further use refers to the same relationship. A
// picture without bytes writes nothing.
void Writer::writePicture(QXmlStreamWriter &xml, const QTextImageFormat &format)
{
    const DocumentExtras::Picture picture = DocumentExtras::pictureOf(m_document, format);
    if (picture.bytes.isEmpty())
        return;
    // Two pictures count as the same when their first 64 bytes, their length and their hash all
    // agree. The key is used only within this writer, so the hash need not be the same from one
    // run of the program to the next.
    const QString key = QString::fromLatin1(picture.bytes.left(64).toHex()) + QString::number(picture.bytes.size())
                        + QString::number(qHash(picture.bytes));
    QString id = m_media.value(key);
    if (id.isEmpty()) {
        const QString name = QStringLiteral("media/image%1.%2").arg(++m_pictures).arg(QString::fromLatin1(picture.kind));
        // The flag picks out png and jpeg, whose data is compressed already. The kind doubles as
        // the file's extension.
        m_zip.add(QStringLiteral("word/") + name, picture.bytes, picture.kind == "png" || picture.kind == "jpeg");
        // The target is relative to the word folder, unlike the name in the package:
        // media/image1.png here against word/media/image1.png there.
        id = m_parts.addRelationship(Image.toString(), name);
        m_media.insert(key, id);
    }
    // Pixels of 96 to the inch: 9525 EMU each.
    const qint64 cx = qRound64(std::max<qreal>(format.width(), 1) * 9525);
    const qint64 cy = qRound64(std::max<qreal>(format.height(), 1) * 9525);
    const QString a = A.toString(), wp = WP.toString(), pic = PIC.toString();
    xml.writeStartElement(kW, QStringLiteral("r"));
    xml.writeStartElement(kW, QStringLiteral("drawing"));
    xml.writeStartElement(wp, QStringLiteral("inline"));
    xml.writeEmptyElement(wp, QStringLiteral("extent"));
    xml.writeAttribute(QStringLiteral("cx"), QString::number(cx));
    xml.writeAttribute(QStringLiteral("cy"), QString::number(cy));
    xml.writeEmptyElement(wp, QStringLiteral("docPr"));
    // Raised for each placing and not for each file, so a picture shown twice has two ids. The
    // drawing and the picture inside it share the number.
    const int drawing = m_drawingId++;
    xml.writeAttribute(QStringLiteral("id"), QString::number(drawing));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Obrázek %1").arg(drawing));
    xml.writeStartElement(a, QStringLiteral("graphic"));
    xml.writeStartElement(a, QStringLiteral("graphicData"));
    xml.writeAttribute(QStringLiteral("uri"), pic);
    xml.writeStartElement(pic, QStringLiteral("pic"));
    xml.writeStartElement(pic, QStringLiteral("nvPicPr"));
    xml.writeEmptyElement(pic, QStringLiteral("cNvPr"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(drawing));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Obrázek %1").arg(drawing));
    xml.writeEmptyElement(pic, QStringLiteral("cNvPicPr"));
    xml.writeEndElement();
    xml.writeStartElement(pic, QStringLiteral("blipFill"));
    xml.writeEmptyElement(a, QStringLiteral("blip"));
    // The image is named by its relationship id, which is looked up in the relationships of the
    // document part.
    xml.writeAttribute(kR, QStringLiteral("embed"), id);
    xml.writeStartElement(a, QStringLiteral("stretch"));
    xml.writeEmptyElement(a, QStringLiteral("fillRect"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(pic, QStringLiteral("spPr"));
    xml.writeStartElement(a, QStringLiteral("xfrm"));
    xml.writeEmptyElement(a, QStringLiteral("off"));
    xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    // Must repeat the extent above: that one reserves the room in the line, this one sizes the
    // shape drawn in it.
    xml.writeEmptyElement(a, QStringLiteral("ext"));
    xml.writeAttribute(QStringLiteral("cx"), QString::number(cx));
    xml.writeAttribute(QStringLiteral("cy"), QString::number(cy));
    xml.writeEndElement();
    xml.writeStartElement(a, QStringLiteral("prstGeom"));
    xml.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    xml.writeEndElement();
    xml.writeEndElement(); // spPr
    xml.writeEndElement(); // pic
    xml.writeEndElement(); // graphicData
    xml.writeEndElement(); // graphic
    xml.writeEndElement(); // inline
    xml.writeEndElement(); // drawing
    xml.writeEndElement(); // r
}

// Writes a table row by row, calling itself for tables within cells. A w:tbl stands beside
// paragraphs and not in them, so an open paragraph is closed first.
void Writer::writeTable(QXmlStreamWriter &xml, QTextTable *table)
{
    if (m_inParagraph) {
        xml.writeEndElement();
        m_inParagraph = false;
    }
    const QTextTableFormat format = table->format();
    // One width for each grid column. The table's width and the cells' widths are sums of these,
    // so that they agree with the w:tblGrid.
    const std::vector<int> grid = DocumentExtras::columnWidths(m_document, *table);
    xml.writeStartElement(kW, QStringLiteral("tbl"));
    xml.writeStartElement(kW, QStringLiteral("tblPr"));
    xml.writeEmptyElement(kW, QStringLiteral("tblW"));
    xml.writeAttribute(kW, QStringLiteral("w"), QString::number(std::accumulate(grid.begin(), grid.end(), 0)));
    // The unit dxa is a twentieth of a point, the same as a twip.
    xml.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("dxa"));
    if (format.alignment() & (Qt::AlignHCenter | Qt::AlignRight)) {
        xml.writeEmptyElement(kW, QStringLiteral("jc"));
        xml.writeAttribute(kW, QStringLiteral("val"), format.alignment() & Qt::AlignHCenter ? QStringLiteral("center")
                                                                                           : QStringLiteral("right"));
    }
    // With a fixed layout Word keeps the stated widths instead of fitting the columns to their
    // content.
    xml.writeEmptyElement(kW, QStringLiteral("tblLayout"));
    xml.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("fixed"));
    xml.writeStartElement(kW, QStringLiteral("tblCellMar"));
    for (const char *side : {"left", "right"}) {
        xml.writeEmptyElement(kW, QString::fromLatin1(side));
        xml.writeAttribute(kW, QStringLiteral("w"), QString::number(twips(format.cellPadding())));
        xml.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("dxa"));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(kW, QStringLiteral("tblGrid"));
    for (int width : grid) {
        xml.writeEmptyElement(kW, QStringLiteral("gridCol"));
        xml.writeAttribute(kW, QStringLiteral("w"), QString::number(width));
    }
    xml.writeEndElement();
    for (int row = 0; row < table->rows(); ++row) {
        xml.writeStartElement(kW, QStringLiteral("tr"));
        // The column moves on by the cell's span at the end of the body, because a cell over
        // several columns is a single w:tc.
        for (int column = 0; column < table->columns();) {
            // For a place covered by a spanning cell this gives that cell, so its own row may lie
            // above the one being written.
            const QTextTableCell cell = table->cellAt(row, column);
            const int span = std::max(1, cell.columnSpan());
            const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            xml.writeStartElement(kW, QStringLiteral("tc"));
            xml.writeStartElement(kW, QStringLiteral("tcPr"));
            // With grid columns of 1000, 2000 and 3000, a cell at column 1 that spans 2 gets 5000.
            // The bound on the grid keeps a span from reading past its end.
            int width = 0;
            for (int c = column; c < column + span && c < int(grid.size()); ++c)
                width += grid[size_t(c)];
            xml.writeEmptyElement(kW, QStringLiteral("tcW"));
            xml.writeAttribute(kW, QStringLiteral("w"), QString::number(width));
            xml.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("dxa"));
            if (span > 1) {
                xml.writeEmptyElement(kW, QStringLiteral("gridSpan"));
                xml.writeAttribute(kW, QStringLiteral("val"), QString::number(span));
            }
            // Word repeats a cell that spans rows in each of them. For a cell at row 1 spanning 3
            // rows, row 1 states restart, and rows 2 and 3 have the bare element, which means that
            // the merge goes on.
            if (cell.row() != row) {
                xml.writeEmptyElement(kW, QStringLiteral("vMerge"));
            } else if (cell.rowSpan() > 1) {
                xml.writeEmptyElement(kW, QStringLiteral("vMerge"));
                xml.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("restart"));
            }
            DocxPropertyWriter::writeBorders(xml, cellFormat, format);
            if (cellFormat.background().style() != Qt::NoBrush) {
                xml.writeEmptyElement(kW, QStringLiteral("shd"));
                // The value clear stands for no pattern, so the fill colour alone shows.
                xml.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("clear"));
                xml.writeAttribute(kW, QStringLiteral("color"), QStringLiteral("auto"));
                xml.writeAttribute(kW, QStringLiteral("fill"), DocxPropertyWriter::hex(cellFormat.background().color()));
            }
            // Top is what a cell has unless told otherwise, so only the other two are stated.
            if (cellFormat.verticalAlignment() == QTextCharFormat::AlignMiddle
                || cellFormat.verticalAlignment() == QTextCharFormat::AlignBottom) {
                xml.writeEmptyElement(kW, QStringLiteral("vAlign"));
                xml.writeAttribute(kW, QStringLiteral("val"), cellFormat.verticalAlignment() == QTextCharFormat::AlignMiddle
                                                                  ? QStringLiteral("center")
                                                                  : QStringLiteral("bottom"));
            }
            xml.writeEndElement(); // tcPr
            // Word needs a paragraph as the last thing in a cell. The flag says whether one was
            // written last; a cell that is continued from above or ends with a nested table gets
            // an empty one below.
            bool endsWithParagraph = false;
            // The content belongs to the first row of a merged cell and must not be repeated in
            // the rows that continue it.
            if (cell.row() == row) {
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (auto *nested = qobject_cast<QTextTable *>(it.currentFrame())) {
                        writeTable(xml, nested);
                        endsWithParagraph = false;
                    } else if (!it.currentFrame()) {
                        writeBlock(xml, it.currentBlock());
                        endsWithParagraph = true;
                    }
                }
            }
            // No paragraph may stay open past the cell's end tag, or the elements would no longer
            // nest.
            if (m_inParagraph) {
                xml.writeEndElement();
                m_inParagraph = false;
            }
            if (!endsWithParagraph)
                xml.writeEmptyElement(kW, QStringLiteral("p"));
            xml.writeEndElement(); // tc
            column += span;
        }
        xml.writeEndElement(); // tr
    }
    xml.writeEndElement(); // tbl
}

void Writer::writeSimpleParagraphs(QXmlStreamWriter &xml, const QStringList &paragraphs, const QString &style,
                                   const QString &lastId)
{
    writeRegionParagraphs(xml, FormattedRegions::plain(paragraphs), style, {}, lastId);
}

// Writes the paragraphs of a header, footer, note or comment. They are lists of runs and not
// blocks, so each w:p is opened and closed here and m_inParagraph plays no part. A style that the
// paragraph names itself goes before the one passed in.
void Writer::writeRegionParagraphs(QXmlStreamWriter &xml, const QList<RegionParagraph> &paragraphs, const QString &style,
                                   const std::function<void()> &atStart, const QString &lastId)
{
    for (const RegionParagraph &paragraph : paragraphs) {
        xml.writeStartElement(kW, QStringLiteral("p"));
        // The last paragraph is told by its address, which works only because the loop takes
        // references into the list and not copies.
        if (!lastId.isEmpty() && &paragraph == &paragraphs.last())
            xml.writeAttribute(DocxCommentThreads::W14.toString(), QStringLiteral("paraId"), lastId);
        const QString named = paragraph.block.stringProperty(RtfFormat::ParagraphStyleNameProperty);
        // Entered with level 0 only when the name is new, so a heading level noted from the body
        // is not overwritten.
        if (!named.isEmpty() && !m_paragraphStyles.contains(named))
            m_paragraphStyles.insert(named, 0);
        const QString id = named.isEmpty() ? style : DocxPropertyWriter::styleId(named);
        if (!id.isEmpty() || paragraph.block.propertyCount() > 0) {
            xml.writeStartElement(kW, QStringLiteral("pPr"));
            if (!id.isEmpty()) {
                xml.writeEmptyElement(kW, QStringLiteral("pStyle"));
                xml.writeAttribute(kW, QStringLiteral("val"), id);
            }
            DocxPropertyWriter::writeParagraphFlags(xml, paragraph.block);
            DocxPropertyWriter::writeParagraphLayout(xml, paragraph.block, paragraph.block.leftMargin(),
                                                     paragraph.block.textIndent(), true, true);
            xml.writeEndElement();
        }
        // The place matters: after the properties, which must come first in a w:p, and before the
        // first run of text.
        if (atStart && &paragraph == &paragraphs.first())
            atStart();
        for (const RegionRun &run : paragraph.runs) {
            // Each mark parts two pieces, so a page field goes before every piece but the first.
            // "Page ", the mark and " of 9" give a run, the field and a run. The 1 inside the
            // field is a stored result, shown until Word works out the page.
            const QStringList pieces = run.text.split(QChar(DocumentExtras::PageNumberMark));
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0) {
                    xml.writeStartElement(kW, QStringLiteral("fldSimple"));
                    xml.writeAttribute(kW, QStringLiteral("instr"), QStringLiteral(" PAGE "));
                    writeRun(xml, run.format, u"1");
                    xml.writeEndElement();
                }
                // A mark at either end, or two in a row, leaves an empty piece, for which no run
                // is needed.
                if (!pieces.at(i).isEmpty())
                    writeRun(xml, run.format, pieces.at(i));
            }
        }
        xml.writeEndElement();
    }
}

// Writes each header and footer as a part of its own and then refers to it from the section
// properties. The references come first, then page size, margins and the title page flag, as the
// schema orders them. The w:sectPr stands after the last paragraph, so one that is still open is
// closed.
void Writer::writeSection(QXmlStreamWriter &xml)
{
    if (m_inParagraph) {
        xml.writeEndElement();
        m_inParagraph = false;
    }
    xml.writeStartElement(kW, QStringLiteral("sectPr"));
    bool titlePage = false;
    // Headers and footers share one count, so a header followed by a footer become header1.xml and
    // footer2.xml.
    int count = 0;
    using DocumentExtras::RegionKind;
    for (const DocumentExtras::Region &region : DocumentExtras::regions(m_document)) {
        const bool header = region.kind == RegionKind::Header || region.kind == RegionKind::HeaderFirst
                            || region.kind == RegionKind::HeaderLeft;
        const QString part = QStringLiteral("%1%2.xml").arg(header ? u"header" : u"footer").arg(++count);
        QByteArray bytes;
        {
            QXmlStreamWriter out(&bytes);
            DocxPackageParts::startPart(out, header ? "hdr" : "ftr");
            // Used for regions without formatting. One that has no paragraphs at all still gets an
            // empty one, so that the part has content.
            const QString style = header ? QStringLiteral("Header") : QStringLiteral("Footer");
            // Formatted ones state all their look, and the style they had.
            if (!region.formatted.isEmpty())
                writeRegionParagraphs(out, region.formatted, QString());
            else
                writeSimpleParagraphs(out, region.paragraphs.isEmpty() ? QStringList{QString()} : region.paragraphs, style);
            out.writeEndDocument();
        }
        m_zip.add(QStringLiteral("word/") + part, bytes);
        m_parts.addPart(QStringLiteral("word/") + part,
                        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.%1+xml")
                            .arg(header ? u"header" : u"footer"));
        const QString id = m_parts.addRelationship(header ? Header.toString() : Footer.toString(), part);
        xml.writeEmptyElement(kW, header ? QStringLiteral("headerReference") : QStringLiteral("footerReference"));
        const bool first = region.kind == RegionKind::HeaderFirst || region.kind == RegionKind::FooterFirst;
        const bool even = region.kind == RegionKind::HeaderLeft || region.kind == RegionKind::FooterLeft;
        // Word shows headers and footers of type first only when w:titlePg is set, so a single one
        // of either kind is enough to ask for it.
        titlePage |= first;
        xml.writeAttribute(kW, QStringLiteral("type"), first ? QStringLiteral("first") : even ? QStringLiteral("even") : QStringLiteral("default"));
        xml.writeAttribute(kR, QStringLiteral("id"), id);
    }
    const DocumentExtras::PageSetup page = DocumentExtras::pageSetup(m_document);
    // Where the document states no page, size and margins are left to the program that opens the
    // file. The title page flag does not depend on them and is still written.
    if (!page.stated) {
        if (titlePage)
            xml.writeEmptyElement(kW, QStringLiteral("titlePg"));
        xml.writeEndElement();
        return;
    }
    xml.writeEmptyElement(kW, QStringLiteral("pgSz"));
    xml.writeAttribute(kW, QStringLiteral("w"), QString::number(page.width));
    xml.writeAttribute(kW, QStringLiteral("h"), QString::number(page.height));
    // The orientation is stated besides the size. Width and height go out as they are and are not
    // swapped for it.
    if (page.landscape)
        xml.writeAttribute(kW, QStringLiteral("orient"), QStringLiteral("landscape"));
    xml.writeEmptyElement(kW, QStringLiteral("pgMar"));
    xml.writeAttribute(kW, QStringLiteral("top"), QString::number(page.top));
    xml.writeAttribute(kW, QStringLiteral("right"), QString::number(page.right));
    xml.writeAttribute(kW, QStringLiteral("bottom"), QString::number(page.bottom));
    xml.writeAttribute(kW, QStringLiteral("left"), QString::number(page.left));
    // The distances of header and footer from the edge of the page, in twips: 720 is half an inch.
    xml.writeAttribute(kW, QStringLiteral("header"), QStringLiteral("720"));
    xml.writeAttribute(kW, QStringLiteral("footer"), QStringLiteral("720"));
    xml.writeAttribute(kW, QStringLiteral("gutter"), QStringLiteral("0"));
    if (titlePage)
        xml.writeEmptyElement(kW, QStringLiteral("titlePg"));
    xml.writeEndElement();
}

// Builds the styles part from the document's defaults, the kept styles and the names gathered
// while the body was written, so it must not be called before the body is done. The caller adds
// the bytes to the package.
QByteArray Writer::stylesXml()
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    DocxPackageParts::startPart(xml, "styles");
    xml.writeStartElement(kW, QStringLiteral("docDefaults"));
    xml.writeStartElement(kW, QStringLiteral("rPrDefault"));
    xml.writeStartElement(kW, QStringLiteral("rPr"));
    const auto [family, size] = DocumentExtras::baseLook(m_document);
    xml.writeEmptyElement(kW, QStringLiteral("rFonts"));
    // Word picks a font by the kind of character, so the family is repeated for each slot.
    for (const char *slot : {"ascii", "hAnsi", "cs"})
        xml.writeAttribute(kW, QString::fromLatin1(slot), family);
    // Word counts font sizes in half points, so 11 points become 22 and 10.5 become 21.
    const int halfPoints = qRound(size * 2);
    xml.writeEmptyElement(kW, QStringLiteral("sz"));
    xml.writeAttribute(kW, QStringLiteral("val"), QString::number(halfPoints));
    xml.writeEmptyElement(kW, QStringLiteral("szCs"));
    xml.writeAttribute(kW, QStringLiteral("val"), QString::number(halfPoints));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(kW, QStringLiteral("pPrDefault"));
    xml.writeEmptyElement(kW, QStringLiteral("pPr"));
    xml.writeEndElement();
    xml.writeEndElement();
    // The styles the document keeps, then those the text names without a
    // definition kept: their names and heading levels (their formatting is
    // on the text itself).
    const QSet<QString> kept = DocxStyleWriter::writeKept(xml, StyleDefinitions::of(m_document));
    for (auto it = m_paragraphStyles.constBegin(); it != m_paragraphStyles.constEnd(); ++it) {
        // Compared by id, because that is what writeKept returns. Header and Footer are held back
        // for the loop below, which gives them their tab stops.
        if (!kept.contains(DocxPropertyWriter::styleId(it.key())) && !isRegionStyle(it.key()))
            DocxStyleWriter::writeNamed(xml, false, it.key(), it.value());
    }
    for (auto it = m_characterStyles.constBegin(); it != m_characterStyles.constEnd(); ++it) {
        if (!kept.contains(DocxPropertyWriter::styleId(it.key())))
            DocxStyleWriter::writeNamed(xml, true, it.key(), 0);
    }
    // Headers and footers, with the stops word processors give them: the
    // middle and the right edge of the text.
    const DocumentExtras::PageSetup page = DocumentExtras::pageSetup(m_document);
    // A page 11906 wide with margins of 1440 on both sides leaves 9026, so the stops are at 4513
    // and 9026. The lower limit of 1440, one inch, keeps them at usable places when the margins
    // take up nearly the whole page.
    const int textWidth = std::max(1440, page.width - page.left - page.right);
    for (const char *name : {"Header", "Footer"}) {
        // A definition that the document keeps goes before this one, and a second with the same id
        // would clash with it.
        if (kept.contains(QString::fromLatin1(name)))
            continue;
        xml.writeStartElement(kW, QStringLiteral("style"));
        xml.writeAttribute(kW, QStringLiteral("type"), QStringLiteral("paragraph"));
        xml.writeAttribute(kW, QStringLiteral("styleId"), QString::fromLatin1(name));
        xml.writeEmptyElement(kW, QStringLiteral("name"));
        xml.writeAttribute(kW, QStringLiteral("val"), QString::fromLatin1(name).toLower());
        xml.writeEmptyElement(kW, QStringLiteral("basedOn"));
        xml.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("Normal"));
        xml.writeStartElement(kW, QStringLiteral("pPr"));
        xml.writeStartElement(kW, QStringLiteral("tabs"));
        for (const auto &[kind, position] : {std::pair{"center", textWidth / 2}, std::pair{"right", textWidth}}) {
            xml.writeEmptyElement(kW, QStringLiteral("tab"));
            xml.writeAttribute(kW, QStringLiteral("val"), QString::fromLatin1(kind));
            xml.writeAttribute(kW, QStringLiteral("pos"), QString::number(position));
        }
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

// Called once for each kind of note. Every call goes through all of m_notes and picks out its own
// kind.
QByteArray Writer::notesXml(bool endnotes)
{
    const QString element = endnotes ? QStringLiteral("endnote") : QStringLiteral("footnote");
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    DocxPackageParts::startPart(xml, endnotes ? "endnotes" : "footnotes");
    // The separators are the lines Word draws between the text and its notes. They take the ids 0
    // and 1, which is why the notes themselves begin at 2.
    for (const char *type : {"separator", "continuationSeparator"}) {
        xml.writeStartElement(kW, element);
        xml.writeAttribute(kW, QStringLiteral("type"), QString::fromLatin1(type));
        // Compared as text, since two equal literals need not have the same address.
        xml.writeAttribute(kW, QStringLiteral("id"), type == std::string_view("separator") ? QStringLiteral("0") : QStringLiteral("1"));
        xml.writeStartElement(kW, QStringLiteral("p"));
        xml.writeStartElement(kW, QStringLiteral("r"));
        xml.writeEmptyElement(kW, QString::fromLatin1(type));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // Raised before each use, so the first note gets 2, the id that writeText put on its
    // reference.
    int id = 1;
    for (qsizetype note = 0; note < m_notes.size(); ++note) {
        const auto &[endnote, paragraphs] = m_notes.at(note);
        // A skipped note does not raise the id, but the index moves on, so m_noteFormats stays in
        // step.
        if (endnote != endnotes)
            continue;
        xml.writeStartElement(kW, element);
        xml.writeAttribute(kW, QStringLiteral("id"), QString::number(++id));
        // The number at the head of the note's own text, which Word fills in. It is passed on as a
        // function so that it can be written inside the first paragraph, after its properties.
        const auto mark = [&] {
            xml.writeStartElement(kW, QStringLiteral("r"));
            xml.writeStartElement(kW, QStringLiteral("rPr"));
            xml.writeEmptyElement(kW, QStringLiteral("vertAlign"));
            xml.writeAttribute(kW, QStringLiteral("val"), QStringLiteral("superscript"));
            xml.writeEndElement();
            xml.writeEmptyElement(kW, endnotes ? QStringLiteral("endnoteRef") : QStringLiteral("footnoteRef"));
            xml.writeEndElement();
        };
        // Formatted paragraphs are used where there are any, the plain ones otherwise. An empty
        // note still gets one paragraph, because the mark is written only within a first
        // paragraph.
        const QList<RegionParagraph> &formatted = m_noteFormats.at(note);
        writeRegionParagraphs(xml,
                              !formatted.isEmpty() ? formatted
                                                   : FormattedRegions::plain(paragraphs.isEmpty() ? QStringList{QString()} : paragraphs),
                              QString(), mark);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

// Word numbers its comments; ours may have names.
int Writer::commentNumber(const QString &id)
{
    // The number is settled by whichever call comes first, be it for a range mark or a reference,
    // and later calls get the same one. It is the size of the table before the insertion, so the
    // numbers run from 0.
    const auto it = m_commentNumbers.constFind(id);
    return it != m_commentNumbers.constEnd() ? *it : *m_commentNumbers.insert(id, int(m_commentNumbers.size()));
}

QByteArray Writer::commentsXml()
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    DocxPackageParts::startPart(xml, "comments");
    const bool threads = DocxCommentThreads::hasReplies(m_writtenComments);
    // The paragraph ids belong to a namespace of their own, which is needed only when there are
    // replies to link. It is declared before the first comment so that it covers them all.
    if (threads)
        xml.writeNamespace(DocxCommentThreads::W14.toString(), QStringLiteral("w14"));
    for (const DocumentExtras::KeptComment &comment : std::as_const(m_writtenComments)) {
        xml.writeStartElement(kW, QStringLiteral("comment"));
        xml.writeAttribute(kW, QStringLiteral("id"), QString::number(commentNumber(comment.id)));
        xml.writeAttribute(kW, QStringLiteral("author"), comment.author);
        // An invalid date has no text form, so the attribute is left out.
        if (comment.date.isValid())
            xml.writeAttribute(kW, QStringLiteral("date"), comment.date.toString(Qt::ISODate));
        if (!comment.initials.isEmpty())
            xml.writeAttribute(kW, QStringLiteral("initials"), comment.initials);
        // There is at least one paragraph, so that a comment without text still has one to carry
        // the id by which the thread part finds it.
        writeSimpleParagraphs(xml, comment.paragraphs.isEmpty() ? QStringList{QString()} : comment.paragraphs, QString(),
                              threads ? DocxCommentThreads::paragraphId(commentNumber(comment.id)) : QString());
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

QByteArray Writer::coreXml()
{
    // Title, subject, creator and description are Dublin Core elements, while the other two belong
    // to the package's own properties, so each name comes with its namespace.
    static const DocumentExtras::InfoElements kElements = {{
        {DC, u"title"}, {DC, u"subject"}, {DC, u"creator"}, {CP, u"keywords"}, {DC, u"description"}, {CP, u"lastModifiedBy"},
    }};
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeNamespace(CP.toString(), QStringLiteral("cp"));
    xml.writeNamespace(DC.toString(), QStringLiteral("dc"));
    xml.writeNamespace(DCTERMS.toString(), QStringLiteral("dcterms"));
    xml.writeStartElement(CP.toString(), QStringLiteral("coreProperties"));
    DocumentExtras::writeInfo(xml, m_document, kElements);
    // Also closes the root element, which is still open here.
    xml.writeEndDocument();
    return bytes;
}

} // namespace

QByteArray DocxWriter::write(const QTextDocument &document)
{
    // Every call has a writer of its own, so no ids, notes or style names carry over from one
    // document to the next.
    return Writer(document).run();
}

unsigned DocxWriter::unwritable(const QTextDocument &document)
{
    // The two results are sets of bits, so a kind of loss that both report appears once. The file
    // type has to be the one that writeText passes when it writes kept XML.
    return DocumentExtras::unwritable(document, [](const QString &) { return true; }, u"docx")
           | DocxRevisions::unwritable(document);
}
