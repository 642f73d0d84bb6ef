#include "rtf/RtfCodePage.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace {

struct CharSetEntry
{
    int charSet;
    int codePage;
};

// The Windows charset numbers and the code pages they select.
constexpr CharSetEntry kCharSets[] = {
    {0, 1252},    // ANSI
    {77, 10000},  // Mac Roman
    {78, 10001},  // Mac Japanese
    {79, 10003},  // Mac Korean
    {80, 10008},  // Mac Simplified Chinese
    {81, 10002},  // Mac Traditional Chinese
    {83, 10005},  // Mac Hebrew
    {84, 10004},  // Mac Arabic
    {85, 10006},  // Mac Greek
    {86, 10081},  // Mac Turkish
    {87, 10021},  // Mac Thai
    {88, 10029},  // Mac Central European
    {89, 10007},  // Mac Cyrillic
    {128, 932},   // Shift JIS
    {129, 949},   // Hangul
    {130, 1361},  // Johab
    {134, 936},   // GB2312
    {136, 950},   // Big5
    {161, 1253},  // Greek
    {162, 1254},  // Turkish
    {163, 1258},  // Vietnamese
    {177, 1255},  // Hebrew
    {178, 1256},  // Arabic
    {186, 1257},  // Baltic
    {204, 1251},  // Cyrillic
    {222, 874},   // Thai
    {238, 1250},  // Central European
    {254, 437},   // PC 437
    {255, 850},   // OEM
};

struct NamedCodePage
{
    int codePage;
    const char *name;
};

// Code pages whose names do not follow the windows-N pattern.
constexpr NamedCodePage kNames[] = {
    {437, "IBM437"},        {850, "IBM850"},        {852, "IBM852"},
    {866, "IBM866"},        {10000, "macintosh"},   {10001, "Shift_JIS"},
    {10002, "Big5"},        {10003, "EUC-KR"},      {10007, "x-mac-cyrillic"},
    {10008, "GB2312"},      {10029, "x-mac-ce"},    {20932, "EUC-JP"},
    {28591, "ISO-8859-1"},  {28592, "ISO-8859-2"},  {65001, "UTF-8"},
};

// Code pages where one character may take two bytes.
constexpr int kMultiByte[] = {932, 936, 949, 950, 1361, 10001, 10002, 10003, 10008, 20932, 65001};

