// What a document holds beside its text, in the form the RTF reader leaves
// it on the QTextDocument (RTF words and groups, see RtfFormat.h), taken
// apart and put together for the package formats: the page's size and
// margins, the document information, headers and footers, notes. So a
// document read from any format is saved to any other with these, and the
// editor and printing see them as they see an RTF file's.
#pragma once

#include "archive/FormattedRegions.h"
#include "rtf/DocumentTurns.h"

#include <QByteArray>
#include <QHash>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextFrame>
#include <QTextTable>

#include <array>
#include <functional>
#include <vector>
#include <optional>

class QTextDocument;

namespace DocumentExtras {

// Lengths in twips.
struct PageSetup
{
    int width = 11906, height = 16838; // A4
    int left = 1134, right = 1134, top = 1134, bottom = 1134;
    bool landscape = false;
    bool stated = false; // false: the document said nothing of its page
};

PageSetup pageSetup(const QTextDocument &document);
void setPageSetup(QTextDocument &document, const PageSetup &setup);

// The document information the package formats and RTF share.
enum InfoField { Title, Subject, Author, Keywords, Comment, LastAuthor, InfoFieldCount };
using Info = std::array<QString, InfoFieldCount>;

Info info(const QTextDocument &document);
void setInfo(QTextDocument &document, const Info &info);

// In a header's or footer's paragraphs: the current page's number.
constexpr char16_t PageNumberMark = u'\ue000';

// A header or footer: which one, its paragraphs' text, and where it is
// formatted, its paragraphs with their formatting (FormattedRegions.h).
enum class RegionKind { Header, HeaderFirst, HeaderLeft, Footer, FooterFirst, FooterLeft };
struct Region
{
    RegionKind kind;
    QStringList paragraphs;
    QList<RegionParagraph> formatted; // empty: plain text
};

QList<Region> regions(const QTextDocument &document);
void setRegions(QTextDocument &document, const QList<Region> &regions);

// A note's group as the RTF reader keeps it on the character after its mark
// (RtfFormat::KeptGroupProperty), and back.
QByteArray noteGroup(const QStringList &paragraphs, bool endnote);
// Empty when the group is no note.
QStringList noteParagraphs(const QByteArray &group, bool *endnote = nullptr);
// A note with the formatting of its paragraphs (the document keeps their
// fonts and colours), and back: none for a note of plain text.
QByteArray noteGroup(QTextDocument &document, const QList<RegionParagraph> &paragraphs, bool endnote);
// `note`: the format of the character carrying the note's group.
QList<RegionParagraph> noteFormats(const QTextDocument &document, const QTextCharFormat &note);

} // namespace DocumentExtras

class QTextImageFormat;
class QXmlStreamWriter;

namespace DocumentExtras {

// A picture's bytes as the package formats store them, with their kind:
// "png", "jpeg", "emf" or "wmf"; empty when the image holds none that can
// be written.
struct Picture
{
    QByteArray bytes;
    QByteArray kind;
    QByteArray mimeType() const;
};

Picture pictureOf(const QTextDocument &document, const QTextImageFormat &format);

// The kind of picture bytes, or empty.
QByteArray pictureKind(const QByteArray &bytes);

} // namespace DocumentExtras

namespace DocumentExtras {

// What of the document neither package format is written with, as RtfLoss
// kinds: what only RTF holds (groups kept as RTF, tracked changes and
// fields stated in RTF words) and pictures with nothing to write.
// `writesField`: whether the format states a field of that instruction;
// `kind`: its name, as elements kept as XML name theirs (RtfFormat::KeptXmlProperty).
unsigned unwritable(const QTextDocument &document, const std::function<bool(const QString &)> &writesField,
                    QStringView kind);

// Whether a run is an element kept as XML (RtfFormat::KeptXmlProperty);
// then one for each of its `count` characters is written where `xml`
// stands, if the format `kind` is the one it was read from.
bool writeKeptXml(QXmlStreamWriter &xml, const QTextCharFormat &format, qsizetype count, QStringView kind);

} // namespace DocumentExtras

class RtfDocumentBuilder;
class QTextBlockFormat;
class QTextCharFormat;

namespace DocumentExtras {

// Puts a note where it is referred to, as the RTF reader does: its number
// as a mark, then an invisible character carrying the note.
// `formatted`: its paragraphs with their formatting, where it has any.
void insertNote(RtfDocumentBuilder &builder, int &marks, const QStringList &paragraphs, bool endnote,
                const QTextCharFormat &look, const QTextBlockFormat &block, int depth,
                const QList<RegionParagraph> &formatted = {});

// Puts a picture of a package into the document: PNG, JPEG and metafiles as
// they are, other images Qt reads as PNG. Sizes in twips, 0 for the
// picture's own. False when the bytes are no picture.
bool insertPicture(RtfDocumentBuilder &builder, QByteArray bytes, int width, int height, const QTextCharFormat &look,
                   const QTextBlockFormat &block, int depth);

} // namespace DocumentExtras

namespace DocumentExtras {

// The font and size (points) of the document's first text, for what the
// package formats write without a look of its own (defaults, headers,
// notes): they look like the text. Liberation Serif 12 pt for none.
std::pair<QString, qreal> baseLook(const QTextDocument &document);

} // namespace DocumentExtras

