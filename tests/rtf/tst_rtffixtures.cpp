// Files written by LibreOffice, opened and saved here, must read in
// LibreOffice as the originals do. Each fixture is a tiny flat-XML document
// (fixtures/*.fodt) showing one feature; LibreOffice turns it into RTF, we
// open that RTF and save it, and LibreOffice reads both files back to flat
// XML, which is compared as LibreOffice shows it: text, character and
// paragraph formatting, lists, tables, pictures, links, headers, footers,
// notes and tracked changes, and the named styles paragraphs and runs are
// in. A missing LibreOffice fails the suite.
#include "documents/Formatting.h"
#include "documents/InsertContent.h"
#include "documents/ListEditing.h"
#include "documents/ParagraphFormat.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfPicture.h"
#include "support/ExternalTool.h"
#include "support/OfficeView.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// One row feeds three places: the conversion in initTestCase, the row name of the comparison test,
// and the names of the files in between. The base name of `file` therefore has to be unique in the
// list, also between a .fodt and an .rtf.
struct Fixture
{
    // In fixtures/: flat XML that LibreOffice turns into RTF, or RTF where
    // LibreOffice cannot write the feature itself.
    const char *file;
    // A line LibreOffice's reading of the original must contain, so that a
    // fixture whose feature was lost on the way into RTF cannot pass unseen.
    const char *shows;
    // While our reader or writer cannot keep the feature: what is missing.
    const char *missing = nullptr;
};

const QList<Fixture> &fixtures()
{
    static const QList<Fixture> all = {
        {"scripts.fodt", "\"Привет мир\" Liberation Sans 16pt #0000ff ---s"},
        {"underline.fodt", "ul:dash/single"},
        {"double.fodt", "ul:solid/double"},
        {"justified.fodt", "p justify"},
        {"spacing.fodt", "line >=454"},
        {"tabs.fodt", "tabs left@1417 center@3402 right.@5669 char.@7370"},
        {"lists.fodt", "list 2 number a."},
        {"table.fodt", "cell 2x1 bg#ffff00"},
        {"nestedtable.rtf", "cell 1x1 bg#ffff00"},
        {"pictures.fodt", "[picture png 1132x849]"},
        {"jpeg.rtf", "[picture jpeg 567x425]"},
        {"link.fodt", "link:mailto:info@example.org"},
        {"position.fodt", "pos:sub 58%"},
        {"background.fodt", "bg:#00ff00"},
        {"pagebreak.fodt", "break-before:page"},
        {"headerfooter.fodt", "footer:"},
        {"footnote.fodt", "note footnote>"},
        {"hidden.fodt", "hidden"},
        {"deletion.fodt", "[deletion Jana Nováková 2024-03-01T10:00>"},
        {"changes.fodt", "[insertion Jana Nováková 2024-03-01T10:00>"},
        {"styles.fodt", "Standard cs Zvýraznění"},
        {"sections.rtf", "\"Titulni strana druheho\""},
        {"comment.fodt", "Tady opravit"},
    };
    return all;
}

// What an edit here creates that no file brought: made by the editor's own
// paste paths and by the writing commands, saved, and read by LibreOffice.
struct Pasted
{
    const char *name;
    std::function<void(QTextDocument &)> make;
    // LibreOffice's reading, shape and text only; or, where `whole`, the
    // lines of its full reading that must be there, in this order.
    QStringList shows;
    const char *missing = nullptr;
    bool whole = false;
};

QByteArray smallPng(int width = 32, int height = 24)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The position of an entry is its identity: entry 0 is saved as pasted0.rtf, and the test finds
// its reading again by the same index.
const QList<Pasted> &pasted()
{
    static const QList<Pasted> all = {
        {"table pasted as HTML",
         [](QTextDocument &d) {
             QTextCursor cursor(&d);
             cursor.insertText(QStringLiteral("Před"));
             cursor.insertBlock();
             cursor.insertFragment(QTextDocumentFragment::fromHtml(QStringLiteral(
                 "<table border=\"1\"><tr><td>A1</td><td>B1</td></tr><tr><td colspan=\"2\">Spojené</td></tr></table>")));
             // Leaves the table and goes past the empty paragraph after it, so that "Po" becomes a
             // paragraph of its own at the end and not text in a cell.
             cursor.movePosition(QTextCursor::End);
             cursor.insertBlock();
             cursor.insertText(QStringLiteral("Po"));
         },
         // Qt puts the table between two empty paragraphs of its own.
         {"p Před", "p", "table", "row", "cell 1x1", "p A1", "cell 1x1", "p B1", "row", "cell 2x1", "p Spojené",
          "covered", "end table", "p", "p Po"}},
        {"picture pasted from the clipboard",
         [](QTextDocument &d) {
             QTextCursor cursor(&d);
             cursor.insertText(QStringLiteral("Obrázek "));
             QMimeData mime;
             mime.setData(QStringLiteral("image/png"), smallPng());
             cursor.insertImage(RtfPicture::fromMimeData(d, mime));
             // Text on both sides of the picture shows that it stays inline: all three pieces must
             // come back in one paragraph.
             cursor.insertText(QStringLiteral(" vložený"));
         },
         {"p Obrázek [picture png 480x360] vložený"}},
    };
    return all;
}

