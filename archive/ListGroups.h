// The lists of a document as both package formats write them: a list right
// inside another (deeper, at a level the other has not used) numbers as that
// one's sub-level, so each group is one numbering definition with its
// levels. Each level also takes where its first paragraph puts its text and
// number, so that the paragraphs placed so need no indent of their own.
#pragma once

#include <QHash>
#include <QList>
#include <QTextListFormat>

#include <optional>
#include <utility>

class QTextList;

class ListGroups
{
public:
    // Twips: the left edge of the text and the first line's indent.
    using Placement = std::pair<int, int>;

    struct Group
    {
        QList<QTextListFormat> levels;
        QList<std::optional<Placement>> placements;
    };

    explicit ListGroups(int levels)
        : m_levels(levels)
    {
    }

    // The index of the group `list` belongs to, in the order groups began.
    int groupOf(const QTextList &list);
    // The group the next new list may join, where it is no outermost one.
    void setCurrent(int group) { m_current = group; }

    // Whether a paragraph at `level` of `group` placed at `own` needs no
    // indent of its own: the level's first paragraph sets the placement.
    bool placedByLevel(int group, int level, Placement own);
    // Where a level puts its text: its first paragraph's place, or a step
    // further in for each level.
    Placement placement(int group, int level) const;

    const QList<Group> &groups() const { return m_groups; }

    // Whether a level (of a group, unused when empty) shows a bullet, and
    // the character: the file's, or the one nearest to Qt's bullet.
    static bool isBullet(const QTextListFormat &format);
    static QString bulletOf(const QTextListFormat &format);

private:
    int m_levels;
    QList<Group> m_groups;
    QHash<const QTextList *, int> m_groupOf;
    int m_current = -1;
};
