/*
 * Cuts text into the words to be spell-checked. split() first collects the address runs, then
 * walks Unicode word boundaries, holding the last word back until it is known whether a hyphen
 * joins it to the next. Each finished word passes flush(), which drops those inside addresses or
 * not worth checking. normalized() prepares a word for the dictionary.
 */
#include "spelling/SpellWords.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace {

// Hunspell keeps no longer words; anything longer is a code or a blob.
constexpr qsizetype longestWord = 100;

bool isHyphen(QChar c)
{
    return c == u'-' || c == u'\u2010' || c == u'\u2011';
}

bool isAddress(QStringView run)
{
    if (run.contains(u"://") || run.startsWith(u"www.", Qt::CaseInsensitive))
        return true;
    const qsizetype at = run.indexOf(u'@');
    // Looks at the first @ only and wants a letter or digit on both sides: "a@b" is an address,
    // "@b" and "a@" are not.
    return at > 0 && at + 1 < run.size() && run[at - 1].isLetterOrNumber() && run[at + 1].isLetterOrNumber();
}

// The runs without white space that are addresses, in order.
QList<WordSpan> addresses(QStringView text)
{
    QList<WordSpan> found;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !text[i].isSpace())
            ++i;
        if (i > start && isAddress(text.sliced(start, i - start)))
            found.append({start, i - start});
    }
    return found;
}

bool worthChecking(QStringView word)
{
    if (word.size() > longestWord)
        return false;
    bool lower = false;
    for (const QChar c : word) {
        if (c.isNumber())
            return false;
        lower = lower || c.isLower();
    }
    // Capitals only, or no letters at all.
    return lower;
}

} // namespace

QList<WordSpan> SpellWords::split(QStringView text)
{
    QList<WordSpan> words;
    const QList<WordSpan> skipped = addresses(text);
    auto skip = skipped.cbegin();
    const auto flush = [&](WordSpan word) {
        // Words and addresses both come in rising order, so an address that ends before this word
        // cannot touch a later one, and one pass is enough.
        while (skip != skipped.cend() && skip->end() <= word.start)
            ++skip;
        const bool inAddress = skip != skipped.cend() && skip->start < word.end();
        if (!inAddress && worthChecking(text.sliced(word.start, word.length)))
            words.append(word);
    };

    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), text.size());
    WordSpan pending{-1, 0};
    qsizetype itemStart = -1;
    // Starts at 0 without moving the finder, so a word at the very beginning is not missed.
    for (qsizetype pos = 0; pos >= 0; pos = finder.toNextBoundary()) {
        const auto reasons = finder.boundaryReasons();
        // One boundary may end an item and start the next. The end goes first, before itemStart is
        // overwritten.
        if ((reasons & QTextBoundaryFinder::EndOfItem) && itemStart >= 0) {
            const WordSpan item{itemStart, pos - itemStart};
            itemStart = -1;
            // In "česko-slovenský" the pending word ends at 5 and the next item starts at 6, with
            // a hyphen at 5 between them; the joined length is 15. Two hyphens, or a space beside
            // one, keep the words apart.
            if (pending.start >= 0 && item.start == pending.end() + 1 && isHyphen(text[pending.end()])) {
                pending.length = item.end() - pending.start;
            } else {
                if (pending.start >= 0)
                    flush(pending);
                pending = item;
            }
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            itemStart = pos;
    }
    if (pending.start >= 0)
        flush(pending);
    return words;
}

QString SpellWords::normalized(QStringView word)
{
    QString plain = word.toString();
    // The apostrophe keeps the length, but removing joiners below may shorten the word, so
    // positions in the result need not match the text.
    plain.replace(u'\u2019', u'\'');
    // A word joiner is no letter: RTF files' bookmarks and notes ride on one.
    plain.remove(QChar(u'\u2060'));
    return plain;
}
