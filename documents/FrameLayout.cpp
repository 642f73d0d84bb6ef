#include "documents/FrameLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QtMath>

#include <algorithm>
#include <limits>

namespace FrameLayout {

namespace {

qreal indentOf(const QTextBlock &block, const Context &context)
{
    const QTextBlockFormat format = block.blockFormat();
    qreal indent = format.indent();
    if (const QTextList *list = block.textList())
        indent += list->format().indent();
    return indent == 0 ? 0 : indent * context.scale * context.document->indentWidth();
}

// Each line's height by the paragraph's rule (single, fixed, at least,
// proportional), as Qt's layout reckons it: how far the next line starts,
// where this one is drawn, and where the paragraph's bottom can be.
struct LineSpacing
{
    qreal advance = 0;
    qreal shiftUp = 0;
    qreal bottom = 0;
};

LineSpacing spacingOf(const QTextBlockFormat &format, const QTextLine &line, qreal scale)
{
    LineSpacing spacing;
    const qreal raw = qCeil(line.ascent() + line.descent() + line.leading());
    spacing.advance = format.lineHeight(raw, scale);
    spacing.bottom = format.lineHeight(line.height(), scale);
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
        spacing.shiftUp = line.ascent() + qMax(line.leading(), qreal(0)) - spacing.advance * 4 / 5;
    else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight)
        spacing.shiftUp = line.height() - spacing.advance;
    return spacing;
}

struct Flow
{
    qreal y = 0;
    qreal minimumWidth = 0;
    qreal maximumWidth = 0;
};

Flow layoutFlow(QTextFrame::iterator it, qreal x, qreal width, qreal y, const Context &context, Box &box);

// A table: columns by their width constraints, then each row as high as its
// tallest cell.
struct Widths
{
    qreal used = 0;    // the width taken
    qreal minimum = 0; // the least it could take
    qreal maximum = 0; // the most it would take, nothing wrapped
};

qreal layoutTable(QTextTable *table, qreal x, qreal width, qreal top, const Context &context, Box &box,
                  Widths *usedWidth)
{
    const QTextTableFormat format = table->format();
    const int rows = table->rows();
    const int columns = table->columns();
    const qreal border = format.border();
    const qreal spacing = format.cellSpacing() * context.scale;
    const qreal padding = format.cellPadding() * context.scale;
    const qreal left = format.leftMargin() + border + format.padding();
    const qreal topEdge = format.topMargin() + border + format.padding();
    auto paddingOf = [&](const QTextTableCellFormat &cell, int property) {
        return cell.hasProperty(property) ? cell.doubleProperty(property) * context.scale : padding;
    };

    QList<QTextLength> constraints = format.columnWidthConstraints();
    constraints.resize(columns);
    qreal remaining = width - columns * 2 * border - (columns - 1) * spacing - 2 * spacing;
    const qreal initial = remaining;

    std::vector<qreal> widths(columns, 0), minimum(columns, 1), maximum(columns, 0);
    // What each cell needs at least and would take at most, laid out unbroken.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            const qreal sides = paddingOf(cf, QTextFormat::TableCellLeftPadding)
                                + paddingOf(cf, QTextFormat::TableCellRightPadding);
            Box scratch;
            const Flow flow = layoutFlow(cell.begin(), 0, std::numeric_limits<int>::max() / 256, 0, context, scratch);
            const int span = cell.columnSpan();
            for (int k = 0; k < span && c + k < columns; ++k) {
                minimum[c + k] = qMax(minimum[c + k], (flow.minimumWidth + sides) / span);
                maximum[c + k] = qMax(maximum[c + k], (flow.maximumWidth + sides) / span);
            }
        }
    }
    qreal percentage = 0;
    int variable = 0;
    qreal totalMinimum = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength &length = constraints.at(c);
        if (length.type() == QTextLength::FixedLength) {
            minimum[c] = widths[c] = qMax(length.rawValue() * context.scale, minimum[c]);
            remaining -= widths[c];
        } else if (length.type() == QTextLength::PercentageLength) {
            percentage += length.rawValue();
        } else {
            ++variable;
            widths[c] = minimum[c];
            remaining -= minimum[c];
        }
        totalMinimum += minimum[c];
    }
    if (percentage > 0) {
        const qreal share = initial * percentage / 100;
        qreal minimumAfter = totalMinimum;
        for (int c = 0; c < columns; ++c) {
            minimumAfter -= minimum[c];
            if (constraints.at(c).type() != QTextLength::PercentageLength)
                continue;
            const qreal w = share * constraints.at(c).rawValue() / percentage;
            widths[c] = w >= minimum[c] ? qBound(minimum[c], w, qMax(minimum[c], remaining - minimumAfter)) : minimum[c];
            remaining -= widths[c];
        }
    }
    if (variable > 0 && remaining > 0) {
        for (int c = 0; c < columns; ++c) {
            if (constraints.at(c).type() != QTextLength::VariableLength)
                continue;
            const qreal grow = qMin(qMax(qreal(0), maximum[c] - widths[c]), remaining);
            widths[c] += grow;
            remaining -= grow;
        }
        if (remaining > 0 && format.width().type() != QTextLength::VariableLength) {
            for (int c = 0; c < columns; ++c)
                if (constraints.at(c).type() == QTextLength::VariableLength)
                    widths[c] += remaining / variable;
        }
    }

    std::vector<qreal> columnAt(columns);
    columnAt[0] = left + spacing + border;
    for (int c = 1; c < columns; ++c)
        columnAt[c] = columnAt[c - 1] + widths[c - 1] + 2 * border + spacing;
    auto cellWidth = [&](int c, int span) {
        const int last = std::min(columns, c + span) - 1;
        return columnAt[last] + widths[last] - columnAt[c];
    };

    std::vector<qreal> rowAt(rows), heights(rows, 0);
    // Cells spanning rows grow only the last row they span.
    std::vector<qreal> spanned(columns, 0);
    struct Placed
    {
        QTextTableCell cell;
        qreal contentHeight;
        size_t decoration; // the cell's background and border in box.decorations
    };
    std::vector<Placed> placed;
    for (int r = 0; r < rows; ++r) {
        rowAt[r] = r == 0 ? topEdge + spacing + border : rowAt[r - 1] + heights[r - 1] + 2 * border + spacing;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.column() != c)
                continue;
            if (cell.row() != r) {
                if (cell.row() + cell.rowSpan() - 1 == r)
                    heights[r] = qMax(heights[r], spanned[c]);
                continue;
            }
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            const qreal padTop = paddingOf(cf, QTextFormat::TableCellTopPadding);
            const qreal padBottom = paddingOf(cf, QTextFormat::TableCellBottomPadding);
            const qreal padLeft = paddingOf(cf, QTextFormat::TableCellLeftPadding);
            const qreal padRight = paddingOf(cf, QTextFormat::TableCellRightPadding);
            const qreal cellLeft = x + columnAt[c];
            const qreal contentWidth = cellWidth(c, cell.columnSpan()) - padLeft - padRight;
            Box inner;
            const Flow flow = layoutFlow(cell.begin(), cellLeft + padLeft, contentWidth, top + rowAt[r] + padTop,
                                         context, inner);
            const qreal contentHeight = flow.y - (top + rowAt[r] + padTop);
            const qreal height = contentHeight + padTop + padBottom;
            if (cell.rowSpan() > 1)
                spanned[c] = height;
            else
                heights[r] = qMax(heights[r], height);
            placed.push_back({cell, contentHeight, box.decorations.size()});
            // The cell's background goes under what its nested boxes draw.
            Decoration back;
            back.rect = QRectF(cellLeft, top + rowAt[r], cellWidth(c, cell.columnSpan()), 0);
            back.fill = cf.background();
            back.border = border;
            back.borderBrush = format.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::darkGray) : format.borderBrush();
            for (int side = 0; side < 4; ++side) {
                back.sides[side] = cf.doubleProperty(QTextFormat::TableCellTopBorder + side) * context.scale;
                back.sideBrushes[side] = cf.brushProperty(QTextFormat::TableCellTopBorderBrush + side);
                if (back.sideBrushes[side].style() == Qt::NoBrush)
                    back.sideBrushes[side] = QBrush(Qt::black);
            }
            box.decorations.push_back(back);
            box.decorations.insert(box.decorations.end(), inner.decorations.begin(), inner.decorations.end());
        }
        if (r + 1 < rows) {
            for (int c = 0; c < columns; ++c)
                spanned[c] = qMax(qreal(0), spanned[c] - (heights[r] + 2 * border + spacing));
        }
    }
    // Cell rectangles now that the rows are known, and cells aligned to the
    // middle or bottom of their row moved down.
    for (const Placed &p : placed) {
        const int r = p.cell.row();
        const int last = std::min(rows, r + p.cell.rowSpan()) - 1;
        box.decorations[p.decoration].rect.setHeight(rowAt[last] + heights[last] - rowAt[r]);
    }
    for (const Placed &p : placed) {
        const int align = p.cell.format().verticalAlignment();
        if (align != QTextCharFormat::AlignMiddle && align != QTextCharFormat::AlignBottom)
            continue;
        const QTextTableCellFormat cf = p.cell.format().toTableCellFormat();
        const int r = p.cell.row();
        const int last = std::min(rows, r + p.cell.rowSpan()) - 1;
        const qreal room = rowAt[last] + heights[last] - rowAt[r]
                           - paddingOf(cf, QTextFormat::TableCellTopPadding)
                           - paddingOf(cf, QTextFormat::TableCellBottomPadding) - p.contentHeight;
        const qreal shift = align == QTextCharFormat::AlignMiddle ? room / 2 : room;
        if (shift <= 0)
            continue;
        for (QTextBlock b = context.document->findBlock(p.cell.firstPosition());
             b.isValid() && b.position() <= p.cell.lastPosition(); b = b.next())
            b.layout()->setPosition(b.layout()->position() + QPointF(0, shift));
    }
    if (border > 0) {
        Decoration outline;
        const qreal right = columnAt[columns - 1] + widths[columns - 1] + border + spacing + border;
        const qreal bottom = rowAt[rows - 1] + heights[rows - 1] + border + spacing + border;
        const qreal outer = format.leftMargin();
        outline.rect = QRectF(x + outer + border / 2, top + format.topMargin() + border / 2,
                              right - outer - border, bottom - format.topMargin() - border);
        outline.border = border;
        outline.borderBrush = format.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::darkGray) : format.borderBrush();
        box.decorations.insert(box.decorations.begin(), outline);
    }
    const qreal ends = format.padding() + border + format.rightMargin();
    usedWidth->used = columnAt[columns - 1] + widths[columns - 1] + border + spacing + ends;
    usedWidth->minimum = usedWidth->maximum = columnAt[0] + ends - border;
    for (int c = 0; c < columns; ++c) {
        const bool fixed = constraints.at(c).type() == QTextLength::FixedLength;
        usedWidth->minimum += minimum[c] + 2 * border + spacing;
        usedWidth->maximum += (fixed ? widths[c] : qMax(minimum[c], maximum[c])) + 2 * border + spacing;
    }
    return rowAt[rows - 1] + heights[rows - 1] + border + spacing + format.padding() + border
           + format.bottomMargin();
}

