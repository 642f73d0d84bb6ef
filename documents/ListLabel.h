// The label before a list item as the editor shows it: a bullet (disc,
// circle or square) or the item's number in the list's style, counted from
// the list's own first number where the file gave one.
#pragma once

#include <QString>

class QPaintDevice;
class QPainter;
class QPointF;
class QTextBlock;

namespace ListLabel {

// The text of a numbered item's label ("3.", "c)", "iv."); empty for a
// bulleted one.
QString text(const QTextBlock &block);

// Draws the label of the list item `block`, whose first line starts at
// `lineStart` (its baseline at `baseline`), in the painter's pen, for text
// laid out for `layoutDevice` (none: the screen).
void draw(QPainter &painter, QPaintDevice *layoutDevice, const QTextBlock &block, qreal lineStart, qreal baseline);

}
