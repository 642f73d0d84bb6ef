// Spell checking in the document window, used as a person would: the red wavy
// underline, the corrections of the context menu, the "Formát" menu's items,
// and the document that the underline must leave alone.
#include "documents/IdleSlices.h"
#include "documents/SpellUnderline.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "shell/fHlavni.h"
#include "spelling/DictionaryFinder.h"
#include "spelling/SpellChecker.h"
#include "support/MainWindowTest.h"
#include "support/ModalAnswer.h"
#include "support/QueuedWork.h"
#include "support/TestDictionaries.h"
#include "support/TestFiles.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

// Drives a whole main window with synthetic keys, clicks and menu events and compares the words
// covered by the spelling marks with the expected ones. A test makes a document with newDocument()
// or openFile(), lets settle() wait for the dictionaries and the pass through the text, and then
// reads the words through marks(). The window and the collected error reports come from the
// fixture; settings, word list and dictionaries live under m_home. initTestCase() must redirect
// the paths before the first window exists, and init() clears the stored choices before each
// window opens, so that no test starts from what another one chose.
class TestSpellUnderline : public QObject, private MainWindowTest::Fixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void underlinesMisspeltWords();
    void underlineLeavesDocumentAlone();
    void openedDocumentUnderlinedWithoutAnEdit();
    void suggestionReplacesInOneUndoStep();
    void addOrIgnore_data();
    void addOrIgnore();
    void formatMenu();
    void noDictionary();
    void passWaitsForTyping();

private:
    // Looked up anew at each call, so the helpers below follow whichever document is active; a
    // test with two documents has to keep its own pointer to the earlier one.
    TfrmDite *active() const { return m_main->aktivniDokument(); }
    QTextEdit *editor() const { return active()->reRichEdit1(); }
    QMenu *contextMenu() const { return active()->findChild<QMenu *>(QStringLiteral("pmVyskakovaciMenu1")); }
    // Sends each character as the text of a key event with no key code. QTest::keyClicks reduces
    // its characters to Latin-1, which has no ř or ů.
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, editor(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void newDocument(const QString &text)
    {
        m_main->itemNovy1Click();
        type(text);
    }
    // The underlined words of a document once its checking has settled.
    static QStringList marks(TfrmDite *document)
    {
        QStringList words;
        for (const QTextCursor &mark : document->pravopis()->marks())
            words << mark.selectedText();
        return words;
    }
    QStringList marks() const { return marks(active()); }
    // The order matters: the pass can only finish once the dictionaries are loaded, which gets the
    // longer limit of 20 seconds. The last call delivers events still queued by the pass. A
    // timeout records a failure but returns from this helper only, so the calling test runs on.
    void settle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_main->pravopis().isReady(), 20'000);
        QTRY_VERIFY(active()->pravopis()->isDocumentChecked());
        QCoreApplication::processEvents();
    }
    // Separators are listed as "-", so a comparison fixes the grouping as well as the order. A
    // submenu appears under the object name of its action, not of the menu: itemJazykKontroly is
    // listed as itemJazykKontrolyMenu.
    static QStringList names(const QMenu *menu)
    {
        QStringList found;
        for (const QAction *a : menu->actions())
            found << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return found;
    }
    // Opens the editor's context menu on the character at `position`.
    QMenu *openMenuAt(int position)
    {
        QTextCursor at(editor()->document());
        at.setPosition(position);
        const QPoint point = editor()->cursorRect(at).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, editor()->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(editor()->viewport(), &event);
        QMenu *menu = contextMenu();
        // Waits until the menu is on screen because click() aims at the geometry of its items.
        // Null means it never showed, so callers check the result before using it.
        return QTest::qWaitForWindowExposed(menu) ? menu : nullptr;
    }
    // Uses a real mouse click instead of trigger(), so the menu must be open. Returning only after
    // it has closed keeps a following check from seeing the menu half way through.
    static void click(QMenu *menu, const QString &name)
    {
        QAction *action = menu->findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    QTemporaryDir m_home;
};

