/*
 * Gathers, while an RTF file is read, what has to go back into a saved file as RTF, and hands it
 * to the document at the end. The reading state refers to entries of m_links, m_fields and m_words
 * by index, with -1 for none, so entries are appended and never removed or reordered. A field goes
 * through beginFieldInstruction(), the text collected in instruction(), endFieldInstruction(),
 * takeFieldResult() and, once something carries its result, markShown(). The flag m_kept, set by
 * several of these steps, decides whether store() adds the font and colour tables.
 */
#include "rtf/RtfKeptGroups.h"

#include "rtf/RtfControlWords.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfTextDecoder.h"

#include <QTextDocument>
#include <QTextCharFormat>
#include <QTextFormat>

#include <algorithm>
#include <utility>

using RtfReading::CharState;

bool RtfKeptGroups::isOneGroup(QByteArrayView bytes)
{
    // The answer falls where the depth first returns to zero: "{a}{b}" gets there at index 2 of 5
    // and is refused. Bytes ahead of the first brace do not count, so callers also test how the
    // group begins.
    int depth = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\')
            ++i;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return i == bytes.size() - 1;
    }
    return false;
}

QByteArray RtfKeptGroups::colourTable(const QVariantList &colours)
{
    QByteArray out = "{\\colortbl";
    for (const QVariant &colour : colours) {
        // An invalid entry still gets its ';', since a colour's number is its position: an empty
        // entry and then red give "{\colortbl;\red255\green0\blue0;}", where red is 1.
        if (colour.isValid())
            out += colourWords(colour.toUInt());
        out += ';';
    }
    return out + '}';
}

QByteArray RtfKeptGroups::colourWords(QRgb rgb)
{
    return "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue"
           + QByteArray::number(qBlue(rgb));
}

bool RtfKeptGroups::isSevenBit(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) {
        return (c >= 0x20 && c < 0x7f) || c == '\r' || c == '\n' || c == '\t';
    });
}

QByteArray RtfKeptGroups::escapeEightBit(QByteArrayView bytes)
{
    // \bin is followed by a stated count of raw bytes, so turning one of them into four characters
    // would break the count.
    if (isSevenBit(bytes) || bytes.contains("\\bin"))
        return bytes.toByteArray();
    static constexpr char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(bytes.size() + 16);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        // A backslash and the byte after it are copied as a pair. Otherwise the second half of an
        // escaped backslash would be taken for the start of another escape.
        if (c == '\\' && i + 1 < bytes.size()) {
            if (uchar(bytes[i + 1]) >= 0x80) // a control symbol of its own
                return bytes.toByteArray();
            out += char(c);
            out += bytes[++i];
        } else if (c >= 0x80) {
            // The two halves of the byte pick the digits: 0xE9 gives 14 and 9, so \'e9.
            const char escape[4] = {'\\', '\'', hex[c >> 4], hex[c & 0xf]};
            out.append(escape, 4);
        } else {
            out += char(c);
        }
    }
    return out;
}

bool RtfKeptGroups::isKeepable(QByteArrayView group, QByteArrayView name, bool closed, bool opensGroup)
{
    // A letter after the prefix means a longer word, so "{\header" does not match a group that
    // opens with "{\headerl"; a digit, space or backslash there is accepted.
    const auto opens = [&](QByteArrayView prefix) {
        return group.startsWith(prefix)
               && (group.size() == prefix.size() || !QChar::isLetter(uchar(group.at(prefix.size()))));
    };
    const QByteArray word = '\\' + name.toByteArray();
    return closed && opensGroup && (opens("{" + word) || opens("{\\*" + word)) && isOneGroup(group)
           && isSevenBit(group);
}

void RtfKeptGroups::beginFieldInstruction(qsizetype start)
{
    // The pending indexes are dropped too, so that a field that had no result does not pass its
    // link or instruction on to the next one.
    m_fieldInstruction.clear();
    m_fieldStart = start;
    m_pendingLink = -1;
    m_pendingField = -1;
}

