#include "documents/RichEdit.h"

#include "documents/EditorLayout.h"
#include "documents/IdleSlices.h"
#include "documents/LinkPolicy.h"
#include "documents/ListEditing.h"
#include "documents/RtfMimeData.h"
#include "platform/MessageBoxes.h"
#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfPicture.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfStyleReader.h"

#include <QDesktopServices>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Qt offers a clipboard image as application/x-qt-image; data set by hand or
// dropped may have only its own image/ type.
bool hasImage(const QMimeData &source)
{
    if (source.hasImage())
        return true;
    const QStringList formats = source.formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString &format) { return format.startsWith(QLatin1String("image/")); });
}

bool isImageOnly(const QMimeData &source)
{
    return hasImage(source) && !source.hasHtml() && !source.hasText();
}

// What the pictures of one document show goes with them into another: a
// document shows a picture by its name, from its own resources.
void copyPictures(const QTextDocument &from, QTextDocument &to)
{
    for (QTextBlock block = from.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
            if (!format.isValid())
                continue;
            const QUrl name(format.name());
            if (const QVariant shown = from.resource(QTextDocument::ImageResource, name); shown.isValid())
                to.addResource(QTextDocument::ImageResource, name, shown);
        }
    }
}

} // namespace

RichEdit::RichEdit(QWidget *parent)
    : QTextEdit(parent)
{
    viewport()->setMouseTracking(true);
    adoptLayout();
}

void RichEdit::setDocument(QTextDocument *document)
{
    if (document)
        EditorLayout::install(*document);
    QTextEdit::setDocument(document);
    adoptLayout();
}

void RichEdit::adoptLayout()
{
    EditorLayout *layout = EditorLayout::install(*document());
    // Paragraphs above the view made exact by the idle layout move the view
    // with them, so that what is shown stays put.
    connect(layout, &EditorLayout::contentsShifted, this, &RichEdit::keepView, Qt::UniqueConnection);
}

void RichEdit::keepView(qreal delta)
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + qRound(delta));
}

bool RichEdit::isOpenable(const QUrl &url)
{
    return LinkPolicy::isKnownScheme(url);
}

// Paste, drop and middle-click all come through these two: missing data, data
// without a single format and data in formats the editor does not read are
// all nothing to insert.
QMimeData *RichEdit::createMimeDataFromSelection() const
{
    std::unique_ptr<QMimeData> own(QTextEdit::createMimeDataFromSelection());
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return own.release();
    auto selection = std::make_unique<QTextDocument>();
    selection->setDefaultFont(document()->defaultFont());
    QTextCursor(selection.get()).insertFragment(cursor.selection());
    copyPictures(*document(), *selection);
    return new RtfMimeData(std::move(own), std::move(selection));
}

bool RichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source && !source->formats().isEmpty()
           && (QTextEdit::canInsertFromMimeData(source) || hasImage(*source) || source->hasFormat(RtfMimeData::RtfType));
}

