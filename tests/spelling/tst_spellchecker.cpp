// Spell checking without windows: which words of a text are judged misspelt
// against Debian's Czech dictionary, dictionaries in other encodings, the
// personal word list and the settings across a restart, and a system without
// dictionaries.
#include "spelling/DictionaryFinder.h"
#include "spelling/PersonalWordList.h"
#include "spelling/SpellChecker.h"
#include "spelling/SpellDictionary.h"
#include "support/TestDictionaries.h"

#include <QTemporaryDir>
#include <QTest>

// Runs SpellChecker against dictionary files and checks its verdicts, suggestions, word list and
// settings. The suite shares one scratch folder: initTestCase() points the configuration and data
// paths into it, and init() empties it before each test function and data row. A test then writes
// the dictionaries it needs, creates a checker, and waits for loading to end before asking about
// words. Restarts are played by destroying one checker and creating another over the same folder.
class TestSpellChecker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void czechWords_data();
    void czechWords();
    void encodingFromAffixFile_data();
    void encodingFromAffixFile();
    void personalListSurvivesRestart();
    void settingsSurviveRestart();
    void noDictionary();

private:
    // Lies inside the scratch folder, so init() removes the dictionaries together with the
    // settings and the word list.
    QString dictionaries() const { return m_home.filePath(QStringLiteral("dictionaries")); }
    static void waitReady(SpellChecker &checker)
    {
        checker.load();
        // A note ends the wait as well, so a dictionary that fails to load is reported with its
        // message at once instead of after two minutes.
        QTRY_VERIFY_WITH_TIMEOUT(checker.isReady() || !checker.note().isEmpty(), 120'000);
        QVERIFY2(checker.isReady(), qPrintable(checker.note()));
    }

    QTemporaryDir m_home;
};

void TestSpellChecker::initTestCase()
{
    // Never the user's own settings and word list.
    QVERIFY(m_home.isValid());
    // Must be set before the first checker is created, or that one could read and write the real
    // user's files.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
}

void TestSpellChecker::init()
{
    // The folder is deleted and made again under the same path, so the environment variables set
    // once stay valid. The dictionary folder does not exist until a test writes into it, which
    // noDictionary() depends on.
    QDir(m_home.path()).removeRecursively();
    QDir().mkpath(m_home.path());
    DictionaryFinder::setSearchPaths({dictionaries()});
}

void TestSpellChecker::czechWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("misspelt");
    QTest::newRow("correct") << "Příliš žluťoučký kůň úpěl ďábelské ódy." << QStringList();
    QTest::newRow("misspelt") << "Přílyš žluťoučký kůn úpěl" << QStringList({"Přílyš", "kůn"});
    QTest::newRow("capitalised") << "Kůň Praha Brno, Doprý den" << QStringList({"Doprý"});
    // A hyphenated word is reported whole, not just its wrong half.
    QTest::newRow("hyphenated") << "česko-slovenský e-mail, česko-slovenskí" << QStringList({"česko-slovenskí"});
    QTest::newRow("dash is no hyphen") << "kůň - kůn" << QStringList({"kůn"});
    // Words holding a digit are not judged, even with letters attached as in 5kg.
    QTest::newRow("digits") << "3,14 2024 MP3 5kg 12ti kůň" << QStringList();
    QTest::newRow("addresses") << "https://priklad.cz/prilys-zlutoucky www.zlutoucky.cz jmeno@priklad.cz kůn"
                               << QStringList({"kůn"});
    // XYZQ is no word, yet it passes: words in capitals are not reported.
    QTest::newRow("all capitals") << "NATO ČSSR XYZQ Kůň" << QStringList();
    QTest::newRow("apostrophe keeps the word whole") << "rock’n’roll" << QStringList({"rock’n’roll"});
    QTest::newRow("quotes and punctuation") << "„Kůň,“ řekl (správně)." << QStringList();
    // The full stop belongs to the abbreviation: this row and the next differ only in it, and Ing
    // and tj fail without it.
    QTest::newRow("abbreviations with their full stop") << "Ing. kůň, č. 5, tj. kůň atd." << QStringList();
    QTest::newRow("abbreviations without it") << "Ing kůň tj kůň" << QStringList({"Ing", "tj"});
    // A full stop excuses no other word, and it is not part of the reported span.
    QTest::newRow("a misspelt word before a full stop") << "Úpěl kůn. Kůn." << QStringList({"kůn", "Kůn"});
    // A word joiner carries what an RTF file kept at that place (a bookmark).
    QTest::newRow("invisible word joiners") << "Tvrzení\u2060 a \u2060označené\u2060 slovo kůn" << QStringList({"kůn"});
}

void TestSpellChecker::czechWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, misspelt);
    // Replaces the scratch path from init() with the system's dictionaries, before the checker
    // looks for its language.
    DictionaryFinder::setSearchPaths({QStringLiteral("/usr/share/hunspell")});
    SpellChecker checker;
    QCOMPARE(checker.language(), QStringLiteral("cs_CZ"));
    waitReady(checker);
    // Cutting the words out of the text by their spans checks start and length too, and comparing
    // lists checks their order.
    QStringList found;
    for (const WordSpan &word : checker.misspelt(text))
        found << text.sliced(word.start, word.length);
    QCOMPARE(found, misspelt);
}