class PackageXml;
class QXmlStreamWriter;

namespace DocumentExtras {

// How a reader's run looks in the editor: automatic colour and no
// highlight as no brush at all, a raise shown as a baseline offset, hidden
// text marked, a link's address on it (none when empty).
QTextCharFormat shownLook(QTextCharFormat format, const QString &link);

// The document information as a package's part states it: the element of
// each field, by namespace and name, in the order of InfoField.
using InfoElements = std::array<std::pair<QStringView, QStringView>, InfoFieldCount>;
void readInfo(PackageXml &xml, QTextDocument &document, const InfoElements &elements);
void writeInfo(QXmlStreamWriter &xml, const QTextDocument &document, const InfoElements &elements);

} // namespace DocumentExtras

namespace DocumentExtras {

// A bookmark's start or end where it stands, as the RTF reader keeps one:
// an invisible character carrying its group.
void insertBookmark(RtfDocumentBuilder &builder, const QString &name, bool end, const QTextCharFormat &look,
                    const QTextBlockFormat &block, int depth);

struct Bookmark
{
    QString name;
    bool end = false;
};
// The bookmark a kept group is, if it is one.
std::optional<Bookmark> bookmarkOf(const QByteArray &group);

} // namespace DocumentExtras

namespace DocumentExtras {

// A field's instruction ("PAGE", "DATE \\@ ...") as the RTF reader keeps it
// on the field's result (RtfFormat::FieldProperty), and back.
QByteArray fieldGroup(const QString &instruction);
QString fieldInstruction(const QByteArray &group);

} // namespace DocumentExtras

class QTextList;
class QTextTable;

namespace DocumentExtras {

// A table's column widths in twips, as the package formats state them:
// fixed widths as they are, shares of the text's width from the page setup.
std::vector<int> columnWidths(const QTextDocument &document, const QTextTable &table);

// A list's level (0 for the outermost): as its file said, or for a list made
// here from Qt's indent.
int listLevel(const QTextList &list);

// A paragraph's left and first-line indents in pixels. A list made here has
// Qt's indent only: that gives the same room for its number.
std::pair<qreal, qreal> paragraphIndents(const QTextDocument &document, const QTextBlockFormat &format,
                                         const QTextList *list);

// Runs `read`, which fills `document`; when it throws, the document is
// cleared before the error goes on, so a refused file leaves nothing of
// itself behind.
void readAllOrNothing(QTextDocument &document, const std::function<void()> &read);

// A frame's content in document order: `table` for each table, `block` for
// each paragraph, other frames walked through.
template <typename OnTable, typename OnBlock>
void walkFrame(QTextFrame *frame, const OnTable &table, const OnBlock &block)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *t = qobject_cast<QTextTable *>(child))
                table(t);
            else
                walkFrame(child, table, block);
        } else {
            block(it.currentBlock());
            DocumentTurns::pause();
        }
    }
}

} // namespace DocumentExtras

class QDateTime;

namespace DocumentExtras {

// A date as RTF states it (comments, tracked changes): minutes, hours,
// day, month and the year since 1900 in the bits of one number.
qint64 dttmOf(const QDateTime &date);
QDateTime dateOfDttm(qint64 dttm);

// The paragraphs of text written as RTF words and characters (escaped
// text, \par between paragraphs), as the RTF reader reads them.
QStringList paragraphsOfText(const QByteArray &text);

// The top-level groups of kept RTF bytes, each with its destination word
// ("revtbl" for {\*\revtbl ...}).
QList<std::pair<QByteArray, QByteArray>> groupsOf(const QByteArray &bytes);

// A comment as the package formats keep it where it is referred to: one
// invisible character carrying the RTF groups of its author and text (which
// the RTF writer writes as they are), and where it covers text, two more
// for the start and the end of what it covers, by its id.
struct KeptComment
{
    QString id, author, initials;
    QDateTime date;
    QStringList paragraphs;
    QString parent; // the id of the comment this one answers; empty for none
};
QByteArray commentGroup(const KeptComment &comment);
// The comment a kept group is, if it is one of those.
std::optional<KeptComment> commentOf(const QByteArray &group);

struct CommentMark
{
    QString id;
    bool end = false;
};
QByteArray commentMarkGroup(const CommentMark &mark);
std::optional<CommentMark> commentMarkOf(const QByteArray &group);

// A comment read from RTF comes as groups on characters one after the
// other: its author's initials and name, \chatn, then its text. Fed each
// kept group in the order of the text, this gives the whole comment at its
// text; ours (commentGroup) is whole at once.
class CommentParts
{
public:
    // Whether `group` is (a part of) a comment; `comment` is set at its end.
    bool take(const QByteArray &group, std::optional<KeptComment> &comment);

private:
    QString m_author, m_initials;
    int m_unnamed = 0;
};

// The document's comments, in the order of the text, by the id of each.
QHash<QString, KeptComment> comments(const QTextDocument &document);

// Puts a comment's group or mark where it stands.
void insertKept(RtfDocumentBuilder &builder, const QByteArray &group, const QTextCharFormat &look,
                const QTextBlockFormat &block, int depth);

} // namespace DocumentExtras