void TestSpellUnderline::initTestCase()
{
    // Never the user's own settings and word list.
    QVERIFY(m_home.isValid());
    // Set before init() creates the first QSettings object and window, since Qt derives its user
    // paths from these variables.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    const QString dictionaries = m_home.filePath(QStringLiteral("dictionaries"));
    // The two dictionaries differ in encoding, so both an 8-bit and a UTF-8 one are read. Their
    // words differ too, which lets formatMenu() tell by the marks which language is in use.
    TestDictionaries::write(dictionaries, QStringLiteral("cs_CZ"), "ISO8859-2", TestDictionaries::czech());
    TestDictionaries::write(dictionaries, QStringLiteral("en_US"), "UTF-8", {"horse", "word"});
    // Replaces the search paths, so dictionaries installed on the machine cannot add entries to
    // the language list that formatMenu() compares exactly.
    DictionaryFinder::setSearchPaths({dictionaries});
}

void TestSpellUnderline::init()
{
    // formatMenu() leaves checking switched off and English chosen, and addOrIgnore() leaves an
    // added word. Both stores are emptied before the window opens, because a new window starts
    // from what is stored.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "skribolo", "skribolo").remove("Pravopis");
    QDir(m_home.filePath(QStringLiteral("data"))).removeRecursively();
    QVERIFY(openMainWindow());
}

void TestSpellUnderline::cleanup()
{
    // Closed first, so that an error reported during closing also fails the test.
    closeMainWindow();
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
}

void TestSpellUnderline::underlinesMisspeltWords()
{
    newDocument(QStringLiteral("Příliš žluťoučký kůn"));
    settle();
    // The word being typed is left alone until it is finished.
    QCOMPARE(marks(), QStringList());
    // The space finishes "kůn", while the caret now stands at the end of "xyzzy", which therefore
    // stays unmarked. Moving the caret away, without an edit, is enough to have it marked. Other
    // tests end their text with a space for this reason.
    type(QStringLiteral(" úpěl xyzzy"));
    QTRY_COMPARE(marks(), QStringList({"kůn"}));
    editor()->moveCursor(QTextCursor::Start);
    QTRY_COMPARE(marks(), QStringList({"kůn", "xyzzy"}));

    // Red under the marked words, and nowhere else.
    QCoreApplication::processEvents();
    const QImage shown = editor()->viewport()->grab().toImage();
    // Counts the reddish pixels between two positions, which must be on the same line, as only the
    // first one's top and bottom are used. The 4 extra rows catch a wave drawn below the caret's
    // rectangle.
    const auto redUnder = [&](int from, int to) {
        QTextCursor at(editor()->document());
        at.setPosition(from);
        const QRect first = editor()->cursorRect(at);
        at.setPosition(to);
        const QRect last = editor()->cursorRect(at);
        int red = 0;
        for (int y = first.top(); y <= first.bottom() + 4; ++y)
            for (int x = first.left(); x < last.left(); ++x) {
                // Black text fails the limit for red and white paper those for green and blue, so
                // neither is counted.
                const QColor c = shown.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
            }
        return red;
    };
    const QString text = editor()->toPlainText();
    QVERIFY(redUnder(text.indexOf("kůn"), text.indexOf("kůn") + 3) > 3);
    QVERIFY(redUnder(text.indexOf("xyzzy"), text.indexOf("xyzzy") + 5) > 3);
    // "kůn" starts at 17, so this covers 0 to 16, the two correct words without the space before
    // the marked one.
    QCOMPARE(redUnder(0, text.indexOf("kůn") - 1), 0);
}

