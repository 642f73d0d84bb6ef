// Counts of a document's text, or of the part of it between two positions,
// as a word processor's statistics give them: words (runs of characters
// between spaces that hold a letter or a digit), characters with and without
// spaces (line breaks, pictures and the invisible characters that carry what
// the file kept are none), and paragraphs that hold any text.
#pragma once

#include <QtGlobal>

class QTextDocument;

struct TextStatistics
{
    qint64 words = 0;
    qint64 characters = 0;
    qint64 charactersWithoutSpaces = 0;
    qint64 paragraphs = 0;

    // From `from` up to `to`; to < 0 means to the end.
    static TextStatistics of(const QTextDocument &document, int from = 0, int to = -1);
};
