#include "documents/CommentMarks.h"

#include "platform/ErrorReport.h"
#include "rtf/RtfFormat.h"

#include <QColor>
#include <QHelpEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>

#include <algorithm>

namespace {
constexpr QRgb kCommentBackground = 0xfffff2b3; // pale yellow, as comment marks are shown

// Whether the characters [position, position + added) hold the mark a
// comment's text begins with. Looked for paragraph by paragraph: a change
// can span many (a list's paragraphs are all reported changed when an item
// is added to it), and asking for each character took a key typed into a
// long list tens of milliseconds.
bool addsKeptGroup(const QTextDocument &document, int position, int added)
{
    const int end = position + added;
    for (QTextBlock block = document.findBlock(position); block.isValid() && block.position() < end;
         block = block.next()) {
        const QString text = block.text();
        const int from = std::max(0, position - block.position());
        const int to = std::min(int(text.size()), end - block.position());
        if (from < to && QStringView(text).sliced(from, to - from).contains(QChar(RtfFormat::KeptGroupChar)))
            return true;
    }
    return false;
}

} // namespace

CommentMarks::CommentMarks(QTextEdit &editor) : QObject(&editor), m_editor(editor)
{
    m_again.setSingleShot(true);
    m_again.setInterval(200);
    connect(&m_again, &QTimer::timeout, this, [this] { ErrorReport::guard([this] { mark(); }); });
    // The editor's signal: loading replaces the document.
    connect(&editor, &QTextEdit::textChanged, this, [this] { ErrorReport::guard([this] { follow(); }); });
    // The caret brought into a comment's text shows it too, for the keyboard.
    connect(&editor, &QTextEdit::cursorPositionChanged, this, [this] {
        ErrorReport::guard([this] {
            const RtfComments::Comment *comment = m_editor.textCursor().hasSelection()
                                                      ? nullptr
                                                      : commentAt(m_editor.textCursor().position());
            if (comment && comment != m_caretComment && m_editor.hasFocus()) {
                const QPoint at = m_editor.cursorRect().bottomLeft();
                QToolTip::showText(m_editor.viewport()->mapToGlobal(at), toolTipOf(*comment), m_editor.viewport());
            }
            m_caretComment = comment;
        });
    });
    editor.viewport()->installEventFilter(this);
    follow();
}

void CommentMarks::follow()
{
    QTextDocument *document = m_editor.document();
    if (document == m_document)
        return;
    disconnect(m_contentsChange);
    m_document = document;
    m_contentsChange = connect(document, &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        if (!m_document)
            return;
        if ((removed > 0 && !m_comments.isEmpty()) || addsKeptGroup(*m_document, position, added))
            m_again.start();
    });
    mark();
}

void CommentMarks::mark()
{
    m_caretComment = nullptr;
    m_comments.clear();
    m_ranges.clear();
    if (m_document)
        m_comments = RtfComments::find(*m_document, &m_commentTexts);
    QList<QTextEdit::ExtraSelection> selections;
    for (const RtfComments::Comment &comment : std::as_const(m_comments)) {
        QTextCursor range(m_document);
        range.setPosition(comment.start);
        range.setPosition(comment.end, QTextCursor::KeepAnchor);
        m_ranges.append(range);
        QTextEdit::ExtraSelection selection;
        selection.cursor = range;
        selection.format.setBackground(QColor::fromRgba(kCommentBackground));
        selections.append(selection);
    }
    m_editor.setExtraSelections(selections);
}

const RtfComments::Comment *CommentMarks::commentAt(int position) const
{
    for (qsizetype i = 0; i < m_ranges.size(); ++i) {
        const QTextCursor &range = m_ranges.at(i);
        if (position >= range.selectionStart() && position < range.selectionEnd())
            return &m_comments.at(i);
    }
    return nullptr;
}

QString CommentMarks::toolTipOf(const RtfComments::Comment &comment)
{
    const QString text = comment.text.isEmpty() ? QStringLiteral("(prázdný)") : comment.text;
    return comment.author.isEmpty() ? QStringLiteral("Komentář: %1").arg(text)
                                    : QStringLiteral("Komentář (%1): %2").arg(comment.author, text);
}

bool CommentMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !m_ranges.isEmpty()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QTextCursor at = m_editor.cursorForPosition(help->pos());
        // The character under the pointer is the one after the nearest caret
        // place, or before it on the right half of a character.
        const RtfComments::Comment *comment = commentAt(at.position());
        if (!comment && at.position() > 0)
            comment = commentAt(at.position() - 1);
        if (comment) {
            QToolTip::showText(help->globalPos(), toolTipOf(*comment), m_editor.viewport());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