void TestSpellUnderline::underlineLeavesDocumentAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chyby.rtf"));
    TestFiles::write(path, "{\\rtf1\\ansi\\ansicpg1250 K\\'f9n slovo {\\b xyzzy}\\par}");
    openFile(path);
    // Created after the file is open, so changes made by loading are not counted; from here on the
    // marking, both saves and switching the check off must emit nothing.
    QSignalSpy changes(editor(), &QTextEdit::textChanged);
    settle();
    QTRY_COMPARE(marks(), QStringList({"Kůn", "xyzzy"}));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(active()->panelText(0), QStringLiteral("Nezměněn"));
    QVERIFY(!active()->FZmenen);
    QVERIFY(!editor()->document()->isUndoAvailable());

    const QString underlined = dir.filePath(QStringLiteral("s.rtf"));
    active()->UlozSoubor(underlined);
    m_main->findChild<QAction *>(QStringLiteral("itemKontrolaPravopisu"))->trigger();
    QTRY_COMPARE(marks(), QStringList());
    const QString plain = dir.filePath(QStringLiteral("bez.rtf"));
    active()->UlozSoubor(plain);
    QCOMPARE(TestFiles::contents(underlined), TestFiles::contents(plain));
    QVERIFY(!TestFiles::contents(underlined).contains("\\ul"));
    QCOMPARE(changes.count(), 0);
}

// The editor lays a long document out a screen at a time after it is shown;
// its first screen is underlined as soon as it is laid out, not at the first key.
void TestSpellUnderline::openedDocumentUnderlinedWithoutAnEdit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dlouhy.rtf"));
    // The misspelling at position 0 tells a mark on the first screen from one further down; the
    // 2000 paragraphs after it make the document many screens long.
    QByteArray rtf = "{\\rtf1\\ansi xyzzy slovo\\par ";
    for (int i = 0; i < 2000; ++i)
        rtf += "slovo slovo slovo slovo slovo slovo slovo xyzzy\\par ";
    TestFiles::write(path, rtf + "}");
    openFile(path);
    settle();
    // Waits for a mark first, since constFirst() needs a list that is not empty.
    QTRY_VERIFY(!active()->pravopis()->marks().isEmpty());
    QCOMPARE(active()->pravopis()->marks().constFirst().selectionStart(), 0);
}

void TestSpellUnderline::suggestionReplacesInOneUndoStep()
{
    newDocument(QStringLiteral("Příliš kůn úpěl "));
    QTextCursor word(editor()->document());
    // "Příliš " takes positions 0 to 6, so "kůn" lies between 7 and 10. It is made bold to show
    // that the replacement keeps the format of the word.
    word.setPosition(7);
    word.setPosition(10, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    word.mergeCharFormat(bold);
    settle();
    QTRY_COMPARE(marks(), QStringList({"kůn"}));

    // The menu's own items, read before it opens: the spelling items must stand in front of them
    // while it is open and be gone again afterwards.
    const QStringList partItems = names(contextMenu());
    QMenu *menu = openMenuAt(8);
    QVERIFY(menu);
    const QStringList shown = names(menu);
    QCOMPARE(shown.first(), QStringLiteral("popiNavrh1"));
    // Each item gets a letter of its own: the words are the same.
    const auto caption = [](const QAction *a) { return QString(a->text()).remove(u'&'); };
    QCOMPARE(caption(menu->actions().first()), QStringLiteral("kůň"));
    // Suggestions come first, so the index of the item after them is also their number. A missing
    // item gives -1 and fails the check below.
    const qsizetype suggestions = shown.indexOf(QStringLiteral("popiPridatDoSlovniku"));
    QVERIFY(suggestions >= 1 && suggestions <= 5);
    QCOMPARE(shown.mid(suggestions), QStringList({"popiPridatDoSlovniku", "popiIgnorovatVse", "-"}) + partItems);
    QCOMPARE(caption(menu->actions().at(suggestions)), QStringLiteral("Přidat do slovníku"));
    QCOMPARE(caption(menu->actions().at(suggestions + 1)), QStringLiteral("Ignorovat vše"));

    click(menu, QStringLiteral("popiNavrh1"));
    QCOMPARE(editor()->toPlainText(), QStringLiteral("Příliš kůň úpěl "));
    QTextCursor replaced(editor()->document());
    // charFormat() describes the character before the cursor, so position 9 reads the "ů" inside
    // the replaced word.
    replaced.setPosition(9);
    QCOMPARE(replaced.charFormat().fontWeight(), int(QFont::Bold));
    QTRY_COMPARE(marks(), QStringList());
    QTRY_COMPARE(names(contextMenu()), partItems);

    editor()->undo();
    QCOMPARE(editor()->toPlainText(), QStringLiteral("Příliš kůn úpěl "));
    QTRY_COMPARE(marks(), QStringList({"kůn"}));
}

void TestSpellUnderline::addOrIgnore_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Přidat do slovníku") << "popiPridatDoSlovniku" << true;
    QTest::newRow("Ignorovat vše") << "popiIgnorovatVse" << false;
}

