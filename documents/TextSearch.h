// Finding and replacing text in a document, without any window.
//
// Finding matches case exactly; replacing ignores case (Unicode case folding,
// so "Č" matches "č"). Neither crosses a paragraph boundary.
//
// In a window both cost what the editor's layout costs: it keeps no shaped
// text once a paragraph is laid out, so selecting a match shapes its
// paragraph again, and a replace that touches every paragraph lays the whole
// document out again. Keeping the shaped text (QTextLayout::setCacheEnabled)
// made finding quicker but a large document's memory several times larger,
// and replacing slower still, so it is not done (bench/README.md).
#pragma once

#include <QString>
#include <QTextCursor>

class QTextDocument;

class TextSearch
{
public:
    // The first occurrence of `text` that starts at or after `from`, selected;
    // a null cursor when there is none (or `text` is empty).
    static QTextCursor findNext(QTextDocument &document, const QString &text, int from);

    // Replaces every occurrence of `text`, left to right; text inserted by a
    // replacement is never searched again. The whole run is one undo step.
    // Returns a cursor selecting the last replacement, or a null cursor when
    // nothing was replaced.
    static QTextCursor replaceAll(QTextDocument &document, const QString &text, const QString &replacement);
};
