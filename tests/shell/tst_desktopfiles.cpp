// Files that come from outside the program's own dialogs (the command line's
// and another start's list, files dropped on the main window), the list of
// recent files, where the save dialog starts, and redo.
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"
#include "shell/fHlavni.h"
#include "support/MainWindowTest.h"
#include "support/ModalAnswer.h"
#include "support/QueuedWork.h"
#include "support/TestFiles.h"

#include <QFileDialog>
#include <QInputDialog>

#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

using MainWindowTest::documentArea;

// Drives a real main window through its public slots, its actions looked up by object name, and
// events sent to its widgets. init() opens a fresh window for each row and cleanup() closes it;
// test files go into the fixture's folder m_dir, and error messages are gathered in m_reports
// instead of being shown. Dialogs are answered by a ModalAnswer set up before the call that opens
// them. Most checks compare captions(), the documents' titles, with what should be open.
// windowComesBackAsLeft() replaces the fixture's window with its own.
class TestDesktopFiles : public QObject, private MainWindowTest::Fixture
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void openFromOutside();
    void longNamesAreCutInMessages();
    void openingAnOpenFileActivatesIt_data();
    void openingAnOpenFileActivatesIt();
    void drop_data();
    void drop();
    void recentFilesList();
    void recentFilesMenu();
    void saveDialogStart_data();
    void saveDialogStart();
    void redo();
    void windowMenu();
    void windowComesBackAsLeft_data();
    void windowComesBackAsLeft();

private:
    QStringList captions() const;
    void write(const QString &name, const QByteArray &bytes) { TestFiles::write(m_dir->filePath(name), bytes); }
};

void TestDesktopFiles::init()
{
    QVERIFY(openMainWindow());
}

void TestDesktopFiles::cleanup()
{
    closeMainWindow();
}

QStringList TestDesktopFiles::captions() const
{
    QStringList list;
    // Creation order does not change when another window is activated, so the expected lists can
    // be written down in the order of opening.
    for (QMdiSubWindow *w : documentArea(*m_main)->subWindowList(QMdiArea::CreationOrder))
        list << w->widget()->windowTitle();
    return list;
}

void TestDesktopFiles::openFromOutside()
{
    // The escapes are bytes of code page 1250: e1 is á, 9e is ž and fd is ý, which gives "Vážený
    // pane" below.
    write("dopis.rtf", "{\\rtf1\\ansi\\ansicpg1250 V\\'e1\\'9een\\'fd pane\\par}");
    write("poznamka.txt", "čistý text");
    const QString missing = m_dir->filePath("chybi.rtf");
    // The missing file stands between two good ones, so giving up at the first failure would lose
    // poznamka.txt.
    m_main->OtevritSoubory({m_dir->filePath("dopis.rtf"), missing, m_dir->filePath("poznamka.txt")});

    // The one that cannot be read is reported as Open reports it, leaves no
    // window, and the rest still open.
    QCOMPARE(captions(), QStringList({"dopis.rtf", "poznamka.txt"}));
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().startsWith("Omlouváme se, v aplikaci nastala tato chyba: ")
                 && m_reports.first().contains(missing),
             qPrintable(m_reports.first()));
    // The file opened last is the active one, and the main window's title follows it.
    TfrmDite *active = m_main->aktivniDokument();
    QCOMPARE(active->reRichEdit1()->toPlainText(), QStringLiteral("čistý text"));
    QCOMPARE(active->panelText(0), QStringLiteral("Nezměněn"));
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Skribolo - poznamka.txt"));
    QVERIFY(m_main->FMaSoubor);
    QVERIFY(m_main->findChild<QAction *>("itemUlozitJako1")->isEnabled());
    auto *first = qobject_cast<TfrmDite *>(documentArea(*m_main)->subWindowList(QMdiArea::CreationOrder).at(0)->widget());
    QCOMPARE(first->reRichEdit1()->toPlainText(), QStringLiteral("Vážený pane"));

    // Alone, too: no window is left, and the caption follows the documents.
    m_main->OtevritSoubory({missing});
    QCOMPARE(captions(), QStringList({"dopis.rtf", "poznamka.txt"}));
    QCOMPARE(m_reports.size(), 2);
    // Deleting the windows directly leaves the main window without a document, so the next failure
    // must leave the bare program name in the title.
    qDeleteAll(documentArea(*m_main)->subWindowList());
    m_main->OtevritSoubory({missing});
    QVERIFY(documentArea(*m_main)->subWindowList().isEmpty());
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Skribolo"));
}

