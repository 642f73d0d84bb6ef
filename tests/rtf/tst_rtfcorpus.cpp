// Real RTF documents that nobody on this project wrote (corpus/, each listed
// in corpus/SOURCES.md with where it came from and its licence), opened and
// saved here, then read by LibreOffice beside the original. What LibreOffice
// shows of both (text, paragraphs, character formatting, lists, tables,
// pictures, links, notes, headers and footers, styles resolved) must be the
// same, unless the save said beforehand what it would lose: a change the save
// did not announce fails the file. LibreOffice's own round trip of the same
// files (RTF to RTF) is compared the same way, and both counts are printed at
// the end, for the figure "more files kept than LibreOffice keeps".
// Run alone: ctest -L corpus. A missing LibreOffice fails the suite.
#include "platform/AppError.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfLoss.h"
#include "support/ExternalTool.h"
#include "support/OfficeView.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

namespace {

struct Outcome
{
    unsigned announced = RtfLoss::None; // what the save would ask about
    bool refused = false;               // our reader gave up on the file
};

// LibreOffice shows these fonts in the metric-compatible ones it has, so a
// run in either looks the same: a file that names no font is shown in its
// default (Liberation Serif), and we write the editor's (Times New Roman).
QStringList sameFonts(QStringList lines)
{
    static const QList<std::pair<QString, QString>> aliases = {
        {" Times New Roman ", " Liberation Serif "}, {" Arial ", " Liberation Sans "},
        {" Courier New ", " Liberation Mono "}};
    // A run in a font the file never defined is in no font: LibreOffice
    // names it by its number, and shows the default.
    static const QRegularExpression undefined(QStringLiteral("^(\\s*\".*\") \\d+ (\\d+(\\.\\d+)?pt )"));
    for (QString &line : lines) {
        for (const auto &[font, shown] : aliases)
            line.replace(font, shown);
        line.replace(undefined, QStringLiteral("\\1 Liberation Serif \\2"));
    }
    return lines;
}

// Files that still change without a word from the save, each for a fault
// of its kind not mended yet; mended, the file passes and must leave here.
const QHash<QString, const char *> &knownChanges()
{
    static const QHash<QString, const char *> known = {
        {"old-para-num-left-margin.rtf", "\\pn without \\pnstart: LibreOffice counts from 0, we from 1"},
        {"fdo44174.rtf", "\\pagebb on the first paragraph, which LibreOffice passes over, is written"},
        {"fdo80167.rtf", "\\page\\par in an empty paragraph: LibreOffice breaks before the next one"},
        {"fdo81892.rtf", "\\page at the start of the first paragraph: LibreOffice adds an empty one"},
        {"fdo48440.rtf", "\\page\\par in an empty paragraph: LibreOffice breaks before the next one"},
        {"fdo45183.rtf", "paragraphs after \\trowd without \\intbl: LibreOffice puts them in the row"},
        {"cell-then-intbl.rtf", "a \\cell with no table defined makes one"},
        {"fdo47036.rtf", "positioned frames come back in another order"},
        {"annotationSpec.rtf", "a comment inside a group of its own, and a font table without braces"},
        {"fdo45543.rtf", "a Japanese run without \\fs: LibreOffice's default size for it is 10.5 pt"},
        {"fdo62977.rtf", "a font named in code page 932 without \\fcharset: LibreOffice shows no name for it"},
        {"fdo52052.rtf", "positioned frames after \\page\\sect come back in another order"},
        // LibreOffice's own readings of styles: the style is kept and written back.
        {"fdo45190.rtf", "\\s before the first \\pard: LibreOffice does not take the style's indents"},
        {"fdo62044.rtf", "\\s before the first \\pard: LibreOffice takes its own Heading 1's font, not the style's size"},
        {"follow-style.rtf", "a Heading 1 stating no font: LibreOffice gives its own heading's font, but takes \\deff at our "
                            "\\plain after \\s"},
        {"center-after-page.rtf", "LibreOffice keeps the \\ql before \\page over the \\qc after it, and gives Title "
                                  "its own font"},
        {"fdo82078.rtf", "LibreOffice undoes a character style's \\b in the run, we show it bold"},
    };
    return known;
}

QStringList corpusFiles()
{
    return QDir(QStringLiteral(SKRIBOLO_RTF_CORPUS)).entryList({"*.rtf"}, QDir::Files, QDir::Name);
}

} // namespace

class TestRtfCorpus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void corpusIsListed();
    void libreOfficeReadsOursAsTheOriginal_data();
    void libreOfficeReadsOursAsTheOriginal();
    void cleanupTestCase();

private:
    QString path(const QString &name, const char *kind) const
    {
        return m_dir.filePath(QStringLiteral("%1/%2.rtf").arg(QLatin1String(kind), QFileInfo(name).completeBaseName()));
    }
    QStringList reading(const QString &rtfPath) const;

    QTemporaryDir m_dir;
    QHash<QString, Outcome> m_outcomes;
    int m_kept = 0, m_announced = 0, m_silent = 0, m_libreOfficeKept = 0, m_unreadable = 0;
};

