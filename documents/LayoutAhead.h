// Lays a document out up to a position a slice at a time, so that showing a
// place far down a large document (the last of many replacements, say)
// leaves the event loop running meanwhile. Qt's layout keeps what it has
// laid out; each slice goes on from there. The editor's own layout
// (EditorLayout) lays out only the paragraph asked about, so the first step
// ends it.
#pragma once

#include <QTextBlock>

class QTextDocument;

class LayoutAhead
{
public:
    LayoutAhead(QTextDocument &document, int position);

    // Lays out for about `ms`; true once the document is laid out up to the
    // position.
    bool step(int ms);
    // How far it has got towards the position, in thousandths.
    int permille() const;

private:
    QTextDocument &m_document;
    int m_target;
    QTextBlock m_next;
};
