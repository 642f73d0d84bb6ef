/*
 * Turns the bytes of a WordprocessingML package into the content of a QTextDocument. The package's
 * relationships lead to the main part, and that part's own relationships to styles, comments,
 * numbering and notes, which are loaded into members first so that the walk over the body can look
 * them up by id. The walk is a set of functions calling one another on one shared PackageXml
 * cursor, and a finished paragraph waits in m_pending until what follows shows whether it ends a
 * paragraph or a table cell. Open fields, the current link, revisions and page breaks are members
 * too, since they reach across runs and paragraphs. What cannot be kept is gathered as flags in
 * m_losses and stored with the document, while a reference that leads nowhere mostly ends the
 * reading with an AppError.
 */
#include "docx/DocxReader.h"

#include "archive/DocumentExtras.h"
#include "archive/NameTable.h"
#include "archive/PackageXml.h"
#include "docx/DocxCommentThreads.h"
#include "archive/StyleDefinitions.h"
#include "docx/DocxNames.h"
#include "docx/DocxNumberingReader.h"
#include "docx/DocxProperties.h"
#include "docx/DocxRegionReader.h"
#include "platform/AppError.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfPicture.h"

#include <QColor>
#include <QBuffer>
#include <QImage>
#include <QTextDocument>

using namespace DocxNames;

namespace {

// The element of a content control, of custom XML or of a smart tag is not
// kept, only what it holds is read: saving the document asks first.
bool isDroppedWrapper(QStringView name)
{
    // sdtContent is not among them: it stands inside an sdt, for which the loss has already been
    // recorded.
    return name == u"sdt" || name == u"customXml" || name == u"smartTag";
}

const DocumentExtras::InfoElements kInfoElements = {{
    {DC, u"title"}, {DC, u"subject"}, {DC, u"creator"}, {CP, u"keywords"}, {DC, u"description"}, {CP, u"lastModifiedBy"},
}};

using Style = DocxStyleReader::Style;

// Only builds the error, the caller throws it: readRelationships for a part that refers to itself,
// readStyles for a style based on itself.
AppError circular(const QString &what)
{
    return AppError(QStringLiteral("Dokument odkazuje kruhem sám na sebe (%1); nebyl otevřen.").arg(what));
}

} // namespace

// The reader lives only inside the callback, so its tables and its builder are gone when this
// returns. Errors leave run() as exceptions and pass through readAllOrNothing.
void DocxReader::read(QByteArrayView bytes, QTextDocument &document)
{
    DocumentExtras::readAllOrNothing(document, [&] {
        DocxReader reader(bytes, document);
        reader.run();
    });
}

DocxReader::DocxReader(QByteArrayView bytes, QTextDocument &document)
    : m_zip(bytes)
    , m_document(document)
{
}

// Gives the relationships of a part by their Id; an empty `part` means the package itself. A part
// that refers to nothing has no .rels file, so a missing one gives an empty result and no error.
QHash<QString, DocxReader::Relationship> DocxReader::readRelationships(const QString &part)
{
    // "word/document.xml" gives the folder "word/" and the name "word/_rels/document.xml.rels".
    // For the empty part lastIndexOf returns -1, the folder is empty and the name becomes
    // "_rels/.rels", the package's own.
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = part.left(slash + 1);
    const QString name = folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    QHash<QString, Relationship> relationships;
    if (!m_zip.contains(name))
        return relationships;
    PackageXml xml(m_zip.read(name), name);
    while (xml.next()) {
        if (!xml.isStart() || !xml.is(PR, u"Relationship"))
            continue;
        Relationship relationship;
        // The type is a URI of which only the last segment is kept, so the comparisons in run()
        // hold whatever stands before it.
        relationship.type = xml.attribute({}, u"Type").split(u'/').last().toString();
        relationship.external = xml.attribute({}, u"TargetMode") == u"External";
        const QString target = xml.attribute({}, u"Target").toString();
        // An external target stays as it was written, since it names nothing in the package. An
        // internal one is resolved against the part that states it and becomes a name that m_zip
        // can look up.
        relationship.target = relationship.external ? target : ZipReader::resolve(part.isEmpty() ? QString() : part, target);
        // A part that names itself, or a file of relationships, as its target is refused before
        // anything follows it.
        if (!relationship.external && (relationship.target == part || relationship.target.contains(u"_rels/")))
            throw circular(QStringLiteral("vztah „%1“ části „%2“").arg(xml.attribute({}, u"Id").toString(), part));
        // When an Id is repeated, the later relationship replaces the earlier one.
        relationships.insert(xml.attribute({}, u"Id").toString(), relationship);
    }
    return relationships;
}

// The order matters: relationships, then the parts the text refers to, then the body, then what
// was collected on the way. A missing main part is an error, a missing part of core properties is
// not.
void DocxReader::run()
{
    // The package's own relationships name the main part.
    const QHash<QString, Relationship> package = readRelationships(QString());
    QString core;
    for (const Relationship &relationship : package) {
        if (relationship.type == OfficeDocument && !relationship.external)
            m_main = relationship.target;
        else if (relationship.type == CoreProperties && !relationship.external)
            core = relationship.target;
    }
    if (m_main.isEmpty())
        throw AppError(QStringLiteral("Dokument je neúplný: balík neříká, kde je jeho text (chybí vztah officeDocument)."));
    if (!m_zip.contains(m_main))
        throw AppError(QStringLiteral("Dokument je neúplný: chybí v něm jeho text, část „%1“.").arg(m_main));
    m_relationships = readRelationships(m_main);
    // A QHash has no fixed order, so styles and comments get a loop of their own. readNotes,
    // called from the second loop, asks m_styles for the names of styles and would find none if
    // the notes happened to come first.
    for (const Relationship &relationship : std::as_const(m_relationships)) {
        if (relationship.external)
            continue;
        if (relationship.type == Styles)
            readStyles(relationship.target);
        else if (relationship.type == Comments)
            readComments(relationship.target);
    }
    // Works on m_comments, so it has to follow the loop that fills it and precede the body, where
    // insertComment hands the comments on.
    readCommentThreads();
    for (const Relationship &relationship : std::as_const(m_relationships)) {
        if (relationship.external)
            continue;
        if (relationship.type == Numbering)
            {
                PackageXml xml(m_zip.read(relationship.target), relationship.target);
                m_numbering.read(xml, m_losses);
            }
        else if (relationship.type == Footnotes || relationship.type == Endnotes)
            readNotes(relationship.target, relationship.type == Endnotes);
    }
    const QByteArray body = m_zip.read(m_main);
    // Made only now, when the tables that the body looks things up in are filled; nothing above
    // writes text through the builder.
    m_builder.emplace(m_document);
    PackageXml xml(body, m_main);
    readBody(xml);
    // The last paragraph has nothing after it that would flush it, and without this call it would
    // be lost.
    flushPending(0);
    m_builder->finish(m_styles.defaultBlock());
    m_builder.reset();
    if (!core.isEmpty() && m_zip.contains(core))
        readInfo(core);
    // Revisions and losses are still being collected while the body is read, so they can be stored
    // only after it.
    m_revisions.store(m_document);
    StyleDefinitions::store(m_document, m_styles.definitions());
    RtfLoss::store(m_document, m_losses);
    // Comes last, after the steps that change the document, so that a freshly read one does not
    // count as edited.
    m_document.setModified(false);
}

