#include "rtf/RtfDocumentBuilder.h"

#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <QVariant>

#include <algorithm>
#include <atomic>

// A table being read: rows of cells, each cell a list of paragraphs and
// nested tables, put into the document when the table ends.
struct RtfDocumentBuilder::Table
{
    struct Run
    {
        QString text;
        QTextCharFormat format;
    };
    struct Item
    {
        QTextBlockFormat block;
        QTextCharFormat mark;
        int list = -1;
        std::vector<Run> runs;
        std::unique_ptr<Table> table; // a nested table in place of a paragraph
    };
    struct Cell
    {
        std::vector<Item> items;
    };
    struct Row
    {
        std::vector<Cell> cells;
        RowDefinition definition;
    };

    // The paragraph that takes the next text of the cell being read.
    Item &paragraph(const QTextBlockFormat &block, const QTextCharFormat &mark)
    {
        if (!paragraphOpen) {
            cell.items.emplace_back();
            cell.items.back().block = block;
            cell.items.back().mark = mark;
            paragraphOpen = true;
        }
        return cell.items.back();
    }

    bool cellHasContent() const { return paragraphOpen || !cell.items.empty(); }

    std::vector<Row> rows;
    Row current;
    Cell cell;
    bool paragraphOpen = false;
};

namespace {

// RTF states lengths in twips; cells whose edges differ by less than this
// are read as one column, as word processors do.
constexpr int kEdgeTolerance = 20;
// A row that states fewer edges than it has cells: each extra cell this wide.
constexpr int kDefaultCellWidth = 1440;
// Beyond this many distinct edges a grid is no help: cells keep their order.
constexpr int kMaxGridColumns = 256;

// The characters QTextCursor::insertText starts a new paragraph at.
bool endsBlock(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1);
}

// What a character costs the layout, in ordinary characters: one that no
// font draws (a control character, NUL bytes of a broken file) makes Qt search
// the fonts for it, every time the block is laid out.
int layoutWeight(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t') || (u >= 0x7f && u < 0xa0) ? 4 : 1;
}

// How a block that goes on with a paragraph looks: no first-line indent, no
// space or page break before it, no list item of its own (it would count as
// one), the rest as the paragraph's.
QTextBlockFormat continuationFormat(QTextBlockFormat format)
{
    format.clearProperty(QTextFormat::ObjectIndex);
    format.clearProperty(QTextFormat::TextIndent);
    format.clearProperty(QTextFormat::BlockTopMargin);
    format.clearProperty(QTextFormat::PageBreakPolicy);
    return format;
}

// How far back from a full block a space is looked for to end it at.
constexpr qsizetype SpaceSearch = 256;

// Where one cell of the file lands in the Qt grid.
struct Placed
{
    RtfDocumentBuilder::Table::Cell *cell = nullptr;
    RtfDocumentBuilder::CellDefinition definition;
    int right = 0;
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    bool covered = false; // merged into the cell above
};

bool hasText(const RtfDocumentBuilder::Table::Cell &cell)
{
    return std::any_of(cell.items.begin(), cell.items.end(), [](const auto &item) {
        return item.table || std::any_of(item.runs.begin(), item.runs.end(),
                                         [](const auto &run) { return !run.text.isEmpty(); });
    });
}

void moveContent(RtfDocumentBuilder::Table::Cell &from, RtfDocumentBuilder::Table::Cell &to)
{
    if (!hasText(from))
        return;
    for (auto &item : from.items)
        to.items.push_back(std::move(item));
    from.items.clear();
}

// A block after a table Qt made by splitting the one the table went into:
// it must not carry that block's list along.
void leaveList(QTextCursor &cursor)
{
    if (QTextList *list = cursor.currentList())
        list->remove(cursor.block());
}

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument &document)
    : m_document(document), m_undoWasEnabled(document.isUndoRedoEnabled())
{
    m_document.setUndoRedoEnabled(false);
    m_document.clear();
    // What the readers noted about the previous content goes with it.
    for (const QByteArray &name : m_document.dynamicPropertyNames()) {
        if (name.startsWith("skribolo"))
            m_document.setProperty(name.constData(), QVariant());
    }
    RtfLoss::store(m_document, RtfLoss::None);
    m_cursor = QTextCursor(&m_document);
    m_cursor.beginEditBlock();
}

