// The about box: its texts and the link that opens the label's own address.
#include "shell/fO_aplikaci.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

// Checks an about dialog by looking up its labels by object name, and catches the addresses it
// asks the desktop to open. UrlCatcher is registered for https in QDesktopServices, so a click on
// the label fills a list and starts no browser. The tests build their own dialog and share just
// that process-wide handler, which linkOpensTheLabelsText sets and removes itself.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Has to be a slot, because setUrlHandler is given its name as a string and calls it through
    // the meta-object.
    void open(const QUrl &url) { opened << url; }
};

class TestAboutBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data();
    void texts();
    void linkOpensTheLabelsText();
    void okCloses();
};

void TestAboutBox::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::newRow("product") << "lbProductName" << "Skribolo" << true;
    QTest::newRow("encryption") << "lbSifrovani" << "+  Šifrování souborů" << true;
    QTest::newRow("version") << "lbVerze" << "Verze 1.03" << false;
    QTest::newRow("address") << "lbAbout" << "https://skribolo.example.org/" << true;
}

void TestAboutBox::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, bold);

    TfrmAboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("O aplikaci Skribolo"));
    auto *label = box.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().bold(), bold);
    QVERIFY(!box.findChild<QLabel *>("lbAutor")->text().isEmpty());
    auto *notice = box.findChild<QLabel *>("lbComments");
    // One line break in the text makes two paragraphs; longer lines are left to word wrap.
    QCOMPARE(notice->text().count(u'\n'), 1);
    QVERIFY(notice->wordWrap());
}

void TestAboutBox::linkOpensTheLabelsText()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    TfrmAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *label = box.findChild<QLabel *>("lbAbout");
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(label, Qt::LeftButton);
    // The address is the label's at the time of the click.
    label->setText(QStringLiteral("https://jinde.example.org/"));
    QTest::mouseClick(label, Qt::LeftButton);
    // Removed before the comparison, since a failing QCOMPARE returns from the test at once and
    // would skip this call.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.opened, (QList<QUrl>{QUrl("https://skribolo.example.org/"),
                                          QUrl("https://jinde.example.org/")}));
}

void TestAboutBox::okCloses()
{
    TfrmAboutBox box;
    // Queued before exec, which blocks until the dialog closes; the timer fires inside its event
    // loop.
    QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
    QCOMPARE(box.exec(), int(QDialog::Accepted));
    QVERIFY(box.findChild<QPushButton *>("btnOKButton")->isDefault());
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