// Three paragraphs to make something of, all of them selected.
QTextCursor threeParagraphs(QTextDocument &d)
{
    QTextCursor cursor(&d);
    cursor.insertText(QStringLiteral("jedna"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("dva"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("tři"));
    cursor.setPosition(0, QTextCursor::KeepAnchor);
    return cursor;
}

// What the writing commands make, as LibreOffice reads it.
const QList<Pasted> &made()
{
    static const QList<Pasted> all = {
        {"paragraph dialog",
         [](QTextDocument &d) {
             ParagraphSettings s;
             s.leftCm = 2;
             s.firstLineCm = -0.5;
             s.beforePt = 6;
             s.afterPt = 3;
             s.spacing = LineSpacing::OneAndHalf;
             s.alignment = Qt::AlignJustify;
             ParagraphFormat::apply(threeParagraphs(d), s);
         },
         {"p justify indent 1134/0/-283 space 120/60 line 150%", "  \"jedna\" Times New Roman 12pt auto ----"},
         nullptr, true},
        {"indent steps",
         [](QTextDocument &d) {
             QTextCursor c = threeParagraphs(d);
             ParagraphFormat::changeIndent(c, 2);
             c.setPosition(0);
             ParagraphFormat::changeIndent(c, -1);
         },
         {"p indent 709/0/0", "p indent 1417/0/0", "p indent 1417/0/0"}, nullptr, true},
        {"bullets with a nested item",
         [](QTextDocument &d) {
             QTextCursor c = threeParagraphs(d);
             ListEditing::toggle(c, ListEditing::Kind::Bullets);
             ListEditing::changeLevel(QTextCursor(d.findBlockByNumber(1)), 1);
         },
         {"list 1 bullet •", "list 2 bullet ◦", "list 1 bullet •"}, nullptr, true},
        {"numbered a) from 3",
         [](QTextDocument &d) { ListEditing::setStyle(threeParagraphs(d), QTextListFormat::ListLowerAlpha, ")", 3); },
         {"list 1 number a) from 3"}, nullptr, true},
        {"superscript, subscript, highlight",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             c.insertText(QStringLiteral("m"));
             c.insertText(QStringLiteral("2"), Formatting::positionFormat(QTextCharFormat::AlignSuperScript));
             c.insertText(QStringLiteral(" H"), QTextCharFormat());
             c.insertText(QStringLiteral("2"), Formatting::positionFormat(QTextCharFormat::AlignSubScript));
             QTextCharFormat marked;
             marked.setBackground(QColor(Qt::yellow));
             c.insertText(QStringLiteral("O"), marked);
         },
         {"pos:super 58%", "pos:sub 58%", "bg:#ffff00"}, nullptr, true},
        {"table inserted and edited",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             c.insertText(QStringLiteral("Před"));
             QTextTable *table = InsertContent::table(c, 2, 2);
             InsertContent::edit(table->cellAt(0, 1).firstCursorPosition(), InsertContent::TableEdit::ColumnRight);
             QTextCursor row = table->cellAt(1, 0).firstCursorPosition();
             row.setPosition(table->cellAt(1, 2).firstCursorPosition().position(), QTextCursor::KeepAnchor);
             InsertContent::edit(row, InsertContent::TableEdit::Merge);
             table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("A1"));
             table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("Spojené"));
         },
         {"p Před", "table", "row", "cell 1x1", "p A1", "cell 1x1", "p", "cell 1x1", "p", "row", "cell 3x1",
          "p Spojené", "covered", "covered", "end table", "p"}},
        {"picture inserted and resized",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             c.insertText(QStringLiteral("Obrázek "));
             const QByteArray png = smallPng(800, 400);
             const int at = c.position();
             c.insertImage(InsertContent::picture(d, png, QStringLiteral("x.png"), ParagraphFormat::pixelsOfCm(16)));
             // 16 cm, then half that in the size dialog.
             InsertContent::resizePicture(d, at, QSizeF(ParagraphFormat::pixelsOfCm(8), ParagraphFormat::pixelsOfCm(4)));
         },
         {"p Obrázek [picture png 4535x2268]"}},
        {"page break, date and special characters",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             c.insertText(InsertContent::dateTimeTexts(QDateTime(QDate(2027, 1, 5), QTime(9, 0)), QLocale::c()).at(1));
             InsertContent::pageBreak(c);
             c.insertText(QStringLiteral("„Uvozovky“ – § 5 … 20 °C ± 1 × 2 €"));
         },
         {"\"5. ledna 2027\"", "p break-before:page", "  \"„Uvozovky“ – § 5 … 20 °C ± 1 × 2 €\" Times New Roman 12pt auto ----"},
         nullptr, true},
    };
    return all;
}

