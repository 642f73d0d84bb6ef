// The document editor on its own: links opened with Ctrl+click or the
// context menu's "Otevřít odkaz" through the desktop's handler (stubbed
// here), only for the schemes that cannot run anything; pasted pictures
// kept so that a save writes them and a load brings them back; the keys of
// lists and page breaks.
#include "documents/CommentMarks.h"
#include "documents/DocumentContextMenu.h"
#include "documents/DocumentFile.h"
#include "documents/InsertContent.h"
#include "documents/HiddenText.h"
#include "documents/RichEdit.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfTestSupport.h"
#include "support/ModalAnswer.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextBlock>
#include <QTextList>
#include <QToolTip>

namespace {

// Stands in for the desktop: records what it was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// Every scheme the rows use, refused ones included, so that a refused link
// that got through would be recorded instead of reaching the real desktop.
const char *const kSchemes[] = {"http", "https", "mailto", "file", "javascript", "smb", "x-terminal"};

} // namespace

class TestRichEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void ctrlClickOpensLinks_data();
    void ctrlClickOpensLinks();
    void fileLinksAskOrAreRefused_data();
    void fileLinksAskOrAreRefused();
    void pointingCursorOnlyWithCtrl();
    void contextMenuOpensTheLink();
    void listKeys();
    void enterAfterAPageBreakStartsNoOther();
    void typedTextIsNoKeptCharacterNorChange_data();
    void typedTextIsNoKeptCharacterNorChange();
    void imageDataThatIsNoImageInsertsNothing();
    void pastedPicturesAreSaved_data();
    void pastedPicturesAreSaved();
    void pictureCopiedWithinTheDocumentKeepsItsBytes();
    void hiddenTextIsNotPrinted();
    void commentsAreMarkedNotChanged();
    void copyOffersRtfOfTheSelection();
    void pastePrefersRtf_data();
    void pastePrefersRtf();

private:
    QPoint linkPoint() const;
    void insertLink(const QString &href);

    UrlRecorder m_recorder;
    std::unique_ptr<RichEdit> m_editor;
};

void TestRichEdit::initTestCase()
{
    for (const char *scheme : kSchemes)
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_recorder, "open");
}

void TestRichEdit::cleanupTestCase()
{
    for (const char *scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void TestRichEdit::init()
{
    m_recorder.opened.clear();
    m_editor = std::make_unique<RichEdit>();
    m_editor->resize(500, 300);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

// The middle of the link's second character, in the viewport.
QPoint TestRichEdit::linkPoint() const
{
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(QStringLiteral("Viz ").size() + 2);
    return m_editor->cursorRect(cursor).center() - QPoint(3, 0);
}

void TestRichEdit::ctrlClickOpensLinks_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("opened");

    QTest::newRow("web page") << "https://example.cz/a?b=1" << true << true;
    QTest::newRow("plain web page, capital scheme") << "HTTP://EXAMPLE.CZ/" << true << true;
    QTest::newRow("mail address") << "mailto:info@example.cz" << true << true;
    QTest::newRow("a click without Ctrl edits") << "https://example.cz/" << false << false;
    QTest::newRow("script") << "javascript:alert(1)" << true << false;
    QTest::newRow("network share") << "smb://server/share" << true << false;
    QTest::newRow("command handler") << "x-terminal:rm -rf ~" << true << false;
    QTest::newRow("a path without a scheme") << "/usr/bin/xterm" << true << false;
}

void TestRichEdit::insertLink(const QString &href)
{
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(href);
    QTextCursor cursor(m_editor->document());
    cursor.insertText(QStringLiteral("Viz "));
    cursor.insertText(QStringLiteral("odkaz"), link);
    cursor.insertText(QStringLiteral(" zde."), QTextCharFormat());
}

void TestRichEdit::ctrlClickOpensLinks()
{
    QFETCH(QString, href);
    QFETCH(bool, ctrl);
    QFETCH(bool, opened);
    insertLink(href);
    const QString before = m_editor->toPlainText();
    m_editor->moveCursor(QTextCursor::Start);

    QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier, linkPoint());
    QCOMPARE(m_recorder.opened, opened ? QList<QUrl>{QUrl(href)} : QList<QUrl>{});
    QCOMPARE(m_editor->toPlainText(), before);
    if (ctrl) // the click opened, or refused; it did not place the caret
        QCOMPARE(m_editor->textCursor().position(), 0);
    else
        QVERIFY(m_editor->textCursor().position() > 4);
}

// A file link reaches the desktop only for a plain document, and only after
// the question naming it was answered Yes; a program, a script, a launcher or
// a folder is refused with a box, whatever the desktop would do with it.
void TestRichEdit::fileLinksAskOrAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty: a folder of that name
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("boxSays");
    QTest::addColumn<bool>("opened");

    const QByteArray text("Dobrý den.\n");
    QTest::newRow("document, Yes") << "dopis.rtf" << text << false << QMessageBox::Yes << "Otevřít jej" << true;
    QTest::newRow("document, No") << "dopis.rtf" << text << false << QMessageBox::No << "Otevřít jej"
                                  << false;
    QTest::newRow("executable") << "dopis.pdf" << text << true << QMessageBox::Ok << "je program" << false;
    QTest::newRow("launcher") << "dopis.desktop" << QByteArray("[Desktop Entry]\nExec=xterm\n") << false
                              << QMessageBox::Ok << "je program" << false;
    QTest::newRow("script by its first line") << "faktura.txt" << QByteArray("#!/bin/sh\nrm -rf ~\n") << false
                                              << QMessageBox::Ok << "je program" << false;
    QTest::newRow("script by its name") << "faktura.sh" << text << false << QMessageBox::Ok << "je program"
                                        << false;
    QTest::newRow("folder") << "složka" << QByteArray() << false << QMessageBox::Ok << "na složku" << false;
    QTest::newRow("missing") << "" << QByteArray() << false << QMessageBox::Ok << "neexistuje" << false;
}

