// Start-up, exit and the error report of the running program.
#include "platform/Application.h"
#include "platform/AppError.h"
#include "platform/HelpViewer.h"
#include "shell/Startup.h"
#include "shell/fHlavni.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "support/BoxAnswerer.h"
#include "support/MainWindowTest.h"

using MainWindowTest::documentArea;

using Answer = BoxAnswerer::Answer;
// Lets Answer be the type of a data column, for addColumn() and QFETCH in the exit test.
Q_DECLARE_METATYPE(BoxAnswerer::Answer)

// A document window stand-in that notices being asked to close.
class StandIn : public QWidget
{
public:
    // Stays 0 unless something tries to close this document by itself; the exit test relies on
    // that.
    int closeRequests = 0;
    bool failOnClick = false;

protected:
    void closeEvent(QCloseEvent *event) override { ++closeRequests; QWidget::closeEvent(event); }
    // The exception leaves an event handler, so no code of the test can catch it around the click:
    // it has to be dealt with where events are delivered.
    void mousePressEvent(QMouseEvent *) override
    {
        if (failOnClick)
            throw AppError(QStringLiteral("Soubor nelze otevřít"));
    }
};

// Each test builds its own main window and drives it as a user would, by actions, clicks and
// closing. Questions and error reports are modal, so a BoxAnswerer is created before the step that
// may raise one; it gives the chosen answer and records the texts for comparison.
class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splashDuringTheWaitOnly();
    void exit_data();
    void exit();
    void handlerFailureIsReportedAndTheProgramGoesOn();

private:
    static QList<StandIn *> addDocuments(TfrmHlavni &window, int count);
};

QList<StandIn *> TestStartup::addDocuments(TfrmHlavni &window, int count)
{
    QList<StandIn *> documents;
    for (int i = 0; i < count; ++i) {
        auto *document = new StandIn;
        documentArea(window)->addSubWindow(document)->show();
        documents << document;
    }
    return documents;
}

void TestStartup::splashDuringTheWaitOnly()
{
    auto topLevel = [](const char *name) -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name))
                return w;
        return nullptr;
    };
    // Samples the screen while the main window's creation waits.
    QList<bool> splashShownInWait;
    QTimer probe;
    // Runs only when the event loop turns inside Startup::run(). Rounds before the main window
    // exists are not recorded; after that a missing splash counts as false, just like a hidden
    // one.
    connect(&probe, &QTimer::timeout, [&] {
        if (topLevel("frmHlavni")) {
            const QWidget *splash = topLevel("frmLogo");
            splashShownInWait << (splash && splash->isVisible());
        }
    });
    probe.start(10);
    const auto frmHlavni = Startup::run(300);
    probe.stop();

    // Without a minimum the next check would pass on an empty list, which is what a wait that
    // blocks the event loop would leave.
    QVERIFY(splashShownInWait.size() >= 3);
    QVERIFY(!splashShownInWait.contains(false));
    QVERIFY(!topLevel("frmLogo"));
    QVERIFY(frmHlavni->isVisible());
    QVERIFY(frmHlavni->findChild<QDialog *>("frmAboutBox"));
    // Titles stay exactly the program's own: a display name of its own would
    // be added to each of them on X11 (the end-to-end scenario reads them there).
    QCOMPARE(QApplication::applicationDisplayName(), QApplication::applicationName());
}

void TestStartup::exit_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<bool>("viaKonec");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("ends");

    // Where no question is expected the answer is Cancel, so one asked by mistake would be
    // recorded and could not pass for consent.
    QTest::newRow("no documents: nothing asked") << 0 << false << Answer::Cancel << false << true;
    QTest::newRow("Konec, no documents") << 0 << true << Answer::Cancel << false << true;
    QTest::newRow("one document, OK") << 1 << false << Answer::Ok << true << true;
    QTest::newRow("two documents, OK") << 2 << false << Answer::Ok << true << true;
    QTest::newRow("Konec, two documents, OK") << 2 << true << Answer::Ok << true << true;
    QTest::newRow("Cancel keeps everything") << 2 << false << Answer::Cancel << true << false;
    QTest::newRow("Esc keeps everything") << 1 << false << Answer::Escape << true << false;
    QTest::newRow("close box keeps everything") << 1 << true << Answer::CloseBox << true << false;
}

void TestStartup::exit()
{
    QFETCH(int, documents);
    QFETCH(bool, viaKonec);
    QFETCH(Answer, answer);
    QFETCH(bool, asks);
    QFETCH(bool, ends);

    TfrmHlavni window(0);
    window.show();
    const QList<StandIn *> open = addDocuments(window, documents);
    // The help window is opened so that its fate can be checked too: it has to go with the main
    // window and stay when the exit is called off.
    window.napoveda()->showContents();

    // Must exist before the exit is requested, since a modal question holds up close() or
    // trigger() until it is answered.
    BoxAnswerer boxes(answer);
    if (viaKonec)
        window.findChild<QAction *>("itemKonec1")->trigger();
    else
        window.close();

    // The whole list is compared, so two open documents must still give one question, not two.
    QCOMPARE(boxes.texts, asks ? QStringList{"Opravud chcete ukončit práci s programem Skribolo?"}
                               : QStringList{});
    QCOMPARE(window.isVisible(), !ends);
    QCOMPARE(window.napoveda()->isVisible(), !ends);
    // The count holds after OK as well: the window is hidden then, with its documents still in the
    // area.
    QCOMPARE(documentArea(window)->subWindowList().size(), documents);
    // Documents are never asked one by one, whatever the answer.
    for (const StandIn *document : open)
        QCOMPARE(document->closeRequests, 0);
}

void TestStartup::handlerFailureIsReportedAndTheProgramGoesOn()
{
    TfrmHlavni window(0);
    window.show();
    // A click needs a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    StandIn *document = addDocuments(window, 1).first();
    document->failOnClick = true;

    BoxAnswerer boxes(Answer::Ok);
    QTest::mouseClick(document, Qt::LeftButton);
    // The second click shows that the first failure left event handling working: it has to reach
    // the same handler and be reported again.
    QTest::mouseClick(document, Qt::LeftButton);
    // The exception's text has no full stop; the report puts it after the introduction and adds
    // one.
    const QString report = QStringLiteral("Omlouváme se, v aplikaci nastala tato chyba: Soubor nelze otevřít.");
    QCOMPARE(boxes.texts, QStringList({report, report}));
    QCOMPARE(boxes.captions.first(), QStringLiteral("Skribolo"));

    // The next command runs as usual.
    window.findChild<QAction *>("itemKonec1")->trigger();
    // Two reports came before; the third box is the exit question, asked because a document is
    // open, and the same OK agrees to it.
    QCOMPARE(boxes.texts.size(), 3);
    QVERIFY(!window.isVisible());
}

int main(int argc, char *argv[])
{
    // The program's own application class, not a plain QApplication, so the tests run with its
    // handling of events.
    Application app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
