// Splitting text into the words a spelling dictionary is asked about.
#pragma once

#include <QList>
#include <QStringView>

struct WordSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype end() const { return start + length; }
};

namespace SpellWords {

// The words of `text` worth checking, in order. Words follow Unicode word
// boundaries, joined across hyphens ("česko-slovenský") and, as the
// boundaries have it, apostrophes. Left out: anything with a digit, words in
// capitals only ("NATO", "ČR"), words longer than a dictionary takes, and
// every word of a web or e-mail address.
QList<WordSpan> split(QStringView text);

// The word as a dictionary wants it: typographic apostrophes as plain ones,
// without invisible word joiners.
QString normalized(QStringView word);

} // namespace SpellWords
