#include "documents/EditorLayout.h"

#include "documents/ListLabel.h"
#include "documents/PictureObject.h"
#include "rtf/RtfFormat.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QTimerEvent>
#include <QtMath>

#include <algorithm>
#include <limits>

namespace {

// How often the scroll bar hears of the estimates becoming exact.
constexpr int ReportMs = 250;
// Paragraphs still estimated before one asked about are laid out first, so
// that its place and line number are exact, when they are few (after
// edits); after opening a large document they stay estimated until the idle
// layout has gone through them.
constexpr int SettleAll = 2000;
// What laying them out may take after an edit, all asks together.
constexpr qint64 SettleNs = 2'000'000;
// Changes of at most so many paragraphs are laid out as they happen.
constexpr int SmallChange = 8;

constexpr qreal Unbounded = 1e9;

qreal screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96;
}

int shownLines(const QTextBlock &block)
{
    return block.isVisible() ? qMax(1, block.layout()->lineCount()) : 0;
}

} // namespace

EditorLayout::EditorLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document)
    , m_idle([this] { idleSlice(); }, this)
{
    registerHandler(QTextFormat::ImageObject, new PictureObject(this));
    m_sinceReport.start();
}

EditorLayout *EditorLayout::install(QTextDocument &document)
{
    if (EditorLayout *own = of(&document))
        return own;
    auto *layout = new EditorLayout(&document);
    // The paint device (the zoom's resolution) stays with the document.
    layout->setPaintDevice(document.documentLayout()->paintDevice());
    document.setDocumentLayout(layout);
    return layout;
}

EditorLayout *EditorLayout::of(const QTextDocument *document)
{
    return document ? qobject_cast<EditorLayout *>(document->documentLayout()) : nullptr;
}

FrameLayout::Context EditorLayout::context() const
{
    FrameLayout::Context c;
    c.document = document();
    if (const QPaintDevice *device = paintDevice())
        c.scale = device->logicalDpiY() / screenDpi();
    return c;
}

qreal EditorLayout::left() const
{
    return m_margins.left();
}

qreal EditorLayout::top() const
{
    return m_margins.top();
}

// The main text's margins (with its border and padding): any change of them
// comes with a change of the whole document, which measures them again.
void EditorLayout::measureMargins()
{
    const QTextFrameFormat format = document()->rootFrame()->frameFormat();
    const qreal edge = format.border() + format.padding();
    m_margins = QMarginsF(format.leftMargin() + edge, format.topMargin() + edge, format.rightMargin() + edge,
                          format.bottomMargin() + edge);
}

qreal EditorLayout::width() const
{
    const qreal page = document()->pageSize().width();
    return page <= 0 ? Unbounded : qMax(qreal(0), page - m_margins.left() - m_margins.right());
}

QSizeF EditorLayout::documentSize() const
{
    const qreal page = document()->pageSize().width();
    return QSizeF(qMax(page > 0 ? page : m_margins.left() + m_margins.right(), m_widest),
                  m_margins.top() + m_heights.total() + m_margins.bottom());
}

// A paragraph not laid out yet: as many lines as its characters would fill
// at an average width.
qreal EditorLayout::estimate(const QTextBlock &block) const
{
    if (!block.isVisible())
        return 0;
    return qMax(qreal(1), std::ceil(block.length() / m_charsPerLine)) * m_lineHeight;
}

void EditorLayout::measureEstimates()
{
    const QFontMetricsF metrics(document()->defaultFont(), paintDevice());
    const qreal room = width();
    m_charsPerLine = room >= Unbounded ? std::numeric_limits<int>::max()
                                       : qMax(qreal(1), room / metrics.averageCharWidth());
    m_lineHeight = std::ceil(metrics.height());
}

