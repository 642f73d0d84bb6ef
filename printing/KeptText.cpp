#include "printing/KeptText.h"

#include "rtf/RtfFile.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfKeptGroups.h"

#include <QTextDocument>
#include <QVariant>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The control word at `at` (a backslash): its letters, and where it ends,
// its value and the one space that closes it included.
struct ControlWord
{
    QByteArrayView letters;
    qsizetype end;
};

ControlWord controlWord(QByteArrayView bytes, qsizetype at)
{
    qsizetype i = at + 1;
    while (i < bytes.size() && isLetter(bytes.at(i)))
        ++i;
    const QByteArrayView letters = bytes.sliced(at + 1, i - at - 1);
    if (letters.isEmpty())
        return {letters, std::min(bytes.size(), at + 2)};
    if (i < bytes.size() && bytes.at(i) == '-')
        ++i;
    while (i < bytes.size() && bytes.at(i) >= '0' && bytes.at(i) <= '9')
        ++i;
    if (i < bytes.size() && bytes.at(i) == ' ')
        ++i;
    return {letters, i};
}

// Where the destination word stands in the group, or -1.
qsizetype destinationAt(QByteArrayView group)
{
    qsizetype i = 0;
    while (i < group.size()) {
        const char c = group.at(i);
        if (c == '{' || c == ' ' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '\\') {
            const ControlWord word = controlWord(group, i);
            if (word.letters == "uc" || (word.letters.isEmpty() && group.sliced(i).startsWith("\\*"))) {
                i = word.end;
                continue;
            }
            return word.letters.isEmpty() ? -1 : i;
        } else {
            return -1;
        }
    }
    return -1;
}

// A name in a font table: letters beyond ASCII as \uN with a '?' stand-in.
QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && c != u'\\' && c != u'{' && c != u'}' && c != u';')
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
    }
    return out;
}

// The file's font and colour tables, as the RTF that introduces a group.
QByteArray tables(const QTextDocument &keptOn)
{
    const QVariantMap kept = keptOn.property(RtfFormat::KeptTablesProperty).toMap();
    QByteArray out = "{\\rtf1\\ansi\\ansicpg"
                     + QByteArray::number(kept.value(RtfFormat::KeptTables::CodePage, 1250).toInt()) + "\\deff"
                     + QByteArray::number(kept.value(RtfFormat::KeptTables::DefaultFont, 0).toInt()) + "{\\fonttbl";
    for (const QVariant &entry : kept.value(RtfFormat::KeptTables::Fonts).toList()) {
        const QVariantList font = entry.toList();
        if (font.size() < 4)
            continue;
        out += "{\\f" + QByteArray::number(font.at(0).toInt());
        if (font.at(2).toInt() >= 0)
            out += "\\fcharset" + QByteArray::number(font.at(2).toInt());
        if (font.at(3).toInt() > 0)
            out += "\\cpg" + QByteArray::number(font.at(3).toInt());
        out += ' ' + rtfText(font.at(1).toString()) + ";}";
    }
    return out + '}' + RtfKeptGroups::colourTable(kept.value(RtfFormat::KeptTables::Colours).toList());
}

} // namespace

namespace KeptText {

QList<QByteArray> split(QByteArrayView groups)
{
    QList<QByteArray> found;
    int depth = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const char c = groups.at(i);
        if (c == '\\') {
            ++i; // an escaped brace or backslash is text
        } else if (c == '{') {
            if (depth++ == 0)
                start = i;
        } else if (c == '}' && depth > 0) {
            if (--depth == 0)
                found.append(groups.sliced(start, i + 1 - start).toByteArray());
        }
    }
    return found;
}

QByteArray destination(QByteArrayView group)
{
    const qsizetype at = destinationAt(group);
    return at < 0 ? QByteArray() : controlWord(group, at).letters.toByteArray();
}

std::unique_ptr<QTextDocument> read(const QTextDocument &keptOn, QByteArrayView group)
{
    // The group's destination word goes (with its "\*"): what is left is a
    // plain group of text.
    QByteArray text = group.toByteArray();
    if (const qsizetype at = destinationAt(group); at >= 0) {
        qsizetype from = at;
        if (from >= 2 && group.sliced(from - 2, 2) == "\\*")
            from -= 2;
        text.remove(from, controlWord(group, at).end - from);
    }
    auto document = std::make_unique<QTextDocument>();
    RtfFile::load(tables(keptOn) + text + '}', *document);
    return document;
}

QByteArray fieldName(QByteArrayView instruction)
{
    QByteArray words;
    for (qsizetype i = 0; i < instruction.size();) {
        const char c = instruction.at(i);
        if (c == '\\') {
            const ControlWord word = controlWord(instruction, i);
            // An escaped character is text; words and "\*" are not.
            if (word.letters.isEmpty() && i + 1 < instruction.size() && instruction.at(i + 1) != '*')
                words += instruction.at(i + 1);
            i = word.end;
        } else {
            if (c != '{' && c != '}')
                words += c;
            ++i;
        }
    }
    return words.trimmed().split(' ').value(0).toUpper();
}

} // namespace KeptText