void TestRichEdit::fileLinksAskOrAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, boxSays);
    QFETCH(bool, opened);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(name.isEmpty() ? QStringLiteral("chybí.rtf") : name);
    if (!name.isEmpty() && content.isEmpty())
        QVERIFY(QDir().mkdir(path));
    else if (!name.isEmpty())
        TestFiles::write(path, content);
    if (executable)
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner));
    const QUrl url = QUrl::fromLocalFile(path);
    insertLink(url.toString());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_recorder, "open");

    const auto box = ModalAnswer::answerBox(answer);
    QTest::mouseClick(m_editor->viewport(), Qt::LeftButton, Qt::ControlModifier, linkPoint());
    QTRY_VERIFY(box->shown);
    QVERIFY2(box->text.contains(boxSays), qPrintable(box->text));
    QVERIFY(box->text.contains(path));
    if (opened) // the question's safe answer is No
        QCOMPARE(box->defaultButton, QMessageBox::No);
    QCOMPARE(m_recorder.opened, opened ? QList<QUrl>{url} : QList<QUrl>{});
}

void TestRichEdit::pointingCursorOnlyWithCtrl()
{
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.cz/"));
    QTextCursor cursor(m_editor->document());
    cursor.insertText(QStringLiteral("Viz "));
    cursor.insertText(QStringLiteral("odkaz"), link);
    cursor.insertText(QStringLiteral(" a dlouhý text za ním"), QTextCharFormat());

    const auto moveTo = [this](QPoint point, Qt::KeyboardModifiers modifiers) {
        QMouseEvent move(QEvent::MouseMove, point, m_editor->viewport()->mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, modifiers);
        QApplication::sendEvent(m_editor->viewport(), &move);
        return m_editor->viewport()->cursor().shape();
    };
    QCOMPARE(moveTo(linkPoint(), Qt::ControlModifier), Qt::PointingHandCursor);
    QCOMPARE(moveTo(linkPoint(), Qt::NoModifier), Qt::IBeamCursor);
    QCOMPARE(moveTo(linkPoint() + QPoint(150, 0), Qt::ControlModifier), Qt::IBeamCursor);
}

