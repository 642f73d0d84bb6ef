/*
 * Converts between the structures the package formats work with and the RTF words and groups a
 * QTextDocument keeps for page setup, information, headers and footers, notes, pictures,
 * bookmarks, fields and comments. Document-wide data sits in properties of the document; data tied
 * to a place in the text sits in the format of a placeholder character there. Reading splits the
 * stored bytes with groupsOf and runs a group through the RTF reader in paragraphsOf, while
 * writing builds the same forms that the readers test for, so both sides must change together.
 * unwritable walks the same properties to report what a package format would lose.
 */
#include "archive/DocumentExtras.h"

#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfPicture.h"
#include "rtf/RtfReader.h"

#include "archive/PackageXml.h"
#include "archive/TrackedChanges.h"
#include "rtf/RtfDocumentBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QVariant>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace DocumentExtras {
namespace {

// Ties a control word to the field it fills through a pointer to member, so pageSetup and
// setPageSetup share one table and a new measure needs one entry.
struct PageWord
{
    // Stated without its backslash, which the writer adds and the reader's pattern strips.
    const char *word;
    int PageSetup::*field;
};

constexpr PageWord kPageWords[] = {
    {"paperw", &PageSetup::width}, {"paperh", &PageSetup::height}, {"margl", &PageSetup::left},
    {"margr", &PageSetup::right},  {"margt", &PageSetup::top},     {"margb", &PageSetup::bottom},
};

// The styles of the headers' and footers' paragraphs of a package file, by
// the region's word (QVariantMap of QStringList, a name or none for each
// paragraph), which the RTF groups do not state.
constexpr char kRegionStylesProperty[] = "skriboloRegionStyles";

// The same of a note's paragraphs, on the character carrying its group.
constexpr int kNoteStylesProperty = QTextFormat::UserProperty + 0x52C0;

// The position here is the index into Info. The elements given to readInfo and writeInfo follow
// the same order, so moving a word here would swap fields there.
constexpr const char *kInfoWords[InfoFieldCount] = {"title", "subject", "author", "keywords", "doccomm", "operator"};

struct RegionWord
{
    RegionKind kind;
    const char *word;
};

// The right-hand words headerr and footerr are left out on purpose of this table: regions reads
// them as Header and Footer, so setRegions writes them back as header and footer.
constexpr RegionWord kRegionWords[] = {
    {RegionKind::Header, "header"},  {RegionKind::HeaderFirst, "headerf"}, {RegionKind::HeaderLeft, "headerl"},
    {RegionKind::Footer, "footer"},  {RegionKind::FooterFirst, "footerf"}, {RegionKind::FooterLeft, "footerl"},
};

QByteArray paragraphsRtf(const QStringList &paragraphs)
{
    // The leading \pard is also what commentOf searches for to find where a comment's text begins,
    // so it must stay first.
    QByteArray out = "\\pard\\plain ";
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // Splitting at the mark leaves a page number between each two pieces: "Page ", mark, "/"
        // gives the pieces "Page " and "/" and so the text Page \chpgn /.
        const QStringList pieces = paragraphs.at(i).split(QChar(PageNumberMark));
        for (qsizetype piece = 0; piece < pieces.size(); ++piece) {
            // An empty piece needs no space, since a backslash or the caller's closing brace comes
            // next and ends the word as well.
            if (piece > 0)
                out += pieces.at(piece).isEmpty() ? "\\chpgn" : "\\chpgn "; // the space ends the word
            RtfFormat::appendEscaped(out, pieces.at(piece));
        }
        // \par stands between paragraphs, not after the last one: "a" and "b" give a\par b. A
        // caller that wants the last paragraph closed adds its own, as setRegions does.
        if (i + 1 < paragraphs.size())
            out += "\\par ";
    }
    return out;
}


// The paragraphs of a kept group, read by the RTF reader: everything after
// the destination word is the group's text. `tables`: the fonts and colours
// it refers to; `formatted`: also its paragraphs with their formatting.
QStringList paragraphsOf(const QByteArray &group, const QByteArray &word, const QByteArray &tables = QByteArray(),
                         QList<RegionParagraph> *formatted = nullptr)
{
    // The first occurrence counts, so callers pass the word that opens the group or one that is
    // found nowhere before the text they want.
    qsizetype at = group.indexOf('\\' + word);
    // A group without the word gives an empty list, whereas a group with the word but no text
    // gives one empty paragraph, because a document has at least one block.
    if (at < 0)
        return {};
    // Skips the backslash and the word. The last byte is cut off below as the group's own closing
    // brace, so the group must end with it: {\title Report} leaves " Report", which is then closed
    // by the brace of the new document.
    at += word.size() + 1;
    // With the tables, the default font is none of theirs: a run that names
    // none stays without one.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250" + (tables.isEmpty() ? QByteArray("\\deff0 ") : tables)
                     + group.mid(at, group.size() - at - 1) + '}';
    QTextDocument document;
    RtfReader::read(rtf, document);
    // Taken from the same document as the text, before the loop below, so the formatting and the
    // returned strings describe one reading.
    if (formatted)
        *formatted = FormattedRegions::paragraphsOf(document);
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The number of a note is generated by insertNote and is no part of the note's own
            // text.
            if (fragment.charFormat().hasProperty(RtfFormat::NoteMarkProperty))
                continue;
            // Neighbouring characters of equal format form one fragment, so its length is the
            // number of page numbers in it and each gets its own mark.
            if (fragment.charFormat().boolProperty(RtfFormat::PageNumberProperty))
                text += QString(fragment.length(), QChar(PageNumberMark));
            else
                text += fragment.text();
        }
        // Groups nested in this one leave their placeholder character in the text, which would
        // otherwise show up in names and paragraphs.
        text.remove(QChar(RtfFormat::KeptGroupChar));
        // The reader may spread one paragraph over several blocks; a continuing block is joined to
        // the last entry so that the count stays that of the paragraphs.
        if (RtfFormat::continuesParagraph(block) && !paragraphs.isEmpty())
            paragraphs.last() += text;
        else
            paragraphs << text;
    }
    return paragraphs;
}

