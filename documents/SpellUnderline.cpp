/*
 * Finds the misspelt words on the screen, keeps them as text cursors and draws waves under them
 * over the editor's text. Edits, scrolling, resizing and dictionary changes lead to schedule(),
 * whose timer runs underlineVisible(); that adopts a new document through follow(), asks the
 * checker and hands the result to setMarks(), from which paintOver() draws. Apart from this,
 * passSlice() walks the whole document in idle time and reports its progress by signals, without
 * making marks. The context menu's corrections are built by addCorrections() for one word and
 * taken down after the menu hides.
 */
#include "documents/SpellUnderline.h"

#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"
#include "spelling/SpellChecker.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <iterator>

namespace {

// The idle pass takes a long paragraph in pieces of about this many
// characters: a piece of unknown words costs Hunspell about a millisecond,
// so that a slice ends near its time.
constexpr int passPiece = 512;
// How far past the screen's edge a word that it cuts is followed.
constexpr int edgeReach = 128;
constexpr int mostSuggestions = 5;
constexpr int correctionsHelp = 127;

// The part of `text` from `from` to `to`, widened to white space (or as far
// as edgeReach) on both sides so that no word is cut unless it is that long.
struct Window
{
    int start;
    int end;
};

// In "ab cdef gh", the range 4 to 5 becomes 3 to 7, which is "cdef". A negative `from` and a `to`
// past the end are clipped, so callers may pass a screen range that reaches beyond the paragraph.
Window widened(const QString &text, int from, int to)
{
    int start = std::max(0, from);
    for (int reach = 0; start > 0 && !text[start - 1].isSpace() && reach < edgeReach; ++reach)
        --start;
    int end = std::min(int(text.size()), to);
    for (int reach = 0; end < text.size() && !text[end].isSpace() && reach < edgeReach; ++reach)
        ++end;
    return {start, end};
}

// The wave: its height and the length of one of its periods, in pixels.
constexpr qreal waveHeight = 3;
constexpr qreal wavePeriod = 4;

void drawWave(QPainter &painter, const QRectF &stretch)
{
    QPolygonF wave;
    const qreal top = stretch.top() + 0.5;
    const qreal bottom = top + waveHeight - 1;
    // Points come every half period, alternately low and high, and the last is pulled back to the
    // right edge: a stretch 9 pixels wide gets points at 0, 2, 4, 6, 8 and 9.
    for (qreal x = stretch.left(); x < stretch.right() + wavePeriod / 2; x += wavePeriod / 2)
        wave << QPointF(std::min(x, stretch.right()), wave.size() % 2 ? top : bottom);
    painter.drawPolyline(wave);
}

QList<std::pair<int, int>> spans(const QList<QTextCursor> &marks)
{
    QList<std::pair<int, int>> found;
    found.reserve(marks.size());
    for (const QTextCursor &mark : marks)
        found.append({mark.selectionStart(), mark.selectionEnd()});
    // std::set_symmetric_difference in setMarks() needs both of its inputs sorted.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

SpellUnderline::SpellUnderline(RichEdit &editor, SpellChecker &checker, QStatusBar &status)
    : QObject(&editor)
    , m_editor(editor)
    , m_checker(checker)
    , m_note(new QLabel(&status))
    , m_pass([this] { ErrorReport::guard([this] { passSlice(); }); }, this)
{
    m_note->setObjectName(QStringLiteral("sbListaPravopis"));
    m_note->setAccessibleDescription(QStringLiteral("Stav kontroly pravopisu"));
    status.addPermanentWidget(m_note);
    showNote();

    // Single shot with no delay: the work runs once control is back in the event loop, after the
    // edit or scroll that asked for it.
    m_visible.setSingleShot(true);
    m_visible.setInterval(0);
    connect(&m_visible, &QTimer::timeout, this, [this] { ErrorReport::guard([this] { underlineVisible(); }); });

    connect(&editor, &QTextEdit::textChanged, this, &SpellUnderline::schedule);
    connect(&editor, &QTextEdit::cursorPositionChanged, this, [this] {
        // m_editAt is the position right after the text last added, or -1. Once the caret is
        // anywhere else, the word there counts as finished and may be underlined.
        if (m_editor.textCursor().position() != m_editAt) {
            m_editAt = -1;
            schedule();
        }
    });
    connect(editor.verticalScrollBar(), &QScrollBar::valueChanged, this, &SpellUnderline::schedule);
    connect(editor.horizontalScrollBar(), &QScrollBar::valueChanged, this, &SpellUnderline::schedule);
    editor.viewport()->installEventFilter(this);
    connect(&checker, &SpellChecker::dictionaryChanged, this, &SpellUnderline::dictionaryChanged);
    connect(&checker, &SpellChecker::wordsChanged, this, &SpellUnderline::schedule);
    editor.setOverlay(this, this);
    follow();
}

bool SpellUnderline::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        schedule();
    // The event is only watched, not consumed, so the viewport still handles it.
    return QObject::eventFilter(watched, event);
}

void SpellUnderline::schedule()
{
    // Starting a running timer restarts it, so a burst of signals ends in one run of
    // underlineVisible().
    m_visible.start();
}

// Loading a file gives the editor a new document.
void SpellUnderline::follow()
{
    QTextDocument *document = m_editor.document();
    // Called before every underlining, so an unchanged document must cost nothing and must not
    // restart the pass.
    if (document == m_document)
        return;
    // The old document may outlive its time in the editor; its edits must no longer move m_editAt.
    disconnect(m_contentsChange);
    disconnect(m_layoutChange);
    m_document = document;
    m_editAt = -1;
    m_marks.clear();
    // Typing leaves the caret right after what it added; so does a paste.
    m_contentsChange = connect(document, &QTextDocument::contentsChange, this,
                               [this](int position, int removed, int added) {
                                   // Typing one letter at 10 reports position 10, removed 0, added
                                   // 1; with the caret at 11, m_editAt becomes 11.
                                   if (removed == 0 && added > 0 && m_editor.textCursor().position() == position + added)
                                       m_editAt = position + added;
                               });
    // A document handed to the editor is laid out after it is shown, a screen
    // at a time: until then the screen's words cannot be found.
    m_layoutChange = connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                             &SpellUnderline::schedule);
    startPass();
}

