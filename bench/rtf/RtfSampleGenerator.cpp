/*
 * Builds RTF documents in memory by appending control words and text to a byte array. The sized
 * generator writes a header whose font, colour and list tables the later codes refer to, then adds
 * randomly formatted paragraphs until the length is reached, passing words through one helper that
 * escapes them. The two run generators draw nothing at random, so their output depends only on the
 * run count. No state carries over between calls, because the random engine is local and seeded
 * anew.
 */
#include "RtfSampleGenerator.h"

#include <QBuffer>
#include <QImage>
#include <QString>

#include <random>

namespace {

// A non-ASCII letter used here needs an entry in the table in appendWord, or it comes out as a
// question mark. Adding or removing a word changes wordCount and with it the whole generated text.
const char16_t *const kWords[] = {
    u"příliš", u"žluťoučký", u"kůň", u"úpěl", u"ďábelské", u"ódy", u"a", u"v", u"na", u"se",
    u"český", u"jazyk", u"má", u"háčky", u"čárky", u"kroužek", u"nad", u"písmenem", u"ů",
    u"dokument", u"text", u"odstavec", u"řádek", u"písmo", u"velikost", u"barva", u"tučně",
    u"kurzíva", u"podtržení", u"přeškrtnutí", u"zarovnání", u"vlevo", u"vpravo", u"uprostřed",
    u"Šumava", u"Brno", u"Ústí", u"Třeboň", u"Žďár", u"Čáslav", u"Řevnice", u"Ďáblice",
    u"počítač", u"soubor", u"uložit", u"otevřít", u"tisk", u"šifrování", u"klíč", u"heslo",
    u"2024", u"3,14", u"100 %", u"(poznámka)", u"„citát“", u"–", u"e-mail", u"jméno@example.cz",
};

void appendWord(QByteArray &out, const QString &word, bool unicodeStyle)
{
    static const QByteArray hex = "0123456789abcdef";
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if (u == '\\' || u == '{' || u == '}')
                out += '\\';
            out += char(u);
            continue;
        }
        // Windows-1250 bytes of the letters the word list uses.
        static const struct { char16_t u; unsigned char b; } table[] = {
            {u'á', 0xe1}, {u'č', 0xe8}, {u'ď', 0xef}, {u'é', 0xe9}, {u'ě', 0xec}, {u'í', 0xed},
            {u'ň', 0xf2}, {u'ó', 0xf3}, {u'ř', 0xf8}, {u'š', 0x9a}, {u'ť', 0x9d}, {u'ú', 0xfa},
            {u'ů', 0xf9}, {u'ý', 0xfd}, {u'ž', 0x9e}, {u'Č', 0xc8}, {u'Ď', 0xcf}, {u'Ř', 0xd8},
            {u'Š', 0x8a}, {u'Ú', 0xda}, {u'Ž', 0x8e}, {u'„', 0x84}, {u'“', 0x93}, {u'–', 0x96},
        };
        // 0x3f is '?', kept when the table has no entry for the character.
        int byte = 0x3f;
        for (const auto &entry : table) {
            if (entry.u == u)
                byte = entry.b;
        }
        if (unicodeStyle)
            out += "\\u" + QByteArray::number(int(u)) + "\\'" + hex.at(byte >> 4) + hex.at(byte & 15);
        else
            out += QByteArray("\\'") + hex.at(byte >> 4) + hex.at(byte & 15);
    }
}

} // namespace