// The builder's list for a numbering level, and the level's indents under
// the paragraph's own.
int DocxReader::listOf(int numId, int level, QTextBlockFormat &block)
{
    // Asked for each paragraph, even when the list is already known, because the call also writes
    // the level's indents into `block`. No format means no list, which callers see as -1.
    const std::optional<QTextListFormat> format = m_numbering.list(numId, level, block, m_losses);
    if (!format)
        return -1;
    // Packs the pair into one number: numId 3 at level 2 gives 3 * 256 + 2 = 770. Paragraphs with
    // the same pair share one list of the builder. numId is widened first so that the shift cannot
    // overflow an int.
    const qint64 key = (qint64(numId) << 8) | level;
    if (const auto it = m_lists.constFind(key); it != m_lists.constEnd())
        return *it;
    const int list = m_builder->addList(*format);
    m_lists.insert(key, list);
    return list;
}

void DocxReader::readStyles(const QString &part)
{
    PackageXml xml(m_zip.read(part), part);
    // The whole part is read before the check below, since a style may name a parent that stands
    // later in it.
    m_styles.read(xml, m_losses);
    // A chain of styles each based on the next must end.
    if (const QString id = m_styles.circularStyle(); !id.isEmpty())
        throw circular(QStringLiteral("styl „%1“ vychází sám ze sebe").arg(id));
}



// Fills m_footnotes or m_endnotes with the plain paragraphs of each note, and m_noteFormats with
// the same paragraphs as formatted runs. insertNote finds both by id when the body refers to the
// note.
void DocxReader::readNotes(const QString &part, bool endnotes)
{
    PackageXml xml(m_zip.read(part), part);
    while (xml.next()) {
        if (xml.isStart() && (xml.is(W, u"footnote") || xml.is(W, u"endnote"))) {
            const QString id = xml.attribute(W, u"id").toString();
            const QStringView type = xml.attribute(W, u"type");
            // Other types are the separator lines that Word draws above notes, not notes that the
            // text refers to.
            if (!type.isEmpty() && type != u"normal") {
                xml.skipElement();
                continue;
            }
            bool formatted = false;
            QList<RegionParagraph> withFormats;
            QStringList paragraphs = DocxRegionReader::paragraphs(
                xml, formatted, &withFormats, [this](const QString &styleId) { return m_styles.nameOf(styleId); });
            if (formatted)
                m_losses |= RtfLoss::Notes;
            if (!paragraphs.isEmpty())
                paragraphs.first() = paragraphs.first().trimmed(); // the space after the mark
            // The formatted copy drops its leading space as well, in the first run: " text" has
            // lead = 1 and becomes "text".
            if (!withFormats.isEmpty() && !withFormats.first().runs.isEmpty()) {
                QString &first = withFormats.first().runs.first().text;
                qsizetype lead = 0;
                while (lead < first.size() && first.at(lead).isSpace())
                    ++lead;
                first.remove(0, lead);
            }
            (endnotes ? m_endnotes : m_footnotes).insert(id, paragraphs);
            // One table serves both kinds, and footnotes and endnotes may use the same ids, so a
            // letter keeps them apart: footnote 2 is "f2", endnote 2 is "e2". insertNote has to
            // build its key in the same way.
            m_noteFormats.insert((endnotes ? u'e' : u'f') + id, withFormats);
        }
    }
}

// Reads the first hdr or ftr element of the part, and gives a region without paragraphs if there
// is none. `kind` comes from the reference in the section, since the part itself does not say on
// which pages it is used.
DocumentExtras::Region DocxReader::readRegion(const QString &part, DocumentExtras::RegionKind kind)
{
    PackageXml xml(m_zip.read(part), part);
    DocumentExtras::Region region{kind, {}, {}};
    while (xml.next()) {
        if (xml.isStart() && (xml.is(W, u"hdr") || xml.is(W, u"ftr")))
        {
            bool formatted = false;
            region.paragraphs = DocxRegionReader::paragraphs(xml, formatted, &region.formatted,
                                                             [this](const QString &id) { return m_styles.nameOf(id); });
            if (formatted)
                m_losses |= RtfLoss::HeadersFooters;
            break;
        }
    }
    return region;
}

// Fills m_comments by id. Both the marks of a commented range and the reference to the comment
// look there, so it must be complete before the body is read.
void DocxReader::readComments(const QString &part)
{
    PackageXml xml(m_zip.read(part), part);
    while (xml.next()) {
        if (!xml.isStart() || !xml.is(W, u"comment"))
            continue;
        DocumentExtras::KeptComment comment;
        comment.id = xml.attribute(W, u"id").toString();
        comment.author = xml.attribute(W, u"author").toString();
        comment.initials = xml.attribute(W, u"initials").toString();
        // A missing or malformed date gives an invalid QDateTime and does not stop the reading.
        comment.date = QDateTime::fromString(xml.attribute(W, u"date").toString(), Qt::ISODate);
        bool formatted = false;
        // No list for formatted runs is passed, unlike for notes and regions, so a comment keeps
        // its plain paragraphs.
        comment.paragraphs = DocxRegionReader::paragraphs(xml, formatted);
        if (formatted)
            m_losses |= RtfLoss::Comments; // their text stays
        m_comments.insert(comment.id, comment);
    }
}

