#include "odf/OdtWriter.h"

#include "archive/DocumentExtras.h"
#include "archive/ListGroups.h"
#include "archive/StyleDefinitions.h"
#include "archive/WrappingElement.h"
#include "archive/NameTable.h"
#include "archive/ZipWriter.h"
#include "odf/OdfFields.h"
#include "odf/OdfNames.h"
#include "odf/OdtChanges.h"
#include "odf/OdtParagraphPropertyWriter.h"
#include "odf/OdtTextPropertyWriter.h"
#include "rtf/RtfFormat.h"

#include <QHash>
#include <QMap>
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

constexpr std::pair<int, const char *> kBorderStyles[] = {
    {QTextFrameFormat::BorderStyle_Solid, "solid"},   {QTextFrameFormat::BorderStyle_Double, "double"},
    {QTextFrameFormat::BorderStyle_Dotted, "dotted"}, {QTextFrameFormat::BorderStyle_Dashed, "dashed"},
    {QTextFrameFormat::BorderStyle_Groove, "groove"}, {QTextFrameFormat::BorderStyle_Ridge, "ridge"},
    {QTextFrameFormat::BorderStyle_Inset, "inset"},   {QTextFrameFormat::BorderStyle_Outset, "outset"},
};

using NameTable::nameOf;

using OdtParagraphPropertyWriter::length;
using OdtParagraphPropertyWriter::lengthOfTwips;

QString points(qreal value)
{
    return QString::number(value, 'g', 6) + QStringLiteral("pt");
}

// An automatic style: its family, and its properties as written.
struct AutoStyle
{
    QString name;
    QString family;
    QString parent;
    QXmlStreamAttributes head; // a named style's own: its shown name, next style, outline level
    QXmlStreamAttributes text, paragraph, cell, column, table, graphic;
    QList<QXmlStreamAttributes> tabs;
};

// A style's name as the format wants it (no spaces, no punctuation): what
// is no letter or digit as its number between underscores, "Heading_20_1".
QString encodedName(const QString &name)
{
    QString encoded;
    for (const QChar c : name) {
        if (c.isLetter() || (c.isDigit() && !encoded.isEmpty()))
            encoded += c;
        else
            encoded += QStringLiteral("_%1_").arg(c.unicode(), 0, 16);
    }
    return encoded;
}

QString listStyleName(int group)
{
    return QStringLiteral("L%1").arg(group + 1);
}

QString keyOf(const AutoStyle &style)
{
    QString key = style.family + u'|' + style.parent;
    for (const QXmlStreamAttributes *group : {&style.text, &style.paragraph, &style.cell, &style.column, &style.table, &style.graphic}) {
        key += u'|';
        for (const QXmlStreamAttribute &a : *group)
            key += a.name().toString() + QLatin1Char('=') + a.value().toString() + QLatin1Char(';');
    }
    for (const QXmlStreamAttributes &tab : style.tabs) {
        key += u'/';
        for (const QXmlStreamAttribute &a : tab)
            key += a.name().toString() + QLatin1Char('=') + a.value().toString() + QLatin1Char(';');
    }
    return key;
}