// RTF on the clipboard goes in as our reader reads it; false when there is
// none (or what is there under its name is no RTF).
bool RichEdit::insertRtf(const QMimeData &source)
{
    if (!source.hasFormat(RtfMimeData::RtfType))
        return false;
    const QByteArray rtf = source.data(RtfMimeData::RtfType);
    if (!RtfFile::isRtf(rtf))
        return false;
    QTextDocument pasted;
    pasted.setDefaultFont(document()->defaultFont());
    RtfReader::read(rtf, pasted);
    RtfStyleReader::forgetStyles(pasted);
    // The paragraph mark that ends the last paragraph of the data is not
    // one more paragraph: a word copied pastes as that word.
    QTextCursor all(&pasted);
    all.movePosition(QTextCursor::End);
    if (all.block().length() == 1 && all.block().previous().isValid() && !all.currentTable()) {
        all.deletePreviousChar();
    }
    copyPictures(pasted, *document());
    QTextCursor cursor = textCursor();
    cursor.insertFragment(QTextDocumentFragment(&pasted));
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

void RichEdit::insertFromMimeData(const QMimeData *source)
{
    if (!canInsertFromMimeData(source))
        return;
    if (insertRtf(*source))
        return;
    // Qt's editor takes text and HTML only; an image alone becomes a picture.
    if (isImageOnly(*source)) {
        const QTextImageFormat picture = RtfPicture::fromMimeData(*document(), *source);
        if (picture.isValid())
            textCursor().insertImage(picture);
        return;
    }
    const int start = textCursor().selectionStart();
    QTextEdit::insertFromMimeData(source);
    keepPictures(start, textCursor().position());
}

// Pictures that came with HTML are only names of what the document shows;
// they get the bytes saving writes, while what they name can still be had.
// A picture copied here from this document takes the bytes of the one it
// was copied from: what it shows may be a box standing for a metafile.
void RichEdit::keepPictures(int start, int end)
{
    struct Found
    {
        int position, length;
        QTextImageFormat format;
    };
    QList<Found> pasted;
    QHash<QString, QTextImageFormat> kept;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (!format.isValid())
                continue;
            const bool inside = fragment.position() < end && fragment.position() + fragment.length() > start;
            if (format.hasProperty(RtfFormat::PictureDataProperty))
                kept.insert(format.name(), format);
            else if (inside)
                pasted.append({fragment.position(), fragment.length(), format});
        }
    }
    if (pasted.isEmpty())
        return;
    QTextCursor cursor(document());
    cursor.joinPreviousEditBlock();
    for (Found &found : pasted) {
        QTextImageFormat &format = found.format;
        if (const auto same = kept.constFind(format.name()); same != kept.constEnd()) {
            for (const int property :
                 {RtfFormat::PictureWordsProperty, RtfFormat::PictureDataProperty, RtfFormat::PictureSizeProperty})
                format.setProperty(property, same->property(property));
        } else if (!RtfPicture::adopt(*document(), format)) {
            continue; // a picture elsewhere: saving names it as lost
        }
        cursor.setPosition(found.position);
        cursor.setPosition(found.position + found.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    cursor.endEditBlock();
}

QString RichEdit::linkAtCursor() const
{
    // The format at the cursor is the character's before it; at a link's
    // start, the one after it is the link.
    QTextCursor cursor = textCursor();
    if (cursor.charFormat().isAnchor() && !cursor.atBlockStart())
        return cursor.charFormat().anchorHref();
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat().isAnchor() ? cursor.charFormat().anchorHref() : QString();
}

void RichEdit::openLink(const QString &href, const QPoint &where)
{
    const LinkPolicy::Decision decision = LinkPolicy::judge(href);
    switch (decision.verdict) {
    case LinkPolicy::Verdict::NotALink:
        QToolTip::showText(where, decision.text, this);
        return;
    case LinkPolicy::Verdict::Refuse:
        MessageBoxes::warning(this, decision.text);
        return;
    case LinkPolicy::Verdict::AskFirst:
        if (MessageBoxes::confirmation(this, decision.text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return;
        break;
    case LinkPolicy::Verdict::Open:
        break;
    }
    QDesktopServices::openUrl(QUrl(href));
}

void RichEdit::showLinkCursor(const QPoint &position, Qt::KeyboardModifiers modifiers)
{
    const bool overLink = (modifiers & Qt::ControlModifier) && !anchorAt(position).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void RichEdit::mousePressEvent(QMouseEvent *event)
{
    m_pressedLink.clear();
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        m_pressedLink = anchorAt(event->position().toPoint());
        if (!m_pressedLink.isEmpty()) {
            event->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void RichEdit::mouseReleaseEvent(QMouseEvent *event)
{
    const QString pressed = std::exchange(m_pressedLink, QString());
    if (!pressed.isEmpty() && event->button() == Qt::LeftButton) {
        // Released elsewhere: the click was given up.
        if (anchorAt(event->position().toPoint()) == pressed)
            openLink(pressed, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
}

void RichEdit::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    showLinkCursor(event->position().toPoint(), event->modifiers());
}

// Typed text takes the format of the character before the caret. Where
// that is an invisible kept character (a comment, a deleted passage, a
// bookmark) or a note's number, the letters would become copies of it and
// be written as such, their text lost; in a tracked change of a file, they
// would be that author's change, gone when it is rejected. They are the
// user's own text.
void RichEdit::typeOwnText()
{
    if (textCursor().hasSelection())
        return;
    QTextCharFormat format = currentCharFormat();
    bool carried = false;
    for (const int property : {RtfFormat::KeptGroupProperty, RtfFormat::NoteMarkProperty, RtfFormat::RevisionProperty,
                               RtfFormat::FormerFormatProperty}) {
        carried |= format.hasProperty(property);
        format.clearProperty(property);
    }
    if (carried)
        setCurrentCharFormat(format);
}

void RichEdit::keyPressEvent(QKeyEvent *event)
{
    if (!event->text().isEmpty() && event->text().at(0).isPrint())
        typeOwnText();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        if (ListEditing::endAtEmptyItem(textCursor())) {
            event->accept();
            return;
        }
        // The new paragraph would take the page break with the rest of
        // the format; only the paragraph that was broken off keeps it.
        const int paragraph = textCursor().blockNumber();
        const bool breaksPage = textCursor().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        QTextEdit::keyPressEvent(event);
        if (breaksPage && textCursor().blockNumber() != paragraph) {
            QTextCursor after = textCursor();
            QTextBlockFormat format = after.blockFormat();
            format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
            after.joinPreviousEditBlock();
            after.setBlockFormat(format);
            after.endEditBlock();
        }
        return;
    }
    QTextEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Control)
        showLinkCursor(viewport()->mapFromGlobal(QCursor::pos()), event->modifiers() | Qt::ControlModifier);
}

// Tab reaches the focus chain before keyPressEvent, since the editor hands
// Tab on to the next control.
bool RichEdit::event(QEvent *event)
{
    // A key (a shortcut's too, which comes as an override first) holds the
    // idle work up until the keys rest.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride
        || event->type() == QEvent::InputMethod)
        IdleSlices::userActed();
    if (event->type() == QEvent::KeyPress && !isReadOnly()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier;
        const bool backtab = key->key() == Qt::Key_Backtab
                             || (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ShiftModifier);
        if ((tab || backtab) && ListEditing::atItemStart(textCursor())) {
            ListEditing::changeLevel(textCursor(), tab ? 1 : -1);
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void RichEdit::keyReleaseEvent(QKeyEvent *event)
{
    QTextEdit::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Control)
        showLinkCursor(viewport()->mapFromGlobal(QCursor::pos()), event->modifiers() & ~Qt::ControlModifier);
}

void RichEdit::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    if (m_overlay && m_overlayOwner) {
        QPainter painter(viewport());
        m_overlay->paintOver(painter, event->rect());
    }
}