// Three LibreOffice runs for the whole corpus (it takes seconds to start):
// the originals to RTF (its own round trip), then the originals, ours and
// its own to flat XML. A profile of its own keeps parallel runs apart.
void TestRtfCorpus::initTestCase()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    QVERIFY2(!soffice.isEmpty(), "soffice (LibreOffice) not found: install the packages in scripts/packages-test.txt");
    QVERIFY(m_dir.isValid());
    // Asked to show the differences, the files stay for a look at them.
    if (qEnvironmentVariableIsSet("SKRIBOLO_SHOW_CORPUS")) {
        m_dir.setAutoRemove(false);
        qInfo("files in %s", qPrintable(m_dir.path()));
    }
    for (const char *kind : {"original", "ours", "lo", "fodt-original", "fodt-ours", "fodt-lo"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(kind)));
    const QString profile = "-env:UserInstallation=" + QUrl::fromLocalFile(m_dir.filePath("profile")).toString();

    QStringList originals, ours;
    qint64 slowestMs = 0;
    QString slowest;
    for (const QString &name : corpusFiles()) {
        const QByteArray bytes = TestFiles::contents(QStringLiteral(SKRIBOLO_RTF_CORPUS "/") + name);
        TestFiles::write(path(name, "original"), bytes);
        originals << path(name, "original");
        Outcome outcome;
        QTextDocument document;
        // As the editor's own document reads a file.
        QFont font(QStringLiteral("Times New Roman"));
        font.setPointSize(12);
        document.setDefaultFont(font);
        QElapsedTimer clock;
        clock.start();
        try {
            RtfFile::load(bytes, document);
        } catch (const AppError &) {
            outcome.refused = true;
        }
        if (clock.elapsed() > slowestMs) {
            slowestMs = clock.elapsed();
            slowest = name;
        }
        if (!outcome.refused) {
            outcome.announced = RtfLoss::stored(document);
            TestFiles::write(path(name, "ours"), RtfFile::save(document));
            ours << path(name, "ours");
        }
        m_outcomes.insert(name, outcome);
    }
    qInfo("slowest to read: %s, %lld ms", qPrintable(slowest), slowestMs);

    const auto convert = [&](const char *format, const char *outdir, const QStringList &files) {
        return ExternalTool::run(soffice,
                                 QStringList{"--headless", profile, "--convert-to", QLatin1String(format), "--outdir",
                                             m_dir.filePath(QLatin1String(outdir))} +
                                     files,
                                 600000)
            .ok;
    };
    QVERIFY(convert("rtf", "lo", originals));
    QStringList theirs;
    for (const QString &name : corpusFiles()) {
        if (QFileInfo::exists(path(name, "lo")))
            theirs << path(name, "lo");
    }
    QVERIFY(convert("fodt", "fodt-original", originals));
    QVERIFY(convert("fodt", "fodt-ours", ours));
    QVERIFY(convert("fodt", "fodt-lo", theirs));
}

// What LibreOffice shows of an RTF file it converted; empty if it could not.
QStringList TestRtfCorpus::reading(const QString &rtfPath) const
{
    const QFileInfo info(rtfPath);
    const QString fodt = m_dir.filePath("fodt-" + info.dir().dirName() + "/" + info.completeBaseName() + ".fodt");
    const QByteArray xml = QFileInfo::exists(fodt) ? TestFiles::contents(fodt) : QByteArray();
    return xml.contains("<office:document") ? sameFonts(OfficeView(xml).lines()) : QStringList();
}

void TestRtfCorpus::corpusIsListed()
{
    // Every file in the corpus says where it came from and under which
    // licence; a file without that may not be shipped.
    const QString sources = QString::fromUtf8(TestFiles::contents(QStringLiteral(SKRIBOLO_RTF_CORPUS "/SOURCES.md")));
    QVERIFY(corpusFiles().size() >= 100);
    for (const QString &name : corpusFiles())
        QVERIFY2(sources.contains("| " + name + " |"), qPrintable(name + " is not in SOURCES.md"));
}

void TestRtfCorpus::libreOfficeReadsOursAsTheOriginal_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : corpusFiles())
        QTest::newRow(qPrintable(name)) << name;
}

void TestRtfCorpus::libreOfficeReadsOursAsTheOriginal()
{
    QFETCH(QString, name);
    const Outcome outcome = m_outcomes.value(name);
    const QStringList original = reading(path(name, "original"));
    if (original.isEmpty()) {
        ++m_unreadable;
        QSKIP("LibreOffice cannot read the original");
    }
    if (reading(path(name, "lo")) == original)
        ++m_libreOfficeKept;
    QVERIFY2(!outcome.refused, "our reader refused a file LibreOffice reads");
    const QStringList ours = reading(path(name, "ours"));
    QVERIFY2(!ours.isEmpty(), "LibreOffice cannot read our file");
    if (ours == original) {
        ++m_kept;
        QVERIFY2(!knownChanges().contains(name), "kept now: no longer a known change");
        return;
    }
    if (qEnvironmentVariableIsSet("SKRIBOLO_SHOW_CORPUS"))
        qDebug().noquote() << difference(ours, original);
    if (outcome.announced != RtfLoss::None) {
        ++m_announced;
        qInfo().noquote() << "changed, as the save announced (" + RtfLoss::describe(outcome.announced).join(", ") + ")";
        return;
    }
    ++m_silent;
    if (const char *known = knownChanges().value(name))
        QEXPECT_FAIL("", known, Abort);
    QVERIFY2(false, qPrintable("changed without a word from the save:" + difference(ours, original)));
}

void TestRtfCorpus::cleanupTestCase()
{
    qInfo("%lld files: kept %d, changed as announced %d, changed silently %d, LibreOffice cannot read %d; "
          "LibreOffice's own round trip kept %d",
          qlonglong(corpusFiles().size()), m_kept, m_announced, m_silent, m_unreadable, m_libreOfficeKept);
}

QTEST_MAIN(TestRtfCorpus)
#include "tst_rtfcorpus.moc"
