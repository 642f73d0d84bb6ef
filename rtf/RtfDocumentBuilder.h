// Where the readers put what they read: replaces a QTextDocument's content
// through one QTextCursor inside one edit block, a run of text at a time.
// A paragraph end is held back until more content follows, so the \par that
// ends the last paragraph of a file does not leave an empty one behind.
// A paragraph longer than RtfFormat::PieceLength characters or PieceRuns
// runs goes on in further blocks marked as its continuation (see RtfFormat.h).
#pragma once

#include <QTextCursor>
#include <QTextDocument>

class RtfDocumentBuilder
{
public:
    // Clears the document and opens the edit block; undo is off while loading,
    // so loading leaves no history behind.
    explicit RtfDocumentBuilder(QTextDocument &document);
    ~RtfDocumentBuilder();

    RtfDocumentBuilder(const RtfDocumentBuilder &) = delete;
    RtfDocumentBuilder &operator=(const RtfDocumentBuilder &) = delete;

    QTextDocument &document() { return m_document; }

    // Text of the current paragraph. Line ends and paragraph separators in it
    // start new paragraphs with the same formats, as QTextCursor does.
    void insertText(const QString &text, const QTextCharFormat &format,
                    const QTextBlockFormat &blockFormat);

    // Ends the current paragraph with the paragraph format in force at its
    // end; `markFormat` is what an empty paragraph's text would look like.
    void endParagraph(const QTextBlockFormat &blockFormat, const QTextCharFormat &markFormat);

    // Closes the edit block. The last paragraph, unless it was ended
    // explicitly, takes `blockFormat`.
    void finish(const QTextBlockFormat &blockFormat);

private:
    void startPendingParagraph(const QTextBlockFormat &blockFormat, const QTextCharFormat &format);
    void continueParagraph(const QTextBlockFormat &blockFormat, const QTextCharFormat &format);
    void setParagraphFormat(const QTextBlockFormat &blockFormat);

    QTextDocument &m_document;
    QTextCursor m_cursor;
    bool m_undoWasEnabled;
    bool m_breakPending = false;
    bool m_blockHasText = false;
    bool m_finished = false;
    // Characters in the current block, and the blocks the current paragraph
    // went on in (0 while it is one block).
    qsizetype m_blockLength = 0;
    int m_blockRuns = 0;
    int m_pieces = 0;
};
