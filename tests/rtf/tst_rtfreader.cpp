// The RTF reader against small hand-written files, each showing one pitfall
// of real-world RTF, and the malformed input it must survive.
#include "RtfTestSupport.h"

#include "rtf/RtfDocumentBuilder.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfKeptGroups.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfReader.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextList>
#include <QTextFrame>
#include <QTextTable>

using namespace RtfTest;

namespace {

// The first family of the run that formatAt() finds for the text. A run without any family gives
// an empty string, because value(0) on an empty list returns a default string instead of
// asserting, so the comparison fails with a readable message.
QString familyAt(const QTextDocument &document, const QString &text)
{
    return formatAt(document, text).fontFamilies().toStringList().value(0);
}

const QByteArray kHeader = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}";

} // namespace

// Qt Test runs each private slot as a test, and before a slot named like x it calls x_data() to
// fill the table of rows. The test then runs once per row and picks up its columns by name with
// QFETCH. A row therefore needs no code of its own: adding a case means adding a newRow. The
// expected side is text made by the support helpers, such as markup(), structure() and
// describeParagraph(), so a failure shows what was read.
class TestRtfReader : public QObject
{
    Q_OBJECT
private:
    // A plain private method and not a slot, so Qt Test does not run it by itself. It fetches
    // columns that only exist while lists() or tables() is running on its own table; as a slot it
    // would run without data and fail at the first QFETCH.
    void structures();

private Q_SLOTS:
    void fixtures_data();
    void fixtures();
    void malformed_data();
    void malformed() { fixtures(); } // RTF against markup, as fixtures, on a table of its own
    void fontTables_data();
    void fontTables();
    void sizes_data();
    void sizes();
    void colourTables_data();
    // Works because QFETCH reads the row of the running test, whichever function asks for it. The
    // table must keep the column names and types of fixtures(): "rtf" as QByteArray and "expected"
    // as QString.
    void colourTables() { fixtures(); }
    void losses_data();
    void losses();
    void paragraphs_data();
    void paragraphs();
    void characters_data();
    void characters();
    void links_data();
    void links();
    void capitals_data();
    void capitals();
    void pictures_data();
    void pictures();
    void raisedHiddenAndPageNumber();
    void lists_data();
    void lists() { structures(); }
    void listLabels_data();
    void listLabels();
    void longInterruptedLists_data();
    void longInterruptedLists();
    void tables_data();
    void tables() { structures(); }
    void deepNesting();
    void hostileNesting_data();
    void hostileNesting();
    void readsBackAsRead_data();
    void readsBackAsRead();
    void loadingLeavesNoUndoHistory();
};

// Each row: an RTF file and the document as markup (see RtfTestSupport.h).
void TestRtfReader::fixtures_data()
{
    // The names and types here must match the QFETCH lines of each function that reads the table;
    // a wrong name or type only shows when the test runs.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // The font's charset 238 selects code page 1250, where \'f8 is ř, \'9e is ž and \'9d is ť. The
    // line ends after the font table and after \par are not text, and the \par at the end adds no
    // empty paragraph, so a single paragraph comes out.
    QTest::newRow("WordPad Czech under ansicpg1250")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1029{\\fonttbl{\\f0\\fswiss\\fcharset238{\\*\\fname Arial;}Arial CE;}}\r\n"
                      "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 P\\'f8\\'edli\\'9a \\'9elu\\'9dou\\'e8k\\'fd k\\'f9\\'f2\\par\r\n}\r\n")
        << QStringLiteral("Příliš žluťoučký kůň");
    // The same two bytes read differently by the font in force: e8 f8 is čř in code page 1250 and
    // иш in 1251. Text has to be decoded before the font changes, or the first pair would take the
    // second font's code page.
    QTest::newRow("two fonts with different charsets")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset238 Arial CE;}{\\f1\\fcharset204 Arial Cyr;}}"
                      "\\f0 \\'e8\\'f8\\f1 \\'e8\\'f8\\par}")
        << QStringLiteral("čřиш");
    // Font 0 states charset 0, so e8 is è from code page 1252 although the file says 1250. Font 1
    // states no charset and falls back to the file's 1250, where e8 is č. "States 0" and "states
    // nothing" must stay two different things.
    QTest::newRow("charset 0 is 1252 whatever the ansicpg")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1 Arial;}}\\f0\\'e8\\f1\\'e8}")
        << QStringLiteral("èč");
    // Each character takes two bytes, 82 a0, 93 fa and 83 41. The second byte of the last one is
    // the plain letter A (41), not a hex escape, so the lead byte 83 has to wait for ordinary text
    // too. Decoded one by one, it would end as a replacement character and an A.
    QTest::newRow("double-byte code page, bytes decoded together")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0\\'82\\'a0\\'93\\'fa\\'83A}")
        << QStringLiteral("あ日ア");
    QTest::newRow("mac roman")
        << QByteArray("{\\rtf1\\mac \\'8a\\'9a}") << QStringLiteral("äö");
    QTest::newRow("unicode with default skip of one")
        << QByteArray("{\\rtf1 a\\u269?b\\u345\\'f8c}") << QStringLiteral("ačbřc");
    QTest::newRow("uc0 skips nothing")
        << QByteArray("{\\rtf1\\uc0 \\u269 x}") << QStringLiteral("čx");
    QTest::newRow("uc2 skips two units, hex bytes count one each")
        << QByteArray("{\\rtf1\\uc2\\u269\\'e8\\'e8x}") << QStringLiteral("čx");
    // Three units are to be skipped but only the a comes before the brace. The rest of the count
    // is dropped with the group; carried on, it would swallow the b and c outside.
    QTest::newRow("skip ends at a closing brace")
        << QByteArray("{\\rtf1{\\uc3\\u269 a}bc}") << QStringLiteral("čbc");
    QTest::newRow("uc is scoped by groups")
        << QByteArray("{\\rtf1{\\uc2 x}\\u269 ab}") << QStringLiteral("xčb");
    // Parameters are signed 16-bit numbers, so -10179 + 65536 = 55357 (D83D) and -8704 + 65536 =
    // 56832 (DE00), which together are one character, U+1F600. The fallback between the halves
    // must not part them, be it a character or a hex escape.
    QTest::newRow("negative u and surrogate pair")
        << QByteArray("{\\rtf1\\u-10179?\\u-8704?\\u55357\\'3f\\u56832\\'3f}") << QStringLiteral("😀😀");
    // A high half has to be held until what follows is known. Here it meets ordinary text, then a
    // low half comes without a high one, and the last high half is still waiting when the document
    // ends. Each must leave one U+FFFD and not vanish.
    QTest::newRow("lone surrogates become replacement characters")
        << QByteArray("{\\rtf1 a\\u55357?b\\u56832?c\\u55357?}")
        << QStringLiteral("a\uFFFDb\uFFFDc\uFFFD");
    // Exactly one space after a control word belongs to the word. After \b the second of two
    // spaces is text, and after \b0 and \i the hyphen and the semicolon end the word but are text
    // themselves.
    QTest::newRow("space delimiter consumed, other delimiters kept")
        << QByteArray("{\\rtf1\\b  two\\b0-x\\i;y\\i0\\par}") << QStringLiteral("{b| two}-x{i|;y}");
    QTest::newRow("digits after a word need the space")
        << QByteArray("{\\rtf1\\b 123\\b0  456}") << QStringLiteral("{b|123} 456");
    QTest::newRow("toggles with parameters")
        << QByteArray("{\\rtf1\\b1 a\\b0 b\\i1 c\\i0\\strike d\\strike0\\ul e\\ul0 f\\uldb g\\ulnone h\\ulwave i\\ul0 j}")
        << QStringLiteral("{b|a}b{i|c}{s|d}{u|e}f{u|g}h{u|i}j");
    QTest::newRow("groups restore formatting")
        << QByteArray("{\\rtf1 a{\\b b{\\i c}d}e}") << QStringLiteral("a{b|b}{bi|c}{b|d}e");
    QTest::newRow("plain resets character formatting only")
        << QByteArray("{\\rtf1\\qc\\b\\i\\ul\\strike a\\plain b\\par}") << QStringLiteral("<c>{bius|a}b");
    QTest::newRow("pard resets paragraph formatting only")
        << QByteArray("{\\rtf1\\qr\\b a\\par\\pard b\\par}") << QStringLiteral("<r>{b|a}\n{b|b}");
    QTest::newRow("alignments, justified when read")
        << QByteArray("{\\rtf1\\ql a\\par\\qc b\\par\\qr c\\par\\qj d\\par\\qd e\\par\\pard f}")
        << QStringLiteral("a\n<c>b\n<r>c\n<j>d\n<j>e\nf");
    // The paragraph takes the alignment in force when it ends, not the one it began with: \qc
    // comes after the a and still centres both letters.
    QTest::newRow("alignment applies to the whole paragraph at its end")
        << QByteArray("{\\rtf1 a\\qc b\\par}") << QStringLiteral("<c>ab");
    QTest::newRow("last paragraph without par keeps its alignment")
        << QByteArray("{\\rtf1 a\\par\\qr b}") << QStringLiteral("a\n<r>b");
    QTest::newRow("tab, line, no-break space and escapes")
        << QByteArray("{\\rtf1 a\\tab b\\line c\\~d\\\\\\{\\}\\par}")
        << QStringLiteral("a\tb↵c\u00A0d\\{}");
    QTest::newRow("special characters by name")
        << QByteArray("{\\rtf1\\ldblquote x\\rdblquote\\emdash\\endash\\bullet\\lquote\\rquote}")
        << QStringLiteral("“x”—–•‘’");
    QTest::newRow("final par leaves no empty paragraph")
        << QByteArray("{\\rtf1 a\\par b\\par}") << QStringLiteral("a\nb");
    // Five \par words end five paragraphs: empty, a, empty, b, empty. Only the position after the
    // last one gets no paragraph, so the result has four line breaks.
    QTest::newRow("empty paragraphs are kept")
        << QByteArray("{\\rtf1\\par a\\par\\par b\\par\\par}") << QStringLiteral("\na\n\nb\n");
    // A backslash before a line end means \par. In the second case the line end is CR LF: the CR
    // makes the paragraph and the LF after it is an ordinary line end without meaning, so there is
    // no empty paragraph between b and c.
    QTest::newRow("backslash newline is a paragraph")
        << QByteArray("{\\rtf1 a\\\nb\\\r\nc}") << QStringLiteral("a\nb\nc");
    QTest::newRow("line ends in the file are not text")
        << QByteArray("{\\rtf1 a\r\nb\nc\rd}") << QStringLiteral("abcd");
    // Only two of these groups leave a trace in the text: the picture, and the footnote, which
    // stands in its place as the mark ¤. The tables, the information, the header and footer and
    // the unknown groups must not let their words into the paragraph.
    QTest::newRow("destinations not shown, a footnote kept in its place")
        << QByteArray("{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}"
                      "{\\*\\unknowndest x}{\\*\\generator g;}{\\header h}{\\footer f}"
                      "{\\pict\\pngblip 89504e47}{\\object{\\objdata 0102}}{\\*\\themedata 00}"
                      "{\\*\\datastore 00}a{\\footnote n}b}")
        << QStringLiteral("[pict]a¤b");
    QTest::newRow("known word behind star is read")
        << QByteArray("{\\rtf1{\\upr{a}{\\*\\ud{\\u269?}}}b}") << QStringLiteral("čb");
    QTest::newRow("field result kept, instruction skipped")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt{\\ul link}}} after}")
        << QStringLiteral("{u|link} after");
    QTest::newRow("drawings show no text of theirs")
        << QByteArray("{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn wzName}{\\sv jm\\'e9no}}{\\sp{\\sn pib}{\\sv {\\pict\\emfblip 01}}}"
                      "{\\shptxt r\\u225?me\\par\\'e8ek}}{\\shprslt{\\*\\do\\dptxbxtext{\\pict\\pngblip 01} x}}}b}")
        << QStringLiteral("a[pict]b");
    QTest::newRow("hidden text kept")
        << QByteArray("{\\rtf1 a{\\v hidden}b\\v c\\v0 d{\\v\\ul e}}") << QStringLiteral("a{v|hidden}b{v|c}d{uv|e}");
    // The five raw bytes after \bin5 and its space are }{\b}, which would close the document if
    // they were parsed. In the unknown group the three bytes are }}} and the fourth brace closes
    // the group, so skipping a destination must honour \bin as well.
    QTest::newRow("bin data skipped as raw bytes")
        << QByteArray("{\\rtf1 a\\bin5 }{\\b}b{\\*\\x\\bin3 }}}}c}") << QStringLiteral("abc");
    // \bin with its data counts as one unit of the fallback. The two braces are its data and are
    // passed over together with it, and the x after them is text.
    QTest::newRow("bin inside a skipped fallback")
        << QByteArray("{\\rtf1\\u269\\bin2 }}x}") << QStringLiteral("čx");
    QTest::newRow("raw 8-bit text in the ansi code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \xe8\x9a}") << QStringLiteral("čš");
    QTest::newRow("byte-order mark before the RTF")
        << QByteArray("\xef\xbb\xbf{\\rtf1 a\\b b}") << QStringLiteral("a{b|b}");
    QTest::newRow("section break ends the paragraph")
        << QByteArray("{\\rtf1 a\\sect\\sectd b\\par}") << QStringLiteral("a\nb");
    // The font needs either charset 2 or the name Symbol to be mapped. The mapping covers letters
    // as well as high bytes: a is α and p is π. Back in font 0 the same a is an a again.
    QTest::newRow("Symbol font by charset and by name, ASCII included")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2 Symbol;}}"
                      "\\f1 a\\'b7\\'a5\\f2 p\\'b1\\f0 a}")
        << QStringLiteral("α•∞π±a");
    // Each byte is added to F000: fc gives U+F0FC and the letter J, 4a, gives U+F04A. So the
    // character still says which glyph of the symbol font it was.
    QTest::newRow("other symbol fonts to the private-use area")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Wingdings;}}\\f0\\'fcJ}") << QStringLiteral("\uF0FC\uF04A");
    // The empty strings around the cells are the paragraphs that Qt keeps before and after a
    // table. The deletion's mark has to land in the first cell, between them.
    QTest::newRow("tracked deletion stays in its table cell")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl{\\deleted a}\\cell b\\cell\\row}") << QStringLiteral("\n¤\nb\n");
    // A deletion can be a group or a toggled run; each leaves one mark ¤, whatever its length, and
    // the text around it closes up.
    QTest::newRow("tracked deletion is not text, but kept")
        << QByteArray("{\\rtf1 a{\\deleted gone}b\\deleted c\\deleted0 d}") << QStringLiteral("a¤b¤d");
    // Index 0 is the empty first entry, the automatic colour, and 7 lies past the end of the
    // table. Both show no colour, and the red must not go on over them.
    QTest::newRow("colour and automatic colour")
        << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}a\\cf1 b\\cf0 c\\cf7 d}")
        << QStringLiteral("a{#ff0000|b}cd");
}

