// The file-dialog answer every window suite relies on: the dialog must take
// the path it is given whatever folder it shows, whether its name field has
// focus yet, and however far its list of files has got.
#include "support/ModalAnswer.h"
#include "support/TestFiles.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class TestModalAnswer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileDialogTakesThePath_data();
    void fileDialogTakesThePath();
};

void TestModalAnswer::fileDialogTakesThePath_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("startFolder"); // "own", "other", "gone" or "crowded"
    QTest::addColumn<bool>("afterActivation");
    QTest::addColumn<bool>("exists");

    for (const bool after : {false, true}) {
        const char *when = after ? "name field focused" : "before activation";
        QTest::addRow("save, its own folder, %s", when) << true << "own" << after << false;
        QTest::addRow("save, another folder, %s", when) << true << "other" << after << false;
        QTest::addRow("save over a file, a folder since removed, %s", when) << true << "gone" << after << true;
        QTest::addRow("open, a crowded folder being listed, %s", when) << false << "crowded" << after << true;
    }
}

void TestModalAnswer::fileDialogTakesThePath()
{
    QFETCH(bool, save);
    QFETCH(QString, startFolder);
    QFETCH(bool, afterActivation);
    QFETCH(bool, exists);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir(root.path()).mkpath("cil");
    QDir(root.path()).mkpath("jinde");
    const QString path = root.filePath("cil/dopis.rtf");
    if (exists)
        TestFiles::write(path, "{\\rtf1 }");
    QString start = root.filePath(startFolder == "own" ? "cil" : "jinde");
    if (startFolder == "crowded") {
        // Names the typed one is a prefix of, as the list fills in.
        for (int i = 0; i < 2000; ++i)
            TestFiles::write(root.filePath(QStringLiteral("cil/dopis.rtf.%1").arg(i)), {});
        start = root.filePath("cil");
    }

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix("rtf");
    dialog.setDirectory(start);
    dialog.selectFile(QStringLiteral("Dokument 1.rtf")); // the name the program offers
    if (startFolder == "gone")
        QVERIFY(QDir(start).removeRecursively());

    ModalAnswer::onNext<QFileDialog>([&](QFileDialog *shown) {
        if (afterActivation) {
            auto *name = shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            (void)QTest::qWaitFor([&] { return name && name->hasFocus(); });
        }
        ModalAnswer::chooseFile(shown, path);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedFiles(), QStringList{path});
}

QTEST_MAIN(TestModalAnswer)
#include "tst_modalanswer.moc"
