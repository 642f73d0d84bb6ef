// What a group of the RTF being read carries: the destination its text goes
// to, and the character and paragraph properties in force. Each group
// starts as a copy of the one around it; closing it restores that one.
// The reader's units (lists, tables, kept groups, pictures, text decoding)
// see the same states.
#pragma once

#include <QHashFunctions>
#include <QList>

#include <algorithm>

namespace RtfControl {
struct Entry;
}

namespace RtfReading {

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
    Stylesheet,
};

struct CharState
{
    int font = -1; // -1: the document's default font
    int halfPoints = 24;
    bool sizeStated = false; // \fs, of the text or its style: unstated, a reader takes its default
    int colour = -1; // -1: automatic
    bool colourOfStyle = false; // `colour` came from the style, not from the text
    int background = -1; // -1: none
    unsigned char flags = 0;
    unsigned char underline = 0; // QTextCharFormat::UnderlineStyle
    unsigned char vertical = 0;  // QTextCharFormat::VerticalAlignment
    int link = -1; // index in the kept groups' links: the text of a hyperlink field
    int raise = 0; // half points up (\up), or down when negative (\dn)
    int field = -1; // index in the kept groups' fields: the result of another field
    int revision = -1; // index in the kept groups' words: those marking a tracked change
    int words = -1;    // index in the kept groups' words: \lang... as written
    int underlineWord = -1; // index in the kept groups' words: an underline Qt draws another way
    int style = -1; // \cs: the character style

    friend bool operator==(const CharState &, const CharState &) = default;
    friend size_t qHash(const CharState &s, size_t seed = 0)
    {
        return qHashMulti(seed, s.font, s.halfPoints, s.sizeStated, s.colour, s.background, s.flags, s.underline,
                          s.vertical, s.link, s.raise, s.field, s.revision, s.words, s.underlineWord, s.style);
    }
};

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
    bool tabsOfStyle = false; // `tabs` came from the style: the paragraph's first own stop replaces them
    bool inTable = false; // \intbl
    int nesting = 0;      // \itap
    int list = 0;         // \ls, 0: none
    int level = 0;        // \ilvl
    int numbering = -1;   // index in the list reader's \pn numberings
    int words = -1;       // index in the kept groups' words: a frame's, as written
    int style = -1;       // \s: the paragraph style
    int outline = -1;     // \outlinelevel, 0 for a heading of the first level
    bool indentsOfList = false; // `left` and `first` are the list level's: the paragraph stated none

    int depth() const { return std::max(nesting, inTable ? 1 : 0); }

    friend bool operator==(const ParaState &, const ParaState &) = default;
    friend size_t qHash(const ParaState &p, size_t seed = 0)
    {
        seed = qHashMulti(seed, p.alignment, p.left, p.right, p.first, p.before, p.after, p.lineSpacing,
                          p.lineMultiple, p.keep, p.keepNext, p.pageBreakBefore);
        seed = qHashMulti(seed, p.inTable, p.nesting, p.list, p.level, p.numbering, p.words, p.style, p.outline,
                          p.indentsOfList);
        for (const auto &tab : p.tabs)
            seed = qHashMulti(seed, tab.position, tab.kind, tab.leader);
        return seed;
    }
};

struct GroupState
{
    CharState chars;
    ParaState para;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
    bool suppressed = false;
};

// A word that sets a property of the group's characters or paragraphs
// sets it in `group`; whether `entry` was one.
bool setProperty(GroupState &group, const RtfControl::Entry &entry, int value);

} // namespace RtfReading
