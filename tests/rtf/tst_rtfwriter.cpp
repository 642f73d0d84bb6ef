// The RTF writer: the shape of what it writes, and documents that come back
// unchanged, block by block and fragment by fragment, after a write and a read.
#include "RtfTestSupport.h"

#include "rtf/RtfFile.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfWriter.h"

#include <QRegularExpression>
#include <QTest>

using namespace RtfTest;

using DocumentMaker = std::function<void(QTextDocument &)>;
// Lets a function that builds a document travel as a test column: addColumn() and QFETCH need a
// type Qt's meta-type system knows. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(DocumentMaker)

namespace {

Look bold()
{
    Look look;
    look.bold = true;
    return look;
}

// Qt::black given here is a colour like others and earns an entry in the colour table; a Look
// whose colour is left alone means the automatic colour.
Look coloured(QColor colour)
{
    Look look;
    look.colour = colour;
    return look;
}

// With charSet left at -1 the look names no character set, and the writer then puts \fcharset238,
// as for Courier New in keptGroupsKeepTheirTables(). A set that is given goes out as it is, such
// as 204 in tablesHoldOnlyWhatIsUsed().
Look font(const QString &family, qreal size, int charSet = -1)
{
    Look look;
    look.family = family;
    look.size = size;
    look.charSet = charSet;
    return look;
}

} // namespace

// Two kinds of proof recur. Searches in the written bytes pin the wording other readers depend on.
// Loading those bytes and saving again must give the same bytes, which catches a change that would
// otherwise add up from one save to the next.
class TestRtfWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shape();
    void escapes_data();
    void escapes();
    void tablesHoldOnlyWhatIsUsed();
    void documentSettingsKept();
    void pastedPicturesAreNamed();
    void picturesKeepTheirBytes();
    void picturesKeepOnlyWords_data();
    void picturesKeepOnlyWords();
    void pastedPicturesAreWritten_data();
    void pastedPicturesAreWritten();
    void roundTrip_data();
    void roundTrip();
    void keptGroups_data();
    void keptGroups();
    void keptGroupsSurviveEdits();
    void keptGroupsKeepTheirTables();
    void structures_data();
    void structures();
};

// Pins the frame around the text: the exact header, where lines may break, and how characters
// outside ASCII are spelled. A deliberate change to the header has to be made here and in
// keptGroupsKeepTheirTables(), which compares the whole start of a file too.
void TestRtfWriter::shape()
{
    QTextDocument document;
    DocumentBuilder(document)
        .paragraph().run(QStringLiteral("Příliš žluťoučký kůň 😀"), bold())
        .paragraph(Qt::AlignHCenter).run(QStringLiteral("x"));
    const QByteArray rtf = RtfFile::save(document);

    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1029\\uc1{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}}{\\colortbl ;}\\viewkind4"),
             rtf.constData());
    QVERIFY(rtf.endsWith("\\par\r\n}"));
    for (char c : rtf)
        QVERIFY2(uchar(c) < 0x80, "the output is 7-bit");
    // Lines break only after \par.
    const QList<QByteArray> lines = rtf.split('\n');
    // The loop stops one short of the end: the last piece after the split is the closing brace,
    // which no line break follows.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(lines[i].endsWith("\\par\r"), lines[i].constData());
    QCOMPARE(rtf.count("\\par\r\n"), 2);
    QVERIFY(!rtf.contains("\\uc0"));
    // Every \uN has its fallback byte; Czech letters fall back in Windows-1250.
    static const QRegularExpression unicodeWithoutFallback(QStringLiteral("\\\\u-?\\d++(?!\\\\')"));
    QVERIFY(!QString::fromLatin1(rtf).contains(unicodeWithoutFallback));
    // ř is U+0159, that is 345, and byte f8 in Windows-1250; í is 237 and ed; š is 353 and 9a. The
    // letters between them go out as they are.
    QVERIFY(rtf.contains("P\\u345\\'f8\\u237\\'edli\\u353\\'9a"));
    QVERIFY(rtf.contains("\\u-10179\\'3f\\u-8704\\'3f"));
    QVERIFY(rtf.contains("\\pard\\qc\\plain\\f0\\fs24 x\\par"));
}

// The second column is what follows \plain\f0\fs24. A space at its start is mostly the one that
// ends the control word, not a character of the text.
void TestRtfWriter::escapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("braces and backslash") << QStringLiteral("a{b}c\\d") << QByteArray(" a\\{b\\}c\\\\d\\par");
    // Without the space after \tab the 2 would be read as the word's parameter, \tab2, and vanish
    // from the text.
    QTest::newRow("space after words before text") << QStringLiteral("1\t2") << QByteArray(" 1\\tab 2\\par");
    // Three spaces for two: a reader swallows the first as the end of \fs24, and the other two are
    // the text's.
    QTest::newRow("leading space kept") << QStringLiteral("  x") << QByteArray("   x\\par");
    // \line needs a space before the letter b, or the reader would see the word \lineb. \~ is a
    // control symbol of one character and ends by itself, so c follows at once.
    QTest::newRow("line break and no-break space")
        << QStringLiteral("a\u2028b\u00A0c") << QByteArray(" a\\line b\\~c\\par");
    QTest::newRow("no space between control words") << QStringLiteral("\t\t") << QByteArray("\\tab\\tab\\par");
    QTest::newRow("control characters") << QStringLiteral("a\x01\x7f") << QByteArray(" a\\u1\\'3f\\u127\\'3f\\par");
    QTest::newRow("unmappable character falls back to ?")
        << QStringLiteral("ж") << QByteArray("\\u1078\\'3f\\par");
}

void TestRtfWriter::escapes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QTextDocument document;
    DocumentBuilder(document).paragraph().run(text);
    const QByteArray rtf = RtfFile::save(document);
    // The run states nothing of its own, so its formatting is the bare \plain\f0\fs24; the search
    // with this prefix ties the expected bytes to the start of the run.
    QVERIFY2(rtf.contains("\\plain\\f0\\fs24" + written), rtf.constData());

    QTextDocument back;
    RtfFile::load(rtf, back);
    // toPlainText() gives a line separator as a newline and a no-break space as a space, on both
    // sides alike. What kind of character was written is therefore settled by the byte check
    // above, not by this one.
    QCOMPARE(back.toPlainText(), document.toPlainText());
}

// The font and colour tables must be gathered from the text that is there. Text inserted and
// deleted again leaves its formats in the document's own collection, so a writer going by that
// collection would list a font and a green that nothing uses.
void TestRtfWriter::tablesHoldOnlyWhatIsUsed()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("gone"), formatOf(font(QStringLiteral("Unused Font"), 9)));
    cursor.insertText(QStringLiteral("gone too"), formatOf(coloured(Qt::green)));
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    DocumentBuilder(document)
        .paragraph(Qt::AlignLeft, font(QStringLiteral("Courier New"), 10))
        .run(QStringLiteral("a"), coloured(Qt::red))
        .run(QStringLiteral("b"), coloured(Qt::black))
        .run(QStringLiteral("c"), font(QStringLiteral("Times New Roman"), 14, 204))
        .run(QStringLiteral("d"), coloured(Qt::red));
    const QByteArray rtf = RtfFile::save(document);

    QVERIFY2(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}{\\f1\\fnil\\fcharset204 Times New Roman;}}"),
             rtf.constData());
    QVERIFY2(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue0;}"), rtf.constData());
    QVERIFY(!rtf.contains("Unused Font"));
    QVERIFY(!rtf.contains("Courier New"));
}