void TestRtfReader::fixtures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const QTextDocument *document = load(rtf, this);
    QCOMPARE(markup(*document), expected);
}

// Input no rich-edit control would choke on: read what makes sense, never
// crash, hang or blow up.
void TestRtfReader::malformed_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // No brace is closed, so nothing prompts the reader to finish the last run. The end of the
    // data has to do it, with the formatting of the innermost group.
    QTest::newRow("end inside groups keeps the text")
        << QByteArray("{\\rtf1 a{\\b b{\\i c") << QStringLiteral("a{b|b}{bi|c}");
    QTest::newRow("extra closing brace ends the document")
        << QByteArray("{\\rtf1 a}} b}") << QStringLiteral("a");
    // The alphabet plus seven letters makes 33. The word has to be dropped as a whole: a reader
    // that stopped at 32 letters would leave the g in the text.
    QTest::newRow("33-letter word is ignored")
        << QByteArray("{\\rtf1 a\\abcdefghijklmnopqrstuvwxyzabcdefg b}") << QStringLiteral("ab");
    QTest::newRow("32-letter word is a word")
        << QByteArray("{\\rtf1 a\\abcdefghijklmnopqrstuvwxyzabcdef b}") << QStringLiteral("ab");
    QTest::newRow("20-digit parameter saturates")
        << QByteArray("{\\rtf1\\fs99999999999999999999 a\\u99999999999999999999 b\\f-99999999999999999999 c}")
        << QStringLiteral("abc");
    QTest::newRow("negative uc ignored")
        << QByteArray("{\\rtf1\\uc-3\\u269?x}") << QStringLiteral("čx");
    // An escape without two hex digits loses only its \' and the characters stay as text. With
    // \'4} the brace must still close the group and not be taken for the second digit.
    QTest::newRow("bad hex escape")
        << QByteArray("{\\rtf1 a\\'zzb\\'4}") << QStringLiteral("azzb4");
    QTest::newRow("backslash at the end")
        << QByteArray("{\\rtf1 a\\") << QStringLiteral("a");
    // The length is given because the literal has NUL bytes in it and would otherwise end at the
    // first. The reader drops them, but the second one ends the word \b, so the space after it is
    // no delimiter any more and stays as text.
    QTest::newRow("NUL bytes")
        << QByteArray("{\\rtf1 a\0b\\b\0 c}", 16) << QStringLiteral("ab{b| c}");
    // Neither the font's page 77777 nor the file's 0 and 99999 can be used. Both bytes then read
    // as code page 1252, in which e8 is è.
    QTest::newRow("ansicpg0 and unknown code pages")
        << QByteArray("{\\rtf1\\ansi\\ansicpg0{\\fonttbl{\\f0\\cpg77777 X;}}\\f0\\'e8\\ansicpg99999\\'e8}")
        << QStringLiteral("èè");
    QTest::newRow("bin longer than the data")
        << QByteArray("{\\rtf1 a\\bin999999 xyz") << QStringLiteral("a");
    QTest::newRow("negative bin")
        << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
    QTest::newRow("unicode out of range")
        << QByteArray("{\\rtf1\\u65536?a\\u-32769?b}") << QStringLiteral("?a?b");
    // 82 opens a two-byte character whose second byte never comes. It must leave a replacement
    // character and must not take the closing brace as its other half.
    QTest::newRow("double-byte lead byte at the end")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 a\\'82}") << QStringLiteral("a\uFFFD");
    QTest::newRow("font table without semicolons or closing brace")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial}{\\f1 Times") << QString();
    QTest::newRow("nothing after the magic")
        << QByteArray("{\\rtf") << QString();
    QTest::newRow("star at the end")
        << QByteArray("{\\rtf1 a{\\*") << QStringLiteral("a");
}

