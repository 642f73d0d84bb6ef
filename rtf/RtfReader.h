// Reads RTF into a QTextDocument: the tokenizer's output drives a stack of
// group states, and the control word table decides what each word does.
// Iterative throughout, so neither deep nesting nor long input can exhaust
// the call stack.
//
// Malformed input is read as far as it makes sense and never refused: data
// ending inside groups closes them and keeps the text, a surplus closing
// brace ends the document, unknown or out-of-range words are ignored. Word
// processors behave the same way, so there is no RTF for which the reader
// throws.
#pragma once

#include "rtf/RtfControlWords.h"
#include "rtf/RtfPicture.h"
#include "rtf/RtfDocumentBuilder.h"
#include "rtf/RtfTokenizer.h"

#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextListFormat>
#include <QTextDocument>
#include <QVariantMap>

#include <optional>
#include <vector>

class RtfCodePage;

class RtfReader
{
public:
    // Replaces the document's content with the RTF in `data`.
    static void read(QByteArrayView data, QTextDocument &document);

    // Deeper groups share the state of the deepest kept one, so a flood of
    // braces costs no memory.
    static constexpr int MaxDepth = 4096;

private:
    enum class Destination : unsigned char {
        Text,
        FontTable,
        ColorTable,
        FieldInstruction,
        Picture,
        Shape,             // a drawing's properties: nothing in it is text
        ShapePropertyName, // \sn
        ListTable,
        List,
        ListLevel,
        LevelText,
        ListOverrideTable,
        ListOverride,
        Numbering,
        NumberingText,
        Label,
        NestedTableProperties,
    };

    struct CharState
    {
        int font = -1; // -1: the document's default font
        int halfPoints = 24;
        int colour = -1; // -1: automatic
        int background = -1; // -1: none
        unsigned char flags = 0;
        unsigned char underline = 0; // QTextCharFormat::UnderlineStyle
        unsigned char vertical = 0;  // QTextCharFormat::VerticalAlignment
        int link = -1; // index in m_links: the text of a hyperlink field
        int raise = 0; // half points up (\up), or down when negative (\dn)
        int field = -1; // index in m_fields: the result of another field
        int revision = -1; // index in m_revisions: the words marking a tracked change

        friend bool operator==(const CharState &, const CharState &) = default;
        friend size_t qHash(const CharState &s, size_t seed = 0)
        {
            return qHashMulti(seed, s.font, s.halfPoints, s.colour, s.background, s.flags, s.underline,
                              s.vertical, s.link, s.raise, s.field, s.revision);
        }
    };

public:
    // The states a group carries; public only so that QHash finds their qHash.
    struct Tab
    {
        int position; // twips
        unsigned char kind; // QTextOption::TabType
        unsigned char leader = 0; // 1 + index in RtfFormat::kTabLeaders, 0: none
        friend bool operator==(const Tab &, const Tab &) = default;
    };

    // Paragraph properties in the file's units (twips), as \pard resets them.
    struct ParaState
    {
        int alignment = 0; // 0: left
        int left = 0, right = 0, first = 0, before = 0, after = 0;
        int lineSpacing = 0; // \sl: 0 single, > 0 at least, < 0 exactly
        bool lineMultiple = false, keep = false, keepNext = false, pageBreakBefore = false;
        unsigned char nextTabKind = 0, nextTabLeader = 0;
        QList<Tab> tabs;
        bool inTable = false; // \intbl
        int nesting = 0;      // \itap
        int list = 0;         // \ls, 0: none
        int level = 0;        // \ilvl
        int numbering = -1;   // index in m_numberings: the \pn the paragraph has

        int depth() const { return std::max(nesting, inTable ? 1 : 0); }