// Words about the document and the page stand outside the text, so no cursor reaches them; they
// have to be carried from load to save on their own. The info group returns before \viewkind4 and
// the page setup just before the first \pard.
void TestRtfWriter::documentSettingsKept()
{
    const QByteArray original = "{\\rtf1\\ansi\\ansicpg1250{\\info{\\title N\\'e1zev}{\\author Autor}{\\*\\company F}}"
                                "\\paperw11906\\paperh16838\\margl1134\\margr1134\\landscape\\sectd\\pgwsxn11906 a\\par}";
    QTextDocument document;
    RtfFile::load(original, document);
    const QByteArray rtf = RtfFile::save(document);
    QVERIFY2(rtf.contains("{\\info{\\title N\\'e1zev}{\\author Autor}{\\*\\company F}}\\viewkind4"), rtf.constData());
    // The words keep their order, but \sectd, which stood between \landscape and \pgwsxn in the
    // original, is not among them.
    QVERIFY2(rtf.contains("\\paperw11906\\paperh16838\\margl1134\\margr1134\\landscape\\pgwsxn11906\\pard"),
             rtf.constData());
    QTextDocument back;
    RtfFile::load(rtf, back);
    QCOMPARE(RtfFile::save(back), rtf);
    QCOMPARE(RtfLoss::stored(back), unsigned(RtfLoss::None));
}

// What an editor paste creates and the writer cannot write must be named
// before a save; a pasted table it writes.
void TestRtfWriter::pastedPicturesAreNamed()
{
    QTextDocument document;
    document.setHtml(QStringLiteral("<p>před</p><table><tr><td>A1</td><td>B1</td></tr></table><p>po</p>"));
    QCOMPARE(RtfWriter::unwritable(document), unsigned(RtfLoss::None));

    QTextCursor cursor(&document);
    QTextImageFormat image;
    image.setName(QStringLiteral("data:image/png;base64,"));
    // The format has just a name that yields no picture, and the writer answers with the Pictures
    // flag. Addresses that carry a whole picture are the matter of pastedPicturesAreWritten().
    cursor.insertImage(image);
    QCOMPARE(RtfWriter::unwritable(document), unsigned(RtfLoss::Pictures));

    QTextDocument plain;
    DocumentBuilder(plain).paragraph().run("text", bold());
    QCOMPARE(RtfWriter::unwritable(plain), unsigned(RtfLoss::None));
}

