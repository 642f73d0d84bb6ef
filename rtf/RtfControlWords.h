// The control words and symbols the reader acts on, as one table: what each
// does, the parameter it takes when none is written, and the parameters it
// accepts (a word with a parameter out of range is ignored). Everything not
// in the table is ignored, which is what RTF asks of readers.
#pragma once

#include <QByteArrayView>

#include <climits>

namespace RtfControl {

enum class Action : unsigned char {
    // destinations: what the text of the group they start is
    FontTable,
    ColorTable,
    SkipGroup,       // a destination without text for us: the group is passed over
    TextDestination, // a destination whose text is read (\fldrslt: argument 1, \ud)
    FieldInstruction, // \fldinst: what a field is (a hyperlink's target)
    SuppressText,    // \upr: its text is the ANSI twin of the \ud inside it
    Ignorable,       // \*: skip the group unless the next word is known
    // document
    AnsiCodePage,
    CharSetCodePage, // \ansi \mac \pc \pca
    DefaultFont,
    // font and colour tables
    FontCharSet,
    FontCodePage,
    Red,
    Green,
    Blue,
    // character formatting
    Font,
    FontSize,
    Colour,
    FlagToggle, // \b, \i, \strike, \v...: on, or off with parameter 0
    Plain,
    UnicodeSkip,
    // paragraph formatting
    ParagraphDefault,
    Align,
    // text
    Character, // a character of its own (\tab, \line, \emdash, \{ ...)
    Paragraph,
    Unicode,
    Binary,
    UnderlineStyle, // argument: QTextCharFormat::UnderlineStyle; parameter 0 switches it off
    VerticalAlign,  // argument: QTextCharFormat::VerticalAlignment
    Background,     // \highlight, \cb, \chcbpat: a colour table entry behind the text
    ParagraphValue, // argument: ParagraphField; the parameter in twips
    ParagraphFlag,  // argument: ParagraphField; on, or off with parameter 0
    TabKind,        // argument: QTextOption::TabType, for the next \tx
    TabLeader,      // argument: 1 + index in RtfFormat::kTabLeaders, for the next \tx
    TabStop,
    PageBreak,
    KeptWord,    // kept where it stands, as written: \column (the editor has no columns), \chatn
    PageSetting, // paper size, margins, orientation: kept as written
    Information, // \info: kept as written where its bytes mean the same to us
    Picture,     // \pict: its words and data are a picture
    Raise,       // \up (argument 1), \dn (argument -1): half points
    PageNumber,  // \chpgn
    Keep,        // a group kept as written (argument: KeepPlace); loss: if it cannot be
    NoteMark,    // \chftn: a footnote's automatic reference mark
    Revision,    // \revised, \revauth...: a tracked change's mark on the text, kept as written
    Shape,       // \shp: a drawing; one whose picture property holds a \pict is read as that picture
    ShapeBounds, // \shpleft, \shptop, \shpright, \shpbottom (argument 0 to 3)
    ShapePropertyName,  // \sn
    ShapePropertyValue, // \sv
    KeptCharacterWord, // \lang...: kept on the run as written
    KeptParagraphWord, // a frame's \absw, \posx...: kept on the paragraph as written
    Stylesheet,     // its entries' formatting is read, and the group kept
    ParagraphStyle, // \s
    CharacterStyle, // \cs
    Ignore, // a word we do not act on, listed for what it would lose
    // lists: the list table, its overrides, and the older \pn paragraphs
    ListTable,         // destinations: \listtable, \list, \listlevel, \leveltext,
    List,              // \listoverridetable, \listoverride
    ListLevel,
    LevelText,
    ListOverrideTable,
    ListOverride,
    ListValue,  // argument: ListField
    Numbering,  // \pn: the paragraph is numbered as its words say
    NumberingValue, // argument: NumberingField
    NumberingText,  // \pntxtb (argument 0), \pntxta (argument 1)
    Label,      // \listtext, \pntext: the label as frozen text for older readers
    // tables
    InTable,    // \intbl
    Nesting,    // \itap
    NestedTableProperties,
    RowDefaults, // \trowd
    RowValue,    // argument: RowField
    CellEdge,    // \cellx
    CellFlag,    // argument: CellField
    CellBackground, // argument: CellBackgroundField
    CellBorder,  // argument: the side (CellSide), or -1 for borders that are not a cell's
    BorderStyle, // argument: QTextFrameFormat::BorderStyle, -1 for none
    BorderWidth,
    BorderColour,
    Cell,        // argument: 1 for \cell, 2 for \nestcell
    Row,         // argument: 1 for \row, 2 for \nestrow
};

// A cell's background: its colour (\clcbpat), and a shading of the pattern
// colour (\clcfpat, black if none) over it in hundredths of a per cent
// (\clshdng), which readers show as the colours mixed.
enum CellBackgroundField : unsigned char { CellBackgroundColour, CellPatternColour, CellShading };

// What \listid, \ls, \ilvl... set, by where they stand.
enum ListField : unsigned char {
    ListId,       // in a list, its number; in an override, the list it names
    ListOverrideNumber, // \ls: in an override, its number; in a paragraph, its list
    ListLevelNumber, // \ilvl
    LevelFormat,  // \levelnfc
    LevelStart,   // \levelstartat
};

// What the words of a \pn group set.
enum NumberingField : unsigned char {
    NumberingStyle, // argument of the entry's parameter: the \levelnfc number it matches
    NumberingLevel, // \pnlvlN
    NumberingStart, // \pnstart
    NumberingIndent, // \pnindent
};

enum RowField : unsigned char {
    RowGap,  // \trgaph
    RowLeft, // \trleft
    RowAlign,
    RowStyle, // \ts: the table style of the stylesheet
};

enum CellField : unsigned char {
    MergeFirst,
    Merged,
    SpanFirst,
    Spanned,
    VerticalTop,
    VerticalCentre,
    VerticalBottom,
};

enum CellSide : unsigned char { SideTop, SideBottom, SideLeft, SideRight };

// The paragraph properties \li, \sb, \keep... set.
enum ParagraphField : unsigned char {
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    KeepTogether,
    KeepWithNext,
    PageBreakBefore,
    OutlineLevel,
};

// Where a kept group goes back when the document is written.
enum KeepPlace : unsigned char {
    InPlace, // where it was in the text (the document's start: with the first section)
    Section, // with the first section: a header or footer of a later one is lost
    Header,  // with the document's header tables
};

// Character flags, as bits.
enum Flag : unsigned char {
    Bold = 1,
    Italic = 2,
    StrikeOut = 8,
    Hidden = 16,
    Caps = 32,
    SmallCaps = 64,
    Deleted = 128, // a tracked deletion: not part of the text as it reads now
};

struct Entry
{
    Action action;
    int argument;     // the flag, alignment, character or code page the action needs
    int defaultParam; // used when the word carries no parameter
    int minParam;
    int maxParam;
    unsigned loss = 0; // RtfLoss::Kind: what the file loses when saved after we read this word
};

// Whether a word changes something beyond its group: a table, a list, a
// label, the document's tables. A field's instruction goes back as the
// file wrote it, so such a word in it would change that once more when our
// file is read; there it does nothing.
bool changesOutsideGroup(Action action);

// The entry of a control word (its letters) or control symbol (its one
// character), or nullptr.
const Entry *find(QByteArrayView name);

} // namespace RtfControl
