/*
 * Writes paragraphs as RTF words with rtf(), and with paragraphsOf() takes them back out of a
 * QTextDocument. For each paragraph rtf() states its words, then those of each run; a run's font
 * and colours become numbers through keptNumber(), which may add to the document's
 * KeptTablesProperty. The numbers mean something only beside the same document's tables, which
 * tablesRtf() states as RTF for reading a group alone. The keepsAll() checks mirror what rtf()
 * states, so a word added to it or taken from it has to change them too.
 */
#include "archive/FormattedRegions.h"

#include "archive/DocumentExtras.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfKeptGroups.h"

#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QVariant>

namespace {

using namespace RtfFormat;

// The number of a font or colour in the document's kept tables, added when
// it is not there. Colour 0 is the automatic one.
int keptNumber(QTextDocument &document, const char *table, const QVariant &entry)
{
    // Works on copies of the map and the list, so an addition counts only once it is put back
    // below; an entry already there returns early and leaves the document as it was.
    QVariantMap tables = document.property(KeptTablesProperty).toMap();
    QVariantList list = tables.value(QString::fromLatin1(table)).toList();
    const bool fonts = std::string_view(table) == KeptTables::Fonts;
    // A new colour list begins with an empty entry for the automatic colour, so the first real
    // colour gets number 1.
    if (!fonts && list.isEmpty())
        list.append(QVariant());
    // A font carries its number as the first value of its entry, while a colour's number is its
    // place in the list. Fonts 0 and 5 make the next font 6, though it is third in the list; with
    // no fonts largest stays -1 and the first gets 0.
    int number = -1, largest = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (fonts) {
            const QVariantList font = list.at(i).toList();
            largest = std::max(largest, font.value(0).toInt());
            if (font.value(1) == entry)
                number = font.value(0).toInt();
        } else if (i > 0 && list.at(i) == entry) {
            number = int(i);
        }
    }
    if (number >= 0)
        return number;
    if (fonts) {
        number = largest + 1;
        list.append(QVariant(QVariantList{number, entry, -1, 0}));
    } else {
        number = int(list.size());
        list.append(entry);
    }
    tables.insert(QString::fromLatin1(table), list);
    document.setProperty(KeptTablesProperty, tables);
    return number;
}

// Adds nothing after the number: the caller has to go on with a backslash, a brace or a space, or
// digits of the text would be read as part of the value.
void appendWord(QByteArray &out, const char *word, int value)
{
    out += '\\' + QByteArray(word) + QByteArray::number(value);
}

QByteArray paragraphWords(const QTextBlockFormat &format)
{
    // These two words put paragraph and characters back to their defaults, so nothing carries over
    // from the paragraph before and only differences need stating.
    QByteArray out = "\\pard\\plain";
    if (format.hasProperty(QTextFormat::BlockAlignment)) {
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        out += alignment & Qt::AlignHCenter   ? "\\qc"
               : alignment & Qt::AlignJustify ? "\\qj"
               : alignment & Qt::AlignRight   ? "\\qr"
                                              : "\\ql";
    }
    const std::pair<const char *, int> lengths[] = {
        {"li", QTextFormat::BlockLeftMargin}, {"ri", QTextFormat::BlockRightMargin},
        {"fi", QTextFormat::TextIndent},      {"sb", QTextFormat::BlockTopMargin},
        {"sa", QTextFormat::BlockBottomMargin},
    };
    for (const auto &[word, property] : lengths) {
        // \pard has made each 0.
        if (const int twips = twipsOfPixels(format.doubleProperty(property)); twips != 0)
            appendWord(out, word, twips);
    }
    return out;
}

