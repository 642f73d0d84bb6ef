// Reads a WordprocessingML package into a QTextDocument through the RTF
// reader's document builder, so that tables, lists and long paragraphs end
// up as an RTF file's do. Styles are resolved into the formats of the runs
// and paragraphs they apply to, which keep the style's name; what has no
// place in the model is recorded as lost (RtfLoss) so that saving asks first.
#pragma once

#include "archive/DocumentExtras.h"
#include "archive/ZipReader.h"
#include "docx/DocxNumberingReader.h"
#include "docx/DocxRevisions.h"
#include "docx/DocxStyleReader.h"
#include "rtf/RtfDocumentBuilder.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QTextCharFormat>
#include <QTextListFormat>

#include <optional>
#include <vector>

class PackageXml;

class DocxReader
{
public:
    static void read(QByteArrayView bytes, QTextDocument &document);

private:
    struct Relationship
    {
        QString type; // the last segment of the type URI
        QString target; // a part's name, or the external address
        bool external = false;
    };

    struct PendingParagraph
    {
        QTextBlockFormat block;
        QTextCharFormat mark;
        int list = -1;
    };

    struct Field
    {
        QString instruction;
        bool inResult = false;
        bool link = false; // a hyperlink: its result is the link's text
        QString outerLink;
        QByteArray group; // another kind: its instruction, kept on its result
        int id = -1;
    };

    DocxReader(QByteArrayView bytes, QTextDocument &document);
    void run();

    QHash<QString, Relationship> readRelationships(const QString &part);
    void readStyles(const QString &part);
    void readNotes(const QString &part, bool endnotes);
    DocumentExtras::Region readRegion(const QString &part, DocumentExtras::RegionKind kind);
    void readInfo(const QString &part);
    void readComments(const QString &part);
    void readCommentThreads();
    void readBody(PackageXml &xml);

    // Block-level content until the element open at `depth` closes.
    void readBlocks(PackageXml &xml, int tableDepth);
    void readParagraph(PackageXml &xml, int tableDepth);
    // The paragraph content the current start element is, and inside it.
    void readInline(PackageXml &xml, int tableDepth, const QTextBlockFormat &block,
                    const QTextCharFormat &paragraphChars);
    void readInlineChildren(PackageXml &xml, int tableDepth, const QTextBlockFormat &block,
                            const QTextCharFormat &paragraphChars);
    void readRun(PackageXml &xml, int tableDepth, const QTextBlockFormat &block, const QTextCharFormat &paragraphChars);
    void keepUnknown(PackageXml &xml, int tableDepth, const QTextBlockFormat &block, const QTextCharFormat &paragraphChars);
    void readDrawing(PackageXml &xml, int tableDepth, const QTextBlockFormat &block, const QTextCharFormat &look);
    void readTable(PackageXml &xml, int tableDepth);
    void readSection(PackageXml &xml);
    void insertComment(const QString &id, int tableDepth, const QTextBlockFormat &block, const QTextCharFormat &look);
    void insertNote(const QString &id, bool endnote, int tableDepth, const QTextBlockFormat &block,
                    const QTextCharFormat &look);

    QTextCharFormat finalChars(QTextCharFormat format) const;
    int listOf(int numId, int level, QTextBlockFormat &block);
    void flushPending(int tableDepth);
    void insertText(const QString &text, const QTextCharFormat &format, const QTextBlockFormat &block, int depth);

    ZipReader m_zip;
    QTextDocument &m_document;
    std::optional<RtfDocumentBuilder> m_builder;
    QString m_main;
    QHash<QString, Relationship> m_relationships;
    DocxStyleReader m_styles;
    DocxNumberingReader m_numbering;
    QHash<qint64, int> m_lists;                    // numId << 8 | level -> builder list
    QHash<QString, QStringList> m_footnotes, m_endnotes;
    QHash<QString, QList<RegionParagraph>> m_noteFormats; // 'f' or 'e' and the id -> paragraphs with their formatting
    QHash<QString, DocumentExtras::KeptComment> m_comments; // by id
    std::optional<PendingParagraph> m_pending;
    std::vector<Field> m_fields;
    QString m_link;
    QHash<QString, QString> m_bookmarks; // open bookmarks: id -> name
    DocxRevisions m_revisions;
    bool m_breakInParagraph = false; // the current one does
    bool m_pageBreakSeen = false; // a break, and no text after it yet
    bool m_breakBefore = false; // the next paragraph starts a page
    bool m_paragraphHasText = false;
    int m_noteMarks = 0;
    int m_fieldCount = 0;
    unsigned m_losses = 0;
};