// Looks for the comments part and its extension and completes m_comments from the two together.
// Without the extension the comments stay as readComments left them.
void DocxReader::readCommentThreads()
{
    QString comments, extended;
    for (const Relationship &relationship : std::as_const(m_relationships)) {
        if (relationship.external)
            continue;
        if (relationship.type == Comments)
            comments = relationship.target;
        else if (relationship.type == u"commentsExtended")
            extended = relationship.target;
    }
    if (!comments.isEmpty() && !extended.isEmpty() && m_zip.contains(extended))
        DocxCommentThreads::read(m_zip.read(comments), comments, m_zip.read(extended), extended, m_comments);
}

// Puts the whole comment into the text at the place of its reference. An unknown id is an error
// here, whereas readInline passes over range marks with an unknown id.
void DocxReader::insertComment(const QString &id, int tableDepth, const QTextBlockFormat &block,
                               const QTextCharFormat &look)
{
    const auto comment = m_comments.constFind(id);
    if (comment == m_comments.constEnd())
        throw AppError(QStringLiteral("Dokument je neúplný: odkazuje na komentář „%1“, který v něm není.").arg(id));
    // Stands after the lookup, so a reference to a missing comment is refused even within a
    // field's instruction, where nothing is inserted.
    if (std::any_of(m_fields.begin(), m_fields.end(), [](const Field &f) { return !f.inResult; }))
        return;
    DocumentExtras::insertKept(*m_builder, DocumentExtras::commentGroup(*comment), look, block, tableDepth);
    // Something kept counts as content like text does: after a page break, insertText then ends
    // the paragraph first instead of moving the whole of it to the new page.
    m_paragraphHasText = true;
}

void DocxReader::readInfo(const QString &part)
{
    PackageXml xml(m_zip.read(part), part);
    DocumentExtras::readInfo(xml, m_document, kInfoElements);
}

// Reads only up to the end of the body; a main part without one is refused rather than opened as
// an empty document.
void DocxReader::readBody(PackageXml &xml)
{
    while (xml.next()) {
        if (xml.isStart() && xml.is(W, u"body")) {
            readBlocks(xml, 0);
            return;
        }
    }
    throw AppError(QStringLiteral("Dokument je poškozený: část „%1“ nemá tělo textu.").arg(m_main));
}

// Ends the held paragraph as an ordinary one. The last paragraph of a cell goes another way:
// readTable takes it from m_pending and passes it to endCell. `tableDepth` has to be the depth at
// which the paragraph was read.
void DocxReader::flushPending(int tableDepth)
{
    if (!m_pending)
        return;
    m_builder->endParagraph(m_pending->block, m_pending->mark, tableDepth, m_pending->list);
    m_pending.reset();
}

// Reads paragraphs and tables in sequence. Wrappers that are not skipped need no recursion: the
// loop simply goes on to their children. Besides the body this serves tables nested too deeply,
// which is why tr and tc are let through and trPr and tcPr are skipped.
void DocxReader::readBlocks(PackageXml &xml, int tableDepth)
{
    // The loop ends at the end tag of the element on which the caller stands, told by its depth.
    // The other walking functions use the same pattern, so whatever they call must not read beyond
    // the end of its own element.
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart())
            continue;
        // Alternate content states the same thing several times. The Choice is read by going on
        // into it, and the Fallback has to be skipped or the content would appear twice.
        if (xml.namespaceUri() == MC && xml.name() == u"Fallback") {
            xml.skipElement();
            continue;
        }
        if (xml.namespaceUri() != W)
            continue;
        const QStringView name = xml.name();
        if (name == u"p") {
            // Another block follows, so the held paragraph was not the last one and can be ended.
            flushPending(tableDepth);
            readParagraph(xml, tableDepth);
        } else if (name == u"tbl") {
            flushPending(tableDepth);
            // The body is at depth 0, so the cells of a table standing in it are at depth 1.
            readTable(xml, tableDepth + 1);
        } else if (name == u"sectPr") {
            readSection(xml);
        } else if (name == u"bookmarkStart") {
            // Between paragraphs there is none that could hold the bookmark. One inside a
            // paragraph is kept by readInline.
            m_losses |= RtfLoss::Bookmarks;
        } else if (name == u"del" || name == u"moveFrom") {
            // Whole blocks that were deleted or moved away are left out with their text.
            m_losses |= RtfLoss::Revisions;
            xml.skipElement();
        } else if (name == u"ins" || name == u"moveTo") {
            // Not skipped, so the blocks inside are read as ordinary text and only the record of
            // their insertion is lost.
            m_losses |= RtfLoss::Revisions;
        } else if (name == u"sdtPr" || name == u"sdtEndPr" || name == u"tblPr" || name == u"tblGrid"
                   || name == u"trPr" || name == u"tcPr") {
            xml.skipElement();
        } else if (isDroppedWrapper(name)) {
            m_losses |= RtfLoss::Other;
        } else if (name != u"sdt" && name != u"sdtContent" && name != u"customXml" && name != u"bookmarkEnd"
                   && name != u"tr" && name != u"tc"
                   && name != u"proofErr" && name != u"permStart" && name != u"permEnd") {
            m_losses |= RtfLoss::Other;
            xml.skipElement();
        }
    }
}

// Adds text to the current paragraph and carries out a page break that was seen before it. Without
// text after it, the break is left to readParagraph, which hands it to the next paragraph.
void DocxReader::insertText(const QString &text, const QTextCharFormat &format, const QTextBlockFormat &block,
                            int depth)
{
    if (std::any_of(m_fields.begin(), m_fields.end(), [](const Field &f) { return !f.inResult; }))
        return; // a field's instruction
    // For "A", page break, "B", the text "A" is ended as a paragraph without a list, and "B" goes
    // on in a new one. m_breakInParagraph then makes readParagraph start that one on a new page.
    // If nothing preceded the break, no split is needed and the paragraph itself gets it.
    if (m_pageBreakSeen) {
        if (m_paragraphHasText)
            m_builder->endParagraph(block, format, depth, -1);
        m_breakInParagraph = true;
        m_pageBreakSeen = false;
    }
    m_builder->insertText(text, format, block, depth);
    m_paragraphHasText = true;
}

