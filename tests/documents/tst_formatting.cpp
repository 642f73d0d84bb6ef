// The formatting commands of the main window used as a person would: the
// toolbar's buttons and boxes, the real colour and font dialogs, and a
// formatted document saved and opened again.
#include "documents/fDite.h"
#include "documents/Formatting.h"
#include "platform/ErrorReport.h"
#include "platform/QtTranslation.h"
#include "shell/fHlavni.h"
#include "support/MainWindowTest.h"
#include "support/ModalAnswer.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

using MainWindowTest::documentArea;
using MainWindowTest::fontNameBox;
using MainWindowTest::fontSizeBox;

namespace {

// Works the toolbar, the font boxes and the colour and font dialogs on a small document of three
// paragraphs, then reads back the text's formats. The two describe() functions turn formats into
// one line of text, so an expected result is a plain string and a change too many shows up as
// well. Modal dialogs are answered by a handler prepared before the click that opens them, because
// the click returns only once the dialog is closed. The boxes and buttons are compared with the
// text, as they have to follow the selection. init opens the window and fills in the text again
// for each test and data row.
const char *const styleButtons[] = {"btnTucne", "btnKurziva", "btnPodtrzene", "btnPreskrtnute"};

// One run's attributes as one readable line: family, size, colour, flags.
QString describe(const QTextCharFormat &f)
{
    // A format without a family gives an empty name, and one without a foreground brush reads
    // "auto", which keeps it apart from text set to black. A plain run reads "Times New Roman 12pt
    // auto".
    QString text = QStringLiteral("%1 %2pt %3")
                       .arg(f.fontFamilies().toStringList().value(0))
                       .arg(f.fontPointSize())
                       .arg(f.foreground().style() == Qt::NoBrush ? QStringLiteral("auto")
                                                                   : f.foreground().color().name());
    // From DemiBold upwards a weight counts as bold. The flags are added in a fixed order, which
    // the expected strings have to follow.
    if (f.fontWeight() >= QFont::DemiBold)
        text += QStringLiteral(" bold");
    if (f.fontItalic())
        text += QStringLiteral(" italic");
    if (f.fontUnderline())
        text += QStringLiteral(" underline");
    if (f.fontStrikeOut())
        text += QStringLiteral(" strikeout");
    return text;
}

// A paragraph's alignment and the attributes of each of its runs.
QString describe(const QTextBlock &block)
{
    // The mask takes off the vertical part. Whatever is neither centred nor right reads as "left",
    // so a paragraph without a set alignment does too.
    const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    QString text = a & Qt::AlignHCenter ? QStringLiteral("centre")
                   : a & Qt::AlignRight ? QStringLiteral("right")
                                        : QStringLiteral("left");
    // Neighbouring characters of the same format form one run, so the number of " | " tells how
    // many different stretches the paragraph has.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        text += QStringLiteral(" | ") + describe(it.fragment().charFormat());
    return text;
}

// A family with an upright bold face, chosen by its name as a person picks
// it in the dialog, so a dialog's bold choice is real.
QFont familyWithBold()
{
    for (const QString &family : QFontDatabase::families())
        for (const QString &style : QFontDatabase::styles(family))
            if (QFontDatabase::bold(family, style) && !QFontDatabase::italic(family, style)) {
                // The size of 20 is what fontDialog() expects in the text after confirming.
                QFont font(family, 20, QFont::Bold);
                // Names the face itself, so the dialog has an entry to select and need not derive
                // one from the weight.
                font.setStyleName(style);
                return font;
            }
    // A default font has no style name, by which fontDialog() sees that it must skip.
    return {};
}

} // namespace

// The fixture base brings the window, the list of reports and the helpers for opening and closing.
// QObject has to stay the first base, as moc requires.
class TestFormatting : public QObject, private MainWindowTest::Fixture
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void styleToggle_data();
    void styleToggle();
    void sizeBox_data();
    void sizeBox();
    void typingStaysInTheBox_data();
    void typingStaysInTheBox();
    void alignment_data();
    void alignment();
    void colourDialog_data();
    void colourDialog();
    void fontDialog_data();
    void fontDialog();
    void fontDialogUnchanged_data();
    void fontDialogUnchanged();
    void fontList_data();
    void fontList();
    void formattedDocumentSurvivesSaveAndOpen();
    void keyboardReachesTheToolbar();

