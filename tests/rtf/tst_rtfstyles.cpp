// What the reader keeps of a file's styles and comments: heading levels and
// the look a style gives where the text says nothing of its own, and
// comments found again for showing without changing what is saved.
#include "RtfTestSupport.h"

#include "rtf/RtfComments.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace RtfTest;

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row, so every
// row loads a document of its own.
class TestRtfStyles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void styles_data();
    void styles();
    void comments_data();
    void comments();
};

void TestRtfStyles::styles_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("heading");
    // First b, i or -, then the size in points, then the number of Qt's alignment flag: 1 is left,
    // 4 is centred.
    QTest::addColumn<QString>("look"); // of the text "x"

    // Ends with the stylesheet's own brace and leaves the \rtf1 group open: the rows add the
    // paragraphs and the last brace.
    const QByteArray sheet = "{\\rtf1{\\stylesheet{\\ql\\fs24 Normal;}{\\s1\\outlinelevel0\\qc\\b\\fs32 Nadpis;}"
                             "{\\s2\\sb240 heading 2;}{\\*\\cs10\\additive\\i Zd\\'f9razn\\'ec;}{\\s3\\fs20 Pozn;}"
                             "{\\s4\\tqc\\tx4536\\tqr\\tx9072 Z\\'e1hlav\\'ed;}}";
    // The heading is the outline level plus one, and \fs counts half points: \outlinelevel0 gives
    // 1, \fs32 gives 16.
    QTest::newRow("outline level of the style") << sheet + "\\pard\\plain\\s1 x\\par}" << 1 << "b 16 align4";
    QTest::newRow("heading named so") << sheet + "\\pard\\plain\\s2 x\\par}" << 2 << "- 12 align1";
    QTest::newRow("the paragraph's own words win") << sheet + "\\pard\\plain\\s1\\ql\\b0\\fs20 x\\par}" << 1 << "- 10 align1";
    QTest::newRow("character style") << sheet + "\\pard\\plain\\s3{\\cs10 x}\\par}" << 0 << "i 10 align1";
    QTest::newRow("outline level stated by the paragraph")
        << sheet + "\\pard\\plain\\s3\\outlinelevel2 x\\par}" << 3 << "- 10 align1";
    QTest::newRow("body text level") << sheet + "\\pard\\outlinelevel9 x\\par}" << 0 << "- 12 align1";
    QTest::newRow("unknown style") << sheet + "\\pard\\plain\\s9 x\\par}" << 0 << "- 12 align1";
    QTest::newRow("the next paragraph leaves its style behind")
        << sheet + "\\pard\\plain\\s1 y\\par\\pard x\\par}" << 0 << "- 12 align1";
    // The \i stated after y makes the difference from the row above: bold and 16 points now
    // outlast \pard, while heading and centring go with the style. The look says b because bold is
    // tested before italic.
    QTest::newRow("what the text stated after its style stays")
        << sheet + "\\pard\\plain\\s1 y\\i\\par\\pard x\\par}" << 0 << "b 16 align1";
    QTest::newRow("tab stops of the style") << sheet + "\\pard\\plain\\s4 x\\par}" << 0 << "- 12 align1 tabs 4536 9072";
    QTest::newRow("the paragraph's own tab stops replace its style's")
        << sheet + "\\pard\\plain\\s4\\tx3293\\tlul\\tx9072 x\\par}" << 0 << "- 12 align1 tabs 3293 9072";
}

void TestRtfStyles::styles()
{
    QFETCH(QByteArray, rtf);
    const QTextDocument *document = load(rtf, this);
    const QTextBlock block = document->findBlock(document->find(QStringLiteral("x")).selectionStart());
    QTEST(block.blockFormat().headingLevel(), "heading");
    const QTextCharFormat format = formatAt(*document, QStringLiteral("x"));
    const QString look = QString(format.fontWeight() >= QFont::Bold ? "b" : format.fontItalic() ? "i" : "-") + ' '
                         + QString::number(format.fontPointSize()) + " align"
                         + QString::number(int(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
    QString tabs;
    // Qt holds tab positions in pixels, so they go back to twips to be compared with the numbers
    // in the RTF; the kind of stop is left out.
    for (const QTextOption::Tab &tab : block.blockFormat().tabPositions())
        tabs += ' ' + QString::number(RtfFormat::twipsOfPixels(tab.position));
    QTEST(tabs.isEmpty() ? look : look + " tabs" + tabs, "look");
    QCOMPARE(RtfLoss::stored(*document), unsigned(RtfLoss::None));
}

// Comments kept as the file's groups are found again for showing: the
// text each one comments on, its author and its text.
void TestRtfStyles::comments_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("comments"); // commented text | author | text

    QTest::newRow("range, initials, author, date and text, as Word writes them")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1250 P\\'f8ed {\\*\\atrfstart 7}dv\\'ec slova{\\*\\atrfend 7} po"
                      "{\\*\\atnid JN}{\\*\\atnauthor Jan Nov\\'e1k}\\chatn{\\*\\annotation{\\*\\atnref 7}{\\*\\atndate 123}"
                      "\\pard\\plain Zkontrolovat \\'e8\\'edslo.}.}")
        << QStringList{"dvě slova | Jan Novák | Zkontrolovat číslo."};
    QTest::newRow("two comments, one on a point: the word before its mark")
        << QByteArray("{\\rtf1 {\\*\\atrfstart 1}a{\\*\\atrfend 1}{\\*\\atnid X}\\chatn{\\*\\annotation{\\*\\atnref 1} one}"
                      " slovo{\\*\\atnauthor Eva}\\chatn{\\*\\annotation \\u269? two} konec}")
        << QStringList{"a | X | one", "slovo | Eva | č two"};
    QTest::newRow("no comments") << QByteArray("{\\rtf1 a{\\*\\bkmkstart m}b}") << QStringList{};
}

void TestRtfStyles::comments()
{
    QFETCH(QByteArray, rtf);
    const QTextDocument *document = load(rtf, this);
    // Saved before the searches, to be compared after them: find() must leave the document as it
    // was.
    const QString before = RtfFile::save(*document);
    // Read afresh, then kept texts being filled, then taken from them.
    RtfComments::Texts texts;
    for (RtfComments::Texts *kept : {static_cast<RtfComments::Texts *>(nullptr), &texts, &texts}) {
        QStringList found;
        for (const RtfComments::Comment &comment : RtfComments::find(*document, kept)) {
            // QTextCursor takes a document it may change, but here it just selects.
            QTextCursor range(const_cast<QTextDocument *>(document));
            range.setPosition(comment.start);
            range.setPosition(comment.end, QTextCursor::KeepAnchor);
            // A range may span characters that stand for kept groups; they are no part of the
            // commented text.
            found << range.selectedText().remove(QChar(RtfFormat::KeptGroupChar)) + " | " + comment.author + " | "
                         + comment.text;
        }
        QTEST(found, "comments");
    }
    QCOMPARE(RtfFile::save(*document), before);
}

// Makes a main() with the application object that fonts need. The moc include after it is there
// because a class with Q_OBJECT stands in a .cpp file.
QTEST_MAIN(TestRtfStyles)
#include "tst_rtfstyles.moc"