// Whether a header's, footer's or note's group states more than the text
// the package formats keep of it: any word but those of our own groups.
bool isFormatted(const QByteArray &group)
{
    // Matches words of letters only, so \* and hex escapes do not count as formatting. For example
    // {\footnote\pard\plain a} is plain, while a \b anywhere in it makes it formatted.
    static const QRegularExpression word(QStringLiteral("\\\\([a-z]+)"));
    static const QSet<QString> plain = {"header", "headerf", "headerl", "headerr", "footer", "footerf", "footerl",
                                        "footerr", "footnote", "ftnalt", "pard", "plain", "par", "tab", "line", "u",
                                        "chpgn", "chftn", "super"};
    for (auto it = word.globalMatch(QString::fromLatin1(group)); it.hasNext();) {
        if (!plain.contains(it.next().captured(1)))
            return true;
    }
    return false;
}

} // namespace

// Gives the top-level groups of the bytes, each with its first word and its own braces. Nested
// groups stay inside their parent, and text between groups is dropped: {\*\bkmkstart a}x{\field{\b
// c}} gives bkmkstart and field. A group that opens with no word gets an empty one, and a group
// left open at the end is not returned.
QList<std::pair<QByteArray, QByteArray>> groupsOf(const QByteArray &bytes)
{
    QList<std::pair<QByteArray, QByteArray>> groups;
    int depth = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\\') {
            // Steps over the escaped character, so \{ and \} in text do not change the depth.
            ++i;
        } else if (c == '{') {
            if (depth++ == 0)
                start = i;
        } else if (c == '}' && depth > 0 && --depth == 0) {
            // Both braces are included, as paragraphsOf relies on the closing one.
            const QByteArray group = bytes.mid(start, i - start + 1);
            static const QRegularExpression word(QStringLiteral("^\\{(?:\\\\\\*)?\\\\([a-z]+)"));
            // The pattern is anchored at the start, so the head of the group is enough and a long
            // picture group is not converted as a whole.
            const auto match = word.match(QString::fromLatin1(group.left(40)));
            groups.append({match.hasMatch() ? match.captured(1).toLatin1() : QByteArray(), group});
        }
    }
    return groups;
}

// Reads the page words kept on the document. `stated` becomes true once one of them was usable,
// which tells a stated page from the defaults of PageSetup.
PageSetup pageSetup(const QTextDocument &document)
{
    PageSetup setup;
    const QString words = QString::fromLatin1(document.property(RtfFormat::PageSetupProperty).toByteArray());
    static const QRegularExpression word(QStringLiteral("\\\\([a-z]+)(-?\\d+)?"));
    for (auto it = word.globalMatch(words); it.hasNext();) {
        const auto match = it.next();
        const QString name = match.captured(1);
        if (name == u"landscape")
            setup.landscape = setup.stated = true;
        for (const PageWord &entry : kPageWords) {
            // A word without a number converts to 0, so a missing, zero or negative measure leaves
            // the default in place. \margl1440 sets the left margin to 1440.
            if (name == QLatin1String(entry.word) && match.captured(2).toInt() > 0) {
                setup.*entry.field = match.captured(2).toInt();
                setup.stated = true;
            }
        }
    }
    return setup;
}

// Replaces the stored words as a whole: the six measures are written even where they equal the
// defaults, and words outside the table are not carried over.
void setPageSetup(QTextDocument &document, const PageSetup &setup)
{
    QByteArray words;
    for (const PageWord &entry : kPageWords)
        words += '\\' + QByteArray(entry.word) + QByteArray::number(setup.*entry.field);
    if (setup.landscape)
        words += "\\landscape";
    document.setProperty(RtfFormat::PageSetupProperty, words);
}

Info info(const QTextDocument &document)
{
    Info result;
    const QByteArray group = document.property(RtfFormat::InformationProperty).toByteArray();
    // Strips the six characters of {\info and the closing brace, seven in all, so that the fields
    // become top-level groups: {\info{\title A}} leaves {\title A}. A value without that wrapper
    // is split as it stands.
    for (const auto &[word, inner] : groupsOf(group.startsWith("{\\info") ? group.mid(6, group.size() - 7) : group)) {
        for (int field = 0; field < InfoFieldCount; ++field) {
            // Fields are single lines in Info, so several paragraphs are joined with a space. If a
            // word occurs twice, the later group wins.
            if (word == kInfoWords[field])
                result[size_t(field)] = paragraphsOf(inner, word).join(u' ').trimmed();
        }
    }
    return result;
}

// Builds the whole information group anew from the fields of Info, leaving out empty ones. Other
// words of an earlier group are gone afterwards, and with no field filled the property holds empty
// bytes instead of an empty group.
void setInfo(QTextDocument &document, const Info &info)
{
    QByteArray group;
    for (int field = 0; field < InfoFieldCount; ++field) {
        if (info[size_t(field)].isEmpty())
            continue;
        group += "{\\" + QByteArray(kInfoWords[field]) + ' ';
        RtfFormat::appendEscaped(group, info[size_t(field)]);
        group += '}';
    }
    document.setProperty(RtfFormat::InformationProperty, group.isEmpty() ? QByteArray() : "{\\info" + group + '}');
}