// A picture is written back with the words and bytes it came with, as hex
// however it came; one shown at another size gets that size.
void TestRtfWriter::picturesKeepTheirBytes()
{
    const QByteArray png = imageBytes("PNG", 40, 20);
    const QByteArray metafile = QByteArray::fromHex("0100090000036e00000000");
    QTextDocument document;
    // After \bin come raw bytes, as many as its number says, following a single space. They may
    // hold braces and backslashes, so the reader must go by the count; a wrong one would break the
    // rest of the file.
    RtfFile::load("{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\\picw40\\pich20\\picwgoal600\\pichgoal300\\bin"
                      + QByteArray::number(png.size()) + " " + png + "}}{\\pict\\wmetafile8\\picw2540\\pich1270"
                      "\\piccropl15\\picscalex50\\picscaley50\\bliptag-7 " + metafile.toHex() + "}b\\par}",
                  document);
    // \picwgoal600 is in twips, 15 to a pixel: 600 / 15 = 40 wide, and 300 / 15 = 20 high. The
    // metafile has no goal size: 2540 hundredths of a millimetre are an inch, 96 pixels, and
    // \picscalex50 halves that to 48.
    QCOMPARE(pictures(document), QStringList({QStringLiteral("\\pngblip 40x20 %1 shown").arg(png.size()),
                                              QStringLiteral("\\wmetafile8 48x24 11 box")}));
    const QByteArray rtf = RtfFile::save(document);
    // 32 bytes make 64 hex digits, so this also asks that the first 64 digits come without a line
    // break. The metafile's 11 bytes fit on one line, and its closing brace follows them directly.
    QVERIFY2(rtf.contains("{\\pict\\pngblip\\picw40\\pich20\\picwgoal600\\pichgoal300\r\n" + png.left(32).toHex()),
             rtf.constData());
    QVERIFY2(rtf.contains("{\\pict\\wmetafile8\\picw2540\\pich1270\\piccropl15\\picscalex50\\picscaley50\\bliptag-7\r\n"
                          + metafile.toHex() + "}"),
             rtf.constData());
    QVERIFY(!rtf.contains("\\bin"));

    QTextDocument back;
    RtfFile::load(rtf, back);
    QCOMPARE(pictures(back), pictures(document));
    QTextCursor cursor(&back);
    // Steps over the a, then selects the one character that stands for the picture. charFormat()
    // describes the character before the cursor's position, so it is the picture's format that is
    // read.
    cursor.movePosition(QTextCursor::NextCharacter);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QCOMPARE(cursor.charFormat().property(RtfFormat::PictureDataProperty).toByteArray(), png);

    // Shown larger: the new size, and the rest as it was.
    QTextImageFormat larger = cursor.charFormat().toImageFormat();
    larger.setWidth(80);
    larger.setHeight(40);
    cursor.setCharFormat(larger);
    const QByteArray resized = RtfFile::save(back);
    // 80 pixels times 15 twips is 1200 and 40 times 15 is 600. \picw and \pich describe the
    // picture's own data and stay at 40 and 20.
    QVERIFY2(resized.contains("{\\pict\\pngblip\\picw40\\pich20\\picwgoal1200\\pichgoal600\r\n"), resized.constData());
    QTextDocument again;
    RtfFile::load(resized, again);
    QCOMPARE(pictures(again).value(0), QStringLiteral("\\pngblip 80x40 %1 shown").arg(png.size()));

    // A drawing goes back as it came while its picture keeps its size;
    // shown otherwise, its picture is written in the text at the new size.
    QTextDocument drawing;
    const QByteArray shape = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1500\\shpbottom750{\\sp{\\sn pib}{\\sv "
                             "{\\pict\\pngblip\\picw846\\pich634\\picscalex80 " + png.toHex() + "}}}}}";
    RtfFile::load("{\\rtf1" + shape + "}", drawing);
    QCOMPARE(RtfLoss::stored(drawing), unsigned(RtfLoss::None));
    QVERIFY2(RtfFile::save(drawing).contains(shape), RtfFile::save(drawing).constData());
    QTextCursor picture(&drawing);
    picture.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QTextImageFormat smaller = picture.charFormat().toImageFormat();
    smaller.setWidth(50);
    smaller.setHeight(25);
    picture.setCharFormat(smaller);
    // Writing the picture into the text gives up the drawing's place on the page, so this loss has
    // to be named before the save although the picture itself survives.
    QCOMPARE(RtfWriter::unwritable(drawing), unsigned(RtfLoss::FloatingPictures));
    const QByteArray inText = RtfFile::save(drawing);
    // 50 pixels give \picwgoal750 and 25 give \pichgoal375. \picscalex80 is gone: left in, it
    // would shrink the new width once more. The search for \shp would also find \shppict, so the
    // picture must come without that wrapper.
    QVERIFY2(!inText.contains("\\shp") && inText.contains("{\\pict\\pngblip\\picw846\\pich634\\picwgoal750\\pichgoal375\r\n"),
             inText.constData());
}

// Each row: what else than words stands among a picture's words. It describes
// nothing, and written back it would read as something else, so a second save
// would differ from the first (found by fuzzing).
void TestRtfWriter::picturesKeepOnlyWords_data()
{
    QTest::addColumn<QByteArray>("inside");
    // In RTF a backslash before a line end means the same as \par, so it is a symbol and not just
    // a break between the picture's words.
    QTest::newRow("line break symbol") << QByteArray("\\\r\n");
    QTest::newRow("no-break space") << QByteArray("\\~");
    QTest::newRow("word too long to be one") << "\\r" + QByteArray(40, 'I') + ' ';
}

void TestRtfWriter::picturesKeepOnlyWords()
{
    QFETCH(QByteArray, inside);
    const QByteArray hex = imageBytes("PNG", 4, 2).toHex();
    QTextDocument document;
    // The odd piece stands between the last word and the hex digits, where a reader that gave up
    // on it would lose the picture's data too.
    RtfFile::load("{\\rtf1{\\pict\\pngblip\\picw4\\pich2" + inside + hex + "}}", document);
    const QByteArray rtf = RtfFile::save(document);
    // The expected start is the one the picture would have without the odd piece: its three words,
    // a line break and the first 32 bytes as hex.
    QVERIFY2(rtf.contains("{\\pict\\pngblip\\picw4\\pich2\r\n" + hex.left(64)), rtf.constData());
    QTextDocument back;
    RtfFile::load(rtf, back);
    QCOMPARE(RtfFile::save(back), rtf);
}

// Each row: what the editor puts into a document for a pasted picture, and
// the picture as read back after a save. A picture elsewhere on the network
// cannot be had and stays a loss to name.
void TestRtfWriter::pastedPicturesAreWritten_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("expected");

    const QByteArray png = imageBytes("PNG", 40, 20);
    const QByteArray jpeg = imageBytes("JPEG", 16, 16);
    const QString pngUri = "data:image/png;base64," + QString::fromLatin1(png.toBase64());
    QTest::newRow("PNG data address, its own size")
        << "<p>a<img src=\"" + pngUri + "\">b</p>"
        << QStringList{QStringLiteral("\\pngblip 40x20 %1 shown").arg(png.size())};
    // Just the width is given, so the height follows from the picture's proportions: 16 by 16
    // shown 32 wide becomes 32 high. The bytes stay the JPEG's own.
    QTest::newRow("JPEG data address, width given")
        << "<p><img width=\"32\" src=\"data:image/jpeg;base64," + QString::fromLatin1(jpeg.toBase64()) + "\"></p>"
        << QStringList{QStringLiteral("\\jpegblip 32x32 %1 shown").arg(jpeg.size())};
    // The text resource is no HTML but a sign for the test to insert a QImage itself. The * stands
    // for the number of bytes, which depends on how the image is encoded as PNG.
    QTest::newRow("image resource") << QStringLiteral("resource") << QStringList{"\\pngblip 30x10 * shown"};
    // An empty list says two things to the test: the writer must name the loss beforehand, and no
    // picture may be read back.
    QTest::newRow("picture on the network") << QStringLiteral("<p>a<img src=\"https://example.cz/a.png\"></p>")
                                            << QStringList{};
}

void TestRtfWriter::pastedPicturesAreWritten()
{
    QFETCH(QString, html);
    QFETCH(QStringList, expected);
    QTextDocument document;
    if (html == QLatin1String("resource")) {
        QImage image(30, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QTextCursor(&document).insertImage(image);
    } else {
        document.setHtml(html);
    }
    // Asked before the save, since the answer is meant to be known while the document can still be
    // kept another way.
    QCOMPARE(RtfWriter::unwritable(document), unsigned(expected.isEmpty() ? RtfLoss::Pictures : RtfLoss::None));
    QTextDocument back;
    RtfFile::load(RtfFile::save(document), back);
    QStringList found = pictures(back);
    // Turns a number such as "123 shown" into "* shown", and just for the row that expects a star;
    // the other rows compare the byte count too.
    if (!expected.isEmpty() && expected.first().contains('*'))
        found.replaceInStrings(QRegularExpression(" \\d+ shown"), " * shown");
    QCOMPARE(found, expected);
}

// Each row builds a document; writing and reading it back must give it back.
void TestRtfWriter::roundTrip_data()
{
    QTest::addColumn<DocumentMaker>("make");

    // A document without text still has one block, and it must come back as that one block, not as
    // none or two.
    QTest::newRow("empty document") << DocumentMaker([](QTextDocument &) {});
    QTest::newRow("one paragraph") << DocumentMaker([](QTextDocument &d) {
        DocumentBuilder(d).paragraph().run(QStringLiteral("Hello, world."));
    });
    QTest::newRow("Czech with fonts, sizes and colours") << DocumentMaker([](QTextDocument &d) {
        DocumentBuilder(d)
            .paragraph()
            .run(QStringLiteral("Příliš "), font(QStringLiteral("Times New Roman"), 14))
            .run(QStringLiteral("žluťoučký "), coloured(QColor(0x12, 0x34, 0x56)))
            .run(QStringLiteral("kůň úpěl ďábelské ódy"), font(QStringLiteral("DejaVu Sans"), 9, 238))
            .paragraph()
            .run(QStringLiteral("ĚŠČŘŽÝÁÍÉÚŮŤĎŇÓ"), font(QStringLiteral("Arial"), 72));
    });
    QTest::newRow("the four flags alone and together") << DocumentMaker([](QTextDocument &d) {
        Look i, u, s, all;
        i.italic = true;
        u.underline = true;
        s.strikeOut = true;
        all.bold = all.italic = all.underline = all.strikeOut = true;
        all.colour = Qt::blue;
        DocumentBuilder(d).paragraph().run("b", bold()).run("i", i).run("u", u).run("s", s).run("all", all).run("none");
    });
    QTest::newRow("alignments") << DocumentMaker([](QTextDocument &d) {
        DocumentBuilder(d)
            .paragraph(Qt::AlignLeft).run("left")
            .paragraph(Qt::AlignHCenter).run("centre")
            .paragraph(Qt::AlignRight).run("right")
            .paragraph(Qt::AlignJustify).run("justified");
    });
    // An empty paragraph has no run to carry its font, size or colour, so these sit on the
    // paragraph itself. Fonts and colours used nowhere else must still reach the tables, or the
    // paragraph would come back in the default look.
    QTest::newRow("empty paragraphs at start, middle and end") << DocumentMaker([](QTextDocument &d) {
        DocumentBuilder(d)
            .paragraph(Qt::AlignLeft, font(QStringLiteral("Arial"), 20))
            .paragraph().run("a")
            .paragraph(Qt::AlignHCenter, font(QStringLiteral("Times New Roman"), 8, 0))
            .paragraph().run("b")
            .paragraph(Qt::AlignRight, coloured(Qt::red));
    });
    // The runs meet where a control word ends. Digits or a minus right after a word such as \b
    // would be read as its parameter, and the space that starts the last run would be swallowed as
    // the word's end unless one more is written.
    QTest::newRow("special characters") << DocumentMaker([](QTextDocument &d) {
        DocumentBuilder(d)
            .paragraph()
            .run(QStringLiteral("\\{}  tab\there\u2028line\u00A0nbsp ;:'\"?"))
            .run(QStringLiteral("123"), bold())
            .run(QStringLiteral("-45 "))
            .run(QStringLiteral(" x"), bold());
    });
    QTest::newRow("beyond the code page") << DocumentMaker([](QTextDocument &d) {
        DocumentBuilder(d)
            .paragraph()
            .run(QStringLiteral("😀 𝄞 €"))
            .run(QStringLiteral("Привет"), font(QStringLiteral("Arial"), 12, 204))
            .run(QStringLiteral("日本語"), font(QStringLiteral("MS Mincho"), 12, 128))
            .run(QStringLiteral("Ελληνικά עברית"));
    });
    QTest::newRow("capitals and symbol fonts") << DocumentMaker([](QTextDocument &d) {
        Look caps, smallCaps;
        caps.capitals = QFont::AllUppercase;
        smallCaps.capitals = QFont::SmallCaps;
        DocumentBuilder(d)
            .paragraph()
            .run(QStringLiteral("velká"), caps)
            .run(QStringLiteral("kapitálky"), smallCaps)
            // A Symbol run holds what it shows: Greek, a bullet, and a typed
            // Latin letter that must not come back as a Greek one.
            .run(QStringLiteral("αβ•∞ a1{"), font(QStringLiteral("Symbol"), 12, 2))
            .run(QStringLiteral("\uF0FC\uF04A"), font(QStringLiteral("Wingdings"), 12, 2));
    });
    QTest::newRow("underline styles, raised and lowered, backgrounds, half points")
        << DocumentMaker([](QTextDocument &d) {
        DocumentBuilder builder(d);
        builder.paragraph();
        // One run for each style, told apart by its number in the text, so that a style read back
        // as another shows up in the dump by name. 10.5 points at the end need \fs21, as \fs
        // counts halves.
        for (auto style : {QTextCharFormat::SingleUnderline, QTextCharFormat::DashUnderline, QTextCharFormat::DotLine,
                           QTextCharFormat::DashDotLine, QTextCharFormat::DashDotDotLine,
                           QTextCharFormat::WaveUnderline}) {
            Look look;
            look.underlineStyle = style;
            builder.run(QStringLiteral("u%1 ").arg(int(style)), look);
        }
        Look up, down, marked;
        up.vertical = QTextCharFormat::AlignSuperScript;
        down.vertical = QTextCharFormat::AlignSubScript;
        marked.background = Qt::yellow;
        marked.colour = Qt::yellow; // one colour table entry for both
        builder.run("2", up).run("i", down).run("marked", marked).run("10.5", font("Arial", 10.5));
    });
    QTest::newRow("hyperlinks") << DocumentMaker([](QTextDocument &d) {
        // The and page share one address but differ in bold, so one link spans two runs. In the
        // last link the braces would open and close RTF groups if not escaped, and %22 must stay
        // as it is: turned into a quotation mark, it would end the quoted address.
        Look web, local, tricky, webBold;
        web.link = QStringLiteral("https://example.cz/čeština?a=1&b=2");
        webBold = web;
        webBold.bold = true;
        local.link = QStringLiteral("#kapitola");
        tricky.link = QStringLiteral("http://x/{a}%22");
        DocumentBuilder(d)
            .paragraph().run("see ").run("the ", web).run("page", webBold).run(" or ").run("chapter", local)
            .paragraph().run("braces", tricky);
    });
    QTest::newRow("paragraph formats") << DocumentMaker([](QTextDocument &d) {
        // Margins are in pixels: 48 on the left is 720 twips, and the indent of -24, or -360
        // twips, makes the first line hang. The three line heights cover a percentage, a least
        // height and a fixed one, which must not be taken for one another.
        QTextBlockFormat indented, proportional, atLeast, exactly, kept, tabs;
        indented.setLeftMargin(48);
        indented.setRightMargin(24);
        indented.setTextIndent(-24);
        indented.setTopMargin(8);
        indented.setBottomMargin(16);
        proportional.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        atLeast.setLineHeight(20, QTextBlockFormat::MinimumHeight);
        exactly.setLineHeight(20, QTextBlockFormat::FixedHeight);
        kept.setNonBreakableLines(true);
        kept.setProperty(RtfFormat::KeepWithNextProperty, true);
        kept.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        tabs.setTabPositions({QTextOption::Tab(64, QTextOption::LeftTab), QTextOption::Tab(128, QTextOption::RightTab),
                              QTextOption::Tab(192, QTextOption::CenterTab),
                              QTextOption::Tab(256, QTextOption::DelimiterTab, QChar(u','))});
        // The string has one digit for each of the four tab stops set above. Qt's tab stops have
        // no field for a leader, hence the property of its own on the block.
        tabs.setProperty(RtfFormat::TabLeadersProperty, QStringLiteral("0306"));
        DocumentBuilder(d)
            .paragraph(indented).run("indented")
            .paragraph(proportional).run("1.5 lines")
            .paragraph(atLeast).run("at least")
            .paragraph(exactly).run("exactly")
            .paragraph(kept).run("kept on a new page")
            .paragraph(tabs).run("a\tb\tc\td\t1,5")
            .paragraph().run("plain");
    });
    QTest::newRow("explicit black is kept apart from automatic") << DocumentMaker([](QTextDocument &d) {
        // The same word, auto, stands on both sides of the black one: were black written as
        // automatic, the three runs would come back as one.
        DocumentBuilder(d).paragraph().run("auto").run("black", coloured(Qt::black)).run("auto");
    });
    QTest::newRow("as read: pictures, hidden, raised and lowered text, page numbers")
        << DocumentMaker([](QTextDocument &d) {
        // Starts from RTF and not from DocumentBuilder, so the dump compares two documents that
        // were both read. The \emfblip holds two bytes that are no whole picture, and they have to
        // survive as well; the \jpegblip states no size.
        RtfFile::load("{\\rtf1 a{\\pict\\pngblip\\picwgoal600\\pichgoal300 " + imageBytes("PNG", 8, 4).toHex()
                          + "}{\\b{\\pict\\jpegblip " + imageBytes("JPEG", 8, 8).toHex() + "}}"
                          "{\\pict\\emfblip\\picw100\\pich100 0102}{\\v hidden {\\ul under}}"
                          "{\\up6 up}{\\dn3\\super down}\\par Strana \\chpgn  z{\\v\\chpgn}}",
                      d);
    });
    // 200 runs whose neighbours differ in font, size and weight, so none may join. Sizes go from 8
    // to 15 points, and the fourth run of each paragraph has a colour of its own, which makes 40
    // entries for the colour table.
    QTest::newRow("many runs and paragraphs") << DocumentMaker([](QTextDocument &d) {
        DocumentBuilder builder(d);
        for (int p = 0; p < 40; ++p) {
            builder.paragraph(p % 3 == 0 ? Qt::AlignRight : Qt::AlignLeft);
            for (int r = 0; r < 5; ++r) {
                Look look = font(r % 2 ? QStringLiteral("Arial") : QStringLiteral("Courier New"), 8 + r + p % 4);
                look.bold = (p + r) % 2;
                look.colour = r == 3 ? QColor(p * 5, 0, 255 - p) : QColor();
                builder.run(QStringLiteral("run %1.%2 ščř ").arg(p).arg(r), look);
            }
        }
    });
}

void TestRtfWriter::roundTrip()
{
    QFETCH(DocumentMaker, make);
    QTextDocument document;
    make(document);
    const QByteArray rtf = RtfFile::save(document);

    QTextDocument back;
    RtfFile::load(rtf, back);
    // The dump finds what a write and a read changed in the document. Comparing bytes as well
    // finds what a dump need not show, such as table entries that are numbered differently the
    // second time.
    QCOMPARE(fullDump(back), fullDump(document));
    QCOMPARE(RtfFile::save(back), rtf);
    // What we write we read whole, so saving it again loses nothing.
    QCOMPARE(RtfLoss::stored(back), unsigned(RtfLoss::None));
}

// Each row: RTF with what the editor keeps without showing it, and pieces
// the written file must hold, in this order.
void TestRtfWriter::keptGroups_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QByteArrayList>("pieces");

    // What stands before the text is sorted by where RTF wants it: the revision table and info
    // follow the colour table, while \titlepg, the headers and the unknown group come last before
    // the first \pard.
    QTest::newRow("revision table, headers, footers, unknown destination before the text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\revtbl {Unknown;}{A;}}{\\info{\\title T}}\\titlepg{\\header \\pard h\\par}"
                      "{\\footerf \\pard f\\par}{\\*\\nezname x}a}")
        << QByteArrayList{"{\\colortbl ;}{\\*\\revtbl {Unknown;}{A;}}{\\info{\\title T}}",
                          "\\titlepg{\\header \\pard h\\par}{\\footerf \\pard f\\par}{\\*\\nezname x}\\pard", " a\\par"};
    // The user properties came after info and are written before it. Index and contents entries
    // belong to a spot in the text instead, so they must come back between the same letters.
    QTest::newRow("user properties, columns, index and contents entries")
        << QByteArray("{\\rtf1{\\info{\\title T}}{\\*\\userprops{\\propname P}\\proptype30{\\staticval v}}\\cols2\\colsx720 "
                      "a{\\xe{\\v slovo}}b{\\tc kapitola}}")
        << QByteArrayList{"{\\*\\userprops{\\propname P}\\proptype30{\\staticval v}}{\\info{\\title T}}",
                          "\\cols2\\colsx720\\pard", " a", "{\\xe{\\v slovo}}", " b", "{\\tc kapitola}"};
    // A list paragraph that leaves its indents to the level is written so
    // too (readers then take the level's); one that states others keeps them.
    QTest::newRow("list paragraphs: the level's indents left to the level")
        << QByteArray("{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
                      "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1"
                      "\\listoverridecount0\\ls1}}\\pard\\ls1 a\\par\\pard\\ls1\\li1440\\fi-360 b\\par}")
        << QByteArrayList{"\\fi-360\\li720}", "\\pard\\ls1\\ilvl0{\\listtext", " a\\par",
                          "\\pard\\ls1\\ilvl0\\li1440\\fi-360\\ri0{\\listtext", " b\\par"};
    // The triple border came without a width and goes out with \brdrw15, which is one pixel at 15
    // twips. The top border keeps the 30 it came with.
    QTest::newRow("cell borders Qt draws as a near style: the file's words")
        << QByteArray("{\\rtf1\\trowd\\clbrdrt\\brdrtnthmg\\brdrw30\\clbrdrb\\brdrtriple\\clbrdrl\\brdrdb\\cellx1000"
                      "\\pard\\intbl a\\cell\\row}")
        << QByteArrayList{"\\clbrdrt\\brdrtnthmg\\brdrw30", "\\clbrdrb\\brdrtriple\\brdrw15", "\\clbrdrl\\brdrdb"};
    // Shown as the characters they stand for (alpha, circled plus), they
    // go back as the font's bytes, which every reader maps to the same glyph.
    QTest::newRow("symbol fonts' glyphs as the fonts' bytes")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}{\\f1\\fcharset2 Wingdings;}}\\f0 a\\'c5\\'b7\\f1\\'fcJ}")
        << QByteArrayList{"\\fs24 a\\'c5\\'b7", "\\fs24\\'fcJ\\par"};
    QTest::newRow("a table's style")
        << QByteArray("{\\rtf1{\\stylesheet{\\*\\ts11\\tsrowd Table Grid;}}\\trowd\\ts11\\cellx1000\\pard\\intbl a\\cell\\row}")
        << QByteArrayList{"{\\*\\ts11\\tsrowd Table Grid;}", "\\trowd\\ts11\\trgaph"};
    // A colour number the table lacks is shown automatic; readers that show
    // it black see one our table lacks too.
    QTest::newRow("a colour the colour table lacks")
        << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 a\\cf5 b c}")
        << QByteArrayList{"{\\colortbl ;\\red255\\green0\\blue0;}", "\\cf1 a", "\\cf2 b c"};
    QTest::newRow("footnote with its mark, in place")
        << QByteArray("{\\rtf1 a{\\super\\chftn}{\\footnote{\\super\\chftn} n}b}")
        << QByteArrayList{" a", "\\super\\chftn}", "{\\footnote{\\super\\chftn} n}", " b\\par"};
    // The footnote sits inside the group of its own mark here, and nested one deeper. Just the
    // \footnote group is kept whole; the groups around it are not needed to put it back in place.
    QTest::newRow("footnote as LibreOffice writes it")
        << QByteArray("{\\rtf1 a{{\\super \\chftn{\\*\\footnote \\chftn\\pard n}}}b}")
        << QByteArrayList{" a", "\\super\\chftn}", "{\\*\\footnote \\chftn\\pard n}", " b\\par"};
    // The last piece starts with two spaces: one ends the control word before it, the other
    // belongs to the text. The bookmark's halves must stay on their own sides of the word.
    QTest::newRow("bookmark around a word")
        << QByteArray("{\\rtf1 a {\\*\\bkmkstart m}slovo{\\*\\bkmkend m} b}")
        << QByteArrayList{" a ", "{\\*\\bkmkstart m}", " slovo", "{\\*\\bkmkend m}", "  b\\par"};
    QTest::newRow("unknown destination in the text, and one after a uc2")
        << QByteArray("{\\rtf1 a{\\*\\nezname x}b{\\uc2 c{\\*\\jine \\u269??}}}")
        << QByteArrayList{" a", "{\\*\\nezname x}", " b", "c", "{\\uc2{\\*\\jine \\u269??}}"};
    // The field's result is ordinary text that can be edited, so the group is opened before it and
    // closed after it. The piece stops at \fldrslt because the run's formatting follows before the
    // text.
    QTest::newRow("field with its instruction around its result")
        << QByteArray("{\\rtf1 Dnes {\\field{\\*\\fldinst DATE \\\\@ \"d.M.yyyy\"}{\\fldrslt 1.2.2024}} x}")
        << QByteArrayList{" Dnes ", "{\\field{\\*\\fldinst DATE \\\\@ \"d.M.yyyy\"}{\\fldrslt", " 1.2.2024}}", " x\\par"};
    // Found by fuzzing: the inner one was kept from its own start, and the
    // field written with a brace too many ended the document.
    QTest::newRow("instruction inside an instruction")
        << QByteArray("{\\rtf1{\\field{\\fldinst{{\\fldinst}}}{\\fldrslt l}} x}")
        << QByteArrayList{"{\\field{\\fldinst{{\\fldinst}}}{\\fldrslt", " l}}", " x\\par"};
    // Both fields have the same instruction and the same result with nothing between them. A
    // writer that told fields apart by comparing their contents would open one group around both.
    QTest::newRow("two fields side by side stay two")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}")
        << QByteArrayList{"{\\field{\\*\\fldinst PAGE}{\\fldrslt", " 1}}", "{\\field{\\*\\fldinst PAGE}{\\fldrslt", " 1}}\\par"};
    // Closing the field's group brings back the paragraph format from before the group was opened.
    // \pard\qc is therefore stated again after the braces and before the \par that ends paragraph
    // b, or b would lose its centring.
    QTest::newRow("field result over paragraphs")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst TOC}{\\fldrslt a\\par\\pard\\qc b\\par}}\\pard\\qr c}")
        << QByteArrayList{"{\\field{\\*\\fldinst TOC}{\\fldrslt", " a\\par", "\\pard\\qc", " b}}\\pard\\qc\\par", "\\pard\\qr", " c\\par"};
    QTest::newRow("field result ending inside a later paragraph, whose format is stated again")
        << QByteArray("{\\rtf1\\qc{\\field{\\*\\fldinst TOC}{\\fldrslt a\\par b}} c}")
        << QByteArrayList{"\\pard\\qc{\\field{\\*\\fldinst TOC}{\\fldrslt", " a\\par", "\\pard\\qc", " b}}\\pard\\qc", " c\\par"};
    // The inserted text is written as a run with the revision words among its formatting. The
    // deleted text gets a group that starts from \plain and states its font, size and colour in
    // full, so it does not depend on the run before it; \f1 and \cf1 are still the file's numbers.
    QTest::newRow("tracked insertion and deletion, in the file's font and colour")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\colortbl;\\red255\\green0\\blue0;}{\\*\\revtbl{Unknown;}{A;}}"
                      "\\f0 x{\\revised\\revauth1\\revdttm5 nov\\'e9}{\\deleted\\revauthdel1\\f1\\cf1 star\\'e9}y}")
        << QByteArrayList{"{\\*\\revtbl{Unknown;}{A;}}", " x", "\\revised\\revauth1\\revdttm5 nov\\u233",
                          "{\\plain\\uc1\\f1\\fs24\\cf1\\deleted\\revauthdel1 star\\u233?}", " y\\par"};
    // Found by fuzzing: every underline went back single, so the two read
    // again as one deletion.
    QTest::newRow("deleted text keeps its underline style")
        << QByteArray("{\\rtf1 a{\\deleted\\ulwave w\\uld x}b}")
        << QByteArrayList{" a", "\\deleted\\ulwave w}", "\\deleted\\uld x}", " b\\par"};
    QTest::newRow("outline level where the paragraph stated it")
        << QByteArray("{\\rtf1\\pard\\outlinelevel1 a\\par\\pard b\\par}")
        << QByteArrayList{"\\pard\\outlinelevel1\\plain", " a\\par", "\\pard\\plain", " b\\par"};
    // The parts are separate groups joined by the number 1 and by their order around \chatn. Out
    // of order, the author or the range could be taken for those of another comment.
    QTest::newRow("comment with its range, author and text")
        << QByteArray("{\\rtf1 a{\\*\\atrfstart 1}b{\\*\\atrfend 1}{\\*\\atnid J}{\\*\\atnauthor Jan}\\chatn"
                      "{\\*\\annotation{\\*\\atnref 1}\\pard pozn\\'e1mka}c}")
        << QByteArrayList{" a", "{\\*\\atrfstart 1}", " b", "{\\*\\atrfend 1}", "{\\*\\atnid J}", "{\\*\\atnauthor Jan}", "\\chatn ",
                          "{\\*\\annotation{\\*\\atnref 1}\\pard pozn\\'e1mka}", "c\\par"};
    // Other readers apply no style by themselves: a styled paragraph states
    // its style's formatting too, and what the style gives and the text has
    // not is undone.
    QTest::newRow("stylesheet as it came, paragraphs and runs in their styles")
        << QByteArray("{\\rtf1{\\stylesheet{\\ql\\fs24 Normal;}{\\s1\\outlinelevel0\\qc\\b\\fs32 Nadpis;}"
                      "{\\*\\cs10\\additive\\i Zd\\'f9razn\\'ec;}}\\pard\\plain\\s1 N\\par\\pard\\plain\\s0 a{\\cs10 b}\\par}")
        << QByteArrayList{"}{\\stylesheet{\\ql\\fs24 Normal;}{\\s1\\outlinelevel0\\qc\\b\\fs32 Nadpis;}"
                          "{\\*\\cs10\\additive\\i Zd\\'f9razn\\'ec;}}",
                          "\\pard\\s1\\qc\\plain", "\\fs32", "\\b", " N\\par", "\\pard\\s0\\plain", " a",
                          "\\plain\\cs10", "\\i", " b\\par"};
    QTest::newRow("what a style gives and the text has not is undone")
        << QByteArray("{\\rtf1{\\stylesheet{\\s1\\qc\\keep\\li720 Odsazen\\'fd;}{\\*\\cs10\\i\\ul\\b Zd;}}"
                      "\\pard\\plain\\s1\\ql\\keep0\\li0 x{\\cs10\\i0\\ulnone y}\\par}")
        << QByteArrayList{"\\pard\\s1\\ql\\li0\\keep0\\plain", " x", "\\plain\\cs10", "\\b\\i0\\ulnone", " y\\par"};
    // LibreOffice shows a style's \cf0 as black and a run's as automatic.
    QTest::newRow("automatic colour stated where the text stated it")
        << QByteArray("{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}{\\stylesheet{\\s1\\cf0 A;}}"
                      "\\pard\\plain\\s1 a\\par\\pard\\plain\\s1\\cf0 b\\par\\pard\\plain c\\par}")
        << QByteArrayList{"\\s1\\plain a\\par", "\\s1\\plain\\cf0 b\\par", "\\pard\\plain c\\par"};
    // A reader gives a run that names no font or size its style's, or its
    // own style's of that name (LibreOffice's Heading 1 has a font of its own).
    QTest::newRow("font and size left to the style where the text stated none")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial;}{\\f1\\fcharset238 Courier New;}}{\\stylesheet{\\s1 heading 1;}{\\s2\\f1\\fs28 Code;}}"
                      "\\pard\\plain\\s1 a\\par\\pard\\plain\\s1\\f0\\fs24 b\\par\\pard\\plain\\s2 c\\par}")
        << QByteArrayList{"\\pard\\s1\\plain a\\par", "\\plain\\f0\\fs24\\dbch\\af0 b\\par",
                          "\\plain\\f1\\fs28\\dbch\\af1 c\\par"};
    // As LibreOffice writes a comment's author: in the code page's bytes.
    QTest::newRow("8-bit text of kept groups and the stylesheet, escaped")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1250{\\stylesheet{\\s0 Norm\xe1ln\xed;}}\\pard\\s0 a"
                      "{\\*\\atnauthor Jan Nov\xe1k}\\chatn{\\*\\annotation \xe8\xedslo}}")
        << QByteArrayList{"\\ansicpg1250", "{\\stylesheet{\\s0 Norm\\'e1ln\\'ed;}}", " a", "{\\*\\atnauthor Jan Nov\\'e1k}",
                          "{\\*\\annotation \\'e8\\'edslo}"};
    // Setup, headers and footers go right after the \sect that opens their section. The \par
    // before the first \sect is taken up by the break, and the two breaks with no text between
    // them come back as one, directly after c.
    QTest::newRow("later sections: their setup, headers and footers where they begin")
        << QByteArray("{\\rtf1{\\header h1}a\\par\\sect\\sectd\\lndscpsxn\\titlepg{\\headerf f2}{\\header h2}\\pard b\\par c"
                      "\\sect\\sectd\\sect{\\footer z4}\\pard d}")
        << QByteArrayList{"{\\header h1}\\pard", " a\\sect\\sectd\\lndscpsxn\\titlepg{\\headerf f2}{\\header h2}\r\n",
                          " b\\par", " c\\sect{\\footer z4}\r\n", " d\\par"};
    QTest::newRow("drawing that is no picture, and a group of them")
        << QByteArray("{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft0\\shpright900{\\sp{\\sn shapeType}{\\sv 202}}"
                      "{\\shptxt r\\'e1m}}}b{\\*\\shpgrp{\\shp{\\*\\shpinst}}}c}")
        << QByteArrayList{" a", "{\\shp{\\*\\shpinst\\shpleft0\\shpright900{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt r\\'e1m}}}",
                          " b", "{\\*\\shpgrp{\\shp{\\*\\shpinst}}}", " c\\par"};
    QTest::newRow("column break where it stood")
        << QByteArray("{\\rtf1 a\\column b\\par}") << QByteArrayList{" a", "\\column ", "b\\par"};
    // Inside the group \lang1033 replaces \lang1029 and moves behind \langfe1041, which is
    // inherited. After the group both earlier words hold again for c, and \plain clears them for
    // d.
    QTest::newRow("languages of runs, each word once, the last stated")
        << QByteArray("{\\rtf1\\lang1029\\langfe1041 a{\\lang1033\\langnp1033 b}c\\plain d}")
        << QByteArrayList{"\\lang1029\\langfe1041 a", "\\langfe1041\\lang1033\\langnp1033 b",
                          "\\lang1029\\langfe1041 c", "\\plain\\f0\\fs24 d\\par"};
    QTest::newRow("underlines Qt draws as others go back as they came")
        << QByteArray("{\\rtf1{\\uldb a}{\\ulthd b}{\\ulhwave c}{\\uld d}{\\uldb\\ulnone e}}")
        << QByteArrayList{"\\uldb a", "\\ulthd b", "\\ulhwave c", "\\uld d", "\\fs24 e"};
    QTest::newRow("positioned frame, until the paragraph's format is reset")
        << QByteArray("{\\rtf1\\pard\\absw2000\\posx1000\\posy500\\phpg\\pvpara\\wrapdefault\\dxfrtext180 r\\par\\pard b}")
        << QByteArrayList{"\\pard\\absw2000\\posx1000\\posy500\\phpg\\pvpara\\wrapdefault\\dxfrtext180", " r\\par",
                          "\\pard\\plain", " b\\par"};
    // Found by fuzzing: it went into a row of its own after the table, one
    // more at each save.
    QTest::newRow("deleted text that is all a cell holds stays in the cell")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell{\\deleted d}\\cell\\row}")
        << QByteArrayList{" a\\cell", "\\deleted d}\\cell \\row\r\n\\pard"};
}