void SpellUnderline::dictionaryChanged()
{
    showNote();
    follow();
    // follow() starts a pass only for a new document; the same document has to be gone through
    // again with the new dictionary.
    startPass();
    schedule();
}

void SpellUnderline::showNote()
{
    m_note->setText(m_checker.note());
    m_note->setVisible(!m_checker.note().isEmpty());
}

void SpellUnderline::underlineVisible()
{
    follow();
    const QRect view = m_editor.viewport()->rect();
    if (!m_checker.isOn() || view.isEmpty()) {
        setMarks({});
        return;
    }
    QTextDocument &document = *m_editor.document();
    if (!m_checker.isReady()) {
        // The dictionary is loaded when there is something to check.
        if (!document.isEmpty())
            m_checker.load();
        // No marks until the checker is ready; dictionaryChanged() schedules another run.
        setMarks({});
        return;
    }

    // The viewport's opposite corners give the range of document positions to check, so the cost
    // depends on the screen and not on the document's length.
    const int from = m_editor.cursorForPosition(view.topLeft()).position();
    const int to = m_editor.cursorForPosition(view.bottomRight()).position();
    QList<QTextCursor> marks;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const QString text = block.text();
        const int base = block.position();
        // With the screen showing 130 to 180, a paragraph at 100 is checked from 30 to 81 and one
        // at 150 from 0 to 31, each then widened to whole words.
        const Window window = widened(text, from - base, to - base + 1);
        const QStringView part = QStringView(text).sliced(window.start, window.end - window.start);
        for (const WordSpan &word : m_checker.misspelt(part)) {
            // The checker counts from the start of the part it was given, so both the window's and
            // the paragraph's offsets are added back.
            const int start = base + window.start + int(word.start);
            const int end = start + int(word.length);
            // The word being typed is left alone: for a word from 20 to 25, that is an edit
            // position from 21 to 25. At 20 the new text ends before the word.
            if (m_editAt > start && m_editAt <= end)
                continue;
            // A cursor moves with the edits around it, so the mark stays on its word until the
            // next run.
            QTextCursor mark(&document);
            mark.setPosition(start);
            mark.setPosition(end, QTextCursor::KeepAnchor);
            marks.append(mark);
        }
    }
    setMarks(std::move(marks));
}

// Repaints only where a mark came or went: a repaint of the editor lays out
// and draws every line it covers again.
void SpellUnderline::setMarks(QList<QTextCursor> marks)
{
    // Read from the cursors as they stand now, so a mark that merely moved along with its text
    // counts as unchanged.
    const QList<std::pair<int, int>> before = spans(m_marks);
    const QList<std::pair<int, int>> after = spans(marks);
    QList<std::pair<int, int>> changed;
    // Keeps what is in just one of the lists: from (0,4), (10,14) to (10,14), (20,25) only (0,4)
    // and (20,25) are repainted.
    std::set_symmetric_difference(before.cbegin(), before.cend(), after.cbegin(), after.cend(),
                                  std::back_inserter(changed));
    m_marks = std::move(marks);
    for (const auto &[start, end] : std::as_const(changed)) {
        QTextCursor mark(m_editor.document());
        // characterCount() includes the closing paragraph separator, so the last position a cursor
        // accepts is one less.
        mark.setPosition(std::min(start, mark.document()->characterCount() - 1));
        mark.setPosition(std::min(end, mark.document()->characterCount() - 1), QTextCursor::KeepAnchor);
        // The extra pixel on each side covers the pen's width and its smoothed edges.
        for (const QRectF &stretch : stretches(mark))
            m_editor.viewport()->update(stretch.adjusted(-1, -1, 1, 1).toAlignedRect());
    }
}