RtfDocumentBuilder::~RtfDocumentBuilder()
{
    if (!m_finished) {
        m_cursor.endEditBlock();
        m_document.setUndoRedoEnabled(m_undoWasEnabled);
    }
}

int RtfDocumentBuilder::addList(const QTextListFormat &format)
{
    ListChain chain;
    chain.format = format;
    m_lists.push_back(chain);
    return int(m_lists.size() - 1);
}

namespace {

// Qt marks every paragraph of a list changed whenever one joins it, so a list
// of n paragraphs costs n * n to build: a document with one long bulleted list
// loads in a time that grows with the square of its length. A bulleted list
// looks the same cut into parts, so it is cut where other paragraphs
// interrupt it once its part has this many; a numbered one is never cut, as
// Qt would number each part from 1.
constexpr int ListPartItems = 64;

bool isBulleted(const QTextListFormat &format)
{
    const QTextListFormat::Style style = format.style();
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
        || style == QTextListFormat::ListSquare;
}

int nextChain()
{
    static std::atomic<int> chains{0};
    return ++chains;
}

} // namespace

void RtfDocumentBuilder::joinList(const QTextBlock &block, int list)
{
    if (list < 0 || size_t(list) >= m_lists.size())
        return;
    ListChain &chain = m_lists[size_t(list)];
    const int number = block.blockNumber();
    const bool interrupted = chain.lastBlock >= 0 && number != chain.lastBlock + 1;
    if (chain.current && interrupted && chain.items >= ListPartItems && isBulleted(chain.format)) {
        if (!chain.format.hasProperty(RtfFormat::ListChainProperty)) {
            chain.format.setProperty(RtfFormat::ListChainProperty, nextChain());
            chain.current->setFormat(chain.format);
        }
        chain.current = nullptr;
    }
    if (!chain.current) {
        chain.current = QTextCursor(block).createList(chain.format);
        chain.items = 0;
    } else {
        chain.current->add(block);
    }
    ++chain.items;
    chain.lastBlock = number;
}

void RtfDocumentBuilder::startPendingParagraph(const QTextBlockFormat &blockFormat,
                                               const QTextCharFormat &format)
{
    m_cursor.insertBlock(blockFormat, format);
    m_blockFollowsTable = false;
    m_breakPending = false;
    m_blockHasText = false;
    m_blockLength = 0;
    m_blockRuns = 0;
    m_pieces = 0;
}

void RtfDocumentBuilder::continueParagraph(const QTextBlockFormat &blockFormat, const QTextCharFormat &format)
{
    m_cursor.insertBlock(continuationFormat(blockFormat), format);
    m_cursor.block().setUserState(RtfFormat::ContinuedState);
    m_blockLength = 0;
    m_blockRuns = 0;
    ++m_pieces;
}

// The paragraph's format on its first block, and what its continuations
// show; the first block, which a list numbers, is returned.
QTextBlock RtfDocumentBuilder::setParagraphFormat(const QTextBlockFormat &blockFormat)
{
    QTextBlock block = m_cursor.block();
    if (m_pieces > 0) {
        const QTextBlockFormat continuation = continuationFormat(blockFormat);
        for (int i = 0; i < m_pieces; ++i, block = block.previous())
            QTextCursor(block).setBlockFormat(continuation);
    }
    QTextCursor(block).setBlockFormat(blockFormat);
    return block;
}