void RtfKeptGroups::endFieldInstruction(QByteArrayView data, qsizetype end, unsigned &losses)
{
    const QString instruction = m_fieldInstruction.trimmed();
    m_fieldInstruction.clear();
    static const QLatin1String hyperlink("HYPERLINK");
    const auto keepField = [&] {
        // With no known start the group stays empty, fails the test below and is reported as a
        // lost field.
        const QByteArray group = m_fieldStart < 0 ? QByteArray() : escapeEightBit(data.sliced(m_fieldStart, end - m_fieldStart));
        if (!(group.startsWith("{\\*\\fldinst") || group.startsWith("{\\fldinst")) || !isOneGroup(group)
            || !isSevenBit(group)) {
            losses |= RtfLoss::Fields;
            return;
        }
        // m_fields and m_fieldShown grow together, so one index serves both.
        m_fields.append(group);
        m_fieldShown.push_back(false);
        m_pendingField = int(m_fields.size() - 1);
        m_kept = true;
    };
    if (!instruction.startsWith(hyperlink, Qt::CaseInsensitive))
        return keepField();
    // HYPERLINK "target" with optional switches; \l "mark" links inside the document.
    QString target;
    QString mark;
    // Splitting at the quotes puts quoted text at odd positions and the switch before it at even
    // ones. From HYPERLINK "a.htm" \l "top" come the target a.htm and the mark top, joined below
    // as a.htm#top.
    const QStringList parts = instruction.mid(hyperlink.size()).split(QLatin1Char('"'));
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        const QString before = parts.at(i - 1).trimmed();
        if (before.endsWith(QLatin1String("\\l")))
            mark = parts.at(i);
        else if (before.isEmpty() && target.isEmpty() && i == 1)
            target = parts.at(i);
    }
    // No quotes at all: the first word after HYPERLINK is the target.
    if (target.isEmpty() && parts.size() == 1)
        target = parts.at(0).trimmed().section(QLatin1Char(' '), 0, 0);
    if (!mark.isEmpty())
        target += QLatin1Char('#') + mark;
    // A hyperlink that yields neither target nor mark, such as one with just a quoted \o tip, is
    // kept like the other fields.
    if (target.isEmpty())
        return keepField();
    m_links.append(target);
    m_pendingLink = int(m_links.size() - 1);
}

void RtfKeptGroups::takeFieldResult(CharState &chars)
{
    // Taking the index also resets it, so a second result without an instruction of its own
    // belongs to no field.
    chars.link = std::exchange(m_pendingLink, -1);
    chars.field = std::exchange(m_pendingField, -1);
}

void RtfKeptGroups::markShown(const QTextFormat &format)
{
    // The id is used unchecked as an index, so the format must carry one that this same object
    // gave out.
    if (format.hasProperty(RtfFormat::FieldIdProperty))
        m_fieldShown[size_t(format.intProperty(RtfFormat::FieldIdProperty))] = true;
}

bool RtfKeptGroups::hasUnshownField() const
{
    return std::find(m_fieldShown.begin(), m_fieldShown.end(), false) != m_fieldShown.end();
}

void RtfKeptGroups::addWord(int &index, QByteArrayView name, bool hasParam, int param, bool replaces)
{
    // Works on a copy, because other runs may still use the words at the old index.
    QByteArray words = index >= 0 ? m_words.at(index) : QByteArray();
    const QByteArray word = '\\' + name.toByteArray();
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // Finds the same word as a whole: adding \lang1031 to "\langfe1045\lang1033" passes over
    // \langfe, as a letter follows the match, removes \lang1033 with its number and gives
    // "\langfe1045\lang1031".
    for (qsizetype at = 0; replaces && (at = words.indexOf(word, at)) >= 0;) {
        qsizetype end = at + word.size();
        if (end < words.size() && isLetter(words.at(end))) {
            at = end;
            continue;
        }
        while (end < words.size() && (words.at(end) == '-' || (words.at(end) >= '0' && words.at(end) <= '9')))
            ++end;
        words.remove(at, end - at);
    }
    words += word;
    if (hasParam)
        words += QByteArray::number(param);
    // Equal words share one entry, so runs with the same words get the same index.
    auto found = m_wordIndex.constFind(words);
    if (found == m_wordIndex.constEnd()) {
        m_words.append(words);
        found = m_wordIndex.insert(words, int(m_words.size() - 1));
    }
    index = *found;
    if (!replaces)
        m_kept = true; // the authors' numbers refer to the revision table
}

