// Where the readers put what they read: replaces a QTextDocument's content
// through one QTextCursor inside one edit block, a run of text at a time.
// A paragraph end is held back until more content follows, so the \par that
// ends the last paragraph of a file does not leave an empty one behind.
// A paragraph longer than RtfFormat::PieceLength characters or PieceRuns
// runs goes on in further blocks marked as its continuation (see RtfFormat.h).
//
// Paragraphs inside tables arrive with their nesting depth. A table's rows
// are held until the table ends, because its column grid follows from the
// cell edges of all its rows (and a nested row states its edges only after
// its cells); the whole table is then put into the document at once.
#pragma once

#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextList>

#include <memory>
#include <vector>

class QTextBlock;

class RtfDocumentBuilder
{
public:
    // One cell of a row's definition (\cellx and the words before it).
    struct CellDefinition
    {
        int right = 0; // twips from the page's text edge
        bool mergeFirst = false, merged = false; // \clmgf, \clmrg
        bool spanFirst = false, spanned = false; // \clvmgf, \clvmrg
        QTextTableCellFormat format; // background, borders, vertical alignment
    };

    struct RowDefinition
    {
        std::vector<CellDefinition> cells;
        int left = 0; // \trleft
        int gap = -1; // \trgaph, -1: not stated
        Qt::Alignment alignment = Qt::AlignLeft;
        int style = -1; // \ts
    };

    // Clears the document and opens the edit block; undo is off while loading,
    // so loading leaves no history behind.
    explicit RtfDocumentBuilder(QTextDocument &document);
    ~RtfDocumentBuilder();

    RtfDocumentBuilder(const RtfDocumentBuilder &) = delete;
    RtfDocumentBuilder &operator=(const RtfDocumentBuilder &) = delete;

    QTextDocument &document() { return m_document; }

    // A list the paragraphs can join by the number returned.
    int addList(const QTextListFormat &format);

    // Text of the current paragraph. Line ends and paragraph separators in it
    // start new paragraphs with the same formats, as QTextCursor does.
    // `depth` is how many tables the paragraph is inside, 0 for the body.
    void insertText(const QString &text, const QTextCharFormat &format,
                    const QTextBlockFormat &blockFormat, int depth = 0);

    // Ends the current paragraph with the paragraph format in force at its
    // end; `markFormat` is what an empty paragraph's text would look like;
    // `list` is a number from addList(), or -1.
    void endParagraph(const QTextBlockFormat &blockFormat, const QTextCharFormat &markFormat,
                      int depth = 0, int list = -1);

    // Ends the current paragraph and the table cell at `depth` it is in.
    void endCell(const QTextBlockFormat &blockFormat, const QTextCharFormat &markFormat, int depth,
                 int list = -1);

    // Ends the row of the table at `depth` with the cells' definition.
    void endRow(int depth, const RowDefinition &row);

    // Closes the edit block. The last paragraph, unless it was ended
    // explicitly, takes `blockFormat`.
    void finish(const QTextBlockFormat &blockFormat, int list = -1);

    // Deeper tables are read as cell text of the deepest one kept. Qt's
    // layout of a table inside a table costs twice the one inside it: eight
    // levels take some 7 ms, within a frame, sixteen nearly two seconds.
    static constexpr int MaxTableDepth = 8;

    struct Table;

private:
    void startPendingParagraph(const QTextBlockFormat &blockFormat, const QTextCharFormat &format);
    void continueParagraph(const QTextBlockFormat &blockFormat, const QTextCharFormat &format);
    QTextBlock setParagraphFormat(const QTextBlockFormat &blockFormat);
    void joinList(const QTextBlock &block, int list);
    void enterDepth(int depth);
    void enterCellDepth(int depth, const QTextBlockFormat &blockFormat, const QTextCharFormat &format);
    void closeTable();
    void emitTable(Table &table, QTextCursor &cursor);

    QTextDocument &m_document;
    QTextCursor m_cursor;
    bool m_undoWasEnabled;
    bool m_breakPending = false;
    bool m_blockHasText = false;
    bool m_finished = false;
    bool m_blockFollowsTable = false; // the current block is the one Qt keeps after a table
    // Characters in the current block, and the blocks the current paragraph
    // went on in (0 while it is one block).
    qsizetype m_blockLength = 0;
    int m_blockRuns = 0;
    int m_pieces = 0;

    // A list of the file, and the Qt list its paragraphs join now.
    struct ListChain
    {
        QTextListFormat format;
        // Created when its first paragraph is put in place; Qt deletes it
        // when its blocks go, as when \cell carries a paragraph into a table.
        QPointer<QTextList> current;
        int items = 0;                // paragraphs in `current`
        int lastBlock = -1;           // block number of the last one
    };
    std::vector<ListChain> m_lists;
    std::vector<std::unique_ptr<Table>> m_tables; // the open tables, outermost first
};
