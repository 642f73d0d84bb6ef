// Loading bytes whatever they hold: RTF or plain text by their first bytes,
// plain text as UTF-8 or Windows-1250, and the one load error.
#include "platform/AppError.h"
#include "rtf/PlainTextReader.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"

#include <QBuffer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>


namespace {

// A device whose reads fail after the first chunk, as a failing disk would.
class FailingDevice : public QIODevice
{
public:
    // Opens itself, so that loading gets past any check for an open device and fails in the
    // reading itself.
    FailingDevice() { open(QIODevice::ReadOnly); }
    // A sequential device has no size to ask for beforehand, so the failure shows up only while
    // reading.
    bool isSequential() const override { return true; }

protected:
    // Serves up to 14 bytes once, then returns -1, QIODevice's sign for an error, on each later
    // call. The bytes begin like RTF, so a loader that ignored the error would take them for a
    // short document.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_served)
            return -1;
        m_served = true;
        const QByteArray chunk("{\\rtf1 partial");
        const qint64 count = qMin<qint64>(maxSize, chunk.size());
        memcpy(data, chunk.constData(), size_t(count));
        return count;
    }
    // Pure virtual in QIODevice, so it has to be here; writing is refused.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool m_served = false;
};

// toPlainText() turns line breaks inside a paragraph into line feeds as well, so this list can be
// longer than the number of blocks.
QStringList blocks(const QTextDocument &document)
{
    return document.toPlainText().split(QLatin1Char('\n'));
}

// The paragraphs as a file holds them: blocks that go on with a paragraph
// joined to it.
QStringList paragraphs(const QTextDocument &document)
{
    QStringList result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The first block always starts a paragraph, whatever continuesParagraph() would say,
        // because result.last() needs an entry to add to.
        if (block != document.begin() && RtfFormat::continuesParagraph(block))
            result.last() += block.text();
        else
            result.append(block.text());
    }
    return result;
}

QByteArray repeated(const QByteArray &piece, qsizetype times)
{
    QByteArray bytes;
    // Reserves the full size once, so the thousands of appends below do not reallocate.
    bytes.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        bytes += piece;
    return bytes;
}

} // namespace

class TestRtfFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatByFirstBytes_data();
    void formatByFirstBytes();
    void plainText_data();
    void plainText();
    void invalidUtf8Remembered();
    void fromDevice();
    void unreadableDevice();
    void giantParagraph_data();
    void giantParagraph();
    void editedGiantParagraph();
};

void TestRtfFile::formatByFirstBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rtf");

    QTest::newRow("rtf") << QByteArray("{\\rtf1 x}") << true;
    // White space ahead of the opening brace does not hide the format, but other text does, as two
    // rows further on.
    QTest::newRow("white space first") << QByteArray(" \r\n\t{\\rtf1 x}") << true;
    QTest::newRow("just the magic") << QByteArray("{\\rtf") << true;
    // Control words are case-sensitive in RTF.
    QTest::newRow("upper case") << QByteArray("{\\RTF1 x}") << false;
    QTest::newRow("text first") << QByteArray("x{\\rtf1 x}") << false;
    QTest::newRow("byte-order mark first") << QByteArray("\xef\xbb\xbf{\\rtf1 x}") << true;
    QTest::newRow("byte-order mark, then text") << QByteArray("\xef\xbb\xbfx{\\rtf1 x}") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestRtfFile::formatByFirstBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, rtf);
    QCOMPARE(RtfFile::isRtf(bytes), rtf);
}

void TestRtfFile::plainText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("UTF-8") << QByteArray("Příliš žluťoučký") << QStringList{"Příliš žluťoučký"};
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xef\xbb\xbfkůň") << QStringList{"kůň"};
    // The same words in one byte a letter: f8 is ř and ed is í in Windows-1250, while neither
    // forms a valid UTF-8 sequence here.
    QTest::newRow("Windows-1250") << QByteArray("P\xf8\xedli\x9a \x9elu\x9dou\xe8k\xfd")
                                  << QStringList{"Příliš žluťoučký"};
    // c5 af is ů in UTF-8, but the lone c5 at the end begins a letter that never comes. The whole
    // text is then read as Windows-1250, where c5 is Ĺ and af is Ż.
    QTest::newRow("UTF-8 cut off at the end is Windows-1250")
        << QByteArray("k\xc5\xaf\xc5") << QStringList{"kĹŻĹ"};
    // Seven two-byte letters are valid and one byte is not; that byte alone becomes U+FFFD and the
    // rest stays readable.
    QTest::newRow("UTF-8 with a stray byte stays UTF-8")
        << QByteArray("Příliš\xe8 žluťoučký") << QStringList{"Příliš\uFFFD žluťoučký"};
    QTest::newRow("LF, CR and CR LF") << QByteArray("a\nb\rc\r\nd") << QStringList{"a", "b", "c", "d"};
    // Only CR LF in this order is one break, so an empty line appears between the two.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("final line break gives an empty last line") << QByteArray("a\r\n") << QStringList{"a", ""};
    QTest::newRow("RTF-looking text that is not RTF") << QByteArray("{\\rtx1 \\b}") << QStringList{"{\\rtx1 \\b}"};
    // A QTextDocument is never without a block, so no bytes give one empty paragraph.
    QTest::newRow("empty") << QByteArray() << QStringList{""};
}