// Reads pPr into the direct formats, joins them with the style at the first piece of content, and
// passes each child to readInline. The builder gets the text at once, but the paragraph's own
// format only when m_pending is flushed or its cell ends.
void DocxReader::readParagraph(PackageXml &xml, int tableDepth)
{
    const int depth = xml.depth();
    // Holds unless pPr names another style.
    QString styleId = m_styles.defaultParagraphStyle();
    QTextBlockFormat direct;
    QTextCharFormat markDirect;
    int numId = -1, level = -1;
    std::optional<QTextBlockFormat> block;
    QTextCharFormat chars;
    int list = -1;
    // Runs once, when the first content arrives or, for an empty paragraph, after the loop. The
    // style and the numbering are not final before pPr has been read.
    const auto settle = [&] {
        if (block)
            return;
        int styleNum = -1, styleLevel = -1;
        // The style goes first and the paragraph's direct properties are merged over it, so the
        // direct ones win.
        QTextBlockFormat format = m_styles.block(styleId, &styleNum, &styleLevel);
        format.merge(direct);
        if (const Style *s = m_styles.style(styleId); s && styleId != m_styles.defaultParagraphStyle())
            format.setProperty(RtfFormat::ParagraphStyleNameProperty, s->name);
        // Outline levels count from 0 and headings from 1: outline level 1 becomes heading level
        // 2.
        if (format.hasProperty(RtfFormat::OutlineLevelProperty))
            format.setHeadingLevel(format.intProperty(RtfFormat::OutlineLevelProperty) + 1);
        // -1 means that the paragraph says nothing, and the style's list is used. A paragraph that
        // states numId 0 keeps the 0, fails the test below and so has no list even though its
        // style has one.
        if (numId < 0)
            numId = styleNum;
        if (level < 0)
            level = std::max(styleLevel, 0);
        if (numId > 0) {
            // Writes the level's indents over those already in `format`, which is why the direct
            // ones are set again below.
            list = listOf(numId, level, format);
            // The paragraph's own indents win over its list level's.
            if (direct.hasProperty(QTextFormat::BlockLeftMargin))
                format.setLeftMargin(direct.leftMargin());
            if (direct.hasProperty(QTextFormat::TextIndent))
                format.setTextIndent(direct.textIndent());
        }
        // Set when the previous paragraph finished with a page break that no text followed.
        if (m_breakBefore)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_breakBefore = false;
        block = format;
        chars = m_styles.chars(styleId);
    };
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart())
            continue;
        if (!block && xml.is(W, u"pPr")) {
            DocxProperties::readBlock(xml, direct, m_losses, &markDirect, &styleId, &numId, &level);
            continue;
        }
        settle();
        readInline(xml, tableDepth, *block, chars);
    }
    settle();
    // The paragraph mark takes the style's characters and the mark's own properties; the runs get
    // only the former, through `chars`.
    QTextCharFormat mark = chars;
    mark.merge(markDirect);
    // Replaces whatever is held, so a caller has to flush before it calls this function, as
    // readBlocks and readTable do.
    m_pending = PendingParagraph{*block, finalChars(mark), list};
    if (m_breakInParagraph)
        m_pending->block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    m_breakInParagraph = false;
    m_paragraphHasText = false;
    // Still set only when no text came after the break, since insertText clears it; the break then
    // belongs to the next paragraph.
    m_breakBefore = m_pageBreakSeen;
    m_pageBreakSeen = false;
}

// Reads the children of a wrapper as if they stood in the paragraph directly. What the wrapper
// means is carried by members that the caller sets before and restores after.
void DocxReader::readInlineChildren(PackageXml &xml, int tableDepth, const QTextBlockFormat &block,
                                    const QTextCharFormat &paragraphChars)
{
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (xml.isStart())
            readInline(xml, tableDepth, block, paragraphChars);
    }
}

// Handles one child of a paragraph. Text comes only through readRun, while wrappers change a
// shared state (link, field, revision) around their children. Unknown elements are kept as XML and
// not dropped.
void DocxReader::readInline(PackageXml &xml, int tableDepth, const QTextBlockFormat &block,
                            const QTextCharFormat &paragraphChars)
{
    if (xml.namespaceUri() == MC) {
        if (xml.name() == u"Fallback")
            xml.skipElement();
        else
            readInlineChildren(xml, tableDepth, block, paragraphChars);
        return;
    }
    if (xml.namespaceUri() != W) {
        // Formulas are dropped and recorded as lost; other elements of foreign namespaces are kept
        // as they are.
        if (xml.name() == u"oMath" || xml.name() == u"oMathPara") {
            m_losses |= RtfLoss::Objects;
            xml.skipElement();
        } else {
            keepUnknown(xml, tableDepth, block, paragraphChars);
        }
        return;
    }
    const QStringView name = xml.name();
    if (name == u"r") {
        readRun(xml, tableDepth, block, paragraphChars);
    } else if (name == u"hyperlink") {
        QString href;
        // An id that is not found leaves the address empty instead of raising an error, so a link
        // within the document consists of its anchor alone: anchor "top" gives "#top".
        if (const auto it = m_relationships.constFind(xml.attribute(R, u"id").toString());
            it != m_relationships.constEnd())
            href = it->target;
        if (xml.hasAttribute(W, u"anchor"))
            href += u'#' + xml.attribute(W, u"anchor").toString();
        // The outer link is put back afterwards, so text that follows the inner one is not linked
        // to the wrong place.
        const QString outer = m_link;
        m_link = href;
        readInlineChildren(xml, tableDepth, block, paragraphChars);
        m_link = outer;
    } else if (name == u"fldSimple") {
        const QString instruction = xml.attribute(W, u"instr").trimmed().toString();
        const QString outer = m_link;
        Field field;
        // A simple field holds its instruction in an attribute and has only its result inside, so
        // its text may be inserted at once.
        field.inResult = true;
        if (instruction.startsWith(u"HYPERLINK")) {
            // The part between the first two quotation marks: HYPERLINK "a.html" gives a.html, an
            // instruction without quotation marks an empty link.
            m_link = instruction.section(u'"', 1, 1);
        } else {
            field.group = DocumentExtras::fieldGroup(instruction);
            // The number keeps two neighbouring fields with the same instruction apart. finalChars
            // considers only fields with an id of 0 or more.
            field.id = m_fieldCount++;
        }
        m_fields.push_back(field);
        readInlineChildren(xml, tableDepth, block, paragraphChars);
        m_fields.pop_back();
        m_link = outer;
    } else if (name == u"del" || name == u"moveFrom") {
        // Until endDeletion, readRun does not insert the text as such but stores it in kept
        // groups. The begin and end calls must stay paired around the children.
        m_revisions.beginDeletion(DocxRevisions::changeOf(xml));
        readInlineChildren(xml, tableDepth, block, paragraphChars);
        m_revisions.endDeletion();
    } else if (name == u"ins" || name == u"moveTo") {
        m_revisions.beginInsertion(DocxRevisions::changeOf(xml));
        readInlineChildren(xml, tableDepth, block, paragraphChars);
        m_revisions.endInsertion();
    } else if (name == u"smartTag" || name == u"sdt" || name == u"sdtContent" || name == u"customXml"
               || name == u"dir" || name == u"bdo") {
        if (isDroppedWrapper(name))
            m_losses |= RtfLoss::Other;
        readInlineChildren(xml, tableDepth, block, paragraphChars);
    } else if (name == u"bookmarkStart" || name == u"bookmarkEnd") {
        const QString id = xml.attribute(W, u"id").toString();
        const bool end = name == u"bookmarkEnd";
        // An end states only its id, so the name is remembered at the start and taken out again
        // here. An end without a known start gives an empty name and is passed over.
        const QString bookmark = end ? m_bookmarks.take(id) : xml.attribute(W, u"name").toString();
        if (!end)
            m_bookmarks.insert(id, bookmark);
        if (!bookmark.isEmpty() && std::all_of(m_fields.begin(), m_fields.end(), [](const Field &f) { return f.inResult; })) {
            DocumentExtras::insertBookmark(*m_builder, bookmark, end, finalChars(paragraphChars), block, tableDepth);
            m_paragraphHasText = true;
        }
    } else if (name == u"commentRangeStart" || name == u"commentRangeEnd") {
        const QString id = xml.attribute(W, u"id").toString();
        // Inserted only when all open fields are in their results, since an instruction is not
        // part of the visible text.
        if (m_comments.contains(id) && std::all_of(m_fields.begin(), m_fields.end(), [](const Field &f) { return f.inResult; })) {
            DocumentExtras::insertKept(*m_builder, DocumentExtras::commentMarkGroup({id, name == u"commentRangeEnd"}),
                                       finalChars(paragraphChars), block, tableDepth);
            m_paragraphHasText = true;
        }
        xml.skipElement();
    } else if (name == u"proofErr" || name == u"sdtPr"
               || name == u"sdtEndPr" || name == u"rPr" || name == u"permStart" || name == u"permEnd") {
        xml.skipElement();
    } else {
        keepUnknown(xml, tableDepth, block, paragraphChars);
    }
}