void EditorLayout::relayoutAll(bool keepHeights)
{
    QTextDocument *doc = document();
    const int count = doc->blockCount();
    m_frames = doc->rootFrame()->childFrames();
    m_boxes.clear();
    m_widest = 0;
    const qreal scale = context().scale;
    measureMargins();
    measureEstimates();
    if (keepHeights && m_heights.size() == count) {
        // The last heights, grown with the zoom, are a better guess than
        // any estimate: the view stays about where it was.
        const qreal factor = m_laidOutScale > 0 ? scale / m_laidOutScale : 1;
        m_heights.setDirty(0, count, [factor](int, qreal height, int lines) { return std::pair(height * factor, lines); });
    } else {
        m_heights.reset(count, 0);
        QTextBlock b = doc->begin();
        m_heights.setDirty(0, count, [&](int, qreal height, int lines) {
            if (!b.isValid())
                return std::pair(height, lines);
            const std::pair value(estimate(b), b.isVisible() ? 1 : 0);
            b = b.next();
            return value;
        });
    }
    m_laidOutWidth = width();
    m_laidOutScale = scale;
    m_settleLeftNs = -1;
}

QTextFrame *EditorLayout::frameOf(int position) const
{
    // The same paragraph is asked about several times in a row (its place,
    // its caret, its line number): the last answer holds until a change.
    if (position == m_frameMemo.first && m_frameMemo.first >= 0)
        return m_frameMemo.second;
    QTextFrame *frame = findFrame(position);
    m_frameMemo = {position, frame};
    return frame;
}

QTextFrame *EditorLayout::findFrame(int position) const
{
    // The last box starting at or before the position, if it reaches it.
    auto it = std::upper_bound(m_frames.cbegin(), m_frames.cend(), position,
                               [](int p, QTextFrame *f) { return p < f->firstPosition(); });
    if (it == m_frames.cbegin())
        return nullptr;
    QTextFrame *frame = *std::prev(it);
    return position <= frame->lastPosition() ? frame : nullptr;
}

QTextBlock EditorLayout::ownerOf(const QTextBlock &block) const
{
    if (QTextFrame *frame = frameOf(block.position()))
        return document()->findBlock(frame->firstPosition());
    return block;
}

