// Windows code pages as RTF refers to them (\ansicpg, \cpg, \fcharset): bytes
// of \'hh escapes and raw 8-bit text to Unicode, and Unicode back to the
// one-byte fallbacks the writer puts after \uN.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <vector>

class RtfCodePage
{
public:
    // The code page a font's \fcharset stands for, or -1 when the charset
    // names none (DEFAULT_CHARSET, SYMBOL_CHARSET, unknown values): such fonts
    // use the document's code page.
    static int fromCharSet(int charSet);

    // Whether text in this code page can be decoded here.
    static bool isAvailable(int codePage);

    // The shared instance for a code page; an unavailable one yields 1252.
    // Instances live until the program ends.
    static const RtfCodePage &get(int codePage);

    // Fonts whose bytes are glyph numbers rather than letters: \fcharset2
    // and the symbol fonts known by name. Their pages decode every byte,
    // ASCII included.
    static bool isSymbolFont(const QString &family, int charSet);
    // The Symbol font's page maps to the Unicode characters its glyphs show
    // (a is alpha); other symbol fonts map to U+F000 + byte, the private-use
    // characters Windows gives them, which LibreOffice shows in the same font.
    static const RtfCodePage &symbol(const QString &family);

    int number() const { return m_number; }
    // One of the pages symbol() gives.
    bool isSymbolPage() const;
    bool isSingleByte() const { return m_singleByte; }

    // Single-byte code pages only: the character of one byte.
    char16_t unicodeOf(unsigned char byte) const { return m_toUnicode[byte]; }

    // Appends the decoded bytes to `out`. A double-byte code page needs whole
    // characters, so callers hand over every byte of a run of text at once.
    void decode(QByteArrayView bytes, QString &out) const;

    // The byte that stands for `ch` in this code page, or -1 when there is
    // none (or when the code page needs two bytes for it).
    int fallbackByte(char16_t ch) const;

private:
    explicit RtfCodePage(int number);
    RtfCodePage(int number, const char16_t *table); // a symbol font's page
    void buildReverse(int from);

    int m_number;
    bool m_singleByte;
    QByteArray m_name;
    std::array<char16_t, 256> m_toUnicode{};
    std::vector<unsigned char> m_fromUnicode; // indexed by UTF-16 unit, 0 = none

    friend struct RtfCodePageRegistry;
};
