#include "documents/DocumentSnapshot.h"

#include <QAbstractTextDocumentLayout>
#include <QDeadlineTimer>
#include <QTextBlock>
#include <QTextCursor>

DocumentSnapshot::DocumentSnapshot(QTextDocument &document)
    : m_document(&document)
{
    m_content.defaultFont = document.defaultFont();
    for (const QByteArray &name : document.dynamicPropertyNames())
        m_content.properties.append({name, document.property(name.constData())});
    // A document reports its changes only once it has a layout.
    document.documentLayout();
    connect(&document, &QTextDocument::contentsChange, this, [this](int position, int, int) {
        if (position < m_next || m_done) {
            m_content.paragraphs.clear();
            m_next = 0;
            m_done = false;
        }
    });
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
    for (int n = 0; block.isValid(); block = block.next(), ++n) {
        if ((n & 3) == 3 && deadline.hasExpired()) {
            m_next = block.position();
            return false;
        }
        Paragraph paragraph{block.blockFormat(), block.charFormat(), {}, block.userState()};
        for (auto it = block.begin(); !it.atEnd(); ++it)
            paragraph.runs.append(Run{it.fragment().text(), it.fragment().charFormat()});
        m_content.paragraphs.append(std::move(paragraph));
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
        for (const Run &run : paragraph.runs)
            cursor.insertText(run.text, run.format);
    }
    return document;
}