void EditorLayout::layoutEntry(int number)
{
    QTextDocument *doc = document();
    const QTextBlock block = doc->findBlockByNumber(number);
    if (!block.isValid())
        return;
    m_laying = true;
    const FrameLayout::Context c = context();
    if (QTextFrame *frame = frameOf(block.position())) {
        const QTextBlock first = doc->findBlock(frame->firstPosition());
        const int owner = first.blockNumber();
        const qreal ownerBefore = m_heights.height(owner);
        const qreal ownerSlot = m_heights.top(owner);
        FrameLayout::Box box = FrameLayout::layoutFrame(frame, left(), width(), c);
        // Boxes narrower than the text are placed by their alignment.
        if (auto *table = qobject_cast<QTextTable *>(frame); table && box.size.width() < width()) {
            const Qt::Alignment align = table->format().alignment() & Qt::AlignHorizontal_Mask;
            const qreal shift = (align & Qt::AlignRight) ? width() - box.size.width()
                                : (align & Qt::AlignHCenter) ? (width() - box.size.width()) / 2 : 0;
            if (shift != 0) {
                for (FrameLayout::Decoration &d : box.decorations)
                    d.rect.translate(shift, 0);
                for (QTextBlock b = first; b.isValid() && b.position() <= frame->lastPosition(); b = b.next())
                    b.layout()->setPosition(b.layout()->position() + QPointF(shift, 0));
            }
        }
        for (QTextBlock b = first; b.isValid() && b.position() <= frame->lastPosition(); b = b.next())
            m_heights.set(b.blockNumber(), b == first ? box.size.height() : 0, shownLines(b));
        m_boxes.insert(frame, box);
        // A box wider than the page (fixed columns, zoomed) widens the view.
        m_widest = qMax(m_widest, left() + box.size.width() + m_margins.right());
        m_heights.setBase(owner, 0);
        place(owner, top() + ownerSlot); // the entries before the owner did not change
        if (ownerSlot + ownerBefore <= m_viewTop - top())
            m_shift += box.size.height() - ownerBefore;
        // The paragraph after the table may sit in its border.
        m_heights.markDirty(doc->findBlock(frame->lastPosition() + 1).blockNumber());
        m_laying = false;
        return;
    }
    const qreal before = m_heights.height(number);
    const qreal slot = m_heights.top(number);
    const QTextBlock previous = block.previous();
    QTextFrame *previousFrame = previous.isValid() ? frameOf(previous.position()) : nullptr;
    const QTextBlock next = block.next();
    QTextFrame *nextFrame = next.isValid() ? frameOf(next.position()) : nullptr;
    qreal height = 0;
    if (block.isVisible()) {
        const QTextBlock above = previousFrame ? QTextBlock() : previous;
        const qreal space = FrameLayout::spaceAbove(block, above, c);
        const qreal lines = FrameLayout::layoutLines(block, left(), width(), space, c);
        if (FrameLayout::isEmptyBeforeTable(block, nextFrame)) {
            height = qMax(above.isValid() ? above.blockFormat().bottomMargin() : 0.0, block.blockFormat().topMargin());
        } else if (FrameLayout::isEmptyAfterTable(block, previousFrame)) {
            const auto box = m_boxes.constFind(previousFrame);
            const qreal right = box != m_boxes.cend() ? left() + box->size.width() : left();
            block.layout()->setPosition(QPointF(right, -lines));
        } else {
            height = space + lines;
        }
    } else {
        block.layout()->clearLayout();
    }
    m_heights.set(number, height, shownLines(block));
    m_heights.setBase(number, 0);
    place(number, top() + slot); // only this entry changed, not those before it
    if (slot + before <= m_viewTop - top())
        m_shift += height - before;
    m_laying = false;
}

// Lines are laid out relative to their slot and kept in document
// coordinates (accessibility reads them from the layouts), moved when the
// slot has moved since: only paragraphs touched are moved, not every one
// after a change.
void EditorLayout::place(int owner, qreal slot)
{
    if (owner < 0 || owner >= m_heights.size())
        return;
    const qreal shift = slot - m_heights.base(owner);
    if (shift == 0)
        return;
    m_heights.setBase(owner, slot);
    const QTextBlock block = document()->findBlockByNumber(owner);
    QTextFrame *frame = frameOf(block.position());
    if (!frame) {
        block.layout()->setPosition(block.layout()->position() + QPointF(0, shift));
        return;
    }
    for (QTextBlock b = block; b.isValid() && b.position() <= frame->lastPosition(); b = b.next())
        b.layout()->setPosition(b.layout()->position() + QPointF(0, shift));
}

void EditorLayout::ensureLaidOut(int number)
{
    if (number < 0 || number >= m_heights.size() || m_laying || !isCurrent())
        return;
    if (m_heights.isDirty(number))
        layoutEntry(number);
    // A paragraph of a box is placed with the box.
    const QTextBlock block = document()->findBlockByNumber(number);
    const QTextBlock owner = ownerOf(block);
    if (owner.blockNumber() != number && m_heights.isDirty(owner.blockNumber()))
        layoutEntry(owner.blockNumber());
    if (!m_idle.isActive() && m_heights.dirtyCount() > 0)
        m_idle.start();
    if (!m_sizeTimer.isActive() && documentSize().height() != m_reported)
        m_sizeTimer.start(0, this);
}

void EditorLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    m_frameMemo = {-1, nullptr};
    QTextDocument *doc = document();
    const int count = doc->blockCount();
    const bool whole = from == 0 && charsAdded >= doc->characterCount() - 1;
    if (m_heights.size() == 0 || whole || width() != m_laidOutWidth || context().scale != m_laidOutScale) {
        relayoutAll(whole && charsRemoved == 0);
        m_idle.start();
        reportSize();
        Q_EMIT update(QRectF(0, 0, Unbounded, Unbounded));
        return;
    }
    QTextBlock first = doc->findBlock(from);
    if (!first.isValid())
        first = doc->lastBlock();
    QTextBlock last = doc->findBlock(from + charsAdded);
    if (!last.isValid())
        last = doc->lastBlock();
    const int firstNumber = first.blockNumber();
    const int added = last.blockNumber() - firstNumber + 1;
    const int removed = added - (count - m_heights.size());
    if (removed < 0 || firstNumber + removed > m_heights.size()) {
        relayoutAll(false);
    } else {
        m_settleLeftNs = SettleNs;
        // The paragraphs kept keep their heights until laid out again: a
        // change that moves nothing keeps the scroll bar as it is.
        const int kept = std::min(added, removed);
        m_heights.markDirty(firstNumber, kept);
        if (removed > kept)
            m_heights.replace(firstNumber + kept, removed - kept, 0, 0);
        if (added > kept) {
            m_heights.replace(firstNumber + kept, 0, added - kept, 0);
            QTextBlock b = doc->findBlockByNumber(firstNumber + kept);
            m_heights.setDirty(firstNumber + kept, added - kept, [&](int, qreal height, int lines) {
                if (!b.isValid())
                    return std::pair(height, lines); // the entry stays as it was added: dirty
                const std::pair value(estimate(b), 1);
                b = b.next();
                return value;
            });
        }
        // The spacing between paragraphs and the tucking of empty ones at
        // tables depend on the neighbours.
        m_heights.markDirty(firstNumber - 1);
        m_heights.markDirty(firstNumber + added);
        m_frames = doc->rootFrame()->childFrames();
        const int to = from + charsAdded;
        auto it = std::lower_bound(m_frames.cbegin(), m_frames.cend(), from,
                                   [](QTextFrame *f, int p) { return f->lastPosition() < p; });
        for (; it != m_frames.cend() && (*it)->firstPosition() <= to; ++it) {
            m_boxes.remove(*it);
            m_heights.markDirty(doc->findBlock((*it)->firstPosition()).blockNumber());
            m_heights.markDirty(doc->findBlock((*it)->lastPosition() + 1).blockNumber());
        }
    }
    // A few paragraphs changed (typing): laid out now, so that only they are
    // drawn again when their height stays, as the text control asks for the
    // caret's place at once anyway.
    const int from0 = std::max(0, firstNumber - 1);
    const int to0 = std::min(m_heights.size() - 1, firstNumber + added);
    const qreal changedTop = slotTop(from0);
    QRectF changed;
    if (removed >= 0 && to0 - from0 < SmallChange) {
        const qreal oldBottom = slotTop(to0) + m_heights.height(to0);
        for (int i = from0; i <= to0; ++i)
            if (m_heights.isDirty(i))
                layoutEntry(i);
        const qreal bottom = slotTop(to0) + m_heights.height(to0);
        if (bottom == oldBottom)
            changed = QRectF(0, changedTop, Unbounded, bottom - changedTop);
    }
    // The idle layout gives way to typing.
    IdleSlices::userActed();
    if (m_heights.dirtyCount() > 0)
        m_idle.start();
    // Paragraphs came or went, or grew: the scroll bar hears at once, so
    // that the caret can be scrolled to.
    if (documentSize().height() != m_reported)
        reportSize();
    m_shift = 0;
    Q_EMIT update(changed.isValid() ? changed : QRectF(0, changedTop, Unbounded, Unbounded));
}

void EditorLayout::reportSize()
{
    m_sizeTimer.stop();
    const QSizeF size = documentSize();
    m_reported = size.height();
    m_sinceReport.restart();
    Q_EMIT documentSizeChanged(size);
}