void TestRtfFile::plainText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QTextDocument document;
    // Text that must be gone afterwards: loading replaces the contents and does not append.
    document.setPlainText(QStringLiteral("previous"));
    RtfFile::load(bytes, document);
    QCOMPARE(blocks(document), expected);
    // Makes sure the lines are real blocks; a line break within one block would pass the
    // comparison above.
    QCOMPARE(document.blockCount(), expected.size());
}

void TestRtfFile::invalidUtf8Remembered()
{
    using Bytes = QList<PlainTextReader::InvalidByte>;
    QTextDocument document;
    RtfFile::load(QByteArray("kůň\r\nkůň\xff\r\n\n\xc5 úžas ěšč"), document);
    QCOMPARE(PlainTextReader::invalidBytes(document), (Bytes{{2, 0xff}, {4, 0xc5}}));
    QCOMPARE(PlainTextReader::invalidByteCount(document), 2);

    // Many bad bytes: the count is whole, the list stays short.
    QByteArray many = "ěšč ěšč ěšč ěšč ěšč ěšč ěšč ěšč ěšč ěšč ěšč ěšč\n";
    // The valid letters of the line above keep the text UTF-8 in spite of these twelve stray
    // bytes, so they are recorded instead of being read as Windows-1250.
    many += QByteArray(12, '\xff');
    RtfFile::load(many, document);
    QCOMPARE(PlainTextReader::invalidBytes(document).size(), PlainTextReader::MaxRemembered);
    QCOMPARE(PlainTextReader::invalidByteCount(document), 12);

    // The next file read, RTF or text, starts afresh.
    RtfFile::load(QByteArray("{\\rtf1 x}"), document);
    QCOMPARE(PlainTextReader::invalidByteCount(document), 0);
    QVERIFY(PlainTextReader::invalidBytes(document).isEmpty());
}

void TestRtfFile::fromDevice()
{
    // The space after \par ends the control word and is not text, so the second paragraph is "b"
    // and not " b".
    QByteArray bytes("{\\rtf1 a\\par b}");
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QTextDocument document;
    RtfFile::load(buffer, document);
    QCOMPARE(blocks(document), (QStringList{"a", "b"}));
}

void TestRtfFile::unreadableDevice()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("kept"));

    QBuffer closed;
    try {
        RtfFile::load(closed, document);
        // Reached only when load() returns without throwing.
        QFAIL("a closed device loaded");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), QStringLiteral("Failed to Load Stream"));
    }

    FailingDevice failing;
    try {
        RtfFile::load(failing, document);
        QFAIL("a failing device loaded");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), QStringLiteral("Failed to Load Stream"));
    }
    // The second device delivered bytes before it failed, so this holds only if everything is read
    // before the document is touched.
    QCOMPARE(document.toPlainText(), QStringLiteral("kept"));
}

QTEST_MAIN(TestRtfFile)
#include "tst_rtffile.moc"

void TestRtfFile::giantParagraph_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("blocks"); // as the editor holds them
    const int piece = RtfFormat::PieceLength;
    const QString word(3 * piece + 5, QLatin1Char('x'));
    QTest::newRow("one long word, plain text") << QByteArray(word.toLatin1() + "\nend") << QStringList{word, "end"} << 5;
    QTest::newRow("NUL bytes, plain text")
        << QByteArray(2 * piece + 1, '\0') << QStringList{QString(2 * piece + 1, QChar(0))} << 9;
    QTest::newRow("plain text, CR LF right after a full block")
        << QByteArray(QByteArray(piece, 'a') + "\r\nb") << QStringList{QString(piece, u'a'), "b"} << 2;

    // Runs that each change the formatting, words and spaces between them.
    QString runsText;
    for (int i = 0; i < 4000; ++i)
        runsText += i % 2 ? QStringLiteral("kurz ") : QStringLiteral("tučně ");
    QTest::newRow("alternating bold and italic runs")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1250 {\\pard\\qc\\fi300\\sb120 "
                      + repeated("{\\b tu\\'e8n\\'ec }{\\i kurz }", 2000) + "\\par}{\\pard\\qr po\\par}}")
        << QStringList{runsText, "po"} << 17;

    QTest::newRow("many short runs")
        << QByteArray("{\\rtf1 " + repeated("{\\b a}{\\i b}", 600) + "}") << QStringList{QString(QStringLiteral("ab")).repeated(600)} << 5;

    // The shape of a 200 MB file that is one paragraph, cut down: words and
    // escapes in one run, no paragraph end but the last.
    QTest::newRow("one paragraph of words, escapes among them")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1250\\pard " + repeated("jedno slovo za druh\\'fdm ", 1000) + "\\par}")
        << QStringList{QStringLiteral("jedno slovo za druhým ").repeated(1000)} << 6;

    // A pair of surrogates (U+1F600) straddling every block end, no spaces.
    QString smileys = QStringLiteral("a");
    for (int i = 0; i < piece + 10; ++i)
        smileys += QString::fromUcs4(U"\U0001F600");
    QTest::newRow("surrogate pairs across block ends")
        << QByteArray("{\\rtf1 a" + repeated("\\u-10179?\\u-8704?", piece + 10) + "}") << QStringList{smileys} << 3;
}