        friend bool operator==(const ParaState &, const ParaState &) = default;
        friend size_t qHash(const ParaState &p, size_t seed = 0)
        {
            seed = qHashMulti(seed, p.alignment, p.left, p.right, p.first, p.before, p.after, p.lineSpacing,
                              p.lineMultiple, p.keep, p.keepNext, p.pageBreakBefore);
            seed = qHashMulti(seed, p.inTable, p.nesting, p.list, p.level, p.numbering);
            for (const auto &tab : p.tabs)
                seed = qHashMulti(seed, tab.position, tab.kind, tab.leader);
            return seed;
        }
    };

private:
    struct GroupState
    {
        CharState chars;
        ParaState para;
        int unicodeSkip = 1;
        Destination destination = Destination::Text;
        bool suppressed = false;
    };

    struct Font
    {
        QString name;
        int charSet = -1;
        int codePage = -1;
    };

    // The font table entry being read.
    struct FontEntry : Font
    {
        int number = -1;
    };

    // A level of a list, or a \pn paragraph's numbering: \levelnfc's number
    // for the style, and the text around the number.
    struct Numbering
    {
        int format = 0;
        int level = 0;
        int start = 1;
        int indent = 0; // twips, 0: not stated
        QString text; // \leveltext: placeholders below U+0010 stand for level numbers
        QString before, after; // \pntxtb, \pntxta
        friend bool operator==(const Numbering &, const Numbering &) = default;
    };

    struct ListDefinition
    {
        int id = 0;
        QList<Numbering> levels;
    };

    RtfReader(QByteArrayView data, RtfDocumentBuilder &builder);
    void handleListValue(int field, int value);
    void handleTableControl(const RtfControl::Entry &entry, int value);
    void closeListGroup(Destination destination);
    int listOf(ParaState &para);
    const Numbering *numberingOf(const ParaState &para) const;
    QTextListFormat listFormat(const Numbering &numbering);
    void takeLabel();
    void endCell(int depth);
    void endRow(int depth);
    int rowTarget() const;
    void run();

    GroupState &state() { return m_stack.back(); }
    void openGroup();
    void closeGroup();
    void handleText(QByteArrayView bytes);
    void appendText(QByteArrayView bytes);
    void handleByte(unsigned char byte);
    void handleControl(QByteArrayView name, bool hasParam, int param);
    void handleSkippedControl(QByteArrayView name, bool hasParam, int param);
    void handlePictureControl(QByteArrayView name, bool hasParam, int param, bool ignorable);
    void endPicture();
    void endShape();
    void insertPicture(const RtfPicture &picture);
    void insertPageNumber();
    void beginSkip();
    void keepGroup(QByteArrayView name, RtfControl::KeepPlace place, unsigned loss);
    void insertKept(const QString &text, QTextCharFormat format);
    void markFieldShown(const QTextFormat &format);
    void addRevisionWord(CharState &chars, QByteArrayView name, bool hasParam, int param);
    bool deletedIsKept() const;
    void flushDeleted();
    QVariantMap keptTables() const;
    QByteArray deletedGroup() const;

    void appendUnicode(int value);
    void appendChar(char16_t ch);
    void appendDecoded(QByteArrayView bytes);
    void flushBytes();
    void resolveSurrogate();
    void prepareRun();
    void flushRun();
    void flushText();
    QTextBlockFormat runBlockFormat();
    void endParagraph();
    bool textIsShown() const;
    void prepareDeleted();

    QString &decodedTarget();
    void endFieldInstruction();
    void commitFontEntry();
    void commitColour();
    void tablesChanged();

    const Font *fontOf(int number) const;
    const RtfCodePage &codePageOf(const Font &font) const;
    const RtfCodePage &textCodePage();
    const QTextCharFormat &charFormat(const CharState &chars);
    const QTextBlockFormat &blockFormat(const ParaState &para);
    void setParagraphValue(ParaState &para, int field, int value);