void TestRichEdit::contextMenuOpensTheLink()
{
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("mailto:info@example.cz"));
    QTextCursor cursor(m_editor->document());
    cursor.insertText(QStringLiteral("Viz "));
    cursor.insertText(QStringLiteral("odkaz"), link);
    cursor.insertText(QStringLiteral(" zde"), QTextCharFormat());
    QMenu menu;
    menu.addAction(QStringLiteral("Zpět"));
    DocumentContextMenu items(*m_editor, menu);
    auto *open = menu.findChild<QAction *>(QStringLiteral("popiOtevritOdkaz"));
    QVERIFY(open);

    items.prepare(linkPoint());
    QVERIFY(open->isVisible());
    open->trigger();
    QCOMPARE(m_recorder.opened, QList<QUrl>{QUrl("mailto:info@example.cz")});

    // Away from a link the item is not offered; Ctrl+Enter opens nothing.
    cursor.movePosition(QTextCursor::End);
    m_editor->setTextCursor(cursor);
    items.prepare(m_editor->cursorRect(cursor).center());
    QVERIFY(!open->isVisible());
    cursor.setPosition(5);
    m_editor->setTextCursor(cursor);
    QTest::keyClick(m_editor.get(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(m_recorder.opened.size(), 1);
}

// Tab at an item's start moves it a level down, Shift+Tab back up; Enter
// in an empty item ends the list; Tab elsewhere is the focus key still.
void TestRichEdit::listKeys()
{
    m_editor->setTabChangesFocus(true);
    QTextCursor cursor(m_editor->document());
    cursor.insertText(QStringLiteral("první"));
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("druhá"));
    cursor.movePosition(QTextCursor::StartOfBlock);
    m_editor->setTextCursor(cursor);
    m_editor->setFocus();

    QTest::keyClick(m_editor.get(), Qt::Key_Tab);
    QCOMPARE(m_editor->textCursor().block().textList()->format().indent(), 2);
    QCOMPARE(m_editor->textCursor().block().textList()->format().style(), QTextListFormat::ListCircle);
    QCOMPARE(m_editor->document()->firstBlock().textList()->format().indent(), 1);
    QTest::keyClick(m_editor.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(m_editor->textCursor().block().textList(), m_editor->document()->firstBlock().textList());
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("první\ndruhá"));

    cursor.movePosition(QTextCursor::End);
    m_editor->setTextCursor(cursor);
    QTest::keyClick(m_editor.get(), Qt::Key_Return);
    QVERIFY(m_editor->textCursor().block().textList());
    QTest::keyClick(m_editor.get(), Qt::Key_Return);
    QVERIFY(!m_editor->textCursor().block().textList());
    QCOMPARE(m_editor->textCursor().blockFormat().indent(), 0);
    QCOMPARE(m_editor->document()->blockCount(), 3);
    // One undo step takes the ending back.
    m_editor->undo();
    QVERIFY(m_editor->textCursor().block().textList());
}

