#include "rtf/RtfDocumentBuilder.h"

#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QTextBlock>
#include <QVariant>

namespace {

// The characters QTextCursor::insertText starts a new paragraph at.
bool endsBlock(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1);
}

// What a character costs the layout, in ordinary characters: one that no
// font draws (a control character, NUL bytes of a broken file) makes Qt search
// the fonts for it, every time the block is laid out.
int layoutWeight(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t') || (u >= 0x7f && u < 0xa0) ? 4 : 1;
}

// How a block that goes on with a paragraph looks: no first-line indent, no
// space or page break before it, no list item of its own (it would count as
// one), the rest as the paragraph's.
QTextBlockFormat continuationFormat(QTextBlockFormat format)
{
    format.clearProperty(QTextFormat::ObjectIndex);
    format.clearProperty(QTextFormat::TextIndent);
    format.clearProperty(QTextFormat::BlockTopMargin);
    format.clearProperty(QTextFormat::PageBreakPolicy);
    return format;
}

// How far back from a full block a space is looked for to end it at.
constexpr qsizetype SpaceSearch = 256;

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument &document)
    : m_document(document), m_undoWasEnabled(document.isUndoRedoEnabled())
{
    m_document.setUndoRedoEnabled(false);
    m_document.clear();
    // What the readers noted about the previous content goes with it.
    for (const QByteArray &name : m_document.dynamicPropertyNames()) {
        if (name.startsWith("skribolo"))
            m_document.setProperty(name.constData(), QVariant());
    }
    RtfLoss::store(m_document, RtfLoss::None);
    m_cursor = QTextCursor(&m_document);
    m_cursor.beginEditBlock();
}

RtfDocumentBuilder::~RtfDocumentBuilder()
{
    if (!m_finished) {
        m_cursor.endEditBlock();
        m_document.setUndoRedoEnabled(m_undoWasEnabled);
    }
}

void RtfDocumentBuilder::startPendingParagraph(const QTextBlockFormat &blockFormat,
                                               const QTextCharFormat &format)
{
    m_cursor.insertBlock(blockFormat, format);
    m_breakPending = false;
    m_blockHasText = false;
    m_blockLength = 0;
    m_blockRuns = 0;
    m_pieces = 0;
}

void RtfDocumentBuilder::continueParagraph(const QTextBlockFormat &blockFormat, const QTextCharFormat &format)
{
    m_cursor.insertBlock(continuationFormat(blockFormat), format);
    m_cursor.block().setUserState(RtfFormat::ContinuedState);
    m_blockLength = 0;
    m_blockRuns = 0;
    ++m_pieces;
}

// The paragraph's format on its first block, and what its continuations show.
void RtfDocumentBuilder::setParagraphFormat(const QTextBlockFormat &blockFormat)
{
    QTextBlock block = m_cursor.block();
    if (m_pieces > 0) {
        const QTextBlockFormat continuation = continuationFormat(blockFormat);
        for (int i = 0; i < m_pieces; ++i, block = block.previous())
            QTextCursor(block).setBlockFormat(continuation);
    }
    QTextCursor(block).setBlockFormat(blockFormat);
}

void RtfDocumentBuilder::insertText(const QString &text, const QTextCharFormat &format,
                                    const QTextBlockFormat &blockFormat)
{
    if (text.isEmpty())
        return;
    if (m_breakPending)
        startPendingParagraph(blockFormat, format);
    m_blockHasText = true;
    if (m_blockRuns >= RtfFormat::PieceRuns && m_blockLength > 0)
        continueParagraph(blockFormat, format);
    ++m_blockRuns;
    const qsizetype size = text.size();
    for (qsizetype start = 0; start < size;) {
        // The text up to the next block end, or as much as fills the block.
        qsizetype end = start;
        qsizetype length = m_blockLength;
        while (end < size && !endsBlock(text.at(end))) {
            const int weight = layoutWeight(text.at(end));
            if (length + weight > RtfFormat::PieceLength)
                break;
            length += weight;
            ++end;
        }
        if (end < size && endsBlock(text.at(end))) {
            qsizetype after = end + 1;
            if (text.at(end) == u'\r' && after < size && text.at(after) == u'\n')
                ++after; // one line end, as QTextCursor counts it
            m_cursor.insertText(text.mid(start, after - start), format);
            m_blockLength = 0;
            m_blockRuns = 1;
            m_pieces = 0;
            start = after;
            continue;
        }
        if (end == size) {
            m_cursor.insertText(start == 0 ? text : text.mid(start), format);
            m_blockLength = length;
            return;
        }
        // The block is full: it ends after a space near its end, else here,
        // but never inside a surrogate pair.
        qsizetype cut = end;
        for (qsizetype i = end - 1; i >= qMax(start, end - SpaceSearch); --i) {
            if (text.at(i) == u' ') {
                cut = i + 1;
                break;
            }
        }
        if (cut > start && text.at(cut - 1).isHighSurrogate())
            --cut;
        if (cut > start)
            m_cursor.insertText(text.mid(start, cut - start), format);
        continueParagraph(blockFormat, format);
        start = cut;
    }
}

void RtfDocumentBuilder::endParagraph(const QTextBlockFormat &blockFormat,
                                      const QTextCharFormat &markFormat)
{
    if (m_breakPending)
        startPendingParagraph(blockFormat, markFormat);
    else
        setParagraphFormat(blockFormat);
    if (!m_blockHasText)
        m_cursor.setBlockCharFormat(markFormat);
    m_breakPending = true;
}

void RtfDocumentBuilder::finish(const QTextBlockFormat &blockFormat)
{
    if (m_finished)
        return;
    if (!m_breakPending && m_blockHasText)
        setParagraphFormat(blockFormat);
    m_cursor.endEditBlock();
    m_document.setUndoRedoEnabled(m_undoWasEnabled);
    m_finished = true;
}