// Any box: a table, or a frame with its margins, border, padding and
// background around the flow inside it.
qreal layoutBox(QTextFrame *frame, qreal x, qreal room, qreal top, const Context &context, Box &box,
                Widths *usedWidth)
{
    const QTextFrameFormat format = frame->frameFormat();
    qreal width = format.width().value(qMax(qreal(0), room));
    if (format.width().type() == QTextLength::FixedLength)
        width *= context.scale;
    const qreal sides = 2 * (format.border() + format.padding());
    const qreal contents = width - sides - format.leftMargin() - format.rightMargin();
    if (auto *table = qobject_cast<QTextTable *>(frame))
        return layoutTable(table, x, contents, top, context, box, usedWidth);

    Box inner;
    const qreal innerLeft = x + format.leftMargin() + format.border() + format.padding();
    const qreal innerTop = top + format.topMargin() + format.border() + format.padding();
    const Flow flow = layoutFlow(frame->begin(), innerLeft, contents, innerTop, context, inner);
    qreal height = flow.y - top + format.border() + format.padding() + format.bottomMargin();
    // A frame of a fixed height keeps it, whatever it holds.
    if (format.height().type() == QTextLength::FixedLength)
        height = format.height().rawValue();
    Decoration decoration;
    decoration.rect = QRectF(x + format.leftMargin(), top + format.topMargin(),
                             width - format.leftMargin() - format.rightMargin(),
                             height - format.topMargin() - format.bottomMargin());
    decoration.fill = format.background();
    decoration.border = format.border();
    decoration.borderBrush = format.borderBrush().style() == Qt::NoBrush ? QBrush(Qt::darkGray) : format.borderBrush();
    box.decorations.push_back(decoration);
    box.decorations.insert(box.decorations.end(), inner.decorations.begin(), inner.decorations.end());
    usedWidth->used = width;
    usedWidth->minimum = flow.minimumWidth + sides + format.leftMargin() + format.rightMargin();
    usedWidth->maximum = flow.maximumWidth + sides + format.leftMargin() + format.rightMargin();
    return height;
}

