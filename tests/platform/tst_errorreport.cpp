// Message boxes and the error report, driven through real modal boxes.
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/MessageBoxes.h"
#include "platform/SilentCancel.h"
#include "support/ModalAnswer.h"

#include <QPushButton>
#include <QTest>

#include <stdexcept>

// Checks the message boxes and the path from a thrown exception to the text the user sees. The
// first two tests arm ModalAnswer before the call that opens a box, because that call does not
// return until the box is answered. The others swap the presenter for one that records the texts,
// and put the previous one back before comparing, since the presenter is shared by all reports.
// Exceptions get there through guard() or through a slot wrapped by handler().
class TestErrorReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void boxes_data();
    void boxes();
    void reportText_data();
    void reportText();
    void silentCancelIsNeverShown();
    void failureDuringAReportIsDropped();
    void handlerKeepsTheProgramGoing();
};

// Selects which of the three MessageBoxes functions boxes() calls.
enum class Kind { Information, Warning, Confirmation };
// The way the box is dismissed: Enter for the default button, Esc, or closing the window.
enum class Answer { Default, Escape, CloseBox };
// Both enums are used as column types, so the meta-type system has to know them.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Answer)

void TestErrorReport::boxes_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("expected");

    using B = QMessageBox;
    // The buttons are cast to int because a cell's type must match its column's; boxes() turns
    // them back into flags.
    QTest::newRow("information: Enter is OK") << Kind::Information << int(B::Ok) << Answer::Default << "Information" << int(B::Ok);
    QTest::newRow("warning: Enter is OK") << Kind::Warning << int(B::Ok) << Answer::Default << "Warning" << int(B::Ok);
    QTest::newRow("confirm OK/Cancel: Enter is OK") << Kind::Confirmation << int(B::Ok | B::Cancel) << Answer::Default << "Confirm" << int(B::Ok);
    QTest::newRow("confirm OK/Cancel: Esc is Cancel") << Kind::Confirmation << int(B::Ok | B::Cancel) << Answer::Escape << "Confirm" << int(B::Cancel);
    QTest::newRow("confirm OK/Cancel: close box is Cancel") << Kind::Confirmation << int(B::Ok | B::Cancel) << Answer::CloseBox << "Confirm" << int(B::Cancel);
    QTest::newRow("confirm Yes/No/Cancel: Enter is Yes") << Kind::Confirmation << int(B::Yes | B::No | B::Cancel) << Answer::Default << "Confirm" << int(B::Yes);
    QTest::newRow("confirm Yes/No/Cancel: Esc is Cancel") << Kind::Confirmation << int(B::Yes | B::No | B::Cancel) << Answer::Escape << "Confirm" << int(B::Cancel);
    QTest::newRow("confirm Yes/No/Cancel: close box is Cancel") << Kind::Confirmation << int(B::Yes | B::No | B::Cancel) << Answer::CloseBox << "Confirm" << int(B::Cancel);
}