void TestRtfReader::fontTables_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("charSet");

    // The document's own group is left open so that each row can append its text and the last
    // brace. Font 1 is the default by \deff1. The groups inside the first entry hold digits and an
    // alternative name, neither of which may become part of the family name.
    const QByteArray grouped = "{\\rtf1\\deff1{\\fonttbl{\\f0\\froman\\fcharset0{\\*\\panose 02020603050405020304}Times New Roman{\\*\\falt Times};}"
                               "{\\f1\\fswiss\\fcharset238 Arial;}{\\f65535\\fnil\\fcharset204 Big Number;}}";
    QTest::newRow("grouped entry with panose and falt")
        << grouped + "\\f0 x}" << "x" << "Times New Roman" << 0;
    QTest::newRow("default font for text without f")
        << grouped + "y}" << "y" << "Arial" << 238;
    QTest::newRow("large font number")
        << grouped + "\\f65535 z}" << "z" << "Big Number" << 204;
    QTest::newRow("unknown font number uses the default")
        << grouped + "\\f7 w}" << "w" << "Arial" << 238;
    QTest::newRow("plain returns to the default font")
        << grouped + "\\f0 a\\plain v}" << "v" << "Arial" << 238;
    QTest::newRow("ungrouped entries")
        << QByteArray("{\\rtf1{\\fonttbl\\f0\\fswiss Arial;\\f1\\fcharset238 Courier New;}\\f1 q}")
        << "q" << "Courier New" << 238;
    QTest::newRow("name in the font's own code page")
        << QByteArray("{\\rtf1\\ansicpg1252{\\fonttbl{\\f0\\fcharset238 P\\'edsmo \\'8e;}}\\f0 p}")
        << "p" << "Písmo Ž" << 238;
    QTest::newRow("associated fonts do not change the font")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}\\f0\\af1\\loch\\hich\\dbch k}")
        << "k" << "Arial" << -1;
}

void TestRtfReader::fontTables()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, charSet);
    const QTextDocument *document = load(rtf, this);
    QVERIFY(document->toPlainText().endsWith(text));
    QCOMPARE(familyAt(*document, text), family);
    const QTextCharFormat format = formatAt(*document, text);
    // -1 stands for a format with no charset, as with a font entry that has no \fcharset. This
    // keeps it apart from charset 0, which is a value a file can state.
    QCOMPARE(RtfFormat::hasCharSet(format) ? RtfFormat::charSet(format) : -1, charSet);
}

void TestRtfReader::sizes_data()
{
    // \fs counts half points, so \fs21 is 10.5 points. Without a number it means the default of
    // 24, or 12 points. A value that is out of range is ignored and the size before it stays:
    // after \fs40 both \fs0 and \fs70000 leave 20 points.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<qreal>("points");

    QTest::newRow("no fs is 12 points") << QByteArray("{\\rtf1 x}") << 12.0;
    QTest::newRow("fs20") << QByteArray("{\\rtf1\\fs20 x}") << 10.0;
    QTest::newRow("half points kept") << QByteArray("{\\rtf1\\fs21 x}") << 10.5;
    QTest::newRow("fs without parameter") << QByteArray("{\\rtf1\\fs40\\fs x}") << 12.0;
    QTest::newRow("fs0 ignored") << QByteArray("{\\rtf1\\fs40\\fs0 x}") << 20.0;
    QTest::newRow("huge fs ignored") << QByteArray("{\\rtf1\\fs40\\fs70000 x}") << 20.0;
    QTest::newRow("plain resets size") << QByteArray("{\\rtf1\\fs40\\plain x}") << 12.0;
}

void TestRtfReader::sizes()
{
    QFETCH(QByteArray, rtf);
    QFETCH(qreal, points);
    const QTextDocument *document = load(rtf, this);
    QCOMPARE(formatAt(*document, QStringLiteral("x")).fontPointSize(), points);
}

void TestRtfReader::colourTables_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // The lone semicolon makes entry 0 an empty one, which means the automatic colour, so the
    // first real colour is number 1. In the next row the table starts with a colour and \cf0
    // selects that one.
    QTest::newRow("with the empty first entry")
        << QByteArray("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}\\cf1 a\\cf2 b\\cf0 c}")
        << QStringLiteral("{#0000ff|a}{#008000|b}c");
    QTest::newRow("without the empty first entry")
        << QByteArray("{\\rtf1{\\colortbl\\red0\\green0\\blue255;\\red0\\green128\\blue0;}\\cf0 a\\cf1 b c}")
        << QStringLiteral("{#0000ff|a}{#008000|b c}");
    // Black that the file states must come out as #000000, while the automatic colour leaves the
    // format without a colour. An empty entry and one of 0, 0, 0 therefore cannot be stored as the
    // same value.
    QTest::newRow("explicit black is not automatic")
        << QByteArray("{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}\\cf1 a}") << QStringLiteral("{#000000|a}");
    QTest::newRow("out-of-range index is automatic")
        << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf2 a\\cf99999999999 b}") << QStringLiteral("ab");
    QTest::newRow("last entry without semicolon")
        << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0}\\cf1 a}") << QStringLiteral("{#ff0000|a}");
    QTest::newRow("no colour table")
        << QByteArray("{\\rtf1\\cf1 a}") << QStringLiteral("a");
}

// What saving would drop: only what the document's own text lost, not what
// a table or a switched-off toggle mentions.
void TestRtfReader::losses_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // A set of RtfLoss flags held as a plain number. Each row states the whole set, so a kind
    // reported in excess fails just as one that is missing.
    QTest::addColumn<unsigned>("kinds");

    using namespace RtfLoss;
    QTest::newRow("plain formatted text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset238{\\*\\panose 0}{\\*\\falt X}Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
                      "{\\*\\generator g;}\\pard\\qc\\f0\\fs20\\cf1\\b\\i\\ul\\strike\\v0 a\\ul0\\uldb0 b\\tab\\line c\\par}")
        << unsigned(None);
    QTest::newRow("headers, footers and notes kept, a later section's too")
        << QByteArray("{\\rtf1{\\header h}{\\footerf f}a{\\footnote n}\\sect{\\header h2}b}") << unsigned(None);
    // The first header, in the row above, has a section with text after it; this one has none, so
    // there is no paragraph to keep it with and it counts as lost.
    QTest::newRow("a header of a section no paragraph follows")
        << QByteArray("{\\rtf1 a\\sect{\\header h2}}") << unsigned(HeadersFooters);
    QTest::newRow("a section the file ends with, set up but empty")
        << QByteArray("{\\rtf1 a\\sect\\sectd\\lndscpsxn}") << unsigned(None);
    QTest::newRow("a header amid a later section's text")
        << QByteArray("{\\rtf1 a\\sect b\\par c{\\header h2}d}") << unsigned(HeadersFooters);
    QTest::newRow("unknown destinations kept, but not one amid its group or unclosed")
        << QByteArray("{\\rtf1{\\*\\neznamy x}a{\\*\\jiny y}}") << unsigned(None);
    // Only a destination that opens its group can be kept as a whole. Here the group already has
    // bold text of its own before the unknown word, so keeping the group would take that text
    // along.
    QTest::newRow("unknown destination amid its group")
        << QByteArray("{\\rtf1 a{\\b b\\*\\neznamy x}}") << unsigned(Other);
    // The group's first word equals the unknown one, so comparing words is not enough to tell
    // whether the destination opened the group. What counts is where it stands.
    QTest::newRow("unknown destination amid a group that starts with the same word")
        << QByteArray("{\\rtf1{\\fl a\\*\\fl x}}") << unsigned(Other);
    // Without its closing brace the group is incomplete, and writing it back as read would leave
    // the saved file's braces unbalanced.
    QTest::newRow("unknown destination the file ends in")
        << QByteArray("{\\rtf1 a{\\*\\neznamy x") << unsigned(Other);
    QTest::newRow("picture, field, bookmark and tracked changes kept")
        << QByteArray("{\\rtf1{\\*\\revtbl{Unknown;}{A;}}{\\pict\\pngblip 00}{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}"
                      "{\\*\\bkmkstart b}{\\revised\\revauth1 x}{\\deleted\\revauthdel1 y}}")
        << unsigned(None);
    QTest::newRow("bookmark word inside a field's instruction goes with the field (found by fuzzing)")
        << QByteArray("{\\rtf1{\\field{\\fldinst\\bkmkstart}{\\fldrslt l}}}") << unsigned(None);
    QTest::newRow("footnote mark in deleted text")
        << QByteArray("{\\rtf1 a{\\deleted b\\chftn}}") << unsigned(Notes);
    // A result needs no letters to count as one: a picture, a page number or a group that shows
    // nothing will do. Compare the field without any \fldrslt further down, which is reported.
    QTest::newRow("fields whose result is a picture, a page number or a kept group")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst SHAPE}{\\fldrslt{\\pict\\pngblip\\picw1\\pich1 00}}}"
                      "{\\field{\\*\\fldinst X}{\\fldrslt\\chpgn}}{\\field{\\*\\fldinst Y}{\\fldrslt{\\*\\bkmkstart b}}}}")
        << unsigned(None);
    QTest::newRow("information group inside a kept field's instruction goes with it")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst X\\info{\\title t}}{\\fldrslt r}}}") << unsigned(None);
    QTest::newRow("field without a result")
        << QByteArray("{\\rtf1 a{\\field{\\*\\fldinst PAGE}}}") << unsigned(Fields);
    // \li and \lin state the same left indent here, and likewise \ri and \rin. Reading one from
    // the other must not count as dropping a word.
    QTest::newRow("Word's \\lin and \\rin beside \\li and \\ri are the same indents")
        << QByteArray("{\\rtf1\\li720\\ri360\\lin720\\rin360 a\\par}") << unsigned(None);
    QTest::newRow("document information in the file's own code page goes with it, escapes and all")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\info{\\title caf\\'e9}} a}") << unsigned(None);
    QTest::newRow("a numbering's text too long for a level text, cut")
        << QByteArray("{\\rtf1{\\pn\\pnlvlbody\\pndec{\\pntxtb " + QByteArray(140, 'x') + "}}a\\par}") << unsigned(Lists);
    QTest::newRow("table row height and page break")
        << QByteArray("{\\rtf1\\trowd\\trrh400\\cellx100 a\\cell\\row\\page b}") << unsigned(Tables);
    QTest::newRow("list number style Qt has not")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc22{\\leveltext\\'02\\'00.;}}\\listid1}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 a\\par}")
        << unsigned(Lists);
    QTest::newRow("hidden text, raised text, page number, a picture in its shape group")
        << QByteArray("{\\rtf1 a{\\v b}{\\up4 c}\\chpgn{\\*\\shppict{\\pict\\pngblip 00}}{\\nonshppict{\\pict\\wmetafile8 00}}}")
        << unsigned(None);
    QTest::newRow("page setup and tab leaders kept, a second section's too")
        << QByteArray("{\\rtf1\\paperw11906\\margl1134\\pard\\li720\\sa200\\tldot\\tx800 a\\sect\\sectd\\lndscpsxn b}")
        << unsigned(None);
    QTest::newRow("underlines Qt has not, languages and frames are kept")
        << QByteArray("{\\rtf1\\uldb\\lang1031 a\\pard\\absw900\\posx10 b}") << unsigned(None);
    QTest::newRow("document information and stylesheet kept")
        << QByteArray("{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}\\s0 a}") << unsigned(None);
    // A control byte would not read back as the same.
    QTest::newRow("stylesheet with a control byte in a name")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Norm\x01l;}}\\s0 a}") << unsigned(Styles);
    QTest::newRow("second stylesheet, whose numbers would mean other styles")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\stylesheet{\\s0 Jiný;}} a}") << unsigned(Styles);
    QTest::newRow("stylesheet that is not a group of its own")
        << QByteArray("{\\rtf1{\\b\\stylesheet{\\s0 Normal;}} a}") << unsigned(Styles);
    // The same group closed properly is kept, as the row with the title and the stylesheet shows.
    // Unclosed, it cannot be written back as a whole group.
    QTest::newRow("information group the file ends in")
        << QByteArray("{\\rtf1 a{\\info{\\title t}") << unsigned(Info);
    QTest::newRow("information word inside another group")
        << QByteArray("{\\rtf1 a{\\b b\\info{\\title T}} c}") << unsigned(Info);
}

