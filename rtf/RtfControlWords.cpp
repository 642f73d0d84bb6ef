/*
 * Turns the name of an RTF control word or symbol into the Entry that tells a reader what to do
 * with it. Small constexpr helpers fill in the fields that rows of one sort have in common, and
 * kTable is written with them. At the first lookup index() copies the table into a hash map and
 * adds the compound borders from RtfFormat; later lookups share that map, which is never changed
 * again. find() only fetches an entry: choosing the default parameter, checking the range and
 * carrying out the action are left to its caller. changesOutsideGroup() sorts actions and does not
 * use the map.
 */
#include "rtf/RtfControlWords.h"

#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QTextCharFormat>
#include <QTextFormat>
#include <QTextOption>
#include <Qt>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace RtfControl {
namespace {

// One row of kTable. Rows are only read while the map is built: index() copies each entry into it,
// so the pointers find() gives out lead into the map and not to these rows.
struct Named
{
    // Written without the backslash and without a parameter, in the form find() is asked for. The
    // view points at a string literal, which lives as long as the program, so the map can keep the
    // view as its key without copying the characters.
    std::string_view name;
    // Holds the action with its argument, default parameter, limits and loss. Two words with equal
    // entries cannot be told apart by them, so an action that depends on the exact word needs the
    // name as well.
    Entry entry;
};

// The upper limit of a word whose parameter has none. With INT_MIN below it the range takes in
// each possible int; with 0 below it, as for \cf or \deff, negative parameters fall outside.
constexpr int Any = INT_MAX;

// An entry for a word that says what its group holds. Nothing but the action matters here, so the
// range is left open: a word out of range is ignored, and a stray number after \fonttbl would
// otherwise cost us the destination.
constexpr Entry dest(Action action)
{
    // The order is that of Entry: action, argument, default, minimum, maximum. The loss is not
    // given and stays 0, meaning that reading this word costs the file nothing.
    return {action, 0, 0, INT_MIN, Any};
}

// An entry for a character property that is on or off. Flags are single bits, so a reader can hold
// several in one number: bold and italic together are 1 | 2 = 3.
constexpr Entry toggle(Flag flag)
{
    // The default of 1 is what makes a bare \b switch bold on, while \b0 brings its own 0 and
    // switches it off. With a default of 0 the two would mean the same.
    return {Action::FlagToggle, flag, 1, INT_MIN, Any};
}

// An entry for a word that stands for one character of text. The argument is a single UTF-16 unit,
// so a character above U+FFFF, which takes two, cannot be given this way.
constexpr Entry character(char16_t ch)
{
    // The character is widened to int to fit the argument: \bullet carries 0x2022. Its parameter
    // says nothing, so no number puts the word out of range.
    return {Action::Character, ch, 0, INT_MIN, Any};
}

// An entry for a paragraph's alignment, given as a Qt alignment flag, or 0 for left. Words may
// share a value: \qj and \qd both carry Qt::AlignJustify.
constexpr Entry align(int alignment)
{
    // The alignment goes in the argument and not in the parameter, so a number written after the
    // word cannot change it.
    return {Action::Align, alignment, 0, INT_MIN, Any};
}

// An entry for a word that needs no parameter of its own. The parameter still defaults to 0, and
// \trql relies on that: its argument names the field, RowAlign, and the 0 is the value. \trqc
// cannot use this helper, because its value, Qt::AlignHCenter, has to stand in the default
// parameter.
constexpr Entry simple(Action action, int argument = 0)
{
    return {action, argument, 0, INT_MIN, Any};
}

// Adds a loss to an entry made by another helper or written out in full, so that what a word does
// and what saving would lose stay separate choices. \brdrt, for one, acts as a CellBorder and is
// still counted as lost paragraph formatting.
constexpr Entry lost(Entry entry, RtfLoss::Kind kind)
{
    // The parameter is a copy, so marking it leaves the caller's entry as it was. A loss already
    // in it would be replaced, not added to.
    entry.loss = kind;
    return entry;
}

// An entry for a group that is passed over and missed when the file is saved, such as \object. A
// group whose absence loses nothing worth reporting, such as \themedata, uses
// dest(Action::SkipGroup) and keeps a loss of 0.
constexpr Entry skipped(RtfLoss::Kind kind)
{
    return lost(dest(Action::SkipGroup), kind);
}

// An entry for a word that has no effect but is missed when the file is saved. Unlike skipped() it
// leaves the group alone: the text after \outl is still read, only without its outline.
constexpr Entry ignored(RtfLoss::Kind kind)
{
    return lost(simple(Action::Ignore), kind);
}

// A group the reader does not show but keeps; `kind` is lost when it cannot.
constexpr Entry kept(KeepPlace place, RtfLoss::Kind kind)
{
    // The place travels as the argument: \footnote carries InPlace and \header carries Section.
    // The action is the same for both, so the argument alone decides where the group goes back.
    return lost({Action::Keep, place, 0, INT_MIN, Any}, kind);
}

// A change's date (\revdttm, \crdate) is 32 bits with a sign: those of
// Thursdays to Saturdays are negative.
constexpr Entry revision()
{
    // INT_MIN as the lower limit is what lets the negative dates through; with a minimum of 0 they
    // would be out of range and ignored. All the words made here share this one entry, so \revauth
    // and \revdttm can only be told apart by name.
    return {Action::Revision, 0, 0, INT_MIN, Any};
}

// An entry for a word kept on the run of text it applies to. It holds neither argument nor default
// worth using: the word and its number have to be taken from the file as written.
constexpr Entry characterWord()
{
    // The range is open because the number is handed back and not interpreted. A limit would drop
    // words whose values we have no reason to judge.
    return {Action::KeptCharacterWord, 0, 0, INT_MIN, Any};
}

// The counterpart of characterWord() for words that belong to the whole paragraph. The separate
// action is the only difference between the two entries, so a word put under the wrong helper
// would be kept on the wrong thing.
constexpr Entry paragraphWord()
{
    // Negative numbers have to pass, since \posnegx and \posnegy exist to carry them.
    return {Action::KeptParagraphWord, 0, 0, INT_MIN, Any};
}

constexpr Entry underline(int style)
{
    return {Action::UnderlineStyle, style, 1, INT_MIN, Any};
}

// An entry for a paragraph measure in twips. \li and \lin name the same field, as do \ri and \rin,
// so of such a pair the entry cannot tell which was written.
constexpr Entry paragraphValue(ParagraphField field)
{
    // Negative values are needed: \fi-360 is a hanging indent and \sl-240 an exact line height.
    // The limits are 22 inches either way at 1440 twips to the inch, so \li40000 is out of range.
    // A bare \li gives 0, which is no indent.
    return {Action::ParagraphValue, field, 0, -31680, 31680};
}

using namespace RtfLoss;

// Being listed matters even for a word that does nothing: \* skips its group unless the next word
// is known, so without the \shppict row the picture inside {\*\shppict ...} would be skipped. In
// full entries the numbers are default, minimum and maximum: a bare \fs means 24, and \fs0 is out
// of range. A default may lie outside its own range, as the 0 of \ls does with a minimum of 1.
// Names are matched exactly, case included, and "\n" is a real line end after a backslash.
constexpr Named kTable[] = {
    // destinations we read
    {"fonttbl", dest(Action::FontTable)},
    {"colortbl", dest(Action::ColorTable)},
    {"fldrslt", {Action::TextDestination, 1, 0, INT_MIN, Any}},
    {"fldinst", dest(Action::FieldInstruction)},
    {"ud", dest(Action::TextDestination)},
    {"upr", dest(Action::SuppressText)},
    {"*", dest(Action::Ignorable)},
    // destinations whose content is not document text
    {"info", dest(Action::Information)},
    // The styles' formatting is read into the text; the stylesheet goes back
    // as it came (RtfStyleReader).
    {"stylesheet", dest(Action::Stylesheet)},
    {"pict", dest(Action::Picture)},
    {"object", skipped(Objects)},
    {"themedata", dest(Action::SkipGroup)},
    {"datastore", dest(Action::SkipGroup)},
    {"colorschememapping", dest(Action::SkipGroup)},
    {"latentstyles", dest(Action::SkipGroup)},
    {"header", kept(Section, HeadersFooters)},
    {"headerl", kept(Section, HeadersFooters)},
    {"headerr", kept(Section, HeadersFooters)},
    {"headerf", kept(Section, HeadersFooters)},
    {"footer", kept(Section, HeadersFooters)},
    {"footerl", kept(Section, HeadersFooters)},
    {"footerr", kept(Section, HeadersFooters)},
    {"footerf", kept(Section, HeadersFooters)},
    {"footnote", kept(InPlace, Notes)},
    {"filetbl", dest(Action::SkipGroup)},
    {"listtable", dest(Action::ListTable)},
    {"list", dest(Action::List)},
    {"listlevel", dest(Action::ListLevel)},
    {"leveltext", dest(Action::LevelText)},
    {"levelnumbers", dest(Action::SkipGroup)},
    {"listname", dest(Action::SkipGroup)},
    {"listoverridetable", dest(Action::ListOverrideTable)},
    {"listoverride", dest(Action::ListOverride)},
    {"listid", {Action::ListValue, ListId, 0, INT_MIN, Any}},
    {"ls", {Action::ListValue, ListOverrideNumber, 0, 1, Any}},
    {"ilvl", {Action::ListValue, ListLevelNumber, 0, 0, 8}},
    {"levelnfc", {Action::ListValue, LevelFormat, 0, 0, 255}},
    {"levelstartat", {Action::ListValue, LevelStart, 1, 0, 32767}},
    {"listtext", dest(Action::Label)},
    {"pntext", dest(Action::Label)},
    {"pn", dest(Action::Numbering)},
    {"pnlvlblt", {Action::NumberingValue, NumberingStyle, 23, INT_MIN, Any}},
    {"pnlvlbody", {Action::NumberingValue, NumberingLevel, 0, INT_MIN, Any}},
    {"pnlvl", {Action::NumberingValue, NumberingLevel, 0, 1, 9}},
    {"pndec", {Action::NumberingValue, NumberingStyle, 0, INT_MIN, Any}},
    {"pnucrm", {Action::NumberingValue, NumberingStyle, 1, INT_MIN, Any}},
    {"pnlcrm", {Action::NumberingValue, NumberingStyle, 2, INT_MIN, Any}},
    {"pnucltr", {Action::NumberingValue, NumberingStyle, 3, INT_MIN, Any}},
    {"pnlcltr", {Action::NumberingValue, NumberingStyle, 4, INT_MIN, Any}},
    {"pnstart", {Action::NumberingValue, NumberingStart, 1, 0, 32767}},
    {"pnindent", {Action::NumberingValue, NumberingIndent, 0, 0, 31680}},
    {"pntxtb", {Action::NumberingText, 0, 0, INT_MIN, Any}},
    {"pntxta", {Action::NumberingText, 1, 0, INT_MIN, Any}},
    {"revtbl", kept(Header, Revisions)},
    {"rsidtbl", dest(Action::SkipGroup)},
    {"nonshppict", dest(Action::SkipGroup)},
    {"shp", dest(Action::Shape)},
    {"shpinst", simple(Action::Ignore)},
    {"shprslt", dest(Action::SkipGroup)}, // the shape again, for readers without shapes
    {"shpleft", {Action::ShapeBounds, 0, 0, INT_MIN, Any}},
    {"shptop", {Action::ShapeBounds, 1, 0, INT_MIN, Any}},
    {"shpright", {Action::ShapeBounds, 2, 0, INT_MIN, Any}},
    {"shpbottom", {Action::ShapeBounds, 3, 0, INT_MIN, Any}},
    {"sp", simple(Action::Ignore)},
    {"sn", dest(Action::ShapePropertyName)},
    {"sv", dest(Action::ShapePropertyValue)},
    {"xe", kept(InPlace, Fields)}, // an index entry
    {"tc", kept(InPlace, Fields)}, // a table of contents entry
    {"template", dest(Action::SkipGroup)},
    {"private", dest(Action::SkipGroup)},
    // words we do not act on yet, listed for what saving would lose
    // comments: their marks, authors and texts kept where they stand
    {"annotation", kept(InPlace, Comments)},
    {"atnid", kept(InPlace, Comments)},
    {"atnauthor", kept(InPlace, Comments)},
    {"atrfstart", kept(InPlace, Comments)},
    {"atrfend", kept(InPlace, Comments)},
    {"atnref", kept(InPlace, Comments)},
    {"atndate", kept(InPlace, Comments)},
    {"atnparent", kept(InPlace, Comments)},
    {"chatn", simple(Action::KeptWord)},
    {"bkmkstart", kept(InPlace, Bookmarks)},
    {"bkmkend", kept(InPlace, Bookmarks)},
    {"endnote", skipped(Notes)},
    {"chftn", simple(Action::NoteMark)},
    {"chpgn", simple(Action::PageNumber)},
    {"shppict", simple(Action::Ignore)}, // holds the \pict to read; \nonshppict holds its stand-in
    {"shpgrp", kept(InPlace, Objects)},
    {"do", kept(InPlace, Objects)},
    {"userprops", kept(Header, Info)},
    {"pgdsctbl", kept(Section, PageSetup)},
    {"paperw", {Action::PageSetting, 0, 0, 0, 31680}},
    {"paperh", {Action::PageSetting, 0, 0, 0, 31680}},
    {"margl", {Action::PageSetting, 0, 0, 0, 31680}},
    {"margr", {Action::PageSetting, 0, 0, 0, 31680}},
    {"margt", {Action::PageSetting, 0, 0, 0, 31680}},
    {"margb", {Action::PageSetting, 0, 0, 0, 31680}},
    {"landscape", {Action::PageSetting, 0, 0, 0, 0}},
    {"pgwsxn", {Action::PageSetting, 0, 0, 0, 31680}},
    {"pghsxn", {Action::PageSetting, 0, 0, 0, 31680}},
    {"marglsxn", {Action::PageSetting, 0, 0, 0, 31680}},
    {"margrsxn", {Action::PageSetting, 0, 0, 0, 31680}},
    {"margtsxn", {Action::PageSetting, 0, 0, 0, 31680}},
    {"margbsxn", {Action::PageSetting, 0, 0, 0, 31680}},
    {"lndscpsxn", {Action::PageSetting, 0, 0, 0, 0}},
    {"cols", {Action::PageSetting, 0, 1, 1, 100}},
    {"colsx", {Action::PageSetting, 0, 0, 0, 31680}},
    {"gutter", {Action::PageSetting, 0, 0, 0, 31680}},
    {"headery", {Action::PageSetting, 0, 0, 0, 31680}},
    {"footery", {Action::PageSetting, 0, 0, 0, 31680}},
    {"titlepg", {Action::PageSetting, 0, 0, 0, 0}}, // the first page's own header and footer
    {"sectd", {Action::PageSetting, 1, 0, 0, 0}}, // 1: kept for later sections only
    {"facingp", {Action::PageSetting, 0, 0, 0, 0}}, // left and right pages' own ones
    // How a later section begins: kept with it.
    {"sbknone", {Action::PageSetting, 1, 0, 0, 0}},
    {"sbkcol", {Action::PageSetting, 1, 0, 0, 0}},
    {"sbkpage", {Action::PageSetting, 1, 0, 0, 0}},
    {"sbkeven", {Action::PageSetting, 1, 0, 0, 0}},
    {"sbkodd", {Action::PageSetting, 1, 0, 0, 0}},
    {"revised", revision()},
    {"revauth", revision()},
    {"revauthdel", revision()},
    {"revdttm", revision()},
    {"revdttmdel", revision()},
    {"crauth", revision()},
    {"crdate", revision()},
    {"pnlvlcont", ignored(Lists)},
    // tables
    {"intbl", simple(Action::InTable)},
    {"itap", {Action::Nesting, 0, 1, 0, Any}},
    {"trowd", simple(Action::RowDefaults)},
    {"nesttableprops", dest(Action::NestedTableProperties)},
    {"nonesttables", dest(Action::SkipGroup)}, // plain text for readers that show no nested tables
    {"trgaph", {Action::RowValue, RowGap, 0, 0, 31680}},
    {"trleft", {Action::RowValue, RowLeft, 0, -31680, 31680}},
    {"ts", {Action::RowValue, RowStyle, 0, 0, 0xffff}},
    {"trql", simple(Action::RowValue, RowAlign)},
    {"trqc", {Action::RowValue, RowAlign, Qt::AlignHCenter, INT_MIN, Any}},
    {"trqr", {Action::RowValue, RowAlign, Qt::AlignRight, INT_MIN, Any}},
    {"cellx", {Action::CellEdge, 0, 0, -31680, RtfFormat::LargestCellEdge}},
    {"clmgf", simple(Action::CellFlag, MergeFirst)},
    {"clmrg", simple(Action::CellFlag, Merged)},
    {"clvmgf", simple(Action::CellFlag, SpanFirst)},
    {"clvmrg", simple(Action::CellFlag, Spanned)},
    {"clvertalt", simple(Action::CellFlag, VerticalTop)},
    {"clvertalc", simple(Action::CellFlag, VerticalCentre)},
    {"clvertalb", simple(Action::CellFlag, VerticalBottom)},
    {"clcbpat", {Action::CellBackground, CellBackgroundColour, 0, 0, Any}},
    {"clcfpat", {Action::CellBackground, CellPatternColour, 0, 0, Any}},
    {"clshdng", {Action::CellBackground, CellShading, 0, 0, Any}},
    {"clbrdrt", simple(Action::CellBorder, SideTop)},
    {"clbrdrb", simple(Action::CellBorder, SideBottom)},
    {"clbrdrl", simple(Action::CellBorder, SideLeft)},
    {"clbrdrr", simple(Action::CellBorder, SideRight)},
    {"trbrdrt", simple(Action::CellBorder, -1)},
    {"trbrdrb", simple(Action::CellBorder, -1)},
    {"trbrdrl", simple(Action::CellBorder, -1)},
    {"trbrdrr", simple(Action::CellBorder, -1)},
    {"trbrdrh", simple(Action::CellBorder, -1)},
    {"trbrdrv", simple(Action::CellBorder, -1)},
    {"brdrs", simple(Action::BorderStyle, QTextFrameFormat::BorderStyle_Solid)},
    {"brdrth", simple(Action::BorderStyle, QTextFrameFormat::BorderStyle_Solid)},
    {"brdrdb", simple(Action::BorderStyle, QTextFrameFormat::BorderStyle_Double)},
    {"brdrdot", simple(Action::BorderStyle, QTextFrameFormat::BorderStyle_Dotted)},
    {"brdrdash", simple(Action::BorderStyle, QTextFrameFormat::BorderStyle_Dashed)},
    {"brdrdashd", simple(Action::BorderStyle, QTextFrameFormat::BorderStyle_DotDash)},
    {"brdrdashdd", simple(Action::BorderStyle, QTextFrameFormat::BorderStyle_DotDotDash)},
    {"brdrnone", simple(Action::BorderStyle, -1)},
    {"brdrnil", simple(Action::BorderStyle, -1)},
    {"brdrw", {Action::BorderWidth, 0, 0, 0, 255}},
    {"brdrcf", {Action::BorderColour, 0, 0, 0, Any}},
    // a height Qt cannot hold: rows are as high as their text
    {"trrh", lost({Action::Ignore, 0, 0, 1, Any}, Tables)},
    {"cldglu", ignored(Tables)},
    {"cldgll", ignored(Tables)},
    {"chshdng", ignored(CharFormatting)},
    {"up", {Action::Raise, 1, 6, -3276, 3276}},
    {"dn", {Action::Raise, -1, 6, -3276, 3276}},
    {"outl", ignored(CharFormatting)},
    {"shad", ignored(CharFormatting)},
    {"embo", ignored(CharFormatting)},
    {"impr", ignored(CharFormatting)},
    {"expnd", ignored(CharFormatting)},
    {"expndtw", ignored(CharFormatting)},
    {"charscalex", ignored(CharFormatting)},
    {"chbrdr", ignored(CharFormatting)},
    {"tb", ignored(ParagraphFormatting)},
    {"brdrt", lost(simple(Action::CellBorder, -1), ParagraphFormatting)},
    {"brdrb", lost(simple(Action::CellBorder, -1), ParagraphFormatting)},
    {"brdrl", lost(simple(Action::CellBorder, -1), ParagraphFormatting)},
    {"brdrr", lost(simple(Action::CellBorder, -1), ParagraphFormatting)},
    {"box", lost(simple(Action::CellBorder, -1), ParagraphFormatting)},
    {"cbpat", ignored(ParagraphFormatting)},
    {"s", {Action::ParagraphStyle, 0, 0, 0, 0xffff}},
    {"cs", {Action::CharacterStyle, 0, 0, 0, 0xffff}},
    {"outlinelevel", {Action::ParagraphValue, OutlineLevel, 0, 0, 9}},
    // destinations that change nothing a reader of the document sees
    {"generator", dest(Action::SkipGroup)},
    {"xmlnstbl", dest(Action::SkipGroup)},
    {"mmathPr", dest(Action::SkipGroup)},
    {"wgrffmtfilter", dest(Action::SkipGroup)},
    {"defchp", dest(Action::SkipGroup)},
    {"defpap", dest(Action::SkipGroup)},
    {"ftnsep", dest(Action::SkipGroup)},
    {"ftnsepc", dest(Action::SkipGroup)},
    {"aftnsep", dest(Action::SkipGroup)},
    {"aftnsepc", dest(Action::SkipGroup)},
    {"pnseclvl", dest(Action::SkipGroup)},
    {"fchars", dest(Action::SkipGroup)},
    {"lchars", dest(Action::SkipGroup)},
    {"listpicture", dest(Action::SkipGroup)},
    {"skriboloobnova", dest(Action::SkipGroup)}, // what a recovery copy says about itself, not the document's
    // document
    {"ansicpg", {Action::AnsiCodePage, 0, 1252, 1, 65535}},
    {"ansi", simple(Action::CharSetCodePage, 1252)},
    {"mac", simple(Action::CharSetCodePage, 10000)},
    {"pc", simple(Action::CharSetCodePage, 437)},
    {"pca", simple(Action::CharSetCodePage, 850)},
    {"deff", {Action::DefaultFont, 0, 0, 0, Any}},
    // font and colour tables
    {"fcharset", {Action::FontCharSet, 0, 0, 0, 255}},
    {"cpg", {Action::FontCodePage, 0, 1252, 1, 65535}},
    {"red", {Action::Red, 0, 0, 0, 255}},
    {"green", {Action::Green, 0, 0, 0, 255}},
    {"blue", {Action::Blue, 0, 0, 0, 255}},
    // character formatting
    {"f", {Action::Font, 0, 0, 0, Any}},
    {"fs", {Action::FontSize, 0, 24, 1, 3276}},
    {"cf", {Action::Colour, 0, 0, 0, Any}},
    {"b", toggle(Bold)},
    {"i", toggle(Italic)},
    {"strike", toggle(StrikeOut)},
    {"striked", toggle(StrikeOut)},
    {"v", toggle(Hidden)},
    {"caps", toggle(Caps)},
    {"scaps", toggle(SmallCaps)},
    {"deleted", toggle(Deleted)}, // kept as deleted, not shown
    {"ul", underline(QTextCharFormat::SingleUnderline)},
    {"uld", underline(QTextCharFormat::DotLine)},
    {"uldash", underline(QTextCharFormat::DashUnderline)},
    {"uldashd", underline(QTextCharFormat::DashDotLine)},
    {"uldashdd", underline(QTextCharFormat::DashDotDotLine)},
    {"ulwave", underline(QTextCharFormat::WaveUnderline)},
    // styles Qt does not draw: the nearest it does, the word kept
    {"uldb", underline(QTextCharFormat::SingleUnderline)},
    {"ulth", underline(QTextCharFormat::SingleUnderline)},
    {"ulw", underline(QTextCharFormat::SingleUnderline)},
    {"ulthd", underline(QTextCharFormat::DotLine)},
    {"ulldash", underline(QTextCharFormat::DashUnderline)},
    {"ulthdash", underline(QTextCharFormat::DashUnderline)},
    {"ulthldash", underline(QTextCharFormat::DashUnderline)},
    {"ulthdashd", underline(QTextCharFormat::DashDotLine)},
    {"ulthdashdd", underline(QTextCharFormat::DashDotDotLine)},
    {"ulhwave", underline(QTextCharFormat::WaveUnderline)},
    {"ululdbwave", underline(QTextCharFormat::WaveUnderline)},
    // languages: what spelling, hyphenation and fields go by elsewhere
    {"lang", characterWord()},
    {"langfe", characterWord()},
    {"langnp", characterWord()},
    {"langfenp", characterWord()},
    // a positioned frame: where the paragraph stands and how text flows round it
    {"absw", paragraphWord()},
    {"absh", paragraphWord()},
    {"nowrap", paragraphWord()},
    {"dxfrtext", paragraphWord()},
    {"dfrmtxtx", paragraphWord()},
    {"dfrmtxty", paragraphWord()},
    {"overlay", paragraphWord()},
    {"dropcapli", paragraphWord()},
    {"dropcapt", paragraphWord()},
    {"absnoovrlp", paragraphWord()},
    {"phmrg", paragraphWord()},
    {"phpg", paragraphWord()},
    {"phcol", paragraphWord()},
    {"posx", paragraphWord()},
    {"posnegx", paragraphWord()},
    {"posxc", paragraphWord()},
    {"posxi", paragraphWord()},
    {"posxo", paragraphWord()},
    {"posxr", paragraphWord()},
    {"posxl", paragraphWord()},
    {"pvmrg", paragraphWord()},
    {"pvpg", paragraphWord()},
    {"pvpara", paragraphWord()},
    {"posy", paragraphWord()},
    {"posnegy", paragraphWord()},
    {"posyil", paragraphWord()},
    {"posyt", paragraphWord()},
    {"posyc", paragraphWord()},
    {"posyb", paragraphWord()},
    {"posyin", paragraphWord()},
    {"posyout", paragraphWord()},
    {"abslock", paragraphWord()},
    {"wrapdefault", paragraphWord()},
    {"wraparound", paragraphWord()},
    {"wraptight", paragraphWord()},
    {"wrapthrough", paragraphWord()},
    {"frmtxlrtb", paragraphWord()},
    {"frmtxtbrl", paragraphWord()},
    {"frmtxbtlr", paragraphWord()},
    {"frmtxlrtbv", paragraphWord()},
    {"frmtxtbrlv", paragraphWord()},
    {"ulnone", {Action::UnderlineStyle, QTextCharFormat::NoUnderline, 0, 0, 0}},
    {"super", simple(Action::VerticalAlign, QTextCharFormat::AlignSuperScript)},
    {"sub", simple(Action::VerticalAlign, QTextCharFormat::AlignSubScript)},
    {"nosupersub", simple(Action::VerticalAlign, QTextCharFormat::AlignNormal)},
    {"highlight", {Action::Background, 0, 0, 0, Any}},
    {"cb", {Action::Background, 0, 0, 0, Any}},
    {"chcbpat", {Action::Background, 0, 0, 0, Any}},
    {"plain", simple(Action::Plain)},
    {"uc", {Action::UnicodeSkip, 0, 1, 0, 65535}},
    // paragraph formatting
    {"pard", simple(Action::ParagraphDefault)},
    {"ql", align(0)}, // left is the absence of an alignment
    {"qc", align(Qt::AlignHCenter)},
    {"qr", align(Qt::AlignRight)},
    {"qj", align(Qt::AlignJustify)},
    {"qd", align(Qt::AlignJustify)},
    {"li", paragraphValue(LeftIndent)},
    {"lin", paragraphValue(LeftIndent)},
    {"ri", paragraphValue(RightIndent)},
    {"rin", paragraphValue(RightIndent)},
    {"fi", paragraphValue(FirstIndent)},
    {"sb", paragraphValue(SpaceBefore)},
    {"sa", paragraphValue(SpaceAfter)},
    {"sl", paragraphValue(LineSpacing)},
    {"slmult", {Action::ParagraphFlag, LineMultiple, 1, INT_MIN, Any}},
    {"keep", {Action::ParagraphFlag, KeepTogether, 1, INT_MIN, Any}},
    {"keepn", {Action::ParagraphFlag, KeepWithNext, 1, INT_MIN, Any}},
    {"pagebb", {Action::ParagraphFlag, PageBreakBefore, 1, INT_MIN, Any}},
    {"tqr", simple(Action::TabKind, QTextOption::RightTab)},
    {"tqc", simple(Action::TabKind, QTextOption::CenterTab)},
    {"tqdec", simple(Action::TabKind, QTextOption::DelimiterTab)},
    {"tx", {Action::TabStop, 0, 0, 0, 31680}},
    {"tldot", simple(Action::TabLeader, 1)},
    {"tlhyph", simple(Action::TabLeader, 2)},
    {"tlul", simple(Action::TabLeader, 3)},
    {"tlth", simple(Action::TabLeader, 4)},
    {"tleq", simple(Action::TabLeader, 5)},
    {"tlmdot", simple(Action::TabLeader, 6)},
    // text
    {"par", simple(Action::Paragraph)},
    {"row", simple(Action::Row, 1)},
    {"nestrow", simple(Action::Row, 2)},
    {"page", simple(Action::PageBreak)},
    {"column", simple(Action::KeptWord)},
    {"sect", simple(Action::Paragraph, 1)}, // 1: a section ends
    {"\n", simple(Action::Paragraph)},
    {"\r", simple(Action::Paragraph)},
    {"u", {Action::Unicode, 0, 0, -32768, 65535}},
    {"bin", {Action::Binary, 0, 0, 0, Any}},
    {"tab", character(u'\t')},
    {"cell", simple(Action::Cell, 1)},
    {"nestcell", simple(Action::Cell, 2)},
    {"line", character(u'\u2028')},
    {"\\", character(u'\\')},
    {"{", character(u'{')},
    {"}", character(u'}')},
    {"~", character(u'\u00A0')},
    {"-", character(u'\u00AD')},
    {"_", character(u'\u2011')},
    {"bullet", character(u'\u2022')},
    {"emdash", character(u'\u2014')},
    {"endash", character(u'\u2013')},
    {"emspace", character(u'\u2003')},
    {"enspace", character(u'\u2002')},
    {"qmspace", character(u'\u2005')},
    {"lquote", character(u'\u2018')},
    {"rquote", character(u'\u2019')},
    {"ldblquote", character(u'\u201C')},
    {"rdblquote", character(u'\u201D')},
    {"zwj", character(u'\u200D')},
    {"zwnj", character(u'\u200C')},
    {"zwbo", character(u'\u200B')},
    {"ltrmark", character(u'\u200E')},
    {"rtlmark", character(u'\u200F')},
};

using Index = std::unordered_map<std::string_view, Entry>;

// Gives the one map that all lookups share. It is built on the first call, not at program start,
// so it does not depend on the order in which other files' static objects are set up.
const Index &index()
{
    // The language runs this initialiser once, even if several threads arrive together; the others
    // wait for it. Since the map is const from then on, lookups need no lock.
    static const Index table = [] {
        // Filled as a local and then returned, because the static itself is const and could not be
        // added to afterwards.
        Index built;
        // emplace() leaves an existing key alone, so of two rows with one name the first would
        // count and the second do nothing. Apart from that the order of the rows has no effect.
        for (const Named &named : kTable)
            built.emplace(named.name, named.entry);
        // Borders drawn as a near style: which one rides above the style.
        for (size_t i = 0; i < std::size(RtfFormat::kCompoundBorders); ++i) {
            // The position in this array becomes part of the entry, so the array's order and the
            // numbers handed to the reader belong together.
            const RtfFormat::CompoundBorder &border = RtfFormat::kCompoundBorders[i];
            // The first character of the word is left off, as the keys are bare names. The
            // argument packs two numbers: the style to draw in the low 8 bits, and 1 + the array
            // index above them. For the second border drawn as BorderStyle_Double (4) it is 2 << 8
            // | 4 = 516; 516 & 0xff gives back 4 and 516 >> 8 gives 2. Plain styles have 0 up
            // there, which is why the index starts at 1. The -1 of \brdrnone has all bits set and
            // must be tested before the parts are taken.
            built.emplace(border.word + 1, simple(Action::BorderStyle, border.shown | int(i + 1) << 8));
        }
        return built;
    }();
    return table;
}

} // namespace

