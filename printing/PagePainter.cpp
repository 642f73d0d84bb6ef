#include "printing/PagePainter.h"

#include "documents/HiddenText.h"
#include "documents/ListLabel.h"
#include "printing/KeptText.h"
#include "rtf/RtfFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal pointsToLayout = PagePainter::Dpi / 72.0;

constexpr const char *partWords[PagePainter::PartCount] = {
    "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
};

// Laid out once, for the device: each setting after the first would lay
// out again what the one before began to.
void prepare(QTextDocument &document, LayoutDevice &device, qreal width, qreal pageHeight = -1)
{
    document.setDocumentMargin(0);
    document.setUseDesignMetrics(true);
    document.documentLayout()->setPaintDevice(&device);
    document.setPageSize(QSizeF(width, pageHeight));
}

// A page number or a page count in a header or footer: the field's result,
// or the stand-in of a \chpgn.
struct Field
{
    int position;
    int length;
    bool count; // the number of pages, not the page's
    QTextCharFormat format;
};

QList<Field> fieldsOf(const QTextDocument &document)
{
    QList<Field> fields;
    int lastId = -1;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.boolProperty(RtfFormat::PageNumberProperty)) {
                fields.append({fragment.position(), fragment.length(), false, format});
                lastId = -1;
                continue;
            }
            if (!format.hasProperty(RtfFormat::FieldProperty)) {
                lastId = -1;
                continue;
            }
            const int id = format.intProperty(RtfFormat::FieldIdProperty);
            // One field's result over several runs is one number.
            if (id == lastId && !fields.isEmpty()
                && fields.last().position + fields.last().length == fragment.position()) {
                fields.last().length += fragment.length();
                continue;
            }
            lastId = id;
            const QByteArray name = KeptText::fieldName(format.property(RtfFormat::FieldProperty).toByteArray());
            if (name == "PAGE" || name == "NUMPAGES" || name == "SECTIONPAGES")
                fields.append({fragment.position(), fragment.length(), name != "PAGE", format});
            else
                lastId = -1;
        }
    }
    return fields;
}

void fill(QTextDocument &document, const QList<Field> &fields, int page, int pages)
{
    QTextCursor cursor(&document);
    for (auto field = fields.crbegin(); field != fields.crend(); ++field) {
        QTextCharFormat format = field->format;
        format.clearProperty(RtfFormat::PageNumberProperty);
        cursor.setPosition(field->position);
        cursor.setPosition(field->position + field->length, QTextCursor::KeepAnchor);
        cursor.insertText(QString::number(field->count ? pages : page), format);
    }
}

// Puts the note's number where the note shows its mark, or before its text.
void markNote(QTextDocument &note, const QString &mark)
{
    QList<std::pair<int, int>> marks;
    for (QTextBlock block = note.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().hasProperty(RtfFormat::NoteMarkProperty))
                marks.append({it.fragment().position(), it.fragment().length()});
    QTextCursor cursor(&note);
    if (marks.isEmpty()) {
        if (mark.isEmpty())
            return;
        QTextCharFormat raised = cursor.charFormat();
        raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        cursor.insertText(mark, raised);
        cursor.insertText(QStringLiteral(" "), QTextCharFormat());
        return;
    }
    for (auto m = marks.crbegin(); m != marks.crend(); ++m) {
        cursor.setPosition(m->first);
        cursor.setPosition(m->first + m->second, QTextCursor::KeepAnchor);
        const QTextCharFormat format = cursor.charFormat();
        cursor.insertText(mark.isEmpty() ? cursor.selectedText() : mark, format);
    }
}

// Qt's layout numbers every list from 1, whatever first number the list
// has, and draws its bullets its own way: the copy printed keeps its lists
// (their indents and items) but Qt draws no label, and the labels are drawn
// as the editor draws them.
void takeOverLabels(QTextDocument &document)
{
    QTextBlockFormat none;
    none.setProperty(QTextFormat::ListStyle, int(QTextListFormat::ListStyleUndefined));
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.textList())
            continue;
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(none);
    }
    cursor.endEditBlock();
}

} // namespace

