/*
 * Writes a QTextDocument as an OpenDocument text package. The body is produced first by walking
 * frames, tables, blocks and fragments; on the way looks become automatic styles, and fonts, list
 * groups, named styles and pictures are collected in the Writer's members. The content, styles and
 * manifest parts are put together after that, since they state what the walk gathered. An open
 * paragraph and open lists are carried from block to block, so whatever ends a cell or the body
 * must close them.
 */
#include "odf/OdtWriter.h"

#include "archive/DocumentExtras.h"
#include "archive/ListGroups.h"
#include "archive/WrappingElement.h"
#include "archive/NameTable.h"
#include "archive/ZipWriter.h"
#include "odf/OdfFields.h"
#include "odf/OdfNames.h"
#include "odf/OdtChanges.h"
#include "odf/OdtParagraphPropertyWriter.h"
#include "odf/OdtPartWriter.h"
#include "odf/OdtStylesWriter.h"
#include "odf/OdtTextPropertyWriter.h"
#include "rtf/RtfFormat.h"

#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamWriter>

#include <map>
#include <numeric>
#include <optional>
#include <tuple>

using namespace OdfNames;

namespace {

const QString kOffice = OFFICE.toString(), kStyle = STYLE.toString(), kText = TEXT.toString(),
              kTable = TABLE.toString(), kDraw = DRAW.toString(), kFo = FO.toString(), kSvg = SVG.toString(),
              kXlink = XLINK.toString(), kDc = DC.toString(), kMeta = META.toString(),
              kManifest = MANIFEST.toString();

// Looked up by the border style of a cell or its table; a kind that is not listed is written as
// solid.
constexpr std::pair<int, const char *> kBorderStyles[] = {
    {QTextFrameFormat::BorderStyle_Solid, "solid"},   {QTextFrameFormat::BorderStyle_Double, "double"},
    {QTextFrameFormat::BorderStyle_Dotted, "dotted"}, {QTextFrameFormat::BorderStyle_Dashed, "dashed"},
    {QTextFrameFormat::BorderStyle_Groove, "groove"}, {QTextFrameFormat::BorderStyle_Ridge, "ridge"},
    {QTextFrameFormat::BorderStyle_Inset, "inset"},   {QTextFrameFormat::BorderStyle_Outset, "outset"},
};

using NameTable::nameOf;

using OdtParagraphPropertyWriter::length;
using OdtParagraphPropertyWriter::lengthOfTwips;

// Names count from 1 while groups count from 0: group 0 is "L1". The lists in the body and the
// list styles both take the name from here, which keeps them matching.
QString listStyleName(int group)
{
    return QStringLiteral("L%1").arg(group + 1);
}

// Holds the state of a single run: counters, open elements and collected styles start empty and
// are not reset, so each document needs a Writer of its own.
class Writer
{
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document)
    {
    }

    QByteArray run();

private:
    QString styleName(OdtAutoStyle style, const char *prefix);
    QString paragraphStyle(const QTextBlock &block);
    QString textStyle(const QTextCharFormat &format);
    QString textStyleOf(const QTextFragment &fragment);
    QString paragraphStyleOf(const QTextBlock &block);
    void writeFrame(QXmlStreamWriter &xml, QTextFrame *frame);
    void writeBlock(QXmlStreamWriter &xml, const QTextBlock &block);
    void writeFragments(QXmlStreamWriter &xml, const QTextBlock &block);
    void writePicture(QXmlStreamWriter &xml, const QTextImageFormat &format);
    void writeTable(QXmlStreamWriter &xml, QTextTable *table);
    void placeInList(QXmlStreamWriter &xml, const QTextBlock &block);
    void closeLists(QXmlStreamWriter &xml, int depth = 0);
    void setLink(QXmlStreamWriter &xml, const QString &href);
    int writtenField(const QTextCharFormat &format);
    void writeAnnotation(QXmlStreamWriter &xml, const DocumentExtras::KeptComment &comment, bool ranged);
    void setField(QXmlStreamWriter &xml, int id, const QTextCharFormat &format);
    void writeAutomaticStyles(QXmlStreamWriter &xml);
    QByteArray contentXml(const QByteArray &body);
    QByteArray metaXml();
    QByteArray manifestXml();

    // Must stay declared before m_comments and m_changes, whose initialisers read it, as members
    // are set up in the order of declaration. Being a reference, it needs the document to outlive
    // the Writer.
    const QTextDocument &m_document;
    ZipWriter m_zip;
    QHash<QString, int> m_styleIndex; // key -> index in m_styles
    // An empty name is cached too: it means that the run needs no span.
    QHash<int, QString> m_textStyles; // the document's char format index -> style
    std::map<std::tuple<int, const QTextList *, int>, QString> m_paragraphStyles;
    QList<OdtAutoStyle> m_styles;
    QHash<QString, int> m_prefixCounts;
    QSet<QString> m_fonts;
    ListGroups m_lists{10};
    QSet<int> m_listsOpened; // groups written before: a list of one goes on numbering
    // The lists open around the paragraph being written, and whether each
    // has an item open.
    int m_openGroup = -1;
    // One entry for each open list, so the size is the depth. An outer entry is true while a
    // deeper list is open, because that list stands inside its item.
    std::vector<bool> m_itemOpen;
    WrappingElement<QString> m_link;
    WrappingElement<int> m_field{-1}; // the field whose shown text is being written
    const QHash<QString, DocumentExtras::KeptComment> m_comments = DocumentExtras::comments(m_document);
    QSet<QString> m_annotated; // comments written where the text they cover starts
    DocumentExtras::CommentParts m_commentParts;
    OdtChanges m_changes{m_document};
    // Stays true between two blocks when the second continues the paragraph of the first.
    bool m_inParagraph = false;
    int m_notes = 0;
    int m_pictures = 0;
    int m_frames = 0;
    int m_tables = 0;
    QHash<QString, QString> m_media; // bytes' key -> part
    // Filled while the body is written, then handed to OdtStylesWriter::write, so that the styles
    // named here can be defined there.
    OdtStylesWriter::NamedStyles m_namedStyles;
    // Holds the picture parts, noted as they are added to the archive; manifestXml puts the fixed
    // entries before them.
    QStringList m_manifest; // path|type
};