void TestSpellChecker::encodingFromAffixFile_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("misspelt");
    QTest::addColumn<QString>("suggestion");
    QTest::addColumn<QString>("unencodable"); // not the dictionary's to judge
    // Greek letters have no code in ISO8859-2, so the word cannot be looked up and must count as
    // correct.
    QTest::newRow("ISO8859-2") << QByteArray("ISO8859-2") << TestDictionaries::czech() << "kůn" << "kůň" << "ωμέγα";
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << TestDictionaries::czech() << "kůn" << "kůň" << "";
    // Without a SET line the encoding falls back to ISO8859-1, which has é and ï but no č, so čaj
    // cannot be judged.
    QTest::newRow("no SET line: ISO8859-1") << QByteArray() << QStringList({"café", "naïve"}) << "cafè" << "café"
                                            << "čaj";
}

void TestSpellChecker::encodingFromAffixFile()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QStringList, words);
    QFETCH(QString, misspelt);
    QFETCH(QString, suggestion);
    QFETCH(QString, unencodable);
    // The files must exist before the checker is created, since it picks its language from what it
    // finds.
    TestDictionaries::write(dictionaries(), QStringLiteral("cs_CZ"), encoding, words);
    QCOMPARE(SpellDictionary::affEncoding(dictionaries() + "/cs_CZ.aff"),
             encoding.isEmpty() ? QByteArray("ISO8859-1") : encoding);
    SpellChecker checker;
    waitReady(checker);
    for (const QString &word : words)
        QVERIFY2(checker.isCorrect(word), qPrintable(word));
    QVERIFY(!checker.isCorrect(misspelt));
    QVERIFY(checker.suggestions(misspelt, 5).contains(suggestion));
    if (!unencodable.isEmpty())
        QVERIFY(checker.isCorrect(unencodable));
}

void TestSpellChecker::personalListSurvivesRestart()
{
    TestDictionaries::write(dictionaries(), QStringLiteral("cs_CZ"), "UTF-8", TestDictionaries::czech());
    {
        SpellChecker checker;
        waitReady(checker);
        // Both words must be unknown at first, or their later acceptance would prove nothing about
        // the list.
        QVERIFY(!checker.isCorrect(QStringLiteral("Skribolo")));
        QVERIFY(!checker.isCorrect(QStringLiteral("kočkopes")));
        checker.addWord(QStringLiteral("Skribolo"));
        checker.addWord(QStringLiteral("kočkopes"));
        checker.ignoreWord(QStringLiteral("blabla"));
        QVERIFY(checker.isCorrect(QStringLiteral("Skribolo")));
        QVERIFY(checker.isCorrect(QStringLiteral("blabla")));
    }
    QVERIFY(QFile::exists(m_home.filePath(QStringLiteral("data/skribolo/osobni-slovnik.txt"))));
    // The first checker is gone by now, so what this one knows can only come from the files.
    SpellChecker restarted;
    waitReady(restarted);
    QVERIFY(restarted.isCorrect(QStringLiteral("Skribolo")));
    // Added in lower case, it may begin a sentence; added with a capital, it
    // stays a name.
    QVERIFY(restarted.isCorrect(QStringLiteral("Kočkopes")));
    QVERIFY(!restarted.isCorrect(QStringLiteral("skribolo")));
    // Ignoring lasts for the run only.
    QVERIFY(!restarted.isCorrect(QStringLiteral("blabla")));
}

void TestSpellChecker::settingsSurviveRestart()
{
    // The three hold the same words; only their names matter. am_ET sorts before cs_CZ, so getting
    // Czech shows a preference and not just the first name found.
    for (const char *name : {"am_ET", "cs_CZ", "en_US"})
        TestDictionaries::write(dictionaries(), name, "UTF-8", TestDictionaries::czech());
    {
        SpellChecker checker;
        QCOMPARE(checker.language(), QStringLiteral("cs_CZ"));
        QVERIFY(checker.isOn());
        checker.setLanguage(QStringLiteral("en_US"));
        checker.setOn(false);
    }
    {
        SpellChecker restarted;
        QCOMPARE(restarted.language(), QStringLiteral("en_US"));
        QVERIFY(!restarted.isOn());
        QVERIFY(restarted.misspelt(QStringLiteral("kůn")).isEmpty());
    }
    // A remembered dictionary that is gone gives way to Czech.
    QFile::remove(dictionaries() + "/en_US.aff");
    // The settings still name en_US. Removing its .aff file alone makes the dictionary count as
    // gone.
    SpellChecker without;
    QCOMPARE(without.language(), QStringLiteral("cs_CZ"));
}

void TestSpellChecker::noDictionary()
{
    SpellChecker checker;
    QVERIFY(checker.dictionaries().isEmpty());
    QVERIFY(checker.language().isEmpty());
    QVERIFY(!checker.note().isEmpty());
    checker.load();
    QVERIFY(!checker.isReady());
    // Without a dictionary no word is reported, rather than each one being called misspelt.
    QVERIFY(checker.misspelt(QStringLiteral("kůn xyzzy")).isEmpty());
    QVERIFY(checker.suggestions(QStringLiteral("kůn"), 5).isEmpty());
}

QTEST_GUILESS_MAIN(TestSpellChecker)
#include "tst_spellchecker.moc"