// Where the wave under `mark` runs, line by line, in the viewport's coordinates.
QList<QRectF> SpellUnderline::stretches(const QTextCursor &mark) const
{
    QList<QRectF> found;
    if (!mark.hasSelection())
        return found;
    const QTextBlock block = mark.document()->findBlock(mark.selectionStart());
    const QTextLayout *layout = block.layout();
    // A paragraph not laid out yet has no lines to measure; the layout's size change schedules a
    // new run.
    if (!layout || layout->lineCount() == 0)
        return found;
    const QPointF origin = mark.document()->documentLayout()->blockBoundingRect(block).topLeft() -
                           QPointF(m_editor.horizontalScrollBar()->value(), m_editor.verticalScrollBar()->value());
    const int from = mark.selectionStart() - block.position();
    const int to = mark.selectionEnd() - block.position();
    // A word broken across lines gives one stretch for each: 18 to 26 with a line ending at 20
    // gives 18 to 20 and 20 to 26. Past the last line lineAt() returns an invalid line, which ends
    // the loop.
    for (QTextLine line = layout->lineForTextPosition(from); line.isValid() && line.textStart() < to;
         line = layout->lineAt(line.lineNumber() + 1)) {
        const int lineEnd = line.textStart() + line.textLength();
        if (lineEnd <= from)
            continue;
        const qreal a = line.cursorToX(std::max(from, line.textStart()));
        const qreal b = line.cursorToX(std::min(to, lineEnd));
        // The wave starts a third of the descent under the baseline, but at least 1 and at most 2
        // pixels: a descent of 4.5 gives 1.5, one of 9 gives 2.
        const qreal below = line.y() + line.ascent() + std::max(1.0, std::min(line.descent() / 3, 2.0));
        // In right-to-left text the end lies left of the start, hence the smaller x and the
        // absolute width.
        found.append(QRectF(origin.x() + std::min(a, b), origin.y() + below, std::abs(b - a), waveHeight));
    }
    return found;
}

void SpellUnderline::paintOver(QPainter &painter, const QRect &exposed)
{
    // The editor may paint a new document before follow() has dropped the old one's marks, whose
    // positions mean nothing in it.
    if (m_marks.isEmpty() || m_marks.constFirst().document() != m_editor.document())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, 1));
    for (const QTextCursor &mark : std::as_const(m_marks))
        for (const QRectF &stretch : stretches(mark))
            if (stretch.intersects(exposed))
                drawWave(painter, stretch);
}

void SpellUnderline::startPass()
{
    // Any pass under way is abandoned and begins again at the document's start. Without a ready
    // checker there is none, but passEnded() is still sent, so that a listener is not left
    // waiting.
    m_passDone = false;
    if (!m_checker.isReady()) {
        m_passAt = -1;
        m_pass.stop();
        Q_EMIT passEnded();
        return;
    }
    m_passAt = 0;
    m_pass.start();
}