QList<Region> regions(const QTextDocument &document)
{
    QList<Region> result;
    // The groups refer to fonts and colours by number, so they are read together with the
    // document's tables.
    const QByteArray tables = FormattedRegions::tablesRtf(document);
    const QVariantMap styles = document.property(kRegionStylesProperty).toMap();
    for (const auto &[word, group] : groupsOf(document.property(RtfFormat::SectionGroupsProperty).toByteArray())) {
        std::optional<RegionKind> kind;
        for (const RegionWord &entry : kRegionWords) {
            if (word == entry.word)
                kind = entry.kind;
        }
        // These two words have no entry in the table, as they stand for the same kinds as header
        // and footer.
        if (word == "headerr" || word == "footerr")
            kind = word == "headerr" ? RegionKind::Header : RegionKind::Footer;
        // Other section groups are passed over here; unwritable reports them as a loss.
        if (!kind)
            continue;
        Region region{*kind, {}, {}};
        const QStringList names = styles.value(QString::fromLatin1(word)).toStringList();
        // The formatted paragraphs are asked for when the group holds more than text, or when
        // style names wait to be put on them. Otherwise `formatted` stays empty and the strings
        // say it all.
        region.paragraphs =
            paragraphsOf(group, word, tables, isFormatted(group) || !names.isEmpty() ? &region.formatted : nullptr);
        // The names were stored apart from the group, so their count need not match the paragraphs
        // just read; the shorter list sets the limit.
        for (qsizetype i = 0; i < std::min(names.size(), region.formatted.size()); ++i) {
            if (!names.at(i).isEmpty())
                region.formatted[i].block.setProperty(RtfFormat::ParagraphStyleNameProperty, names.at(i));
        }
        result.append(region);
    }
    return result;
}

// Stores the regions in the order given and replaces both properties, so groups of the section
// that are no region are not kept. Formatted paragraphs take precedence over `paragraphs` unless
// they are plain.
void setRegions(QTextDocument &document, const QList<Region> &regions)
{
    QByteArray groups;
    QVariantMap styles;
    for (const Region &region : regions) {
        for (const RegionWord &entry : kRegionWords) {
            if (entry.kind != region.kind)
                continue;
            groups += "{\\" + QByteArray(entry.word)
                      + (FormattedRegions::isPlain(region.formatted) ? paragraphsRtf(region.paragraphs)
                                                                     : FormattedRegions::rtf(document, region.formatted))
                      + "\\par}";
            // An empty string is kept for a paragraph without a style, since regions matches names
            // to paragraphs by position.
            QStringList names;
            for (const RegionParagraph &paragraph : region.formatted)
                names << paragraph.block.stringProperty(RtfFormat::ParagraphStyleNameProperty);
            // A list of nothing but empty names is not stored, as its presence alone would make
            // regions ask for formatted paragraphs.
            if (std::any_of(names.begin(), names.end(), [](const QString &name) { return !name.isEmpty(); }))
                styles.insert(QString::fromLatin1(entry.word), names);
        }
    }
    document.setProperty(RtfFormat::SectionGroupsProperty, groups);
    // An invalid QVariant removes a dynamic property, so names of earlier regions do not linger
    // beside the new groups.
    document.setProperty(kRegionStylesProperty, styles.isEmpty() ? QVariant() : QVariant(styles));
}

// \ftnalt straight after \footnote is what makes the note an endnote; noteParagraphs looks for it
// when reading.
QByteArray noteGroup(const QStringList &paragraphs, bool endnote)
{
    return QByteArray(endnote ? "{\\footnote\\ftnalt" : "{\\footnote") + paragraphsRtf(paragraphs) + '}';
}

QByteArray noteGroup(QTextDocument &document, const QList<RegionParagraph> &paragraphs, bool endnote)
{
    // The bare text of each paragraph, put together from its runs, serves the other overload when
    // the formatting turns out to be plain.
    QStringList texts;
    for (const RegionParagraph &paragraph : paragraphs) {
        texts << QString();
        for (const RegionRun &run : paragraph.runs)
            texts.last() += run.text;
    }
    if (FormattedRegions::isPlain(paragraphs))
        return noteGroup(texts, endnote);
    return QByteArray(endnote ? "{\\footnote\\ftnalt" : "{\\footnote") + FormattedRegions::rtf(document, paragraphs) + '}';
}

// Gives the paragraphs of a note with their formatting, or an empty list if the character carries
// no note or its text alone says everything. Callers then take the text from noteParagraphs.
QList<RegionParagraph> noteFormats(const QTextDocument &document, const QTextCharFormat &note)
{
    const QByteArray group = note.property(RtfFormat::KeptGroupProperty).toByteArray();
    const QStringList names = note.property(kNoteStylesProperty).toStringList();
    if ((!group.startsWith("{\\footnote") && !group.startsWith("{\\*\\footnote")) || (!isFormatted(group) && names.isEmpty()))
        return {};
    QList<RegionParagraph> formatted;
    paragraphsOf(group, "footnote", FormattedRegions::tablesRtf(document), &formatted);
    for (qsizetype i = 0; i < std::min(names.size(), formatted.size()); ++i) {
        if (!names.at(i).isEmpty())
            formatted[i].block.setProperty(RtfFormat::ParagraphStyleNameProperty, names.at(i));
    }
    return formatted;
}