private:
    // Asks for the active document at each call, so it gives the right editor even after the
    // document was closed and opened again from a file.
    QTextEdit *editor() const { return m_main->aktivniDokument()->reRichEdit1(); }
    QToolButton *button(const char *name) const { return m_main->findChild<QToolButton *>(name); }
    // The names of the pressed style buttons in the order of styleButtons, joined by spaces;
    // expected strings must keep that order.
    QString pressed() const
    {
        QStringList names;
        for (const char *name : styleButtons)
            if (button(name)->isChecked())
                names << QLatin1String(name);
        return names.join(u' ');
    }
    // The caret ends up at the second position. Equal positions give a bare caret without a
    // selection.
    void select(int from, int to)
    {
        QTextCursor c = editor()->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        editor()->setTextCursor(c);
    }
    void selectParagraph(int n)
    {
        const QTextBlock b = editor()->document()->findBlockByNumber(n);
        // A block's length includes its paragraph separator, which is left out here. "první
        // odstavec" has 14 characters and a length of 15, so 0 to 14 is selected.
        select(b.position(), b.position() + b.length() - 1);
    }
    // Picks an entry from the box's drop-down list, as with the keyboard.
    static void pick(QComboBox *box, const QString &text)
    {
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        // Goes through the open list because a user's choice raises the box's activated signal,
        // while setting the index from code would not.
        box->showPopup();
        QAbstractItemView *view = box->view();
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(view->model()->index(index, box->modelColumn()));
        QTest::keyClick(view, Qt::Key_Return);
        // The list must be gone before the test goes on, or it could still take the keys and the
        // focus.
        QTRY_VERIFY(!view->isVisible());
    }
    // Erases the box's text and types into it, as a person would: the keys
    // go to the box, which has the focus for its edit.
    static void typeInto(QComboBox *box, const QString &text)
    {
        box->setFocus();
        box->lineEdit()->selectAll();
        // Erasing is a step of its own, so that with an empty text the box is left empty, as the
        // row "size erased, Enter" needs.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
};

// As the program runs: the dialogs' own texts, and with them the style
// names the font dialog makes up, in Czech.
void TestFormatting::initTestCase()
{
    // Runs once before the tests. If it fails, Qt Test runs none of them, which is better than
    // many failures over dialog texts.
    QVERIFY2(QtTranslation::install(QtTranslation::defaultFolder()), "qt6-translations-l10n must be installed");
}

void TestFormatting::init()
{
    // Waits for the window to be active, since many of the tests check which widget has the
    // keyboard focus.
    QVERIFY(openMainWindow(Wait::Active));
    m_main->itemNovy1Click();
    // The paragraphs start at 0, 15 and 30, and "první" is 0 to 5. The positions used in the tests
    // rest on this text.
    editor()->setPlainText(QStringLiteral("první odstavec\ndruhý odstavec\ntřetí odstavec"));
}

void TestFormatting::cleanup()
{
    closeMainWindow();
}

void TestFormatting::styleToggle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("flag"); // as describe() writes it
    QTest::addColumn<QString>("start"); // "all", "part" or "caret"

    // Goes by index with styleButtons: the flag at i belongs to the button at i.
    const char *const flags[] = {"bold", "italic", "underline", "strikeout"};
    for (int i = 0; i < 4; ++i) {
        // "all" has the flag on the whole word, "part" on its end alone; in both the other three
        // flags are on.
        for (const char *start : {"all", "part"})
            QTest::addRow("%s %s", styleButtons[i], start) << styleButtons[i] << flags[i] << start;
    }
    QTest::newRow("bold typed next") << "btnTucne" << "bold" << "caret";
}