// Whether lines holding these stand in the reading in this order, others
// between them.
bool inOrder(const QStringList &reading, const QStringList &lines, QString *missing)
{
    qsizetype at = 0;
    for (const QString &line : lines) {
        while (at < reading.size() && !reading.at(at).contains(line))
            ++at;
        if (at == reading.size()) {
            *missing = line;
            return false;
        }
        ++at;
    }
    return true;
}

// A reading reduced to the shape of tables and the text of paragraphs.
QStringList shapeOf(const QStringList &lines)
{
    // Works on the line formats that OfficeView produces: a paragraph head starts with "p", and
    // what the paragraph holds follows on lines indented by two spaces. Fonts, indents, borders
    // and column widths fall away, so expectations need not spell out defaults.
    QStringList shape;
    for (const QString &line : lines) {
        if (line.startsWith("p")) {
            shape << QStringLiteral("p");
        } else if (line.startsWith("  ")) {
            // Quoted text is taken from the first quote to the last, so quotes inside it survive:
            // `  "a"b" Arial 12pt` gives `a"b`. A line without an opening quote is a marker such
            // as a picture and is taken whole.
            const QString text = line.startsWith("  \"") ? line.section('"', 1, -2) : line.mid(2);
            // Joins the pieces to the paragraph line before them. Just the first piece gets a
            // space, after the bare "p"; later ones follow directly, as the text brings its own
            // spaces. This needs a line already in `shape`, which holds because a head comes
            // before its pieces.
            shape.last() += (shape.last() == u"p" ? " " : "") + text;
        } else if (line.startsWith("cell ")) {
            // Keeps the first two words, so "cell 2x1 bg#ffff00 border none" becomes "cell 2x1".
            shape << line.section(' ', 0, 1);
        } else if (!line.startsWith("column ")) {
            shape << line;
        }
    }
    return shape;
}

QString fixturePath(const Fixture &fixture)
{
    // The macro has to be a string literal, since the compiler joins it with the "/" next to it.
    return QStringLiteral(SKRIBOLO_RTF_FIXTURES "/") + fixture.file;
}

QString baseName(const Fixture &fixture)
{
    // Drops the last suffix alone. LibreOffice names its output after the input in the same way,
    // which is how the converted files are found again.
    return QFileInfo(fixture.file).completeBaseName();
}

} // namespace

// initTestCase does all the converting once, and the tests then just read the files it left. If it
// fails, Qt Test runs none of them.
class TestRtfFixtures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void libreOfficeReadsOursAsTheOriginal_data();
    void libreOfficeReadsOursAsTheOriginal();
    void libreOfficeReadsWhatEditsMade_data();
    void libreOfficeReadsWhatEditsMade();

private:
    // Takes the name without a suffix; for our version of a fixture that is the name with ".ours"
    // added.
    QString converted(const QString &name) const { return m_dir.filePath("fodt/" + name + ".fodt"); }

    QTemporaryDir m_dir;
};

// Three LibreOffice runs for the whole set (it takes seconds to start):
// fixtures to RTF; then, after we opened and saved each, both RTF files to
// flat XML. A profile of its own keeps parallel runs apart.
void TestRtfFixtures::initTestCase()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    QVERIFY2(!soffice.isEmpty(), "soffice (LibreOffice) not found: install the packages in scripts/packages-test.txt");
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath("rtf"));
    const QString profile = "-env:UserInstallation=" + QUrl::fromLocalFile(m_dir.filePath("profile")).toString();

    QStringList sources;
    for (const Fixture &fixture : fixtures()) {
        if (fixturePath(fixture).endsWith(".rtf"))
            QVERIFY(QFile::copy(fixturePath(fixture), m_dir.filePath("rtf/" + baseName(fixture) + ".rtf")));
        else
            sources << fixturePath(fixture);
    }
    QVERIFY(ExternalTool::run(soffice, QStringList{"--headless", profile, "--convert-to", "rtf", "--outdir", m_dir.filePath("rtf")} + sources,
                180000).ok);

    QStringList rtfs;
    for (const Fixture &fixture : fixtures()) {
        const QString original = m_dir.filePath("rtf/" + baseName(fixture) + ".rtf");
        const QByteArray bytes = TestFiles::contents(original);
        QVERIFY2(bytes.startsWith("{\\rtf1"), qPrintable("LibreOffice wrote no " + original));
        QTextDocument document;
        RtfFile::load(bytes, document);
        const QString ours = m_dir.filePath("rtf/" + baseName(fixture) + ".ours.rtf");
        TestFiles::write(ours, RtfFile::save(document));
        rtfs << original << ours;
    }
    for (qsizetype i = 0; i < pasted().size() + made().size(); ++i) {
        QTextDocument document;
        // As the editor's own document: its default font is the one typed in.
        QFont font(QStringLiteral("Times New Roman"));
        font.setPointSize(12);
        document.setDefaultFont(font);
        (i < pasted().size() ? pasted().at(i) : made().at(i - pasted().size())).make(document);
        rtfs << m_dir.filePath(QStringLiteral("rtf/pasted%1.rtf").arg(i));
        TestFiles::write(rtfs.last(), RtfFile::save(document));
    }
    QVERIFY(ExternalTool::run(soffice, QStringList{"--headless", profile, "--convert-to", "fodt", "--outdir", m_dir.filePath("fodt")} + rtfs,
                180000).ok);
}

