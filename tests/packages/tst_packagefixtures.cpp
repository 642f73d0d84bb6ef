// Word and OpenDocument files written by LibreOffice, opened and saved here,
// must read in LibreOffice as the originals do. The RTF fixture suite's
// tiny documents (one feature each) are turned by LibreOffice into .docx and
// .odt; we open each and save it in its own format, and LibreOffice reads
// the original and ours back to flat XML, compared as LibreOffice shows it
// (support/OfficeView.h). A missing LibreOffice fails the suite.
#include "docx/DocxFile.h"
#include "odf/OdtFile.h"
#include "rtf/RtfFile.h"
#include "support/ExternalTool.h"
#include "support/OfficeView.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

namespace {

// Each entry gives two test rows, one per kFormats entry. The members are filled by position, so
// the short entries depend on their order and on the null defaults.
struct Fixture
{
    const char *file; // in the RTF suite's fixtures
    // Looked for before ours is compared: had LibreOffice lost the feature in its own conversion,
    // two equal readings without it would prove nothing.
    const char *shows; // a line LibreOffice's reading of the original contains
    // Set, it turns the comparison into an expected failure; Qt Test reports an unexpected pass as
    // a failure, so the text must go once the format keeps the feature.
    const char *missingDocx = nullptr; // while a format cannot keep the feature: what is missing
    const char *missingOdt = nullptr;
    // Styles whose definitions must read as the original's ("|" between names).
    const char *definitions = nullptr;
};

const QList<Fixture> &fixtures()
{
    static const QList<Fixture> all = {
        {"scripts.fodt", "\"Привет мир\" Liberation Sans 16pt #0000ff ---s", nullptr,
         "East Asian text takes its size from the default style there; here a run has one size for all scripts"},
        {"underline.fodt", "ul:dash/single"},
        {"double.fodt", "ul:solid/double"},
        {"underlinekinds.fodt", "ul:wave/double"},
        {"justified.fodt", "p justify"},
        {"spacing.fodt", "line >=454"},
        {"tabs.fodt", "tabs left@1417 center@3402 right.@5669 char"},
        {"lists.fodt", "list 2 number a."},
        {"table.fodt", "cell 2x1 bg#ffff00"},
        {"nestedtable.rtf", "cell 1x1 bg#ffff00", "the columns of a nested table come back a twip narrower",
         "the columns of a nested table come back a twip narrower"},
        {"pictures.fodt", "[picture png"},
        {"jpeg.rtf", "[picture jpeg 567x425]"},
        {"link.fodt", "link:mailto:info@example.org"},
        {"position.fodt", "pos:sub 58%"},
        {"background.fodt", "bg:#00ff00"},
        {"pagebreak.fodt", "break-before:page"},
        {"headerfooter.fodt", "footer:"},
        {"pagenumber.fodt", "[page-number]"},
        {"headerformat.fodt", "koncept"},
        {"footnote.fodt", "note footnote>"},
        {"hidden.fodt", "hidden"},
        {"bookmark.fodt", "[bookmark kapitola]"},
        {"package-styles.fodt", "style:Heading 1 h1"},
        {.file = "styledefs.fodt",
         .shows = "\"Poznámka pod čarou textu.\" Liberation Serif 11pt #355269 -I--",
         .definitions = "Základní text|Poznámka|Kapitola|Důraz|Silný důraz|Nepoužitý"},
        {"fields.fodt", "[page-count]"},
        {"comments.fodt", "[comment Jana Nováková: Ověřit datum.]"},
        {"deletion.fodt", "[deletion Jana Nováková 2024-03-01T10:00>"},
        {"changes.fodt", "[insertion Jana Nováková 2024-03-01T10:00>"},
        {"replies.fodt", "[comment Petr Svoboda: Datum sedí.]"},
    };
    return all;
}

QString baseName(const char *file)
{
    // "table.fodt" gives "table". The converted files are found again by this name alone, so two
    // fixtures may not differ only in their suffix.
    return QFileInfo(QString::fromLatin1(file)).completeBaseName();
}

struct Format
{
    // Serves as the file suffix, the --convert-to target and the name of the folder under m_dir.
    const char *suffix;
    void (*load)(QByteArrayView, QTextDocument &);
    QByteArray (*save)(const QTextDocument &);
};

// RTF is left out because each entry here costs two LibreOffice runs and a row per fixture;
// formatOf() adds it for the crossings.
const Format kFormats[] = {{"docx", DocxFile::load, DocxFile::save}, {"odt", OdtFile::load, OdtFile::save}};

// Fixtures saved in another format than LibreOffice wrote them in: what it
// reads from ours must be what it read from its own.
struct Crossing
{
    const char *file; // a fixture's base name
    // The format crossed from must be in kFormats, since its original is taken from what the loop
    // over kFormats left in m_dir; the one crossed to may also be rtf.
    const char *from, *to;
    const char *missing = nullptr; // what LibreOffice does not read of it
};

const Crossing kCrossings[] = {
    {"changes", "docx", "odt"},
    {"changes", "docx", "rtf", "LibreOffice reads no format change (\\crauth, \\crdate) from RTF, and writes none"},
    {"changes", "odt", "docx"},
    {"replies", "docx", "odt"},
};

// A suffix not found in kFormats yields RTF, so "docx" and "odt" must be spelled as they are
// there.
const Format &formatOf(const char *suffix)
{
    // Static, because the function returns a reference that has to outlive the call.
    static const Format rtf{"rtf", RtfFile::load, RtfFile::save};
    for (const Format &format : kFormats) {
        // The string_view makes this compare characters; two plain char pointers would compare
        // addresses.
        if (std::string_view(suffix) == format.suffix)
            return format;
    }
    return rtf;
}

} // namespace

