/*
 * Builds list descriptions while the groups of an RTF file open and close, then tells which text
 * list each finished paragraph joins. Opening a group resets an entry, control words and
 * characters fill it, and closing stores it, so the calls must come in that order. A paragraph
 * reaches its level in two hops, from override number to list id to definition, or through an
 * index into the numberings that paragraphs state themselves. Lists already made are remembered by
 * override and level, and the items counted in them supply the numbers that deeper labels repeat.
 */
#include "rtf/RtfListReader.h"

#include "rtf/RtfControlWords.h"
#include "rtf/RtfDocumentBuilder.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <algorithm>
#include <iterator>
#include <limits>

using RtfReading::Destination;
using RtfReading::GroupState;
using RtfReading::ParaState;

void RtfListReader::begin(Destination destination)
{
    // Only the entry of the opening group is reset: a level text opening inside a level must keep
    // the format and start already read for it.
    switch (destination) {
    case Destination::List: m_listEntry = {}; break;
    case Destination::ListLevel: m_levelEntry = {}; break;
    case Destination::LevelText: m_levelEntry.text.clear(); break;
    case Destination::ListOverride:
        m_overrideList = m_overrideNumber = 0;
        m_overrideLevels.clear();
        break;
    case Destination::Numbering: m_numberingEntry = {}; break;
    case Destination::Label: m_label.clear(); break;
    default: break;
    }
}

void RtfListReader::beginNumberingText(bool after)
{
    // textOf() picks the side by this flag, so it has to be set before the characters arrive.
    m_numberingAfter = after;
    (after ? m_numberingEntry.after : m_numberingEntry.before).clear();
}

void RtfListReader::setValue(GroupState &group, int field, int value)
{
    switch (RtfControl::ListField(field)) {
    case RtfControl::ListId:
        if (group.destination == Destination::List)
            m_listEntry.id = value;
        else if (group.destination == Destination::ListOverride)
            m_overrideList = value;
        break;
    case RtfControl::ListOverrideNumber:
        // Inside an override this is the number being defined; elsewhere it is a paragraph's
        // reference to such a number.
        if (group.destination == Destination::ListOverride)
            m_overrideNumber = value;
        else
            group.para.list = value;
        break;
    case RtfControl::ListLevelNumber:
        group.para.level = value;
        break;
    case RtfControl::LevelFormat:
        if (group.destination == Destination::ListLevel)
            m_levelEntry.format = value;
        break;
    case RtfControl::LevelStart:
        if (group.destination == Destination::ListLevel)
            m_levelEntry.start = value;
        break;
    }
}

void RtfListReader::setNumberingValue(int field, int value)
{
    switch (RtfControl::NumberingField(field)) {
    case RtfControl::NumberingStyle: m_numberingEntry.format = value; break;
    // The file counts levels from 1 and the reader from 0: 3 becomes 2, and 0 or a negative value
    // ends as 0.
    case RtfControl::NumberingLevel: m_numberingEntry.level = std::max(0, value - 1); break;
    case RtfControl::NumberingStart: m_numberingEntry.start = value; break;
    case RtfControl::NumberingIndent: m_numberingEntry.indent = value; break;
    }
}

QString *RtfListReader::textOf(Destination destination)
{
    switch (destination) {
    case Destination::LevelText: return &m_levelEntry.text;
    case Destination::NumberingText: return m_numberingAfter ? &m_numberingEntry.after : &m_numberingEntry.before;
    case Destination::Label: return &m_label;
    default: return nullptr;
    }
}

