/*
 * Drives Qt's layout towards a target paragraph by asking for the rectangle of one some blocks
 * further on, with m_next carrying the place reached from one step() to the next.
 */
#include "documents/LayoutAhead.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextDocument>

namespace {
// Paragraphs laid out between looks at the clock.
constexpr int SliceBlocks = 64;
}

LayoutAhead::LayoutAhead(QTextDocument &document, int position)
    : m_document(document), m_target(document.findBlock(position).blockNumber()), m_next(document.begin())
{
}

bool LayoutAhead::step(int ms)
{
    QElapsedTimer clock;
    clock.start();
    QAbstractTextDocumentLayout *layout = m_document.documentLayout();
    while (m_next.isValid()) {
        // With the target at block 100, the first round goes from 0 to 64 and the second is capped
        // at 100. The clock is read after a round, so even a zero `ms` makes progress.
        const int number = qMin(m_next.blockNumber() + SliceBlocks, m_target);
        m_next = m_document.findBlockByNumber(number);
        layout->blockBoundingRect(m_next); // lays out everything before it
        if (number >= m_target)
            return true;
        if (clock.elapsed() >= ms)
            return false;
    }
    return true;
}

int LayoutAhead::permille() const
{
    if (m_target <= 0 || !m_next.isValid())
        return 1000;
    return int(qint64(m_next.blockNumber()) * 1000 / m_target);
}