// Entering a table with the body paragraph being read: its first words
// came before it said it is in a table (\intbl), and they go into the cell
// with the rest.
void RtfDocumentBuilder::enterCellDepth(int depth, const QTextBlockFormat &blockFormat, const QTextCharFormat &format)
{
    if (depth <= 0 || !m_tables.empty() || m_breakPending || !m_blockHasText) {
        enterDepth(depth);
        return;
    }
    QTextBlock first = m_cursor.block();
    for (int i = 0; i < m_pieces; ++i)
        first = first.previous();
    std::vector<Table::Run> carried;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            carried.push_back({it.fragment().text(), it.fragment().charFormat()});
    }
    // After a paragraph the block goes with its text; a block that opens the
    // document or follows a table stays, as closing a table leaves it.
    const bool afterParagraph = first.previous().isValid() && !m_blockFollowsTable;
    // Qt keeps the block the cut ends in, a continuation where the
    // paragraph went on in several: it takes back the format and state of
    // the block meant to stay.
    const QTextBlock staying = afterParagraph ? first.previous() : first;
    const QTextBlockFormat stayingFormat = staying.blockFormat();
    const QTextCharFormat stayingMark = staying.charFormat();
    const int stayingState = staying.userState();
    QTextCursor cut(&m_document);
    cut.setPosition(afterParagraph ? first.position() - 1 : first.position());
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    m_cursor.movePosition(QTextCursor::End);
    m_cursor.setBlockFormat(stayingFormat);
    m_cursor.setBlockCharFormat(stayingMark);
    m_cursor.block().setUserState(stayingState);
    m_breakPending = afterParagraph;
    m_blockHasText = afterParagraph;
    m_blockLength = 0;
    m_blockRuns = 0;
    m_pieces = 0;
    enterDepth(depth);
    m_tables.back()->paragraph(blockFormat, format).runs = std::move(carried);
}

void RtfDocumentBuilder::insertText(const QString &text, const QTextCharFormat &format,
                                    const QTextBlockFormat &blockFormat, int depth)
{
    if (text.isEmpty())
        return;
    enterCellDepth(depth, blockFormat, format);
    if (!m_tables.empty()) {
        auto &runs = m_tables.back()->paragraph(blockFormat, format).runs;
        if (!runs.empty() && runs.back().format == format)
            runs.back().text += text;
        else
            runs.push_back({text, format});
        return;
    }
    if (m_breakPending)
        startPendingParagraph(blockFormat, format);
    m_blockHasText = true;
    if (m_blockRuns >= RtfFormat::PieceRuns && m_blockLength > 0)
        continueParagraph(blockFormat, format);
    ++m_blockRuns;
    const qsizetype size = text.size();
    for (qsizetype start = 0; start < size;) {
        // The text up to the next block end, or as much as fills the block.
        qsizetype end = start;
        qsizetype length = m_blockLength;
        while (end < size && !endsBlock(text.at(end))) {
            const int weight = layoutWeight(text.at(end));
            if (length + weight > RtfFormat::PieceLength)
                break;
            length += weight;
            ++end;
        }
        if (end < size && endsBlock(text.at(end))) {
            qsizetype after = end + 1;
            if (text.at(end) == u'\r' && after < size && text.at(after) == u'\n')
                ++after; // one line end, as QTextCursor counts it
            m_cursor.insertText(text.mid(start, after - start), format);
            m_blockLength = 0;
            m_blockRuns = 1;
            m_pieces = 0;
            start = after;
            continue;
        }
        if (end == size) {
            m_cursor.insertText(start == 0 ? text : text.mid(start), format);
            m_blockLength = length;
            return;
        }
        // The block is full: it ends after a space near its end, else here,
        // but never inside a surrogate pair.
        qsizetype cut = end;
        for (qsizetype i = end - 1; i >= qMax(start, end - SpaceSearch); --i) {
            if (text.at(i) == u' ') {
                cut = i + 1;
                break;
            }
        }
        if (cut > start && text.at(cut - 1).isHighSurrogate())
            --cut;
        if (cut > start)
            m_cursor.insertText(text.mid(start, cut - start), format);
        continueParagraph(blockFormat, format);
        start = cut;
    }
}

void RtfDocumentBuilder::endParagraph(const QTextBlockFormat &blockFormat,
                                      const QTextCharFormat &markFormat, int depth, int list)
{
    enterCellDepth(depth, blockFormat, markFormat);
    if (!m_tables.empty()) {
        Table &table = *m_tables.back();
        Table::Item &paragraph = table.paragraph(blockFormat, markFormat);
        paragraph.block = blockFormat;
        if (paragraph.runs.empty())
            paragraph.mark = markFormat;
        paragraph.list = list;
        table.paragraphOpen = false;
        return;
    }
    QTextBlock first;
    if (m_breakPending) {
        startPendingParagraph(blockFormat, markFormat);
        first = m_cursor.block();
    } else {
        first = setParagraphFormat(blockFormat);
    }
    if (!m_blockHasText)
        m_cursor.setBlockCharFormat(markFormat);
    joinList(first, list);
    m_breakPending = true;
}

