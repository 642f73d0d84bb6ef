// The command line: which files a start opens, and the Czech answers to
// --help, --version and a wrong option, both parsed and from the program.
#include "shell/CommandLine.h"

#include <QProcess>
#include <QTest>

// Tests the command line at two levels. files() and answers() call CommandLine::parse() in this
// process with a made-up program name and start folder, and read the files, exit code and text
// from the result. programAnswersAndEnds() then starts the built program and compares what it
// really prints and returns.
class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void files_data();
    void files();
    void answers_data();
    void answers();
    void programAnswersAndEnds_data();
    void programAnswersAndEnds();
};

void TestCommandLine::files_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("none") << QStringList{} << QStringList{};
    // Resolved against the folder given to parse(), /home/u/a: "../b/zprava.txt" climbs to /home/u
    // and becomes /home/u/b/zprava.txt. None of these files has to exist.
    QTest::newRow("relative, from the start's folder")
        << QStringList{"dopis.rtf", "../b/zprava.txt"} << QStringList{"/home/u/a/dopis.rtf", "/home/u/b/zprava.txt"};
    QTest::newRow("absolute, Czech name") << QStringList{"/tmp/Žluťoučký kůň.rtf"}
                                          << QStringList{"/tmp/Žluťoučký kůň.rtf"};
    QTest::newRow("a launcher's URL") << QStringList{"file:///tmp/m%C3%A1j%20dopis.rtf"}
                                      << QStringList{"/tmp/máj dopis.rtf"};
    QTest::newRow("a name like an option after --") << QStringList{"--", "-v.rtf"}
                                                    << QStringList{"/home/u/a/-v.rtf"};
}

void TestCommandLine::files()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    const CommandLine parsed = CommandLine::parse(QStringList{"skribolo"} + arguments, "/home/u/a");
    // No exit code means that the start goes on to open the files; a value, even 0, means that the
    // program has to end.
    QVERIFY(!parsed.exitCode);
    QCOMPARE(parsed.files, files);
}

void TestCommandLine::answers_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    QTest::addColumn<bool>("toStandardError");
    QTest::newRow("--help") << "--help" << 0 << "Použití: skribolo" << false;
    QTest::newRow("-h") << "-h" << 0 << "Zobrazí tuto nápovědu" << false;
    QTest::newRow("--version") << "--version" << 0 << "Skribolo 1.03\n" << false;
    QTest::newRow("unknown option") << "--tisk" << 2 << "Neznámá volba „tisk“" << true;
    // 5000 letters do not fit the limit of 400 characters checked in answers(), so the message
    // cannot repeat the whole path.
    QTest::newRow("a path longer than any file's") << QString(5000, u'a') << 2 << "je delší, než systém" << true;
}

void TestCommandLine::answers()
{
    QFETCH(QString, argument);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QFETCH(bool, toStandardError);
    // The argument follows an ordinary file name, so the answer has to win even when there is a
    // document to open.
    const CommandLine parsed = CommandLine::parse({"skribolo", "dopis.rtf", argument}, "/tmp");
    QCOMPARE(parsed.exitCode, exitCode);
    QVERIFY2(parsed.output.contains(says), qPrintable(parsed.output));
    QVERIFY(parsed.output.size() < 400);
    QCOMPARE(parsed.toStandardError, toStandardError);
}

void TestCommandLine::programAnswersAndEnds_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QByteArray>("standardOutput");
    QTest::newRow("--version") << "--version" << QByteArray("Skribolo 1.03\n");
    // The expected text comes from helpText() itself, so this row checks that the program prints
    // it whole and unchanged, not how it is worded.
    QTest::newRow("--help") << "--help" << CommandLine::helpText().toUtf8();
}

// The program itself prints before any window and ends at once.
void TestCommandLine::programAnswersAndEnds()
{
    QFETCH(QString, argument);
    QFETCH(QByteArray, standardOutput);
    QProcess program;
    program.start(QStringLiteral(SKRIBOLO_PROGRAM), {argument});
    // False when the program could not start or still runs after 20 seconds, as it would with a
    // window open.
    QVERIFY(program.waitForFinished(20000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), standardOutput);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