void TestRtfWriter::keptGroups()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QByteArrayList, pieces);
    QTextDocument document;
    RtfFile::load(rtf, document);
    // Comes first so that a row whose text the reader could not take in whole fails here, and not
    // later on a missing piece.
    QCOMPARE(RtfLoss::stored(document), unsigned(RtfLoss::None));
    const QByteArray written = RtfFile::save(document);
    qsizetype at = 0;
    for (const QByteArray &piece : std::as_const(pieces)) {
        const qsizetype found = written.indexOf(piece, at);
        QVERIFY2(found >= 0, qPrintable(piece + " missing after " + QByteArray::number(at) + " in " + written));
        // The next search starts behind the piece just found, which is what enforces the order. It
        // also makes a piece listed twice, like the two PAGE fields side by side, count as two
        // places and not one.
        at = found + piece.size();
    }
    // Read again, it is the same document and is written the same.
    QTextDocument back;
    RtfFile::load(written, back);
    QCOMPARE(fullDump(back), fullDump(document));
    QCOMPARE(RtfFile::save(back), written);
    QCOMPARE(RtfLoss::stored(back), unsigned(RtfLoss::None));
}

// Typing before, between and after kept groups keeps them, once each;
// deleting the character that carries one drops it.
void TestRtfWriter::keptGroupsSurviveEdits()
{
    QTextDocument document;
    RtfFile::load(QByteArray("{\\rtf1 a{\\super\\chftn}{\\footnote n}b{\\*\\bkmkstart m}c{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}}"),
                  document);
    // The note's mark shows as 1 and the field as its result 7, while the footnote and the
    // bookmark each take one invisible character, U+2060. The positions set below count these
    // characters like letters.
    QCOMPARE(document.toPlainText(), QStringLiteral("a1\u2060b\u2060c7"));
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("X")); // before everything
    cursor.setPosition(3);                  // right after the mark "1"
    // Typed text takes over the format of the character before it, and with it what that format
    // carries. The counts below show that the writer still puts the mark and the note out once,
    // for their own character.
    cursor.insertText(QStringLiteral("Z"));
    cursor.setPosition(5);                  // right after the footnote's character
    cursor.insertText(QStringLiteral("W"));
    cursor.movePosition(QTextCursor::End);  // at the end of the field's result
    cursor.insertText(QStringLiteral("8"));
    const QByteArray written = RtfFile::save(document);
    QCOMPARE(written.count("{\\footnote n}"), 1);
    QCOMPARE(written.count("\\chftn"), 1);
    QCOMPARE(written.count("{\\*\\bkmkstart m}"), 1);
    // After the edits the text is X, a, 1, Z, the note, W, b, the bookmark, c, 7, 8. W follows the
    // note's brace without a space, as no control word needs ending, and 8 has joined the field's
    // result.
    for (const QByteArray &piece : {QByteArray(" Xa"), QByteArray("\\chftn Z"), QByteArray("{\\footnote n}W"),
                                    QByteArray("{\\*\\bkmkstart m}"), QByteArray("{\\fldrslt\\plain\\f0\\fs24 78}}")})
        QVERIFY2(written.contains(piece), qPrintable(piece + " missing in " + written));

    // The mark typed over is text; the note's character deleted takes the note.
    cursor.setPosition(2);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("*"));
    const QByteArray edited = RtfFile::save(document);
    QVERIFY2(!edited.contains("\\chftn") && !edited.contains("\\footnote"), edited.constData());
    QTextDocument back;
    RtfFile::load(edited, back);
    QCOMPARE(back.toPlainText(), QStringLiteral("Xa*Wb\u2060c78"));
}