    RtfTokenizer m_tokenizer;
    RtfDocumentBuilder &m_builder;
    std::vector<GroupState> m_stack;
    int m_overflowDepth = 0;
    unsigned m_losses = 0; // RtfLoss::Kind bits
    qsizetype m_groupStart = 0; // where the group opened last began
    int m_groupTokens = 0;        // tokens read since, at most 2
    bool m_wordOpensGroup = false; // the word read now comes first in its group (after \*)
    QByteArray m_pageSetup;
    QList<QByteArray> m_pageSetupWords;
    QByteArray m_information;
    bool m_ignorableNext = false;
    int m_skipUnits = 0;

    int m_documentCodePage = 1252;
    int m_defaultFont = 0;
    QHash<int, Font> m_fonts;
    FontEntry m_fontEntry;
    QList<std::optional<QColor>> m_colours;
    QString m_fieldInstruction;
    qsizetype m_fieldStart = -1; // where the instruction's group began
    QStringList m_links;  // targets of the hyperlink fields read so far
    int m_pendingLink = -1; // the link the next \fldrslt shows
    QList<QByteArray> m_fields; // instruction groups of the other fields read so far
    std::vector<bool> m_fieldShown; // whether each has result text to carry it
    int m_pendingField = -1;
    QList<QByteArray> m_revisions; // the distinct words marking tracked changes
    QHash<QByteArray, int> m_revisionIndex;

    // What is kept though not shown.
    QByteArray m_headerGroups;
    QByteArray m_sectionGroups;
    bool m_kept = false;        // anything that refers to the file's tables
    bool m_textStarted = false; // the first paragraph has begun
    bool m_sectionEnded = false;
    int m_noteMarks = 0;
    QString m_deleted; // tracked deletion's text waiting to be kept
    CharState m_deletedChars;
    int m_red = -1, m_green = -1, m_blue = -1;
    RtfPicture m_picture; // the \pict group being read
    bool m_pictureShown = false; // whether it is part of the text
    bool m_pictureInShape = false;

    // The drawing (\shp) being read: its bounds, and the picture its pib
    // property holds.
    struct Shape
    {
        qint64 bounds[4] = {0, 0, 0, 0}; // left, top, right, bottom, twips
        bool shown = false;
        bool hasPicture = false;
        QByteArray propertyName;
        RtfPicture picture;
    };
    Shape m_shape;

    // Bytes of a double-byte code page wait here until they are complete.
    QByteArray m_pendingBytes;
    const RtfCodePage *m_pendingCodePage = nullptr;
    char16_t m_highSurrogate = 0;

    // Lists: definitions by \listid, overrides by \ls, and the lists made
    // of them so far by \ls and level (a level restarts after a paragraph of
    // a level above it); \pn numberings, whose list lasts while they follow
    // each other.
    QHash<int, ListDefinition> m_listDefinitions;
    QHash<int, int> m_listOverrides;
    QHash<qint64, int> m_listInstances;
    ListDefinition m_listEntry;
    Numbering m_levelEntry;
    int m_overrideList = 0, m_overrideNumber = 0;
    QList<Numbering> m_numberings;
    Numbering m_numberingEntry;
    QHash<int, int> m_numberingInstances;
    bool m_numberingAfter = false; // \pntxta, not \pntxtb, is being read
    QString m_label; // \listtext: shown only where the paragraph is no list

    // Tables: the row definition being read for each depth, and the cell's.
    std::vector<RtfDocumentBuilder::RowDefinition> m_rows;
    RtfDocumentBuilder::CellDefinition m_cellEntry;
    int m_borderSide = -1; // the cell side \brdrw... describe, -1: none of ours

    QString m_run;
    CharState m_runChars;
    ParaState m_lastPara;
    bool m_pageBreakNext = false; // \page: the next paragraph starts a page

    const RtfCodePage *m_codePageCache = nullptr;
    int m_codePageCacheFont = -2;
    QHash<CharState, QTextCharFormat> m_formats;
    QHash<ParaState, QTextBlockFormat> m_blockFormats;
};