void RtfListReader::closeGroup(Destination destination, const ParaState &para, GroupState &parent)
{
    switch (destination) {
    case Destination::LevelText: {
        // A length, the text, and a semicolon.
        QString &text = m_levelEntry.text;
        // The first character is the count: 2, placeholder 0, '.', ';' gives mid(1, 2), which is
        // the placeholder and the dot, and the semicolon falls away.
        if (!text.isEmpty())
            text = text.mid(1, text.at(0).unicode());
        break;
    }
    case Destination::ListLevel: {
        // A level of an override's \\lfolevel replaces the list's level of
        // its place; the others are the list's.
        QList<Numbering> &levels = parent.destination == Destination::ListOverride ? m_overrideLevels
                                                                                   : m_listEntry.levels;
        m_levelEntry.indent = para.left;
        // A level's number is its place in the list, from 0. Nine entries are kept at most, so a
        // tenth level is dropped.
        m_levelEntry.level = int(levels.size());
        if (levels.size() < 9)
            levels.append(m_levelEntry);
        m_levelEntry = {};
        break;
    }
    case Destination::List:
        // A list without levels is not stored, because listLevelOf() falls back on the last level
        // and relies on there being one. A repeated id replaces the earlier definition.
        if (!m_listEntry.levels.isEmpty())
            m_listDefinitions.insert(m_listEntry.id, m_listEntry);
        m_listEntry = {};
        break;
    case Destination::ListOverride: {
        if (m_overrideNumber <= 0)
            break;
        int list = m_overrideList;
        const auto definition = m_listDefinitions.constFind(list);
        // Merging needs the base definition now, so the list must have closed before its override
        // does. Without it the override's levels are dropped, but the link to the id is still
        // stored and works once that list is defined.
        if (!m_overrideLevels.isEmpty() && definition != m_listDefinitions.constEnd()) {
            // The override's own levels make a list of their own, under a
            // number no \\listid of the file takes.
            ListDefinition own = *definition;
            // Working on a copy leaves the definition unchanged for other overrides that point to
            // it. Two override levels over a nine-level list replace levels 0 and 1 and keep 2 to
            // 8.
            for (qsizetype level = 0; level < m_overrideLevels.size() && level < own.levels.size(); ++level)
                own.levels[level] = m_overrideLevels.at(level);
            while (m_listDefinitions.contains(m_nextOwnList))
                ++m_nextOwnList;
            list = m_nextOwnList++;
            own.id = list;
            m_listDefinitions.insert(list, own);
        }
        m_listOverrides.insert(m_overrideNumber, list);
        break;
    }
    case Destination::Numbering: {
        if (parent.destination != Destination::Text)
            break;
        // Equal numberings share one index, which lets consecutive paragraphs with the same
        // settings join one list in listOf(). Entries are only appended, so the indexes paragraphs
        // hold stay valid.
        qsizetype index = m_numberings.indexOf(m_numberingEntry);
        if (index < 0) {
            index = m_numberings.size();
            m_numberings.append(m_numberingEntry);
        }
        parent.para.numbering = int(index);
        break;
    }
    default:
        break;
    }
}

const RtfListReader::Numbering *RtfListReader::listLevelOf(const ParaState &para) const
{
    const auto override = m_listOverrides.constFind(para.list);
    if (para.list <= 0 || override == m_listOverrides.constEnd())
        return nullptr;
    const auto definition = m_listDefinitions.constFind(*override);
    if (definition == m_listDefinitions.constEnd())
        return nullptr;
    // A paragraph deeper than its list takes the last level: level 5 in a one-level list gives
    // level 0.
    return &definition->levels.at(std::min<qsizetype>(para.level, definition->levels.size() - 1));
}

// A list of the list table, else the paragraph's own \pn numbering (which
// older writers state beside a \ls the file does not define).
const RtfListReader::Numbering *RtfListReader::numberingOf(const ParaState &para) const
{
    if (const Numbering *level = listLevelOf(para))
        return level;
    if (para.numbering >= 0 && para.numbering < m_numberings.size())
        return &m_numberings.at(para.numbering);
    return nullptr;
}

// \\levelnfc of a level that shows no number, which needs no room for one.
constexpr int kNoNumber = 255;