void SpellUnderline::passSlice()
{
    QTextDocument *document = m_document;
    if (!document || m_passAt < 0 || !m_checker.isReady()) {
        m_pass.stop();
        Q_EMIT passEnded();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    QTextBlock block = document->findBlock(m_passAt);
    QString text = block.text();
    // The time is looked at between pieces, so a slice can run over by one piece.
    while (block.isValid() && slice.nsecsElapsed() < IdleSlices::SliceMs * 1'000'000) {
        const int offset = m_passAt - block.position();
        const Window piece = widened(text, offset, offset + passPiece);
        // Starts at `offset`, not at the widened start, because what lies before it was already
        // handled. In a paragraph of 1000 characters, a first piece that ends at 515 is followed
        // by one from 515 to 1000. The words returned are dropped.
        m_checker.misspelt(QStringView(text).sliced(offset, piece.end - offset));
        if (piece.end < text.size()) {
            m_passAt = block.position() + piece.end;
            continue;
        }
        block = block.next();
        if (block.isValid()) {
            m_passAt = block.position();
            text = block.text();
        }
    }
    if (!block.isValid()) {
        m_passAt = -1;
        m_passDone = true;
        m_pass.stop();
        // passEnded() also follows a pass that was stopped; documentChecked() is sent only when
        // the end was reached.
        Q_EMIT passEnded();
        Q_EMIT documentChecked();
        return;
    }
    // Progress in thousandths: position 2500 of 10000 gives 250. The product is taken in 64 bits,
    // as an int would overflow beyond about two million characters.
    Q_EMIT passMoved(int(qint64(m_passAt) * 1000 / std::max(1, document->characterCount())));
}

void SpellUnderline::removeCorrections()
{
    // The menu owns these actions and may have deleted them already; the QPointer is then null and
    // deleting it does nothing.
    for (const QPointer<QAction> &action : std::as_const(m_corrections))
        delete action.data();
    m_corrections.clear();
}

void SpellUnderline::addCorrections(QMenu &menu, QPoint at)
{
    removeCorrections();
    if (!m_checker.isReady())
        return;
    QTextDocument &document = *m_editor.document();
    const int position = m_editor.cursorForPosition(at).position();
    const QTextBlock block = document.findBlock(position);
    const QString text = block.text();
    const int offset = position - block.position();
    const Window window = widened(text, offset, offset);
    const QStringView part = QStringView(text).sliced(window.start, window.end - window.start);
    const QList<WordSpan> words = SpellWords::split(part);
    const auto word = std::find_if(words.cbegin(), words.cend(), [&](const WordSpan &w) {
        // Both ends count, so a click just behind the last letter still finds the word.
        return window.start + w.start <= offset && offset <= window.start + w.end();
    });
    if (word == words.cend())
        return;
    const QString misspelt = part.sliced(word->start, word->length).toString();
    if (m_checker.isCorrectIn(part, *word))
        return;

    QTextCursor selection(&document);
    selection.setPosition(block.position() + window.start + int(word->start));
    selection.setPosition(selection.position() + int(word->length), QTextCursor::KeepAnchor);

    const auto add = [&](const QString &caption, const QString &name, auto work) {
        auto *action = new QAction(caption, &menu);
        action->setObjectName(name);
        HelpViewer::setHelpContext(action, correctionsHelp);
        connect(action, &QAction::triggered, this, [work] { ErrorReport::guard(work); });
        m_corrections.append(action);
    };
    const QStringList suggestions = m_checker.suggestions(misspelt, mostSuggestions);
    // A single & in a caption would mark a shortcut key, so it is doubled there; the text to
    // insert stays as suggested.
    for (int i = 0; i < suggestions.size(); ++i)
        add(QString(suggestions[i]).replace(u'&', QStringLiteral("&&")), QStringLiteral("popiNavrh%1").arg(i + 1),
            [this, selection, misspelt, by = suggestions[i]] { replace(selection, misspelt, by); });
    add(QStringLiteral("Přidat do slovníku"), QStringLiteral("popiPridatDoSlovniku"),
        [this, misspelt] { m_checker.addWord(misspelt); });
    add(QStringLiteral("Ignorovat vše"), QStringLiteral("popiIgnorovatVse"),
        [this, misspelt] { m_checker.ignoreWord(misspelt); });
    auto *separator = new QAction(&menu);
    separator->setSeparator(true);
    // The separator is kept with the corrections so that it is removed together with them.
    m_corrections.append(separator);

    QList<QAction *> actions;
    for (const QPointer<QAction> &action : std::as_const(m_corrections))
        actions.append(action);
    // Puts the corrections above the menu's first action; in an empty menu value(0) is null and
    // they are appended.
    menu.insertActions(menu.actions().value(0), actions);
    connect(&menu, &QMenu::aboutToHide, this, &SpellUnderline::dropCorrections, Qt::UniqueConnection);
}

// Taken down once the chosen one has run: it runs after the menu hides.
void SpellUnderline::dropCorrections()
{
    for (const QPointer<QAction> &action : std::as_const(m_corrections))
        if (action)
            action->deleteLater();
    m_corrections.clear();
}

// One undo step; the word keeps the format of its first letter.
void SpellUnderline::replace(QTextCursor word, const QString &was, const QString &by)
{
    // The text may have changed since the menu was built; a selection that no longer holds the
    // same word is left alone.
    if (word.selectedText() != was)
        return;
    QTextCursor first(word.document());
    // A cursor's charFormat() describes the character before it, so the first letter's format is
    // read from one position further on.
    first.setPosition(word.selectionStart() + 1);
    const QTextCharFormat format = first.charFormat();
    word.beginEditBlock();
    word.insertText(by, format);
    word.endEditBlock();
    m_editor.setTextCursor(word);
}