// Gives the text of a note, or an empty list if the group is none. `endnote` may be null and is
// left untouched when the group is no note.
QStringList noteParagraphs(const QByteArray &group, bool *endnote)
{
    if (!group.startsWith("{\\footnote") && !group.startsWith("{\\*\\footnote"))
        return {};
    if (endnote)
        *endnote = group.contains("\\ftnalt");
    return paragraphsOf(group, "footnote");
}

} // namespace DocumentExtras

namespace DocumentExtras {

// Expects a kind from pictureKind; what is not named here, an empty kind included, falls through
// to the metafile type.
QByteArray Picture::mimeType() const
{
    if (kind == "png" || kind == "jpeg")
        return "image/" + kind;
    if (kind == "emf")
        return "image/x-emf";
    return "image/x-wmf";
}

// Judges by the leading bytes, not by a file name or a stated type. Empty bytes mean an unknown
// format, which insertPicture converts and pictureOf rejects.
QByteArray pictureKind(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return "png";
    if (bytes.startsWith("\xFF\xD8"))
        return "jpeg";
    // This signature does not open the file but stands at offset 40, so the size is checked first.
    if (bytes.size() > 44 && bytes.mid(40, 4) == " EMF")
        return "emf";
    // The length is given because the second byte is zero, where a plain C string would end and
    // match nearly anything that begins with 1.
    if (bytes.startsWith("\xD7\xCD\xC6\x9A") || bytes.startsWith(QByteArray("\x01\x00\x09\x00", 4)))
        return "wmf";
    return {};
}

// Gives the bytes and kind of a picture, or an empty Picture if there are none or their format is
// not recognised. unwritable takes empty bytes as a picture that cannot be written.
Picture pictureOf(const QTextDocument &document, const QTextImageFormat &format)
{
    // adopt changes the format it is given, so it works on a copy.
    QTextImageFormat picture = format;
    if (!RtfPicture::adopt(document, picture))
        return {};
    Picture result{picture.property(RtfFormat::PictureDataProperty).toByteArray(), {}};
    result.kind = pictureKind(result.bytes);
    if (result.kind.isEmpty())
        return {};
    return result;
}

} // namespace DocumentExtras

namespace DocumentExtras {

namespace {

// Maps the beginning of a group's word to the loss reported for it.
struct KeptWord
{
    // A prefix, not the whole word: "bkmk" covers bkmkstart and bkmkend, "atn" covers atnid and
    // atnauthor. The first entry that fits decides.
    const char *word;
    unsigned loss;
};

constexpr KeptWord kKeptWords[] = {
    {"bkmk", RtfLoss::Bookmarks}, {"atn", RtfLoss::Comments}, {"annotation", RtfLoss::Comments},
    {"field", RtfLoss::Fields},   {"fld", RtfLoss::Fields},   {"shp", RtfLoss::Objects},
    {"object", RtfLoss::Objects}, {"do", RtfLoss::Objects},
};

unsigned lossOfGroup(const QByteArray &group)
{
    // The group is itself the top-level group here, so its own first word decides and words nested
    // inside it are not looked at.
    for (const auto &[word, inner] : groupsOf(group)) {
        Q_UNUSED(inner);
        for (const KeptWord &entry : kKeptWords) {
            if (word.startsWith(entry.word))
                return entry.loss;
        }
    }
    return RtfLoss::Other;
}

} // namespace

// Collects, as bits of RtfLoss, what a package format would drop. `writesField` answers for a
// field's instruction, and `kind` names the format whose kept XML can be written back. The result
// says what kinds of content are affected, not how often.
unsigned unwritable(const QTextDocument &document, const std::function<bool(const QString &)> &writesField,
                    QStringView kind)
{
    unsigned losses = 0;
    // Both formats write the authors of tracked changes; the other groups
    // of the header only RTF holds.
    QByteArray header = document.property(RtfFormat::HeaderGroupsProperty).toByteArray();
    // The list was split off before the loop and holds copies, so `header` can be cut down while
    // it runs.
    for (const auto &entry : groupsOf(header)) {
        if (entry.first == "revtbl")
            header.replace(entry.second, QByteArray());
    }
    // Whatever is left besides white space has no place in a package.
    if (!header.trimmed().isEmpty())
        losses |= RtfLoss::Info;
    const TrackedChanges::Authors authors(document);
    for (const auto &entry : groupsOf(document.property(RtfFormat::SectionGroupsProperty).toByteArray())) {
        const QByteArray &word = entry.first;
        const bool region = std::any_of(std::begin(kRegionWords), std::end(kRegionWords),
                                        [&](const RegionWord &r) { return word == r.word; })
                            || word == "headerr" || word == "footerr";
        if (!region)
            losses |= RtfLoss::Other;
        else if (!FormattedRegions::keepsAll(entry.second))
            losses |= RtfLoss::HeadersFooters;
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A revision that yields no change the package formats can state is lost.
            if (format.hasProperty(RtfFormat::RevisionProperty)
                && TrackedChanges::runChanges(format.property(RtfFormat::RevisionProperty).toByteArray(), authors).isEmpty())
                losses |= RtfLoss::Revisions;
            // Kept XML begins with the name of its format and a line break, so an element from the
            // other format is recognised by that line.
            if (format.hasProperty(RtfFormat::KeptXmlProperty)
                && !format.stringProperty(RtfFormat::KeptXmlProperty).startsWith(kind.toString() + u'\n'))
                losses |= RtfLoss::Other;
            // A page number in the body counts as a lost field without asking `writesField`; other
            // fields are judged by their instruction.
            if (format.hasProperty(RtfFormat::PageNumberProperty)
                || (format.hasProperty(RtfFormat::FieldProperty)
                    && !writesField(fieldInstruction(format.property(RtfFormat::FieldProperty).toByteArray()))))
                losses |= RtfLoss::Fields;
            if (format.hasProperty(RtfFormat::KeptGroupProperty)) {
                const QByteArray group = format.property(RtfFormat::KeptGroupProperty).toByteArray();
                std::optional<KeptComment> comment;
                // A fresh CommentParts is enough, since the question is only whether the group
                // belongs to a comment and not what the whole comment says.
                if (commentMarkOf(group) || CommentParts().take(group, comment) || TrackedChanges::deletionOf(group, authors))
                    continue; // both formats write comments and deletions
                // Bookmarks are written, so they cause no loss. A footnote is lost only as far as
                // its formatting goes beyond what FormattedRegions keeps; other groups are judged
                // by their word.
                if (!group.startsWith("{\\footnote") && !bookmarkOf(group))
                    losses |= lossOfGroup(group);
                else if (group.startsWith("{\\footnote") && !FormattedRegions::keepsAll(group))
                    losses |= RtfLoss::Notes;
            }
            if (format.isImageFormat() && pictureOf(document, format.toImageFormat()).bytes.isEmpty())
                losses |= RtfLoss::Pictures;
        }
    }
    return losses;
}

} // namespace DocumentExtras