void TestRtfReader::losses()
{
    QFETCH(QByteArray, rtf);
    QFETCH(unsigned, kinds);
    QTextDocument *document = load(rtf, this);
    // The losses are stored with the document by the load, so they are read here before the second
    // load replaces them.
    QCOMPARE(RtfLoss::stored(*document), kinds);
    // Loading anew starts from nothing, plain text included.
    RtfFile::load(QByteArray("x"), *document);
    QCOMPARE(RtfLoss::stored(*document), unsigned(RtfLoss::None));
}

// Each row: RTF with pictures, and the pictures as pictures() lists them. The
// sizes: a goal in twips (15 a pixel) over \\picw, which counts pixels for
// bitmaps and hundredths of a millimetre for metafiles, both scaled.
void TestRtfReader::pictures_data()
{
    // Each expected entry reads: the picture's type word, width x height in pixels, the number of
    // data bytes, and "shown" for a decoded image or "box" for a placeholder. The byte count
    // proves that the data is kept whole even where nothing can be drawn.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<unsigned>("losses");

    const QByteArray png = imageBytes("PNG", 40, 20);
    const QByteArray jpeg = imageBytes("JPEG", 30, 60);
    const QByteArray pngHex = png.toHex();
    const QByteArray pngSize = QByteArray::number(png.size());
    const QString pngBytes = QString::number(png.size());

    // 1500 twips at 15 a pixel are 100 pixels and 750 are 50. The goal wins over the 40 by 20
    // pixels of \picw and \pich.
    QTest::newRow("PNG at its goal size")
        << "{\\rtf1 a{\\pict\\pngblip\\picw40\\pich20\\picwgoal1500\\pichgoal750 " + pngHex + "}b}"
        << QStringList{"\\pngblip 100x50 " + pngBytes + " shown"} << unsigned(RtfLoss::None);
    QTest::newRow("PNG in pixels, hex broken over lines")
        << "{\\rtf1{\\pict\\pngblip\\picw40\\pich20\r\n" + pngHex.left(10) + "\r\n " + pngHex.mid(10) + "}}"
        << QStringList{"\\pngblip 40x20 " + pngBytes + " shown"} << unsigned(RtfLoss::None);
    // The goal of 900 by 1800 twips is 60 by 120 pixels; scaled by 50 and 200 percent it becomes
    // 30 by 240. The data is raw after \bin, so braces and backslashes among the JPEG's bytes must
    // not be parsed.
    QTest::newRow("JPEG scaled, in binary")
        << "{\\rtf1{\\pict\\jpegblip\\picwgoal900\\pichgoal1800\\picscalex50\\picscaley200\\bin"
               + QByteArray::number(jpeg.size()) + " " + jpeg + "}}"
        << QStringList{"\\jpegblip 30x240 " + QString::number(jpeg.size()) + " shown"} << unsigned(RtfLoss::None);
    QTest::newRow("no size: the image's own")
        << "{\\rtf1{\\pict\\pngblip " + pngHex + "}}" << QStringList{"\\pngblip 40x20 " + pngBytes + " shown"} << unsigned(RtfLoss::None);
    // The digits 0a0b of the identifier look just like picture data, and so does the 1 in the
    // property. If they were not passed over, the byte count would differ and the PNG would not
    // decode.
    QTest::newRow("shape group read, its stand-in not; identifiers and properties passed over")
        << "{\\rtf1{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn a}{\\sv 1}}}\\pngblip{\\*\\blipuid 0a0b}"
               "\\bliptag-5 " + pngHex + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}x}"
        << QStringList{"\\pngblip 40x20 " + pngBytes + " shown"} << unsigned(RtfLoss::None);
    // 2540 hundredths of a millimetre are one inch, 96 pixels, and 1270 are 48. Read as pixels, as
    // for bitmaps, the box would be over twenty times too large.
    QTest::newRow("metafile kept as a box of its declared size")
        << QByteArray("{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270 0100090000}}")
        << QStringList{"\\wmetafile8 96x48 5 box"} << unsigned(RtfLoss::None);
    QTest::newRow("EMF at its goal size")
        << QByteArray("{\\rtf1{\\pict\\emfblip\\picw100\\pich100\\picwgoal3000\\pichgoal1500 01000000}}")
        << QStringList{"\\emfblip 200x100 4 box"} << unsigned(RtfLoss::None);
    QTest::newRow("PNG that Qt cannot decode is kept too")
        << QByteArray("{\\rtf1{\\pict\\pngblip\\picwgoal300\\pichgoal150 89504e47ffff}}")
        << QStringList{"\\pngblip 20x10 6 box"} << unsigned(RtfLoss::None);
    // The width is held at 2112 pixels, which is 31680 twips or 22 inches, however large the goal
    // and the scale. The negative height is ignored and gives the default of 96. The product of
    // goal and scale must not overflow on the way to the bound.
    QTest::newRow("hostile sizes are bounded")
        << QByteArray("{\\rtf1{\\pict\\wmetafile8\\picwgoal2147483647\\pichgoal-5\\picscalex99999999 01}}")
        << QStringList{"\\wmetafile8 2112x96 1 box"} << unsigned(RtfLoss::None);
    // The z letters are skipped and the last lone digit is dropped, leaving the bytes 01 and 02.
    // With no size stated and nothing to decode, the box is 96 by 96.
    QTest::newRow("odd hex digit and garbage ignored")
        << QByteArray("{\\rtf1{\\pict\\emfblip 01zz02 0}}") << QStringList{"\\emfblip 96x96 2 box"} << unsigned(RtfLoss::None);
    // \bin announces the whole image but only 30 bytes follow. What is there is kept, and since
    // neither the file nor the cut image gives a size, the default box stands in.
    QTest::newRow("data cut off by the end of the file")
        << "{\\rtf1 a{\\pict\\pngblip\\bin" + pngSize + " " + png.left(30)
        << QStringList{"\\pngblip 96x96 30 box"} << unsigned(RtfLoss::None);
    QTest::newRow("no data, and pictures outside the text: nothing")
        << QByteArray("{\\rtf1{\\pict\\pngblip}{\\fonttbl{\\pict\\pngblip 0102}}{\\*\\listpicture{\\pict\\pngblip 01}}a}")
        << QStringList{} << unsigned(RtfLoss::None);
    QTest::newRow("drawing holding a picture: the picture at the drawing's size, in the text")
        << "{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft100\\shptop-1276\\shpright1600\\shpbottom-526{\\sp{\\sn shapeType}{\\sv 75}}"
           "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw846\\pich634 " + pngHex + "}}}{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip 0102}}}}"
           "{\\shprslt{\\*\\do\\dobxcolumn{\\pict\\pngblip 0102}}}}b}"
        << QStringList{"\\pngblip 100x50 " + pngBytes + " shown"} << unsigned(RtfLoss::None);
    QTest::newRow("other drawings are kept as written, not shown")
        << QByteArray("{\\rtf1 a{\\shp{\\*\\shpinst\\shpright100{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt v r\\'e1me\\u269?ku}}}b}")
        << QStringList{} << unsigned(RtfLoss::None);
}