void TestErrorReport::boxes()
{
    QFETCH(Kind, kind);
    QFETCH(int, buttons);
    QFETCH(Answer, answer);
    QFETCH(QString, caption);
    QFETCH(int, expected);

    QString seenCaption;
    // Must be set up before the box opens. The lambda runs while the box blocks this function, so
    // the locals it captures by reference are still alive.
    ModalAnswer::onNext<QWidget>([&](QWidget *w) {
        // Read before the answer is given, while the box is still open.
        seenCaption = w->windowTitle();
        switch (answer) {
        case Answer::Default:
            QTest::keyClick(w, Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(w, Qt::Key_Escape);
            break;
        case Answer::CloseBox:
            w->close();
            break;
        }
    });
    const auto b = MessageBoxes::Buttons(buttons);
    // No row expects NoButton, so a result that was not set would fail the comparison.
    MessageBoxes::Button result = QMessageBox::NoButton;
    switch (kind) {
    case Kind::Information: result = MessageBoxes::information(nullptr, "text", b); break;
    case Kind::Warning: result = MessageBoxes::warning(nullptr, "text", b); break;
    case Kind::Confirmation: result = MessageBoxes::confirmation(nullptr, "text", b); break;
    }
    QCOMPARE(seenCaption, caption);
    QCOMPARE(int(result), expected);
}

void TestErrorReport::reportText_data()
{
    // Picks what is thrown: 0 an AppError, 1 a standard exception, 2 a plain int that carries no
    // text.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("message");
    QTest::newRow("our error") << 0 << "'abc' is not a valid integer value";
    QTest::newRow("standard exception") << 1 << "něco se pokazilo";
    QTest::newRow("unknown") << 2 << "Neznámá chyba";
}

void TestErrorReport::reportText()
{
    QFETCH(int, which);
    QFETCH(QString, message);

    // The answer is arranged first because guard() shows the box before it returns; the result is
    // read through the pointer afterwards.
    auto seen = ModalAnswer::answerBox(QMessageBox::Ok);
    ErrorReport::guard([&] {
        if (which == 0)
            throw AppError(message);
        // toStdString() gives UTF-8, so the accented letters come out right only if the report
        // decodes what() as UTF-8.
        if (which == 1)
            throw std::runtime_error(message.toStdString());
        // Nothing of the row's message is thrown here; it is the wording the report has to supply
        // itself.
        throw 42;
    });
    QVERIFY(seen->shown);
    QCOMPARE(seen->caption, QStringLiteral("Skribolo"));
    QCOMPARE(seen->text, "Omlouváme se, v aplikaci nastala tato chyba: " + message + ".");
}

void TestErrorReport::silentCancelIsNeverShown()
{
    QStringList shown;
    // setPresenter() returns the presenter it replaces, which is kept to be restored below.
    const auto previous = ErrorReport::setPresenter([&](const QString &t) { shown << t; });
    ErrorReport::guard([] { throw SilentCancel(); });
    ErrorReport::guard([] { throw AppError(QString()); });
    ErrorReport::setPresenter(previous);
    // The cancellation is silent; even an empty message is a real error.
    QCOMPARE(shown, QStringList{ErrorReport::text(QString())});
}

void TestErrorReport::failureDuringAReportIsDropped()
{
    QStringList shown;
    const auto previous = ErrorReport::setPresenter([&](const QString &t) {
        shown << t;
        // As a handler run by the box's own event loop would fail.
        ErrorReport::guard([] { throw AppError("inner"); });
        // Throws on the first report alone. The second one then shows that reporting still works
        // after a presenter that failed.
        if (shown.size() == 1)
            throw std::runtime_error("the box itself failed");
    });
    ErrorReport::guard([] { throw AppError("outer"); });
    // Neither the nested failure nor the failed box keeps later reports away.
    ErrorReport::guard([] { throw AppError("next"); });
    ErrorReport::setPresenter(previous);
    // "inner" is raised during both reports and must appear in neither, which leaves two texts
    // from four failures.
    QCOMPARE(shown, QStringList({ErrorReport::text("outer"), ErrorReport::text("next")}));
}

class Target : public QObject
{
public:
    int calls = 0;
    // Counts before it throws, so the calls are known even though each of them fails. The
    // parameter shows that the wrapper passes arguments on.
    void fail(int) { ++calls; throw AppError("boom"); }
};

void TestErrorReport::handlerKeepsTheProgramGoing()
{
    QStringList shown;
    const auto previous = ErrorReport::setPresenter([&](const QString &t) { shown << t; });
    Target target;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, &target,
                     [slot = ErrorReport::handler(&target, &Target::fail)] { slot(1); });
    // click() runs the slot before it returns. The exception must be stopped inside the wrapper,
    // otherwise it would travel through Qt's signal code and the second click would not happen.
    button.click();
    button.click();
    ErrorReport::setPresenter(previous);
    QCOMPARE(target.calls, 2);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first(), QStringLiteral("Omlouváme se, v aplikaci nastala tato chyba: boom."));
}

QTEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