// Kept groups name fonts and colours by the file's numbers: those numbers
// must name the same ones in what is written, whatever the document uses.
void TestRtfWriter::keptGroupsKeepTheirTables()
{
    // Font 2 is skipped on purpose of the test's numbers: the header says \f3 and \cf2 in its kept
    // bytes, and no visible text uses either. Closing the gap, or dropping unused entries, would
    // turn the header into another font and colour.
    const QByteArray original = "{\\rtf1\\ansi\\ansicpg1250\\deff1{\\fonttbl{\\f1\\fswiss\\fcharset238 Arial;}{\\f3\\froman\\fcharset238 Times New Roman;}}"
                                "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                                "{\\header \\pard\\f3\\cf2 Hlava\\par}\\f1 text {\\cf1 red}}";
    QTextDocument document;
    RtfFile::load(original, document);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" green"), formatOf(coloured(Qt::green)));
    cursor.insertText(QStringLiteral(" courier"), formatOf(font(QStringLiteral("Courier New"), 10)));
    const QByteArray written = RtfFile::save(document);
    // The file's entries first, used where they fit; the writer's own after them.
    QVERIFY2(written.startsWith("{\\rtf1\\ansi\\ansicpg1250\\deff1\\deflang1029\\uc1{\\fonttbl{\\f1\\fnil\\fcharset238 Arial;}"
                                "{\\f3\\fnil\\fcharset238 Times New Roman;}{\\f4\\fnil\\fcharset238 Courier New;}}"
                                "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue0;}"),
             written.constData());
    // The word green, in Arial, reuses the file's \f1 and gets no new entry. The two spaces before
    // it are the end of \cf3 and the one typed.
    QVERIFY2(written.contains("\\f1\\fs24\\cf1 red\\plain\\f1\\fs24\\cf3  green\\plain\\f4\\fs20  courier"), written.constData());
    QVERIFY(written.contains("{\\header \\pard\\f3\\cf2 Hlava\\par}"));

    QTextDocument back;
    RtfFile::load(written, back);
    QCOMPARE(fullDump(back), fullDump(document));
    QCOMPARE(RtfFile::save(back), written);
}

