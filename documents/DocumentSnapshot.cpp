#include "documents/DocumentSnapshot.h"

#include "rtf/RtfLoss.h"

#include <QAbstractTextDocumentLayout>
#include <QDeadlineTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

#include <QHash>

#include <algorithm>

DocumentSnapshot::DocumentSnapshot(QTextDocument &document)
    : m_document(&document)
{
    m_content.defaultFont = document.defaultFont();
    for (const QByteArray &name : document.dynamicPropertyNames())
        m_content.properties.append({name, document.property(name.constData())});
    // A document reports its changes only once it has a layout.
    document.documentLayout();
    m_blocks = document.blockCount();
    connect(&document, &QTextDocument::contentsChange, this, &DocumentSnapshot::changed);
}

DocumentSnapshot::Paragraph DocumentSnapshot::copyOf(const QTextBlock &block)
{
    Paragraph paragraph{block.blockFormat(), block.charFormat(), {}, block.userState(), {}, -1, false};
    paragraph.inTable = qobject_cast<QTextTable *>(block.document()->frameAt(block.position())) != nullptr;
    // Object numbers name lists and tables of this document only: in the
    // copy they would name nothing, or something else.
    if (paragraph.format.hasProperty(QTextFormat::ObjectIndex)) {
        if (const QTextList *list = block.textList()) {
            paragraph.listFormat = list->format();
            paragraph.list = list->objectIndex();
        }
        paragraph.format.clearProperty(QTextFormat::ObjectIndex);
    }
    if (paragraph.charFormat.hasProperty(QTextFormat::ObjectIndex))
        paragraph.charFormat.clearProperty(QTextFormat::ObjectIndex);
    for (auto it = block.begin(); !it.atEnd(); ++it)
        paragraph.runs.append(Run{it.fragment().text(), it.fragment().charFormat()});
    return paragraph;
}

// A change within the paragraphs already copied copies them again, so that
// typing near the start of a long document does not start the copy over at
// every key (and never let it finish); one that reaches the part not yet
// copied, or comes after the end, starts it over.
void DocumentSnapshot::changed(int position, int removed, int added)
{
    const int blocks = m_document->blockCount();
    const int gained = blocks - m_blocks;
    m_blocks = blocks;
    if (!m_done && position >= m_next)
        return;
    const QTextBlock first = m_document->findBlock(position);
    const int from = first.blockNumber();
    const int to = m_document->findBlock(position + added).blockNumber();
    QList<Paragraph> &copied = m_content.paragraphs;
    if (m_done || position + removed >= m_next || to - gained >= copied.size()) {
        m_content.paragraphs.clear();
        m_next = 0;
        m_done = false;
        return;
    }
    int at = from;
    QTextBlock block = first;
    // The paragraphs the change spanned before, then the ones it spans now.
    for (const int oldTo = to - gained; at <= to; ++at, block = block.next()) {
        if (at <= oldTo)
            copied[at] = copyOf(block);
        else
            copied.insert(at, copyOf(block));
    }
    if (gained < 0)
        copied.remove(at, -gained);
    m_next += added - removed;
}

bool DocumentSnapshot::step(int budgetMs)
{
    if (!m_document)
        return false;
    const QDeadlineTimer deadline(budgetMs);
    QTextBlock block = m_document->findBlock(m_next);
    // A change may have left the position inside a paragraph already copied.
    if (block.position() != m_next) {
        m_content.paragraphs.clear();
        block = m_document->begin();
    }
    // The whole list at once: growing it paragraph by paragraph would now
    // and then move every paragraph copied so far within one slice.
    if (m_content.paragraphs.isEmpty())
        m_content.paragraphs.reserve(m_document->blockCount());
    for (int n = 0; block.isValid(); block = block.next(), ++n) {
        // A paragraph of many runs takes long enough to look at the time
        // after every one.
        if (n > 0 && deadline.hasExpired()) {
            m_next = block.position();
            return false;
        }
        m_content.paragraphs.append(copyOf(block));
    }
    m_next = m_document->characterCount();
    m_done = true;
    return true;
}

std::unique_ptr<QTextDocument> DocumentSnapshot::build(const Content &content)
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(content.defaultFont);
    for (const auto &[name, value] : content.properties)
        document->setProperty(name.constData(), value);
    QTextCursor cursor(document.get());
    cursor.beginEditBlock();
    QHash<int, QTextList *> lists;
    bool first = true;
    for (const Paragraph &paragraph : content.paragraphs) {
        if (first) {
            cursor.setBlockFormat(paragraph.format);
            cursor.setBlockCharFormat(paragraph.charFormat);
            first = false;
        } else {
            cursor.insertBlock(paragraph.format, paragraph.charFormat);
        }
        cursor.block().setUserState(paragraph.userState);
        if (paragraph.list >= 0) {
            QTextList *&list = lists[paragraph.list];
            if (list)
                list->add(cursor.block());
            else
                list = cursor.createList(paragraph.listFormat);
        }
        for (const Run &run : paragraph.runs)
            cursor.insertText(run.text, run.format);
    }
    cursor.endEditBlock();
    const bool tables = std::any_of(content.paragraphs.cbegin(), content.paragraphs.cend(),
                                    [](const Paragraph &paragraph) { return paragraph.inTable; });
    if (tables)
        RtfLoss::store(*document, RtfLoss::stored(*document) | RtfLoss::Tables);
    return document;
}