QString Writer::styleName(OdtAutoStyle style, const char *prefix)
{
    // The key is taken before the style gets its name, so that equal looks meet on one key. The
    // first "P" style becomes P1, a different one P2, and a repeat of the first gets P1 back. Each
    // prefix has its own count.
    const QString key = style.key();
    if (const auto it = m_styleIndex.constFind(key); it != m_styleIndex.constEnd())
        return m_styles.at(*it).name;
    style.name = QString::fromLatin1(prefix) + QString::number(++m_prefixCounts[QString::fromLatin1(prefix)]);
    // The index has to be taken before the append: the size is the place the style is about to
    // get.
    m_styleIndex.insert(key, int(m_styles.size()));
    m_styles.append(style);
    return style.name;
}

QString Writer::textStyle(const QTextCharFormat &format)
{
    OdtAutoStyle style;
    style.family = QStringLiteral("text");
    style.text = OdtTextPropertyWriter::attributes(format, m_fonts);
    // A named character style becomes the parent in its encoded form, while the name as the
    // document has it goes to m_namedStyles for the styles part.
    if (const QString named = format.stringProperty(RtfFormat::CharacterStyleNameProperty); !named.isEmpty()) {
        style.parent = OdtAutoStyle::encodedName(named);
        m_namedStyles.insert({QStringLiteral("text"), named}, 0);
    }
    // With nothing to say no style is made, and the empty name tells the caller to write the text
    // without a span.
    if (style.text.isEmpty() && style.parent.isEmpty())
        return {};
    return styleName(style, "T");
}

QString Writer::paragraphStyle(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    OdtAutoStyle style;
    style.family = QStringLiteral("paragraph");
    const QString named = format.stringProperty(RtfFormat::ParagraphStyleNameProperty);
    style.parent = named.isEmpty() ? QStringLiteral("Standard") : OdtAutoStyle::encodedName(named);
    // The first paragraph that names a style settles its heading level; later ones do not
    // overwrite it.
    if (!named.isEmpty() && !m_namedStyles.contains({QStringLiteral("paragraph"), named}))
        m_namedStyles.insert({QStringLiteral("paragraph"), named}, format.headingLevel());
    const QTextList *list = block.textList();
    const auto [left, first] = DocumentExtras::paragraphIndents(m_document, format, list);
    bool placedByList = false;
    // The list level may already give these indents. The answer for the group and level is passed
    // on, turned round, so that the paragraph's own indents are stated where the level does not
    // place it.
    if (list) {
        placedByList = m_lists.placedByLevel(m_lists.groupOf(*list), DocumentExtras::listLevel(*list),
                                             {RtfFormat::twipsOfPixels(left), RtfFormat::twipsOfPixels(first)});
    }
    style.paragraph = OdtParagraphPropertyWriter::attributes(format, left, first, !placedByList);
    style.tabs = OdtParagraphPropertyWriter::tabStops(format);
    // The look of an empty paragraph; a cell's first one carries the cell's
    // background, which is no text's.
    if (block.length() <= 1) {
        QTextCharFormat mark = block.charFormat();
        mark.clearBackground();
        style.text = OdtTextPropertyWriter::attributes(mark, m_fonts);
    }
    return styleName(style, "P");
}

void Writer::closeLists(QXmlStreamWriter &xml, int depth)
{
    // Works from the innermost list outwards, ending an item before the list that holds it. The
    // depth is the number of lists to leave open: with three open and a depth of 1, two are closed
    // and the outermost keeps its item open.
    while (int(m_itemOpen.size()) > depth) {
        if (m_itemOpen.back())
            xml.writeEndElement(); // list-item
        xml.writeEndElement(); // list
        m_itemOpen.pop_back();
    }
    // No list is left, so the next list paragraph opens its group anew, even if it is the same
    // group as before.
    if (depth == 0)
        m_openGroup = -1;
}