void EditorLayout::idleSlice()
{
    QElapsedTimer clock;
    clock.start();
    int next = m_heights.nextDirty(0);
    while (next >= 0) {
        layoutEntry(next);
        if (clock.nsecsElapsed() >= IdleSlices::SliceMs * 1'000'000)
            break;
        next = m_heights.nextDirty(next);
    }
    if (m_heights.dirtyCount() == 0)
        m_idle.stop();
    const qreal shift = std::exchange(m_shift, 0);
    if (shift != 0 || m_heights.dirtyCount() == 0 || m_sinceReport.elapsed() >= ReportMs) {
        if (documentSize().height() != m_reported)
            reportSize();
    }
    if (shift != 0) {
        m_viewTop += shift;
        Q_EMIT contentsShifted(shift);
    }
}

void EditorLayout::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_sizeTimer.timerId()) {
        reportSize();
    } else {
        QAbstractTextDocumentLayout::timerEvent(event);
    }
}

void EditorLayout::complete()
{
    for (int next = m_heights.nextDirty(0); next >= 0; next = m_heights.nextDirty(next))
        layoutEntry(next);
    m_idle.stop();
    m_shift = 0;
    if (documentSize().height() != m_reported)
        reportSize();
}

// The document tells those who follow its changes before it tells its
// layout; asked meanwhile, the layout answers from what it has.
bool EditorLayout::isCurrent() const
{
    return m_heights.size() == document()->blockCount();
}

QRectF EditorLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid() || !block.isVisible() || block.document() != document())
        return {};
    if (!isCurrent())
        return QRectF(block.layout()->position(), block.layout()->boundingRect().size());
    auto *self = const_cast<EditorLayout *>(this);
    const int number = block.blockNumber();
    self->settle(ownerOf(block).blockNumber());
    self->ensureLaidOut(number);
    const QTextLayout *layout = block.layout();
    const int owner = frameOf(block.position()) ? ownerOf(block).blockNumber() : number;
    self->place(owner, slotTop(owner));
    return QRectF(layout->position(), layout->boundingRect().size());
}

QRectF EditorLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (!frame || frame == document()->rootFrame() || !isCurrent())
        return QRectF(QPointF(0, 0), documentSize());
    const QTextBlock first = document()->findBlock(frame->firstPosition());
    const QTextBlock last = document()->findBlock(frame->lastPosition());
    if (frame->parentFrame() == document()->rootFrame()) {
        auto *self = const_cast<EditorLayout *>(this);
        self->ensureLaidOut(first.blockNumber());
        const auto box = m_boxes.constFind(frame);
        if (box != m_boxes.cend())
            return QRectF(QPointF(left(), slotTop(first.blockNumber())), box->size);
    }
    return blockBoundingRect(first).united(blockBoundingRect(last));
}

void EditorLayout::settle(int number)
{
    if (m_laying || !isCurrent())
        return;
    if (m_heights.dirtyCount() <= SettleAll) {
        // After an edit, within SettleNs in all: adding an item to a
        // long list reports all of the list's paragraphs changed, and laying
        // out those before the caret at once held the key up for a quarter
        // of a second. Those left keep their last heights (a list's numbers
        // move no line) until the idle layout reaches them.
        QElapsedTimer clock;
        clock.start();
        for (int next = m_heights.nextDirty(0); next >= 0 && next < number; next = m_heights.nextDirty(next)) {
            layoutEntry(next);
            if (m_settleLeftNs >= 0 && clock.nsecsElapsed() >= m_settleLeftNs)
                break;
        }
        if (m_settleLeftNs >= 0)
            m_settleLeftNs = std::max<qint64>(0, m_settleLeftNs - clock.nsecsElapsed());
    }
    ensureLaidOut(number);
}

int EditorLayout::linesBefore(const QTextBlock &block) const
{
    const int number = block.blockNumber();
    if (!isCurrent())
        return m_heights.linesBefore(number);
    const_cast<EditorLayout *>(this)->settle(number);
    return m_heights.linesBefore(number);
}

