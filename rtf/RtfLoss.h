// What a file held that the reader passed over and the writer cannot put
// back, by kind: saving such a document drops it, so the user is asked first.
// The kinds found while reading are kept on the QTextDocument itself, so they
// travel with the document wherever the editor hands it.
#pragma once

#include <QStringList>

class QTextDocument;

namespace RtfLoss {

enum Kind : unsigned {
    None = 0,
    HeadersFooters = 1u << 0,
    Notes = 1u << 1,
    Comments = 1u << 2,
    Pictures = 1u << 3,
    Objects = 1u << 4,
    Tables = 1u << 5,
    Lists = 1u << 6,
    Fields = 1u << 7,
    Bookmarks = 1u << 8,
    Info = 1u << 9,
    PageSetup = 1u << 10,
    PageBreaks = 1u << 11,
    Revisions = 1u << 12,
    HiddenText = 1u << 13,
    CharFormatting = 1u << 14,
    ParagraphFormatting = 1u << 15,
    Styles = 1u << 16,
    Other = 1u << 17,
    FloatingPictures = 1u << 18, // kept, but in the line of text
};

// The kinds recorded for the document; None for one never loaded from a
// file, or saved since.
unsigned stored(const QTextDocument &document);
void store(QTextDocument &document, unsigned kinds);

// The kinds in words, for the user, in a fixed order.
QStringList describe(unsigned kinds);

} // namespace RtfLoss
