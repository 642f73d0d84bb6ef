/*
 * Sorts lists into numbering groups and records, for the levels of a group, their format and the
 * place of their text. groupOf() gives the index that the placement calls take, and
 * placedByLevel() settles a level's place, which placement() then tells.
 */
#include "archive/ListGroups.h"

#include "archive/DocumentExtras.h"
#include "rtf/RtfFormat.h"

#include <QTextList>

int ListGroups::groupOf(const QTextList &list)
{
    if (const auto it = m_groupOf.constFind(&list); it != m_groupOf.constEnd())
        return *it;
    // Deeper levels share the last one: with 9 levels, level 11 is treated as 8.
    const int level = std::min(DocumentExtras::listLevel(list), m_levels - 1);
    if (m_current < 0 || level == 0 || m_groups[m_current].levels[level].propertyCount() > 0) {
        m_groups.append(Group{QList<QTextListFormat>(m_levels), QList<std::optional<Placement>>(m_levels)});
        m_current = int(m_groups.size()) - 1;
    }
    m_groups[m_current].levels[level] = list.format();
    m_groupOf.insert(&list, m_current);
    return m_current;
}

bool ListGroups::placedByLevel(int group, int level, Placement own)
{
    // The first call for a level sets its place and returns true; after 720, -360 a paragraph at
    // 1080, -360 gets false.
    std::optional<Placement> &placement = m_groups[group].placements[std::min(level, m_levels - 1)];
    if (!placement)
        placement = own;
    return *placement == own;
}

ListGroups::Placement ListGroups::placement(int group, int level) const
{
    // Level 2 with no place set gives 2160, -360. The level is not capped here, so it has to be
    // below m_levels.
    return m_groups[group].placements[level].value_or(Placement{720 * (level + 1), -360});
}

bool ListGroups::isBullet(const QTextListFormat &format)
{
    // Qt numbers disc, circle and square -1, -2 and -3, so square is the lower bound.
    return format.propertyCount() > 0 && format.style() >= QTextListFormat::ListSquare
           && format.style() <= QTextListFormat::ListDisc;
}

QString ListGroups::bulletOf(const QTextListFormat &format)
{
    const QString text = format.stringProperty(RtfFormat::ListBulletProperty);
    if (!text.isEmpty())
        return text;
    return format.style() == QTextListFormat::ListCircle   ? QStringLiteral("◦")
           : format.style() == QTextListFormat::ListSquare ? QStringLiteral("▪")
                                                           : QStringLiteral("•");
}
