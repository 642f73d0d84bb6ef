/*
 * Builds the row and cell definitions of RTF tables out of their control words. handle() gathers
 * one cell's words in m_cellEntry and the border and shading members, and the cell's edge closes
 * them into the row that rowTarget() picks from the group. A definition stays in its depth's slot
 * until the next \trowd for that depth clears it, so row() still gives it for later rows that
 * define nothing.
 */
#include "rtf/RtfTableReader.h"

#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QBrush>

#include <algorithm>

using RtfControl::Action;
using RtfReading::Destination;
using RtfReading::GroupState;

namespace {

// `share` (hundredths of a per cent) of the pattern colour over the cell's
// background, white where it has none; whole steps, as other readers mix it.
QColor shaded(const QBrush &background, const QColor &pattern, int share)
{
    const QColor under = background.style() == Qt::NoBrush ? QColor(Qt::white) : background.color();
    // Integer division drops the fraction: a share of 2500 with black over white gives (255 * 7500
    // + 0) / 10000 = 191 for each channel.
    const auto mix = [share](int base, int over) { return (base * (10000 - share) + over * share) / 10000; };
    return QColor(mix(under.red(), pattern.red()), mix(under.green(), pattern.green()), mix(under.blue(), pattern.blue()));
}

// A side drawn as a near style: its own word (1 + index in
// kCompoundBorders, 0 for none), to write it back.
void setCompoundBorder(QTextTableCellFormat &format, int side, int compound)
{
    // One character for each side; a cell without the property gives an empty string, which
    // resize() fills with zeros, so sides 0 to 3 can be indexed.
    QString sides = format.stringProperty(RtfFormat::CompoundBordersProperty);
    sides.resize(4, QChar(0));
    sides[side] = QChar(compound);
    if (sides.count(QChar(0)) == 4)
        format.clearProperty(RtfFormat::CompoundBordersProperty);
    else
        format.setProperty(RtfFormat::CompoundBordersProperty, sides);
}

} // namespace

RtfTableReader::RtfTableReader()
{
    // Indexed by depth: slot 1 is the outermost table's, and slot 0 stays an empty definition, as
    // rowTarget() never returns 0.
    m_rows.resize(RtfDocumentBuilder::MaxTableDepth + 1);
}

// The row definition \trowd... describes: a nested table's rows are stated
// in \nesttableprops, after their cells.
int RtfTableReader::rowTarget(const GroupState &group) const
{
    if (group.destination != Destination::NestedTableProperties)
        return 1;
    // Slot 1 belongs to the outer row, which a nested definition must not overwrite even when its
    // paragraph states too small a depth; tables beyond the limit share the last slot.
    return std::clamp(group.para.depth(), 2, RtfDocumentBuilder::MaxTableDepth);
}

const RtfDocumentBuilder::RowDefinition &RtfTableReader::row(int depth) const
{
    return m_rows[size_t(std::clamp(depth, 0, RtfDocumentBuilder::MaxTableDepth))];
}