// An empty result tells rtf() that the run needs no group. No word here switches formatting off:
// that is left to \plain and to the brace that closes each formatted run.
QByteArray runWords(QTextDocument &document, const QTextCharFormat &format)
{
    QByteArray out;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        appendWord(out, "f", keptNumber(document, KeptTables::Fonts, families.first()));
    // \fs counts half points: 10.5 pt is written as \fs21.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        appendWord(out, "fs", qRound(format.fontPointSize() * 2));
    if (format.fontWeight() >= QFont::DemiBold)
        out += "\\b";
    if (format.fontItalic())
        out += "\\i";
    if (format.fontStrikeOut())
        out += "\\strike";
    if (format.hasProperty(QTextFormat::TextUnderlineStyle) && format.underlineStyle() != QTextCharFormat::NoUnderline)
        out += underlineWord(format.underlineStyle());
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        out += "\\super";
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        out += "\\sub";
    // Colours are kept as uint values from rgb(), which leaves the alpha out, so shades that
    // differ in alpha alone share a number.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        appendWord(out, "cf", keptNumber(document, KeptTables::Colours, uint(format.foreground().color().rgb())));
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        appendWord(out, "chcbpat", keptNumber(document, KeptTables::Colours, uint(format.background().color().rgb())));
    return out;
}

} // namespace

namespace FormattedRegions {

QByteArray rtf(QTextDocument &document, const QList<RegionParagraph> &paragraphs)
{
    QByteArray out;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const RegionParagraph &paragraph = paragraphs.at(i);
        out += paragraphWords(paragraph.block);
        bool ended = false; // the last word is ended (by a group's brace or text)
        for (const RegionRun &run : paragraph.runs) {
            const QByteArray words = runWords(document, run.format);
            // The braces keep a run's words from reaching the next run. An unformatted run has no
            // group, so it needs a space where a word is still open: \plain straight before "Text"
            // would be read as the word \plainText.
            if (!words.isEmpty())
                out += '{' + words + ' ';
            else if (!ended)
                out += ' ';
            // Splitting gives one piece more than there are marks, so each piece after the first
            // has a mark before it. For a mark at the very end the last piece is empty, and \chpgn
            // is left without its space.
            const QStringList pieces = run.text.split(QChar(DocumentExtras::PageNumberMark));
            for (qsizetype piece = 0; piece < pieces.size(); ++piece) {
                if (piece > 0)
                    out += pieces.at(piece).isEmpty() ? "\\chpgn" : "\\chpgn "; // the space ends the word
                appendEscaped(out, pieces.at(piece));
            }
            if (!words.isEmpty())
                out += '}';
            // Without a group, a mark at the end leaves \chpgn open, and the next unformatted run
            // has to begin with a space. An empty run counts as ended, since any space needed was
            // written above.
            ended = !words.isEmpty() || !run.text.endsWith(QChar(DocumentExtras::PageNumberMark));
        }
        // \par stands between paragraphs, so three paragraphs get two of them.
        if (i + 1 < paragraphs.size())
            out += "\\par ";
    }
    return out;
}

// An empty string still gives a paragraph with one run, so the number of paragraphs stays the
// same.
QList<RegionParagraph> plain(const QStringList &paragraphs)
{
    QList<RegionParagraph> result;
    for (const QString &paragraph : paragraphs)
        result.append({QTextBlockFormat(), {{paragraph, QTextCharFormat()}}});
    return result;
}

// Counts the properties stated, not their effect: one set to its default value still makes the
// paragraphs formatted.
bool isPlain(const QList<RegionParagraph> &paragraphs)
{
    return std::all_of(paragraphs.begin(), paragraphs.end(), [](const RegionParagraph &paragraph) {
        return paragraph.block.propertyCount() == 0
               && std::all_of(paragraph.runs.begin(), paragraph.runs.end(),
                              [](const RegionRun &run) { return run.format.propertyCount() == 0; });
    });
}