// The button takes the flag off a selection that has it throughout and puts
// it on otherwise; the other flags stay as they were.
void TestFormatting::styleToggle()
{
    QFETCH(QString, name);
    QFETCH(QString, flag);
    QFETCH(QString, start);
    QToolButton *b = button(name.toLatin1().constData());
    // Sets the one property and leaves the rest unset, so merging it cannot touch the other flags.
    auto flagFormat = [&flag](bool on) {
        QTextCharFormat f;
        if (flag == "bold")
            f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        if (flag == "italic")
            f.setFontItalic(on);
        if (flag == "underline")
            f.setFontUnderline(on);
        if (flag == "strikeout")
            f.setFontStrikeOut(on);
        return f;
    };

    if (start == "caret") {
        // The second paragraph starts at 15, so 20 is the caret right behind "druhý". Nothing is
        // selected, and the click applies to what is typed next.
        select(20, 20);
        b->click();
        QVERIFY(b->isChecked());
        QTest::keyClicks(editor(), QStringLiteral("x"));
        // The typed letter splits the paragraph into three runs: "druhý" as before, the "x" with
        // the flag, and the rest as before.
        QCOMPARE(describe(editor()->document()->findBlockByNumber(1)),
                 QStringLiteral("left | Times New Roman 12pt auto | Times New Roman 12pt auto %1 | "
                                "Times New Roman 12pt auto").arg(flag));
        return;
    }

    // "první" with all four flags, or with this one on only part of it.
    QTextCharFormat all;
    all.setFontWeight(QFont::Bold);
    all.setFontItalic(true);
    all.setFontUnderline(true);
    all.setFontStrikeOut(true);
    select(0, 5);
    editor()->textCursor().mergeCharFormat(all);
    if (start == "part") {
        // Takes the flag off "prv" and leaves it on "ní", which makes the selection mixed.
        select(0, 3);
        editor()->textCursor().mergeCharFormat(flagFormat(false));
    }
    select(0, 5);
    const QString plain = QStringLiteral("Times New Roman 12pt auto");
    const QString full = plain + QStringLiteral(" bold italic underline strikeout");
    // Removes the flag together with the space before it. For "italic" this leaves "bold underline
    // strikeout" behind the plain part.
    const QString without = QString(full).remove(u' ' + flag);
    auto firstParagraph = [this] { return describe(editor()->document()->firstBlock()); };
    const bool had = start == "all";

    b->click();
    QCOMPARE(b->isChecked(), !had);
    // One run for the whole word in both cases: a uniform word loses the flag, a mixed one gets it
    // throughout.
    QCOMPARE(firstParagraph(), QStringLiteral("left | ") + (had ? without : full) + QStringLiteral(" | ") + plain);
    b->click();
    QCOMPARE(b->isChecked(), had);
    // The second click reverses the first. A mixed word therefore ends without the flag and does
    // not get its mix back.
    QCOMPARE(firstParagraph(), QStringLiteral("left | ") + (had ? full : without) + QStringLiteral(" | ") + plain);
}

void TestFormatting::sizeBox_data()
{
    QTest::addColumn<bool>("picked"); // from the list, else typed and Enter pressed
    QTest::addColumn<QString>("text");
    // Zero is free to mark a refusal, as it is not a size the box accepts.
    QTest::addColumn<double>("size"); // 0: unchanged, with the error shown
    QTest::addColumn<QString>("report");

    const QString notInteger = QStringLiteral("'%1' is not a valid integer value");
    // The lowest and highest size are part of the expected message, so a change of the range has
    // to be made here too.
    const QString outside = QStringLiteral("'%1' není platná velikost písma: velikost musí být od 1 do 1638");
    QTest::newRow("picked 20") << true << "20" << 20.0 << "";
    QTest::newRow("typed 9") << false << "9" << 9.0 << "";
    QTest::newRow("zero refused") << false << "0" << 0.0 << outside.arg("0");
    QTest::newRow("negative refused") << false << "-5" << 0.0 << outside.arg("-5");
    // The dollar sign marks hexadecimal, so this reads as -10: a valid integer outside the range.
    // It gets the message about the size, not the one about the number.
    QTest::newRow("negative in hexadecimal refused") << false << "-$A" << 0.0 << outside.arg("-$A");
    QTest::newRow("lone minus") << false << "-" << 0.0 << notInteger.arg("-");
    QTest::newRow("letter") << false << "x" << 0.0 << notInteger.arg("x");
}