int EditorLayout::hitBlock(const QTextBlock &block, const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    const QTextLayout *layout = block.layout();
    const QPointF local = point - layout->position();
    const int lines = layout->lineCount();
    if (lines == 0)
        return accuracy == Qt::ExactHit ? -1 : block.position();
    int chosen = lines - 1;
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = layout->lineAt(i);
        if (local.y() < line.y() + line.height()) {
            chosen = i;
            break;
        }
    }
    const QTextLine line = layout->lineAt(chosen);
    if (accuracy == Qt::ExactHit) {
        const QRectF text(line.x(), line.y(), line.naturalTextWidth(), line.height());
        if (!text.contains(local))
            return -1;
        return block.position() + line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
    }
    return block.position() + line.xToCursor(local.x());
}

int EditorLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (m_heights.size() == 0 || !isCurrent())
        return accuracy == Qt::ExactHit ? -1 : 0;
    auto *self = const_cast<EditorLayout *>(this);
    // Laying out the paragraph found may change its height; a few rounds
    // settle on the one that holds the point.
    int number = 0;
    for (int round = 0; round < 4; ++round) {
        number = m_heights.at(point.y() - top());
        const QTextBlock owner = ownerOf(document()->findBlockByNumber(number));
        number = owner.blockNumber();
        if (!m_heights.isDirty(number) && round > 0)
            break;
        self->settle(number);
    }
    const QTextBlock block = document()->findBlockByNumber(number);
    self->place(number, slotTop(number));
    QTextFrame *frame = frameOf(block.position());
    if (!frame)
        return hitBlock(block, point, accuracy);
    // In a box: the paragraph nearest the point, first by height, then
    // across; of paragraphs on top of each other (an empty one tucked under
    // a nested table) the later one, which is the one drawn on top.
    QTextBlock best;
    qreal bestY = std::numeric_limits<qreal>::max(), bestX = bestY;
    for (QTextBlock b = block; b.isValid() && b.position() <= frame->lastPosition(); b = b.next()) {
        if (!b.isVisible())
            continue;
        const QRectF r(b.layout()->position(), b.layout()->boundingRect().size());
        const qreal dy = point.y() < r.top() ? r.top() - point.y() : point.y() > r.bottom() ? point.y() - r.bottom() : 0;
        const qreal dx = point.x() < r.left() ? r.left() - point.x() : point.x() > r.right() ? point.x() - r.right() : 0;
        if (dy < bestY || (dy == bestY && dx <= bestX)) {
            best = b;
            bestY = dy;
            bestX = dx;
        }
    }
    if (!best.isValid())
        return accuracy == Qt::ExactHit ? -1 : block.position();
    return hitBlock(best, point, accuracy);
}

