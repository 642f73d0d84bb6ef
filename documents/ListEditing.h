// Lists without windows: the bullet and numbering commands, the levels that
// Tab and Shift+Tab move an item to, ending a list with an empty item, and
// the style and first number of the list at the caret. Lists are Qt's own
// (QTextList), a level being the list format's indent.
#pragma once

#include <QTextListFormat>

class QTextCursor;

class ListEditing
{
public:
    enum class Kind { Bullets, Numbers };
    static constexpr int MaxLevel = 9;

    static bool isBulleted(QTextListFormat::Style style);

    // Whether the paragraph at the caret, or every paragraph of the
    // selection, is an item of a list of the kind.
    static bool isList(const QTextCursor &selection, Kind kind);
    // Whether the paragraph at the caret, or any of the selection, is an item.
    static bool inList(const QTextCursor &selection);

    // The selected paragraphs become items of one list of the kind, or,
    // where all of them already are, plain paragraphs again.
    static void toggle(const QTextCursor &selection, Kind kind);
    // Moves the selected items that many levels deeper (or up, when
    // negative), each between the first and the ninth level.
    static void changeLevel(const QTextCursor &selection, int levels);
    // The selected paragraphs as items of one list of this style, its
    // numbers followed by `suffix` (Qt's full stop when empty) and counted
    // from `start`.
    static void setStyle(const QTextCursor &selection, QTextListFormat::Style style, const QString &suffix,
                         int start);
    // The list's style and first number at the caret; Disc and 1 outside a list.
    static QTextListFormat::Style style(const QTextCursor &selection);
    static int start(const QTextCursor &selection);
    static QString suffix(const QTextCursor &selection);

    // What Enter does in an empty item: the item leaves its list and becomes
    // a plain paragraph. False, with nothing done, anywhere else.
    static bool endAtEmptyItem(const QTextCursor &caret);
    // Whether the caret stands at the start of an item, where Tab changes its level.
    static bool atItemStart(const QTextCursor &caret);
};