void TestRtfReader::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, expected);
    QFETCH(unsigned, losses);
    QTextDocument *document = load(rtf, this);
    // The namespace is needed: inside this class the plain name pictures means the test slot and
    // hides the helper.
    QCOMPARE(RtfTest::pictures(*document), expected);
    QCOMPARE(RtfLoss::stored(*document), losses);
}

// Raised text by a distance, hidden text and the page number: shown, and
// carrying what writing them back needs.
void TestRtfReader::raisedHiddenAndPageNumber()
{
    QTextDocument *document = load("{\\rtf1\\fs20 a{\\up6 up}{\\dn4 down}{\\up0 level}{\\v\\ul h}"
                                   "Strana \\chpgn \\par}", this);
    QCOMPARE(document->toPlainText(), QStringLiteral("aupdownlevelhStrana #"));
    const QTextCharFormat up = formatAt(*document, "up"), down = formatAt(*document, "down");
    QCOMPARE(up.intProperty(RtfFormat::RaiseProperty), 6);
    QCOMPARE(up.baselineOffset(), 30.0); // 3 points of 10
    QCOMPARE(down.intProperty(RtfFormat::RaiseProperty), -4);
    QCOMPARE(down.baselineOffset(), -20.0);
    QVERIFY(!formatAt(*document, "level").hasProperty(RtfFormat::RaiseProperty));
    const QTextCharFormat hidden = formatAt(*document, "h");
    QVERIFY(hidden.boolProperty(RtfFormat::HiddenProperty));
    QCOMPARE(hidden.underlineStyle(), QTextCharFormat::SingleUnderline); // its own underline, not the mark
    QTextCursor page(document);
    // The cursor's format is that of the character before it, so at the end of the document this
    // reads the # that stands for the page number.
    page.movePosition(QTextCursor::End);
    QVERIFY(page.charFormat().boolProperty(RtfFormat::PageNumberProperty));
    QVERIFY(!formatAt(*document, "Strana").boolProperty(RtfFormat::PageNumberProperty));
}

// Each row: RTF and its paragraphs' formats beyond alignment, one per line.
void TestRtfReader::paragraphs_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("expected");

    // The numbers are twips: left, right and first-line indent, then the space before and after. A
    // paragraph with nothing to report gives an empty string, which after \pard proves that every
    // one of them was reset.
    QTest::newRow("indents and spacing")
        << QByteArray("{\\rtf1\\li720\\ri360\\fi-360\\sb120\\sa240 a\\par\\pard b}")
        << QStringList{"indent 720/360/-360 space 120/240", ""};
    // With \slmult1 the number is a share of 240, so 360 is 150 percent. With \slmult0 a positive
    // number is a least height and a negative one an exact height, hence >=300 and =300 from the
    // same figure.
    QTest::newRow("line spacing: multiple, at least, exactly, single")
        << QByteArray("{\\rtf1\\sl360\\slmult1 a\\par\\sl300\\slmult0 b\\par\\sl-300 c\\par\\pard d}")
        << QStringList{"line 150%", "line >=300", "line =300", ""};
    QTest::newRow("keep, keep with next, page break before")
        << QByteArray("{\\rtf1\\keep\\keepn a\\par\\pard\\pagebb b\\par\\pard c}")
        << QStringList{"keep keepnext", "pagebreak", ""};
    // \page ends the paragraph and marks the next one, which is how the break becomes a paragraph
    // property. The \page at the very end has no paragraph to mark and makes none, so there are
    // three and not four.
    QTest::newRow("page break starts the next paragraph on a new page")
        << QByteArray("{\\rtf1 a\\page b\\par c\\page}")
        << QStringList{"", "pagebreak", ""};
    QTest::newRow("a break next to a paragraph's end adds no paragraph")
        << QByteArray("{\\rtf1 a\\par\\page b\\par c\\page\\par d\\par}")
        << QStringList{"", "pagebreak", "", "pagebreak"};
    // \sect ends a paragraph only if one is open. After a\par it adds nothing, after b it ends the
    // b, and the \par that follows makes the empty third paragraph.
    QTest::newRow("a section's end after a paragraph's end adds none")
        << QByteArray("{\\rtf1 a\\par\\sect b\\sect\\par c\\par\\sect}") << QStringList{"", "", "", ""};
    // The three are the paragraph Qt keeps before the table, the cell and the b. The break must
    // not wait in the cell until the table is done and then fall on the b.
    QTest::newRow("a break in a table cell breaks no page after the table")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\pard\\intbl{\\page a\\cell}\\row\\pard b\\par}")
        << QStringList{"", "", ""};
    // The kind and the leader come before \tx and hold for that one stop: after the decimal stop
    // with \tlhyph at 4000, the stop at 5000 is a plain left one again.
    QTest::newRow("tab stops of each kind and their leaders")
        << QByteArray("{\\rtf1\\tx1000\\tqr\\tx2000\\tqc\\tldot\\tx3000\\tlhyph\\tqdec\\tx4000\\tx5000\\tlmdot\\tx6000 a\\tab b}")
        << QStringList{"tab0@1000 tab1@2000 tab2@3000:tldot tab3@4000:tlhyph tab0@5000 tab0@6000:tlmdot"};
    QTest::newRow("\\lin and \\rin alone")
        << QByteArray("{\\rtf1\\lin720\\rin360 a}") << QStringList{"indent 720/360/0"};
    // The paragraph takes its format when \par comes, still inside the group. The b ends outside
    // it, where the indent is gone.
    QTest::newRow("formats are scoped by groups too")
        << QByteArray("{\\rtf1{\\li500 a\\par}b\\par}") << QStringList{"indent 500/0/0", ""};
    QTest::newRow("out-of-range values ignored")
        << QByteArray("{\\rtf1\\li99999999\\tx-5 a}") << QStringList{""};
}

void TestRtfReader::paragraphs()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, expected);
    const QTextDocument *document = load(rtf, this);
    QStringList actual;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        actual << describeParagraph(block.blockFormat());
    QCOMPARE(actual, expected);
}

// Each row: RTF with an "x" and how its look reads.
void TestRtfReader::characters_data()
{
    // ul and va print the numbers of Qt's enums: underline 1 is a single line and 6 a wave,
    // alignment 1 is superscript and 2 subscript. Colour 1 is yellow and 2 blue, so the two
    // shading rows cannot pass by picking the wrong entry.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    const QByteArray head = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green255\\blue0;\\red0\\green0\\blue255;}";
    QTest::newRow("underline styles Qt draws")
        << head + "\\ul a\\uld b\\uldash c\\uldashd d\\uldashdd e\\ulwave x}" << "ul6 va0 bgnone";
    QTest::newRow("double underline falls back to single") << head + "\\uldb x}" << "ul1 va0 bgnone";
    QTest::newRow("ulnone ends any style") << head + "\\ulwave\\ulnone x}" << "ul0 va0 bgnone";
    QTest::newRow("superscript") << head + "\\super x}" << "ul0 va1 bgnone";
    QTest::newRow("subscript, then plain") << head + "\\sub\\nosupersub\\sub x}" << "ul0 va2 bgnone";
    QTest::newRow("highlight") << head + "\\highlight1 x}" << "ul0 va0 bg#ffff00";
    QTest::newRow("character shading") << head + "\\chcbpat2 x}" << "ul0 va0 bg#0000ff";
    QTest::newRow("highlight0 is none") << head + "\\highlight1\\highlight0 x}" << "ul0 va0 bgnone";
}

void TestRtfReader::characters()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const QTextDocument *document = load(rtf, this);
    const QString look = describeLook(*document, formatAt(*document, QStringLiteral("x")));
    // Only the end of the description is compared, as the rows state no font or size; on a failure
    // the whole of it is printed.
    QVERIFY2(look.endsWith(expected), qPrintable(look));
}

// Each row: RTF and its runs that are links, as "text>target".
void TestRtfReader::links_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("text");

    QTest::newRow("web link with formatted result")
        << QByteArray("{\\rtf1 see {\\field{\\*\\fldinst{\\b HYPERLINK \"https://example.cz/a?b=1\" }}{\\fldrslt{\\ul\\cf1 here}}} now}")
        << QStringList{"here>https://example.cz/a?b=1"} << "see here now";
    // The instruction escapes its backslashes, so the file's \\l is the switch \l of the field. It
    // makes the target a place in the document, shown with a #. The text after \o is a tooltip and
    // must not be taken as the target.
    QTest::newRow("link inside the document, with a tooltip switch")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \\\\l \"kapitola\" \\\\o \"tip\"}{\\fldrslt Kapitola}}}")
        << QStringList{"Kapitola>#kapitola"} << "Kapitola";
    QTest::newRow("unquoted target")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK http://x.cz }{\\fldrslt x}}}")
        << QStringList{"x>http://x.cz"} << "x";
    // A page number field is no link, and neither is HYPERLINK without a target. Their results
    // stay as plain text.
    QTest::newRow("other fields keep their result, not as a link")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt y}}}")
        << QStringList{} << "7y";
    // The instruction inherits the symbol font, in which HYPERLINK would turn into Greek letters
    // and no longer be recognised. It is read as ordinary text, while the result b still becomes
    // β.
    QTest::newRow("instruction after a symbol-font run is still words")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 a{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt b}}}")
        << QStringList{"β>http://x"} << "αβ";
    // The link has to be undone when its field closes: the B between the two fields carries no
    // target, and the C takes the second one, not the first.
    QTest::newRow("link ends with its field")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"a\"}{\\fldrslt A}}B{\\field{\\*\\fldinst HYPERLINK \"c\"}{\\fldrslt C}}}")
        << QStringList{"A>a", "C>c"} << "ABC";
}