int RtfListReader::listOf(ParaState &para, RtfDocumentBuilder &builder, unsigned &losses)
{
    const Numbering *numbering = numberingOf(para);
    if (!numbering) {
        // A paragraph in no list ends the run of self-numbered ones, so the next of those starts a
        // new list. Lists of the table are kept and go on counting after plain text.
        m_numberingInstances.clear();
        return -1;
    }
    int list;
    if (listLevelOf(para)) {
        m_numberingInstances.clear();
        // Levels 0 to 8 fit in four bits, so list and level share one key: list 3, level 2 gives
        // 48 | 2 = 50. Widening first keeps a large list number from overflowing in the shift.
        const qint64 base = qint64(para.list) << 4;
        // Forgetting the deeper lists makes them restart below this item. It also renews their
        // labels, since the numbers of the levels above are written into a prefix once, when its
        // list is made.
        for (int deeper = para.level + 1; deeper < 9; ++deeper) {
            m_listInstances.remove(base | deeper);
            m_itemCounts.remove(base | deeper);
        }
        auto it = m_listInstances.constFind(base | para.level);
        if (it == m_listInstances.constEnd())
            it = m_listInstances.insert(base | para.level,
                                        builder.addList(listFormat(*numbering, losses, levelNumbers(para))));
        list = *it;
        ++m_itemCounts[base | para.level];
    } else {
        auto it = m_numberingInstances.constFind(para.numbering);
        if (it == m_numberingInstances.constEnd())
            it = m_numberingInstances.insert(para.numbering, builder.addList(listFormat(*numbering, losses)));
        list = *it;
    }
    // A level that states no indent gets one by depth, in twips: 360 * (0 + 2) = 720 for the first
    // level, 1080 for the second.
    if (para.left == 0 && para.first == 0 && numbering->format != kNoNumber) {
        para.left = numbering->indent > 0 ? numbering->indent : 360 * (numbering->level + 2);
        para.first = -360;
        para.indentsOfList = true;
    }
    return list;
}