// A list item's label: where its first line starts and has its baseline,
// in the laid-out document's coordinates, and the page, from 0, it is on.
struct PagePainter::Label
{
    QTextBlock block;
    QPointF start;
    int page;
};

std::vector<PagePainter::Label> PagePainter::labelsOf(const QTextDocument &document, qreal pageHeight)
{
    std::vector<Label> labels;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.textList() || !block.layout() || block.layout()->lineCount() == 0)
            continue;
        // The block's box stands where its layout does, inside its table cells and frames.
        const QTextLine line = block.layout()->lineAt(0);
        const QPointF start = layout->blockBoundingRect(block).topLeft() + line.position();
        const int page = pageHeight > 0 ? int(std::floor((start.y() + line.height() / 2) / pageHeight)) : 0;
        labels.push_back({block, start + QPointF(0, line.ascent()), page});
    }
    // A table cell's text broken over two pages comes before the next
    // cell's, which starts on the first of them.
    std::stable_sort(labels.begin(), labels.end(), [](const Label &a, const Label &b) { return a.page < b.page; });
    return labels;
}

void PagePainter::drawLabels(QPainter &painter, const std::vector<Label> &labels, int page) const
{
    const auto [from, to] = std::equal_range(labels.begin(), labels.end(), Label{{}, {}, page},
                                             [](const Label &a, const Label &b) { return a.page < b.page; });
    painter.save();
    painter.setPen(Qt::black);
    for (auto label = from; label != to; ++label)
        ListLabel::draw(painter, &m_device, label->block, label->start.x(), label->start.y());
    painter.restore();
}

struct PagePainter::Kept
{
    std::unique_ptr<QTextDocument> document;
    QList<Field> fields;
};

struct PagePainter::Section
{
    std::array<std::unique_ptr<Kept>, PartCount> parts;
    bool titlePage = false;
    int block = 0;     // its first paragraph, a block number of the copy printed
    int firstPage = 1; // from 1
};

// The headers or footers among a section's groups, laid out; the tallest one's height.
qreal PagePainter::readSection(Section &section, const QTextDocument &document, QByteArrayView groups, bool header)
{
    qreal height = 0;
    for (const QByteArray &group : KeptText::split(groups)) {
        const QByteArray word = KeptText::destination(group);
        const auto found = std::find_if(std::begin(partWords), std::end(partWords),
                                        [&word](const char *w) { return word == w; });
        if (found == std::end(partWords) || (found - partWords < Footer) != header
            || section.parts[size_t(found - partWords)])
            continue;
        auto kept = std::make_unique<Kept>();
        kept->document = KeptText::read(document, group);
        takeOverLabels(*kept->document);
        prepare(*kept->document, m_device, m_width);
        kept->fields = fieldsOf(*kept->document);
        height = std::max(height, kept->document->size().height());
        section.parts[size_t(found - partWords)] = std::move(kept);
    }
    return height;
}