void TestFormatting::sizeBox()
{
    QFETCH(bool, picked);
    QFETCH(QString, text);
    QFETCH(double, size);
    select(0, 5);
    // The whole paragraph is kept, so that a refused size can be shown to have changed no part of
    // it.
    const QString before = describe(editor()->document()->firstBlock());
    QComboBox *box = fontSizeBox(*m_main);
    box->setFocus();
    // The focus has to be in the box first; otherwise its return to the editor at the end would
    // prove nothing.
    QCOMPARE(QApplication::focusWidget(), box);

    if (picked) {
        pick(box, text);
    } else {
        typeInto(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    if (size == 0) {
        QFETCH(QString, report);
        // Comparing the whole list also makes sure that the error is shown once and not repeated.
        QCOMPARE(m_reports, QStringList{ErrorReport::text(report)});
        QCOMPARE(describe(editor()->document()->firstBlock()), before);
        return;
    }
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
    QCOMPARE(editor()->textCursor().charFormat().fontPointSize(), size);
    const QTextBlock first = editor()->document()->firstBlock();
    // The run is exactly as long as "první", so the size did not spread beyond the selection.
    QCOMPARE(first.begin().fragment().length(), 5);
    QCOMPARE(first.begin().fragment().charFormat().fontPointSize(), size);
    QTRY_COMPARE(QApplication::focusWidget(), editor());
}

void TestFormatting::typingStaysInTheBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // Return and keypad Enter are different keys in Qt, so each has its row.
    QTest::addColumn<int>("key"); // what ends the typing
    QTest::addColumn<QString>("run"); // the selected word's attributes afterwards
    QTest::addColumn<QString>("shown"); // the box's text afterwards
    QTest::addColumn<QString>("report"); // empty: none, and the editor has the keys

    const QString plain = QStringLiteral("Times New Roman 12pt auto");
    QTest::newRow("name, Enter") << "cbDruhPisma" << "Liberation Serif" << int(Qt::Key_Return)
                                 << "Liberation Serif 12pt auto" << "Liberation Serif" << "";
    QTest::newRow("name, keypad Enter") << "cbDruhPisma" << "Liberation Serif" << int(Qt::Key_Enter)
                                        << "Liberation Serif 12pt auto" << "Liberation Serif" << "";
    // Escape leaves the text alone and puts the caret's family back into the box in place of the
    // typed one.
    QTest::newRow("name, Escape") << "cbDruhPisma" << "Liberation Serif" << int(Qt::Key_Escape) << plain
                                  << "Times New Roman" << "";
    QTest::newRow("size, Enter") << "cbVelikostPisma" << "14" << int(Qt::Key_Return)
                                 << "Times New Roman 14pt auto" << "14" << "";
    // A size missing from the list is still accepted when typed.
    QTest::newRow("size not in the list, Enter") << "cbVelikostPisma" << "13" << int(Qt::Key_Return)
                                                 << "Times New Roman 13pt auto" << "13" << "";
    QTest::newRow("size, Escape") << "cbVelikostPisma" << "14" << int(Qt::Key_Escape) << plain << "12" << "";
    // An empty box is not taken as "no change": it is reported, and it stays empty.
    QTest::newRow("size erased, Enter") << "cbVelikostPisma" << "" << int(Qt::Key_Return) << plain << ""
                                        << "'' is not a valid integer value";
}

// Keys typed into a box stay there: the value applies on Enter, Escape puts
// back the caret's, and either hands the keys back to the editor.
void TestFormatting::typingStaysInTheBox()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, run);
    QFETCH(QString, shown);
    QFETCH(QString, report);
    // A fixed list makes the outcome independent of the installed fonts. Two of the names begin
    // alike, so the beginning of the typed name fits both.
    m_main->NaplnDruhyPisma({QStringLiteral("Liberation Mono"), QStringLiteral("Liberation Serif"),
                             QStringLiteral("Times New Roman")});
    select(0, 5);
    auto *combo = m_main->findChild<QComboBox *>(box);
    const QString text = editor()->toPlainText();
    const QString before = describe(editor()->document()->firstBlock());
    auto firstRun = [this] { return describe(editor()->document()->firstBlock().begin().fragment().charFormat()); };

    typeInto(combo, typed);
    // Before the closing key nothing may have happened yet: the box holds exactly what was typed,
    // the focus is still there, and text and format are untouched.
    QCOMPARE(combo->currentText(), typed);
    QCOMPARE(QApplication::focusWidget(), combo);
    QCOMPARE(editor()->toPlainText(), text);
    QCOMPARE(describe(editor()->document()->firstBlock()), before);
    QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));

    QTest::keyClick(combo, Qt::Key(key));
    // Enter must not reach the editor as well, where it would replace the selected word with a
    // line break.
    QCOMPARE(editor()->toPlainText(), text);
    QCOMPARE(firstRun(), run);
    QCOMPARE(combo->currentText(), shown);
    if (report.isEmpty()) {
        QVERIFY2(m_reports.isEmpty(), qPrintable(m_reports.join('\n')));
        QTRY_COMPARE(QApplication::focusWidget(), editor());
        // The word is still selected, so the user can go on formatting it straight away.
        QCOMPARE(editor()->textCursor().selectedText(), QStringLiteral("první"));
    } else {
        QCOMPARE(m_reports, QStringList{ErrorReport::text(report)});
    }
}

