// Hidden text (RTF's \v) is on screen, marked, so that it can be edited; on
// paper it is left out, as the word processors that wrote it print it.
#pragma once

class QTextDocument;

class HiddenText
{
public:
    // Removes every hidden run from the document (a copy made for printing).
    static void remove(QTextDocument &document);
};
