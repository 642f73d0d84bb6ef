// Qt's Czech translation: the message boxes' standard buttons speak Czech once
// it is installed, while their captions stay the ones the program sets.
#include "platform/MessageBoxes.h"
#include "platform/QtTranslation.h"
#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

struct Shown
{
    // Button texts are kept with their "&" shortcut marks, so "&Ano" is compared as it stands.
    QString caption;
    QStringList buttons;
};

enum class Kind { Information, Warning, Confirmation };

// Shows a box of `kind` with OK, Cancel, Yes and No and records what it says.
Shown showBox(Kind kind)
{
    // Shared with the callback, which holds its own reference and so never writes to a record that
    // is gone.
    auto shown = std::make_shared<Shown>();
    // Set up before the box opens, since the calls below are to return only when it is closed.
    ModalAnswer::onNext<QMessageBox>([shown](QMessageBox *box) {
        shown->caption = box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            shown->buttons << button->text();
        // Closes the box; without it the call would wait for a user.
        box->reject();
    });
    const auto buttons = QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No;
    const auto text = QStringLiteral("Opravdu?");
    switch (kind) {
    case Kind::Information: MessageBoxes::information(nullptr, text, buttons); break;
    case Kind::Warning: MessageBoxes::warning(nullptr, text, buttons); break;
    case Kind::Confirmation: MessageBoxes::confirmation(nullptr, text, buttons); break;
    }
    return *shown;
}

} // namespace

// Lets Kind be a test data column; it has to stand outside the unnamed namespace and before the
// first use as one.
Q_DECLARE_METATYPE(Kind)

class TestQtTranslation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every data row as well, so each row installs the translation anew.
    void cleanup();
    void missingTranslationKeepsEnglish();
    void czechButtonsAndOurCaptions_data();
    void czechButtonsAndOurCaptions();
};

// Each function starts from Qt's English texts, whichever ran before it.
void TestQtTranslation::cleanup()
{
    // Finds only translators whose parent is the application; one with another parent would stay
    // installed. The list is a copy, so deleting children does not disturb the loop.
    for (QTranslator *translator : qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void TestQtTranslation::missingTranslationKeepsEnglish()
{
    const QTemporaryDir empty;
    // An empty folder stands for a missing translation: install() must report it and leave the
    // buttons as they were.
    QVERIFY(!QtTranslation::install(empty.path()));
    const Shown shown = showBox(Kind::Confirmation);
    QVERIFY2(shown.buttons.contains(QStringLiteral("Cancel")), qPrintable(shown.buttons.join(',')));
}

void TestQtTranslation::czechButtonsAndOurCaptions_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("caption");
    // The captions are English beside Czech buttons, which shows that the translation does not
    // reach them.
    QTest::newRow("information") << Kind::Information << "Information";
    QTest::newRow("warning") << Kind::Warning << "Warning";
    QTest::newRow("confirmation") << Kind::Confirmation << "Confirm";
}

void TestQtTranslation::czechButtonsAndOurCaptions()
{
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    const bool installed = QtTranslation::install();
    QVERIFY2(installed, qPrintable("qtbase_cs not found in " + QtTranslation::defaultFolder()));

    const Shown shown = showBox(kind);
    QCOMPARE(shown.caption, caption);
    // "OK" reads the same in both languages; the other three prove the translation.
    for (const char *czech : {"OK", "Zrušit", "&Ano", "&Ne"})
        QVERIFY2(shown.buttons.contains(QString::fromUtf8(czech)), qPrintable(shown.buttons.join(',')));
}

// Message boxes are widgets, so the guiless main would not do.
QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