void TestRichEdit::enterAfterAPageBreakStartsNoOther()
{
    QTextCursor cursor(m_editor->document());
    cursor.insertText(QStringLiteral("strana 1"));
    InsertContent::pageBreak(cursor);
    cursor.insertText(QStringLiteral("strana 2"));
    m_editor->setTextCursor(cursor);
    QTest::keyClick(m_editor.get(), Qt::Key_Return);
    QTest::keyClicks(m_editor.get(), QStringLiteral("dale"));
    const QTextBlock second = m_editor->document()->firstBlock().next();
    QVERIFY(!(m_editor->document()->firstBlock().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
    QVERIFY(second.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    QVERIFY(!(second.next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
    QCOMPARE(second.next().text(), QStringLiteral("dale"));
    QVERIFY(RtfFile::save(*m_editor->document()).contains("\\pagebb"));
}

void TestRichEdit::typedTextIsNoKeptCharacterNorChange_data()
{
    QTest::addColumn<QByteArray>("rtf"); // the caret goes to the end of its text
    QTest::newRow("after a deletion")
        << QByteArray("{\\rtf1\\ansi{\\*\\revtbl {Unknown;}{Jana;}}\\pard a {\\deleted\\revauthdel1 gone}\\par}");
    QTest::newRow("after a comment")
        << QByteArray("{\\rtf1\\ansi\\pard a{\\*\\atnid J}{\\*\\atnauthor Jana}\\chatn{\\*\\annotation\\pard Note.}\\par}");
    QTest::newRow("after an insertion")
        << QByteArray("{\\rtf1\\ansi{\\*\\revtbl {Unknown;}{Jana;}}\\pard a {\\revised\\revauth1 new}\\par}");
}

void TestRichEdit::typedTextIsNoKeptCharacterNorChange()
{
    QFETCH(QByteArray, rtf);
    RtfFile::load(rtf, *m_editor->document());
    QTextCursor cursor(m_editor->document());
    cursor.movePosition(QTextCursor::End);
    m_editor->setTextCursor(cursor);
    QTest::keyClicks(m_editor.get(), QStringLiteral("XY"));
    cursor.movePosition(QTextCursor::End);
    const QTextCharFormat typed = cursor.charFormat(); // the last letter's
    QVERIFY(!typed.hasProperty(RtfFormat::KeptGroupProperty));
    QVERIFY(!typed.hasProperty(RtfFormat::RevisionProperty));
    // Written as text, not as copies of what stood before it.
    QVERIFY(RtfFile::save(*m_editor->document()).contains("XY"));
}

void TestRichEdit::imageDataThatIsNoImageInsertsNothing()
{
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), "no picture");
    QGuiApplication::clipboard()->setMimeData(mime);
    m_editor->paste();
    QCOMPARE(m_editor->document()->characterCount(), 1);
}

// Each row: what the clipboard holds, and the pictures a save and a load of
// the document then hold (see RtfTest::pictures).
void TestRichEdit::pastedPicturesAreSaved_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("expected");

    const QByteArray png = RtfTest::imageBytes("PNG", 40, 20), jpeg = RtfTest::imageBytes("JPEG", 24, 24);
    QTest::newRow("PNG image") << "image/png" << png
                               << QStringList{QStringLiteral("\\pngblip 40x20 %1 shown").arg(png.size())};
    QTest::newRow("JPEG image") << "image/jpeg" << jpeg
                                << QStringList{QStringLiteral("\\jpegblip 24x24 %1 shown").arg(jpeg.size())};
    QTest::newRow("BMP image, stored as PNG") << "image/bmp" << RtfTest::imageBytes("BMP", 8, 6)
                                              << QStringList{"\\pngblip 8x6 * shown"};
    QTest::newRow("HTML with a picture in it")
        << "text/html" << "<p>před <img height=\"40\" src=\"data:image/png;base64," + png.toBase64() + "\"> po</p>"
        << QStringList{QStringLiteral("\\pngblip 80x40 %1 shown").arg(png.size())};
    QTest::newRow("HTML with a picture elsewhere: named as lost")
        << "text/html" << QByteArray("<p>před <img src=\"https://example.cz/a.png\"> po</p>") << QStringList{};
}

void TestRichEdit::pastedPicturesAreSaved()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, expected);
    auto *mime = new QMimeData;
    mime->setData(type, data);
    QApplication::clipboard()->setMimeData(mime);
    m_editor->paste();
    // Typed after the picture, text is text, not another picture.
    QTest::keyClicks(m_editor.get(), QStringLiteral("za"));
    QTextDocument *document = m_editor->document();
    QVERIFY(document->toPlainText().endsWith(QStringLiteral("za")));
    QCOMPARE(DocumentFile::lossesOnSave(*document).isEmpty(), !expected.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath("obrazek.rtf");
    DocumentFile::save(*document, path);
    QTextDocument back;
    DocumentFile::load(path, back);
    QStringList found = RtfTest::pictures(back);
    if (!expected.isEmpty() && expected.first().contains('*'))
        found.replaceInStrings(QRegularExpression(" \\d+ shown"), " * shown");
    QCOMPARE(found, expected);
    // Pasting was one step: one undo after the typing's takes the picture away.
    m_editor->undo();
    m_editor->undo();
    QVERIFY(RtfTest::pictures(*document).isEmpty());
}

// A metafile shows as a box; a copy of it pasted here must still be the
// metafile, not a picture of the box.
void TestRichEdit::pictureCopiedWithinTheDocumentKeepsItsBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("metafile.rtf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1 a{\\pict\\wmetafile8\\picw2540\\pich1270 0100090000}b\\par}");
    file.close();
    DocumentFile::load(path, *m_editor->document());

    QTextCursor cursor(m_editor->document());
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    m_editor->copy();
    cursor.movePosition(QTextCursor::End);
    m_editor->setTextCursor(cursor);
    m_editor->paste();
    QCOMPARE(RtfTest::pictures(*m_editor->document()),
             QStringList({"\\wmetafile8 96x48 5 box", "\\wmetafile8 96x48 5 box"}));
    QVERIFY(DocumentFile::lossesOnSave(*m_editor->document()).isEmpty());
}

