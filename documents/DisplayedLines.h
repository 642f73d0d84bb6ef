// Displayed line numbers in a document laid out by its editor: a paragraph
// wrapped over several lines counts as that many, for every paragraph before
// the one asked about as for that one itself.
//
// The editor's own layout (EditorLayout) keeps the counts with its heights.
// For another layout, summing the line counts of all earlier paragraphs at every caret move would
// cost a walk over the whole document. The counts are kept instead in the
// document's own block map (QTextBlock::setLineCount), which answers a
// paragraph's first line number from running totals; only paragraphs changed
// since they were counted, or laid out again at a new width, are counted anew.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTextBlock>
#include <QTextLayout>

class QTextDocument;

class DisplayedLines : public QObject
{
    Q_OBJECT

public:
    explicit DisplayedLines(QObject *parent = nullptr);

    // The document to count in; counting starts over.
    void setDocument(QTextDocument *document);

    struct Line
    {
        QTextBlock block;  // the paragraph holding the position
        QRectF blockRect;  // its place in the document
        QTextLine line;    // its displayed line holding the position
        int number = 0;    // that line's number in the document, from 0
    };

    // The displayed line holding a character position of the document. Lays
    // out the document up to that paragraph, should the editor still be
    // laying it out in the background.
    Line at(int position);

private:
    void changed(int from);

    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_changes;
    // Paragraphs before this one carry their displayed line count.
    int m_counted = 0;
    // The width they were counted at; another width wraps them anew.
    qreal m_width = -1;
};