QByteArray tablesRtf(const QTextDocument &document)
{
    const QVariantMap tables = document.property(KeptTablesProperty).toMap();
    if (tables.isEmpty())
        return {};
    const QVariantList fonts = tables.value(QString::fromLatin1(KeptTables::Fonts)).toList();
    // One past the highest font number, as the fallback for \deff: fonts 0 and 3 give \deff4, so
    // no listed font is stated as the default when the tables name none.
    int unused = 0;
    for (const QVariant &entry : fonts)
        unused = std::max(unused, entry.toList().value(0).toInt() + 1);
    QByteArray out = "\\deff" + QByteArray::number(tables.value(QString::fromLatin1(KeptTables::DefaultFont), unused).toInt())
                     + "{\\fonttbl";
    for (const QVariant &entry : fonts) {
        const QVariantList font = entry.toList();
        out += "{\\f" + QByteArray::number(font.value(0).toInt()) + "\\fnil ";
        appendEscaped(out, font.value(1).toString());
        out += ";}";
    }
    return out + '}' + RtfKeptGroups::colourTable(tables.value(QString::fromLatin1(KeptTables::Colours)).toList());
}

QList<RegionParagraph> paragraphsOf(const QTextDocument &group)
{
    QList<RegionParagraph> paragraphs;
    for (QTextBlock block = group.begin(); block.isValid(); block = block.next()) {
        // A block that continues a paragraph adds its runs to the one before, and its own block
        // format is not taken. The first block begins a paragraph in either case, since last()
        // below needs one.
        if (!continuesParagraph(block) || paragraphs.isEmpty())
            paragraphs.append({block.blockFormat(), {}});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.hasProperty(NoteMarkProperty))
                continue;
            // A page number's characters give way to marks, one for each; from other text the
            // characters that carry kept groups are removed, which may leave a run with no text.
            QString text = format.boolProperty(PageNumberProperty)
                               ? QString(fragment.length(), QChar(DocumentExtras::PageNumberMark))
                               : fragment.text().remove(QChar(KeptGroupChar));
            // The mark in the text now says what PageNumberProperty said. Left in, these two
            // properties would keep runs that are otherwise alike from merging and would make
            // isPlain() false.
            format.clearProperty(PageNumberProperty);
            format.clearProperty(CharSetProperty);
            QList<RegionRun> &runs = paragraphs.last().runs;
            if (!runs.isEmpty() && runs.last().format == format)
                runs.last().text += text;
            else
                runs.append({text, format});
        }
    }
    return paragraphs;
}

// False for the settings paragraphWords() has no word for, such as tab stops or line height.
bool keepsAll(const QTextBlockFormat &format)
{
    return format.tabPositions().isEmpty() && !format.hasProperty(QTextFormat::LineHeightType)
           && !format.hasProperty(KeepWithNextProperty) && !format.nonBreakableLines()
           && format.pageBreakPolicy() == QTextFormat::PageBreak_Auto;
}

// A raise by its own amount is not stated by runWords(), while superscript and subscript are and
// so pass.
bool keepsAll(const QTextCharFormat &format)
{
    return format.fontCapitalization() == QFont::MixedCase && !format.hasProperty(UnderlineWordProperty)
           && !format.boolProperty(HiddenProperty) && !format.hasProperty(RaiseProperty);
}

bool keepsAll(const QByteArray &group)
{
    // Takes a control word's letters without its number, so \fs24 is looked up as fs and \b0 as b.
    // Escapes such as \'e1 have no letter right after the backslash and pass.
    static const QRegularExpression word(QStringLiteral("\\\\([a-z]+)"));
    // One word outside the set is enough for false: \li720\keepn fails on keepn.
    static const QSet<QString> kept = {
        "header", "headerf", "headerl", "headerr", "footer", "footerf", "footerl", "footerr", "footnote", "ftnalt", "pard", "plain",
        "par", "tab", "line", "u", "chpgn", "ql", "qc", "qr", "qj", "li", "ri", "fi", "sb", "sa", "f", "fs", "b",
        "i", "strike", "ul", "uldash", "uld", "uldashd", "uldashdd", "ulwave", "super", "sub", "cf", "chcbpat"};
    for (auto it = word.globalMatch(QString::fromLatin1(group)); it.hasNext();) {
        if (!kept.contains(it.next().captured(1)))
            return false;
    }
    return true;
}

} // namespace FormattedRegions