void TestDesktopFiles::longNamesAreCutInMessages()
{
    // Thousands of characters: the box shows the start and the end.
    const QString path = m_dir->filePath(QString("slozka/").repeated(700) + "chybi.rtf");
    // "slozka/" is 7 characters, so 700 of them make 4900 before the folder and the name are
    // counted; the message has to stay under 300.
    m_main->OtevritSoubory({path});
    QCOMPARE(m_reports.size(), 1);
    const QString &report = m_reports.first();
    QVERIFY2(report.size() < 300 && report.contains(u'…') && report.contains(m_dir->path())
                 && report.endsWith("/chybi.rtf\" nelze otevřít. Název souboru je příliš dlouhý."),
             qPrintable(report));
}

void TestDesktopFiles::openingAnOpenFileActivatesIt_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("spelling");
    QTest::newRow("menu Open") << "menu" << "dopis.rtf";
    QTest::newRow("toolbar Open") << "toolbar" << "dopis.rtf";
    QTest::newRow("command line, another spelling") << "outside" << "slozka/../dopis.rtf";
    QTest::newRow("command line, through a link") << "outside" << "odkaz.rtf";
    QTest::newRow("recent files") << "recent" << "dopis.rtf";
}

void TestDesktopFiles::openingAnOpenFileActivatesIt()
{
    QFETCH(QString, how);
    QFETCH(QString, spelling);
    write("dopis.rtf", "{\\rtf1 puvodni\\par}");
    // The spelling "slozka/../dopis.rtf" goes through this folder, so it has to exist for the file
    // system to follow the path.
    QDir(m_dir->path()).mkdir("slozka");
    QVERIFY(QFile::link(m_dir->filePath("dopis.rtf"), m_dir->filePath("odkaz.rtf")));
    m_main->OtevritSoubory({m_dir->filePath("dopis.rtf")});
    TfrmDite *opened = m_main->aktivniDokument();
    // The cursor of a freshly opened document is at its start, so the text becomes "upraveno
    // puvodni". Reading the file again would lose the first word.
    QTest::keyClicks(opened->reRichEdit1(), "upraveno ");
    // Puts another document in front; otherwise the opened one would be active already and the
    // test could not see it being activated.
    m_main->itemNovy1Click();
    QCOMPARE(m_main->aktivniDokument()->caption(), QStringLiteral("Dokument 2"));

    const QString path = m_dir->filePath(spelling);
    if (how == "menu" || how == "toolbar") {
        ModalAnswer::answerFileDialog(path);
        how == "menu" ? m_main->itemOtevt1Click() : m_main->btnOtevritClick();
    } else if (how == "recent") {
        m_main->ZobrazNedavne();
        // The new document has no file, so dopis.rtf is the first recent file.
        m_main->findChild<QAction *>("itemNedavny1")->trigger();
    } else {
        m_main->OtevritSoubory({path});
    }
    // The window it is in comes to the front, its unsaved changes untouched.
    QCOMPARE(captions(), QStringList({"dopis.rtf", "Dokument 2"}));
    // Compares the window itself, since a second window of the same file would have the same
    // caption.
    QCOMPARE(m_main->aktivniDokument(), opened);
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Skribolo - dopis.rtf"));
    QCOMPARE(opened->reRichEdit1()->toPlainText(), QStringLiteral("upraveno puvodni"));
    QCOMPARE(opened->panelText(0), QStringLiteral("Změněn"));
    QVERIFY(m_reports.isEmpty());
}

void TestDesktopFiles::drop_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opens");
    QTest::newRow("document area") << "area" << true;
    QTest::newRow("a document's status bar") << "status" << true;
    QTest::newRow("an editor: Qt's own text drop") << "editor" << false;
}