class TestPackageFixtures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void libreOfficeReadsOursAsTheOriginal_data();
    void libreOfficeReadsOursAsTheOriginal();
    void libreOfficeReadsOursInAnotherFormat_data();
    void libreOfficeReadsOursInAnotherFormat();

private:
    // The first part is a folder, not always a bare format: path("docx-fodt", "changes.fodt") is
    // LibreOffice's reading of changes.docx.
    QString path(const QString &format, const QString &file) const { return m_dir.filePath(format + u'/' + file); }

    // Filled once by initTestCase() and only read by the test functions; it is deleted with the
    // test object.
    QTemporaryDir m_dir;
    // What load() threw, by the full path of the original. Keeping it lets one unreadable file
    // fail its own row instead of the whole suite.
    QHash<QString, QString> m_loadErrors;
};

// Per format, one LibreOffice run from the fixtures and one back to flat
// XML after we opened and saved each (it takes seconds to start). A
// profile of its own keeps parallel runs apart.
void TestPackageFixtures::initTestCase()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    QVERIFY2(!soffice.isEmpty(), "soffice (LibreOffice) not found: install the packages in scripts/packages-test.txt");
    QVERIFY(m_dir.isValid());
    // LibreOffice expects a URL here, not a plain path.
    const QString profile = "-env:UserInstallation=" + QUrl::fromLocalFile(m_dir.filePath("profile")).toString();
    QStringList sources;
    for (const Fixture &fixture : fixtures())
        sources << QStringLiteral(SKRIBOLO_RTF_FIXTURES "/") + fixture.file;
    for (const Format &format : kFormats) {
        const QString suffix = QString::fromLatin1(format.suffix);
        QVERIFY(QDir(m_dir.path()).mkpath(suffix));
        QVERIFY(ExternalTool::run(soffice, QStringList{"--headless", profile, "--convert-to", suffix, "--outdir", m_dir.filePath(suffix)} + sources,
                                  180000).ok);
        QStringList files;
        for (const Fixture &fixture : fixtures()) {
            const QString original = path(suffix, baseName(fixture.file) + u'.' + suffix);
            const QByteArray bytes = TestFiles::contents(original);
            // Both formats are ZIP packages, which begin with these two letters. A failure here
            // ends initTestCase(), and Qt Test then runs none of the test functions.
            QVERIFY2(bytes.startsWith("PK"), qPrintable("LibreOffice wrote no " + original));
            QTextDocument document;
            try {
                format.load(bytes, document);
            } catch (const std::exception &e) {
                m_loadErrors.insert(original, QString::fromUtf8(e.what()));
                // Neither file joins the list to be read back; the row stops at its m_loadErrors
                // check before it looks for them.
                continue;
            }
            // The infix keeps ours beside the original: table.docx and table.ours.docx are read
            // back as table.fodt and table.ours.fodt, the names the test function opens.
            const QString ours = path(suffix, baseName(fixture.file) + QStringLiteral(".ours.") + suffix);
            TestFiles::write(ours, format.save(document));
            // Both go through the same run, so whatever LibreOffice's export does to one it does
            // to the other.
            files << original << ours;
        }
        QVERIFY(ExternalTool::run(soffice, QStringList{"--headless", profile, "--convert-to", "fodt", "--outdir", m_dir.filePath(suffix + "-fodt")} + files,
                                  180000).ok);
    }
    // The crossings come after the loop, as they open the originals it had LibreOffice write.
    QVERIFY(QDir(m_dir.path()).mkpath("crossed"));
    QStringList crossed;
    for (const Crossing &crossing : kCrossings) {
        QTextDocument document;
        formatOf(crossing.from)
            .load(TestFiles::contents(path(crossing.from, QLatin1String(crossing.file) + u'.' + crossing.from)), document);
        // Both formats are in the name because crossings share a file: changes from docx to rtf is
        // changes-docx-rtf.rtf, apart from changes-docx-odt.odt.
        const QString ours = m_dir.filePath(QStringLiteral("crossed/%1-%2-%3.%3").arg(crossing.file, crossing.from, crossing.to));
        TestFiles::write(ours, formatOf(crossing.to).save(document));
        crossed << ours;
    }
    QVERIFY(ExternalTool::run(soffice, QStringList{"--headless", profile, "--convert-to", "fodt", "--outdir", m_dir.filePath("crossed-fodt")} + crossed,
                              180000).ok);
}

