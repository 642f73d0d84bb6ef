// The document editor on its own: links opened with Ctrl+click or
// Ctrl+Enter through the desktop's handler (stubbed here), only for the
// schemes that cannot run anything, and pasted pictures kept so that a save
// writes them and a load brings them back.
#include "documents/DocumentFile.h"
#include "documents/HiddenText.h"
#include "documents/RichEdit.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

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
    void pointingCursorOnlyWithCtrl();
    void ctrlEnterOpensTheLinkAtTheCursor();
    void pastedPicturesAreSaved_data();
    void pastedPicturesAreSaved();
    void pictureCopiedWithinTheDocumentKeepsItsBytes();
    void hiddenTextIsNotPrinted();
    void copyOffersRtfOfTheSelection();
    void pastePrefersRtf_data();
    void pastePrefersRtf();

private:
    QPoint linkPoint() const;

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
    QTest::newRow("file") << "file:///tmp/dopis.rtf" << true << true;
    QTest::newRow("a click without Ctrl edits") << "https://example.cz/" << false << false;
    QTest::newRow("script") << "javascript:alert(1)" << true << false;
    QTest::newRow("network share") << "smb://server/share" << true << false;
    QTest::newRow("command handler") << "x-terminal:rm -rf ~" << true << false;
    QTest::newRow("a path without a scheme") << "/usr/bin/xterm" << true << false;
}

void TestRichEdit::ctrlClickOpensLinks()
{
    QFETCH(QString, href);
    QFETCH(bool, ctrl);
    QFETCH(bool, opened);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(href);
    QTextCursor cursor(m_editor->document());
    cursor.insertText(QStringLiteral("Viz "));
    cursor.insertText(QStringLiteral("odkaz"), link);
    cursor.insertText(QStringLiteral(" zde."), QTextCharFormat());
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

void TestRichEdit::ctrlEnterOpensTheLinkAtTheCursor()
{
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("mailto:info@example.cz"));
    QTextCursor cursor(m_editor->document());
    cursor.insertText(QStringLiteral("Viz "));
    cursor.insertText(QStringLiteral("odkaz"), link);
    cursor.insertText(QStringLiteral(" zde"), QTextCharFormat());

    cursor.setPosition(4); // at the link's start
    m_editor->setTextCursor(cursor);
    QTest::keyClick(m_editor.get(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(m_recorder.opened, QList<QUrl>{QUrl("mailto:info@example.cz")});
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("Viz odkaz zde"));

    // Elsewhere the key does what it did.
    cursor.movePosition(QTextCursor::End);
    m_editor->setTextCursor(cursor);
    QTest::keyClick(m_editor.get(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(m_recorder.opened.size(), 1);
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
    // One step: one undo takes the whole paste away.
    m_editor->undo();
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("AZ"));
}

QTEST_MAIN(TestRichEdit)
#include "tst_richedit.moc"
