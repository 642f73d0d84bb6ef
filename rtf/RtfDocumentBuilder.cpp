#include "rtf/RtfDocumentBuilder.h"

#include "rtf/RtfLoss.h"

#include <QVariant>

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
}

void RtfDocumentBuilder::insertText(const QString &text, const QTextCharFormat &format,
                                    const QTextBlockFormat &blockFormat)
{
    if (text.isEmpty())
        return;
    if (m_breakPending)
        startPendingParagraph(blockFormat, format);
    m_cursor.insertText(text, format);
    m_blockHasText = true;
}

void RtfDocumentBuilder::endParagraph(const QTextBlockFormat &blockFormat,
                                      const QTextCharFormat &markFormat)
{
    if (m_breakPending)
        startPendingParagraph(blockFormat, markFormat);
    else
        m_cursor.setBlockFormat(blockFormat);
    if (!m_blockHasText)
        m_cursor.setBlockCharFormat(markFormat);
    m_breakPending = true;
}

void RtfDocumentBuilder::finish(const QTextBlockFormat &blockFormat)
{
    if (m_finished)
        return;
    if (!m_breakPending && m_blockHasText)
        m_cursor.setBlockFormat(blockFormat);
    m_cursor.endEditBlock();
    m_document.setUndoRedoEnabled(m_undoWasEnabled);
    m_finished = true;
}