Flow layoutFlow(QTextFrame::iterator it, qreal x, qreal width, qreal y, const Context &context, Box &box)
{
    Flow flow;
    flow.y = y;
    QTextBlock previous; // the block just before, when the item before was one
    QTextFrame *previousFrame = nullptr;
    qreal previousRight = 0; // where the box just before ends
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            Widths widths;
            Box inner;
            const qreal height = layoutBox(child, x, width, flow.y, context, inner, &widths);
            const qreal used = widths.used;
            qreal shift = 0;
            if (auto *table = qobject_cast<QTextTable *>(child); table && used < width) {
                const Qt::Alignment align = table->format().alignment() & Qt::AlignHorizontal_Mask;
                if (align & Qt::AlignRight)
                    shift = width - used;
                else if (align & Qt::AlignHCenter)
                    shift = (width - used) / 2;
            }
            if (shift != 0) {
                // Laid out at the left edge; moved as a whole.
                for (Decoration &d : inner.decorations)
                    d.rect.translate(shift, 0);
                for (QTextBlock b = context.document->findBlock(child->firstPosition());
                     b.isValid() && b.position() <= child->lastPosition(); b = b.next())
                    b.layout()->setPosition(b.layout()->position() + QPointF(shift, 0));
            }
            box.decorations.insert(box.decorations.end(), inner.decorations.begin(), inner.decorations.end());
            flow.y += height;
            previousRight = x + shift + used;
            flow.minimumWidth = qMax(flow.minimumWidth, widths.minimum);
            flow.maximumWidth = qMax(flow.maximumWidth, widths.maximum);
            previous = QTextBlock();
            previousFrame = child;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isVisible()) {
            previous = block;
            previousFrame = nullptr;
            continue;
        }
        auto next = it;
        ++next;
        QTextFrame *nextFrame = next.atEnd() ? nullptr : next.currentFrame();
        const qreal space = spaceAbove(block, previous, context);
        const qreal lines = layoutLines(block, x, width, flow.y + space, context);
        QTextLayout *layout = block.layout();
        if (isEmptyBeforeTable(block, nextFrame)) {
            flow.y += qMax(previous.isValid() ? previous.blockFormat().bottomMargin() : 0.0,
                           block.blockFormat().topMargin());
        } else if (isEmptyAfterTable(block, previousFrame)) {
            layout->setPosition(QPointF(previousRight, flow.y - lines));
        } else {
            flow.y += space + lines;
        }
        const QTextBlockFormat format = block.blockFormat();
        const qreal margins = format.leftMargin() + format.rightMargin() + indentOf(block, context);
        flow.minimumWidth = qMax(flow.minimumWidth, layout->minimumWidth() + margins);
        flow.maximumWidth = qMax(flow.maximumWidth, layout->maximumWidth() + margins);
        previous = block;
        previousFrame = nullptr;
    }
    return flow;
}

} // namespace