namespace {

// A number as a level of \levelnfc shows it.
QString numberText(int number, int format)
{
    // Roman digits cover 1 to 3999; other values fall through to decimal. The table runs from the
    // largest value down and includes the subtractive pairs, so 1994 takes M, CM, XC and IV.
    if ((format == 1 || format == 2) && number > 0 && number < 4000) {
        static const struct { int value; const char *digits; } kRoman[] = {
            {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"},
            {50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
        QString text;
        for (const auto &roman : kRoman) {
            for (; number >= roman.value; number -= roman.value)
                text += QLatin1String(roman.digits);
        }
        return format == 2 ? text.toLower() : text;
    }
    // 28 gives letter 27 % 26 = 1, a B, repeated 27 / 26 + 1 = 2 times: BB. The bound of 780 is 26
    // * 30, which caps a label at thirty letters.
    if ((format == 3 || format == 4) && number > 0 && number <= 780) {
        // A to Z, then AA to ZZ, as word processors go on.
        const QChar letter(char16_t((format == 3 ? u'A' : u'a') + (number - 1) % 26));
        return QString((number - 1) / 26 + 1, letter);
    }
    return QString::number(number);
}

} // namespace

// The numbers the levels above a paragraph's stand at: the items read so far.
QStringList RtfListReader::levelNumbers(const ParaState &para) const
{
    QStringList numbers;
    const auto override = m_listOverrides.constFind(para.list);
    const auto definition = override == m_listOverrides.constEnd() ? m_listDefinitions.constEnd()
                                                                   : m_listDefinitions.constFind(*override);
    if (definition == m_listDefinitions.constEnd())
        return numbers;
    const qint64 base = qint64(para.list) << 4;
    for (int level = 0; level < para.level && level < definition->levels.size(); ++level) {
        const Numbering &above = definition->levels.at(level);
        // A level starting at 3 with two items read stands at 3 + 2 - 1 = 4. One without items yet
        // counts as having one, and so shows its start value.
        numbers += numberText(above.start + std::max(m_itemCounts.value(base | level), 1) - 1, above.format);
    }
    return numbers;
}

QTextListFormat RtfListReader::listFormat(const Numbering &numbering, unsigned &losses, const QStringList &levelNumbers)
{
    struct Style
    {
        int format;
        QTextListFormat::Style style;
    };
    static constexpr Style kStyles[] = {
        {0, QTextListFormat::ListDecimal},    {1, QTextListFormat::ListUpperRoman},
        {2, QTextListFormat::ListLowerRoman}, {3, QTextListFormat::ListUpperAlpha},
        {4, QTextListFormat::ListLowerAlpha}, {23, QTextListFormat::ListDisc},
        {255, QTextListFormat::ListStyleUndefined}, // no number: headings numbered by their outline
    };
    QTextListFormat format;
    format.setIndent(0); // the paragraphs' own indents place the text
    format.setProperty(RtfFormat::ListLevelProperty, numbering.level);
    const auto style = std::find_if(std::begin(kStyles), std::end(kStyles),
                                    [&](const Style &s) { return s.format == numbering.format; });
    // A format outside the table is shown as decimal and reported, since its own style is not
    // kept.
    if (style == std::end(kStyles))
        losses |= RtfLoss::Lists;
    format.setStyle(style == std::end(kStyles) ? QTextListFormat::ListDecimal : style->style);

    // Placeholders below U+0010 stand for the numbers of the levels; the
    // text around this level's own is its prefix and suffix.
    const QString &text = numbering.text;
    const auto isPlaceholder = [](QChar c) { return c.unicode() < 0x10; };
    if (format.style() == QTextListFormat::ListDisc) {
        // The bullet comes from the level text, or from the text before a paragraph's own
        // numbering. Only its first character is kept.
        QString bullet = numbering.text.isEmpty() ? numbering.before : numbering.text;
        bullet.removeIf(isPlaceholder);
        bullet = bullet.trimmed().left(1);
        format.setStyle(RtfFormat::bulletStyle(bullet));
        if (!bullet.isEmpty())
            format.setProperty(RtfFormat::ListBulletProperty, bullet);
    } else if (!numbering.text.isEmpty()) {
        // The placeholder of this level is sought first, then the first of any level. With none,
        // own is the text's length, so the whole text becomes the prefix and the suffix is empty.
        qsizetype own = text.indexOf(QChar(char16_t(numbering.level)));
        if (own < 0)
            own = std::find_if(text.begin(), text.end(), isPlaceholder) - text.begin();
        // One past the last placeholder before own, or 0 if there is none. For placeholder 0, '.',
        // placeholder 1, ')' at level 1, own is 2, previous is 1 and next is 4, so the suffix is
        // ')'.
        const qsizetype previous = std::find_if(text.rbegin() + (text.size() - own), text.rend(), isPlaceholder).base()
                                   - text.begin();
        qsizetype next = std::find_if(text.begin() + std::min(own + 1, text.size()), text.end(), isPlaceholder)
                         - text.begin();
        if (previous == 0 || levelNumbers.isEmpty()) {
            format.setNumberPrefix(previous == 0 ? text.left(own) : QString());
        } else {
            // With the level above at 2, the prefix in that example becomes "2.". The raw text is
            // kept beside it as a property, because the finished prefix no longer shows which
            // digits were placeholders.
            QString prefix;
            for (const QChar c : text.left(own))
                prefix += isPlaceholder(c) ? levelNumbers.value(c.unicode()) : QString(c);
            format.setNumberPrefix(prefix);
            format.setProperty(RtfFormat::ListLevelTextProperty, text);
        }
        format.setNumberSuffix(own < text.size() ? text.mid(own + 1, next - own - 1) : QString());
    } else {
        format.setNumberPrefix(numbering.before);
        format.setNumberSuffix(numbering.after);
    }
    // A level's text is written with its length in one byte, which readers
    // take through the code page above 0x7f: a longer label would not read
    // back as itself, so it is cut, and the save says so.
    constexpr qsizetype LongestLevelText = 0x7f;
    const QString prefix = format.numberPrefix(), suffix = format.numberSuffix();
    if (prefix.size() + 1 + suffix.size() > LongestLevelText
        || format.stringProperty(RtfFormat::ListLevelTextProperty).size() > LongestLevelText) {
        losses |= RtfLoss::Lists;
        // The prefix has first claim on the 126 characters left beside the number: 100 before and
        // 50 after are cut to 100 and 26. The raw text goes too, as it would still hold the uncut
        // label.
        format.clearProperty(RtfFormat::ListLevelTextProperty);
        format.setNumberPrefix(prefix.left(LongestLevelText - 1));
        format.setNumberSuffix(suffix.left(LongestLevelText - 1 - format.numberPrefix().size()));
    }
    if (numbering.start != 1)
        format.setProperty(RtfFormat::ListStartProperty, numbering.start);
    return format;
}

QString RtfListReader::takeLabel(const ParaState &para)
{
    QString label;
    // The swap empties the stored label, so it cannot turn up again at the next paragraph.
    label.swap(m_label);
    if (numberingOf(para))
        label.clear();
    return label;
}
