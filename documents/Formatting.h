// Character formatting as the toolbar and the font dialog apply it, without
// any window: the list of the font name box, the four style flags of a
// selection, and the formats that the commands merge into the editor.
#pragma once

#include <QFont>
#include <QStringList>
#include <QTextCharFormat>

class QLocale;
class QTextCursor;

// The four flags of a run's style.
enum class TextStyle { Bold, Italic, Underline, StrikeOut };

class Formatting
{
public:
    // The font name box's entries: "Default" and the families, sorted without
    // regard to case in the locale's order; an entry equal, ignoring case, to
    // the one before it is left out.
    static QStringList fontNames(const QStringList &families, const QLocale &locale);

    // Whether all of the selected text carries the flag; with nothing
    // selected, whether the text typed next would.
    static bool hasStyle(const QTextCursor &cursor, TextStyle style);
    // Sets (or clears) only that flag when merged.
    static QTextCharFormat styleFormat(TextStyle style, bool on);

    // Sets only the size when merged, kept within what a document file can
    // hold (1 to 1638 points): anything else would show one size and save another.
    static QTextCharFormat sizeFormat(int points);

    // The selection's font as the font dialog shows it: its attributes over
    // the document's default font, in whole points, the four flags as
    // hasStyle sees them.
    static QFont selectionFont(const QTextCursor &cursor);
    // What the font dialog gives the selection: name, style and size. Colour
    // and character set are not the dialog's to change.
    static QTextCharFormat fontFormat(const QFont &font);
};