// The Symbol font's glyphs as Unicode, from 0x20 (0x7f and the C1 range
// are not glyphs and go to the private-use area).
constexpr char16_t kSymbolTable[0x100 - 0x20] = {
    // 0x20
    u' ', u'!', u'\u2200', u'#', u'\u2203', u'%', u'&', u'\u220B', u'(', u')', u'\u2217', u'+', u',', u'\u2212', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    // 0x40
    u'\u2245', u'\u0391', u'\u0392', u'\u03A7', u'\u0394', u'\u0395', u'\u03A6', u'\u0393', u'\u0397', u'\u0399', u'\u03D1', u'\u039A', u'\u039B', u'\u039C', u'\u039D', u'\u039F',
    u'\u03A0', u'\u0398', u'\u03A1', u'\u03A3', u'\u03A4', u'\u03A5', u'\u03C2', u'\u03A9', u'\u039E', u'\u03A8', u'\u0396', u'[', u'\u2234', u']', u'\u22A5', u'_',
    // 0x60
    u'\u203E', u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6', u'\u03B3', u'\u03B7', u'\u03B9', u'\u03D5', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD', u'\u03BF',
    u'\u03C0', u'\u03B8', u'\u03C1', u'\u03C3', u'\u03C4', u'\u03C5', u'\u03D6', u'\u03C9', u'\u03BE', u'\u03C8', u'\u03B6', u'{', u'|', u'}', u'\u223C', 0,
    // 0x80-0x9f
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xa0
    u'\u20AC', u'\u03D2', u'\u2032', u'\u2264', u'\u2044', u'\u221E', u'\u0192', u'\u2663', u'\u2666', u'\u2665', u'\u2660', u'\u2194', u'\u2190', u'\u2191', u'\u2192', u'\u2193',
    u'\u00B0', u'\u00B1', u'\u2033', u'\u2265', u'\u00D7', u'\u221D', u'\u2202', u'\u2022', u'\u00F7', u'\u2260', u'\u2261', u'\u2248', u'\u2026', u'\u23D0', u'\u23AF', u'\u21B5',
    // 0xc0
    u'\u2135', u'\u2111', u'\u211C', u'\u2118', u'\u2297', u'\u2295', u'\u2205', u'\u2229', u'\u222A', u'\u2283', u'\u2287', u'\u2284', u'\u2282', u'\u2286', u'\u2208', u'\u2209',
    u'\u2220', u'\u2207', u'\u00AE', u'\u00A9', u'\u2122', u'\u220F', u'\u221A', u'\u22C5', u'\u00AC', u'\u2227', u'\u2228', u'\u21D4', u'\u21D0', u'\u21D1', u'\u21D2', u'\u21D3',
    // 0xe0
    u'\u25CA', u'\u2329', u'\u00AE', u'\u00A9', u'\u2122', u'\u2211', u'\u239B', u'\u239C', u'\u239D', u'\u23A1', u'\u23A2', u'\u23A3', u'\u23A7', u'\u23A8', u'\u23A9', u'\u23AA',
    0, u'\u232A', u'\u222B', u'\u2320', u'\u23AE', u'\u2321', u'\u239E', u'\u239F', u'\u23A0', u'\u23A4', u'\u23A5', u'\u23A6', u'\u23AB', u'\u23AC', u'\u23AD', 0,
};

// Fonts known to hold symbols whatever their \fcharset says.
constexpr const char *kSymbolFonts[] = {"Symbol", "Wingdings", "Wingdings 2", "Wingdings 3", "Webdings",
                                        "Marlett", "MT Extra", "ZapfDingbats", "Zapf Dingbats"};

// Pseudo code page numbers for the symbol pages, outside Windows' range.
constexpr int kSymbolPage = 0x10000 + 42;
constexpr int kPrivateUsePage = 0x10000 + 43;

QByteArray nameFor(int codePage)
{
    for (const auto &entry : kNames) {
        if (entry.codePage == codePage)
            return entry.name;
    }
    return "windows-" + QByteArray::number(codePage);
}

bool isMultiByte(int codePage)
{
    for (int cp : kMultiByte) {
        if (cp == codePage)
            return true;
    }
    return false;
}

} // namespace

struct RtfCodePageRegistry
{
    QMutex mutex;
    std::map<int, std::unique_ptr<RtfCodePage>> pages;
    std::map<int, bool> available;

    static RtfCodePageRegistry &instance()
    {
        static RtfCodePageRegistry registry;
        return registry;
    }

    const RtfCodePage &get(int codePage)
    {
        QMutexLocker lock(&mutex);
        auto it = pages.find(codePage);
        if (it == pages.end())
            it = pages.emplace(codePage, std::unique_ptr<RtfCodePage>(new RtfCodePage(codePage))).first;
        return *it->second;
    }
};

