// A copy of a document's text and formats taken on the user-interface thread
// in short slices between events, so that even a large document is copied
// without holding up typing; the copy then becomes a document of its own on
// any thread. A change in the part already copied copies its paragraphs
// again; a change further on is simply copied when the copy gets there.
// The copy is rebuilt as a document in one edit block: an edit of its own per
// run made a 10 MB document's rebuild several times slower.
#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextListFormat>
#include <QTextBlock>
#include <QTextDocument>
#include <QVariant>

#include <memory>
#include <utility>

class DocumentSnapshot : public QObject
{
    Q_OBJECT
public:
    struct Run
    {
        QString text;
        QTextCharFormat format;
    };
    struct Paragraph
    {
        QTextBlockFormat format;
        QTextCharFormat charFormat;
        QList<Run> runs;
        int userState = -1; // marks a block that goes on with the paragraph before
        // The list the paragraph is in: its format, and a number the
        // paragraphs of one list share (-1: none). A table's cells are
        // copied as plain paragraphs, and the copy says so: saving it asks
        // before the table goes.
        QTextListFormat listFormat;
        int list = -1;
        bool inTable = false;
    };
    struct Content
    {
        QFont defaultFont;
        // What the reader keeps on the document itself (page setup, document
        // information, what the file held that cannot be written back).
        QList<std::pair<QByteArray, QVariant>> properties;
        QList<Paragraph> paragraphs;
    };

    explicit DocumentSnapshot(QTextDocument &document);

    // Copies paragraphs for about `budgetMs`; true once the whole document is
    // copied. False for ever if the document is gone.
    bool step(int budgetMs);
    bool documentGone() const { return !m_document; }
    const Content &content() const { return m_content; }

    // The copy as a document; needs no thread of its own.
    static std::unique_ptr<QTextDocument> build(const Content &content);

private:
    static Paragraph copyOf(const QTextBlock &block);
    void changed(int position, int removed, int added);

    QPointer<QTextDocument> m_document;
    Content m_content;
    int m_next = 0; // position of the next paragraph to copy
    int m_blocks = 0; // the document's paragraphs after the last change
    bool m_done = false;
};

// Moved in memory as they are (their members are Qt's shared handles): an
// Enter near the start of a large document inserts a paragraph in front of
// all those copied, which moving one by one took several milliseconds.
Q_DECLARE_TYPEINFO(DocumentSnapshot::Run, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(DocumentSnapshot::Paragraph, Q_RELOCATABLE_TYPE);
