/*
 * Applies one entry of the control word table to a group's state by switching on the entry's
 * action: the parameter supplies the value, the entry's argument says which flag, field or kind it
 * concerns. Nothing outside `group` is touched, so restoring the outer group's state undoes it
 * all. An action without a case here changes nothing and returns false, which tells the caller
 * that the word was no property.
 */
#include "rtf/RtfReaderState.h"

#include "rtf/RtfControlWords.h"

namespace RtfReading {

bool setProperty(GroupState &group, const RtfControl::Entry &entry, int value)
{
    using RtfControl::Action;
    switch (entry.action) {
    case Action::FontSize:
        group.chars.halfPoints = value;
        group.chars.sizeStated = true;
        break;
    case Action::Colour:
        group.chars.colour = value;
        group.chars.colourOfStyle = false;
        break;
    // A parameter of 0 clears the bits named by the argument, any other value sets them; the
    // remaining flags keep their state.
    case Action::FlagToggle:
        if (value == 0)
            group.chars.flags &= ~entry.argument;
        else
            group.chars.flags |= entry.argument;
        break;
    case Action::Plain: {
        // The field result a run is in is not a character format.
        const int link = group.chars.link, field = group.chars.field;
        // Without the two saved indexes, the rest of a hyperlink or field result would lose its
        // tie to the field here.
        group.chars = CharState{};
        group.chars.link = link;
        group.chars.field = field;
        break;
    }
    case Action::UnicodeSkip:
        group.unicodeSkip = value;
        break;
    case Action::ParagraphDefault:
        group.para = ParaState{};
        break;
    case Action::Align:
        group.para.alignment = entry.argument;
        break;
    case Action::ParagraphValue:
    case Action::ParagraphFlag: {
        ParaState &para = group.para;
        switch (RtfControl::ParagraphField(entry.argument)) {
        case RtfControl::LeftIndent: para.left = value; break;
        case RtfControl::RightIndent: para.right = value; break;
        case RtfControl::FirstIndent: para.first = value; break;
        case RtfControl::SpaceBefore: para.before = value; break;
        case RtfControl::SpaceAfter: para.after = value; break;
        case RtfControl::LineSpacing: para.lineSpacing = value; break;
        case RtfControl::LineMultiple: para.lineMultiple = value != 0; break;
        case RtfControl::KeepTogether: para.keep = value != 0; break;
        case RtfControl::KeepWithNext: para.keepNext = value != 0; break;
        case RtfControl::PageBreakBefore: para.pageBreakBefore = value != 0; break;
        case RtfControl::OutlineLevel: para.outline = value; break;
        }
        break;
    }
    case Action::TabKind:
        group.para.nextTabKind = static_cast<unsigned char>(entry.argument);
        break;
    case Action::TabLeader:
        group.para.nextTabLeader = static_cast<unsigned char>(entry.argument);
        break;
    case Action::TabStop:
        // A paragraph that states tab stops states them all, as Word writes
        // them and LibreOffice reads them: its style's are not added.
        if (std::exchange(group.para.tabsOfStyle, false))
            group.para.tabs.clear();
        group.para.tabs.append({value, group.para.nextTabKind, group.para.nextTabLeader});
        // The kind and leader stated ahead of a stop apply to that stop alone, so the next one
        // starts from 0 again.
        group.para.nextTabKind = 0;
        group.para.nextTabLeader = 0;
        break;
    case Action::UnderlineStyle:
        group.chars.underline = static_cast<unsigned char>(value == 0 ? 0 : entry.argument);
        break;
    case Action::VerticalAlign:
        group.chars.vertical = static_cast<unsigned char>(entry.argument);
        break;
    case Action::Background:
        // Colour 0 means no background, so it is stored as -1, the same as an unstated one.
        group.chars.background = value == 0 ? -1 : value;
        break;
    case Action::Raise:
        // The argument carries the direction: with -1, a value of 6 is stored as -6.
        group.chars.raise = entry.argument * value;
        break;
    default:
        return false;
    }
    return true;
}

} // namespace RtfReading