void TestFormatting::alignment_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QStringList>("paragraphs");

    // The second click has to replace the first, in the text as well as in the buttons.
    QTest::newRow("centre then left") << QStringList{"btnZarovnatDoprostred", "btnZarovnatVlevo"}
                                      << "btnZarovnatVlevo" << QStringList{"left", "left", "left"};
    QTest::newRow("centre") << QStringList{"btnZarovnatDoprostred"} << "btnZarovnatDoprostred"
                            << QStringList{"centre", "centre", "left"};
    QTest::newRow("right") << QStringList{"btnZarovnatDoprava"} << "btnZarovnatDoprava"
                           << QStringList{"right", "right", "left"};
}

// The paragraphs the selection touches, even partly, take the alignment.
void TestFormatting::alignment()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, pressed);
    QFETCH(QStringList, paragraphs);
    // The first paragraph ends at 14 and the second starts at 15, so 10 to 18 touches both. The
    // third stays "left" as a check that the alignment goes no further.
    select(10, 18); // from inside the first paragraph into the second
    for (const QString &name : clicks)
        button(name.toLatin1().constData())->click();

    // The pressed buttons are collected, not just the expected one looked at, so two pressed at
    // once would fail.
    QStringList down;
    for (const char *name : {"btnZarovnatVlevo", "btnZarovnatDoprostred", "btnZarovnatDoprava"})
        if (button(name)->isChecked())
            down << QLatin1String(name);
    QCOMPARE(down.join(u' '), pressed);
    QStringList got;
    for (QTextBlock b = editor()->document()->firstBlock(); b.isValid(); b = b.next())
        got << describe(b).section(u' ', 0, 0);
    QCOMPARE(got, paragraphs);
}

void TestFormatting::colourDialog_data()
{
    QTest::addColumn<QString>("start"); // the word's colour, "auto" for none
    QTest::addColumn<QString>("pick"); // empty: confirmed without a pick
    QTest::addColumn<bool>("confirm");
    // Text without a colour opens the dialog on black, as the dialog has no entry for "automatic".
    QTest::addColumn<QString>("shown"); // the colour the dialog opens on
    QTest::addColumn<QString>("colour");

    QTest::newRow("picked and confirmed") << "auto" << "#c81e28" << true << "#000000" << "#c81e28";
    QTest::newRow("picked and cancelled") << "auto" << "#c81e28" << false << "#000000" << "auto";
    // Confirming the black it opened on must not write black into the text, which would end its
    // automatic colour.
    QTest::newRow("automatic, confirmed unchanged") << "auto" << "" << true << "#000000" << "auto";
    QTest::newRow("red, confirmed unchanged") << "#ff0000" << "" << true << "#ff0000" << "#ff0000";
    QTest::newRow("red, blue picked") << "#ff0000" << "#0000ff" << true << "#ff0000" << "#0000ff";
}

// The dialog opens on the selection's colour; only a confirmed change of it
// reaches the text.
void TestFormatting::colourDialog()
{
    QFETCH(QString, start);
    QFETCH(QString, pick);
    QFETCH(bool, confirm);
    QFETCH(QString, shown);
    QFETCH(QString, colour);
    select(0, 5);
    if (start != "auto") {
        QTextCharFormat f;
        f.setForeground(QColor(start));
        editor()->textCursor().mergeCharFormat(f);
    }
    QString opened;
    // The handler writes into local variables. That works because it runs inside click(), before
    // this function goes on.
    ModalAnswer::onNext<QColorDialog>([&, confirm](QColorDialog *dialog) {
        opened = dialog->currentColor().name();
        if (!pick.isEmpty())
            dialog->setCurrentColor(QColor(pick));
        confirm ? dialog->accept() : dialog->reject();
    });
    button("btnVyberBarvy")->click();

    QCOMPARE(opened, shown);
    const QTextBlock first = editor()->document()->firstBlock();
    QCOMPARE(describe(first.begin().fragment().charFormat()), QStringLiteral("Times New Roman 12pt ") + colour);
    // One bar stands before each run. A coloured word is a run of its own, which makes two;
    // without a colour the paragraph stays in one piece.
    QCOMPARE(describe(first).count(u'|'), colour == "auto" ? 1 : 2);
}

void TestFormatting::fontDialog_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