void EditorLayout::drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                             qreal slot) const
{
    if (!block.isVisible())
        return;
    QTextLayout *layout = block.layout();
    const QPointF offset(0, 0);
    const QTextBlockFormat format = block.blockFormat();
    const QRectF bounds(layout->position(), layout->boundingRect().size());
    if (const QBrush background = format.background(); background.style() != Qt::NoBrush) {
        QRectF area = bounds;
        if (!frameOf(block.position())) {
            area.setLeft(left());
            area.setWidth(width() < Unbounded ? width() : bounds.width());
        }
        painter->fillRect(area, background);
    }
    // A paragraph that starts a new page on paper shows where on screen.
    if (RtfFormat::startsPage(format) && !frameOf(block.position())) {
        painter->save();
        painter->setPen(QPen(QColor(150, 150, 150), 0, Qt::DashLine));
        const qreal y = slot + 0.5;
        const qreal right = width() < Unbounded ? left() + width() : bounds.right();
        painter->drawLine(QPointF(left(), y), QPointF(right, y));
        painter->restore();
    }

    const int position = block.position();
    const int length = block.length();
    QList<QTextLayout::FormatRange> ranges;
    for (const Selection &selection : context.selections) {
        const int start = selection.cursor.selectionStart() - position;
        const int end = selection.cursor.selectionEnd() - position;
        if (start < length && end > 0 && end > start) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = end - start;
            range.format = selection.format;
            ranges.append(range);
        } else if (!selection.cursor.hasSelection() && selection.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(selection.cursor.position())) {
            const QTextLine line = layout->lineForTextPosition(selection.cursor.position() - position);
            if (!line.isValid())
                continue;
            QTextLayout::FormatRange range;
            range.start = line.textStart();
            range.length = line.textLength();
            if (range.start + range.length == length - 1)
                ++range.length; // the paragraph's end
            range.format = selection.format;
            ranges.append(range);
        }
    }
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, offset, ranges, context.clip.isValid() ? context.clip : QRectF());

    if (block.textList() && layout->lineCount() > 0) {
        const QTextLine line = layout->lineAt(0);
        const QPointF start = layout->position() + offset + line.position();
        ListLabel::draw(*painter, paintDevice(), block, start.x(), start.y() + line.ascent());
    }
    const int caret = context.cursorPosition;
    if (caret >= position && caret < position + length)
        layout->drawCursor(painter, offset, caret - position, m_cursorWidth);
}

void EditorLayout::drawBox(QPainter *painter, const PaintContext &context, QTextFrame *frame, qreal slot) const
{
    const_cast<EditorLayout *>(this)->place(document()->findBlock(frame->firstPosition()).blockNumber(), slot);
    const auto box = m_boxes.constFind(frame);
    if (box != m_boxes.cend()) {
        for (const FrameLayout::Decoration &d : box->decorations) {
            const QRectF rect = d.rect.translated(0, slot);
            if (d.fill.style() != Qt::NoBrush)
                painter->fillRect(rect, d.fill);
            for (int side = 0; side < 4; ++side) {
                if (d.sides[side] <= 0)
                    continue;
                const qreal w = d.sides[side];
                const QRectF edge = side == 0 ? QRectF(rect.left() - w, rect.top() - w, rect.width() + 2 * w, w)
                                    : side == 1 ? QRectF(rect.left() - w, rect.bottom(), rect.width() + 2 * w, w)
                                    : side == 2 ? QRectF(rect.left() - w, rect.top(), w, rect.height())
                                                : QRectF(rect.right(), rect.top(), w, rect.height());
                painter->fillRect(edge, d.sideBrushes[side]);
            }
            if (d.border > 0) {
                painter->save();
                painter->setPen(QPen(d.borderBrush, d.border));
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(rect.adjusted(-d.border / 2, -d.border / 2, d.border / 2, d.border / 2));
                painter->restore();
            }
        }
    }
    for (QTextBlock b = document()->findBlock(frame->firstPosition()); b.isValid() && b.position() <= frame->lastPosition();
         b = b.next())
        drawBlock(painter, context, b, slot);
}

void EditorLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (m_heights.size() == 0 || !isCurrent())
        return;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), documentSize());
    m_viewTop = clip.top();
    QTextDocument *doc = document();
    int number = m_heights.at(clip.top() - top());
    number = ownerOf(doc->findBlockByNumber(number)).blockNumber();
    if (m_heights.isDirty(number))
        ensureLaidOut(number);
    qreal y = slotTop(number);
    QTextBlock block = doc->findBlockByNumber(number);
    while (block.isValid() && y < clip.bottom()) {
        const int n = block.blockNumber();
        ensureLaidOut(n);
        if (QTextFrame *frame = frameOf(block.position())) {
            drawBox(painter, context, frame, y);
            y += m_heights.height(n);
            block = doc->findBlock(frame->lastPosition() + 1);
            continue;
        }
        place(n, y);
        drawBlock(painter, context, block, y);
        y += m_heights.height(n);
        block = block.next();
    }
    m_shift = 0;
}