void TestDesktopFiles::drop()
{
    QFETCH(QString, target);
    QFETCH(bool, opens);
    m_main->itemNovy1Click();
    TfrmDite *document = m_main->aktivniDokument();
    write("upustit.rtf", "{\\rtf1 upusteno\\par}");
    // The area and the editor are scroll areas, which receive drops through their viewport; the
    // status bar takes them itself.
    QWidget *widget = target == "area"     ? documentArea(*m_main)->viewport()
                      : target == "status" ? static_cast<QWidget *>(document->sbLista())
                                           : document->reRichEdit1()->viewport();
    // A small document window leaves the bottom right corner of the area free, where the "area"
    // drop lands, 5 pixels in from both edges.
    documentArea(*m_main)->subWindowList().constFirst()->resize(200, 150);

    QMimeData data;
    const QUrl url = QUrl::fromLocalFile(m_dir->filePath("upustit.rtf"));
    // The data carries the file both as a URL and as text, as the two outcomes differ in which one
    // is used: the main window opens the URL, the editor inserts the text.
    data.setUrls({url});
    data.setText(url.toString());
    const QPoint at = target == "area" ? QPoint(widget->width() - 5, widget->height() - 5) : QPoint(5, 5);
    QVERIFY(widget->rect().contains(at));
    // A drop is preceded by a drag entering the widget, and a target that does not accept the
    // entry would get no drop from the desktop.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dropped);
    QVERIFY(dropped.isAccepted());

    if (opens) {
        // Waits, with events running, because the file is not open yet when the drop event
        // returns.
        QTRY_COMPARE(captions(), QStringList({"Dokument 1", "upustit.rtf"}));
        QCOMPARE(m_main->aktivniDokument()->reRichEdit1()->toPlainText(), QStringLiteral("upusteno"));
        QVERIFY(document->reRichEdit1()->toPlainText().isEmpty());
    } else {
        // A drop opens its files from a queued call.
        QVERIFY(QueuedWork::run());
        // Checked only after the queued calls have run, since a file opened by mistake would not
        // show before that.
        QCOMPARE(captions(), QStringList({"Dokument 1"}));
        QCOMPARE(document->reRichEdit1()->toPlainText(), url.toString());
    }
    QVERIFY(m_reports.isEmpty());
}

void TestDesktopFiles::recentFilesList()
{
    const QString settings = m_dir->filePath("nastaveni/skribolo.conf");
    RecentFiles list(settings);
    // The list keeps nine: after ten additions it runs from 10 down to 2, and 1 has fallen out.
    // Adding "/tmp/./4.rtf" is the same file as 4 and moves it to the front instead of repeating
    // it, and removing 9 leaves the eight expected below.
    for (int i = 1; i <= 10; ++i)
        list.add(QStringLiteral("/tmp/%1.rtf").arg(i));
    list.add(QStringLiteral("/tmp/./4.rtf"));
    list.remove(QStringLiteral("/tmp/9.rtf"));
    const QStringList expected = {"/tmp/4.rtf", "/tmp/10.rtf", "/tmp/8.rtf", "/tmp/7.rtf",
                                  "/tmp/6.rtf", "/tmp/5.rtf", "/tmp/3.rtf", "/tmp/2.rtf"};
    QCOMPARE(list.files(), expected);
    // Another run reads what this one kept.
    QCOMPARE(RecentFiles(settings).files(), expected);
}

void TestDesktopFiles::recentFilesMenu()
{
    write("a.rtf", "{\\rtf1 a\\par}");
    write("R&D.rtf", "{\\rtf1 b\\par}");
    QDir(m_dir->path()).mkdir("jinde");
    m_main->OtevritSoubory({m_dir->filePath("a.rtf"), m_dir->filePath("R&D.rtf")});
    ModalAnswer::answerFileDialog(m_dir->filePath("jinde/a.rtf"));
    // The active document is R&D.rtf, so this saves it under a second "a.rtf" in another folder.
    // That file becomes the newest, and two entries now share a name.
    m_main->itemUlozitJako1Click();

    auto *soubor = m_main->findChild<QMenu *>("itemSoubor");
    // Reads the File menu anew at each call, from the entry after the PDF export to the end,
    // because the recent files change in between.
    const auto items = [soubor] {
        QStringList list;
        for (const QAction *a : soubor->actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list.mid(list.indexOf(QStringLiteral("Exportovat do &PDF…")) + 1);
    };
    const QString jinde = QDir::toNativeSeparators(m_dir->filePath("jinde"));
    // The folder is added only to names that occur twice. A single & marks the access key, so the
    // one in R&D is doubled to be shown.
    QCOMPARE(items(), QStringList({"-", "&1 a.rtf (" + jinde + ")", "&2 R&&D.rtf",
                                   "&3 a.rtf (" + QDir::toNativeSeparators(m_dir->path()) + ")", "-", "K&onec"}));
    auto *second = m_main->findChild<QAction *>("itemNedavny2");
    // The status tip is not a menu text, so its & stays single.
    QCOMPARE(second->statusTip(), QDir::toNativeSeparators(m_dir->filePath("R&D.rtf")));
    QCOMPARE(HelpViewer::helpContext(second), 128);

    // Picking one opens it; one that is gone is reported and leaves the list.
    QFile::remove(m_dir->filePath("a.rtf"));
    // The third entry is the a.rtf just removed from the disk.
    m_main->findChild<QAction *>("itemNedavny3")->trigger();
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().contains(m_dir->filePath("a.rtf")), qPrintable(m_reports.first()));
    // With one a.rtf left its name is unique again and the folder goes. mid(1, 2) skips the
    // separator before the entries.
    QCOMPARE(items().mid(1, 2), QStringList({"&1 a.rtf", "&2 R&&D.rtf"}));
    m_main->findChild<QAction *>("itemNedavny2")->trigger();
    QCOMPARE(m_main->aktivniDokument()->caption(), QStringLiteral("R&D.rtf"));
    // Opening R&D.rtf moved it from second place to first.
    QCOMPARE(items().mid(1, 2), QStringList({"&1 R&&D.rtf", "&2 a.rtf"}));
}

