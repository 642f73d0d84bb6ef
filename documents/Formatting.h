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
    // The font name box's entries: "Default" and the families by their plain
    // names, sorted without regard to case in the locale's order; an entry
    // equal, ignoring case, to the one before it is left out.
    static QStringList fontNames(const QStringList &families, const QLocale &locale);
    // A family's name as documents and other programs know it: the font
    // database tells apart a family that several foundries ship by adding the
    // foundry ("Nimbus Sans [urw]"), a name nothing else understands.
    static QString plainFamily(const QString &family);

    // Whether all of the selected text carries the flag; with nothing
    // selected, whether the text typed next would.
    static bool hasStyle(const QTextCursor &cursor, TextStyle style);
    // Sets (or clears) only that flag when merged.
    static QTextCharFormat styleFormat(TextStyle style, bool on);

    // Whether all of the selection is raised (superscript) or lowered
    // (subscript) as given, in the manner of hasStyle.
    static bool hasPosition(const QTextCursor &cursor, QTextCharFormat::VerticalAlignment position);
    // Sets only the raised or lowered position when merged.
    static QTextCharFormat positionFormat(QTextCharFormat::VerticalAlignment position);

    // The sizes a document file can hold, in points.
    static constexpr int smallestSize = 1;
    static constexpr int largestSize = 1638;
    // Sets only the size when merged, kept within what a document file can
    // hold: anything else would show one size and save another.
    static QTextCharFormat sizeFormat(int points);

    // The selection's font as the font dialog shows it: its attributes over
    // the document's default font, in whole points, the four flags as
    // hasStyle sees them.
    static QFont selectionFont(const QTextCursor &cursor);
    // The font as the font dialog can show it: an installed family (the one
    // the text is drawn with when its own is missing) and, by name, that
    // family's face nearest to its weight and slant. The dialog finds a face
    // by a name built from the weight, in the user's language, which matches
    // no installed face and lands on whatever face comes first.
    static QFont dialogFont(const QFont &font);
    // What the font dialog gives the selection: only what the user changed
    // from the font it opened with, so that confirming it unchanged changes
    // nothing. Colour and character set are not the dialog's to change.
    static QTextCharFormat fontChanges(const QFont &shown, const QFont &chosen);
};