// Deleted text goes back as the file's numbers say: its font and colours
// in the file's tables, which are kept with it.
QByteArray RtfKeptGroups::takeDeletedGroup(const RtfTextDecoder &decoder, const QList<std::optional<QColor>> &colours)
{
    // A number the tables lack means the default font, or no colour, here;
    // in our file it could be one of the writer's own.
    const auto isColour = [&](int number) { return number >= 0 && number < colours.size() && colours.at(number); };
    const CharState &chars = m_deletedChars;
    QByteArray out = "{\\plain\\uc1";
    if (chars.font >= 0 && chars.font <= KeptFontLimit && decoder.fonts().contains(chars.font))
        out += "\\f" + QByteArray::number(chars.font);
    out += "\\fs" + QByteArray::number(chars.halfPoints);
    // Where entry 0 holds a real colour, \cf0 would show that colour, so a run without a valid
    // colour then states none.
    if (isColour(chars.colour))
        out += "\\cf" + QByteArray::number(chars.colour);
    else if (!isColour(0))
        out += "\\cf0"; // automatic: a style the text is in may give a colour
    if (isColour(chars.background))
        out += "\\chcbpat" + QByteArray::number(chars.background);
    const struct
    {
        unsigned flag;
        const char *word;
    } flags[] = {{RtfControl::Bold, "\\b"},        {RtfControl::Italic, "\\i"},     {RtfControl::StrikeOut, "\\strike"},
                 {RtfControl::Caps, "\\caps"},     {RtfControl::SmallCaps, "\\scaps"}, {RtfControl::Hidden, "\\v"},
                 {RtfControl::Deleted, "\\deleted"}};
    for (const auto &flag : flags) {
        if (chars.flags & flag.flag)
            out += flag.word;
    }
    // The file's own underline word goes before the nearest style Qt draws.
    if (chars.underlineWord >= 0)
        out += m_words.at(chars.underlineWord);
    else if (chars.underline)
        out += RtfFormat::underlineWord(chars.underline);
    if (chars.vertical == QTextCharFormat::AlignSuperScript)
        out += "\\super";
    else if (chars.vertical == QTextCharFormat::AlignSubScript)
        out += "\\sub";
    if (chars.revision >= 0)
        out += m_words.at(chars.revision);
    if (chars.words >= 0)
        out += m_words.at(chars.words);
    // The space ends the last control word; without it the text "5" after \cf2 would read as
    // \cf25.
    out += ' ';
    RtfFormat::appendEscaped(out, m_deleted);
    out += '}';
    // Emptied so that the next deleted text starts a group of its own.
    m_deleted.resize(0);
    return out;
}

void RtfKeptGroups::store(QTextDocument &document, const RtfTextDecoder &decoder,
                          const QList<std::optional<QColor>> &colours) const
{
    if (!m_headerGroups.isEmpty())
        document.setProperty(RtfFormat::HeaderGroupsProperty, m_headerGroups);
    if (!m_sectionGroups.isEmpty())
        document.setProperty(RtfFormat::SectionGroupsProperty, m_sectionGroups);
    // Without kept numbers to resolve, the document gets no tables.
    if (!m_kept)
        return;
    // The file's font and colour tables, as the kept groups' numbers need them.
    QVariantList fonts;
    for (auto it = decoder.fonts().cbegin(); it != decoder.fonts().cend(); ++it) {
        // Numbers no word processor uses would leave the writer's own none.
        if (it.key() <= KeptFontLimit)
            fonts.append(QVariant(QVariantList{it.key(), it->name, it->charSet, qMax(it->codePage, 0)}));
    }
    // Puts the fonts in order of their numbers, whatever order the decoder's table is walked in.
    std::sort(fonts.begin(), fonts.end(), [](const QVariant &a, const QVariant &b) {
        return a.toList().at(0).toInt() < b.toList().at(0).toInt();
    });
    // Empty entries are stored as invalid values and not skipped, which keeps each colour at the
    // position its \cf number names.
    QVariantList colourList;
    for (const std::optional<QColor> &colour : colours)
        colourList.append(colour ? QVariant(uint(colour->rgb())) : QVariant());
    document.setProperty(RtfFormat::KeptTablesProperty,
                         QVariantMap{
                             {RtfFormat::KeptTables::Fonts, fonts},
                             {RtfFormat::KeptTables::Colours, colourList},
                             {RtfFormat::KeptTables::DefaultFont, decoder.defaultFont()},
                             {RtfFormat::KeptTables::CodePage, decoder.documentCodePage()},
                         });
}