void TestRtfReader::links()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, links);
    QFETCH(QString, text);
    const QTextDocument *document = load(rtf, this);
    QCOMPARE(document->toPlainText(), text);
    QStringList found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Walks the runs of equal formatting, so a link whose result changed its look midway would
        // be listed once for each run.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                found << it.fragment().text() + QLatin1Char('>') + it.fragment().charFormat().anchorHref();
        }
    }
    QCOMPARE(found, links);
    // Only the bit for fields is tested here, as other kinds of loss are not what these rows are
    // about.
    QCOMPARE(RtfLoss::stored(*document) & RtfLoss::Fields, 0u);
}

void TestRtfReader::capitals_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("capitalization");
    QTest::newRow("caps") << QByteArray("{\\rtf1\\caps x}") << int(QFont::AllUppercase);
    QTest::newRow("small caps") << QByteArray("{\\rtf1\\scaps x}") << int(QFont::SmallCaps);
    QTest::newRow("caps off") << QByteArray("{\\rtf1\\caps\\caps0 x}") << int(QFont::MixedCase);
    QTest::newRow("plain ends them") << QByteArray("{\\rtf1\\scaps\\plain x}") << int(QFont::MixedCase);
}

void TestRtfReader::capitals()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, capitalization);
    const QTextDocument *document = load(rtf, this);
    // The text is still looked up as a lower-case x: capitals are a property of the format and the
    // letters stay as typed.
    QCOMPARE(int(formatAt(*document, QStringLiteral("x")).fontCapitalization()), capitalization);
}

// RTF against the lists and tables it makes, as structure() shows them.
void TestRtfReader::structures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, expected);
    const QTextDocument *document = load(rtf, this);
    // Prints the whole structure first, because a failed comparison of two lists names only the
    // first entry that differs, and a table that came out wrong can seldom be understood from one
    // line.
    if (structure(*document) != expected)
        qDebug().noquote() << structure(*document).join(QLatin1Char('\n'));
    QCOMPARE(structure(*document), expected);
    QCOMPARE(RtfLoss::stored(*document), unsigned(RtfLoss::None));
}

namespace {

// A list table with a numbered list (1. a) b)) and a bulleted one.
const QByteArray kLists =
    "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
    "{\\*\\listtable{\\list\\listtemplateid5{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
    "{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01);}"
    "{\\levelnumbers\\'01;}\\fi-360\\li1080}{\\listname ;}\\listid7}"
    "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}\\f1}{\\listlevel\\levelnfc23{\\leveltext\\'01o;}}"
    "{\\listlevel\\levelnfc23{\\leveltext\\'01{\\uc1\\u-3929 ?};}\\f2}\\listid9}}"
    "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid9\\listoverridecount0\\ls2}}";

} // namespace

void TestRtfReader::lists_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("expected");

    // The lower level counts b 1 and c 2, then starts again at 1 for e because d, an item above
    // it, came between. The upper level goes on to 3 at f across the plain paragraph. The labels
    // in \listtext are dropped, whether they come before \pard or after \ls; kept, they would show
    // each number twice.
    QTest::newRow("numbered, a level below restarting after each item above")
        << kLists + "{\\listtext 1.\\tab}\\pard\\ls1 a\\par{\\listtext a)\\tab}\\pard\\ls1\\ilvl1 b\\par"
                    "\\pard\\ls1\\ilvl1{\\listtext b)\\tab}c\\par\\pard\\ls1 d\\par\\pard\\ls1\\ilvl1 e\\par"
                    "\\pard plain\\par\\pard\\ls1 f\\par}"
        << QStringList{"decimal@0 #1 \"a\"", "alpha@1 #1 \"b\"", "alpha@1 #2 \"c\"", "decimal@0 #2 \"d\"",
                       "alpha@1 #1 \"e\"", "\"plain\"", "decimal@0 #3 \"f\""};
    // The level texts decide the style: character 8226 is a disc, the letter o a ring, and -3929 +
    // 65536 = 61607 (F0A7), a symbol-font character, a square.
    QTest::newRow("bullets: disc, ring, square by their characters")
        << kLists + "\\pard\\ls2 a\\par\\pard\\ls2\\ilvl1 b\\par\\pard\\ls2\\ilvl2 c\\par}"
        << QStringList{"disc@0 #1 \"a\"", "circle@1 #1 \"b\"", "square@2 #1 \"c\""};
    QTest::newRow("a list paragraph inside a table cell")
        << kLists + "\\trowd\\cellx2000\\pard\\intbl\\ls2 a\\cell\\row\\pard b}"
        << QStringList{"\"\"", "table 1x1", "  cell 0,0", "    disc@0 #1 \"a\"", "\"b\""};
    // Here each paragraph states its numbering in full, with \pnstart1 each time. The b is 2 all
    // the same: equal definitions in a row are one list, and the start does not begin it anew.
    QTest::newRow("older numbering: \\pn groups, \\pntext labels dropped")
        << QByteArray("{\\rtf1{\\pntext 1.\\tab}\\pard{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart1{\\pntxta .}}a\\par"
                      "{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart1{\\pntxta .}}b\\par"
                      "{\\pntext\\'b7\\tab}\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}c\\par"
                      "\\pard{\\*\\pn\\pnlvlbody\\pnlcltr}d\\par}")
        << QStringList{"ROMAN@0 #1 \"a\"", "ROMAN@0 #2 \"b\"", "disc@0 #1 \"c\"", "alpha@0 #1 \"d\""};
    // Nothing defines \ls4 and the second paragraph has no \pn at all. Dropping the label as usual
    // would lose words that no list replaces, so it stays, tab included.
    QTest::newRow("a label without a list it belongs to stays text")
        << QByteArray("{\\rtf1{\\listtext 1.\\tab}\\pard\\ls4 a\\par{\\pntext *\\tab}\\pard b\\par}")
        << QStringList{"\"1.\ta\"", "\"*\tb\""};
}

// The label each paragraph shows, as read and once saved and read again.
void TestRtfReader::listLabels_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("labels");

    // The first byte of a level text is its length, and the bytes 00, 01 and 02 stand for the
    // number of that level. So \'04\'00.\'01. is four characters, and gives "1.2." at the second
    // item of the first heading. The third level has no dot at its end and counts in Roman
    // numerals: "2.1.ii".
    QTest::newRow("levels showing the numbers above them")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
                      "{\\listlevel\\levelnfc0{\\leveltext\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}}"
                      "{\\listlevel\\levelnfc2{\\leveltext\\'05\\'00.\\'01.\\'02;}{\\levelnumbers\\'01\\'03\\'05;}}\\listid7}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par"
                      "\\pard\\ls1\\ilvl1 c\\par\\pard\\ls1\\ilvl2 d\\par\\pard\\ls1 e\\par\\pard\\ls1\\ilvl1 f\\par"
                      "\\pard\\ls1\\ilvl2 g\\par\\pard\\ls1\\ilvl2 h\\par}")
        << QStringList{"1.", "1.1.", "1.2.", "1.2.i", "2.", "2.1.", "2.1.i", "2.1.ii"};
    // The b has no \pn of its own but continues the numbering, because the paragraph format goes
    // on until \pard. \pntxtb and \pntxta are the text before and after the number, which gives
    // "(a)". The d after \pard has no label.
    QTest::newRow("older numbering of each paragraph")
        << QByteArray("{\\rtf1{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\fi-360\\li720 a\\par"
                      "{\\pntext 2.\\tab}b\\par\\pard{\\pntext (a)\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxtb (}{\\pntxta )}}c\\par"
                      "\\pard d\\par}")
        << QStringList{"1.", "2.", "(a)", ""};
    // These paragraphs belong to a list whose level text has length 0, so the label is empty. The
    // \listtext still carries a tab, and that must not reach the text.
    QTest::newRow("headings in an outline list that shows no number")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc255{\\leveltext \\'00;}{\\levelnumbers;}\\fi0\\li0}"
                      "{\\listlevel\\levelnfc255{\\leveltext \\'00;}{\\levelnumbers;}\\fi0\\li0}\\listid1}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
                      "\\pard{\\listtext\\pard\\plain \\tab}\\ls1\\outlinelevel0 a\\par"
                      "\\pard{\\listtext\\pard\\plain \\tab}\\ls1\\ilvl1\\outlinelevel1 b\\par}")
        << QStringList{"", ""};
    // Both overrides name list 7. The first brings a level of its own, a letter in brackets, and
    // the second does not. The replacement must not be written into the list itself, or the b
    // would show "(b)" or "(a)" instead of "1.".
    QTest::newRow("an override's own level replaces the list's, for its paragraphs only")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid7}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount1{\\lfolevel\\listoverrideformat"
                      "{\\listlevel\\levelnfc4{\\leveltext\\'03(\\'00);}{\\levelnumbers\\'02;}}}\\ls1}"
                      "{\\listoverride\\listid7\\listoverridecount0\\ls2}}\\pard\\ls1 a\\par\\pard\\ls2 b\\par}")
        << QStringList{"(a)", "1."};
    QTest::newRow("older numbering beside a list the file does not define")
        << QByteArray("{\\rtf1\\pard\\ls3{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}{\\pntext 1.\\tab}a\\par}") << QStringList{"1."};
}