// The dialog opens on the selection's font; confirmed, it gives the selection
// its name, style and size. Either way the boxes and the style buttons then
// show the selection's font.
void TestFormatting::fontDialog()
{
    QFETCH(bool, confirm);
    const QFont bold = familyWithBold();
    if (bold.styleName().isEmpty())
        QSKIP("no installed family has an upright bold face");

    select(0, 5);
    // Italic and 14 differ from the document's plain 12, so the dialog can show them only by
    // reading the selection.
    QTextCharFormat italic14;
    italic14.setFontItalic(true);
    italic14.setFontPointSize(14);
    editor()->textCursor().mergeCharFormat(italic14);
    // Stale button states, as after moving the caret.
    button("btnTucne")->setChecked(true);
    button("btnKurziva")->setChecked(false);

    QFont shown;
    QFont chosen;
    ModalAnswer::onNext<QFontDialog>([&, confirm](QFontDialog *dialog) {
        shown = dialog->currentFont();
        QFont font = bold;
        font.setUnderline(true);
        font.setStrikeOut(true);
        dialog->setCurrentFont(font);
        // Read back from the dialog, which may give the family another name than the one it was
        // handed.
        chosen = dialog->currentFont();
        confirm ? dialog->accept() : dialog->reject();
    });
    // The focus starts in the box, so that its being in the editor afterwards is a result of the
    // command.
    fontNameBox(*m_main)->setFocus();
    m_main->findChild<QAction *>("itemPsmo1")->trigger();

    QCOMPARE(shown.pointSize(), 14);
    QVERIFY(shown.italic());
    QVERIFY(!shown.bold());
    QCOMPARE(m_main->focusWidget(), editor());
    const QTextCharFormat run = editor()->document()->firstBlock().begin().fragment().charFormat();
    if (confirm) {
        // By its plain name, though the dialog lists it with its foundry.
        const QString family = Formatting::plainFamily(chosen.family());
        // The italic is gone, as the chosen face is upright: the style is replaced, not added to.
        QCOMPARE(describe(run), family + QStringLiteral(" 20pt auto bold underline strikeout"));
        QCOMPARE(pressed(), QStringLiteral("btnTucne btnPodtrzene btnPreskrtnute"));
        QCOMPARE(fontNameBox(*m_main)->currentText(), family);
        QCOMPARE(fontSizeBox(*m_main)->currentText(), QStringLiteral("20"));
    } else {
        QCOMPARE(describe(run), QStringLiteral("Times New Roman 14pt auto italic"));
        QCOMPARE(pressed(), QStringLiteral("btnKurziva"));
        QCOMPARE(fontNameBox(*m_main)->currentText(), QStringLiteral("Times New Roman"));
        QCOMPARE(fontSizeBox(*m_main)->currentText(), QStringLiteral("14"));
    }
}

void TestFormatting::fontDialogUnchanged_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    // With its leading space, since it is put straight behind "auto": " bold" makes "12pt auto
    // bold".
    QTest::addColumn<QString>("flags"); // as describe() writes them
    QTest::addColumn<QString>("face"); // the style the dialog shows

    QTest::newRow("bold") << "DejaVu Sans" << 12 << " bold" << "Bold";
    QTest::newRow("plain") << "DejaVu Sans" << 12 << "" << "Book";
    QTest::newRow("italic") << "DejaVu Sans" << 12 << " italic" << "Oblique";
    QTest::newRow("all four flags") << "Liberation Serif" << 14 << " bold italic underline strikeout"
                                    << "Bold Italic";
    // Shown in the family it is drawn with; the text keeps its own.
    QTest::newRow("bold, family not installed") << "Times New Roman" << 12 << " bold" << "Bold";
}