namespace DocumentExtras {

// Inserts a note as two runs: the visible superscript number, then a placeholder character that
// carries the note's group. `marks` is the caller's running count and must be passed on from note
// to note for the numbers to rise.
void insertNote(RtfDocumentBuilder &builder, int &marks, const QStringList &paragraphs, bool endnote,
                const QTextCharFormat &look, const QTextBlockFormat &block, int depth,
                const QList<RegionParagraph> &formatted)
{
    // Counted up before use, so a count starting at 0 numbers the first note 1.
    const QString mark = QString::number(++marks);
    QTextCharFormat markFormat = look;
    markFormat.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // Lets paragraphsOf tell the generated number from typed text.
    markFormat.setProperty(RtfFormat::NoteMarkProperty, mark);
    builder.insertText(mark, markFormat, block, depth);
    QTextCharFormat kept = look;
    kept.clearProperty(QTextFormat::TextVerticalAlignment); // the note is no superscript of the text
    kept.setProperty(RtfFormat::KeptGroupProperty, formatted.isEmpty() ? noteGroup(paragraphs, endnote)
                                                                      : noteGroup(builder.document(), formatted, endnote));
    QStringList names;
    for (const RegionParagraph &paragraph : formatted)
        names << paragraph.block.stringProperty(RtfFormat::ParagraphStyleNameProperty);
    // The names travel beside the group for noteFormats, which puts them back by position.
    if (std::any_of(names.begin(), names.end(), [](const QString &name) { return !name.isEmpty(); }))
        kept.setProperty(kNoteStylesProperty, names);
    builder.insertText(QString(QChar(RtfFormat::KeptGroupChar)), kept, block, depth);
}

// Inserts a picture of the given size in twips. Returns false, with nothing inserted, when the
// format is unknown and QImage cannot decode it either.
bool insertPicture(RtfDocumentBuilder &builder, QByteArray bytes, int width, int height, const QTextCharFormat &look,
                   const QTextBlockFormat &block, int depth)
{
    QByteArray kind = pictureKind(bytes);
    QImage image;
    // Metafiles are not decoded, so `image` stays null for them and their size comes from `width`
    // and `height` below.
    if (kind.isEmpty() || kind == "png" || kind == "jpeg")
        image.loadFromData(bytes);
    // A format RTF has no word for here is stored again as PNG. `bytes` is the function's own
    // copy, so it can be overwritten.
    if (kind.isEmpty()) {
        if (image.isNull())
            return false;
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        kind = "png";
    }
    static constexpr std::pair<const char *, const char *> kBlips[] = {
        {"png", "pngblip"}, {"jpeg", "jpegblip"}, {"emf", "emfblip"}, {"wmf", "wmetafile"}};
    const char *blip = "pngblip";
    for (const auto &[name, word] : kBlips) {
        if (kind == name)
            blip = word;
    }
    // 31680 twips are 22 inches. The limit also keeps the multiplication by 127 below well inside
    // an int.
    width = std::clamp(width, 0, 31680);
    height = std::clamp(height, 0, 31680);
    RtfPicture picture;
    // Of the four words only \wmetafile carries a number, its mapping mode.
    picture.addWord(blip, kind == "wmf", 8);
    // A metafile's own size is in hundredths of a millimetre.
    picture.addWord("picw", true, image.isNull() ? width * 127 / 72 : image.width());
    // A twip is 1/1440 inch and an inch 2540 hundredths of a millimetre, which reduces to 127/72:
    // 1440 twips give 2540. A decoded picture states its pixels instead.
    picture.addWord("pich", true, image.isNull() ? height * 127 / 72 : image.height());
    // The shown size is stated only when both sides are known; one alone would distort the
    // picture.
    if (width > 0 && height > 0) {
        picture.addWord("picwgoal", true, width);
        picture.addWord("pichgoal", true, height);
    }
    picture.addBytes(bytes);
    const QTextImageFormat format = picture.insertInto(builder.document(), look);
    builder.insertText(QString(QChar::ObjectReplacementCharacter), format, block, depth);
    return true;
}

} // namespace DocumentExtras

namespace DocumentExtras {

// Gives the family and point size of the first run that states both; a run with just one of them
// is passed over. A document without such a run gets the fixed pair at the end.
std::pair<QString, qreal> baseLook(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QStringList families = format.fontFamilies().toStringList();
            if (!families.isEmpty() && !families.first().isEmpty() && format.fontPointSize() > 0)
                return {families.first(), format.fontPointSize()};
        }
    }
    return {QStringLiteral("Liberation Serif"), 12};
}

} // namespace DocumentExtras