void writeStyle(QXmlStreamWriter &xml, const AutoStyle &style)
{
    xml.writeStartElement(kStyle, QStringLiteral("style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), style.name);
    xml.writeAttribute(kStyle, QStringLiteral("family"), style.family);
    if (!style.parent.isEmpty())
        xml.writeAttribute(kStyle, QStringLiteral("parent-style-name"), style.parent);
    xml.writeAttributes(style.head);
    const auto group = [&](const char *name, const QXmlStreamAttributes &attributes) {
        if (attributes.isEmpty())
            return;
        xml.writeEmptyElement(kStyle, QString::fromLatin1(name));
        xml.writeAttributes(attributes);
    };
    group("table-properties", style.table);
    group("table-column-properties", style.column);
    group("table-cell-properties", style.cell);
    group("graphic-properties", style.graphic);
    if (!style.paragraph.isEmpty() || !style.tabs.isEmpty()) {
        xml.writeStartElement(kStyle, QStringLiteral("paragraph-properties"));
        xml.writeAttributes(style.paragraph);
        if (!style.tabs.isEmpty()) {
            xml.writeStartElement(kStyle, QStringLiteral("tab-stops"));
            for (const QXmlStreamAttributes &tab : style.tabs) {
                xml.writeEmptyElement(kStyle, QStringLiteral("tab-stop"));
                xml.writeAttributes(tab);
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    group("text-properties", style.text);
    xml.writeEndElement();
}

// The styles the document keeps as the styles part states them, the
// default paragraph style as "Standard"; their fonts go into `fonts`.
QList<AutoStyle> keptStyles(const QList<StyleDefinition> &definitions, QSet<QString> &fonts)
{
    const QString defaultName = StyleDefinitions::defaultName(definitions);
    const auto nameOf = [&](const QString &shown) {
        return shown == defaultName ? QStringLiteral("Standard") : encodedName(shown);
    };
    QList<AutoStyle> styles;
    QSet<QString> written;
    for (const StyleDefinition &definition : definitions) {
        AutoStyle style;
        style.family = definition.character ? QStringLiteral("text") : QStringLiteral("paragraph");
        style.name = definition.character ? encodedName(definition.name) : nameOf(definition.name);
        if (written.contains(style.family + u'/' + style.name))
            continue; // two names of one name as written: the first is the style
        written.insert(style.family + u'/' + style.name);
        if (style.name != definition.name && style.name != u"Standard")
            style.head.append(kStyle, QStringLiteral("display-name"), definition.name);
        if (!definition.parent.isEmpty())
            style.parent = definition.character ? encodedName(definition.parent) : nameOf(definition.parent);
        if (!definition.character && !definition.next.isEmpty())
            style.head.append(kStyle, QStringLiteral("next-style-name"), nameOf(definition.next));
        if (definition.block.headingLevel() > 0)
            style.head.append(kStyle, QStringLiteral("default-outline-level"),
                              QString::number(definition.block.headingLevel()));
        if (!definition.character) {
            style.paragraph = OdtParagraphPropertyWriter::attributes(definition.block, definition.block.leftMargin(),
                                                                     definition.block.textIndent(), true);
            style.tabs = OdtParagraphPropertyWriter::tabStops(definition.block);
        }
        style.text = OdtTextPropertyWriter::attributes(definition.chars, fonts);
        styles.append(style);
    }
    return styles;
}

class Writer
{
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document)
    {
    }

    QByteArray run();

private:
    QString styleName(AutoStyle style, const char *prefix);
    QString paragraphStyle(const QTextBlock &block);
    QString textStyle(const QTextCharFormat &format);
    QString textStyleOf(const QTextFragment &fragment);
    QString paragraphStyleOf(const QTextBlock &block);
    // The style of a header's, footer's or note's paragraph: all its look,
    // on the style it had.
    AutoStyle keptParagraphStyle(const RegionParagraph &paragraph);
    void writeFrame(QXmlStreamWriter &xml, QTextFrame *frame);
    void writeBlock(QXmlStreamWriter &xml, const QTextBlock &block);
    void writeFragments(QXmlStreamWriter &xml, const QTextBlock &block);
    void writeText(QXmlStreamWriter &xml, QStringView text);
    void writePicture(QXmlStreamWriter &xml, const QTextImageFormat &format);
    void writeTable(QXmlStreamWriter &xml, QTextTable *table);
    void placeInList(QXmlStreamWriter &xml, const QTextBlock &block);
    void closeLists(QXmlStreamWriter &xml, int depth = 0);
    void setLink(QXmlStreamWriter &xml, const QString &href);
    int writtenField(const QTextCharFormat &format);
    void writeAnnotation(QXmlStreamWriter &xml, const DocumentExtras::KeptComment &comment, bool ranged);
    void setField(QXmlStreamWriter &xml, int id, const QTextCharFormat &format);
    void writeAutomaticStyles(QXmlStreamWriter &xml);
    void writeFontFaces(QXmlStreamWriter &xml, const QSet<QString> &used);
    QByteArray contentXml(const QByteArray &body);
    QByteArray stylesXml();
    QByteArray metaXml();
    QByteArray manifestXml();
    void declareNamespaces(QXmlStreamWriter &xml);

    const QTextDocument &m_document;
    ZipWriter m_zip;
    QHash<QString, int> m_styleIndex; // key -> index in m_styles
    QHash<int, QString> m_textStyles; // the document's char format index -> style
    std::map<std::tuple<int, const QTextList *, int>, QString> m_paragraphStyles;
    QList<AutoStyle> m_styles;
    QHash<QString, int> m_prefixCounts;
    QSet<QString> m_fonts;
    ListGroups m_lists{10};
    QSet<int> m_listsOpened; // groups written before: a list of one goes on numbering
    // The lists open around the paragraph being written, and whether each
    // has an item open.
    int m_openGroup = -1;
    std::vector<bool> m_itemOpen;
    WrappingElement<QString> m_link;
    WrappingElement<int> m_field{-1}; // the field whose shown text is being written
    const QHash<QString, DocumentExtras::KeptComment> m_comments = DocumentExtras::comments(m_document);
    QSet<QString> m_annotated; // comments written where the text they cover starts
    DocumentExtras::CommentParts m_commentParts;
    OdtChanges m_changes{m_document};
    bool m_inParagraph = false;
    int m_notes = 0;
    int m_pictures = 0;
    int m_frames = 0;
    int m_tables = 0;
    QHash<QString, QString> m_media; // bytes' key -> part
    // The styles paragraphs and runs name, by family and name: a paragraph
    // style's heading level (0 for none).
    QMap<std::pair<QString, QString>, int> m_namedStyles;
    QStringList m_manifest; // path|type
};

void Writer::declareNamespaces(QXmlStreamWriter &xml)
{
    xml.writeNamespace(kOffice, QStringLiteral("office"));
    xml.writeNamespace(kStyle, QStringLiteral("style"));
    xml.writeNamespace(kText, QStringLiteral("text"));
    xml.writeNamespace(kTable, QStringLiteral("table"));
    xml.writeNamespace(kDraw, QStringLiteral("draw"));
    xml.writeNamespace(kFo, QStringLiteral("fo"));
    xml.writeNamespace(kXlink, QStringLiteral("xlink"));
    xml.writeNamespace(kSvg, QStringLiteral("svg"));
    xml.writeNamespace(kDc, QStringLiteral("dc"));
    xml.writeNamespace(kMeta, QStringLiteral("meta"));
    xml.writeNamespace(LOEXT.toString(), QStringLiteral("loext"));
}

QString Writer::styleName(AutoStyle style, const char *prefix)
{
    const QString key = keyOf(style);
    if (const auto it = m_styleIndex.constFind(key); it != m_styleIndex.constEnd())
        return m_styles.at(*it).name;
    style.name = QString::fromLatin1(prefix) + QString::number(++m_prefixCounts[QString::fromLatin1(prefix)]);
    m_styleIndex.insert(key, int(m_styles.size()));
    m_styles.append(style);
    return style.name;
}

QString Writer::textStyle(const QTextCharFormat &format)
{
    AutoStyle style;
    style.family = QStringLiteral("text");
    style.text = OdtTextPropertyWriter::attributes(format, m_fonts);
    if (const QString named = format.stringProperty(RtfFormat::CharacterStyleNameProperty); !named.isEmpty()) {
        style.parent = encodedName(named);
        m_namedStyles.insert({QStringLiteral("text"), named}, 0);
    }
    if (style.text.isEmpty() && style.parent.isEmpty())
        return {};
    return styleName(style, "T");
}

AutoStyle Writer::keptParagraphStyle(const RegionParagraph &paragraph)
{
    AutoStyle style;
    style.family = QStringLiteral("paragraph");
    const QString named = paragraph.block.stringProperty(RtfFormat::ParagraphStyleNameProperty);
    style.parent = named.isEmpty() ? QStringLiteral("Standard") : encodedName(named);
    if (!named.isEmpty() && !m_namedStyles.contains({style.family, named}))
        m_namedStyles.insert({style.family, named}, 0);
    style.paragraph = OdtParagraphPropertyWriter::attributes(paragraph.block, paragraph.block.leftMargin(),
                                                             paragraph.block.textIndent(), true);
    style.tabs = OdtParagraphPropertyWriter::tabStops(paragraph.block);
    return style;
}

QString Writer::paragraphStyle(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    AutoStyle style;
    style.family = QStringLiteral("paragraph");
    const QString named = format.stringProperty(RtfFormat::ParagraphStyleNameProperty);
    style.parent = named.isEmpty() ? QStringLiteral("Standard") : encodedName(named);
    if (!named.isEmpty() && !m_namedStyles.contains({QStringLiteral("paragraph"), named}))
        m_namedStyles.insert({QStringLiteral("paragraph"), named}, format.headingLevel());
    const QTextList *list = block.textList();
    const auto [left, first] = DocumentExtras::paragraphIndents(m_document, format, list);
    bool placedByList = false;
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
    while (int(m_itemOpen.size()) > depth) {
        if (m_itemOpen.back())
            xml.writeEndElement(); // list-item
        xml.writeEndElement(); // list
        m_itemOpen.pop_back();
    }
    if (depth == 0)
        m_openGroup = -1;
}

void Writer::placeInList(QXmlStreamWriter &xml, const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list) {
        closeLists(xml);
        return;
    }
    const int group = m_lists.groupOf(*list);
    const int depth = DocumentExtras::listLevel(*list) + 1;
    if (group != m_openGroup)
        closeLists(xml);
    closeLists(xml, depth);
    if (int(m_itemOpen.size()) == depth && m_itemOpen.back()) {
        xml.writeEndElement();
        m_itemOpen.back() = false;
    }
    while (int(m_itemOpen.size()) < depth) {
        if (!m_itemOpen.empty() && !m_itemOpen.back()) {
            xml.writeStartElement(kText, QStringLiteral("list-item"));
            m_itemOpen.back() = true;
        }
        xml.writeStartElement(kText, QStringLiteral("list"));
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

void Writer::setLink(QXmlStreamWriter &xml, const QString &href)
{
    if (!m_link.switchTo(xml, href))
        return;
    xml.writeStartElement(kText, QStringLiteral("a"));
    xml.writeAttribute(kXlink, QStringLiteral("type"), QStringLiteral("simple"));
    xml.writeAttribute(kXlink, QStringLiteral("href"), href);
}

// Text with its spaces, tabs and line breaks as elements where XML would
// collapse or lose them.
void Writer::writeText(QXmlStreamWriter &xml, QStringView text)
{
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        if (end > start)
            xml.writeCharacters(text.sliced(start, end - start).toString());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u' ' && (i == 0 || text[i - 1] == u' ' || i + 1 == text.size())) {
            flush(i);
            qsizetype run = 1;
            while (i + run < text.size() && text[i + run] == u' ')
                ++run;
            xml.writeEmptyElement(kText, QStringLiteral("s"));
            if (run > 1)
                xml.writeAttribute(kText, QStringLiteral("c"), QString::number(run));
            i += run - 1;
            start = i + 1;
        } else if (c == u'\t' || c == QChar::LineSeparator || c == u'\n' || c == RtfFormat::KeptGroupChar || c < 0x20) {
            flush(i);
            if (c == u'\t')
                xml.writeEmptyElement(kText, QStringLiteral("tab"));
            else if (c == QChar::LineSeparator || c == u'\n')
                xml.writeEmptyElement(kText, QStringLiteral("line-break"));
            start = i + 1;
        }
    }
    flush(text.size());
}

void Writer::writeFragments(QXmlStreamWriter &xml, const QTextBlock &block)
{
    const QTextCharFormat paragraphLook = block.charFormat();
    QString pendingMark; // a note's number, shown by the note itself
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const QString link = format.isAnchor() ? format.anchorHref() : QString();
        const int field = writtenField(format);
        if (link != m_link.key() || field != m_field.key()) {
            setField(xml, -1, format);
            setLink(xml, link);
            setField(xml, field, format);
        }
        if (format.isImageFormat()) {
            for (qsizetype i = 0; i < fragment.length(); ++i)
                writePicture(xml, format.toImageFormat());
            continue;
        }
        if (format.hasProperty(RtfFormat::NoteMarkProperty)) {
            pendingMark = fragment.text();
            continue;
        }
        const QString text = fragment.text();
        if (DocumentExtras::writeKeptXml(xml, format, text.size(), u"odt"))
            continue;
        if (format.hasProperty(RtfFormat::KeptGroupProperty)) {
            const QByteArray group = format.property(RtfFormat::KeptGroupProperty).toByteArray();
            if (m_changes.writeDeletion(xml, group, paragraphStyleOf(block), textStyleOf(fragment)))
                continue;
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
            if (m_commentParts.take(group, comment)) {
                if (comment && !m_annotated.contains(comment->id))
                    writeAnnotation(xml, *comment, false); // a comment on a point
                continue;
            }
            if (const auto bookmark = DocumentExtras::bookmarkOf(format.property(RtfFormat::KeptGroupProperty).toByteArray())) {
                for (qsizetype i = 0; i < text.size(); ++i) {
                    xml.writeEmptyElement(kText, bookmark->end ? QStringLiteral("bookmark-end") : QStringLiteral("bookmark-start"));
                    xml.writeAttribute(kText, QStringLiteral("name"), bookmark->name);
                }
                continue;
            }
            bool endnote = false;
            const QStringList paragraphs =
                DocumentExtras::noteParagraphs(format.property(RtfFormat::KeptGroupProperty).toByteArray(), &endnote);
            if (!format.property(RtfFormat::KeptGroupProperty).toByteArray().startsWith("{\\footnote"))
                continue; // what only RTF holds
            for (qsizetype i = 0; i < text.size(); ++i) {
                ++m_notes;
                xml.writeStartElement(kText, QStringLiteral("note"));
                xml.writeAttribute(kText, QStringLiteral("id"), QStringLiteral("ftn%1").arg(m_notes));
                xml.writeAttribute(kText, QStringLiteral("note-class"), endnote ? QStringLiteral("endnote") : QStringLiteral("footnote"));
                xml.writeTextElement(kText, QStringLiteral("note-citation"), pendingMark.isEmpty() ? QString::number(m_notes) : pendingMark);
                xml.writeStartElement(kText, QStringLiteral("note-body"));
                QList<RegionParagraph> formatted = DocumentExtras::noteFormats(m_document, format);
                if (formatted.isEmpty())
                    formatted = FormattedRegions::plain(paragraphs.isEmpty() ? QStringList{QString()} : paragraphs);
                for (const RegionParagraph &paragraph : std::as_const(formatted)) {
                    xml.writeStartElement(kText, QStringLiteral("p"));
                    const AutoStyle style = keptParagraphStyle(paragraph);
                    if (!style.paragraph.isEmpty() || !style.tabs.isEmpty() || style.parent != u"Standard")
                        xml.writeAttribute(kText, QStringLiteral("style-name"), styleName(style, "P"));
                    for (const RegionRun &run : paragraph.runs) {
                        const QString spanStyle = textStyle(run.format);
                        if (!spanStyle.isEmpty()) {
                            xml.writeStartElement(kText, QStringLiteral("span"));
                            xml.writeAttribute(kText, QStringLiteral("style-name"), spanStyle);
                        }
                        writeText(xml, run.text);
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
        m_changes.switchTo(xml, format);
        QString style;
        if (!(block.length() <= 1 && format == paragraphLook))
            style = textStyleOf(fragment);
        if (style.isEmpty()) {
            writeText(xml, text);
        } else {
            xml.writeStartElement(kText, QStringLiteral("span"));
            xml.writeAttribute(kText, QStringLiteral("style-name"), style);
            writeText(xml, text);
            xml.writeEndElement();
        }
    }
    setField(xml, -1, QTextCharFormat());
    setLink(xml, QString());
    m_changes.close(xml);
}

void Writer::writeAnnotation(QXmlStreamWriter &xml, const DocumentExtras::KeptComment &comment, bool ranged)
{
    xml.writeStartElement(kOffice, QStringLiteral("annotation"));
    if (ranged || !comment.parent.isEmpty())
        xml.writeAttribute(kOffice, QStringLiteral("name"), QStringLiteral("__Annotation__") + comment.id);
    if (!comment.parent.isEmpty())
        xml.writeAttribute(LOEXT.toString(), QStringLiteral("parent-name"), QStringLiteral("__Annotation__") + comment.parent);
    xml.writeTextElement(kDc, QStringLiteral("creator"), comment.author);
    if (comment.date.isValid())
        xml.writeTextElement(kDc, QStringLiteral("date"), comment.date.toString(Qt::ISODate));
    if (!comment.initials.isEmpty())
        xml.writeTextElement(kMeta, QStringLiteral("creator-initials"), comment.initials);
    for (const QString &paragraph : comment.paragraphs.isEmpty() ? QStringList{QString()} : comment.paragraphs) {
        xml.writeStartElement(kText, QStringLiteral("p"));
        writeText(xml, paragraph);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// The field whose shown text the run is, where the format has its like.
int Writer::writtenField(const QTextCharFormat &format)
{
    if (!format.hasProperty(RtfFormat::FieldProperty))
        return -1;
    return OdfFields::byInstruction(DocumentExtras::fieldInstruction(format.property(RtfFormat::FieldProperty).toByteArray()))
               ? format.intProperty(RtfFormat::FieldIdProperty)
               : -1;
}

void Writer::setField(QXmlStreamWriter &xml, int id, const QTextCharFormat &format)
{
    if (!m_field.switchTo(xml, id))
        return;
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
    const auto key = std::tuple{block.blockFormatIndex(), block.textList(), block.length() <= 1 ? block.charFormatIndex() : -1};
    auto cached = m_paragraphStyles.find(key);
    if (cached == m_paragraphStyles.end())
        cached = m_paragraphStyles.emplace(key, paragraphStyle(block)).first;
    return cached->second;
}

void Writer::writeBlock(QXmlStreamWriter &xml, const QTextBlock &block)
{
    if (!(m_inParagraph && RtfFormat::continuesParagraph(block))) {
        if (m_inParagraph)
            xml.writeEndElement();
        placeInList(xml, block);
        const int heading = block.blockFormat().headingLevel();
        xml.writeStartElement(kText, heading > 0 ? QStringLiteral("h") : QStringLiteral("p"));
        if (heading > 0)
            xml.writeAttribute(kText, QStringLiteral("outline-level"), QString::number(std::min(heading, 10)));
        xml.writeAttribute(kText, QStringLiteral("style-name"), paragraphStyleOf(block));
        m_inParagraph = true;
    }
    writeFragments(xml, block);
    const QTextBlock next = block.next();
    if (!(next.isValid() && RtfFormat::continuesParagraph(next))) {
        xml.writeEndElement();
        m_inParagraph = false;
    }
}

void Writer::writePicture(QXmlStreamWriter &xml, const QTextImageFormat &format)
{
    const DocumentExtras::Picture picture = DocumentExtras::pictureOf(m_document, format);
    if (picture.bytes.isEmpty())
        return;
    const QString key = QString::number(qHash(picture.bytes)) + u'/' + QString::number(picture.bytes.size());
    QString part = m_media.value(key);
    if (part.isEmpty()) {
        part = QStringLiteral("Pictures/image%1.%2").arg(++m_pictures).arg(QString::fromLatin1(picture.kind));
        m_zip.add(part, picture.bytes, picture.kind == "png" || picture.kind == "jpeg");
        m_manifest << part + u'|' + QString::fromLatin1(picture.mimeType());
        m_media.insert(key, part);
    }
    AutoStyle graphic;
    graphic.family = QStringLiteral("graphic");
    graphic.parent = QStringLiteral("Graphics"); // a picture's frame, not a drawing
    graphic.graphic.append(kStyle, QStringLiteral("vertical-pos"), QStringLiteral("top"));
    graphic.graphic.append(kStyle, QStringLiteral("vertical-rel"), QStringLiteral("baseline"));
    xml.writeStartElement(kDraw, QStringLiteral("frame"));
    xml.writeAttribute(kDraw, QStringLiteral("style-name"), styleName(graphic, "fr"));
    xml.writeAttribute(kDraw, QStringLiteral("name"), QStringLiteral("Obrázek %1").arg(++m_frames));
    xml.writeAttribute(kText, QStringLiteral("anchor-type"), QStringLiteral("as-char"));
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
    if (m_inParagraph) {
        xml.writeEndElement();
        m_inParagraph = false;
    }
    closeLists(xml);
    const QTextTableFormat format = table->format();
    const std::vector<int> widths = DocumentExtras::columnWidths(m_document, *table);
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    const int number = ++m_tables;
    AutoStyle tableStyle;
    tableStyle.family = QStringLiteral("table");
    tableStyle.table.append(kStyle, QStringLiteral("width"), lengthOfTwips(total));
    tableStyle.table.append(kTable, QStringLiteral("align"), format.alignment() & Qt::AlignHCenter ? QStringLiteral("center")
                                                              : format.alignment() & Qt::AlignRight ? QStringLiteral("right")
                                                                                                    : QStringLiteral("left"));
    tableStyle.table.append(kTable, QStringLiteral("border-model"), QStringLiteral("collapsing"));
    xml.writeStartElement(kTable, QStringLiteral("table"));
    xml.writeAttribute(kTable, QStringLiteral("name"), QStringLiteral("Tabulka%1").arg(number));
    xml.writeAttribute(kTable, QStringLiteral("style-name"), styleName(tableStyle, "Tab"));
    for (int width : widths) {
        AutoStyle column;
        column.family = QStringLiteral("table-column");
        column.column.append(kStyle, QStringLiteral("column-width"), lengthOfTwips(width));
        xml.writeEmptyElement(kTable, QStringLiteral("table-column"));
        xml.writeAttribute(kTable, QStringLiteral("style-name"), styleName(column, "Col"));
    }
    for (int row = 0; row < table->rows(); ++row) {
        xml.writeStartElement(kTable, QStringLiteral("table-row"));
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.row() != row || cell.column() != column) {
                xml.writeEmptyElement(kTable, QStringLiteral("covered-table-cell"));
                continue;
            }
            const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            AutoStyle style;
            style.family = QStringLiteral("table-cell");
            static constexpr const char *kSides[] = {"border-top", "border-bottom", "border-left", "border-right"};
            for (int side = 0; side < 4; ++side) {
                const int w = QTextFormat::TableCellTopBorder + side, s = QTextFormat::TableCellTopBorderStyle + side,
                          b = QTextFormat::TableCellTopBorderBrush + side;
                const qreal width = cellFormat.hasProperty(w) ? cellFormat.doubleProperty(w) : format.border();
                const int kind = cellFormat.hasProperty(s) ? cellFormat.intProperty(s) : format.borderStyle();
                const QBrush brush = cellFormat.hasProperty(b) ? cellFormat.brushProperty(b) : format.borderBrush();
                QString value = QStringLiteral("none");
                if (width > 0 && kind != QTextFrameFormat::BorderStyle_None)
                    value = QStringLiteral("%1 %2 %3")
                                .arg(points(std::max(0.05, width * 0.75)), QString::fromLatin1(nameOf(kBorderStyles, kind, "solid")),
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
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (auto *nested = qobject_cast<QTextTable *>(it.currentFrame()))
                    writeTable(xml, nested);
                else if (!it.currentFrame())
                    writeBlock(xml, it.currentBlock());
            }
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

void Writer::writeFontFaces(QXmlStreamWriter &xml, const QSet<QString> &used)
{
    xml.writeStartElement(kOffice, QStringLiteral("font-face-decls"));
    QStringList fonts(used.begin(), used.end());
    fonts.sort();
    for (const QString &font : std::as_const(fonts)) {
        xml.writeEmptyElement(kStyle, QStringLiteral("font-face"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), font);
        xml.writeAttribute(kSvg, QStringLiteral("font-family"), u'\'' + font + u'\'');
    }
    xml.writeEndElement();
}

void Writer::writeAutomaticStyles(QXmlStreamWriter &xml)
{
    xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    for (const AutoStyle &style : std::as_const(m_styles))
        writeStyle(xml, style);
    static constexpr std::pair<QTextListFormat::Style, const char *> kNumbers[] = {
        {QTextListFormat::ListDecimal, "1"},    {QTextListFormat::ListLowerAlpha, "a"}, {QTextListFormat::ListUpperAlpha, "A"},
        {QTextListFormat::ListLowerRoman, "i"}, {QTextListFormat::ListUpperRoman, "I"},
    };
    for (int index = 0; index < m_lists.groups().size(); ++index) {
        const ListGroups::Group &group = m_lists.groups().at(index);
        xml.writeStartElement(kText, QStringLiteral("list-style"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), listStyleName(index));
        for (int level = 0; level < 10; ++level) {
            const QTextListFormat &format = group.levels[level];
            const bool bullet = ListGroups::isBullet(format);
            const char *number = nullptr;
            for (const auto &[style, text] : kNumbers) {
                if (style == format.style())
                    number = text;
            }
            if (bullet) {
                xml.writeStartElement(kText, QStringLiteral("list-level-style-bullet"));
                xml.writeAttribute(kText, QStringLiteral("level"), QString::number(level + 1));
                xml.writeAttribute(kText, QStringLiteral("bullet-char"), ListGroups::bulletOf(format));
            } else {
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
            const auto placement = m_lists.placement(index, level);
            xml.writeAttribute(kFo, QStringLiteral("margin-left"), lengthOfTwips(placement.first));
            xml.writeAttribute(kFo, QStringLiteral("text-indent"), lengthOfTwips(placement.second));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

QByteArray Writer::contentXml(const QByteArray &body)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    declareNamespaces(xml);
    xml.writeStartElement(kOffice, QStringLiteral("document-content"));
    xml.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.3"));
    writeFontFaces(xml, m_fonts);
    writeAutomaticStyles(xml);
    xml.writeStartElement(kOffice, QStringLiteral("body"));
    xml.writeStartElement(kOffice, QStringLiteral("text"));
    m_changes.writeRegions(xml, [this](QXmlStreamWriter &out, QStringView text) { writeText(out, text); });
    xml.writeCharacters(QString()); // closes the start tag, for the body after it
    bytes += body;
    bytes += "</office:text></office:body></office:document-content>";
    return bytes;
}

QByteArray Writer::stylesXml()
{
    const DocumentExtras::PageSetup page = DocumentExtras::pageSetup(m_document);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    declareNamespaces(xml);
    xml.writeStartElement(kOffice, QStringLiteral("document-styles"));
    xml.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.3"));
    const auto [family, size] = DocumentExtras::baseLook(m_document);
    QSet<QString> fonts{family};
    const QList<AutoStyle> kept = keptStyles(StyleDefinitions::of(m_document), fonts);
    // The automatic styles of formatted headers and footers, which live in
    // this part: found once before they are written, by their properties.
    const QList<DocumentExtras::Region> regions = DocumentExtras::regions(m_document);
    QList<AutoStyle> regionStyles;
    QHash<QString, QString> regionStyleNames; // keyOf() -> name
    const auto regionStyle = [&](AutoStyle style, const char *prefix) {
        if (style.paragraph.isEmpty() && style.text.isEmpty() && style.tabs.isEmpty()
            && (style.parent.isEmpty() || style.parent == u"Standard"))
            return QString();
        const QString key = keyOf(style);
        if (const auto it = regionStyleNames.constFind(key); it != regionStyleNames.constEnd())
            return *it;
        style.name = QString::fromLatin1(prefix) + QString::number(regionStyles.size() + 1);
        regionStyles.append(style);
        return *regionStyleNames.insert(key, style.name);
    };
    // Formatted ones state all their look, and the style they had.
    const auto paragraphStyleOf = [&](const RegionParagraph &paragraph) {
        return regionStyle(keptParagraphStyle(paragraph), "MP");
    };
    const auto textStyleOf = [&](const RegionRun &run) {
        AutoStyle style;
        style.family = QStringLiteral("text");
        style.text = OdtTextPropertyWriter::attributes(run.format, fonts);
        return regionStyle(style, "MT");
    };
    for (const DocumentExtras::Region &region : regions) {
        for (const RegionParagraph &paragraph : region.formatted) {
            paragraphStyleOf(paragraph);
            for (const RegionRun &run : paragraph.runs)
                textStyleOf(run);
        }
    }
    writeFontFaces(xml, fonts);
    xml.writeStartElement(kOffice, QStringLiteral("styles"));
    xml.writeStartElement(kStyle, QStringLiteral("default-style"));
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
    xml.writeEmptyElement(kStyle, QStringLiteral("text-properties"));
    xml.writeAttribute(kStyle, QStringLiteral("use-window-font-color"), QStringLiteral("true"));
    xml.writeAttribute(kStyle, QStringLiteral("font-name"), family);
    xml.writeAttribute(kFo, QStringLiteral("font-size"), points(size));
    xml.writeAttribute(kStyle, QStringLiteral("font-size-asian"), points(size));
    xml.writeAttribute(kStyle, QStringLiteral("font-size-complex"), points(size));
    xml.writeEndElement();
    // The styles the document keeps, then those the text names without a
    // definition kept: their names and heading levels (their formatting is
    // on the text itself).
    QSet<QString> written;
    for (const AutoStyle &style : kept) {
        writeStyle(xml, style);
        written.insert(style.family + u'/' + style.name);
    }
    if (!written.contains(QStringLiteral("paragraph/Standard"))) {
        xml.writeStartElement(kStyle, QStringLiteral("style"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Standard"));
        xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
        xml.writeEndElement();
    }
    for (auto it = m_namedStyles.constBegin(); it != m_namedStyles.constEnd(); ++it) {
        const auto &[styleFamily, name] = it.key();
        if (encodedName(name) == u"Standard" || written.contains(styleFamily + u'/' + encodedName(name)))
            continue;
        xml.writeStartElement(kStyle, QStringLiteral("style"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), encodedName(name));
        xml.writeAttribute(kStyle, QStringLiteral("display-name"), name);
        xml.writeAttribute(kStyle, QStringLiteral("family"), styleFamily);
        if (styleFamily == u"paragraph")
            xml.writeAttribute(kStyle, QStringLiteral("parent-style-name"), QStringLiteral("Standard"));
        if (it.value() > 0)
            xml.writeAttribute(kStyle, QStringLiteral("default-outline-level"), QString::number(it.value()));
        xml.writeEndElement();
    }
    xml.writeStartElement(kStyle, QStringLiteral("style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Graphics"));
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("graphic"));
    xml.writeEmptyElement(kStyle, QStringLiteral("graphic-properties"));
    xml.writeAttribute(kText, QStringLiteral("anchor-type"), QStringLiteral("as-char"));
    xml.writeAttribute(kStyle, QStringLiteral("vertical-pos"), QStringLiteral("top"));
    xml.writeAttribute(kStyle, QStringLiteral("vertical-rel"), QStringLiteral("baseline"));
    xml.writeEndElement();
    xml.writeEndElement(); // styles
    xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    for (const AutoStyle &style : std::as_const(regionStyles))
        writeStyle(xml, style);
    xml.writeStartElement(kStyle, QStringLiteral("page-layout"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("pm1"));
    xml.writeEmptyElement(kStyle, QStringLiteral("page-layout-properties"));
    if (page.stated) {
        xml.writeAttribute(kFo, QStringLiteral("page-width"), lengthOfTwips(page.width));
        xml.writeAttribute(kFo, QStringLiteral("page-height"), lengthOfTwips(page.height));
        xml.writeAttribute(kStyle, QStringLiteral("print-orientation"), page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        xml.writeAttribute(kFo, QStringLiteral("margin-top"), lengthOfTwips(page.top));
        xml.writeAttribute(kFo, QStringLiteral("margin-bottom"), lengthOfTwips(page.bottom));
        xml.writeAttribute(kFo, QStringLiteral("margin-left"), lengthOfTwips(page.left));
        xml.writeAttribute(kFo, QStringLiteral("margin-right"), lengthOfTwips(page.right));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(kOffice, QStringLiteral("master-styles"));
    xml.writeStartElement(kStyle, QStringLiteral("master-page"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Standard"));
    xml.writeAttribute(kStyle, QStringLiteral("page-layout-name"), QStringLiteral("pm1"));
    using DocumentExtras::RegionKind;
    static constexpr std::pair<RegionKind, const char *> kRegions[] = {
        {RegionKind::Header, "header"},           {RegionKind::HeaderLeft, "header-left"},
        {RegionKind::HeaderFirst, "header-first"}, {RegionKind::Footer, "footer"},
        {RegionKind::FooterLeft, "footer-left"},   {RegionKind::FooterFirst, "footer-first"},
    };
    for (const auto &[kind, name] : kRegions) {
        for (const DocumentExtras::Region &region : regions) {
            if (region.kind != kind)
                continue;
            xml.writeStartElement(kStyle, QString::fromLatin1(name));
            const QList<RegionParagraph> paragraphs =
                !region.formatted.isEmpty() ? region.formatted
                                            : FormattedRegions::plain(region.paragraphs.isEmpty() ? QStringList{QString()}
                                                                                                  : region.paragraphs);
            for (const RegionParagraph &paragraph : paragraphs) {
                xml.writeStartElement(kText, QStringLiteral("p"));
                if (const QString style = paragraphStyleOf(paragraph); !style.isEmpty())
                    xml.writeAttribute(kText, QStringLiteral("style-name"), style);
                for (const RegionRun &run : paragraph.runs) {
                    const QString style = textStyleOf(run);
                    if (!style.isEmpty()) {
                        xml.writeStartElement(kText, QStringLiteral("span"));
                        xml.writeAttribute(kText, QStringLiteral("style-name"), style);
                    }
                    const QStringList pieces = run.text.split(QChar(DocumentExtras::PageNumberMark));
                    for (qsizetype i = 0; i < pieces.size(); ++i) {
                        if (i > 0) {
                            xml.writeStartElement(kText, QStringLiteral("page-number"));
                            xml.writeAttribute(kText, QStringLiteral("select-page"), QStringLiteral("current"));
                            xml.writeCharacters(QStringLiteral("1"));
                            xml.writeEndElement();
                        }
                        writeText(xml, pieces.at(i));
                    }
                    if (!style.isEmpty())
                        xml.writeEndElement();
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
            break;
        }
    }
    xml.writeEndDocument();
    return bytes;
}

QByteArray Writer::metaXml()
{
    static const DocumentExtras::InfoElements kElements = {{
        {DC, u"title"}, {DC, u"subject"}, {META, u"initial-creator"}, {META, u"keyword"}, {DC, u"description"}, {DC, u"creator"},
    }};
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    declareNamespaces(xml);
    xml.writeStartElement(kOffice, QStringLiteral("document-meta"));
    xml.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.3"));
    xml.writeStartElement(kOffice, QStringLiteral("meta"));
    xml.writeTextElement(kMeta, QStringLiteral("generator"), QStringLiteral("Skribolo"));
    DocumentExtras::writeInfo(xml, m_document, kElements);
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
    m_zip.add(QStringLiteral("mimetype"), MimeType, true);
    // The body first, to learn the styles it needs; written under a
    // stand-in root declaring the prefixes, which is cut off again.
    // Written as text and encoded once: many small writes to a byte buffer
    // cost more than the XML itself.
    QString body;
    {
        QXmlStreamWriter xml(&body);
        xml.writeStartElement(kOffice, QStringLiteral("text"));
        declareNamespaces(xml);
        xml.writeCharacters(QString());
        const qsizetype start = body.size();
        writeFrame(xml, m_document.rootFrame());
        if (m_inParagraph)
            xml.writeEndElement();
        closeLists(xml);
        body.remove(0, start);
    }
    m_zip.add(QStringLiteral("content.xml"), contentXml(body.toUtf8()));
    m_zip.add(QStringLiteral("styles.xml"), stylesXml());
    m_zip.add(QStringLiteral("meta.xml"), metaXml());
    m_zip.add(QStringLiteral("META-INF/manifest.xml"), manifestXml());
    return m_zip.finish();
}

} // namespace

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