// Lists and tables as a paste from a browser or an office suite makes
// them: written, they come back with the same shape, and the RTF holds what
// readers without lists or with tables of their own need.
void TestRtfWriter::structures_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("numbered list with a bulleted one inside")
        << QStringLiteral("<ol><li>a</li><li>b<ul><li>c</li><li>d</li></ul></li><li>e</li></ol><p>po</p>")
        << QStringList{"{\\listtext", " 1.\\tab}", " 2.\\tab}", " 3.\\tab}", "\\u8226", "\\ls1\\ilvl1",
                       "\\levelnfc23"};
    // The paragraph between the lists keeps them apart: the numerals must start at I, and not go
    // on from b. \levelnfc4 stands for small letters and \levelnfc1 for Roman capitals.
    QTest::newRow("letters, roman numerals, rings and squares")
        << QStringLiteral("<ol type=\"a\"><li>a</li><li>b</li></ol><p>-</p><ol type=\"I\"><li>c</li><li>d</li></ol>"
                          "<ul type=\"circle\"><li>e</li></ul><ul type=\"square\"><li>f</li></ul>")
        << QStringList{" a.\\tab}", " b.\\tab}", " I.\\tab}", " II.\\tab}", "\\levelnfc4", "\\levelnfc1"};
    // \clvmgf marks the first cell of the rowspan and \clvmrg the one it covers in the row below.
    // The cell that spans two columns has no word in this list; that it survives is left to
    // structure().
    QTest::newRow("table with merged cells and a background")
        << QStringLiteral("<table border=\"1\"><tr><td colspan=\"2\" bgcolor=\"#ffcc00\">a</td><td>b</td></tr>"
                          "<tr><td rowspan=\"2\">c</td><td>d</td><td>e</td></tr><tr><td>f</td><td>g</td></tr></table><p>po</p>")
        << QStringList{"\\clvmgf", "\\clvmrg", "\\clcbpat", "\\clbrdrt\\brdrs", "\\cell", "\\row"};
    // Inside the outer cell the inner table needs words of its own: \itap2 for its depth, and
    // \nestcell and \nestrow for its ends. \cell there would end the outer cell too soon.
    QTest::newRow("table inside a table, list inside a cell")
        << QStringLiteral("<p>před</p><table><tr><td>x<table><tr><td>y</td><td>z</td></tr></table></td>"
                          "<td><ul><li>w</li></ul></td></tr></table>")
        << QStringList{"\\intbl\\itap2", "\\nestcell", "{\\*\\nesttableprops\\trowd", "\\nestrow}"};
}

