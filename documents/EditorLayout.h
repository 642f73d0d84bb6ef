// The editor's document layout: the same lines as Qt's document layout, at
// the cost of the paragraphs that change, wherever they are in the document.
//
// Qt's layout moves every paragraph after a change (and walks those before
// it), so that a key typed at the start of a large document cost tens of
// milliseconds. Here each paragraph's height is kept in BlockHeights, by
// paragraph number: a change lays out again only its own paragraphs and
// updates the running totals; a paragraph further down is moved to its new
// place when it is next shown or asked about. A box (a
// table, a frame) takes the slot of its first paragraph and is laid out
// whole when anything in it changes.
//
// What is shown (drawn, hit, asked for its place) is laid out at once; the
// rest starts from an estimate and is made exact in idle slices, the view
// kept where it was (contentsShifted) and the scroll bar told now and then.
//
// Printing, the preview and the PDF lay out copies of the document with Qt's
// own layout.
#pragma once

#include "documents/BlockHeights.h"
#include "documents/FrameLayout.h"
#include "documents/IdleSlices.h"

#include <QAbstractTextDocumentLayout>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QMarginsF>

#include <utility>

class QTextFrame;

class EditorLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT
    // The text control sets the caret's width through this.
    Q_PROPERTY(int cursorWidth READ cursorWidth WRITE setCursorWidth)

public:
    explicit EditorLayout(QTextDocument *document);

    // Gives the document this layout unless it has one already.
    static EditorLayout *install(QTextDocument &document);
    static EditorLayout *of(const QTextDocument *document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    int cursorWidth() const { return m_cursorWidth; }
    void setCursorWidth(int width) { m_cursorWidth = width; }

    // The displayed lines before the paragraph. Laid out up to it unless
    // that would take long; then partly estimated until the idle layout
    // reaches it.
    int linesBefore(const QTextBlock &block) const;
    // Whether every paragraph is laid out (no estimates left).
    bool isComplete() const { return m_heights.dirtyCount() == 0; }
    // Lays out everything still estimated.
    void complete();

Q_SIGNALS:
    // Paragraphs above the last view drawn changed their height by `delta`:
    // the view keeps its place by moving as much.
    void contentsShifted(qreal delta);

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    void timerEvent(QTimerEvent *event) override;

private:
    bool isCurrent() const;
    FrameLayout::Context context() const;
    qreal left() const;
    qreal top() const;
    qreal width() const;
    qreal estimate(const QTextBlock &block) const;
    void measureEstimates();
    void relayoutAll(bool keepHeights);
    QTextFrame *frameOf(int position) const;
    QTextFrame *findFrame(int position) const;
    void measureMargins();
    QTextBlock ownerOf(const QTextBlock &block) const;
    void layoutEntry(int number);
    void ensureLaidOut(int number);
    void settle(int number);
    qreal slotTop(int number) const { return top() + m_heights.top(number); }
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block, qreal slotTop) const;
    void drawBox(QPainter *painter, const PaintContext &context, QTextFrame *frame, qreal slotTop) const;
    int hitBlock(const QTextBlock &block, const QPointF &point, Qt::HitTestAccuracy accuracy) const;
    void place(int owner, qreal slot);
    void reportSize();
    void idleSlice();

    BlockHeights m_heights;
    QList<QTextFrame *> m_frames; // the main text's boxes, in the document's order
    QHash<QTextFrame *, FrameLayout::Box> m_boxes;
    int m_cursorWidth = 1;
    qreal m_laidOutWidth = -1;
    qreal m_laidOutScale = 1;
    qreal m_viewTop = 0;
    qreal m_widest = 0;
    QMarginsF m_margins;    // the main text's, border and padding included
    mutable std::pair<int, QTextFrame *> m_frameMemo{-1, nullptr};
    qreal m_charsPerLine = 80; // what estimate() reckons with
    qreal m_lineHeight = 16;     // the widest box laid out since the last full layout
    qreal m_shift = 0;      // heights above the view changed by, not yet told
    qreal m_reported = -1;  // the height last told
    qint64 m_settleLeftNs = -1; // what settle() may still spend since the last edit; -1: no bound
    bool m_laying = false;  // inside layoutEntry: no reentry from the inline objects
    IdleSlices m_idle;
    QBasicTimer m_sizeTimer;
    QElapsedTimer m_sinceReport;
};
