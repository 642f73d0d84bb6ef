// Plain text read and written back: encodings, line ends, what is no text,
// characters an encoding lacks and what plain text cannot hold.
#include "platform/AppError.h"
#include "rtf/PlainTextFormat.h"
#include "rtf/PlainTextReader.h"
#include "rtf/PlainTextWriter.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

// Feeds literal bytes to PlainTextReader, which fills a QTextDocument, and compares what
// PlainTextWriter makes of that document with the expected text, bytes or loss flags. The encoding
// and line end found on reading stay with the document and come back through
// PlainTextFormat::of(), so tests that edit or replace the text still depend on the bytes read
// first. Each _data() function fills the table for the test of the same name, which QTest then
// calls once per row. The two enums are columns of such a table, and QTest can store them there
// once they are declared as metatypes.
Q_DECLARE_METATYPE(PlainTextFormat::Encoding)
Q_DECLARE_METATYPE(PlainTextFormat::LineEnd)

class TestPlainText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void editedTextKeepsEncodingAndLineEnds();
    void isText_data();
    void isText();
    void unencodable_data();
    void unencodable();
    void losses_data();
    void losses();
};

void TestPlainText::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PlainTextFormat::Encoding>("encoding");
    QTest::addColumn<PlainTextFormat::LineEnd>("lineEnd");
    QTest::addColumn<QString>("text");
    const QByteArray czech = QStringLiteral("Žluťoučký kůň\núpěl ďábelské ódy\n").toUtf8();
    QTest::newRow("UTF-8, LF") << czech << PlainTextFormat::Utf8 << PlainTextFormat::Lf
                               << QStringLiteral("Žluťoučký kůň\núpěl ďábelské ódy\n");
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and 'a' is one. The expected text holds neither mark nor CR, so writing has to put
    // both back.
    QTest::newRow("UTF-8 with BOM, CR LF, no line end at the end")
        << QByteArray("\xEF\xBB\xBF" "a\xC5\xBE\r\nb") << PlainTextFormat::Utf8Bom << PlainTextFormat::CrLf
        << QStringLiteral("až\nb");
    // 0xF8 occurs nowhere in valid UTF-8, so these bytes cannot pass for it.
    QTest::newRow("Windows-1250, CR LF") << QByteArray("P\xf8\xedli\x9a \x9elu\x9dou\xe8k\xfd\r\nk\xf9\xf2\r\n")
                                         << PlainTextFormat::Windows1250 << PlainTextFormat::CrLf
                                         << QStringLiteral("Příliš žluťoučký\nkůň\n");
    // The length is given because the bytes contain NULs, at which a plain literal would end: 2
    // for the mark and 2 for each of a, CR, LF and ž (7E 01 is U+017E, low byte first) make 10.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE" "a\0\r\0\n\0\x7e\x01", 10) << PlainTextFormat::Utf16Le
                               << PlainTextFormat::CrLf << QStringLiteral("a\nž");
    QTest::newRow("UTF-16 BE, CR") << QByteArray("\xFE\xFF\0a\0\r\x01\x7e", 8) << PlainTextFormat::Utf16Be
                                   << PlainTextFormat::Cr << QStringLiteral("a\nž");
    QTest::newRow("empty") << QByteArray() << PlainTextFormat::Utf8 << PlainTextFormat::Lf << QString();
    QTest::newRow("empty lines, CR") << QByteArray("\r\ra\r") << PlainTextFormat::Utf8 << PlainTextFormat::Cr
                                     << QStringLiteral("\n\na\n");
    // Held as several blocks, written as one line.
    const QByteArray line(3 * RtfFormat::PieceLength + 7, 'x');
    // Three whole pieces and 7 characters over, so the length is no multiple of a piece. Where the
    // blocks of the long line meet, neither text() nor write() may put a line end; the one before
    // "konec" must stay.
    QTest::newRow("a line longer than a block") << line + "\nkonec" << PlainTextFormat::Utf8 << PlainTextFormat::Lf
                                                << QString::fromLatin1(line + "\nkonec");
}

