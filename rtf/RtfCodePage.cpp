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
    m_fromUnicode.assign(0x10000, 0);
    for (int b = 0x80; b < 0x100; ++b) {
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
    if (ch < 0x80)
        return ch;
    if (!m_singleByte)
        return -1;
    const unsigned char b = m_fromUnicode[ch];
    return b ? b : -1;
}