void TestPackageFixtures::libreOfficeReadsOursAsTheOriginal_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QStringList>("definitions");
    for (const Fixture &fixture : fixtures()) {
        for (const Format &format : kFormats) {
            const QString suffix = QString::fromLatin1(format.suffix);
            const QString name = baseName(fixture.file);
            // The row is named like "table.docx". A null missing text or definitions becomes an
            // empty string, and skipping empty parts makes that an empty list, not a list of one
            // empty name.
            QTest::newRow(qPrintable(name + u'.' + suffix))
                << suffix << name << fixture.shows << (suffix == u"docx" ? fixture.missingDocx : fixture.missingOdt)
                << QString::fromUtf8(fixture.definitions).split(u'|', Qt::SkipEmptyParts);
        }
    }
}

void TestPackageFixtures::libreOfficeReadsOursAsTheOriginal()
{
    QFETCH(QString, format);
    QFETCH(QString, name);
    QFETCH(QString, shows);
    QFETCH(QString, missing);
    QFETCH(QStringList, definitions);
    const QString original = path(format, name + u'.' + format);
    // Checked first, so that the row shows the reader's own message and not a missing readback.
    QVERIFY2(!m_loadErrors.contains(original), qPrintable(m_loadErrors.value(original)));
    const QByteArray originalXml = TestFiles::contents(path(format + "-fodt", name + ".fodt"));
    const QByteArray oursXml = TestFiles::contents(path(format + "-fodt", name + ".ours.fodt"));
    // The start of flat XML's root element; it tells a conversion that gave nothing from a real
    // difference.
    QVERIFY2(originalXml.contains("<office:document"), qPrintable("LibreOffice did not read back " + original));
    QVERIFY2(oursXml.contains("<office:document"), qPrintable("LibreOffice did not read back our " + name + u'.' + format));
    // The second argument is given here and left out in the crossing test, which must not compare
    // style names.
    const QStringList theirs = OfficeView(originalXml, true).lines(), ours = OfficeView(oursXml, true).lines();
    QVERIFY2(theirs.join('\n').contains(shows), qPrintable(theirs.join('\n')));
    // Printed before the comparison, so that expected failures show both readings too.
    if (qEnvironmentVariableIsSet("SKRIBOLO_SHOW_FIXTURES"))
        qDebug().noquote() << "original:\n" + theirs.join('\n') + "\nours:\n" + ours.join('\n');
    // Applies to the next check only. Abort leaves the function when that check fails as expected,
    // so such a row never reaches the style definitions.
    if (!missing.isEmpty())
        QEXPECT_FAIL("", qPrintable(missing), Abort);
    QVERIFY2(ours == theirs, qPrintable(difference(ours, theirs)));
    if (!definitions.isEmpty()) {
        // Definitions are compared apart from the text because a style may be used by no paragraph
        // and so leave no trace in the lines above.
        const QStringList theirStyles = OfficeView(originalXml).definitionLines(definitions),
                          ourStyles = OfficeView(oursXml).definitionLines(definitions);
        // Without this count, a name that gave no line on either side would pass as equal.
        QCOMPARE(theirStyles.size(), definitions.size());
        QVERIFY2(ourStyles == theirStyles, qPrintable(difference(ourStyles, theirStyles)));
    }
}

void TestPackageFixtures::libreOfficeReadsOursInAnotherFormat_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("missing");
    // Rows are named like "changes docx to rtf".
    for (const Crossing &crossing : kCrossings)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2 to %3").arg(crossing.file, crossing.from, crossing.to)))
            << QString::fromLatin1(crossing.file) << QString::fromLatin1(crossing.from) << QString::fromLatin1(crossing.to)
            << QString::fromLatin1(crossing.missing);
}

// Ours is measured against LibreOffice's reading of the original in the format it came from, not
// against a conversion of its own to the target format.
void TestPackageFixtures::libreOfficeReadsOursInAnotherFormat()
{
    QFETCH(QString, file);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, missing);
    const QByteArray originalXml = TestFiles::contents(path(from + "-fodt", file + ".fodt"));
    // The name must match the one initTestCase() built, with the suffix changed to fodt:
    // changes-docx-rtf.fodt.
    const QByteArray oursXml = TestFiles::contents(m_dir.filePath(QStringLiteral("crossed-fodt/%1-%2-%3.fodt").arg(file, from, to)));
    QVERIFY2(oursXml.contains("<office:document"), qPrintable("LibreOffice did not read back our " + file + u'.' + to));
    // Style names are the style rows' matter: a package names a paragraph's
    // style where RTF and the other package may leave it to the default.
    const QStringList theirs = OfficeView(originalXml).lines(), ours = OfficeView(oursXml).lines();
    if (qEnvironmentVariableIsSet("SKRIBOLO_SHOW_FIXTURES"))
        qDebug().noquote() << "original:\n" + theirs.join('\n') + "\nours:\n" + ours.join('\n');
    // As above, the expected failure covers the next check alone, so the readback itself must
    // still succeed.
    if (!missing.isEmpty())
        QEXPECT_FAIL("", qPrintable(missing), Abort);
    QVERIFY2(ours == theirs, qPrintable(difference(ours, theirs)));
}

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestPackageFixtures)
#include "tst_packagefixtures.moc"
