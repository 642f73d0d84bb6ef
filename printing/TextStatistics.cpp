/*
 * Counts in one pass over the blocks the range touches, adding a word or a paragraph only when
 * something ends it. Three flags carry the unfinished word and paragraph from block to block, so a
 * paragraph spread over several blocks is counted as a whole.
 */
#include "printing/TextStatistics.h"

#include "rtf/RtfFormat.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

TextStatistics TextStatistics::of(const QTextDocument &document, int from, int to)
{
    if (to < 0)
        to = document.characterCount();
    TextStatistics counts;
    bool inWord = false;
    bool wordHasText = false;
    bool paragraphHasText = false;
    const auto endWord = [&] {
        if (inWord && wordHasText)
            ++counts.words;
        inWord = wordHasText = false;
    };
    const auto endParagraph = [&] {
        endWord();
        if (paragraphHasText)
            ++counts.paragraphs;
        paragraphHasText = false;
    };
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        // A paragraph held as several blocks is one, and so are its words.
        if (!RtfFormat::continuesParagraph(block))
            endParagraph();
        const QString text = block.text();
        const int start = std::max(0, from - block.position());
        // A block's text leaves out its paragraph separator, so paragraph ends add no characters,
        // and `to` may lie past the text.
        const int end = std::min<int>(int(text.size()), to - block.position());
        for (int i = start; i < end; ++i) {
            const QChar c = text.at(i);
            if (c == QChar::LineSeparator || c == QChar::ObjectReplacementCharacter
                || c == QChar(RtfFormat::KeptGroupChar)) {
                endWord();
                continue;
            }
            ++counts.characters;
            if (c.isSpace()) {
                endWord();
                continue;
            }
            ++counts.charactersWithoutSpaces;
            paragraphHasText = true;
            inWord = true;
            // Punctuation alone makes no word: "a - b" gives 2 words, 5 characters and 3 without
            // spaces.
            wordHasText = wordHasText || c.isLetterOrNumber();
        }
    }
    // No later block ends the last paragraph, so it is closed here.
    endParagraph();
    return counts;
}