void TestRtfFixtures::libreOfficeReadsOursAsTheOriginal_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("missing");
    // A null `missing` arrives in the test as an empty string, which there means that no failure
    // is expected.
    for (const Fixture &fixture : fixtures())
        QTest::newRow(qPrintable(baseName(fixture))) << baseName(fixture) << fixture.shows << fixture.missing;
}

void TestRtfFixtures::libreOfficeReadsOursAsTheOriginal()
{
    QFETCH(QString, name);
    QFETCH(QString, shows);
    QFETCH(QString, missing);
    const QByteArray originalXml = TestFiles::contents(converted(name)), oursXml = TestFiles::contents(converted(name + ".ours"));
    QVERIFY2(originalXml.contains("<office:document"), qPrintable("LibreOffice did not read back " + name + ".rtf"));
    QVERIFY2(oursXml.contains("<office:document"), qPrintable("LibreOffice did not read back our " + name + ".rtf"));
    const OfficeView originalView(originalXml), oursView(oursXml);
    const QStringList original = originalView.lines(), ours = oursView.lines();
    const QStringList originalStyles = originalView.styleLines(), oursStyles = oursView.styleLines();
    QVERIFY2((original + originalStyles).join('\n').contains(shows), qPrintable((original + originalStyles).join('\n')));
    if (qEnvironmentVariableIsSet("SKRIBOLO_SHOW_FIXTURES"))
        qDebug().noquote() << "original:\n" + (original + originalStyles).join('\n') + "\nours:\n"
                                  + (ours + oursStyles).join('\n');
    if (!missing.isEmpty())
        QEXPECT_FAIL("", qPrintable(missing), Abort);
    QVERIFY2(ours == original, qPrintable(difference(ours, original)));
    // The styles the paragraphs and runs are in, as LibreOffice names them.
    QVERIFY2(oursStyles == originalStyles, qPrintable(difference(oursStyles, originalStyles)));
}

void TestRtfFixtures::libreOfficeReadsWhatEditsMade_data()
{
    QTest::addColumn<int>("index");
    for (qsizetype i = 0; i < pasted().size() + made().size(); ++i)
        QTest::newRow(i < pasted().size() ? pasted().at(i).name : made().at(i - pasted().size()).name) << int(i);
}

void TestRtfFixtures::libreOfficeReadsWhatEditsMade()
{
    QFETCH(int, index);
    const Pasted &edit = index < pasted().size() ? pasted().at(index) : made().at(index - pasted().size());
    const QByteArray xml = TestFiles::contents(converted(QStringLiteral("pasted%1").arg(index)));
    QVERIFY2(xml.contains("<office:document"), "LibreOffice did not read back our file");
    if (edit.whole) {
        const QStringList reading = OfficeView(xml).lines();
        QString missing;
        QVERIFY2(inOrder(reading, edit.shows, &missing),
                 qPrintable("missing " + missing + " in:\n" + reading.join('\n')));
        return;
    }
    const QStringList shape = shapeOf(OfficeView(xml).lines());
    if (qEnvironmentVariableIsSet("SKRIBOLO_SHOW_FIXTURES"))
        qDebug().noquote() << "LibreOffice reads:\n" + shape.join('\n');
    if (edit.missing)
        QEXPECT_FAIL("", edit.missing, Abort);
    QVERIFY2(shape == edit.shows, qPrintable(difference(shape, edit.shows)));
}

// The class is declared in this .cpp with Q_OBJECT, so its moc output has to be included below it.
QTEST_MAIN(TestRtfFixtures)
#include "tst_rtffixtures.moc"