namespace DocumentExtras {

QTextCharFormat shownLook(QTextCharFormat format, const QString &link)
{
    // A brush without a style states no colour, so the property is dropped and the run counts as
    // not stating one. The same goes for the background and the normal weight below.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() == Qt::NoBrush)
        format.clearForeground();
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() == Qt::NoBrush)
        format.clearBackground();
    if (format.fontWeight() == QFont::Normal)
        format.clearProperty(QTextFormat::FontWeight);
    if (format.hasProperty(RtfFormat::RaiseProperty)) {
        const int raise = format.intProperty(RtfFormat::RaiseProperty);
        // The baseline offset is a percentage of the font size, and the raise is in half-points,
        // hence the doubled size: a raise of 6 at 12 points gives 6 * 100 / 24 = 25. The lower
        // bound of 2 avoids dividing by zero when the run states no size.
        if (raise == 0)
            format.clearProperty(RtfFormat::RaiseProperty);
        else
            format.setBaselineOffset(raise * 100.0 / std::max(2.0, format.fontPointSize() * 2));
    }
    // A property that is present but false is removed, so that its mere presence does not count
    // later.
    if (format.boolProperty(RtfFormat::HiddenProperty))
        RtfFormat::markHidden(format);
    else
        format.clearProperty(RtfFormat::HiddenProperty);
    if (!link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(link);
    }
    return format;
}

// Reads the remaining elements of `xml` into the document's information. `elements` gives a
// namespace and a name for each field, in the order of Info.
void readInfo(PackageXml &xml, QTextDocument &document, const InfoElements &elements)
{
    Info info;
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        for (size_t field = 0; field < elements.size(); ++field) {
            if (xml.is(elements[field].first, elements[field].second)) {
                const QString text = xml.elementText().trimmed();
                // A repeated element is added to the first one, so two creators "A" and "B" become
                // "A, B".
                info[field] = info[field].isEmpty() ? text : info[field] + QStringLiteral(", ") + text;
                break;
            }
        }
    }
    // If nothing was found, the information the document already has stays as it is.
    if (std::any_of(info.begin(), info.end(), [](const QString &s) { return !s.isEmpty(); }))
        setInfo(document, info);
}

// Writes the filled fields as children of whatever element is open; empty ones leave no element
// behind.
void writeInfo(QXmlStreamWriter &xml, const QTextDocument &document, const InfoElements &elements)
{
    const Info stated = info(document);
    for (size_t field = 0; field < elements.size(); ++field) {
        if (!stated[field].isEmpty())
            xml.writeTextElement(elements[field].first.toString(), elements[field].second.toString(), stated[field]);
    }
}

} // namespace DocumentExtras

namespace DocumentExtras {

// Marks one end of a bookmark with a placeholder character; start and end are two separate calls
// with the same name. The space after the word is part of the form bookmarkOf tests for.
void insertBookmark(RtfDocumentBuilder &builder, const QString &name, bool end, const QTextCharFormat &look,
                    const QTextBlockFormat &block, int depth)
{
    QByteArray group = end ? "{\\*\\bkmkend " : "{\\*\\bkmkstart ";
    RtfFormat::appendEscaped(group, name);
    group += '}';
    QTextCharFormat kept = look;
    kept.setProperty(RtfFormat::KeptGroupProperty, group);
    builder.insertText(QString(QChar(RtfFormat::KeptGroupChar)), kept, block, depth);
}

std::optional<Bookmark> bookmarkOf(const QByteArray &group)
{
    // `word` is a char pointer, so it is compared through a string_view below to compare the text
    // and not the address. {\*\bkmkend Intro} gives the name Intro with the end flag set.
    for (const char *word : {"bkmkstart", "bkmkend"}) {
        if (group.startsWith("{\\*\\" + QByteArray(word) + ' ') || group.startsWith("{\\" + QByteArray(word) + ' '))
            return Bookmark{paragraphsOf(group, word).join(QString()).trimmed(), word == std::string_view("bkmkend")};
    }
    return std::nullopt;
}

} // namespace DocumentExtras

namespace DocumentExtras {

QByteArray fieldGroup(const QString &instruction)
{
    QByteArray group = "{\\*\\fldinst ";
    RtfFormat::appendEscaped(group, instruction);
    return group + '}';
}

// The reverse of fieldGroup: reads from the first \fldinst on, and gives an empty string when the
// group has none.
QString fieldInstruction(const QByteArray &group)
{
    return paragraphsOf(group, "fldinst").join(u' ').trimmed();
}

} // namespace DocumentExtras