void RtfDocumentBuilder::endCell(const QTextBlockFormat &blockFormat, const QTextCharFormat &markFormat,
                                 int depth, int list)
{
    depth = std::max(depth, 1);
    if (depth > MaxTableDepth) {
        endParagraph(blockFormat, markFormat, depth, list);
        return;
    }
    // The cell's last paragraph ends with it, even an empty one.
    endParagraph(blockFormat, markFormat, depth, list);
    Table &table = *m_tables.back();
    table.current.cells.push_back(std::move(table.cell));
    table.cell = {};
}

void RtfDocumentBuilder::endRow(int depth, const RowDefinition &row)
{
    depth = std::max(depth, 1);
    if (depth > MaxTableDepth)
        return;
    enterDepth(depth);
    Table &table = *m_tables.back();
    if (table.cellHasContent()) { // text after the last \cell is a cell of its own
        table.paragraphOpen = false;
        table.current.cells.push_back(std::move(table.cell));
        table.cell = {};
    }
    if (table.current.cells.empty())
        return;
    table.current.definition = row;
    table.rows.push_back(std::move(table.current));
    table.current = {};
}

void RtfDocumentBuilder::enterDepth(int depth)
{
    depth = std::clamp(depth, 0, MaxTableDepth);
    while (int(m_tables.size()) > depth)
        closeTable();
    while (int(m_tables.size()) < depth)
        m_tables.push_back(std::make_unique<Table>());
}

void RtfDocumentBuilder::closeTable()
{
    std::unique_ptr<Table> table = std::move(m_tables.back());
    m_tables.pop_back();
    // A row whose \row never came still holds what was read.
    if (table->cellHasContent()) {
        table->paragraphOpen = false;
        table->current.cells.push_back(std::move(table->cell));
    }
    if (!table->current.cells.empty()) {
        if (!table->rows.empty())
            table->current.definition = table->rows.back().definition;
        table->rows.push_back(std::move(table->current));
    }
    if (table->rows.empty())
        return;

    if (!m_tables.empty()) {
        Table &parent = *m_tables.back();
        parent.paragraphOpen = false;
        parent.cell.items.emplace_back();
        parent.cell.items.back().table = std::move(table);
        return;
    }
    // The paragraph before the table has ended, or the table opens the
    // document: either way it goes after the current block.
    emitTable(*table, m_cursor);
    m_cursor.movePosition(QTextCursor::End);
    leaveList(m_cursor);
    m_blockFollowsTable = true;
    m_breakPending = false;
    m_blockHasText = false;
    m_blockLength = 0;
    m_pieces = 0;
}

