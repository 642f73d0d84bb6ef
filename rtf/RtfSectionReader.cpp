/*
 * Collects a section's words and groups after sectionEnded(), puts them on the paragraph format
 * passed to carry(), and drops them at paragraphEnded().
 */
#include "rtf/RtfSectionReader.h"

#include "rtf/RtfFormat.h"

void RtfSectionReader::sectionEnded()
{
    // A section with no paragraph of its own gives way to the next one.
    m_words.clear();
    m_collecting = true;
    m_carried = false;
}

void RtfSectionReader::addWord(QByteArrayView name, bool hasParam, int value)
{
    m_words += '\\';
    m_words += name;
    if (hasParam)
        m_words += QByteArray::number(value);
}

const QTextBlockFormat &RtfSectionReader::carry(const QTextBlockFormat &format)
{
    // Until paragraphEnded(), carry() may be called repeatedly and attaches the words again each
    // time.
    if (!m_collecting && !m_carried)
        return format;
    m_collecting = false;
    m_carried = true;
    m_format = format;
    m_format.setProperty(RtfFormat::SectionStartProperty, m_words);
    return m_format;
}

void RtfSectionReader::paragraphEnded()
{
    if (m_carried) {
        m_carried = false;
        m_words.clear();
    }
}