void TestSpellUnderline::addOrIgnore()
{
    QFETCH(QString, item);
    QFETCH(bool, kept);
    // The same word stands in two documents, because a choice made in the second one's menu must
    // clear the mark in the first as well.
    newDocument(QStringLiteral("xyzzy slovo "));
    TfrmDite *first = active();
    newDocument(QStringLiteral("slovo xyzzy "));
    settle();
    QTRY_COMPARE(marks(first), QStringList({"xyzzy"}));
    QTRY_COMPARE(marks(), QStringList({"xyzzy"}));

    // "slovo " takes 0 to 5, so 8 falls inside "xyzzy" of the second document.
    QMenu *menu = openMenuAt(8);
    QVERIFY(menu);
    click(menu, item);
    QTRY_COMPARE(marks(), QStringList());
    QTRY_COMPARE(marks(first), QStringList());

    // A restart keeps the added word only.
    m_main.reset();
    // A fresh checker, made after the window is gone, knows only what was stored: the added word
    // is correct, the ignored one is misspelt again.
    SpellChecker restarted;
    restarted.load();
    QTRY_VERIFY(restarted.isReady());
    QCOMPARE(restarted.isCorrect(QStringLiteral("xyzzy")), kept);
}

void TestSpellUnderline::formatMenu()
{
    // These two pointers belong to the window and die with it at the reset below, which is why the
    // last checks look the items up again.
    auto *on = m_main->findChild<QAction *>(QStringLiteral("itemKontrolaPravopisu"));
    auto *languages = m_main->findChild<QMenu *>(QStringLiteral("itemJazykKontroly"));
    QVERIFY(on && languages);
    QVERIFY(on->isCheckable() && on->isChecked() && on->isEnabled());
    QCOMPARE(on->text(), QStringLiteral("&Kontrola pravopisu"));
    QCOMPARE(languages->title(), QStringLiteral("&Jazyk kontroly"));
    QCOMPARE(names(m_main->findChild<QMenu *>(QStringLiteral("itemFormat"))),
             QStringList({"itemPsmo1", "itemOdstavec", "itemZarovnatDoBloku", "itemZmensitOdsazeni",
                          "itemZvetsitOdsazeni", "-", "itemOdrazky", "itemCislovani", "itemOdrazkyACislovani", "-",
                          "itemHorniIndex", "itemDolniIndex", "itemBarvaZvyrazneni", "-", "itemKontrolaPravopisu",
                          "itemJazykKontrolyMenu"}));
    QCOMPARE(names(languages), QStringList({"itemJazyk_cs_CZ", "itemJazyk_en_US"}));
    QVERIFY(languages->actions().first()->isChecked());
    QCOMPARE(languages->actions().first()->text().remove(u'&'), QStringLiteral("čeština (cs_CZ)"));

    newDocument(QStringLiteral("kůň horse "));
    settle();
    QTRY_COMPARE(marks(), QStringList({"horse"}));
    // Without any edit the marks must swap: the English list has "horse" but not "kůň", the Czech
    // one the reverse.
    languages->actions().last()->trigger();
    QTRY_COMPARE(marks(), QStringList({"kůň"}));
    on->trigger();
    QTRY_COMPARE(marks(), QStringList());

    // Both choices are the user's for the next run.
    m_main.reset();
    // The old window is destroyed by the reset before this one is built; the assignment alone
    // would construct the new window while the old one still existed.
    m_main = std::make_unique<TfrmHlavni>(0);
    // Set again after the new window is made, so that error reports keep reaching m_reports, which
    // cleanup() requires to be empty.
    ErrorReport::setPresenter([this](const QString &text) { m_reports << text; });
    QVERIFY(!m_main->findChild<QAction *>(QStringLiteral("itemKontrolaPravopisu"))->isChecked());
    QVERIFY(m_main->findChild<QAction *>(QStringLiteral("itemJazyk_en_US"))->isChecked());
}