void RtfTableReader::handle(const RtfControl::Entry &entry, int value, GroupState &group,
                            const QList<std::optional<QColor>> &colours, unsigned &losses)
{
    using namespace RtfControl;
    RtfDocumentBuilder::CellDefinition &cell = m_cellEntry;
    switch (entry.action) {
    case Action::InTable:
        group.para.inTable = true;
        break;
    case Action::Nesting:
        if (value > RtfDocumentBuilder::MaxTableDepth)
            losses |= RtfLoss::Tables; // the deeper tables' text goes into the deepest kept
        group.para.nesting = std::min(value, RtfDocumentBuilder::MaxTableDepth + 1);
        break;
    case Action::NestedTableProperties:
        group.destination = Destination::NestedTableProperties;
        break;
    case Action::RowDefaults:
        // Cells are only appended at their edge, so without this the new row's would follow the
        // old row's.
        m_rows[size_t(rowTarget(group))] = {};
        m_cellEntry = {};
        m_borderSide = -1;
        m_shading = 0;
        m_patternColour = Qt::black;
        break;
    case Action::RowValue: {
        RtfDocumentBuilder::RowDefinition &row = m_rows[size_t(rowTarget(group))];
        if (entry.argument == RowGap)
            row.gap = value;
        else if (entry.argument == RowLeft)
            row.left = value;
        else if (entry.argument == RowStyle)
            row.style = value;
        else
            row.alignment = value ? Qt::Alignment(value) : Qt::AlignLeft;
        break;
    }
    case Action::CellEdge: {
        auto &cells = m_rows[size_t(rowTarget(group))].cells;
        // Qt lays out every column of a table: a row of thousands is no table.
        if (cells.size() < 1024) {
            cell.right = value;
            if (m_shading > 0)
                cell.format.setBackground(shaded(cell.format.background(), m_patternColour, m_shading));
            cells.push_back(cell);
        }
        // Done for a cell dropped over the limit too, or its words would pass to the next one.
        m_cellEntry = {};
        m_borderSide = -1;
        m_shading = 0;
        m_patternColour = Qt::black;
        break;
    }
    case Action::CellFlag:
        switch (CellField(entry.argument)) {
        case MergeFirst: cell.mergeFirst = true; break;
        case Merged: cell.merged = true; break;
        case SpanFirst: cell.spanFirst = true; break;
        case Spanned: cell.spanned = true; break;
        case VerticalTop: cell.format.setVerticalAlignment(QTextCharFormat::AlignTop); break;
        case VerticalCentre: cell.format.setVerticalAlignment(QTextCharFormat::AlignMiddle); break;
        case VerticalBottom: cell.format.setVerticalAlignment(QTextCharFormat::AlignBottom); break;
        }
        break;
    // An index outside the colour table, or an entry without a colour, changes nothing: a
    // background set before stays.
    case Action::CellBackground:
        if (entry.argument == CellShading)
            m_shading = std::clamp(value, 0, 10000);
        else if (value < 0 || value >= colours.size() || !colours.at(value))
            break;
        else if (entry.argument == CellPatternColour)
            m_patternColour = *colours.at(value);
        else
            cell.format.setBackground(*colours.at(value));
        break;
    case Action::CellBorder:
        // The side stays chosen for the style, width and colour words that follow; a negative
        // argument chooses none, so those words leave this cell's borders alone.
        m_borderSide = entry.argument;
        if (m_borderSide >= 0) {
            // Qt numbers these properties top, bottom, left, right, so side 2 is the left. A side
            // named without further words is one pixel, solid and black.
            cell.format.setProperty(QTextFormat::TableCellTopBorder + m_borderSide, 1.0);
            cell.format.setProperty(QTextFormat::TableCellTopBorderStyle + m_borderSide,
                                    int(QTextFrameFormat::BorderStyle_Solid));
            // Automatic: black, where Qt would draw grey.
            cell.format.setProperty(QTextFormat::TableCellTopBorderBrush + m_borderSide, QBrush(Qt::black));
            setCompoundBorder(cell.format, m_borderSide, 0);
        }
        break;
    case Action::BorderStyle:
        if (m_borderSide >= 0) {
            if (entry.argument < 0)
                cell.format.setProperty(QTextFormat::TableCellTopBorder + m_borderSide, 0.0);
            // A negative argument means no border. Otherwise the low byte is Qt's border style and
            // the bits above it the compound word: 0x0204 would give style 4 (double) and word 2.
            const int style = entry.argument < 0 ? int(QTextFrameFormat::BorderStyle_None) : entry.argument & 0xff;
            cell.format.setProperty(QTextFormat::TableCellTopBorderStyle + m_borderSide, style);
            setCompoundBorder(cell.format, m_borderSide, entry.argument < 0 ? 0 : entry.argument >> 8);
        }
        break;
    case Action::BorderWidth:
        // A width that follows "no border" is ignored, or it would undo the zero set there.
        if (m_borderSide >= 0
            && cell.format.intProperty(QTextFormat::TableCellTopBorderStyle + m_borderSide)
                   != QTextFrameFormat::BorderStyle_None)
            cell.format.setProperty(QTextFormat::TableCellTopBorder + m_borderSide, RtfFormat::pixelsOfTwips(value));
        break;
    case Action::BorderColour:
        if (m_borderSide >= 0 && value < colours.size() && colours.at(value))
            cell.format.setProperty(QTextFormat::TableCellTopBorderBrush + m_borderSide, QBrush(*colours.at(value)));
        break;
    default:
        break;
    }
}
