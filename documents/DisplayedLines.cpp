#include "documents/DisplayedLines.h"

#include "documents/EditorLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

DisplayedLines::DisplayedLines(QObject *parent)
    : QObject(parent)
{
}

void DisplayedLines::setDocument(QTextDocument *document)
{
    disconnect(m_changes);
    m_document = document;
    m_counted = 0;
    m_width = -1;
    if (document)
        m_changes = connect(document, &QTextDocument::contentsChange, this,
                            [this](int from, int, int) { changed(from); });
}

void DisplayedLines::changed(int from)
{
    // The changed paragraph and those after it may wrap differently now (or
    // be new); those before keep their counts.
    QTextBlock block = m_document->findBlock(from);
    if (!block.isValid())
        block = m_document->lastBlock();
    m_counted = qMin(m_counted, block.blockNumber());
}

DisplayedLines::Line DisplayedLines::at(int position)
{
    Line result;
    if (!m_document)
        return result;
    QTextDocument &document = *m_document;
    result.block = document.findBlock(position);
    if (!result.block.isValid())
        result.block = document.lastBlock();
    if (const EditorLayout *own = EditorLayout::of(&document)) {
        // The editor's layout keeps the line counts itself; counting them
        // lays out what is before, so the place is asked for after.
        const int before = own->linesBefore(result.block);
        result.blockRect = own->blockBoundingRect(result.block);
        result.line = result.block.layout()->lineForTextPosition(position - result.block.position());
        result.number = before + (result.line.isValid() ? result.line.lineNumber() : 0);
        return result;
    }
    // Asking for the paragraph's place lays out everything up to it.
    result.blockRect = document.documentLayout()->blockBoundingRect(result.block);
    if (const qreal width = document.pageSize().width(); width != m_width) {
        m_width = width;
        m_counted = 0;
    }
    const int target = result.block.blockNumber();
    if (m_counted < target) {
        int number = m_counted;
        for (QTextBlock b = document.findBlockByNumber(number); number < target; b = b.next(), ++number) {
            // A paragraph shows at least one line, even one not laid out.
            const int lines = b.isVisible() ? qMax(1, b.layout()->lineCount()) : 0;
            if (b.lineCount() != lines)
                b.setLineCount(lines);
        }
        m_counted = target;
    }

    result.line = result.block.layout()->lineForTextPosition(position - result.block.position());
    result.number = result.block.firstLineNumber() + (result.line.isValid() ? result.line.lineNumber() : 0);
    return result;
}