void TestSpellUnderline::noDictionary()
{
    QTemporaryDir empty;
    // The window from init() was made with dictionaries available, so the paths are changed first
    // and a new window is built on them.
    DictionaryFinder::setSearchPaths({empty.path()});
    m_main.reset();
    m_main = std::make_unique<TfrmHlavni>(0);
    ErrorReport::setPresenter([this](const QString &text) { m_reports << text; });
    m_main->show();
    // Put back at once, not at the end: a failing check below returns early, and later tests would
    // then find no dictionaries.
    DictionaryFinder::setSearchPaths({m_home.filePath(QStringLiteral("dictionaries"))});

    for (const char *name : {"itemKontrolaPravopisu", "itemJazykKontrolyMenu"}) {
        QAction *item = m_main->findChild<QAction *>(name);
        QVERIFY(item && !item->isEnabled());
        QVERIFY(item->statusTip().contains(QStringLiteral("slovník")));
    }
    m_main->itemNovy1Click();
    const QStringList partItems = names(contextMenu());
    type(QStringLiteral("kůn xyzzy "));
    // The words on screen are judged from a zero-time timer after each edit.
    QVERIFY(QueuedWork::run());
    QCOMPARE(marks(), QStringList());
    auto *note = active()->findChild<QLabel *>(QStringLiteral("sbListaPravopis"));
    QVERIFY(note && note->isVisible());
    QVERIFY(note->text().contains(QStringLiteral("slovník")));
    // Without a dictionary typing still counts as a change to the document.
    QCOMPARE(active()->panelText(0), QStringLiteral("Změněn"));
    QMenu *menu = openMenuAt(1);
    QVERIFY(menu);
    QCOMPARE(names(menu), partItems);
    menu->close();
}


// The pass through the whole document gives way to typing: while keys come
// one after another it does not go on, and once they rest it ends.
void TestSpellUnderline::passWaitsForTyping()
{
    newDocument(QStringLiteral("Příliš žluťoučký kůň"));
    SpellUnderline &underline = *active()->pravopis();
    QElapsedTimer typing;
    typing.start();
    // Counts only rounds after the dictionaries are loaded; before that an unchecked document
    // would prove nothing about giving way to typing.
    int afterReady = 0;
    while (afterReady < 50 && typing.elapsed() < 20'000) {
        // Times one round. Two neighbouring rounds that each stay under half the rest keep the gap
        // between their keys under the whole rest.
        QElapsedTimer key;
        key.start();
        type(QStringLiteral("a"));
        // Lets due timers fire in every round, so the pass gets its chance to go on and must
        // decline it.
        QCoreApplication::processEvents();
        // A round that took as long as the rest (a busy machine) lets the
        // pass go on rightly.
        if (key.elapsed() >= IdleSlices::RestMs / 2)
            QSKIP("the machine is too busy to type without a rest");
        if (m_main->pravopis().isReady()) {
            ++afterReady;
            QVERIFY(!underline.isDocumentChecked());
        }
    }
    // The loop also ends after 20 seconds; this fails the test if that happened before all 50
    // checks were made.
    QCOMPARE(afterReady, 50);
    QTRY_VERIFY(underline.isDocumentChecked());
}

QTEST_MAIN(TestSpellUnderline)
#include "tst_spellunderline.moc"