void RtfDocumentBuilder::emitTable(Table &table, QTextCursor &cursor)
{
    // Cells merged into the one before them (\clmrg) widen it.
    std::vector<std::vector<Placed>> rows(table.rows.size());
    std::vector<int> edges;
    int left = INT_MAX;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        Table::Row &row = table.rows[r];
        const auto &definitions = row.definition.cells;
        left = std::min(left, row.definition.left);
        int previous = row.definition.left;
        for (size_t c = 0; c < row.cells.size(); ++c) {
            // An empty \cell past the row's definition (LibreOffice writes one
            // after a row holding a nested table) is no cell.
            if (c >= definitions.size() && !definitions.empty() && !hasText(row.cells[c]))
                continue;
            CellDefinition definition = c < definitions.size() ? definitions[c] : CellDefinition{};
            if (c >= definitions.size()) {
                // Cells the row does not define share the room left before
                // the furthest edge a file may state, so that ours reads back.
                const int remaining = int(row.cells.size() - c);
                const int room = (RtfFormat::LargestCellEdge - kEdgeTolerance - previous) / remaining;
                definition.right = previous + std::clamp(room, 1, kDefaultCellWidth);
            }
            const int right = std::max(definition.right, previous + 1);
            previous = right;
            if (definition.merged && !rows[r].empty()) {
                rows[r].back().right = right;
                moveContent(row.cells[c], *rows[r].back().cell);
                continue;
            }
            Placed placed;
            placed.cell = &row.cells[c];
            placed.definition = definition;
            placed.right = right;
            placed.row = int(r);
            rows[r].push_back(placed);
            edges.push_back(right);
        }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<int> grid;
    for (int edge : edges) {
        if (grid.empty() || edge - grid.back() >= kEdgeTolerance)
            grid.push_back(edge);
    }
    const bool useGrid = grid.size() <= size_t(kMaxGridColumns);

    // Columns from the edges; rows too short for the grid leave cells empty.
    int columns = 1;
    for (auto &row : rows) {
        int column = 0;
        for (Placed &placed : row) {
            placed.column = column;
            int last = column;
            if (useGrid) {
                const auto at = std::lower_bound(grid.begin(), grid.end(), placed.right - kEdgeTolerance + 1);
                last = std::max(column, int(at - grid.begin()));
            }
            placed.columnSpan = last - column + 1;
            column = last + 1;
        }
        columns = std::max(columns, column);
    }

    // Cells continuing the one above (\clvmrg) make it span their row.
    std::vector<Placed *> above(size_t(columns), nullptr);
    for (auto &row : rows) {
        std::vector<Placed *> next(size_t(columns), nullptr);
        for (Placed &placed : row) {
            Placed *top = above[size_t(placed.column)];
            if (placed.definition.spanned && top && top->columnSpan == placed.columnSpan) {
                ++top->rowSpan;
                placed.covered = true;
                moveContent(*placed.cell, *top->cell);
                next[size_t(placed.column)] = top;
            } else if (placed.definition.spanFirst) {
                next[size_t(placed.column)] = &placed;
            }
        }
        above = std::move(next);
    }

    QTextTableFormat format;
    format.setBorderCollapse(true);
    format.setBorder(0);
    format.setCellSpacing(0);
    const RowDefinition &first = table.rows.front().definition;
    if (first.gap >= 0)
        format.setCellPadding(RtfFormat::pixelsOfTwips(first.gap));
    format.setAlignment(first.alignment);
    if (first.style >= 0)
        format.setProperty(RtfFormat::TableStyleProperty, first.style);
    if (useGrid && !grid.empty()) {
        QList<QTextLength> widths;
        int previous = left == INT_MAX ? 0 : left;
        for (size_t c = 0; c < size_t(columns); ++c) {
            const int edge = c < grid.size() ? grid[c] : previous + kDefaultCellWidth;
            widths.append(QTextLength(QTextLength::FixedLength, RtfFormat::pixelsOfTwips(edge - previous)));
            previous = edge;
        }
        format.setColumnWidthConstraints(widths);
    }

    QTextTable *qtable = cursor.insertTable(int(rows.size()), columns, format);
    for (auto &row : rows) {
        for (Placed &placed : row) {
            if (placed.covered)
                continue;
            if (placed.definition.format.propertyCount() > 0)
                qtable->cellAt(placed.row, placed.column).setFormat(placed.definition.format);
            if (placed.rowSpan > 1 || placed.columnSpan > 1)
                qtable->mergeCells(placed.row, placed.column, placed.rowSpan, placed.columnSpan);
        }
    }
    for (auto &row : rows) {
        for (Placed &placed : row) {
            if (placed.covered)
                continue;
            QTextCursor cellCursor = qtable->cellAt(placed.row, placed.column).firstCursorPosition();
            bool fresh = true; // the cursor's block is empty and unused
            for (Table::Item &item : placed.cell->items) {
                if (item.table) {
                    emitTable(*item.table, cellCursor);
                    fresh = true;
                    continue;
                }
                if (fresh) {
                    // The format before a cell's first block is the cell's
                    // own, with its spans and background.
                    QTextCharFormat mark = cellCursor.blockCharFormat();
                    mark.merge(item.mark);
                    cellCursor.setBlockFormat(item.block);
                    cellCursor.setBlockCharFormat(mark);
                } else {
                    cellCursor.insertBlock(item.block, item.mark);
                }
                fresh = false;
                for (const Table::Run &run : item.runs)
                    cellCursor.insertText(run.text, run.format);
                joinList(cellCursor.block(), item.list);
            }
        }
    }
    // Onwards from the block Qt keeps after the table.
    cursor = qtable->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    leaveList(cursor);
}

void RtfDocumentBuilder::finish(const QTextBlockFormat &blockFormat, int list)
{
    if (m_finished)
        return;
    while (!m_tables.empty())
        closeTable();
    if (!m_breakPending && m_blockHasText)
        joinList(setParagraphFormat(blockFormat), list);
    m_cursor.endEditBlock();
    m_document.setUndoRedoEnabled(m_undoWasEnabled);
    m_finished = true;
}