PagePainter::PagePainter(const QTextDocument &document, const PageSetup &setup)
    : m_setup(setup)
{
    const QRectF paper = setup.page.fullRectPoints();
    m_paper = paper.size() * pointsToLayout;
    const QMarginsF margins = setup.page.margins(QPageLayout::Point) * pointsToLayout;
    m_left = margins.left();
    m_width = std::max(1.0, m_paper.width() - margins.left() - margins.right());

    m_body.reset(document.clone());
    m_removed = HiddenText::remove(*m_body);

    // The first section's groups stand before the text; a later one's on
    // its first paragraph, after the words that set it up.
    qreal headerHeight = 0;
    qreal footerHeight = 0;
    const auto addSection = [&](QByteArrayView groups, bool titlePage, int block) {
        Section &section = m_sections.emplace_back();
        section.titlePage = titlePage;
        section.block = block;
        headerHeight = std::max(headerHeight, readSection(section, document, groups, true));
        footerHeight = std::max(footerHeight, readSection(section, document, groups, false));
    };
    addSection(document.property(RtfFormat::SectionGroupsProperty).toByteArray(), setup.titlePage, 0);
    for (QTextBlock block = m_body->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(RtfFormat::SectionStartProperty) || block.blockNumber() == 0)
            continue;
        const QByteArray start = format.property(RtfFormat::SectionStartProperty).toByteArray();
        const qsizetype brace = start.indexOf('{');
        const QByteArrayView words = QByteArrayView(start).first(brace < 0 ? start.size() : brace);
        addSection(QByteArrayView(start).sliced(words.size()), words.contains("\\titlepg"), block.blockNumber());
        // A section begins a page of its own unless it goes on in the same.
        if (!(format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) && RtfFormat::startsPage(format)) {
            format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
        }
    }
    // A header taller than the margin above pushes the text down, as a
    // footer pushes it up.
    m_top = std::max(margins.top(), setup.headerDistance * pointsToLayout + headerHeight);
    const qreal bottom = std::max(margins.bottom(), setup.footerDistance * pointsToLayout + footerHeight);
    m_height = std::max(pointsToLayout * 36, m_paper.height() - m_top - bottom);

    appendNotes(document);
    takeOverLabels(*m_body);
    prepare(*m_body, m_device, m_width, m_height);
    // All of it now: the pages are counted and painted from the whole layout,
    // not from the first steps of a lazy one.
    m_body->documentLayout()->documentSize();
    m_labels = labelsOf(*m_body, m_height);
    // Its first line's middle: a block moved to a page's top may stand a
    // rounding short of it.
    for (Section &section : m_sections) {
        const QTextBlock block = m_body->findBlockByNumber(section.block);
        if (section.block == 0 || !block.isValid())
            continue;
        const QTextLine line = block.layout()->lineAt(0);
        const qreal y = block.layout()->position().y() + (line.isValid() ? line.y() + line.height() / 2 : 0);
        section.firstPage = int(std::floor(y / m_height)) + 1;
    }
}

PagePainter::~PagePainter() = default;

// The notes in the order of their marks in the text, each under the number
// its mark shows there.
void PagePainter::appendNotes(const QTextDocument &document)
{
    struct Note
    {
        QString mark;
        QByteArray group;
    };
    QList<Note> footnotes, endnotes;
    QString mark;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.hasProperty(RtfFormat::NoteMarkProperty)) {
                mark = format.stringProperty(RtfFormat::NoteMarkProperty);
                continue;
            }
            const QByteArray group = format.property(RtfFormat::KeptGroupProperty).toByteArray();
            if (group.isEmpty() || KeptText::destination(group) != "footnote")
                continue;
            // An endnote is a footnote with a word of its own.
            (group.contains("\\ftnalt") ? endnotes : footnotes).append({std::exchange(mark, QString()), group});
        }
    }
    if (footnotes.isEmpty() && endnotes.isEmpty())
        return;
    QTextCursor cursor(m_body.get());
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat rule;
    rule.setTopMargin(12);
    cursor.insertBlock(rule, QTextCharFormat());
    m_rule = cursor.position();
    for (const QList<Note> *notes : {&footnotes, &endnotes}) {
        for (const Note &note : *notes) {
            const std::unique_ptr<QTextDocument> text = KeptText::read(document, note.group);
            markNote(*text, note.mark);
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            cursor.insertFragment(QTextDocumentFragment(text.get()));
        }
    }
}

int PagePainter::pageCount() const
{
    return std::max(1, m_body->pageCount());
}

int PagePainter::pageOf(int position) const
{
    int shift = 0;
    for (const auto &[at, length] : m_removed) {
        if (at >= position)
            break;
        shift += std::min(length, position - at);
    }
    const int inCopy = std::clamp(position - shift, 0, m_body->characterCount() - 1);
    const QTextBlock block = m_body->findBlock(inCopy);
    m_body->documentLayout()->blockBoundingRect(block); // lays it out
    qreal y = block.layout()->position().y();
    const QTextLine line = block.layout()->lineForTextPosition(inCopy - block.position());
    if (line.isValid())
        y += line.y() + line.height() / 2;
    return std::clamp(int(std::floor(y / m_height)) + 1, 1, pageCount());
}