namespace DocumentExtras {

// Gives one width of at least 1 per column, in twips. The columns are worked out independently, so
// their sum need not equal the width of the text.
std::vector<int> columnWidths(const QTextDocument &document, const QTextTable &table)
{
    const PageSetup page = pageSetup(document);
    // At least an inch is assumed, even if the margins take up the whole page.
    const int textWidth = std::max(1440, page.width - page.left - page.right);
    const QList<QTextLength> constraints = table.format().columnWidthConstraints();
    std::vector<int> widths;
    for (int column = 0; column < table.columns(); ++column) {
        // Past the end of the list this gives a default length, which is of variable type and so
        // gets an equal share. With a text width of 9000, a column of 25 percent and one of four
        // variable columns both get 2250.
        const QTextLength length = constraints.value(column);
        if (length.type() == QTextLength::FixedLength)
            widths.push_back(std::max(1, RtfFormat::twipsOfPixels(length.rawValue())));
        else if (length.type() == QTextLength::PercentageLength)
            widths.push_back(std::max(1, int(textWidth * length.rawValue() / 100)));
        else
            widths.push_back(textWidth / std::max(1, table.columns()));
    }
    return widths;
}

// Gives the level counted from 0 to 8. A level kept from RTF wins; otherwise Qt's indent, which
// starts at 1, is lowered by one.
int listLevel(const QTextList &list)
{
    const QTextListFormat format = list.format();
    return format.hasProperty(RtfFormat::ListLevelProperty) ? std::clamp(format.intProperty(RtfFormat::ListLevelProperty), 0, 8)
                                                            : std::clamp(format.indent() - 1, 0, 8);
}

std::pair<qreal, qreal> paragraphIndents(const QTextDocument &document, const QTextBlockFormat &format,
                                         const QTextList *list)
{
    qreal left = format.leftMargin(), first = format.textIndent();
    // The list's indent applies only while the paragraph states no first-line indent of its own.
    // With an indent width of 40, no margin and a list indent of 2, this gives left 80 and first
    // -40: the text hangs and the marker stands in front of it.
    if (list && list->format().indent() > 0 && !format.hasProperty(QTextFormat::TextIndent)) {
        left += list->format().indent() * document.indentWidth();
        // The hanging part is limited to the left indent, so the first line does not start before
        // the edge of the text.
        first = -qMin<qreal>(document.indentWidth(), left);
    }
    return {left, first};
}

// Runs `read` so that a failure leaves an empty document instead of half of one. The exception
// goes on to the caller unchanged.
void readAllOrNothing(QTextDocument &document, const std::function<void()> &read)
{
    try {
        read();
    } catch (...) {
        document.clear();
        throw;
    }
}

} // namespace DocumentExtras

namespace DocumentExtras {

namespace {

// The text of a destination group in `group` ({\*\atnauthor Jana}).
QString destinationText(const QByteArray &group, const QByteArray &word)
{
    const qsizetype at = group.indexOf("{\\*\\" + word + ' ');
    if (at < 0)
        return {};
    qsizetype end = at;
    // Stops at the first unescaped closing brace, so this works for destinations that hold text
    // and no nested group.
    while (end < group.size() && group.at(end) != '}')
        end += group.at(end) == '\\' ? 2 : 1; // an escaped brace is text
    return paragraphsOf(group.mid(at, end + 1 - at), word).join(u' ').trimmed();
}

} // namespace

// Packs a date into the number RTF uses: minutes in bits 0 to 5, then hour, day, month, years
// since 1900 and weekday, so 14:30 contributes 30 + 14 * 64 = 926. Seconds are dropped and years
// are held to 1900 to 2411. The weekday reaches bit 31, which needs the 64-bit type; Qt's Sunday,
// 7, becomes 0.
qint64 dttmOf(const QDateTime &date)
{
    if (!date.isValid())
        return 0;
    const QDate day = date.date();
    const QTime time = date.time();
    return qint64(time.minute()) | qint64(time.hour()) << 6 | qint64(day.day()) << 11 | qint64(day.month()) << 16
           | qint64(std::clamp(day.year() - 1900, 0, 511)) << 20 | qint64(day.dayOfWeek() % 7) << 29;
}

// The reverse of dttmOf, without the weekday. Since bits above 28 are ignored, a number written as
// a negative 32-bit value reads the same. Zero has month and day 0 and so gives an invalid date,
// which matches what dttmOf writes for one.
QDateTime dateOfDttm(qint64 dttm)
{
    const QDate day(int((dttm >> 20) & 511) + 1900, int((dttm >> 16) & 15), int((dttm >> 11) & 31));
    const QTime time(int((dttm >> 6) & 31), int(dttm & 63));
    return day.isValid() && time.isValid() ? QDateTime(day, time) : QDateTime();
}

// Wraps the text in a destination made up for the purpose, because paragraphsOf needs a word to
// start after and a brace to cut off.
QStringList paragraphsOfText(const QByteArray &text)
{
    return paragraphsOf("{\\text\\plain " + text + '}', "text");
}


// Writes a whole comment as one string of neighbouring groups. Reference, date and parent must
// come before the text, because commentOf takes everything from the first \pard after \annotation
// as text.
QByteArray commentGroup(const KeptComment &comment)
{
    QByteArray group = "{\\*\\atnid ";
    RtfFormat::appendEscaped(group, comment.initials);
    group += "}{\\*\\atnauthor ";
    RtfFormat::appendEscaped(group, comment.author);
    group += "}\\chatn{\\*\\annotation{\\*\\atnref ";
    RtfFormat::appendEscaped(group, comment.id);
    group += '}';
    if (comment.date.isValid())
        group += "{\\*\\atndate " + QByteArray::number(dttmOf(comment.date)) + '}';
    if (!comment.parent.isEmpty()) {
        group += "{\\*\\atnparent ";
        RtfFormat::appendEscaped(group, comment.parent);
        group += '}';
    }
    return group + paragraphsRtf(comment.paragraphs) + '}';
}

std::optional<KeptComment> commentOf(const QByteArray &group)
{
    // Accepts only the joined form of commentGroup; comments split over several groups go through
    // CommentParts.
    if (!group.startsWith("{\\*\\atnid ") || !group.contains("\\chatn{\\*\\annotation"))
        return std::nullopt;
    KeptComment comment;
    comment.initials = destinationText(group, "atnid");
    comment.author = destinationText(group, "atnauthor");
    comment.id = destinationText(group, "atnref");
    comment.parent = destinationText(group, "atnparent");
    const QString dttm = destinationText(group, "atndate");
    // Without a date group the comment keeps its default date.
    if (!dttm.isEmpty())
        comment.date = dateOfDttm(dttm.toLongLong());
    // The text after the groups of its reference and date.
    const qsizetype text = group.indexOf("\\pard", group.indexOf("\\annotation"));
    // The tail still ends with the annotation's closing brace, so putting a new opening in front
    // makes a complete group without the reference and date.
    if (text >= 0)
        comment.paragraphs = paragraphsOf("{\\annotation" + group.mid(text), "annotation");
    return comment;
}

QByteArray commentMarkGroup(const CommentMark &mark)
{
    QByteArray group = mark.end ? "{\\*\\atrfend " : "{\\*\\atrfstart ";
    RtfFormat::appendEscaped(group, mark.id);
    return group + '}';
}

std::optional<CommentMark> commentMarkOf(const QByteArray &group)
{
    for (const char *word : {"atrfstart", "atrfend"}) {
        if (group.startsWith("{\\*\\" + QByteArray(word) + ' '))
            return CommentMark{destinationText(group, word), word == std::string_view("atrfend")};
    }
    return std::nullopt;
}

// Collects a comment whose parts arrive as separate groups. Initials and author are held until the
// annotation completes them, so one object must see the groups in document order. Returns true for
// any part of a comment, but fills `comment` only when a whole one is ready.
bool CommentParts::take(const QByteArray &group, std::optional<KeptComment> &comment)
{
    comment.reset();
    if ((comment = commentOf(group)))
        return true;
    if (group.startsWith("{\\*\\atnid ")) {
        m_initials = destinationText(group, "atnid");
    } else if (group.startsWith("{\\*\\atnauthor ")) {
        m_author = destinationText(group, "atnauthor");
    } else if (group.startsWith("{\\*\\annotation")) {
        KeptComment whole;
        whole.id = destinationText(group, "atnref");
        whole.parent = destinationText(group, "atnparent");
        if (whole.id.isEmpty())
            whole.id = QStringLiteral("rtf%1").arg(++m_unnamed); // on a point: no marks refer to it
        // Taking the values out empties the members, so a following comment without an author does
        // not inherit this one.
        whole.author = std::exchange(m_author, QString());
        whole.initials = std::exchange(m_initials, QString());
        const QString dttm = destinationText(group, "atndate");
        if (!dttm.isEmpty())
            whole.date = dateOfDttm(dttm.toLongLong());
        whole.paragraphs = paragraphsOf(group, "annotation");
        comment = whole;
    } else if (group != "\\chatn ") {
        // Only the bare \chatn word gets past this: it belongs to a comment but adds nothing to
        // it.
        return false;
    }
    return true;
}

// Gives the document's comments by their id; of two with the same id the later one stays. One
// CommentParts serves the whole walk, since the parts of a comment may lie in different runs and
// the made-up ids must differ.
QHash<QString, KeptComment> comments(const QTextDocument &document)
{
    QHash<QString, KeptComment> all;
    CommentParts parts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.hasProperty(RtfFormat::KeptGroupProperty))
                continue;
            std::optional<KeptComment> comment;
            if (parts.take(format.property(RtfFormat::KeptGroupProperty).toByteArray(), comment) && comment)
                all.insert(comment->id, *comment);
        }
    }
    return all;
}

