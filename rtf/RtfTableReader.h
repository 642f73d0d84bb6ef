// The rows and cells of RTF tables: \trowd starts a row's definition, the
// words before each \cellx describe that cell, \itap and \intbl say how deep
// a paragraph is. A nested table's row is defined in \nesttableprops after
// its cells, so each depth has a row definition of its own.
#pragma once

#include "rtf/RtfControlWords.h"
#include "rtf/RtfDocumentBuilder.h"
#include "rtf/RtfReaderState.h"

#include <QColor>
#include <QList>

#include <optional>
#include <vector>

class RtfTableReader
{
public:
    RtfTableReader();

    // A table word in `group`; colours are the file's colour table.
    // What it loses goes to `losses`.
    void handle(const RtfControl::Entry &entry, int value, RtfReading::GroupState &group,
                const QList<std::optional<QColor>> &colours, unsigned &losses);
    // The row definition of the table at `depth`, as read so far.
    const RtfDocumentBuilder::RowDefinition &row(int depth) const;

private:
    int rowTarget(const RtfReading::GroupState &group) const;

    std::vector<RtfDocumentBuilder::RowDefinition> m_rows;
    RtfDocumentBuilder::CellDefinition m_cellEntry;
    int m_borderSide = -1; // the cell side \brdrw... describe, -1: none of ours
    // The shading of the cell being defined, mixed into its background at
    // its \cellx, as the words may come in any order.
    int m_shading = 0;
    QColor m_patternColour = Qt::black;
};