// Brings the open lists to the depth of the block and starts its item. Take levels 0, 1 and 0 of
// one group: the first opens a list and an item; the second puts a list with its own item inside
// that open item; the third closes the inner list, ends the first item and starts a new one in the
// outer list. A block outside lists closes them all.
void Writer::placeInList(QXmlStreamWriter &xml, const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list) {
        closeLists(xml);
        return;
    }
    const int group = m_lists.groupOf(*list);
    const int depth = DocumentExtras::listLevel(*list) + 1;
    // A different group starts a list of its own from the top, whatever its level, since the
    // outermost list is the one that names the style.
    if (group != m_openGroup)
        closeLists(xml);
    closeLists(xml, depth);
    if (int(m_itemOpen.size()) == depth && m_itemOpen.back()) {
        xml.writeEndElement();
        m_itemOpen.back() = false;
    }
    while (int(m_itemOpen.size()) < depth) {
        // A list can only be nested within an item, so a skipped level gets an item without a
        // paragraph: a first paragraph at level 1 gives list, item, list, item.
        if (!m_itemOpen.empty() && !m_itemOpen.back()) {
            xml.writeStartElement(kText, QStringLiteral("list-item"));
            m_itemOpen.back() = true;
        }
        xml.writeStartElement(kText, QStringLiteral("list"));
        // Nested lists take over the style of the outermost one. A group written before, for
        // instance one interrupted by a plain paragraph, carries its numbers on instead of
        // starting again.
        if (m_itemOpen.empty()) {
            xml.writeAttribute(kText, QStringLiteral("style-name"), listStyleName(group));
            if (m_listsOpened.contains(group))
                xml.writeAttribute(kText, QStringLiteral("continue-numbering"), QStringLiteral("true"));
            m_listsOpened.insert(group);
        }
        m_itemOpen.push_back(false);
    }
    xml.writeStartElement(kText, QStringLiteral("list-item"));
    m_itemOpen.back() = true;
    m_openGroup = group;
}

void Writer::writeFrame(QXmlStreamWriter &xml, QTextFrame *frame)
{
    DocumentExtras::walkFrame(
        frame, [&](QTextTable *table) { writeTable(xml, table); },
        [&](const QTextBlock &block) { writeBlock(xml, block); });
}

// The call to switchTo deals with the link open so far and returns true when a new element is due;
// the element is left open for the runs that follow.
void Writer::setLink(QXmlStreamWriter &xml, const QString &href)
{
    if (!m_link.switchTo(xml, href))
        return;
    xml.writeStartElement(kText, QStringLiteral("a"));
    xml.writeAttribute(kXlink, QStringLiteral("type"), QStringLiteral("simple"));
    xml.writeAttribute(kXlink, QStringLiteral("href"), href);
}