namespace {

void writeElement(QXmlStreamWriter &xml, QStringView element)
{
    // Its namespaces are declared where the element declared them, under
    // the prefixes it gave them.
    QXmlStreamReader reader(element.toString());
    xml.writeCharacters(QString()); // ends an element left open before, which would get the declarations
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // Declared before writeStartElement, the namespaces apply to the element about to
            // start, and its name finds its prefix among them.
            for (const QXmlStreamNamespaceDeclaration &declaration : reader.namespaceDeclarations()) {
                if (declaration.prefix().isEmpty())
                    xml.writeDefaultNamespace(declaration.namespaceUri().toString());
                else
                    xml.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
            }
            xml.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            xml.writeAttributes(reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            xml.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            xml.writeCharacters(reader.text().toString());
            break;
        // Document events, comments and the like are dropped, so the element joins the document
        // being written without a second XML declaration.
        default:
            break;
        }
    }
}

} // namespace

// Writes the kept element once for each of the `count` placeholder characters, as equal neighbours
// share one run. Returns true also when the XML belongs to another format: nothing is written
// then, but the caller knows the run is not ordinary text.
bool writeKeptXml(QXmlStreamWriter &xml, const QTextCharFormat &format, qsizetype count, QStringView kind)
{
    if (!format.hasProperty(RtfFormat::KeptXmlProperty))
        return false;
    const QString kept = format.stringProperty(RtfFormat::KeptXmlProperty);
    if (kept.startsWith(kind.toString() + u'\n')) {
        // Skips the name of the format and the line break after it; the rest is the element
        // itself.
        for (qsizetype i = 0; i < count; ++i)
            writeElement(xml, QStringView(kept).sliced(kind.size() + 1));
    }
    return true;
}

// Puts a ready-made group at this place in the text. The group is stored as given, so it must
// already be escaped and balanced.
void insertKept(RtfDocumentBuilder &builder, const QByteArray &group, const QTextCharFormat &look,
                const QTextBlockFormat &block, int depth)
{
    QTextCharFormat kept = look;
    kept.setProperty(RtfFormat::KeptGroupProperty, group);
    builder.insertText(QString(QChar(RtfFormat::KeptGroupChar)), kept, block, depth);
}

} // namespace DocumentExtras