void TestRtfReader::listLabels()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, labels);
    const QTextDocument *document = load(rtf, this);
    // The second document is read from what saving the first one wrote, so the loop below demands
    // the same labels of the writer as of the reader.
    const QTextDocument *again = load(RtfFile::save(*document), this);
    for (const QTextDocument *read : {document, again}) {
        QStringList shown;
        // A paragraph in no list counts as an empty label. The loop visits every paragraph, so the
        // list of labels also checks their number.
        for (QTextBlock block = read->begin(); block.isValid(); block = block.next())
            shown << (block.textList() ? block.textList()->itemText(block) : QString());
        QCOMPARE(shown, labels);
        // None of these rows has a tab in its text, so one found here is the rest of a label that
        // was not dropped.
        QVERIFY(!read->toPlainText().contains(QLatin1Char('\t')));
        QCOMPARE(RtfLoss::stored(*read) & RtfLoss::Lists, 0u);
    }
}

void TestRtfReader::longInterruptedLists_data()
{
    // The word that puts a paragraph into one of the two lists of kLists: 1 is the numbered one
    // and 2 the bulleted one.
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("numbered");
    QTest::newRow("numbered") << QByteArray("\\ls1") << true;
    QTest::newRow("bulleted") << QByteArray("\\ls2") << false;
}

// A long list with other paragraphs between its items, as large documents
// have: numbers go on across the interruptions, and saved it is still one
// list of the file, however Qt holds it.
void TestRtfReader::longInterruptedLists()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, numbered);
    constexpr int Items = 300;
    // kLists leaves the document's group open; the brace added after the loop closes it.
    QByteArray rtf = kLists;
    for (int i = 0; i < Items; ++i)
        rtf += "\\pard" + list + " item\\par\\pard between\\par";
    rtf += '}';
    // The checks run twice: on the file as built, and on the file that saving it gives, to show
    // that the writer's output also reads back as one list.
    for (const QByteArray &source : {rtf, RtfFile::save(*load(rtf, this))}) {
        const QTextDocument *document = load(source, this);
        QList<QTextBlock> items;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block.textList())
                items.append(block);
        }
        QCOMPARE(items.size(), Items);
        const QTextBlock &last = items.constLast();
        QCOMPARE(last.textList()->format().style(),
                 numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        // The last label must be "300." although a plain paragraph stood before each item but the
        // first. Numbers starting anew after an interruption would end at "1.".
        if (numbered)
            QCOMPARE(last.textList()->itemText(last), QStringLiteral("%1.").arg(Items));
        const QByteArray saved = RtfFile::save(*document);
        // One override means one list in the saved file. The bulleted list came in as \ls2 and is
        // looked for as \ls1 as well, since the file written numbers only the lists the document
        // uses.
        QCOMPARE(saved.count("{\\listoverride\\"), 1);
        QCOMPARE(saved.count("\\ls1"), Items + 1); // and once in the override
    }
}

void TestRtfReader::tables_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("rows, several paragraphs and an empty cell")
        << QByteArray("{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000\\cellx3000"
                      "\\pard\\intbl a\\par a2\\cell\\pard\\intbl\\cell b\\cell\\row"
                      "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl c\\cell d\\cell e\\cell\\row\\pard after\\par}")
        << QStringList{"\"before\"", "table 2x3", "  cell 0,0", "    \"a\"", "    \"a2\"", "  cell 0,1", "    \"\"",
                       "  cell 0,2", "    \"b\"", "  cell 1,0", "    \"c\"", "  cell 1,1", "    \"d\"",
                       "  cell 1,2", "    \"e\"", "\"after\""};
    // The bold x comes before \intbl, when nothing yet says that the paragraph is in a table, so
    // it has to move into the cell once that is known. The same goes for the footnote's number and
    // mark, which give "1¤c". The second row begins with such a paragraph and becomes a table of
    // its own, with an empty paragraph between.
    QTest::newRow("words before \\intbl in a run of their own stay in the cell, a footnote's too")
        << QByteArray("{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000\\pard{\\b x }\\intbl a\\cell b\\cell\\row"
                      "\\trowd\\cellx1000\\pard{\\super\\chftn}{\\footnote n}\\intbl c\\cell\\row\\pard after\\par}")
        << QStringList{"\"before\"", "table 1x2", "  cell 0,0", "    \"x a\"", "  cell 0,1", "    \"b\"", "\"\"",
                       "table 1x1", "  cell 0,0", "    \"1\u00a4c\"", "\"after\""};
    // The cells are already complete when \trowd states their edges, so the table can only be
    // settled at \row.
    QTest::newRow("row stated after its cells; Qt keeps a paragraph before a table")
        << QByteArray("{\\rtf1\\pard\\intbl a\\cell b\\cell\\pard\\trowd\\cellx1000\\cellx2000\\row}")
        << QStringList{"\"\"", "table 1x2", "  cell 0,0", "    \"a\"", "  cell 0,1", "    \"b\"", "\"\""};
    // All edges of the rows together make the columns, here 1000, 2000 and 3000. The d runs from
    // 1000 to 3000 and so spans two columns without any merge word. A cell merged into the one
    // before it still has its own \cell, which is read and leaves no text.
    QTest::newRow("merged across: \\clmgf and wider cells; down: \\clvmgf; backgrounds")
        << QByteArray("{\\rtf1{\\colortbl;\\red255\\green204\\blue0;}"
                      "\\trowd\\clmgf\\clcbpat1\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl a\\cell\\cell b\\cell\\row"
                      "\\trowd\\clvmgf\\cellx1000\\cellx3000\\pard\\intbl c\\cell d\\cell\\row"
                      "\\trowd\\clvmrg\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl\\cell e\\cell f\\cell\\row}")
        << QStringList{"\"\"", "table 3x3", "  cell 0,0 span 1x2 bg #ffcc00", "    \"a\"", "  cell 0,2", "    \"b\"",
                       "  cell 1,0 span 2x1", "    \"c\"", "  cell 1,1 span 1x2", "    \"d\"",
                       "  cell 2,1", "    \"e\"", "  cell 2,2", "    \"f\"", "\"\""};
    // \clshdng counts hundredths of a percent. 15 percent black over white leaves 255 x 0.85 =
    // 216, d8. Half red over white gives ff7f7f, and a quarter of black over blue 255 x 0.75 =
    // 191, bf. Fractions are cut off, not rounded.
    QTest::newRow("shading: a share of the pattern colour, black if none, over the background, white if none")
        << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                      "\\trowd\\clshdng1500\\cellx1000\\clcfpat1\\clshdng5000\\cellx2000\\clshdng2500\\clcbpat2\\cellx3000"
                      "\\pard\\intbl a\\cell b\\cell c\\cell\\row}")
        << QStringList{"\"\"", "table 1x3", "  cell 0,0 bg #d8d8d8", "    \"a\"", "  cell 0,1 bg #ff7f7f", "    \"b\"",
                       "  cell 0,2 bg #0000bf", "    \"c\"", "\"\""};
    // After \cell the next paragraph belongs to the row although no \intbl says so. The b, the
    // footnote's number and its mark must all land in the second cell.
    QTest::newRow("the paragraph after a cell is of the row until \\pard: a footnote between cells stays")
        << QByteArray("{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000 a\\cell b{\\chftn{\\footnote n}}\\cell\\row"
                      "\\pard after\\par}")
        << QStringList{"\"before\"", "table 1x2", "  cell 0,0", "    \"a\"", "  cell 0,1", "    \"b1\u00a4\"", "\"after\""};
    // The inner table's row definition comes after its cells, in \nesttableprops. \nonesttables
    // holds the same words for readers without nested tables, and reading it would double x and y.
    // The empty paragraph after the inner table is the one that the outer \cell ends.
    QTest::newRow("nested table: cells, then its row in \\nesttableprops; fallback skipped")
        << QByteArray("{\\rtf1\\trowd\\cellx3000\\cellx6000\\pard\\intbl outer\\par"
                      "\\pard\\intbl\\itap2 x\\nestcell y\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
                      "{\\nonesttables x y\\par}\\pard\\intbl\\cell z\\cell\\row\\pard after}")
        << QStringList{"\"\"", "table 1x2", "  cell 0,0", "    \"outer\"", "    table 1x2", "      cell 0,0", "        \"x\"",
                       "      cell 0,1", "        \"y\"", "    \"\"", "  cell 0,1", "    \"z\"", "\"after\""};
    // Nothing closes the outer cell or row, so the end of the file must do it. The empty
    // paragraphs around the inner table are the ones Qt keeps on either side of a table.
    QTest::newRow("nested table opening its cell, and closing the file")
        << QByteArray("{\\rtf1\\pard\\intbl\\itap2 x\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}")
        << QStringList{"\"\"", "table 1x1", "  cell 0,0", "    \"\"", "    table 1x1", "      cell 0,0", "        \"x\"",
                       "    \"\"", "\"\""};
    // One edge is defined, so the empty second cell has no column and makes none. The b then
    // starts another row by the same definition, and is a row although the file ends without \row.
    QTest::newRow("cells without \\intbl or \\row, and a \\cell past the definition")
        << QByteArray("{\\rtf1\\trowd\\cellx1000 a\\cell\\cell\\row b\\cell}")
        << QStringList{"\"\"", "table 2x1", "  cell 0,0", "    \"a\"", "  cell 1,0", "    \"b\"", "\"\""};
}