void TestDesktopFiles::saveDialogStart_data()
{
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("an opened document: its folder and name") << true << "slozka" << "dopis.txt";
    // The opened dopis.txt was document 1, so the new one is number 2; without a file of its own
    // it is offered as .rtf.
    QTest::newRow("a new one: the last folder used, its caption") << false << "slozka" << "Dokument 2.rtf";
}

void TestDesktopFiles::saveDialogStart()
{
    QFETCH(bool, opened);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QDir(m_dir->path()).mkdir("slozka");
    write("slozka/dopis.txt", "text");
    // Opened in both rows: in the first it is the document to save, in the second it only sets the
    // last folder used.
    m_main->OtevritSoubory({m_dir->filePath("slozka/dopis.txt")});
    if (!opened)
        m_main->itemNovy1Click();

    QString directory, selected;
    // Runs while itemUlozitJako1Click() has its dialog open, so the captured variables are still
    // alive. Rejecting the dialog leaves the disk untouched.
    ModalAnswer::onNext<QFileDialog>([&](QFileDialog *dialog) {
        directory = dialog->directory().absolutePath();
        selected = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    m_main->itemUlozitJako1Click();
    QCOMPARE(directory, m_dir->filePath(folder));
    QCOMPARE(selected, m_dir->filePath(folder + "/" + name));
}

void TestDesktopFiles::redo()
{
    m_main->itemNovy1Click();
    TfrmDite *document = m_main->aktivniDokument();
    QTextEdit *editor = document->reRichEdit1();
    auto *znovu = document->findChild<QAction *>("itemZnovu1");
    QCOMPARE(znovu->text(), QStringLiteral("Zn&ovu"));
    QCOMPARE(HelpViewer::helpContext(znovu), 129);
    QVERIFY(!znovu->isEnabled());
    const QList<QAction *> upravy = document->mmHlavniMenu2()->actions();
    // Redo has to stand directly after undo in the menu.
    QCOMPARE(upravy.indexOf(znovu), upravy.indexOf(document->findChild<QAction *>("itemZpet1")) + 1);

    editor->setFocus();
    // Letters typed in one go form a single undo step, so one undo empties the editor.
    QTest::keyClicks(editor, "ab");
    // Each pass undoes and redoes the same step, ending with "ab" and nothing to redo, so the
    // second shortcut starts from the same state as the first.
    for (const QKeySequence &key : {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}) {
        document->findChild<QAction *>("itemZpet1")->trigger();
        QCOMPARE(editor->toPlainText(), QString());
        QVERIFY(znovu->isEnabled());
        QTest::keySequence(editor, key);
        QCOMPARE(editor->toPlainText(), QStringLiteral("ab"));
        QVERIFY(!znovu->isEnabled());
    }
}

void TestDesktopFiles::windowMenu()
{
    auto *okno = m_main->findChild<QMenu *>("itemOkno");
    const auto items = [okno] {
        // The window list is brought up to date when the menu is about to show; the signal does
        // that without opening the menu.
        Q_EMIT okno->aboutToShow();
        QStringList list;
        for (const QAction *a : okno->actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? "*" : ""));
        // Skips the menu's three fixed entries, so with no document nothing is left, not even the
        // separator.
        return list.mid(3);
    };
    QCOMPARE(items(), QStringList());
    for (int i = 0; i < 3; ++i)
        m_main->itemNovy1Click();
    // The active one checked; picking one brings it to the front.
    QCOMPARE(items(), QStringList({"-", "&1 Dokument 1", "&2 Dokument 2", "&3 Dokument 3*"}));
    m_main->findChild<QAction *>("itemOkno1")->trigger();
    QCOMPARE(m_main->aktivniDokument()->caption(), QStringLiteral("Dokument 1"));
    QCOMPARE(items(), QStringList({"-", "&1 Dokument 1*", "&2 Dokument 2", "&3 Dokument 3"}));

    // Beyond nine, the rest through a list of them all.
    for (int i = 0; i < 8; ++i)
        m_main->itemNovy1Click();
    const QStringList shown = items();
    // 3 + 8 = 11 documents are open, but the 11 entries are the separator, nine windows and the
    // entry for the rest. The separator has index 0, so the ninth window is at index 9.
    QCOMPARE(shown.size(), 11);
    QCOMPARE(shown.at(9), QStringLiteral("&9 Dokument 9"));
    QCOMPARE(shown.last(), QStringLiteral("Další &okna…"));
    QStringList offered;
    // The dialog lists all the windows, including the nine in the menu. Index 3 is the fourth, so
    // accepting it must activate Dokument 4.
    ModalAnswer::onNext<QInputDialog>([&](QInputDialog *dialog) {
        offered = dialog->comboBoxItems();
        dialog->setTextValue(offered.at(3));
        dialog->accept();
    });
    m_main->findChild<QAction *>("itemDalsiOkna")->trigger();
    QCOMPARE(offered.size(), 11);
    QCOMPARE(offered.last(), QStringLiteral("11 Dokument 11"));
    QCOMPARE(m_main->aktivniDokument()->caption(), QStringLiteral("Dokument 4"));
}

void TestDesktopFiles::windowComesBackAsLeft_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("vertical");
    QTest::newRow("moved and resized, tiled vertically") << false << true;
    QTest::newRow("maximised, tiled horizontally") << true << false;
}