void TestPlainText::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(PlainTextFormat::Encoding, encoding);
    QFETCH(PlainTextFormat::LineEnd, lineEnd);
    QFETCH(QString, text);
    QVERIFY(PlainTextReader::isText(bytes));
    QTextDocument document;
    PlainTextReader::read(bytes, document);
    QCOMPARE(PlainTextWriter::text(document), text);
    QCOMPARE(PlainTextFormat::of(document).encoding, encoding);
    QCOMPARE(PlainTextFormat::of(document).lineEnd, lineEnd);
    // Compared byte for byte, so a mark, the kind of line end and a missing last line end must all
    // come back as they were.
    QCOMPARE(PlainTextWriter::write(document), bytes);
    QVERIFY(PlainTextWriter::lossesOnSave(document).isEmpty());
}

void TestPlainText::editedTextKeepsEncodingAndLineEnds()
{
    QTextDocument document;
    // 0xED would need continuation bytes in UTF-8 and CR is none, so this is read as Windows-1250;
    // its one line end sets CR LF for the lines added below.
    PlainTextReader::read("prvn\xed\r\n", document);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("druhý"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("třetí") + QChar(QChar::LineSeparator) + QStringLiteral("čtvrtý"));
    // A new block and a line separator inside a block both come out as CR LF, and nothing is added
    // after the last line.
    QCOMPARE(PlainTextWriter::write(document), QByteArray("prvn\xed\r\ndruh\xfd\r\nt\xf8" "et\xed\r\n\xe8tvrt\xfd"));
}

void TestPlainText::isText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("text");
    // Exactly as many as are tolerated: the row with these alone is still text, and the one with a
    // further \x02 is not.
    const QByteArray stray = QByteArray(PlainTextReader::MaxStrayBytes, '\x01');
    QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20) << false;
    QTest::newRow("NUL bytes") << QByteArray(4096, '\0') << false;
    // A single NUL is enough to refuse the bytes, while other control bytes are allowed up to a
    // limit. After a UTF-16 mark, as in the next row, NULs are ordinary halves of characters.
    QTest::newRow("one NUL in text") << QByteArray("text\0text", 9) << false;
    QTest::newRow("UTF-16 after its mark") << QByteArray("\xFF\xFE" "a\0", 4) << true;
    QTest::newRow("a few stray control bytes") << "text" + stray + "text" << true;
    QTest::newRow("more than a few") << "text" + stray + "\x02text" << false;
    QTest::newRow("DOS end of file, tabs, page ends") << QByteArray("a\tb\fc\x1b[1m\r\n\x1a") << true;
    // 0x9E is a continuation byte, which cannot begin a UTF-8 character, but it is ž in
    // Windows-1250.
    QTest::newRow("Windows-1250, not UTF-8") << QByteArray(200, '\x9e') << true;
    QTest::newRow("UTF-8, undefined in Windows-1250") << QString(200, QChar(0x0401)).toUtf8() << true; // D0 81
    QTest::newRow("undefined in Windows-1250 and invalid in UTF-8") << QByteArray(20, '\x98') << false;
}

void TestPlainText::isText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, text);
    QCOMPARE(PlainTextReader::isText(bytes), text);
}

void TestPlainText::unencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("missing"); // in Windows-1250
    QTest::newRow("all there") << QStringLiteral("Příliš ŕ € „uvozovky“ – ©") << QString();
    // ø and → occur again but are reported once, at their first place. The emoji is a surrogate
    // pair in the QString and must be reported whole.
    QTest::newRow("each once, in order")
        << QStringLiteral("ø a → ø ") + QString::fromUcs4(U"\U0001F600") + QStringLiteral(" →")
        << QStringLiteral("ø→") + QString::fromUcs4(U"\U0001F600");
}