// A comment of the file shows as a pale background over the text it is on,
// its text the tooltip there; the document stays as it was, and the mark
// follows the text it is on when typing moves it, and goes with it.
void TestRichEdit::commentsAreMarkedNotChanged()
{
    RtfFile::load(QByteArray("{\\rtf1 P\\u345?ed {\\*\\atrfstart 1}slovem{\\*\\atrfend 1}{\\*\\atnauthor Eva}\\chatn"
                             "{\\*\\annotation{\\*\\atnref 1} Opravit.} po}"),
                  *m_editor->document());
    m_editor->document()->setModified(false);
    CommentMarks marks(*m_editor);
    const QByteArray saved = RtfFile::save(*m_editor->document());
    const auto markedText = [this] {
        const QList<QTextEdit::ExtraSelection> selections = m_editor->extraSelections();
        return selections.size() == 1 ? selections.first().cursor.selectedText().remove(QChar(0x2060)) : QString();
    };
    QTRY_COMPARE(markedText(), QStringLiteral("slovem"));
    QVERIFY(m_editor->extraSelections().first().format.background().style() != Qt::NoBrush);
    QVERIFY(!m_editor->document()->isModified());
    QVERIFY(!m_editor->document()->isUndoAvailable());
    QCOMPARE(RtfFile::save(*m_editor->document()), saved);

    QTextCursor start(m_editor->document());
    start.insertText(QStringLiteral("Ještě "));
    QCOMPARE(markedText(), QStringLiteral("slovem"));
    const QTextCursor word = m_editor->document()->find(QStringLiteral("slovem"));

    // The caret brought in by the keyboard shows it, as the pointer does.
    m_editor->activateWindow();
    m_editor->setFocus();
    QTRY_VERIFY(m_editor->hasFocus());
    QTextCursor caret(m_editor->document());
    caret.setPosition(word.selectionStart() - 1);
    m_editor->setTextCursor(caret);
    QVERIFY(QToolTip::text().isEmpty());
    QTest::keyClick(m_editor.get(), Qt::Key_Right);
    QTest::keyClick(m_editor.get(), Qt::Key_Right);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Komentář (Eva): Opravit."));
    QToolTip::hideText();
    QTRY_VERIFY(QToolTip::text().isEmpty());

    QTextCursor middle(m_editor->document());
    middle.setPosition(word.selectionStart() + 3);
    const QPoint at = m_editor->cursorRect(middle).center();
    QHelpEvent help(QEvent::ToolTip, at, m_editor->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(m_editor->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Komentář (Eva): Opravit."));

    // Deleting the comment's text with its marks deletes the comment.
    QTextCursor all(m_editor->document());
    all.select(QTextCursor::Document);
    all.insertText(QStringLiteral("nic"));
    QTRY_VERIFY(m_editor->extraSelections().isEmpty());

    // Pasted back after paragraphs of its own (the change spans them), the
    // comment is marked again.
    QTextDocument pasted;
    RtfFile::load(QByteArray("{\\rtf1 jedna\\par dva\\par P\\u345?ed {\\*\\atrfstart 1}slovem{\\*\\atrfend 1}"
                             "{\\*\\atnauthor Eva}\\chatn{\\*\\annotation{\\*\\atnref 1} Opravit.} po}"),
                  pasted);
    all.movePosition(QTextCursor::Start);
    all.insertFragment(QTextDocumentFragment(&pasted));
    QTRY_COMPARE(markedText(), QStringLiteral("slovem"));
}

// What printing lays out: the document without its hidden runs, wherever
// they are in a paragraph, and whole hidden paragraphs' text.
void TestRichEdit::hiddenTextIsNotPrinted()
{
    QTextDocument document;
    RtfFile::load("{\\rtf1\\ansicpg1250{\\v skryto}Za\\v\\b ta\\v0\\b0 \\'e8\\v n\\v0 ek{\\v\\ul x}.\\par{\\v cel\\'fd}\\par konec\\par}",
                  document);
    QCOMPARE(document.toPlainText(), QStringLiteral("skrytoZatačnekx.\ncelý\nkonec"));
    HiddenText::remove(document);
    QCOMPARE(document.toPlainText(), QStringLiteral("Začek.\n\nkonec"));
}

void TestRichEdit::copyOffersRtfOfTheSelection()
{
    RtfFile::load("{\\rtf1\\ansi\\ansicpg1250 p\\'f8ed {\\b tu\\'e8n\\'ec}\\par {\\i druh\\'fd}\\par t\\'f8et\\'ed\\par}", *m_editor->document());
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(2);
    cursor.setPosition(QStringLiteral("před tučně\ndru").size(), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    m_editor->copy();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // Named among the formats, as other programs see them; Qt's own stay.
    QVERIFY(data->formats().contains("text/rtf"));
    QVERIFY(data->hasHtml());
    QTextDocument copied;
    RtfFile::load(data->data("text/rtf"), copied);
    QCOMPARE(RtfTest::markup(copied), QStringLiteral("ed {b|tučně}\n{i|dru}"));

    // Cut offers the same and takes the selection away.
    m_editor->cut();
    RtfFile::load(QApplication::clipboard()->mimeData()->data("text/rtf"), copied);
    QCOMPARE(RtfTest::markup(copied), QStringLiteral("ed {b|tučně}\n{i|dru}"));
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("přhý\ntřetí"));
}

void TestRichEdit::pastePrefersRtf_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected"); // pasted between "A" and "Z"

    QTest::newRow("RTF over HTML") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 {\\b tu\\'e8n\\'ec} a {\\ul\\i dal\\'9a\\'ed}\\par}")
                                   << "<p>jen <b>HTML</b></p>" << QStringLiteral("A{b|tučně} a {iu|další}Z");
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 jedna\\par\\pard\\qc dva\\par}") << QString()
                                << QStringLiteral("Ajedna\n<c>dvaZ");
    // Their numbers would name other styles of the document's stylesheet.
    QTest::newRow("styled text keeps its look, not its styles")
        << QByteArray("{\\rtf1{\\stylesheet{\\s1\\b Nadpis;}{\\*\\cs2\\i Zd;}}\\pard\\s1 N\\par\\pard x{\\cs2 y}\\par}")
        << QString() << QStringLiteral("A{b|N}\nx{i|y}Z");
    QTest::newRow("no RTF under the name: HTML") << QByteArray("nic") << "<p><i>HTML</i></p>"
                                                 << QStringLiteral("A{i|HTML}Z");
}

void TestRichEdit::pastePrefersRtf()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, html);
    QFETCH(QString, expected);
    m_editor->setPlainText(QStringLiteral("AZ"));
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(1);
    m_editor->setTextCursor(cursor);
    auto *mime = new QMimeData;
    mime->setData("text/rtf", rtf);
    if (!html.isEmpty())
        mime->setHtml(html);
    QApplication::clipboard()->setMimeData(mime);
    m_editor->paste();
    QCOMPARE(RtfTest::markup(*m_editor->document()), expected);
    for (QTextBlock block = m_editor->document()->begin(); block.isValid(); block = block.next()) {
        QVERIFY(!block.blockFormat().hasProperty(RtfFormat::ParagraphStyleProperty));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QVERIFY(!it.fragment().charFormat().hasProperty(RtfFormat::CharacterStyleProperty));
    }
    // One step: one undo takes the whole paste away.
    m_editor->undo();
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("AZ"));
}

QTEST_MAIN(TestRichEdit)
#include "tst_richedit.moc"