void TestRtfReader::deepNesting()
{
    // Past the kept depth the groups share one state; the text still arrives,
    // and the formatting of the shallower groups comes back as they close.
    const int depth = 100000;
    // The b after the closed braces is the real check: every one of them must be counted, also
    // past the kept depth, or the bold would end too early or run on into the c.
    QByteArray rtf = "{\\rtf1 a{\\b ";
    rtf += QByteArray(depth, '{') + "x" + QByteArray(depth, '}');
    rtf += "b}c}";
    const QTextDocument *document = load(rtf, this);
    QCOMPARE(markup(*document), QStringLiteral("a{b|xb}c"));

    const QTextDocument *unclosed = load("{\\rtf1 " + QByteArray(depth, '{') + "y", this);
    QCOMPARE(unclosed->toPlainText(), QStringLiteral("y"));

    // Tables inside tables past the kept depth put their text in the deepest.
    const QTextDocument *tables = load("{\\rtf1\\pard\\intbl\\itap" + QByteArray::number(depth) + " x\\nestcell"
                                           + "\\pard\\intbl\\itap40 y\\nestcell\\nestrow\\pard\\intbl\\itap41 z\\row}",
                                       this);
    qsizetype levels = 0;
    // structure() indents each table by four spaces for each one around it, so the position of the
    // t gives the level: 0 is level 1 and 4 is level 2. Lines of text begin with a quotation mark
    // after the indent and cannot be taken for a table.
    for (const QString &line : structure(*tables)) {
        if (line.trimmed().startsWith(QLatin1String("table ")))
            levels = std::max(levels, line.indexOf(QLatin1Char('t')) / 4 + 1);
    }
    // The depth is held exactly at the limit, neither passing it nor giving up the nesting that is
    // allowed.
    QCOMPARE(levels, RtfDocumentBuilder::MaxTableDepth);
    for (const char *text : {"x", "y", "z"})
        QVERIFY(tables->toPlainText().contains(QLatin1String(text)));
}

// A style's formatting applies where the paragraph or run states none of
// its own, and a heading style shows as a heading.
// Each level of a table inside a table doubles Qt's layout: a few bytes
// asking for dozens must not stop the window. The levels past the kept
// ones are text of the deepest, and saving says so.
void TestRtfReader::hostileNesting_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("64 levels") << QByteArray("{\\rtf1{\\itap64 x\\par}}");
    QTest::newRow("largest parameter") << QByteArray("{\\rtf1{\\itap2147483647 x\\par}}");
    QTest::newRow("nested cells past the cap")
        << QByteArray("{\\rtf1\\pard\\intbl\\itap12 x\\nestcell{\\*\\nesttableprops\\trowd\\cellx900\\nestrow}\\row}");
}

void TestRtfReader::hostileNesting()
{
    QFETCH(QByteArray, rtf);
    const QTextDocument *document = load(rtf, this);
    int deepest = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        int depth = 0;
        // Climbs from the paragraph's frame to the outermost one, which has no parent and is not
        // counted. Frames that are not tables add nothing to the depth.
        for (QTextFrame *frame = document->frameAt(block.position()); frame && frame->parentFrame();
             frame = frame->parentFrame())
            depth += qobject_cast<QTextTable *>(frame) ? 1 : 0;
        deepest = std::max(deepest, depth);
    }
    QCOMPARE(deepest, RtfDocumentBuilder::MaxTableDepth);
    QVERIFY(document->toPlainText().contains(QLatin1Char('x')));
    // Exactly the tables flag: flattening the levels past the limit is reported, and nothing else
    // may be.
    QCOMPARE(RtfLoss::stored(*document), unsigned(RtfLoss::Tables));
}

// Inputs that fuzzing found read back otherwise once saved: our own file
// must read back to the same text with nothing more to lose, and save the
// same again.
void TestRtfReader::readsBackAsRead_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("row words inside a field's instruction in a cell")
        << QByteArray("{\\rtf1{\\intbl\\cell{\\fldinst\\trowd\\cellx}\\cell\\fldrslt\\}}");
    QTest::newRow("list label inside a field's instruction")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst X{\\listtext 1.}}{\\fldrslt r}}\\par b}");
    // The NUL is added as a character of its own, because a literal with one inside would end
    // there.
    QTest::newRow("8-bit and NUL bytes inside a field's instruction")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst X\xe9") + '\0' + "Y}{\\fldrslt r}}}";
    QTest::newRow("8-bit bytes inside a kept group") << QByteArray("{\\rtf1 a{\\*\\neznamy \xe9}b}");
    QTest::newRow("deleted text in fonts and colours the tables lack")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Wingdings;}}{\\f1 s}{\\deleted\\f2\\cf3 abc}}");
    // The numbers in a deletion refer to the tables in force where it stands: \f1 is Courier for
    // the first and Wingdings for the second, and \chcbpat2 means an entry that the later colour
    // table no longer has.
    QTest::newRow("deleted text under a second colour table and a font defined again")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}"
                      "{\\deleted\\chcbpat2\\f1 s}{\\colortbl;}{\\fonttbl{\\f1 Wingdings;}}{\\deleted\\f1 t}}");
    QTest::newRow("a \\pard among a drawing's words, the drawing in a cell")
        << QByteArray("{\\rtf1{\\\\{\\shp{{\\}}}\\pard\\e}\\cell}");
    QTest::newRow("a row of more cells than the furthest edge a file may state leaves room for")
        << QByteArray("{\\rtf1 " + QByteArray("\\cell ").repeated(100) + "a}");
    QTest::newRow("a \\pard among the words of a drawing that is a picture, the picture in a cell")
        << QByteArray("{\\rtf1 t{\\shp{\\pict3i1c}\\pard}\\cell}");
    // Both edges lie at the same place, so the second cell has no width, and the third has no edge
    // at all. There is no room left to put them further right, yet the file written has to give
    // the same text again.
    QTest::newRow("cells past an edge at the furthest a file may state")
        << QByteArray("{\\rtf1\\trowd\\cellx126720\\cellx126720\\pard\\intbl a\\cell\\cell\\cell\\row}");
    // The paragraph goes on in further blocks before \cell takes it into a
    // table: the one before it must stay a paragraph of its own.
    QTest::newRow("a paragraph of many runs that \\cell takes into a table")
        << QByteArray("{\\rtf1 a\\par b\\par " + QByteArray("x{\\b y}").repeated(300) + "\\cell\\row}");
    QTest::newRow("a kept group before any text, in a table's cell")
        << QByteArray("{\\rtf1\\par{\\*\\kl}\\cell}");
    QTest::newRow("a field inside a style's definition")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} Normal;}}a}");
    QTest::newRow("a section's end after an empty paragraph")
        << QByteArray("{\\rtf1 \\par\\sect a}");
    // The list's only other paragraph goes with the cut: Qt deletes the list.
    QTest::newRow("a list paragraph that \\cell takes into a table")
        << QByteArray("{\\rtf1{\\pn}\\par a{\\b b}\\cell}");
    QTest::newRow("document information inside a style's definition")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0{\\info{\\title T}} Normal;}}a}");
    QTest::newRow("document information under a code page the file changes later")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1250{\\info{\\title caf\\'e9}}\\ansicpg1252{\\*\\bkmkstart b}a}");
    QTest::newRow("field and list label inside a kept drawing's text box")
        << QByteArray("{\\rtf1 a{\\shp{\\*\\shpinst{\\shptxt{\\listtext 1.}{\\field{\\*\\fldinst X}{\\fldrslt}}}}}b}");
    // The override for \ls1 stands in a place that is not read as a table, while the list it names
    // is defined properly later. Writing the field back must not bring that override to life in
    // the saved file.
    QTest::newRow("list table inside a field's instruction")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}}{\\fldrslt r}}"
                      "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid1}}\\pard\\ls1 a\\par}");
}

void TestRtfReader::readsBackAsRead()
{
    QFETCH(QByteArray, rtf);
    const QTextDocument *document = load(rtf, this);
    const QByteArray saved = RtfFile::save(*document);
    const QTextDocument *again = load(saved, this);
    QCOMPARE(again->toPlainText(), document->toPlainText());
    // The input itself may lose something, and which kind is not checked here. What was written
    // must lose nothing more when it is read.
    QCOMPARE(RtfLoss::stored(*again), unsigned(RtfLoss::None));
    QVERIFY2(RtfKeptGroups::isSevenBit(saved), saved.constData());
    const QByteArray resaved = RtfFile::save(*again);
    // The second and third save must be equal byte for byte. The first is not compared, as reading
    // it may still settle details of the layout.
    QCOMPARE(RtfFile::save(*load(resaved, this)), resaved);
    // Kept groups go back as they came: what they say stays what it was.
    const auto kept = [](const QByteArray &rtf) {
        QStringList groups;
        for (const auto &match : QRegularExpression(QStringLiteral("\\{\\\\plain\\\\uc1[^}]*\\}")).globalMatch(QString::fromLatin1(rtf)))
            groups += match.captured();
        return groups;
    };
    QCOMPARE(kept(resaved), kept(saved));
}

void TestRtfReader::loadingLeavesNoUndoHistory()
{
    QTextDocument document;
    // Gives the document content of its own first, so that the load has something to replace and a
    // history it could have left behind.
    document.setPlainText(QStringLiteral("old text"));
    RtfFile::load(QByteArray("{\\rtf1 a\\par b}"), document);
    QCOMPARE(document.toPlainText(), QStringLiteral("a\nb"));
    QVERIFY(!document.isUndoAvailable());
    // An empty history must not come from undo being left switched off: the user's first edit
    // after loading has to be undoable.
    QVERIFY(document.isUndoRedoEnabled());
}

// Provides main() with the application object that fonts and documents need. The moc file is
// included below because the class with Q_OBJECT is declared in a .cpp file, so its generated code
// must be compiled where the class is visible.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
