// Files that come from outside the program's own dialogs: the command line's
// and another start's list, and files dropped on the main window.
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "shell/fHlavni.h"
#include "support/TestFiles.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

class TestDesktopFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void openFromOutside();
    void drop_data();
    void drop();

private:
    QStringList captions() const;
    void write(const QString &name, const QByteArray &bytes) { TestFiles::write(m_dir->filePath(name), bytes); }

    std::unique_ptr<TfrmHlavni> m_main;
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_reports;
};

void TestDesktopFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_main = std::make_unique<TfrmHlavni>(0);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_reports.clear();
    ErrorReport::setPresenter([this](const QString &text) { m_reports << text; });
}

void TestDesktopFiles::cleanup()
{
    for (QMdiSubWindow *w : m_main->mdiArea()->subWindowList())
        if (auto *d = qobject_cast<TfrmDite *>(w->widget()))
            d->FZmenen = false;
    m_main.reset();
    ErrorReport::setPresenter({});
}

QStringList TestDesktopFiles::captions() const
{
    QStringList list;
    for (QMdiSubWindow *w : m_main->mdiArea()->subWindowList(QMdiArea::CreationOrder))
        list << w->widget()->windowTitle();
    return list;
}

void TestDesktopFiles::openFromOutside()
{
    write("dopis.rtf", "{\\rtf1\\ansi\\ansicpg1250 V\\'e1\\'9een\\'fd pane\\par}");
    write("poznamka.txt", "čistý text");
    const QString missing = m_dir->filePath("chybi.rtf");
    m_main->OtevritSoubory({m_dir->filePath("dopis.rtf"), missing, m_dir->filePath("poznamka.txt")});

    // The one that cannot be read is reported as Open reports it, leaves no
    // window, and the rest still open.
    QCOMPARE(captions(), QStringList({"dopis.rtf", "poznamka.txt"}));
    QCOMPARE(m_reports.size(), 1);
    QVERIFY2(m_reports.first().startsWith("Omlouváme se, v aplikaci nastala tato chyba: ")
                 && m_reports.first().contains(missing),
             qPrintable(m_reports.first()));
    TfrmDite *active = m_main->aktivniDokument();
    QCOMPARE(active->reRichEdit1()->toPlainText(), QStringLiteral("čistý text"));
    QCOMPARE(active->panelText(0), QStringLiteral("Nezměněn"));
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Skribolo - poznamka.txt"));
    QVERIFY(m_main->FMaSoubor);
    QVERIFY(m_main->findChild<QAction *>("itemUlozitJako1")->isEnabled());
    auto *first = qobject_cast<TfrmDite *>(m_main->mdiArea()->subWindowList(QMdiArea::CreationOrder).at(0)->widget());
    QCOMPARE(first->reRichEdit1()->toPlainText(), QStringLiteral("Vážený pane"));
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
    QWidget *widget = target == "area"     ? m_main->mdiArea()->viewport()
                      : target == "status" ? static_cast<QWidget *>(document->sbLista())
                                           : document->reRichEdit1()->viewport();
    m_main->mdiArea()->subWindowList().constFirst()->resize(200, 150);

    QMimeData data;
    const QUrl url = QUrl::fromLocalFile(m_dir->filePath("upustit.rtf"));
    data.setUrls({url});
    data.setText(url.toString());
    const QPoint at = target == "area" ? QPoint(widget->width() - 5, widget->height() - 5) : QPoint(5, 5);
    QVERIFY(widget->rect().contains(at));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dropped);
    QVERIFY(dropped.isAccepted());

    if (opens) {
        QTRY_COMPARE(captions(), QStringList({"Dokument 1", "upustit.rtf"}));
        QCOMPARE(m_main->aktivniDokument()->reRichEdit1()->toPlainText(), QStringLiteral("upusteno"));
        QVERIFY(document->reRichEdit1()->toPlainText().isEmpty());
    } else {
        QTest::qWait(50);
        QCOMPARE(captions(), QStringList({"Dokument 1"}));
        QCOMPARE(document->reRichEdit1()->toPlainText(), url.toString());
    }
    QVERIFY(m_reports.isEmpty());
}

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TestDesktopFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopfiles.moc"