void TestPlainText::unencodable()
{
    QFETCH(QString, text);
    QFETCH(QString, missing);
    QTextDocument document;
    // Read just to give the document its encoding; the text is replaced on the next line, and the
    // encoding has to outlast that for write() to throw below.
    PlainTextReader::read("\x9e", document); // Windows-1250
    document.setPlainText(text);
    QCOMPARE(PlainTextWriter::unencodable(document, PlainTextFormat::Windows1250), missing);
    QVERIFY(PlainTextWriter::unencodable(document, PlainTextFormat::Utf8).isEmpty());
    if (missing.isEmpty())
        return;
    // Never a '?' in place of a character.
    QVERIFY_THROWS_EXCEPTION(AppError, PlainTextWriter::write(document));
    // A format handed to write() is used in place of the document's own, so the same text that was
    // refused can be saved as UTF-8.
    PlainTextFormat utf8 = PlainTextFormat::of(document);
    utf8.encoding = PlainTextFormat::Utf8;
    QCOMPARE(PlainTextWriter::write(document, utf8), text.toUtf8());
}

void TestPlainText::losses_data()
{
    // The number of a case in the switch of losses(); the two must be kept in step.
    QTest::addColumn<int>("change");
    QTest::addColumn<unsigned>("kinds");
    QTest::newRow("bold") << 0 << unsigned(RtfLoss::CharFormatting);
    // The weight is set back to normal, not removed, so the format still states one. Stating the
    // default must not count as formatting.
    QTest::newRow("bold on and off again") << 1 << unsigned(RtfLoss::None);
    QTest::newRow("centred") << 2 << unsigned(RtfLoss::ParagraphFormatting);
    QTest::newRow("list") << 3 << unsigned(RtfLoss::Lists);
    QTest::newRow("table") << 4 << unsigned(RtfLoss::Tables);
    // The kinds are flags, compared as a whole, so a kind too many fails as well as one missing.
    // This row makes an anchor and also colours it, hence two.
    QTest::newRow("link") << 5 << unsigned(RtfLoss::Fields | RtfLoss::CharFormatting);
    QTest::newRow("hidden") << 6 << unsigned(RtfLoss::HiddenText);
    QTest::newRow("picture") << 7 << unsigned(RtfLoss::Pictures);
}

void TestPlainText::losses()
{
    QFETCH(int, change);
    QFETCH(unsigned, kinds);
    QTextDocument document;
    PlainTextReader::read("jedna\ndva", document);
    QTextCursor cursor(&document);
    // Selects "jedna", so the character formats below touch that word and "dva" stays plain.
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("obrazek"));
    switch (change) {
    case 0:
    case 1:
        format.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(format);
        if (change == 1) {
            format.setFontWeight(QFont::Normal);
            cursor.mergeCharFormat(format);
        }
        break;
    case 2:
        cursor.mergeBlockFormat(centred);
        break;
    case 3:
        cursor.createList(QTextListFormat::ListDisc);
        break;
    case 4:
        // Moving without KeepAnchor drops the selection, so the table goes in after the text and
        // replaces none of it.
        cursor.movePosition(QTextCursor::End);
        cursor.insertTable(1, 2);
        break;
    case 5:
        format.setAnchor(true);
        format.setAnchorHref(QStringLiteral("https://example.cz"));
        format.setForeground(Qt::blue);
        cursor.mergeCharFormat(format);
        break;
    case 6:
        format.setProperty(RtfFormat::HiddenProperty, true);
        cursor.mergeCharFormat(format);
        break;
    case 7:
        cursor.insertImage(picture);
        break;
    }
    if (change == 7) // left out, where a character U+FFFC of the text stays
        cursor.insertText(QString(QChar::ObjectReplacementCharacter));
    // A picture is itself held as U+FFFC in the document, so case 7 has two of them there: the
    // picture's is dropped, the inserted one is kept, which leaves 1.
    QCOMPARE(PlainTextWriter::text(document).count(QChar::ObjectReplacementCharacter), change == 7 ? 1 : 0);
    QCOMPARE(PlainTextWriter::losses(document), kinds);
    QCOMPARE(PlainTextWriter::lossesOnSave(document).isEmpty(), kinds == RtfLoss::None);
}

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
