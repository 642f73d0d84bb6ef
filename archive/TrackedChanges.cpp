/*
 * Translates tracked changes between the RTF words kept on a document and structs holding author
 * names and dates. Reading collects the words of a run or a kept group into a hash and looks
 * author numbers up in Authors. Writing does the reverse, and Authors::number() may add names to
 * the table on the way. Authors::store() therefore belongs after the last runWords() or
 * deletionGroup(), or numbers already written would be missing from the document's table.
 */
#include "archive/TrackedChanges.h"

#include "archive/DocumentExtras.h"
#include "rtf/RtfFormat.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextDocument>

namespace TrackedChanges {
namespace {

// Also the measure for cutting a read table open: 10 characters, 11 by sizeof with the closing
// NUL. mid(10, size - 11) drops this head and the table's last brace, leaving the author groups.
constexpr char kTableStart[] = "{\\*\\revtbl";

// The revision table among the header groups; empty when there is none.
QByteArray tableIn(const QByteArray &groups)
{
    for (const auto &[word, group] : DocumentExtras::groupsOf(groups)) {
        if (word == "revtbl")
            return group;
    }
    return {};
}

// The words of a change's mark and their numbers: "revauth" -> 2.
QHash<QByteArray, qint64> wordsOf(QByteArrayView words)
{
    // "\revauth2" gives "revauth" -> 2. A word with no number, such as "\revised", is kept with 0,
    // so callers must ask contains() whether it was there.
    static const QRegularExpression word(QStringLiteral("\\\\([a-z]+)(-?\\d+)?"));
    QHash<QByteArray, qint64> found;
    for (auto it = word.globalMatch(QString::fromLatin1(words)); it.hasNext();) {
        const auto match = it.next();
        // insert() replaces, so of a word given twice the last number counts.
        found.insert(match.captured(1).toLatin1(), match.captured(2).toLongLong());
    }
    return found;
}

// The caller says which words hold the author and the date, as each sort of change has its own
// pair. A missing author word reads as number 0, whose name is empty; a missing date word leaves
// the date invalid, and dttmWord() then writes none.
Change changeOf(const QHash<QByteArray, qint64> &words, const char *author, const char *date, const Authors &authors)
{
    Change change;
    change.author = authors.name(int(words.value(author)));
    if (words.contains(date))
        change.date = DocumentExtras::dateOfDttm(words.value(date));
    return change;
}

// RTF reads a number as 32 bits with a sign, as Word writes a date.
QByteArray dttmWord(const char *word, const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // The 32 bits stay the same and only gain a sign: 3000000000 is written as -1294967296. The
    // pattern in wordsOf() accepts the minus.
    return QByteArray("\\") + word + QByteArray::number(qint32(quint32(DocumentExtras::dttmOf(date))));
}

} // namespace

Authors::Authors()
    : m_names{QStringLiteral("Unknown")}
{
}

Authors::Authors(const QTextDocument &document)
    : Authors()
{
    const QByteArray table = tableIn(document.property(RtfFormat::HeaderGroupsProperty).toByteArray());
    if (table.isEmpty())
        return;
    // Numbers count from the table's first group, so the entry put in by the default constructor
    // has to go first.
    m_names.clear();
    // Each author is a group of its own: {Jana;}
    for (const auto &entry : DocumentExtras::groupsOf(table.mid(qsizetype(sizeof kTableStart) - 1, table.size() - qsizetype(sizeof kTableStart)))) {
        // "{Jana;}" loses its braces here and its semicolon below, leaving "Jana".
        QString name = DocumentExtras::paragraphsOfText(entry.second.mid(1, entry.second.size() - 2)).join(u' ').trimmed();
        if (name.endsWith(u';'))
            name.chop(1);
        m_names << name;
    }
    // number() and isEmpty() count on entry 0 being there, even for a table with no author groups.
    if (m_names.isEmpty())
        m_names << QStringLiteral("Unknown");
}

int Authors::number(const QString &author)
{
    // The search starts at 1 because 0 stands for the unknown author: with only "Unknown" in the
    // table, "Jana" gets 1, the next new name 2, and "Jana" again 1.
    const qsizetype at = m_names.indexOf(author, 1);
    if (at >= 0)
        return int(at);
    m_names << author;
    return int(m_names.size() - 1);
}

QString Authors::name(int number) const
{
    // Number 0 and numbers beyond the table give an empty name, so a damaged mark still reads as a
    // change.
    return number > 0 && number < m_names.size() ? m_names.at(number) : QString();
}

void Authors::store(QTextDocument &document) const
{
    QByteArray groups = document.property(RtfFormat::HeaderGroupsProperty).toByteArray();
    // tableIn() stops at the first revision table it meets, so the old one is taken out before the
    // new one is appended at the end.
    if (const QByteArray table = tableIn(groups); !table.isEmpty())
        groups.replace(table, QByteArray());
    QByteArray table = QByteArray(kTableStart) + ' ';
    for (const QString &name : m_names) {
        table += '{';
        RtfFormat::appendEscaped(table, name);
        table += ";}";
    }
    document.setProperty(RtfFormat::HeaderGroupsProperty, groups + table + '}');
}

RunChanges runChanges(const QByteArray &words, const Authors &authors)
{
    RunChanges changes;
    const QHash<QByteArray, qint64> found = wordsOf(words);
    // A run can be both inserted and reformatted, so neither test excludes the other. A format
    // change has no marking word like "\revised"; its author or its date alone is enough.
    if (found.contains("revised"))
        changes.insertion = changeOf(found, "revauth", "revdttm", authors);
    if (found.contains("crauth") || found.contains("crdate"))
        changes.formatChange = changeOf(found, "crauth", "crdate", authors);
    return changes;
}

QByteArray runWords(const RunChanges &changes, Authors &authors)
{
    QByteArray words;
    if (changes.insertion) {
        words += "\\revised\\revauth" + QByteArray::number(authors.number(changes.insertion->author));
        words += dttmWord("revdttm", changes.insertion->date);
    }
    if (changes.formatChange) {
        words += "\\crauth" + QByteArray::number(authors.number(changes.formatChange->author));
        words += dttmWord("crdate", changes.formatChange->date);
    }
    return words;
}

QByteArray deletionGroup(const Deletion &deletion, Authors &authors, const QTextCharFormat &look)
{
    // deletionOf() knows the group by this beginning.
    QByteArray group = "{\\plain\\uc1";
    // RTF counts font sizes in half points: 11.5 pt becomes "\fs23".
    if (look.fontPointSize() > 0)
        group += "\\fs" + QByteArray::number(qRound(look.fontPointSize() * 2));
    if (look.fontWeight() >= QFont::DemiBold)
        group += "\\b";
    if (look.fontItalic())
        group += "\\i";
    group += "\\deleted\\revauthdel" + QByteArray::number(authors.number(deletion.change.author));
    group += dttmWord("revdttmdel", deletion.change.date);
    // Ends the last control word, and is the space at which deletionOf() parts words from text; no
    // word before it may contain one.
    group += ' ';
    for (qsizetype i = 0; i < deletion.paragraphs.size(); ++i) {
        // Stands between paragraphs, not after each: "a" and "b" give "a\par b".
        if (i > 0)
            group += "\\par ";
        RtfFormat::appendEscaped(group, deletion.paragraphs.at(i));
    }
    return group + '}';
}

// Reads back what deletionGroup() writes, except the look of the text, which is dropped. Gives
// nothing for a kept group of another kind.
std::optional<Deletion> deletionOf(const QByteArray &group, const Authors &authors)
{
    // The words come first, ended by a space; the text, escaped, after it.
    const qsizetype space = group.indexOf(' ');
    if (!group.startsWith("{\\plain") || space < 0 || !group.endsWith('}'))
        return std::nullopt;
    const QHash<QByteArray, qint64> words = wordsOf(QByteArrayView(group).first(space));
    if (!words.contains("deleted"))
        return std::nullopt;
    Deletion deletion;
    // A deletion of inserted text may name its author in the insertion's words.
    const bool own = words.contains("revauthdel") || words.contains("revdttmdel");
    // Author and date come from the same pair of words: with "\revauthdel" alone the date stays
    // invalid and is not borrowed from "\revdttm".
    deletion.change = changeOf(words, own ? "revauthdel" : "revauth", own ? "revdttmdel" : "revdttm", authors);
    // Leaves out the space and the closing brace: in "{\plain\deleted ab}" the space is at 15 of
    // 19 characters, so 2 are taken from 16, "ab".
    deletion.paragraphs = DocumentExtras::paragraphsOfText(group.mid(space + 1, group.size() - space - 2));
    return deletion;
}

} // namespace TrackedChanges