// What the reader does not know of a paragraph's content goes back where it
// stood when the document is saved as Word's again.
void DocxReader::keepUnknown(PackageXml &xml, int tableDepth, const QTextBlockFormat &block,
                             const QTextCharFormat &paragraphChars)
{
    // Taken before the test below, so that the reader has passed the element whether or not it is
    // kept.
    const QString element = xml.elementXml();
    if (!std::all_of(m_fields.begin(), m_fields.end(), [](const Field &f) { return f.inResult; }))
        return; // in a field's instruction, which is kept as its words
    QTextCharFormat kept = finalChars(paragraphChars);
    kept.setProperty(RtfFormat::KeptXmlProperty, QStringLiteral("docx\n") + element);
    // A single character stands in the text for the element, and its format carries the XML, so
    // the two move or disappear together.
    m_builder->insertText(QString(QChar(RtfFormat::KeptGroupChar)), kept, block, tableDepth);
    m_paragraphHasText = true;
}

// The last step for a character format: adds the open field and the current link. The result
// depends on m_fields and m_link at the moment of the call and must be made anew when either
// changes.
QTextCharFormat DocxReader::finalChars(QTextCharFormat format) const
{
    // The result of the innermost field that is no link carries the field.
    for (auto field = m_fields.rbegin(); field != m_fields.rend(); ++field) {
        if (field->id >= 0) {
            format.setProperty(RtfFormat::FieldProperty, field->group);
            format.setProperty(RtfFormat::FieldIdProperty, field->id);
            break;
        }
    }
    return DocumentExtras::shownLook(std::move(format), m_link);
}