void TestRtfWriter::structures()
{
    QFETCH(QString, html);
    QFETCH(QStringList, words);
    QTextDocument document;
    document.setHtml(html);
    QVERIFY(!RtfWriter::unwritable(document));
    const QByteArray rtf = RtfFile::save(document);
    // The words may stand anywhere and in any order, unlike the pieces of keptGroups(); the
    // message adds the whole RTF, since a missing word alone says little.
    for (const QString &word : words)
        QVERIFY2(rtf.contains(word.toLatin1()), qPrintable(word + QLatin1Char('\n') + QString::fromLatin1(rtf)));

    QTextDocument back;
    RtfFile::load(rtf, back);
    // Compares structure() and not fullDump() as roundTrip() does: here the document was made from
    // HTML, and the promise is that lists, tables and paragraphs keep their shape.
    QCOMPARE(structure(back), structure(document));
    QCOMPARE(RtfLoss::stored(back), unsigned(RtfLoss::None));
    // Read and written again, nothing moves: no paragraph gained, no list split.
    const QByteArray again = RtfFile::save(back);
    QTextDocument third;
    RtfFile::load(again, third);
    // Holds the second save against the third, not against the first, which was made from the HTML
    // document. Once a document has been read from RTF, further saves must not change it.
    QCOMPARE(RtfFile::save(third), again);
}

QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
