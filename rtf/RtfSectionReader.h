// The sections after the first of an RTF file: what sets each one up (\sectd
// and its page words, \titlepg) and its own headers and footers, as the file
// wrote them. The first paragraph of the section carries them
// (RtfFormat::SectionStartProperty), so that the writer ends the paragraph
// before it with \sect and them, and printing knows where they begin.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QTextBlockFormat>

class RtfSectionReader
{
public:
    // \sect: what follows sets up a section of its own.
    void sectionEnded();
    // Whether words and groups that set up a section are now the later one's.
    bool collects() const { return m_collecting; }
    void addWord(QByteArrayView name, bool hasParam, int value);
    void addGroup(QByteArrayView group) { m_words += group; }

    // The format of a paragraph about to be put in place: the first one of
    // the section carries what set the section up.
    const QTextBlockFormat &carry(const QTextBlockFormat &format);
    // That paragraph has ended: the next ones are the section's own.
    void paragraphEnded();
    // The file ends: whether a section no paragraph followed had headers or
    // footers, which then have nothing to carry them.
    bool headersUnplaced() const { return m_collecting && m_words.contains('{'); }

private:
    QByteArray m_words;
    bool m_collecting = false; // since \sect, until a paragraph carries them
    bool m_carried = false;
    QTextBlockFormat m_format;
};