// The dialog opens on the selection's family, style, size and effects, and
// confirming it unchanged leaves the text exactly as it was.
void TestFormatting::fontDialogUnchanged()
{
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(QString, flags);
    QFETCH(QString, face);
    const bool installed = QFontDatabase::hasFamily(family);
    // QFontInfo gives the family really used for drawing, which is another one when the wanted
    // family is not installed.
    const QString drawnWith = QFontInfo(QFont(family)).family();
    // The names of faces depend on the installed fonts; without the expected one the row cannot be
    // judged.
    if (!QFontDatabase::styles(drawnWith).contains(face))
        QSKIP(qPrintable(drawnWith + " has no face " + face));

    select(0, 5);
    QTextCharFormat start;
    start.setFontFamilies({family});
    start.setFontPointSize(size);
    // Weight and flags are set even when off, so the word starts from known values whatever the
    // document's defaults are.
    start.setFontWeight(flags.contains("bold") ? QFont::Bold : QFont::Normal);
    start.setFontItalic(flags.contains("italic"));
    start.setFontUnderline(flags.contains("underline"));
    start.setFontStrikeOut(flags.contains("strikeout"));
    editor()->textCursor().mergeCharFormat(start);
    const QString before = describe(editor()->document()->firstBlock());
    // Part 0 is the alignment and part 1 the first run. This makes sure that the starting format
    // took hold before the dialog is tried.
    QCOMPARE(before.section(" | ", 1, 1), QStringLiteral("%1 %2pt auto%3").arg(family).arg(size).arg(flags));

    QFont shown;
    ModalAnswer::onNext<QFontDialog>([&](QFontDialog *dialog) {
        shown = dialog->currentFont();
        dialog->accept();
    });
    m_main->findChild<QAction *>("itemPsmo1")->trigger();

    // A missing family is shown as its substitute, yet the text and the name box must go on naming
    // the original.
    QCOMPARE(shown.family(), installed ? family : drawnWith);
    QCOMPARE(shown.styleName(), face);
    QCOMPARE(shown.pointSize(), size);
    QCOMPARE(shown.underline(), flags.contains("underline"));
    QCOMPARE(shown.strikeOut(), flags.contains("strikeout"));
    QCOMPARE(describe(editor()->document()->firstBlock()), before);
    QCOMPARE(fontNameBox(*m_main)->currentText(), family);
    QCOMPARE(fontSizeBox(*m_main)->currentText(), QString::number(size));
}

void TestFormatting::fontList_data()
{
    QTest::addColumn<int>("families");
    QTest::addColumn<QString>("selected");
    // 61 families and "Default" fill the indexes 0 to 61, so there is no index 62. One family more
    // makes it the last entry.
    QTest::newRow("61 families and Default") << 61 << "";
    QTest::newRow("62 families and Default") << 62 << "Family 61";
    QTest::newRow("100 families and Default") << 100 << "Family 61";
}

// Entry 62 is selected when the list has it, nothing otherwise.
void TestFormatting::fontList()
{
    QFETCH(int, families);
    QFETCH(QString, selected);
    // Start-up fills the box from the installed families.
    QComboBox *box = fontNameBox(*m_main);
    const QStringList installed = QFontDatabase::families() << QStringLiteral("Default");
    // Compared without regard to case and without the foundry, because the box keeps one entry for
    // names that differ only in these.
    for (const QString &family : installed)
        QVERIFY2(box->findText(Formatting::plainFamily(family), Qt::MatchFixedString) >= 0, qPrintable(family));
    QCOMPARE(box->currentIndex(), box->count() > 62 ? 62 : -1);
    QCOMPARE(fontSizeBox(*m_main)->currentText(), QStringLiteral("12"));

    QStringList names;
    for (int i = 0; i < families; ++i)
        names << QStringLiteral("Family %1").arg(i, 2, 10, QLatin1Char('0'));
    m_main->NaplnDruhyPisma(names);
    QCOMPARE(box->count(), families + 1);
    // "Default" takes index 0 and "Family 00" index 1, so index 13 is "Family 12", and index 62 is
    // "Family 61".
    QCOMPARE(box->itemText(13), QStringLiteral("Family 12")); // "Default" sorted in before them
    QCOMPARE(box->currentIndex(), selected.isEmpty() ? -1 : 62);
    QCOMPARE(box->currentText(), selected);
    // Filling the box selects an entry from code. That must not count as the user's choice and
    // change the font of the text.
    QVERIFY2(editor()->document()->firstBlock().begin().fragment().charFormat().fontFamilies()
                 .toStringList() == QStringList{"Times New Roman"},
             "filling the box applies nothing");

    // A name longer than the box is shown whole in its list.
    const QString longName = QStringLiteral("Family with a name far longer than the box");
    m_main->NaplnDruhyPisma({longName});
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    // Measured in the list's own font, against the width left inside its frame.
    QVERIFY(box->view()->viewport()->width() >= box->view()->fontMetrics().horizontalAdvance(longName));
    box->hidePopup();
}