bool isEmptyBeforeTable(const QTextBlock &block, QTextFrame *next)
{
    const QTextBlockFormat format = block.blockFormat();
    return qobject_cast<QTextTable *>(next) && block.length() == 1
           && !format.hasProperty(QTextFormat::PageBreakPolicy) && !format.hasProperty(QTextFormat::BackgroundBrush)
           && next->firstPosition() == block.position() + 1;
}

bool isEmptyAfterTable(const QTextBlock &block, QTextFrame *previous)
{
    return qobject_cast<QTextTable *>(previous) && block.length() == 1
           && previous->lastPosition() == block.position() - 1;
}

qreal spaceAbove(const QTextBlock &block, const QTextBlock &previous, const Context &context)
{
    if (!previous.isValid())
        return 0;
    const qreal margin = qMax(block.blockFormat().topMargin(), previous.blockFormat().bottomMargin());
    return margin > 0 ? margin * context.scale : margin;
}

qreal layoutLines(const QTextBlock &block, qreal left, qreal width, qreal y, const Context &context)
{
    QTextLayout *layout = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection direction = block.textDirection();
    QTextOption option = context.document->defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment align = option.alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        align = format.alignment();
    if (direction == Qt::RightToLeft && !(align & Qt::AlignAbsolute)) {
        if (align & Qt::AlignLeft)
            align = (align & ~Qt::AlignLeft) | Qt::AlignRight;
        else if (align & Qt::AlignRight)
            align = (align & ~Qt::AlignRight) | Qt::AlignLeft;
    }
    option.setAlignment(align);
    if (format.nonBreakableLines() || context.document->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);

    const qreal indent = indentOf(block, context);
    const qreal leftEdge = format.leftMargin() + (direction == Qt::RightToLeft ? 0 : indent);
    const qreal rightEdge = format.rightMargin() + (direction == Qt::RightToLeft ? indent : 0);
    const qreal lineWidth = qMax(qreal(0), width - leftEdge - rightEdge);
    layout->setPosition(QPointF(left, y));

    qreal at = 0;
    qreal bottom = 0;
    bool first = true;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        qreal lineLeft = leftEdge;
        qreal room = lineWidth;
        if (first) {
            if (direction == Qt::LeftToRight)
                lineLeft += format.textIndent();
            room -= format.textIndent();
            first = false;
        }
        line.setLineWidth(qMax(qreal(0), room));
        const LineSpacing spacing = spacingOf(format, line, context.scale);
        line.setPosition(QPointF(lineLeft, at - spacing.shiftUp));
        bottom = at + spacing.bottom;
        at += spacing.advance;
    }
    layout->endLayout();
    return qMax(at, bottom);
}

Box layoutFrame(QTextFrame *frame, qreal x, qreal width, const Context &context)
{
    Box box;
    Widths widths;
    const qreal height = layoutBox(frame, x, width, 0, context, box, &widths);
    box.size = QSizeF(widths.used, height);
    return box;
}

}