// Sorts each fragment by its format: picture, note number, kept XML, kept RTF group or ordinary
// text. The tests come in that order and a match ends the fragment's turn, so the placeholder
// characters of notes, comments and bookmarks do not reach the text.
void Writer::writeFragments(QXmlStreamWriter &xml, const QTextBlock &block)
{
    const QTextCharFormat paragraphLook = block.charFormat();
    QString pendingMark; // a note's number, shown by the note itself
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const QString link = format.isAnchor() ? format.anchorHref() : QString();
        const int field = writtenField(format);
        // A field stands inside its link, so it is closed before the link can change and opened
        // again in the new one. Runs with the same link and field go on within the open elements.
        if (link != m_link.key() || field != m_field.key()) {
            setField(xml, -1, format);
            setLink(xml, link);
            setField(xml, field, format);
        }
        if (format.isImageFormat()) {
            // A fragment joins neighbouring characters of the same format, so the same picture
            // placed twice in a row is one fragment of length 2.
            for (qsizetype i = 0; i < fragment.length(); ++i)
                writePicture(xml, format.toImageFormat());
            continue;
        }
        // The number is held back rather than written as text; the next note takes it as its
        // citation.
        if (format.hasProperty(RtfFormat::NoteMarkProperty)) {
            pendingMark = fragment.text();
            continue;
        }
        const QString text = fragment.text();
        if (DocumentExtras::writeKeptXml(xml, format, text.size(), u"odt"))
            continue;
        if (format.hasProperty(RtfFormat::KeptGroupProperty)) {
            const QByteArray group = format.property(RtfFormat::KeptGroupProperty).toByteArray();
            // Both style names are asked for here, while the body is being written, so that the
            // styles are in m_styles before the automatic styles go out.
            if (m_changes.writeDeletion(xml, group, paragraphStyleOf(block), textStyleOf(fragment)))
                continue;
            // A start mark writes the annotation. An end mark is written only if its start was,
            // because annotation-end refers to the name given there. A mark whose comment is not
            // found writes nothing.
            if (const auto mark = DocumentExtras::commentMarkOf(group)) {
                const auto comment = m_comments.constFind(mark->id);
                if (comment != m_comments.constEnd() && !mark->end) {
                    writeAnnotation(xml, *comment, true);
                    m_annotated.insert(mark->id);
                } else if (comment != m_comments.constEnd() && m_annotated.contains(mark->id)) {
                    xml.writeEmptyElement(kOffice, QStringLiteral("annotation-end"));
                    xml.writeAttribute(kOffice, QStringLiteral("name"), QStringLiteral("__Annotation__") + mark->id);
                }
                continue;
            }
            std::optional<DocumentExtras::KeptComment> comment;
            // A group can be taken without yielding a comment and is then passed over. A comment
            // already written at its start mark is not written a second time.
            if (m_commentParts.take(group, comment)) {
                if (comment && !m_annotated.contains(comment->id))
                    writeAnnotation(xml, *comment, false); // a comment on a point
                continue;
            }
            if (const auto bookmark = DocumentExtras::bookmarkOf(group)) {
                for (qsizetype i = 0; i < text.size(); ++i) {
                    xml.writeEmptyElement(kText, bookmark->end ? QStringLiteral("bookmark-end") : QStringLiteral("bookmark-start"));
                    xml.writeAttribute(kText, QStringLiteral("name"), bookmark->name);
                }
                continue;
            }
            if (!group.startsWith("{\\footnote"))
                continue; // what only RTF holds
            // The note's paragraphs with their formatting; its plain text
            // only where it has none of its own.
            bool endnote = false;
            QList<RegionParagraph> formatted = DocumentExtras::noteFormats(m_document, format);
            const QStringList paragraphs = DocumentExtras::noteParagraphs(group, &endnote);
            // A note with no text at all is given a list of one empty string, so that its body
            // still gets a paragraph.
            if (formatted.isEmpty())
                formatted = FormattedRegions::plain(paragraphs.isEmpty() ? QStringList{QString()} : paragraphs);
            // One note for each placeholder character. Footnotes and endnotes share the count,
            // which also makes the ids unique. A held number goes to the first note and is then
            // cleared; without one the count is shown, so the fourth note is cited as "4".
            for (qsizetype i = 0; i < text.size(); ++i) {
                ++m_notes;
                xml.writeStartElement(kText, QStringLiteral("note"));
                xml.writeAttribute(kText, QStringLiteral("id"), QStringLiteral("ftn%1").arg(m_notes));
                xml.writeAttribute(kText, QStringLiteral("note-class"), endnote ? QStringLiteral("endnote") : QStringLiteral("footnote"));
                xml.writeTextElement(kText, QStringLiteral("note-citation"), pendingMark.isEmpty() ? QString::number(m_notes) : pendingMark);
                xml.writeStartElement(kText, QStringLiteral("note-body"));
                for (const RegionParagraph &paragraph : std::as_const(formatted)) {
                    xml.writeStartElement(kText, QStringLiteral("p"));
                    const OdtAutoStyle style = OdtStylesWriter::keptParagraphStyle(paragraph, m_namedStyles);
                    // A paragraph that adds nothing to Standard goes without a style name, which
                    // spares an automatic style that would say nothing.
                    if (!style.paragraph.isEmpty() || !style.tabs.isEmpty() || style.parent != u"Standard")
                        xml.writeAttribute(kText, QStringLiteral("style-name"), styleName(style, "P"));
                    for (const RegionRun &run : paragraph.runs) {
                        const QString spanStyle = textStyle(run.format);
                        if (!spanStyle.isEmpty()) {
                            xml.writeStartElement(kText, QStringLiteral("span"));
                            xml.writeAttribute(kText, QStringLiteral("style-name"), spanStyle);
                        }
                        OdtPartWriter::writeText(xml, run.text);
                        if (!spanStyle.isEmpty())
                            xml.writeEndElement();
                    }
                    xml.writeEndElement();
                }
                xml.writeEndElement();
                xml.writeEndElement();
                pendingMark.clear();
            }
            continue;
        }
        // The change is switched before the span is opened, so that its marks fall between spans
        // and not inside one.
        m_changes.switchTo(xml, format);
        QString style;
        if (!(block.length() <= 1 && format == paragraphLook))
            style = textStyleOf(fragment);
        if (style.isEmpty()) {
            OdtPartWriter::writeText(xml, text);
        } else {
            xml.writeStartElement(kText, QStringLiteral("span"));
            xml.writeAttribute(kText, QStringLiteral("style-name"), style);
            OdtPartWriter::writeText(xml, text);
            xml.writeEndElement();
        }
    }
    // Neither field nor link is carried over to the next block, even when that block continues the
    // paragraph. The field goes first, as it stands inside the link.
    setField(xml, -1, QTextCharFormat());
    setLink(xml, QString());
    m_changes.close(xml);
}