// Looks a name up by its exact characters, without backslash or parameter. Finding an entry does
// not mean the word applies: the caller still has to put in defaultParam where no number was
// written and hold a written one against minParam and maxParam.
const Entry *find(QByteArrayView name)
{
    const Index &table = index();
    // The size is passed along because the name may be a slice of a larger buffer with no zero
    // byte after it. Only a view is made, so a lookup copies no characters.
    const auto it = table.find(std::string_view(name.data(), size_t(name.size())));
    // The pointer leads into the static map, which is not altered after it is built, so it stays
    // valid between calls and must not be deleted.
    return it == table.end() ? nullptr : &it->second;
}

// Answers for the action, not for the word, so words that share an action share the answer: \ls in
// a paragraph and \listid in the list table are both ListValue, and both give true.
bool changesOutsideGroup(Action action)
{
    // An action that is not named here counts as staying within its group. A new action that
    // touches the document's tables, lists or labels therefore has to be added by hand; nothing
    // reports its absence.
    static constexpr Action kOutside[] = {
        Action::FontTable,   Action::ColorTable,        Action::AnsiCodePage, Action::CharSetCodePage,
        Action::DefaultFont, Action::ListTable,         Action::List,         Action::ListLevel,
        Action::LevelText,   Action::ListOverrideTable, Action::ListOverride, Action::ListValue,
        Action::Numbering,   Action::NumberingValue,    Action::NumberingText, Action::Label,
        Action::Picture,     Action::Shape,             Action::Stylesheet,   Action::FieldInstruction,
    };
    // A plain search from the front is enough for so short a list, and the order of the actions in
    // it does not matter.
    return std::find(std::begin(kOutside), std::end(kOutside), action) != std::end(kOutside);
}

} // namespace RtfControl