QByteArray RtfSampleGenerator::generate(qsizetype bytes)
{
    std::mt19937 random(20240229);
    // Gives 0 to n-1, so n must be positive. Each call advances the one shared sequence, so an
    // added or removed draw changes everything generated after it.
    auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    constexpr int wordCount = int(sizeof kWords / sizeof *kWords);

    QByteArray out;
    out.reserve(bytes + 4096);
    out += "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1029{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}"
           "{\\f1\\froman\\fcharset238{\\*\\panose 02020603050405020304}Times New Roman;}"
           "{\\f2\\fmodern\\fcharset238 Courier New;}{\\f3\\fnil\\fcharset0 Calibri;}}\r\n"
           "{\\colortbl ;\\red192\\green0\\blue0;\\red0\\green112\\blue192;\\red0\\green128\\blue0;\\red112\\green48\\blue160;}\r\n"
           "{\\*\\generator Skribolo benchmark;}"
           "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\leveljc0\\levelfollow0\\levelstartat1"
           "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}\\fi-360\\li720}\\listid1}}"
           "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\\viewkind4\\uc1\r\n";

    // A small PNG, as hex, for the pictures that appear now and then: a real
    // one, so that a reader that shows pictures decodes it.
    QImage image(64, 64, QImage::Format_RGB32);
    // Takes 4096 draws before the first paragraph is written.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, pick(256)));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // 64 pixels at 15 twips each (96 dpi) give the goal of 960. The space after it keeps the first
    // hex digits from being read as part of that number.
    const QByteArray picture = "{\\pict\\pngblip\\picw64\\pich64\\picwgoal960\\pichgoal960 " + png.toHex() + "}";

    // The size is checked only between paragraphs, so the result overshoots by up to a whole one;
    // zero bytes gives just the header and the closing brace.
    for (int paragraph = 0; out.size() < bytes; ++paragraph) {
        if (paragraph % 200 == 199) {
            // A table of three rows and three cells.
            for (int row = 0; row < 3; ++row) {
                // Cell properties come before the \cellx they belong to: the border goes to the
                // first cell, the shading to the second. The three \cellx edges must match the
                // three cells written below.
                out += "\\trowd\\trgaph108\\clbrdrt\\brdrs\\cellx3000\\clcbpat2\\cellx6000\\cellx9000\r\n";
                for (int cell = 0; cell < 3; ++cell) {
                    out += "\\pard\\intbl ";
                    appendWord(out, QString::fromUtf16(kWords[pick(wordCount)]), false);
                    out += "\\cell ";
                }
                out += "\\row\r\n";
            }
        }
        // First reached at paragraph 500, so a short document holds no picture.
        if (paragraph % 1000 == 500)
            out += "\\pard\\qc " + picture + "\\par\r\n";
        // The empty entries leave about half of the paragraphs at the default that \pard restores.
        static const char *const alignments[] = {"", "", "", "\\qc", "\\qr", "\\qj"};
        static const char *const layouts[] = {"", "", "", "\\li720\\ri360\\fi-360", "\\sb120\\sa240\\sl276\\slmult1",
                                              "\\tx1440\\tqr\\tx4320\\tqc\\tx6000"};
        out += "\\pard";
        out += alignments[pick(6)];
        out += layouts[pick(6)];
        if (pick(10) == 0)
            out += "\\ls1\\ilvl0{\\listtext\\'95\\tab}";
        // \plain drops any font or size left over from the previous paragraph. Sizes are
        // half-points, 20 to 28, so 10 to 14 pt. The closing space is needed: without it, \fs24
        // before the word 2024 would read as \fs242024.
        out += "\\plain\\f" + QByteArray::number(pick(3)) + "\\fs" + QByteArray::number(20 + 2 * pick(5)) + ' ';
        const int words = 20 + pick(100);
        for (int w = 0; w < words; ++w) {
            const QString word = QString::fromUtf16(kWords[pick(wordCount)]);
            const bool unicodeStyle = pick(5) == 0;
            // Values 6 to 11 fall to the default, so about half of the words get no formatting of
            // their own.
            switch (pick(12)) {
            case 0:
                out += "{\\b ";
                appendWord(out, word, unicodeStyle);
                out += '}';
                break;
            case 1:
                out += "{\\i ";
                appendWord(out, word, unicodeStyle);
                out += '}';
                break;
            case 2:
                // No group here, so \cf0 has to restore the automatic colour.
                out += "\\cf" + QByteArray::number(1 + pick(4)) + ' ';
                appendWord(out, word, unicodeStyle);
                out += "\\cf0 ";
                break;
            case 3:
                out += "{\\ul\\b ";
                appendWord(out, word, unicodeStyle);
                out += "\\ul0}";
                break;
            case 5:
                if (pick(4) == 0) {
                    out += "{\\field{\\*\\fldinst HYPERLINK \"https://example.cz/\" }{\\fldrslt{\\ul\\cf2 ";
                    appendWord(out, word, unicodeStyle);
                    out += "}}}";
                } else {
                    out += pick(2) ? "{\\super " : "{\\highlight3 ";
                    appendWord(out, word, unicodeStyle);
                    out += '}';
                }
                break;
            case 4:
                // Left open on purpose of the format's rules: with no group around it, the font
                // and size last until another such change or the next \plain.
                out += "\\f" + QByteArray::number(pick(4)) + "\\fs" + QByteArray::number(16 + 2 * pick(10)) + ' ';
                appendWord(out, word, unicodeStyle);
                break;
            default:
                appendWord(out, word, unicodeStyle);
                break;
            }
            const int gap = pick(40);
            // The space after \tab and \line only ends the control word, so these replace the gap
            // between words; the struck x joins its neighbours without a space.
            out += gap == 0 ? "\\tab " : gap == 1 ? "\\line " : gap == 2 ? "{\\strike x}" : " ";
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

QByteArray RtfSampleGenerator::generateRuns(int runs)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}"
                     "{\\f1\\froman\\fcharset238 Times New Roman;}}"
                     "{\\colortbl ;\\red192\\green0\\blue0;\\red0\\green112\\blue192;}\\pard ";
    // A run takes at most 31 bytes, with \strike twice. Widening before the multiplication avoids
    // int overflow.
    out.reserve(qsizetype(runs) * 36 + 256);
    static const char *const looks[] = {"\\b", "\\i", "\\ul", "\\cf1", "\\cf2", "\\f1", "\\fs28", "\\strike"};
    for (int run = 0; run < runs; ++run) {
        // Without \plain the looks of earlier runs would pile up.
        out += "\\plain";
        out += looks[run % 8];
        out += looks[(run / 8) % 8];
        out += " slovo\\'e8 ";
    }
    out += "\\par}";
    return out;
}

QByteArray RtfSampleGenerator::generateAlternatingRuns(int runs)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\\pard ";
    rtf.reserve(qsizetype(runs) * 6 + 64);
    // Each pass writes two runs of six bytes, so an odd count is rounded up: 5 gives 6.
    for (int i = 0; i < runs; i += 2)
        rtf += "{\\b a}{\\i b}";
    rtf += "\\par}";
    return rtf;
}
