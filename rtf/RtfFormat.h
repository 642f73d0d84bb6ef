// The formatting vocabulary shared by the RTF reader, the RTF writer and the
// editor: plain QTextCharFormat and QTextBlockFormat properties, plus the few
// Qt has no slot for.
//
// What a run carries and where it lives:
//   font name      QTextCharFormat::fontFamilies() (first entry)
//   size           fontPointSize(), in half points as RTF counts them
//   colour         foreground(); no foreground brush means automatic colour
//   background     background() (\highlight, \chcbpat)
//   bold           fontWeight() >= QFont::DemiBold (the reader sets QFont::Bold)
//   italic, strikeout, capitals   fontItalic(), fontStrikeOut(), fontCapitalization()
//   underline      underlineStyle(): the styles Qt draws; others read as single
//   raised/lowered verticalAlignment(): superscript, subscript; or by a
//                  distance (\up, \dn): baselineOffset() to show it, and
//                  RaiseProperty with the file's half points to write it
//   hidden text    HiddenProperty; shown marked (see markHidden)
//   page number    PageNumberProperty on a '#' that stands for the number
//   picture        an image character (QTextImageFormat), see RtfPicture
//   character set  property RtfFormat::CharSetProperty (int, a Windows charset
//                  number as in \fcharset: 0 ANSI, 238 Central European, ...)
// Paragraphs are blocks with QTextBlockFormat's alignment, margins, first-line
// indent, line height, tab positions, non-breakable lines (\keep) and page
// break policy (\pagebb, \page), plus KeepWithNextProperty (\keepn). A line
// break inside a paragraph is QChar::LineSeparator (U+2028); a tab is '\t'.
//
// A paragraph longer than PieceLength characters (or PieceRuns runs) is held
// as several blocks: Qt lays out one block in time that grows with the square
// of its length, so a file that is one giant paragraph would freeze the window
// for minutes. The
// blocks after the first carry ContinuedState as their user state; the writer
// joins them back into one paragraph. A user state, not a format property,
// because Qt gives a block split by Enter or paste the format of the block it
// was split from but a user state of its own: what the user breaks stays broken.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QTextBlock>
#include <QString>
#include <QTextFormat>