void Writer::writeAnnotation(QXmlStreamWriter &xml, const DocumentExtras::KeptComment &comment, bool ranged)
{
    xml.writeStartElement(kOffice, QStringLiteral("annotation"));
    // A comment over a range needs the name because its annotation-end refers to it; a reply is
    // given one as well.
    if (ranged || !comment.parent.isEmpty())
        xml.writeAttribute(kOffice, QStringLiteral("name"), QStringLiteral("__Annotation__") + comment.id);
    if (!comment.parent.isEmpty())
        xml.writeAttribute(LOEXT.toString(), QStringLiteral("parent-name"), QStringLiteral("__Annotation__") + comment.parent);
    xml.writeTextElement(kDc, QStringLiteral("creator"), comment.author);
    if (comment.date.isValid())
        xml.writeTextElement(kDc, QStringLiteral("date"), comment.date.toString(Qt::ISODate));
    if (!comment.initials.isEmpty())
        xml.writeTextElement(kMeta, QStringLiteral("creator-initials"), comment.initials);
    // A comment without text still gets one empty paragraph.
    for (const QString &paragraph : comment.paragraphs.isEmpty() ? QStringList{QString()} : comment.paragraphs) {
        xml.writeStartElement(kText, QStringLiteral("p"));
        OdtPartWriter::writeText(xml, paragraph);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// The field whose shown text the run is, where the format has its like.
int Writer::writtenField(const QTextCharFormat &format)
{
    if (!format.hasProperty(RtfFormat::FieldProperty))
        return -1;
    // The value -1 stands for no field and is what m_field starts with. An instruction that
    // OdfFields does not know also gives -1, so the text the field showed is written as ordinary
    // text.
    return OdfFields::byInstruction(DocumentExtras::fieldInstruction(format.property(RtfFormat::FieldProperty).toByteArray()))
               ? format.intProperty(RtfFormat::FieldIdProperty)
               : -1;
}

void Writer::setField(QXmlStreamWriter &xml, int id, const QTextCharFormat &format)
{
    if (!m_field.switchTo(xml, id))
        return;
    // An id other than -1 comes from writtenField, which has already found the instruction of this
    // same format in the table, so the lookup succeeds here.
    const OdfFields::Field *field =
        OdfFields::byInstruction(DocumentExtras::fieldInstruction(format.property(RtfFormat::FieldProperty).toByteArray()));
    xml.writeStartElement(kText, QString::fromUtf16(field->element));
    if (field->instruction == std::u16string_view(u"PAGE"))
        xml.writeAttribute(kText, QStringLiteral("select-page"), QStringLiteral("current"));
}

// A document has few formats and many runs: each style named once.
QString Writer::textStyleOf(const QTextFragment &fragment)
{
    const auto cached = m_textStyles.constFind(fragment.charFormatIndex());
    return cached != m_textStyles.constEnd() ? *cached
                                             : *m_textStyles.insert(fragment.charFormatIndex(), textStyle(fragment.charFormat()));
}

QString Writer::paragraphStyleOf(const QTextBlock &block)
{
    // The list belongs to the key because the indents depend on it, and so does the character
    // format of an empty block, whose look goes into the paragraph style. Blocks with text share
    // -1, so their character format does not split the cache. A length of 1 is the block's
    // separator alone.
    const auto key = std::tuple{block.blockFormatIndex(), block.textList(), block.length() <= 1 ? block.charFormatIndex() : -1};
    auto cached = m_paragraphStyles.find(key);
    if (cached == m_paragraphStyles.end())
        cached = m_paragraphStyles.emplace(key, paragraphStyle(block)).first;
    return cached->second;
}

// Several blocks can make up one paragraph. The element is opened for the first and closed once
// the following block does not continue it, so the style, the place in a list and the heading
// level are those of the first block.
void Writer::writeBlock(QXmlStreamWriter &xml, const QTextBlock &block)
{
    if (!(m_inParagraph && RtfFormat::continuesParagraph(block))) {
        if (m_inParagraph)
            xml.writeEndElement();
        placeInList(xml, block);
        const int heading = block.blockFormat().headingLevel();
        xml.writeStartElement(kText, heading > 0 ? QStringLiteral("h") : QStringLiteral("p"));
        // Levels deeper than 10 are written as 10.
        if (heading > 0)
            xml.writeAttribute(kText, QStringLiteral("outline-level"), QString::number(std::min(heading, 10)));
        xml.writeAttribute(kText, QStringLiteral("style-name"), paragraphStyleOf(block));
        m_inParagraph = true;
    }
    writeFragments(xml, block);
    const QTextBlock next = block.next();
    // The next block may lie beyond the end of a table cell, so a paragraph can still be open when
    // the cell ends; writeTable closes it there.
    if (!(next.isValid() && RtfFormat::continuesParagraph(next))) {
        xml.writeEndElement();
        m_inParagraph = false;
    }
}

void Writer::writePicture(QXmlStreamWriter &xml, const QTextImageFormat &format)
{
    const DocumentExtras::Picture picture = DocumentExtras::pictureOf(m_document, format);
    // Without bytes there is nothing to store, and the frame is left out as well.
    if (picture.bytes.isEmpty())
        return;
    // Hash and size of the bytes lead to a part added earlier, so a picture used twice is stored
    // once, while the frame around it is written each time with a new number.
    const QString key = QString::number(qHash(picture.bytes)) + u'/' + QString::number(picture.bytes.size());
    QString part = m_media.value(key);
    if (part.isEmpty()) {
        part = QStringLiteral("Pictures/image%1.%2").arg(++m_pictures).arg(QString::fromLatin1(picture.kind));
        // PNG and JPEG are compressed already, so they get the same flag as the mimetype entry, to
        // be stored as they are.
        m_zip.add(part, picture.bytes, picture.kind == "png" || picture.kind == "jpeg");
        m_manifest << part + u'|' + QString::fromLatin1(picture.mimeType());
        m_media.insert(key, part);
    }
    OdtAutoStyle graphic;
    graphic.family = QStringLiteral("graphic");
    graphic.parent = QStringLiteral("Graphics"); // a picture's frame, not a drawing
    graphic.graphic.append(kStyle, QStringLiteral("vertical-pos"), QStringLiteral("top"));
    graphic.graphic.append(kStyle, QStringLiteral("vertical-rel"), QStringLiteral("baseline"));
    xml.writeStartElement(kDraw, QStringLiteral("frame"));
    xml.writeAttribute(kDraw, QStringLiteral("style-name"), styleName(graphic, "fr"));
    xml.writeAttribute(kDraw, QStringLiteral("name"), QStringLiteral("Obrázek %1").arg(++m_frames));
    xml.writeAttribute(kText, QStringLiteral("anchor-type"), QStringLiteral("as-char"));
    // A missing size, or one below 1, is raised to 1, so that the frame does not vanish.
    xml.writeAttribute(kSvg, QStringLiteral("width"), length(std::max<qreal>(format.width(), 1)));
    xml.writeAttribute(kSvg, QStringLiteral("height"), length(std::max<qreal>(format.height(), 1)));
    xml.writeAttribute(kDraw, QStringLiteral("z-index"), QStringLiteral("0"));
    xml.writeEmptyElement(kDraw, QStringLiteral("image"));
    xml.writeAttribute(kXlink, QStringLiteral("href"), part);
    xml.writeAttribute(kXlink, QStringLiteral("type"), QStringLiteral("simple"));
    xml.writeAttribute(kXlink, QStringLiteral("show"), QStringLiteral("embed"));
    xml.writeAttribute(kXlink, QStringLiteral("actuate"), QStringLiteral("onLoad"));
    xml.writeAttribute(kDraw, QStringLiteral("mime-type"), QString::fromLatin1(picture.mimeType()));
    xml.writeEndElement();
}

void Writer::writeTable(QXmlStreamWriter &xml, QTextTable *table)
{
    // A table cannot stand inside a paragraph, and here it is kept out of lists too, so both are
    // closed first, the paragraph before the item around it.
    if (m_inParagraph) {
        xml.writeEndElement();
        m_inParagraph = false;
    }
    closeLists(xml);
    const QTextTableFormat format = table->format();
    const std::vector<int> widths = DocumentExtras::columnWidths(m_document, *table);
    // The table is as wide as its columns together: 3000 and 2000 twips give 5000.
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    // Taken before the cells are written, because a nested table raises m_tables again; the outer
    // table keeps the lower number.
    const int number = ++m_tables;
    OdtAutoStyle tableStyle;
    tableStyle.family = QStringLiteral("table");
    tableStyle.table.append(kStyle, QStringLiteral("width"), lengthOfTwips(total));
    tableStyle.table.append(kTable, QStringLiteral("align"), format.alignment() & Qt::AlignHCenter ? QStringLiteral("center")
                                                              : format.alignment() & Qt::AlignRight ? QStringLiteral("right")
                                                                                                    : QStringLiteral("left"));
    tableStyle.table.append(kTable, QStringLiteral("border-model"), QStringLiteral("collapsing"));
    xml.writeStartElement(kTable, QStringLiteral("table"));
    xml.writeAttribute(kTable, QStringLiteral("name"), QStringLiteral("Tabulka%1").arg(number));
    xml.writeAttribute(kTable, QStringLiteral("style-name"), styleName(tableStyle, "Tab"));
    // Columns of equal width share one style, as styleName finds the first one again.
    for (int width : widths) {
        OdtAutoStyle column;
        column.family = QStringLiteral("table-column");
        column.column.append(kStyle, QStringLiteral("column-width"), lengthOfTwips(width));
        xml.writeEmptyElement(kTable, QStringLiteral("table-column"));
        xml.writeAttribute(kTable, QStringLiteral("style-name"), styleName(column, "Col"));
    }
    for (int row = 0; row < table->rows(); ++row) {
        xml.writeStartElement(kTable, QStringLiteral("table-row"));
        for (int column = 0; column < table->columns(); ++column) {
            // For a place covered by a span, cellAt returns the spanning cell with its own origin.
            // If the cell at row 0, column 0 spans two columns, asking for column 1 gives a cell
            // whose column is 0, and a covered cell is written to keep the grid full.
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.row() != row || cell.column() != column) {
                xml.writeEmptyElement(kTable, QStringLiteral("covered-table-cell"));
                continue;
            }
            const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            OdtAutoStyle style;
            style.family = QStringLiteral("table-cell");
            // The order has to follow Qt's property numbers, which run top, bottom, left, right:
            // side 2 reads the left border's width, style and brush and writes "border-left".
            static constexpr const char *kSides[] = {"border-top", "border-bottom", "border-left", "border-right"};
            for (int side = 0; side < 4; ++side) {
                const int w = QTextFormat::TableCellTopBorder + side, s = QTextFormat::TableCellTopBorderStyle + side,
                          b = QTextFormat::TableCellTopBorderBrush + side;
                // Width, kind and colour are each taken from the cell where it states them and
                // from the table otherwise, so a cell may override just one of the three.
                const qreal width = cellFormat.hasProperty(w) ? cellFormat.doubleProperty(w) : format.border();
                const int kind = cellFormat.hasProperty(s) ? cellFormat.intProperty(s) : format.borderStyle();
                const QBrush brush = cellFormat.hasProperty(b) ? cellFormat.brushProperty(b) : format.borderBrush();
                QString value = QStringLiteral("none");
                // Pixels become points by a factor of 0.75: a solid border of 1 pixel without a
                // brush gives "0.75pt solid #000000". Very thin borders are raised to 0.05pt. A
                // width of 0 or the kind None leaves "none", which is stated so that the side is
                // plainly without a border.
                if (width > 0 && kind != QTextFrameFormat::BorderStyle_None)
                    value = QStringLiteral("%1 %2 %3")
                                .arg(OdtTextPropertyWriter::points(std::max(0.05, width * 0.75)),
                                     QString::fromLatin1(nameOf(kBorderStyles, kind, "solid")),
                                     brush.style() == Qt::NoBrush ? QStringLiteral("#000000") : brush.color().name());
                style.cell.append(kFo, QString::fromLatin1(kSides[side]), value);
            }
            if (cellFormat.background().style() != Qt::NoBrush)
                style.cell.append(kFo, QStringLiteral("background-color"), cellFormat.background().color().name());
            if (cellFormat.verticalAlignment() == QTextCharFormat::AlignMiddle)
                style.cell.append(kStyle, QStringLiteral("vertical-align"), QStringLiteral("middle"));
            else if (cellFormat.verticalAlignment() == QTextCharFormat::AlignBottom)
                style.cell.append(kStyle, QStringLiteral("vertical-align"), QStringLiteral("bottom"));
            style.cell.append(kFo, QStringLiteral("padding"), length(format.cellPadding()));
            xml.writeStartElement(kTable, QStringLiteral("table-cell"));
            xml.writeAttribute(kTable, QStringLiteral("style-name"), styleName(style, "Cell"));
            if (cell.columnSpan() > 1)
                xml.writeAttribute(kTable, QStringLiteral("number-columns-spanned"), QString::number(cell.columnSpan()));
            if (cell.rowSpan() > 1)
                xml.writeAttribute(kTable, QStringLiteral("number-rows-spanned"), QString::number(cell.rowSpan()));
            xml.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("string"));
            // The iterator yields either a child frame or, when currentFrame is null, a block.
            // Nested tables come back to this method, which relies on the paragraph and list state
            // being closed at the end of each cell.
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (auto *nested = qobject_cast<QTextTable *>(it.currentFrame()))
                    writeTable(xml, nested);
                else if (!it.currentFrame())
                    writeBlock(xml, it.currentBlock());
            }
            // The last block may have kept its paragraph open for a continuation that lies in
            // another cell. The paragraph and its lists have to end before the cell element does,
            // or the end tags would close the wrong elements.
            if (m_inParagraph) {
                xml.writeEndElement();
                m_inParagraph = false;
            }
            closeLists(xml);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Has to run after the body is written, since the walk fills both m_styles and the list groups.
void Writer::writeAutomaticStyles(QXmlStreamWriter &xml)
{
    xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    for (const OdtAutoStyle &style : std::as_const(m_styles))
        style.write(xml);
    static constexpr std::pair<QTextListFormat::Style, const char *> kNumbers[] = {
        {QTextListFormat::ListDecimal, "1"},    {QTextListFormat::ListLowerAlpha, "a"}, {QTextListFormat::ListUpperAlpha, "A"},
        {QTextListFormat::ListLowerRoman, "i"}, {QTextListFormat::ListUpperRoman, "I"},
    };
    // The index is the group number used in the body, so listStyleName gives the name that the
    // lists there refer to.
    for (int index = 0; index < m_lists.groups().size(); ++index) {
        const ListGroups::Group &group = m_lists.groups().at(index);
        xml.writeStartElement(kText, QStringLiteral("list-style"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), listStyleName(index));
        // All ten levels are written for each group, whether or not a paragraph uses them.
        for (int level = 0; level < 10; ++level) {
            const QTextListFormat &format = group.levels[level];
            const bool bullet = ListGroups::isBullet(format);
            const char *number = nullptr;
            // A style missing from the table leaves number null, and the level is then numbered 1,
            // 2, 3.
            for (const auto &[style, text] : kNumbers) {
                if (style == format.style())
                    number = text;
            }
            if (bullet) {
                xml.writeStartElement(kText, QStringLiteral("list-level-style-bullet"));
                xml.writeAttribute(kText, QStringLiteral("level"), QString::number(level + 1));
                xml.writeAttribute(kText, QStringLiteral("bullet-char"), ListGroups::bulletOf(format));
            } else {
                // A format without any property has no suffix to read, so "." is used. Where the
                // format states something, its suffix is taken as it is, and an empty one writes
                // no attribute.
                const bool stated = format.propertyCount() > 0;
                xml.writeStartElement(kText, QStringLiteral("list-level-style-number"));
                xml.writeAttribute(kText, QStringLiteral("level"), QString::number(level + 1));
                if (stated && !format.numberPrefix().isEmpty())
                    xml.writeAttribute(kStyle, QStringLiteral("num-prefix"), format.numberPrefix());
                const QString suffix = stated ? format.numberSuffix() : QStringLiteral(".");
                if (!suffix.isEmpty())
                    xml.writeAttribute(kStyle, QStringLiteral("num-suffix"), suffix);
                xml.writeAttribute(kStyle, QStringLiteral("num-format"), QString::fromLatin1(number ? number : "1"));
                if (format.hasProperty(RtfFormat::ListStartProperty))
                    xml.writeAttribute(kText, QStringLiteral("start-value"), QString::number(format.intProperty(RtfFormat::ListStartProperty)));
            }
            xml.writeStartElement(kStyle, QStringLiteral("list-level-properties"));
            xml.writeAttribute(kText, QStringLiteral("list-level-position-and-space-mode"), QStringLiteral("label-alignment"));
            xml.writeEmptyElement(kStyle, QStringLiteral("list-level-label-alignment"));
            xml.writeAttribute(kText, QStringLiteral("label-followed-by"), QStringLiteral("listtab"));
            // The pair holds the left margin and the first line's indent of the level in twips.
            // Paragraphs that placedByLevel accepted rely on these values for their place.
            const auto placement = m_lists.placement(index, level);
            xml.writeAttribute(kFo, QStringLiteral("margin-left"), lengthOfTwips(placement.first));
            xml.writeAttribute(kFo, QStringLiteral("text-indent"), lengthOfTwips(placement.second));
            // The alignment element was written empty and needs no end; these two calls close the
            // level's properties and the level itself.
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Fonts and automatic styles stand before the body in the part but are known only once the body
// exists, which is why the finished body comes in as a parameter.
QByteArray Writer::contentXml(const QByteArray &body)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    OdtPartWriter::startPart(xml, QStringLiteral("document-content"));
    OdtPartWriter::writeFontFaces(xml, m_fonts);
    writeAutomaticStyles(xml);
    xml.writeStartElement(kOffice, QStringLiteral("body"));
    xml.writeStartElement(kOffice, QStringLiteral("text"));
    m_changes.writeRegions(xml, OdtPartWriter::writeText);
    xml.writeCharacters(QString()); // closes the start tag, for the body after it
    // These bytes bypass the writer, which does not know of them, so nothing may be written
    // through xml from here on. The end tags of the three open elements are therefore spelled out
    // by hand, innermost first.
    bytes += body;
    bytes += "</office:text></office:body></office:document-content>";
    return bytes;
}

QByteArray Writer::metaXml()
{
    static const DocumentExtras::InfoElements kElements = {{
        {DC, u"title"}, {DC, u"subject"}, {META, u"initial-creator"}, {META, u"keyword"}, {DC, u"description"}, {DC, u"creator"},
    }};
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    OdtPartWriter::startPart(xml, QStringLiteral("document-meta"));
    xml.writeStartElement(kOffice, QStringLiteral("meta"));
    xml.writeTextElement(kMeta, QStringLiteral("generator"), QStringLiteral("Skribolo"));
    DocumentExtras::writeInfo(xml, m_document, kElements);
    // Ending the document also closes the elements still open, so neither office:meta nor the root
    // has an end of its own here.
    xml.writeEndDocument();
    return bytes;
}

QByteArray Writer::manifestXml()
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeNamespace(kManifest, QStringLiteral("manifest"));
    xml.writeStartElement(kManifest, QStringLiteral("manifest"));
    xml.writeAttribute(kManifest, QStringLiteral("version"), QStringLiteral("1.3"));
    // Each entry is a path and a type with a bar between, taken apart again in the loop. The
    // package itself is the entry "/", the one that starts with a slash and so carries the
    // version.
    QStringList entries{QStringLiteral("/|") + QString::fromLatin1(MimeType), QStringLiteral("content.xml|text/xml"),
                        QStringLiteral("styles.xml|text/xml"), QStringLiteral("meta.xml|text/xml")};
    entries += m_manifest;
    for (const QString &entry : std::as_const(entries)) {
        xml.writeEmptyElement(kManifest, QStringLiteral("file-entry"));
        xml.writeAttribute(kManifest, QStringLiteral("full-path"), entry.section(u'|', 0, 0));
        if (entry.startsWith(u'/'))
            xml.writeAttribute(kManifest, QStringLiteral("version"), QStringLiteral("1.3"));
        xml.writeAttribute(kManifest, QStringLiteral("media-type"), entry.section(u'|', 1));
    }
    xml.writeEndDocument();
    return bytes;
}

QByteArray Writer::run()
{
    // OpenDocument wants this entry first in the archive and uncompressed, so that the type can be
    // read at a fixed place. It has to be added before the body is written, because pictures go
    // into the archive during that walk.
    m_zip.add(QStringLiteral("mimetype"), MimeType, true);
    // The body first, to learn the styles it needs; written under a
    // stand-in root declaring the prefixes, which is cut off again.
    // Written as text and encoded once: many small writes to a byte buffer
    // cost more than the XML itself.
    QString body;
    {
        QXmlStreamWriter xml(&body);
        xml.writeStartElement(kOffice, QStringLiteral("text"));
        OdtPartWriter::declareNamespaces(xml);
        // Writing an empty text closes the start tag, so start also counts its ">" and the cut
        // below removes the whole tag. The matching end tag is never written.
        xml.writeCharacters(QString());
        const qsizetype start = body.size();
        writeFrame(xml, m_document.rootFrame());
        // Ends what the last block left open, the paragraph before the lists around it.
        if (m_inParagraph)
            xml.writeEndElement();
        closeLists(xml);
        body.remove(0, start);
    }
    m_zip.add(QStringLiteral("content.xml"), contentXml(body.toUtf8()));
    // Comes after the body, whose paragraphs, runs and notes have by now entered their style names
    // in m_namedStyles.
    m_zip.add(QStringLiteral("styles.xml"), OdtStylesWriter::write(m_document, m_namedStyles));
    m_zip.add(QStringLiteral("meta.xml"), metaXml());
    // Goes last, when the picture parts are all noted in m_manifest.
    m_zip.add(QStringLiteral("META-INF/manifest.xml"), manifestXml());
    return m_zip.finish();
}

} // namespace

// Joins two sets of flags: what DocumentExtras finds in the document and what OdtChanges reports
// about its changes. The fields are judged by the same lookup that writtenField uses, so a field
// reported as writable is one that gets its element in the body.
unsigned OdtWriter::unwritable(const QTextDocument &document)
{
    return DocumentExtras::unwritable(
               document, [](const QString &instruction) { return OdfFields::byInstruction(instruction) != nullptr; },
               u"odt")
           | OdtChanges::unwritable(document);
}

QByteArray OdtWriter::write(const QTextDocument &document)
{
    return Writer(document).run();
}