bool RtfCodePage::isSymbolFont(const QString &family, int charSet)
{
    if (charSet == 2)
        return true;
    for (const char *name : kSymbolFonts) {
        if (family.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool RtfCodePage::isSymbolPage() const
{
    return m_number == kSymbolPage || m_number == kPrivateUsePage;
}

const RtfCodePage &RtfCodePage::symbol(const QString &family)
{
    static const RtfCodePage symbolPage(kSymbolPage, kSymbolTable);
    static const RtfCodePage privateUsePage(kPrivateUsePage, nullptr);
    return family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0 ? symbolPage : privateUsePage;
}

RtfCodePage::RtfCodePage(int number, const char16_t *table)
    : m_number(number), m_singleByte(true)
{
    for (int b = 0; b < 0x100; ++b) {
        const char16_t mapped = table && b >= 0x20 ? table[b - 0x20] : 0;
        m_toUnicode[b] = mapped ? mapped : b < 0x20 ? char16_t(b) : char16_t(0xF000 + b);
    }
    buildReverse(0);
}

int RtfCodePage::fromCharSet(int charSet)
{
    for (const auto &entry : kCharSets) {
        if (entry.charSet == charSet)
            return entry.codePage;
    }
    return -1;
}

bool RtfCodePage::isAvailable(int codePage)
{
    if (codePage <= 0 || codePage > 65535)
        return false;
    auto &registry = RtfCodePageRegistry::instance();
    QMutexLocker lock(&registry.mutex);
    auto it = registry.available.find(codePage);
    if (it == registry.available.end()) {
        QStringDecoder decoder(nameFor(codePage).constData());
        it = registry.available.emplace(codePage, decoder.isValid()).first;
    }
    return it->second;
}

const RtfCodePage &RtfCodePage::get(int codePage)
{
    return RtfCodePageRegistry::instance().get(isAvailable(codePage) ? codePage : 1252);
}

RtfCodePage::RtfCodePage(int number)
    : m_number(number), m_singleByte(!isMultiByte(number)), m_name(nameFor(number))
{
    for (int b = 0; b < 0x80; ++b)
        m_toUnicode[b] = char16_t(b);
    if (!m_singleByte) {
        for (int b = 0x80; b < 0x100; ++b)
            m_toUnicode[b] = u'\uFFFD';
        return;
    }
    for (int b = 0x80; b < 0x100; ++b) {
        QStringDecoder decoder(m_name.constData());
        const char byte = char(b);
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        // Bytes the code page leaves undefined come back empty or as the
        // substitute control character; show them as the replacement character.
        m_toUnicode[b] = decoded.size() == 1 && decoded.at(0) != QChar(0x1A)
                             ? decoded.at(0).unicode()
                             : u'\uFFFD';
    }
    buildReverse(0x80);
}

void RtfCodePage::buildReverse(int from)
{
    m_fromUnicode.assign(0x10000, 0);
    for (int b = from; b < 0x100; ++b) {
        const char16_t u = m_toUnicode[b];
        if (u != u'\uFFFD' && m_fromUnicode[u] == 0)
            m_fromUnicode[u] = static_cast<unsigned char>(b);
    }
}

void RtfCodePage::decode(QByteArrayView bytes, QString &out) const
{
    if (m_singleByte) {
        const qsizetype start = out.size();
        out.resize(start + bytes.size());
        char16_t *dst = reinterpret_cast<char16_t *>(out.data()) + start;
        for (char c : bytes)
            *dst++ = m_toUnicode[static_cast<unsigned char>(c)];
        return;
    }
    // A lead byte without its trail byte would vanish silently; a NUL after the
    // data makes it an error the decoder shows, and the NUL is taken off again.
    QByteArray terminated;
    terminated.reserve(bytes.size() + 1);
    terminated.append(bytes).append('\0');
    QStringDecoder decoder(m_name.constData(), QStringConverter::Flag::Stateless);
    QString decoded = decoder.decode(terminated);
    if (!decoded.isEmpty() && decoded.back() == QChar(0))
        decoded.chop(1);
    // Some converters mark what they cannot decode with the substitute character.
    if (decoder.hasError() && !bytes.contains('\x1a'))
        decoded.replace(QChar(0x1A), QChar::ReplacementCharacter);
    out += decoded;
}

int RtfCodePage::fallbackByte(char16_t ch) const
{
    if (!m_singleByte)
        return ch < 0x80 ? ch : -1;
    if (ch < 0x80 && m_toUnicode[ch] == ch)
        return ch;
    const unsigned char b = m_fromUnicode[ch];
    return b ? b : -1;
}