void TestDesktopFiles::windowComesBackAsLeft()
{
    QFETCH(bool, maximised);
    QFETCH(bool, vertical);
    const QString settings = m_dir->filePath("skribolo.conf");
    // The fixture's window goes first, so that `first` and then `next` stand for two runs of the
    // program, one after the other.
    m_main.reset();
    QRect normal;
    {
        TfrmHlavni first(0);
        // Called before show(). It also gives the window the settings file in which closing it
        // keeps its state, since nothing else here names that file to it.
        first.ObnovOkno(settings); // nothing kept yet: as built
        QCOMPARE(first.size(), QSize(800, 550));
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        // Differs from the built size of 800 x 550 and from the first position, so a window that
        // restored nothing could not pass.
        first.setGeometry(QRect(first.geometry().topLeft() + QPoint(40, 30), QSize(700, 480)));
        // Read back rather than taken from the numbers above, and before maximising, as this is
        // the geometry to return to.
        normal = first.geometry();
        vertical ? first.itemDlazdiceVClick() : first.itemDlazdiceHClick();
        if (maximised)
            first.showMaximized();
        // Closing is what keeps the state; the block then destroys the window before the next one
        // reads the file.
        QVERIFY(first.close());
    }
    TfrmHlavni next(0);
    next.ObnovOkno(settings);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QCOMPARE(next.isMaximized(), maximised);
    QCOMPARE(next.rezimDlazdic(), vertical ? Qt::Vertical : Qt::Horizontal);
    // A maximised window is compared only by the size it would return to, not by its position.
    if (!maximised)
        QCOMPARE(next.geometry(), normal);
    else
        QCOMPARE(next.normalGeometry().size(), normal.size());
    // cleanup() closes the fixture's window, so it gets one again.
    m_main = std::make_unique<TfrmHlavni>(0);
}

int main(int argc, char *argv[])
{
    // Sends the standard locations to test folders, away from the user's own settings. It comes
    // before the application and any window, which might already look them up; hence a main()
    // written out here.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TestDesktopFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopfiles.moc"