// Gathers characters in `text` and passes them on whenever something else interrupts them, so that
// text, pictures, notes and fields keep their order. The run's look is worked out only when first
// needed, after rPr has been read.
void DocxReader::readRun(PackageXml &xml, int tableDepth, const QTextBlockFormat &block,
                         const QTextCharFormat &paragraphChars)
{
    const int depth = xml.depth();
    QTextCharFormat direct;
    QString styleId;
    std::optional<QTextCharFormat> look;
    QString text;
    const auto settle = [&] {
        if (look)
            return;
        QTextCharFormat format = paragraphChars;
        if (!styleId.isEmpty()) {
            format.merge(m_styles.style(styleId) ? m_styles.chars(styleId) : QTextCharFormat());
            // A character style carries only its own and its ancestors'
            // properties over the paragraph's.
            if (const Style *s = m_styles.style(styleId)) {
                // The chain leads from the style to its furthest ancestor and is merged backwards,
                // so the nearer style wins: C based on B based on A is merged as A, B, C. The
                // limit of 64 bounds the walk.
                std::vector<const Style *> chain;
                for (const Style *c = s; c && chain.size() < 64; c = m_styles.style(c->basedOn))
                    chain.push_back(c);
                format = paragraphChars;
                for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                    format.merge((*it)->chars);
            }
        }
        DocxRevisions::forgetFormatChange(format); // a style's own, not the run's
        // Merged after the style's format change has been forgotten, so that a change stated by
        // the run itself survives.
        format.merge(direct);
        if (const Style *s = m_styles.style(styleId))
            format.setProperty(RtfFormat::CharacterStyleNameProperty, s->name);
        m_revisions.mark(format);
        look = finalChars(format);
    };
    // Does nothing without text, so a run that holds only properties never settles its look.
    const auto flush = [&] {
        if (text.isEmpty())
            return;
        settle();
        if (!m_revisions.inDeletion()) {
            insertText(text, *look, block, tableDepth);
        } else if (std::all_of(m_fields.begin(), m_fields.end(), [](const Field &f) { return f.inResult; })) {
            // Deleted text must not read as part of the document, so it goes in as a kept group
            // that carries the words and their look.
            DocumentExtras::insertKept(*m_builder, m_revisions.deletionGroup(text, *look), *look, block, tableDepth);
            m_paragraphHasText = true;
        }
        text.clear();
    };
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart())
            continue;
        if (xml.namespaceUri() == MC) {
            if (xml.name() == u"Fallback")
                xml.skipElement();
            // Goes on into the Choice, whose children this same loop then meets.
            continue;
        }
        if (xml.namespaceUri() != W) {
            xml.skipElement();
            continue;
        }
        const QStringView name = xml.name();
        if (m_revisions.inDeletion()
            && (name == u"drawing" || name == u"pict" || name == u"object" || name == u"footnoteReference"
                || name == u"endnoteReference")) {
            m_losses |= RtfLoss::Revisions; // a deleted picture or note: deleted text is kept as text only
            xml.skipElement();
        } else if (name == u"rPr" && !look) {
            DocxProperties::readChars(xml, direct, m_losses, &styleId);
        } else if (name == u"t" || (name == u"delText" && m_revisions.inDeletion())) {
            text += xml.elementText();
        } else if (name == u"tab" || name == u"ptab") {
            text += u'\t';
        } else if (name == u"br") {
            if (xml.attribute(W, u"type") == u"page") {
                // What follows starts a page: in a paragraph of its own
                // when text came before, the next paragraph when none follows.
                flush();
                // Set only after the flush above, or insertText would take the text gathered
                // before the break for text that follows it.
                m_pageBreakSeen = true;
            } else if (xml.attribute(W, u"type") == u"column") {
                m_losses |= RtfLoss::PageSetup;
            } else {
                // A line separator breaks the line without starting a new block, so the paragraph
                // stays whole.
                text += QChar::LineSeparator;
            }
        } else if (name == u"cr") {
            text += QChar::LineSeparator;
        } else if (name == u"noBreakHyphen") {
            text += QChar(0x2011);
        } else if (name == u"softHyphen") {
            text += QChar(0x00ad);
        } else if (name == u"sym") {
            const uint code = xml.attribute(W, u"char").toUInt(nullptr, 16);
            // Symbol fonts are often addressed in the private range from F000: F0B7 becomes 00B7,
            // while 2022 stays as it is. Something that is no hexadecimal number gives 0 and adds
            // no character.
            if (code > 0 && code < 0x10000)
                text += QChar(char16_t(code >= 0xf000 ? code - 0xf000 : code));
        } else if (name == u"drawing") {
            // The text before the picture has to go in first. The look is settled separately,
            // because an empty flush does not do it.
            flush();
            settle();
            readDrawing(xml, tableDepth, block, *look);
        } else if (name == u"pict" || name == u"object") {
            m_losses |= RtfLoss::Objects;
            xml.skipElement();
        } else if (name == u"footnoteReference" || name == u"endnoteReference") {
            flush();
            settle();
            insertNote(xml.attribute(W, u"id").toString(), name == u"endnoteReference", tableDepth, block, *look);
        } else if (name == u"fldChar") {
            // A complex field is spread over begin, instrText, separate and end, often in
            // different runs, so its state lives on the m_fields stack and not in this function.
            // The flush gives earlier text the look and the field state it was read under.
            flush();
            const QStringView type = xml.attribute(W, u"fldCharType");
            if (type == u"begin") {
                // Nothing is inserted as long as this field has not reached its separator.
                m_fields.push_back(Field());
            } else if (type == u"separate" && !m_fields.empty()) {
                m_fields.back().inResult = true;
                const QString instruction = m_fields.back().instruction.trimmed();
                if (instruction.startsWith(u"HYPERLINK")) {
                    // The previous link is saved in the field itself, since the end that restores
                    // it may come in a later run or paragraph.
                    m_fields.back().outerLink = m_link;
                    m_fields.back().link = true;
                    m_link = instruction.section(u'"', 1, 1);
                    // The settled look lacks the new link; dropping it makes the next text of this
                    // run settle again.
                    look.reset();
                } else {
                    m_fields.back().group = DocumentExtras::fieldGroup(instruction);
                    m_fields.back().id = m_fieldCount++;
                    look.reset();
                }
            } else if (type == u"end" && !m_fields.empty()) {
                if (m_fields.back().link)
                    m_link = m_fields.back().outerLink;
                look.reset();
                m_fields.pop_back();
            }
        } else if (name == u"instrText") {
            // Read even without an open field, so that the words are passed over. Word may split
            // an instruction over several runs, hence the appending below.
            const QString instruction = xml.elementText();
            if (!m_fields.empty())
                m_fields.back().instruction += instruction;
        } else if (name == u"delText" || name == u"lastRenderedPageBreak" || name == u"annotationRef"
                   || name == u"footnoteRef" || name == u"endnoteRef" || name == u"separator"
                   || name == u"continuationSeparator") {
            // Marks that Word makes itself, and delText outside a deletion, are left out without
            // being counted as a loss.
            xml.skipElement();
        } else if (name == u"commentReference") {
            flush();
            settle();
            insertComment(xml.attribute(W, u"id").toString(), tableDepth, block, *look);
        } else {
            m_losses |= RtfLoss::Other;
            xml.skipElement();
        }
    }
    // Text is otherwise passed on only when something interrupts it, so the rest of the run goes
    // in here.
    flush();
}

// Searches the whole drawing for its size and its embedded picture, however deeply they are
// nested, and inserts the picture with the run's look.
void DocxReader::readDrawing(PackageXml &xml, int tableDepth, const QTextBlockFormat &block,
                             const QTextCharFormat &look)
{
    const int depth = xml.depth();
    qint64 cx = 0, cy = 0;
    QString embed;
    bool linked = false;
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart())
            continue;
        if (xml.is(WP, u"anchor")) {
            // The picture is still read, but it is placed in the line of text like any other.
            m_losses |= RtfLoss::FloatingPictures;
        } else if (xml.is(WP, u"extent")) {
            // A size of 914400 EMU, one inch, becomes 914400 / 635 = 1440 twips below. The limit
            // of 31680 twips is applied before the value is narrowed to int.
            cx = xml.attribute({}, u"cx").toLongLong();
            cy = xml.attribute({}, u"cy").toLongLong();
        } else if (xml.is(A, u"blip")) {
            embed = xml.attribute(R, u"embed").toString();
            linked = xml.hasAttribute(R, u"link");
        }
    }
    // Without embedded data there is nothing to insert: a link means a picture kept elsewhere, no
    // link some other kind of drawing.
    if (embed.isEmpty()) {
        m_losses |= linked ? RtfLoss::Pictures : RtfLoss::Objects;
        return;
    }
    const auto relationship = m_relationships.constFind(embed);
    // An id that is stated but leads to nothing in the package means a damaged document, so this
    // throws, while a drawing without a picture only counts as a loss.
    if (relationship == m_relationships.constEnd() || relationship->external)
        throw AppError(QStringLiteral("Dokument je neúplný: obrázek odkazuje na vztah „%1“, který v něm není.").arg(embed));
    // Sizes in EMU, 635 to a twip.
    if (!DocumentExtras::insertPicture(*m_builder, m_zip.read(relationship->target), int(std::min<qint64>(cx / 635, 31680)),
                                       int(std::min<qint64>(cy / 635, 31680)), look, block, tableDepth))
        m_losses |= RtfLoss::Pictures;
}

