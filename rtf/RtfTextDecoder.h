// Turns the bytes and \u numbers of an RTF file into text. A run's bytes are
// in the code page of its font (the font's \cpg, else that of its \fcharset,
// else the document's), a symbol font's in that font's own; a double-byte
// code page's characters may arrive split across \' escapes, so its bytes
// wait until the text they belong to is complete. A character beyond the
// BMP comes as two \u words, the high surrogate first.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class RtfCodePage;

namespace RtfControl {
enum class Action : unsigned char;
}

class RtfTextDecoder
{
public:
    struct Font
    {
        QString name;
        int charSet = -1;
        int codePage = -1;
    };

    // The font table's entry being read.
    struct FontEntry : Font
    {
        int number = -1;
    };

    // The font table.
    FontEntry &fontEntry() { return m_fontEntry; }
    // Puts the entry read into the table and starts the next; whether the
    // table changed.
    bool commitFontEntry(bool suppressed);
    // \f, \fcharset, \cpg in the font table; whether the table changed.
    bool fontTableWord(RtfControl::Action action, int value, bool suppressed);
    const QHash<int, Font> &fonts() const { return m_fonts; }
    // The font a run's \f selects; no \f or an unknown number means the
    // default font. Null when that is missing too.
    const Font *fontOf(int number) const;

    int documentCodePage() const { return m_documentCodePage; }
    void setDocumentCodePage(int codePage) { m_documentCodePage = codePage; }
    int defaultFont() const { return m_defaultFont; }
    void setDefaultFont(int font) { m_defaultFont = font; }
    // The tables changed: what was looked up in them is looked up again.
    void tablesChanged();

    // The code page of the font entry being read, of a field instruction in
    // `font` (words and a target, even where the run is in a symbol font),
    // and of the text in `font`.
    const RtfCodePage &fontEntryCodePage() const { return codePageOf(m_fontEntry); }
    const RtfCodePage &instructionCodePage(int font) const;
    const RtfCodePage &textCodePage(int font);

    // Bytes in `codePage` for `target`; those of a double-byte code page wait
    // for flush().
    void decode(QByteArrayView bytes, const RtfCodePage &codePage, QString &target);
    bool hasPendingBytes() const { return !m_pendingBytes.isEmpty(); }
    void flush(QString &target);

    // The characters a \u number stands for, as far as they are known: a
    // high surrogate waits for the low one that follows; one left alone, or
    // a low one without it, becomes U+FFFD.
    QStringView unicode(int value);
    bool hasHighSurrogate() const { return m_highSurrogate != 0; }
    // A high surrogate that nothing completed: U+FFFD, once.
    QStringView dropSurrogate();

private:
    const RtfCodePage &codePageOf(const Font &font) const;

    int m_documentCodePage = 1252;
    int m_defaultFont = 0;
    QHash<int, Font> m_fonts;
    FontEntry m_fontEntry;

    const RtfCodePage *m_codePageCache = nullptr;
    int m_codePageCacheFont = -2;

    QByteArray m_pendingBytes;
    const RtfCodePage *m_pendingCodePage = nullptr;
    char16_t m_highSurrogate = 0;
    char16_t m_out[2] = {};
};
