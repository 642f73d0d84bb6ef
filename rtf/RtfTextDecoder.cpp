#include "rtf/RtfTextDecoder.h"

#include "rtf/RtfCodePage.h"
#include "rtf/RtfControlWords.h"

#include <utility>

bool RtfTextDecoder::commitFontEntry(bool suppressed)
{
    bool changed = false;
    // A number defined again (in the table or a second one) keeps its first
    // font, which kept groups may already name.
    if (m_fontEntry.number >= 0 && !suppressed && !m_fonts.contains(m_fontEntry.number)) {
        Font font = m_fontEntry;
        font.name = font.name.trimmed();
        m_fonts.insert(m_fontEntry.number, font);
        changed = true;
    }
    // Emptied even where the entry was refused, so nothing of it reaches the next font.
    m_fontEntry = {};
    return changed;
}

bool RtfTextDecoder::fontTableWord(RtfControl::Action action, int value, bool suppressed)
{
    using RtfControl::Action;
    switch (action) {
    case Action::FontCharSet:
        m_fontEntry.charSet = value;
        return false;
    case Action::FontCodePage:
        m_fontEntry.codePage = value;
        return false;
    case Action::Font: {
        // A new entry, where the one before may lack its semicolon.
        const bool changed = !m_fontEntry.name.isEmpty() && commitFontEntry(suppressed);
        // An entry without a name was not committed above; its character set and code page must
        // not pass to the new number.
        m_fontEntry = {};
        m_fontEntry.number = value;
        return changed;
    }
    default:
        return false;
    }
}

const RtfTextDecoder::Font *RtfTextDecoder::fontOf(int number) const
{
    auto font = m_fonts.constFind(number < 0 ? m_defaultFont : number);
    if (font == m_fonts.constEnd())
        font = m_fonts.constFind(m_defaultFont);
    return font == m_fonts.constEnd() ? nullptr : &*font;
}

void RtfTextDecoder::tablesChanged()
{
    m_codePageCache = nullptr;
    // Not -1, which stands for a run without \f and is a valid key here.
    m_codePageCacheFont = -2;
}

const RtfCodePage &RtfTextDecoder::codePageOf(const Font &font) const
{
    int codePage = font.codePage;
    if (!RtfCodePage::isAvailable(codePage))
        codePage = RtfCodePage::fromCharSet(font.charSet);
    // Where neither the font's code page nor its character set gives one, the document's is used.
    return RtfCodePage::get(codePage > 0 ? codePage : m_documentCodePage);
}

const RtfCodePage &RtfTextDecoder::instructionCodePage(int font) const
{
    const Font *found = fontOf(font);
    return codePageOf(found ? *found : Font{});
}

const RtfCodePage &RtfTextDecoder::textCodePage(int font)
{
    if (m_codePageCache && m_codePageCacheFont == font)
        return *m_codePageCache;
    const Font *found = fontOf(font);
    m_codePageCache = found && RtfCodePage::isSymbolFont(found->name, found->charSet)
                          ? &RtfCodePage::symbol(found->name)
                          : &codePageOf(found ? *found : Font{});
    m_codePageCacheFont = font;
    return *m_codePageCache;
}

void RtfTextDecoder::decode(QByteArrayView bytes, const RtfCodePage &codePage, QString &target)
{
    if (bytes.isEmpty())
        return;
    if (codePage.isSingleByte()) {
        codePage.decode(bytes, target);
        return;
    }
    // Bytes waiting in another code page are decoded first, as one buffer holds one page's bytes.
    // The single-byte path above does not look at the buffer, so the caller flushes before it to
    // keep the order.
    if (m_pendingCodePage != &codePage)
        flush(target);
    m_pendingCodePage = &codePage;
    m_pendingBytes.append(bytes);
}

void RtfTextDecoder::flush(QString &target)
{
    if (m_pendingBytes.isEmpty())
        return;
    m_pendingCodePage->decode(m_pendingBytes, target);
    m_pendingBytes.resize(0);
}

QStringView RtfTextDecoder::unicode(int value)
{
    // RTF writes the number as signed 16 bits: -10179 becomes 0xD83D, a high surrogate that is
    // held; -8704 then becomes 0xDE00, and both go out as U+1F600.
    const char16_t ch = char16_t(value < 0 ? value + 0x10000 : value);
    const char16_t high = std::exchange(m_highSurrogate, 0);
    qsizetype count = 0;
    if (QChar::isHighSurrogate(ch)) {
        m_highSurrogate = ch;
        if (high)
            m_out[count++] = QChar::ReplacementCharacter;
    } else if (QChar::isLowSurrogate(ch)) {
        if (high) {
            m_out[count++] = high;
            m_out[count++] = ch;
        } else {
            m_out[count++] = QChar::ReplacementCharacter;
        }
    } else {
        if (high)
            m_out[count++] = QChar::ReplacementCharacter;
        m_out[count++] = ch;
    }
    // The view points into m_out, so it holds only until the next call here or to dropSurrogate().
    return QStringView(m_out, count);
}

QStringView RtfTextDecoder::dropSurrogate()
{
    if (!std::exchange(m_highSurrogate, 0))
        return {};
    m_out[0] = QChar::ReplacementCharacter;
    return QStringView(m_out, 1);
}