// Joins the plain paragraphs of the note with its formatted runs, both found by id. As with
// comments, a missing note is refused before the fields are looked at.
void DocxReader::insertNote(const QString &id, bool endnote, int tableDepth, const QTextBlockFormat &block,
                            const QTextCharFormat &look)
{
    const auto &notes = endnote ? m_endnotes : m_footnotes;
    const auto note = notes.constFind(id);
    if (note == notes.constEnd())
        throw AppError(QStringLiteral("Dokument je neúplný: odkazuje na poznámku „%1“, která v něm není.").arg(id));
    if (std::any_of(m_fields.begin(), m_fields.end(), [](const Field &f) { return !f.inResult; }))
        return;
    DocumentExtras::insertNote(*m_builder, m_noteMarks, *note, endnote, look, block, tableDepth,
                               m_noteFormats.value((endnote ? u'e' : u'f') + id));
    m_paragraphHasText = true;
}


// `tableDepth` is the depth of this table's own cells. The content of a cell goes to the builder
// as it is read and is closed by endCell; the geometry and borders are collected in `row` and
// follow with endRow.
void DocxReader::readTable(PackageXml &xml, int tableDepth)
{
    if (tableDepth > RtfDocumentBuilder::MaxTableDepth) {
        // The cells are run together: their paragraphs are read one after another at the depth of
        // the enclosing cell.
        readBlocks(xml, tableDepth - 1); // deeper still: text of the deepest table's cell
        return;
    }
    const int depth = xml.depth();
    std::vector<int> grid;
    // Sides are numbered 0 top, 1 bottom, 2 left, 3 right. In `inside`, 0 holds the line between
    // rows and 2 the line between columns.
    QTextTableCellFormat edges, inside;
    int indent = 0, gap = -1;
    Qt::Alignment alignment = Qt::AlignLeft;
    int rowIndex = 0;
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart() || xml.namespaceUri() != W)
            continue;
        const QStringView name = xml.name();
        if (name == u"tblPr") {
            const int prDepth = xml.depth();
            while (xml.next() && !(xml.isEnd() && xml.depth() == prDepth)) {
                if (!xml.isStart())
                    continue;
                if (xml.is(W, u"jc"))
                    alignment = (DocxProperties::alignment(xml.attribute(W, u"val")).value_or(Qt::AlignLeft));
                else if (xml.is(W, u"tblInd"))
                    indent = DocxProperties::number(xml.attribute(W, u"w"));
                else if (xml.is(W, u"tblBorders"))
                    DocxProperties::readBorders(xml, edges, &inside);
                else if (xml.is(W, u"left") || xml.is(W, u"start"))
                    gap = DocxProperties::number(xml.attribute(W, u"w"), -1); // the cell margin, in tblCellMar
                else if (xml.is(W, u"tblStyle"))
                    m_losses |= RtfLoss::Styles;
            }
        } else if (name == u"gridCol") {
            // A column is at least 1 twip wide, so the right edges keep rising from one column to
            // the next.
            grid.push_back(std::clamp(DocxProperties::number(xml.attribute(W, u"w")), 1, 31680));
        } else if (name == u"tr") {
            RtfDocumentBuilder::RowDefinition row;
            row.left = indent;
            row.gap = gap;
            row.alignment = alignment;
            size_t column = 0;
            const int rowDepth = xml.depth();
            while (xml.next() && !(xml.isEnd() && xml.depth() == rowDepth)) {
                if (!xml.isStart())
                    continue;
                if (xml.is(W, u"gridBefore")) {
                    column += size_t(std::clamp(DocxProperties::number(xml.attribute(W, u"val")), 0, 64));
                } else if (xml.is(W, u"tc")) {
                    RtfDocumentBuilder::CellDefinition cell;
                    int span = 1, width = 0;
                    QTextTableCellFormat own;
                    const int cellDepth = xml.depth();
                    // Cell properties are accepted only before the first content.
                    bool inContent = false;
                    while (xml.next() && !(xml.isEnd() && xml.depth() == cellDepth)) {
                        if (!xml.isStart())
                            continue;
                        if (!inContent && xml.is(W, u"tcPr")) {
                            const int prDepth = xml.depth();
                            while (xml.next() && !(xml.isEnd() && xml.depth() == prDepth)) {
                                if (!xml.isStart())
                                    continue;
                                if (xml.is(W, u"gridSpan")) {
                                    span = std::clamp(DocxProperties::number(xml.attribute(W, u"val"), 1), 1, 64);
                                } else if (xml.is(W, u"vMerge")) {
                                    // The top cell of a vertical merge says "restart"; a vMerge
                                    // with another value, or with none, continues the cell above.
                                    if (xml.attribute(W, u"val") == u"restart")
                                        cell.spanFirst = true;
                                    else
                                        cell.spanned = true;
                                } else if (xml.is(W, u"tcW")) {
                                    // Only dxa gives twips. With other units the width stays 0,
                                    // and the column widths or the fallback below decide.
                                    if (xml.attribute(W, u"type") == u"dxa")
                                        width = DocxProperties::number(xml.attribute(W, u"w"));
                                } else if (xml.is(W, u"shd")) {
                                    if (const auto colour = DocxProperties::colour(xml.attribute(W, u"fill")))
                                        own.setBackground(*colour);
                                } else if (xml.is(W, u"tcBorders")) {
                                    QTextTableCellFormat stated;
                                    DocxProperties::readBorders(xml, stated, nullptr);
                                    for (int side = 0; side < 4; ++side)
                                        DocxProperties::copySide(stated, side, own, side);
                                } else if (xml.is(W, u"vAlign")) {
                                    const QStringView value = xml.attribute(W, u"val");
                                    if (value == u"center")
                                        own.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                                    else if (value == u"bottom")
                                        own.setVerticalAlignment(QTextCharFormat::AlignBottom);
                                }
                            }
                            continue;
                        }
                        inContent = true;
                        if (xml.is(W, u"p")) {
                            // Another paragraph of the same cell follows, so the held one is not
                            // its last and may end normally.
                            flushPending(tableDepth);
                            readParagraph(xml, tableDepth);
                        } else if (xml.is(W, u"tbl")) {
                            flushPending(tableDepth);
                            readTable(xml, tableDepth + 1);
                        } else if (xml.is(W, u"sdt") || xml.is(W, u"sdtContent") || xml.is(W, u"customXml")) {
                            if (isDroppedWrapper(xml.name()))
                                m_losses |= RtfLoss::Other;
                            continue;
                        } else if (xml.namespaceUri() == W && xml.name() != u"bookmarkStart"
                                   && xml.name() != u"bookmarkEnd") {
                            xml.skipElement();
                        }
                    }
                    // Borders: the table's where the cell states none.
                    QTextTableCellFormat format;
                    DocxProperties::copySide(rowIndex == 0 ? edges : inside, 0, format, 0);
                    if (!format.hasProperty(QTextFormat::TableCellTopBorder))
                        DocxProperties::copySide(edges, 0, format, 0);
                    DocxProperties::copySide(inside.hasProperty(QTextFormat::TableCellTopBorder) ? inside : edges, 0, format, 1);
                    DocxProperties::copySide(edges, 1, format, 1);
                    DocxProperties::copySide(column == 0 ? edges : inside, column == 0 ? 2 : 2, format, 2);
                    // A cell that reaches the last column takes the table's right edge, others the
                    // line between columns. With three columns, a cell at column 1 spanning 2
                    // gives 1 + 2 >= 3 and is at the edge.
                    DocxProperties::copySide(column + size_t(span) >= grid.size() ? edges : inside, column + size_t(span) >= grid.size() ? 3 : 2,
                             format, 3);
                    // Merged last, so that what the cell states itself wins over what the table
                    // gives it.
                    format.merge(own);
                    cell.format = format;
                    int right = indent;
                    // The right edge is the table's indent plus the widths of the columns up to
                    // and including this cell: indent 100 and columns 2000 and 3000 put the second
                    // cell's edge at 5100. Columns beyond the grid use the cell's own width
                    // divided by its span, or 1440.
                    for (size_t c = 0; c < column + size_t(span); ++c)
                        right += c < grid.size() ? grid[c] : (width > 0 ? width / span : 1440);
                    column += size_t(span);
                    cell.right = right;
                    row.cells.push_back(cell);
                    if (m_pending) {
                        // The held paragraph closes the cell instead of being ended first, which
                        // would leave an empty paragraph behind it.
                        m_builder->endCell(m_pending->block, m_pending->mark, tableDepth, m_pending->list);
                        m_pending.reset();
                    } else {
                        const QTextCharFormat mark = finalChars(m_styles.chars(m_styles.defaultParagraphStyle()));
                        // A cell that is empty or ends with a nested table has no held paragraph.
                        // It still needs its endCell, so that the builder sees as many cells as
                        // `row` defines.
                        m_builder->endCell(m_styles.defaultBlock(), mark, tableDepth);
                    }
                } else if (xml.is(W, u"trPr") || xml.is(W, u"tblPrEx")) {
                    xml.skipElement();
                }
            }
            if (!row.cells.empty())
                m_builder->endRow(tableDepth, row);
            ++rowIndex;
        } else if (name == u"tblGrid" || name == u"sdt" || name == u"sdtContent" || name == u"customXml") {
            if (isDroppedWrapper(name))
                m_losses |= RtfLoss::Other;
            continue;
        } else {
            xml.skipElement();
        }
    }
}