void TestRtfFile::giantParagraph()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QTextDocument document;
    RtfFile::load(bytes, document);
    QCOMPARE(paragraphs(document), expected);
    // From here on the name means this number and hides the helper function blocks().
    QFETCH(int, blocks);
    QCOMPARE(document.blockCount(), blocks);
    const bool split = blocks > expected.size();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // length() counts the block's separator, which is not text.
        QVERIFY2(block.length() - 1 <= RtfFormat::PieceLength, qPrintable(QString::number(block.length())));
        // d83d is the first half of the smiley; at the end of a block it would mean that the pair
        // was cut.
        QVERIFY(!block.text().endsWith(QChar(0xd83d)));
        int runs = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            ++runs;
        QVERIFY2(runs <= RtfFormat::PieceRuns, qPrintable(QString::number(runs)));
    }

    // Saved, it is still one paragraph with the same text and looks.
    const QByteArray saved = RtfFile::save(document);
    QTextDocument reread;
    RtfFile::load(saved, reread);
    QCOMPARE(paragraphs(reread), expected);
    // Saving what was just read gives the same bytes, so repeated saving does not change the file.
    QCOMPARE(RtfFile::save(reread), saved);
    // One \par for each paragraph and none for the inner block ends; the line end in the pattern
    // keeps \pard from counting.
    QCOMPARE(saved.count("\\par\r\n"), expected.size());
    // In the row with CR LF after a full block, the second block is a paragraph of its own, so the
    // checks below do not apply to it.
    if (!split)
        return;
    // The paragraph's own format stays on its first block; the blocks that
    // go on with it repeat neither its first-line indent nor its space before.
    const QTextBlockFormat first = reread.begin().blockFormat();
    const QTextBlockFormat next = reread.begin().next().blockFormat();
    QCOMPARE(first.alignment(), document.begin().blockFormat().alignment());
    QCOMPARE(next.alignment(), first.alignment());
    // The row with \fi300 and \sb120 is the one that gives these two checks something to catch.
    QCOMPARE(next.textIndent(), 0);
    QCOMPARE(next.topMargin(), 0);
}

void TestRtfFile::editedGiantParagraph()
{
    // What the user breaks or joins in a paragraph held as several blocks is
    // saved as edited: a split block's new half starts a paragraph of its own.
    const int piece = RtfFormat::PieceLength;
    QTextDocument document;
    // Exactly three full blocks, so the cuts lie at piece and 2 * piece.
    RtfFile::load(QByteArray("{\\rtf1\\qc " + QByteArray(3 * piece, 'x') + "\\par}"), document);
    QCOMPARE(document.blockCount(), 3);
    QTextCursor cursor(document.begin().next());
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 10);
    // Without arguments the new block gets the format of the one it splits, and that one goes on
    // with the paragraph. The new half must count as a start all the same.
    cursor.insertBlock(); // as Enter does
    cursor.insertText(QStringLiteral("new"));
    // The first paragraph keeps block one and ten characters of block two. The second has the
    // other piece - 10 and still takes in the untouched third block, which makes 2 * piece - 10.
    QCOMPARE(paragraphs(document),
             (QStringList{QString(piece + 10, u'x'), "new" + QString(2 * piece - 10, u'x')}));

    // Enter at the very start of a block that goes on with the paragraph.
    cursor.setPosition(document.lastBlock().position());
    // Leaves an empty block in front that still belongs to the paragraph before and adds no text
    // to it, so the list below has no empty entry between "new..." and the last piece.
    cursor.insertBlock();
    QCOMPARE(paragraphs(document), (QStringList{QString(piece + 10, u'x'), "new" + QString(piece - 10, u'x'),
                                                QString(piece, u'x')}));

    QTextDocument reread;
    RtfFile::load(RtfFile::save(document), reread);
    // The breaks made by editing survive a save, and the blocks that still belong together come
    // back as one paragraph.
    QCOMPARE(paragraphs(reread), paragraphs(document));
}
