// Hidden text (RTF's \v) is on screen, marked, so that it can be edited; on
// paper it is left out, as the word processors that wrote it print it.
#pragma once

#include <QList>

#include <utility>

class QTextDocument;

class HiddenText
{
public:
    // Removes every hidden run from the document (a copy made for printing),
    // and the invisible characters that carry what the file kept, which
    // would reach paper as text no one sees: their positions and lengths
    // before, in the document's order.
    static QList<std::pair<int, int>> remove(QTextDocument &document);
};