void TestFormatting::formattedDocumentSurvivesSaveAndOpen()
{
    // One paragraph for each kind of formatting, so that a loss can be told by its line.
    editor()->setPlainText(QStringLiteral(
        "tučné\nkurzíva na střed\npodtržené vpravo\npřeškrtnuté\ndvacet bodů\nčervené\nCourier New"));
    // Setting the text may count as a change, so the mark is reset; the first button click must
    // then bring it back.
    m_main->aktivniDokument()->OznacNezmenen();
    // Makes sure that "Courier New" is in the list, which pick() needs, whether or not it is
    // installed.
    m_main->NaplnDruhyPisma({QStringLiteral("Courier New"), QStringLiteral("Arial")});

    selectParagraph(0);
    button("btnTucne")->click();
    QCOMPARE(m_main->aktivniDokument()->panelText(0), QStringLiteral("Změněn"));
    selectParagraph(1);
    button("btnKurziva")->click();
    button("btnZarovnatDoprostred")->click();
    selectParagraph(2);
    button("btnPodtrzene")->click();
    button("btnZarovnatDoprava")->click();
    selectParagraph(3);
    button("btnPreskrtnute")->click();
    selectParagraph(4);
    pick(fontSizeBox(*m_main), QStringLiteral("20"));
    selectParagraph(5);
    ModalAnswer::onNext<QColorDialog>([](QColorDialog *dialog) {
        dialog->setCurrentColor(QColor(255, 0, 0));
        dialog->accept();
    });
    button("btnVyberBarvy")->click();
    selectParagraph(6);
    pick(fontNameBox(*m_main), QStringLiteral("Courier New"));

    const QString plain = QStringLiteral("Times New Roman 12pt auto");
    // A single run in each line, as the paragraphs are selected from end to end. An extra run
    // would mean that formatting missed some characters.
    const QStringList expected = {
        "left | " + plain + " bold",
        "centre | " + plain + " italic",
        "right | " + plain + " underline",
        "left | " + plain + " strikeout",
        "left | Times New Roman 20pt auto",
        "left | Times New Roman 12pt #ff0000",
        "left | Courier New 12pt auto",
    };
    // Reads from the editor that is active at the time, so the same function serves before saving
    // and after opening.
    auto paragraphs = [this] {
        QStringList list;
        for (QTextBlock b = editor()->document()->firstBlock(); b.isValid(); b = b.next())
            list << describe(b);
        return list;
    };
    // Checked before saving too, so that a difference later on can be put down to the file.
    QCOMPARE(paragraphs(), expected);
    QVERIFY(m_reports.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formát.rtf"));
    // The answer has to be ready before the command, which waits in the file dialog until it gets
    // a path.
    ModalAnswer::answerFileDialog(path);
    m_main->itemUlozitJako1Click();
    QCOMPARE(m_main->aktivniDokument()->caption(), QStringLiteral("formát.rtf"));

    m_main->itemZavritClick();
    // The old document must be gone; otherwise its formats could be read in place of those from
    // the file.
    QTRY_VERIFY(documentArea(*m_main)->subWindowList().isEmpty());
    openFile(path);
    QCOMPARE(documentArea(*m_main)->subWindowList().size(), 1);
    QCOMPARE(paragraphs(), expected);
    QVERIFY(m_reports.isEmpty());
}

// The formatting buttons answer the desktop's usual keys from the editor, at
// once: what is typed right after the key already has its format.
void TestFormatting::keyboardReachesTheToolbar()
{
    editor()->setFocus();
    selectParagraph(0);
    QTest::keyClick(editor(), Qt::Key_B, Qt::ControlModifier);
    // Checked without waiting, as the format has to be there by the time the key press returns.
    QCOMPARE(editor()->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(button("btnTucne")->isChecked());
    // Drops the selection, so the next key sets the format for typing and changes no existing
    // text.
    editor()->moveCursor(QTextCursor::End);
    QTest::keyClick(editor(), Qt::Key_I, Qt::ControlModifier);
    QTest::keyClicks(editor(), QStringLiteral("ab"));
    QTextCursor typed = editor()->textCursor();
    // Extends a copy of the cursor back over the two typed letters; the caret in the editor stays
    // at the end.
    typed.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
    QCOMPARE(typed.selectedText(), QStringLiteral("ab"));
    QVERIFY(Formatting::hasStyle(typed, TextStyle::Italic));
    QTest::keyClick(editor(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(button("btnZarovnatDoprostred")->isChecked());
    QCOMPARE(editor()->textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QTest::keyClick(editor(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(button("btnZarovnatVlevo")->isChecked());
    // The alignment buttons exclude each other by keyboard just as by mouse.
    QVERIFY(!button("btnZarovnatDoprostred")->isChecked());
}

QTEST_MAIN(TestFormatting)
#include "tst_formatting.moc"
