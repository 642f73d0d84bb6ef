// How the editor's own layout (EditorLayout) lays out one paragraph's lines
// and one box (a table or another frame) with everything inside it, to the
// same measures as Qt's document layout, so that text looks and hits the same
// as on the printed page, which Qt lays out.
//
// A paragraph's QTextLayout is placed relative to the top of the slot that
// holds it: a paragraph of the main text is a slot of its own; a paragraph in
// a box is placed relative to the top of the box, which is the slot of the
// box's first paragraph. x is in document coordinates throughout.
#pragma once

#include <QBrush>
#include <QRectF>
#include <QTextFrameFormat>

#include <array>
#include <vector>

class QTextBlock;
class QTextDocument;
class QTextFrame;

namespace FrameLayout {

struct Context
{
    QTextDocument *document = nullptr;
    qreal scale = 1; // the paint device's resolution against 96 dpi
};

// A rectangle of a box drawn before its text: a cell's or frame's background
// and border.
struct Decoration
{
    QRectF rect;
    QBrush fill;
    qreal border = 0;
    QBrush borderBrush;
    // A cell's own borders, top, bottom, left, right (as Qt's cell format
    // orders them), drawn along its edges.
    std::array<qreal, 4> sides{};
    std::array<QBrush, 4> sideBrushes;
};

struct Box
{
    QSizeF size;
    std::vector<Decoration> decorations;
};

// Lays out the paragraph's lines for the room from `left` across `width`,
// its layout placed at (left, y); returns the height of its lines.
qreal layoutLines(const QTextBlock &block, qreal left, qreal width, qreal y, const Context &context);

// The space above a paragraph after one with `previous` bottom margin (none
// when it follows a box or starts its flow).
qreal spaceAbove(const QTextBlock &block, const QTextBlock &previous, const Context &context);

// Lays out a box at `x` with `width` of room, its top at y = 0.
Box layoutFrame(QTextFrame *frame, qreal x, qreal width, const Context &context);

// Whether an empty paragraph sits right before a table (or right after
// one): Qt's layout tucks such a paragraph into the table's border, so that
// it takes no room; the same is done here.
bool isEmptyBeforeTable(const QTextBlock &block, QTextFrame *next);
bool isEmptyAfterTable(const QTextBlock &block, QTextFrame *previous);

}
