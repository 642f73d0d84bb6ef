// The stylesheet of an RTF file: each paragraph style's (\s) and character
// style's (\cs) formatting, and the heading level a paragraph style gives
// (its \outlinelevel, or a name such as "heading 2"). A style applies where
// the paragraph or run does not state the property itself; the stylesheet
// and the style numbers go back as the file had them.
#pragma once

#include "rtf/RtfReaderState.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

class RtfStyleReader
{
public:
    // The stylesheet's group, from its opening brace to its closing one,
    // read with `unicodeSkip` in force: whether it can go back as it came.
    bool keepStylesheet(QByteArrayView group, int unicodeSkip);
    // An entry of the stylesheet closes: `entry` is the state its words made.
    void closeEntry(const RtfReading::GroupState &entry);
    void appendName(QByteArrayView bytes) { m_name += QString::fromLatin1(bytes); }

    // \s, \cs in the text: the style's properties where the group has none.
    void applyParagraphStyle(RtfReading::GroupState &group, int number);
    // \pard: the character formatting the paragraph's style gave goes with
    // it, unless the text has changed it since (its own words stay).
    void leaveParagraphStyle(RtfReading::GroupState &group);
    void applyCharacterStyle(RtfReading::CharState &chars, int number) const;

    // The heading level a paragraph shows (1 for the outermost), 0: none.
    int headingOf(const RtfReading::ParaState &para) const;

    // The kept stylesheet and what each of its styles gives, with the
    // formats the reader makes of states.
    void store(QTextDocument &document,
               const std::function<QTextBlockFormat(const RtfReading::ParaState &)> &blockFormat,
               const std::function<QTextCharFormat(const RtfReading::CharState &)> &charFormat) const;

    // Text taken from another file (pasted) leaves the styles it named
    // behind: their numbers mean others in the stylesheet it joins.
    static void forgetStyles(QTextDocument &document);

private:
    struct Style
    {
        RtfReading::ParaState para;
        RtfReading::CharState chars;
    };

    QHash<int, Style> m_paragraphStyles;
    QHash<int, RtfReading::CharState> m_characterStyles;
    QString m_name;
    QByteArray m_stylesheet;
    // The characters before and after the last paragraph style gave them its formatting.
    RtfReading::CharState m_unstyled, m_styled;
    bool m_styledValid = false;
};