namespace RtfFormat {

// QTextFormat user property holding the run's Windows character set.
constexpr int CharSetProperty = QTextFormat::UserProperty + 0x5246; // 'RF'

// QTextBlockFormat user property: the paragraph stays on the page of the
// next one (\keepn). Qt's layout has no such rule; it is kept for saving.
constexpr int KeepWithNextProperty = QTextFormat::UserProperty + 0x5247;

// QTextCharFormat user property: hidden text (\v), kept and written back.
constexpr int HiddenProperty = QTextFormat::UserProperty + 0x5248;

// QTextCharFormat user property (int): raised by so many half points, or
// lowered when negative (\up, \dn).
constexpr int RaiseProperty = QTextFormat::UserProperty + 0x5249;

// QTextCharFormat user property: the character is the current page's number
// (\chpgn), shown as PageNumberText.
constexpr int PageNumberProperty = QTextFormat::UserProperty + 0x524A;
constexpr char16_t PageNumberText = u'#';

// QTextImageFormat user properties of a picture read from a file or pasted:
// the \pict group's words as written (QByteArrayList, each "\\picw120"), its
// bytes, and the size it was shown at when they were taken (QSizeF, pixels).
constexpr int PictureWordsProperty = QTextFormat::UserProperty + 0x524B;
constexpr int PictureDataProperty = QTextFormat::UserProperty + 0x524C;
constexpr int PictureSizeProperty = QTextFormat::UserProperty + 0x524D;
// A picture that was a drawing (\shp): the drawing's group as the file had
// it (QByteArray), written back in place of the picture while the picture
// keeps the size it was shown at (ShapeSizeProperty: QSizeF).
constexpr int ShapeGroupProperty = QTextFormat::UserProperty + 0x524E;
constexpr int ShapeSizeProperty = QTextFormat::UserProperty + 0x524F;

// QTextBlockFormat user property: the leaders of the paragraph's tab stops
// (\tldot...), which Qt's layout does not draw; kept for saving. A QString
// with one character per entry of tabPositions(), in the order of
// kTabLeaders, '0' for a stop without a leader.
constexpr int TabLeadersProperty = QTextFormat::UserProperty + 0x52A0;

// The leaders RTF names, in the order TabLeadersProperty counts them from '1'.
constexpr const char *kTabLeaders[] = {"\\tldot", "\\tlhyph", "\\tlul", "\\tlth", "\\tleq", "\\tlmdot"};

// Cell borders Qt draws only as a near style (thin-thick lines, triple,
// wavy...): the word of each side, as 1 + its index in kCompoundBorders, in
// the QString of CompoundBordersProperty (one character per side, top,
// bottom, left, right; '\0' for none), kept while the side is drawn so.
constexpr int CompoundBordersProperty = QTextFormat::UserProperty + 0x52A1;
struct CompoundBorder
{
    const char *word;
    QTextFrameFormat::BorderStyle shown;
};
constexpr CompoundBorder kCompoundBorders[] = {
    {"\\brdrtnthsg", QTextFrameFormat::BorderStyle_Double},   {"\\brdrthtnsg", QTextFrameFormat::BorderStyle_Double},
    {"\\brdrtnthtnsg", QTextFrameFormat::BorderStyle_Double}, {"\\brdrtnthmg", QTextFrameFormat::BorderStyle_Double},
    {"\\brdrthtnmg", QTextFrameFormat::BorderStyle_Double},   {"\\brdrtnthtnmg", QTextFrameFormat::BorderStyle_Double},
    {"\\brdrtnthlg", QTextFrameFormat::BorderStyle_Double},   {"\\brdrthtnlg", QTextFrameFormat::BorderStyle_Double},
    {"\\brdrtnthtnlg", QTextFrameFormat::BorderStyle_Double}, {"\\brdrtriple", QTextFrameFormat::BorderStyle_Double},
    {"\\brdrwavydb", QTextFrameFormat::BorderStyle_Double},   {"\\brdrwavy", QTextFrameFormat::BorderStyle_Solid},
    {"\\brdremboss", QTextFrameFormat::BorderStyle_Solid},    {"\\brdrengrave", QTextFrameFormat::BorderStyle_Solid},
    {"\\brdroutset", QTextFrameFormat::BorderStyle_Outset},   {"\\brdrinset", QTextFrameFormat::BorderStyle_Inset},
};

// The underline styles Qt draws and the words that state them; any other
// style is written as a single underline.
struct UnderlineWord
{
    QTextCharFormat::UnderlineStyle style;
    const char *word;
};

constexpr UnderlineWord kUnderlineWords[] = {
    {QTextCharFormat::SingleUnderline, "\\ul"},
    {QTextCharFormat::DashUnderline, "\\uldash"},
    {QTextCharFormat::DotLine, "\\uld"},
    {QTextCharFormat::DashDotLine, "\\uldashd"},
    {QTextCharFormat::DashDotDotLine, "\\uldashdd"},
    {QTextCharFormat::WaveUnderline, "\\ulwave"},
};

inline const char *underlineWord(int style)
{
    for (const UnderlineWord &entry : kUnderlineWords) {
        if (entry.style == style)
            return entry.word;
    }
    return "\\ul";
}

// QTextListFormat user properties: the list's level as RTF counts it (0 for
// the outermost; lists made here have only Qt's indent), the number of its
// first item where it is not 1 (Qt shows every list from 1), and the bullet
// character of a bulleted list as the file stated it.
constexpr int ListLevelProperty = QTextFormat::UserProperty + 0x5270;
constexpr int ListStartProperty = QTextFormat::UserProperty + 0x5271;
constexpr int ListBulletProperty = QTextFormat::UserProperty + 0x5272;
// A level whose label shows the numbers of the levels above it ("1.2."):
// the file's \leveltext, placeholders below U+0010 standing for the levels'
// numbers, which the prefix shows as they were where the list began.
constexpr int ListLevelTextProperty = QTextFormat::UserProperty + 0x5273;
// Lists that are parts of one list of the file, split where other paragraphs
// interrupt it (see RtfDocumentBuilder::joinList), carry the same number
// here, so that they are written back as that one list.
constexpr int ListChainProperty = QTextFormat::UserProperty + 0x5274;
// A list paragraph (QTextBlockFormat) that stated no indents of its own has
// its level's, in twips here (QPoint: left, first line): while they are
// still its indents, it is written without them, as the file had it.
constexpr int ListIndentsProperty = QTextFormat::UserProperty + 0x5275;

// QTextDocument dynamic properties (QByteArray) with what the document's file
// said about the whole document, as RTF to be written back: the page's size,
// margins and orientation, and the document information group.
constexpr char PageSetupProperty[] = "skriboloRtfPageSetup";
constexpr char InformationProperty[] = "skriboloRtfInformation";

// The furthest cell edge (\cellx, in twips) a file may state, four times the
// widest page: further ones are no table's.
constexpr int LargestCellEdge = 31680 * 4;

// The longest block a reader builds; a longer paragraph goes on in a
// further block, at a space near the limit where there is one. A block of
// many short runs costs Qt as much as a far longer one of few, so a block
// also ends after PieceRuns runs, and a character no font draws counts as
// four. All keep laying out one block, which Qt
// does again at every key typed into it, well under a frame.
constexpr int PieceLength = 4096;
constexpr int PieceRuns = 256;

// QTextBlock::userState() of a block that goes on with the paragraph of the
// block before it.
constexpr int ContinuedState = 0x52464331;

inline bool continuesParagraph(const QTextBlock &block)
{
    return block.userState() == ContinuedState;
}

// What the editor does not show but saving must put back, as the file's own
// RTF groups. Groups of the whole document: those of the file's header
// (the revision table), written before the document information, and those
// of its first section (headers, footers, unknown destinations before the
// text), written before the first paragraph.
constexpr char HeaderGroupsProperty[] = "skriboloRtfHeaderGroups";
constexpr char SectionGroupsProperty[] = "skriboloRtfSectionGroups";
// A paragraph's outline level where the file stated it (int, 0 for a
// heading of the first level); the heading level shown may come from its
// style instead.
constexpr int OutlineLevelProperty = QTextFormat::UserProperty + 0x526A;

// The file's stylesheet, as it came (QByteArray), and the styles the text
// names: a paragraph's \s (int, in its block format) and a run's \cs (int,
// in its char format). StyleFormatsProperty (QVariantMap) holds what each
// style gives: "s<n>" a paragraph style's QTextBlockFormat, "cs<n>" a
// character style's QTextCharFormat. Readers apply no style's formatting by
// themselves, so the writer states a styled paragraph's and run's whole
// formatting, and turns off what the style gives and the text has not.
constexpr char StylesheetProperty[] = "skriboloRtfStylesheet";
constexpr char StyleFormatsProperty[] = "skriboloRtfStyleFormats";
// A table's style of the stylesheet (\ts of its rows), on its QTextTableFormat.
constexpr int TableStyleProperty = QTextFormat::UserProperty + 0x52A2;
constexpr int ParagraphStyleProperty = QTextFormat::UserProperty + 0x526B;
constexpr int CharacterStyleProperty = QTextFormat::UserProperty + 0x526C;

// QTextBlockFormat user property of the first paragraph of a section after
// the first: the words and groups that set the section up (its page, its
// own headers and footers), as the file had them after \sect (QByteArray).
constexpr int SectionStartProperty = QTextFormat::UserProperty + 0x526D;

// Whether a paragraph starts a page: a page break before it, or a section
// that begins a page of its own (unless it goes on in the same page or column).
inline bool startsPage(const QTextBlockFormat &format)
{
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        return true;
    if (!format.hasProperty(SectionStartProperty))
        return false;
    QByteArray words = format.property(SectionStartProperty).toByteArray();
    words.truncate(words.indexOf('{') < 0 ? words.size() : words.indexOf('{'));
    return !words.contains("\\sbknone") && !words.contains("\\sbkcol");
}

// The name of the style a paragraph (QTextBlockFormat) or a run
// (QTextCharFormat) was given in a package file ("Heading 1", "Quote"),
// written back so that other programs apply the same style; its
// formatting is on the paragraph or run itself. A heading's level is Qt's
// headingLevel().
constexpr int ParagraphStyleNameProperty = QTextFormat::UserProperty + 0x5268;
constexpr int CharacterStyleNameProperty = QTextFormat::UserProperty + 0x5269;
// QTextDocument dynamic property: the style definitions of a package file
// (see archive/StyleDefinitions.h), which RTF is not written with.
constexpr char PackageStylesProperty[] = "skriboloPackageStyles";

// Groups with a place in the text (a footnote, a bookmark's end, an unknown
// destination) ride on an invisible character of their own, carrying the
// group's bytes in KeptGroupProperty. Deleting that character drops them.
constexpr char16_t KeptGroupChar = u'\u2060'; // word joiner: no width, no break
constexpr int KeptGroupProperty = QTextFormat::UserProperty + 0x5260;

// An element of a package file its reader does not know, kept where it
// stood on an invisible character of its own (KeptGroupChar, without a
// group): the format's name ("docx"), a newline, and the element as XML with
// the namespaces it uses. Only that format writes it back (QString).
constexpr int KeptXmlProperty = QTextFormat::UserProperty + 0x5276;

// A footnote's reference mark as shown (its number), written back as \chftn,
// the mark the reader of the file numbers itself (QString: the text shown).
constexpr int NoteMarkProperty = QTextFormat::UserProperty + 0x5261;

// The result text of a field other than a hyperlink: the field's instruction
// group as the file held it (QByteArray), and which field of the document it
// is (int), so that two fields side by side stay two.
constexpr int FieldProperty = QTextFormat::UserProperty + 0x5262;
constexpr int FieldIdProperty = QTextFormat::UserProperty + 0x5263;

// Tracked changes on a run: the words marking it (\revised\revauth1...),
// as the file held them, numbering authors in the kept revision table.
constexpr int RevisionProperty = QTextFormat::UserProperty + 0x5264;

// A reformatted run's formatting before the change, as a Word file stated
// it (QTextCharFormat): written back there; RTF and OpenDocument have no
// place for it, so saving in them asks.
constexpr int FormerFormatProperty = QTextFormat::UserProperty + 0x52C1;

// Words the editor does not act on but saving writes back as they came:
// a run's languages (\lang, \langfe, \langnp), a paragraph's frame
// (\absw, \posx..., \wrapdefault...), each word stated once (QByteArray).
constexpr int CharacterWordsProperty = QTextFormat::UserProperty + 0x5265;
constexpr int ParagraphWordsProperty = QTextFormat::UserProperty + 0x5266;

// An underline Qt draws only as a near one (\uldb as single, \ulthd as
// dotted): the file's word, written back while the run keeps the style the
// word was shown in (QByteArray).
constexpr int UnderlineWordProperty = QTextFormat::UserProperty + 0x5267;

// A run whose text stated the automatic colour (\cf0), not only its style.
// LibreOffice shows a style's \cf0 as black but a run's as automatic, so
// only such a run states it again (bool).
// A run whose text and style named no font (\f) or size (\fs) has the
// file's default of it: UnstatedFontProperty holds which (bits below). Under
// a stylesheet it is written so again, as a reader then gives it what its
// style or the reader's own style of that name gives.
constexpr int UnstatedFontProperty = QTextFormat::UserProperty + 0x526F;
enum UnstatedFont { FontUnstated = 1, SizeUnstated = 2 };
constexpr int AutomaticColourProperty = QTextFormat::UserProperty + 0x526E;
// A run whose \cf names a colour the colour table does not have (bool): shown
// in the automatic colour, and written with a number our table lacks too,
// which some readers show black.
constexpr int UndefinedColourProperty = QTextFormat::UserProperty + 0x52A3;

// The file's font and colour tables, which the kept groups' \f and \cf
// numbers refer to (QVariantMap, see the keys). The writer writes them first
// in its tables under their own numbers, uses their entries where they are
// what a run needs, and numbers its other fonts and colours after them.
constexpr char KeptTablesProperty[] = "skriboloRtfTables";
namespace KeptTables {
constexpr char Fonts[] = "fonts";     // QVariantList of QVariantList{number, name, \fcharset or -1, \cpg or 0}
constexpr char Colours[] = "colours"; // QVariantList: QRgb (uint), or an invalid QVariant for the empty entry
constexpr char DefaultFont[] = "defaultFont"; // int: the file's \deff
constexpr char CodePage[] = "codePage";       // int: the file's \ansicpg
} // namespace KeptTables

// Lengths: RTF counts twips (1/1440 inch); QTextDocument lays out in pixels
// of 96 per inch, the resolution it assumes for points.
inline qreal pixelsOfTwips(int twips)
{
    return twips / 15.0;
}

inline int twipsOfPixels(qreal pixels)
{
    return qRound(pixels * 15.0);
}

// The character set the writer assumes for runs that carry none: Central
// European, matching the Windows-1250 code page of the files we write.
constexpr int DefaultCharSet = 238;

// Hidden text stays on screen, so that it can be edited and does not move
// the caret through nothing, but marked as not part of the printed text: a
// dotted grey underline, the look word processors give it when they show it.
// A run that is underlined itself keeps its own underline.
constexpr QRgb HiddenMarkColour = 0xff8c8c8c;

inline void markHidden(QTextCharFormat &format)
{
    format.setProperty(HiddenProperty, true);
    if (format.underlineStyle() == QTextCharFormat::NoUnderline) {
        format.setUnderlineStyle(QTextCharFormat::DotLine);
        format.setUnderlineColor(QColor::fromRgb(HiddenMarkColour));
    }
}

// Whether the run's underline is only the mark of hidden text.
inline bool underlineIsHiddenMark(const QTextCharFormat &format)
{
    return format.boolProperty(HiddenProperty) && format.underlineStyle() == QTextCharFormat::DotLine
           && format.underlineColor().rgba() == HiddenMarkColour;
}

inline bool hasCharSet(const QTextFormat &format)
{
    return format.hasProperty(CharSetProperty);
}

inline int charSet(const QTextFormat &format)
{
    return format.hasProperty(CharSetProperty) ? format.intProperty(CharSetProperty)
                                               : DefaultCharSet;
}

inline void setCharSet(QTextFormat &format, int charSet)
{
    format.setProperty(CharSetProperty, charSet);
}

// The bullet Qt draws nearest to a bullet character: a ring for rings and
// o, a square for squares (Wingdings' is §), a disc for the rest.
inline QTextListFormat::Style bulletStyle(const QString &bullet)
{
    const char16_t c = bullet.isEmpty() ? u'\u2022' : bullet.at(0).unicode();
    switch (c) {
    case u'o': case u'\u25e6': case u'\u25cb': case u'\uf06f':
        return QTextListFormat::ListCircle;
    case u'\u25aa': case u'\u25a0': case u'\u00a7': case u'\uf0a7': case u'\uf06e':
        return QTextListFormat::ListSquare;
    default:
        return QTextListFormat::ListDisc;
    }
}

// Text inside a group a reader writes itself: 7-bit, escaped, anything
// beyond ASCII by its number.
inline void appendEscaped(QByteArray &out, QStringView text)
{
    for (const QChar qc : text) {
        const char16_t ch = qc.unicode();
        if (ch == '\\' || ch == '{' || ch == '}') {
            out += '\\';
            out += char(ch);
        } else if (ch >= 0x20 && ch < 0x7f) {
            out += char(ch);
        } else if (ch == '\t') {
            out += "\\tab ";
        } else if (ch == QChar::LineSeparator) {
            out += "\\line ";
        } else {
            out += "\\u" + QByteArray::number(int(qint16(ch))) + '?';
        }
    }
}

} // namespace RtfFormat