const PagePainter::Kept *PagePainter::part(bool header, int number) const
{
    // The section the page belongs to; what it has not of its own, the
    // section before it gives.
    auto section = std::find_if(m_sections.rbegin(), m_sections.rend(),
                                [number](const Section &s) { return s.firstPage <= number; });
    if (section == m_sections.rend())
        return nullptr;
    const int base = header ? Header : Footer;
    const auto at = [&](int offset) -> const Kept * {
        for (auto s = section; s != m_sections.rend(); ++s) {
            if (const Kept *kept = s->parts[size_t(base + offset)].get())
                return kept;
        }
        return nullptr;
    };
    if (section->titlePage && number == section->firstPage)
        return at(HeaderFirst - Header);
    if (m_setup.facingPages) {
        if (const Kept *own = at(number % 2 ? HeaderRight - Header : HeaderLeft - Header))
            return own;
    }
    for (int offset : {0, HeaderRight - Header, HeaderLeft - Header})
        if (const Kept *found = at(offset))
            return found;
    return nullptr;
}

void PagePainter::drawPart(QPainter &painter, const Kept &kept, qreal top, int number) const
{
    const QTextDocument *document = kept.document.get();
    std::unique_ptr<QTextDocument> filled;
    if (!kept.fields.isEmpty()) {
        filled.reset(document->clone());
        fill(*filled, kept.fields, number, pageCount());
        prepare(*filled, m_device, m_width);
        document = filled.get();
    }
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    painter.save();
    painter.translate(m_left, top);
    document->documentLayout()->draw(&painter, context);
    drawLabels(painter, labelsOf(*document, -1), 0);
    painter.restore();
}

void PagePainter::paintPage(QPainter &painter, int page) const
{
    const int number = page + 1;
    if (const Kept *header = part(true, number))
        drawPart(painter, *header, m_setup.headerDistance * pointsToLayout, number);
    if (const Kept *footer = part(false, number))
        drawPart(painter, *footer,
                 m_paper.height() - m_setup.footerDistance * pointsToLayout - footer->document->size().height(),
                 number);

    const QRectF shown(0, page * m_height, m_width, m_height);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    // Lines never cross a page's edge, but Qt draws those that touch the
    // clip: the first line of the next page would go into a PDF as text no
    // one sees, found by search and copied twice.
    context.clip = shown.adjusted(0, 1, 0, -1);
    painter.save();
    painter.translate(m_left, m_top - shown.top());
    painter.setClipRect(shown);
    m_body->documentLayout()->draw(&painter, context);
    // A label wider than its item's indent reaches into the margin, as on screen.
    painter.setClipRect(QRectF(-m_left, shown.top(), m_paper.width(), shown.height()));
    drawLabels(painter, m_labels, page);
    if (m_rule >= 0) {
        // Through the middle of the empty line the notes start under.
        const QTextBlock rule = m_body->findBlock(m_rule);
        const QTextLine line = rule.layout()->lineAt(0);
        const qreal y = rule.layout()->position().y() + (line.isValid() ? line.y() + line.height() / 2 : 0);
        if (y >= shown.top() && y < shown.bottom()) {
            painter.setPen(QPen(Qt::black, 0.75));
            painter.drawLine(QPointF(0, y), QPointF(m_width / 3, y));
        }
    }
    painter.restore();
}

bool PagePainter::print(QPagedPaintDevice &device, int first, int last) const
{
    QPageLayout layout = m_setup.page;
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int pages = pageCount();
    first = std::clamp(first, 1, pages);
    last = last <= 0 ? pages : std::clamp(last, first, pages);
    const qreal scaleX = device.logicalDpiX() / qreal(Dpi);
    const qreal scaleY = device.logicalDpiY() / qreal(Dpi);
    for (int page = first - 1; page < last; ++page) {
        if (page > first - 1 && !device.newPage())
            return false;
        painter.save();
        painter.scale(scaleX, scaleY);
        paintPage(painter, page);
        painter.restore();
    }
    return painter.end();
}