// Collects the page setup and the headers and footers of a section and stores them only when the
// section states some, so that an empty one leaves the document as it is.
void DocxReader::readSection(PackageXml &xml)
{
    DocumentExtras::PageSetup setup;
    QList<DocumentExtras::Region> regions;
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart() || xml.namespaceUri() != W)
            continue;
        const QStringView name = xml.name();
        if (name == u"pgSz") {
            // A missing value keeps what `setup` already holds. The result is held between 1440
            // and 63360 twips, 1 to 44 inches.
            setup.width = std::clamp(DocxProperties::number(xml.attribute(W, u"w"), setup.width), 1440, 31680 * 2);
            setup.height = std::clamp(DocxProperties::number(xml.attribute(W, u"h"), setup.height), 1440, 31680 * 2);
            setup.landscape = xml.attribute(W, u"orient") == u"landscape";
            setup.stated = true;
        } else if (name == u"pgMar") {
            setup.left = std::clamp(DocxProperties::number(xml.attribute(W, u"left"), setup.left), 0, 31680);
            setup.right = std::clamp(DocxProperties::number(xml.attribute(W, u"right"), setup.right), 0, 31680);
            // Word uses a negative top or bottom margin for one that a tall header or footer must
            // not push; only its size is kept, so -1440 becomes 1440.
            setup.top = std::clamp(std::abs(DocxProperties::number(xml.attribute(W, u"top"), setup.top)), 0, 31680);
            setup.bottom = std::clamp(std::abs(DocxProperties::number(xml.attribute(W, u"bottom"), setup.bottom)), 0, 31680);
            setup.stated = true;
        } else if (name == u"headerReference" || name == u"footerReference") {
            const QString id = xml.attribute(R, u"id").toString();
            const auto relationship = m_relationships.constFind(id);
            if (relationship == m_relationships.constEnd() || relationship->external)
                throw AppError(QStringLiteral("Dokument je neúplný: záhlaví či zápatí odkazuje na vztah „%1“, "
                                              "který v něm není.")
                                   .arg(id));
            const QStringView type = xml.attribute(W, u"type");
            const bool header = name == u"headerReference";
            using DocumentExtras::RegionKind;
            // Even pages are the left ones. A type other than "first" and "even", or none at all,
            // stands for the ordinary header or footer.
            const RegionKind kind = type == u"first" ? (header ? RegionKind::HeaderFirst : RegionKind::FooterFirst)
                                    : type == u"even" ? (header ? RegionKind::HeaderLeft : RegionKind::FooterLeft)
                                                      : (header ? RegionKind::Header : RegionKind::Footer);
            regions.append(readRegion(relationship->target, kind));
        } else if (name == u"cols" && DocxProperties::number(xml.attribute(W, u"num"), 1) > 1) {
            // The text is still read, but in a single column.
            m_losses |= RtfLoss::PageSetup;
        }
    }
    if (setup.stated)
        DocumentExtras::setPageSetup(m_document, setup);
    if (!regions.isEmpty())
        DocumentExtras::setRegions(m_document, regions);
}
