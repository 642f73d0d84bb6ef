#include "rtf/RtfWriter.h"

#include "rtf/DocumentTurns.h"
#include "rtf/RtfCodePage.h"
#include "rtf/RtfControlWords.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfKeptGroups.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfPicture.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPoint>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QTextOption>

#include <QTextList>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace {

// The paragraphs' alignments and the words that state them; left is the default.
struct AlignmentWord
{
    Qt::Alignment alignment;
    const char *word;
};

constexpr AlignmentWord kAlignments[] = {
    {Qt::AlignHCenter, "\\qc"},
    {Qt::AlignRight, "\\qr"},
    {Qt::AlignJustify, "\\qj"},
};

// The code page of a run's fallback bytes: its charset's, or for a charset
// that names none, the one the file declares.
const RtfCodePage &codePageOf(int charSet, int declared)
{
    const int codePage = RtfCodePage::fromCharSet(charSet);
    return RtfCodePage::get(codePage > 0 ? codePage : declared);
}

// A picture that was a drawing goes back as that drawing while it is shown
// at the size it was read at.
bool keepsItsDrawing(const QTextImageFormat &image)
{
    return image.hasProperty(RtfFormat::ShapeGroupProperty)
           && image.property(RtfFormat::ShapeSizeProperty).toSizeF() == QSizeF(image.width(), image.height());
}

void appendNumber(QByteArray &out, const char *word, int value)
{
    out += word;
    out += QByteArray::number(value);
}

// Each property of a paragraph as the words that state it, a default one
// as the words that state the default: a style may give another.
enum ParagraphProperty { Alignment, Left, Right, First, Before, After, Line, Keep, KeepNext, PageBreak, Outline, Tabs, PropertyCount };

std::array<QByteArray, PropertyCount> propertyWords(const QTextBlockFormat &format, qreal listIndent)
{
    std::array<QByteArray, PropertyCount> words;

    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    words[Alignment] = "\\ql";
    for (const auto &entry : kAlignments) {
        if (alignment & entry.alignment) {
            words[Alignment] = entry.word;
            break;
        }
    }
    const struct
    {
        ParagraphProperty property;
        const char *word;
        qreal pixels;
    } lengths[] = {
        {Left, "\\li", format.leftMargin() + listIndent}, {Right, "\\ri", format.rightMargin()},
        {First, "\\fi", format.textIndent()},             {Before, "\\sb", format.topMargin()},
        {After, "\\sa", format.bottomMargin()},
    };
    for (const auto &length : lengths)
        appendNumber(words[length.property], length.word, RtfFormat::twipsOfPixels(length.pixels));
    const qreal height = format.lineHeight();
    QByteArray &line = words[Line];
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (height > 0 && qRound(height) != 100) {
            appendNumber(line, "\\sl", qRound(height * 240 / 100));
            line += "\\slmult1";
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        if (const int twips = RtfFormat::twipsOfPixels(height); twips > 0) {
            appendNumber(line, "\\sl", twips);
            line += "\\slmult0";
        }
        break;
    case QTextBlockFormat::FixedHeight:
        if (const int twips = RtfFormat::twipsOfPixels(height); twips > 0) {
            appendNumber(line, "\\sl", -twips);
            line += "\\slmult0";
        }
        break;
    default:
        break;
    }
    if (line.isEmpty())
        line = "\\sl0\\slmult0";
    words[Keep] = format.nonBreakableLines() ? "\\keep" : "\\keep0";
    words[KeepNext] = format.boolProperty(RtfFormat::KeepWithNextProperty) ? "\\keepn" : "\\keepn0";
    words[PageBreak] = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore ? "\\pagebb" : "\\pagebb0";
    if (format.hasProperty(RtfFormat::OutlineLevelProperty))
        appendNumber(words[Outline], "\\outlinelevel", format.intProperty(RtfFormat::OutlineLevelProperty));
    const QString leaders = format.stringProperty(RtfFormat::TabLeadersProperty);
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const QTextOption::Tab &tab = tabs.at(i);
        const int leader = i < leaders.size() ? leaders.at(i).unicode() - u'1' : -1;
        if (leader >= 0 && leader < int(std::size(RtfFormat::kTabLeaders)))
            words[Tabs] += RtfFormat::kTabLeaders[leader];
        switch (tab.type) {
        case QTextOption::RightTab: words[Tabs] += "\\tqr"; break;
        case QTextOption::CenterTab: words[Tabs] += "\\tqc"; break;
        case QTextOption::DelimiterTab: words[Tabs] += "\\tqdec"; break;
        default: break;
        }
        appendNumber(words[Tabs], "\\tx", RtfFormat::twipsOfPixels(tab.position));
    }
    return words;
}

// The words after \pard that restate a paragraph's format: what is not
// the default, and the default where the paragraph's style (`given`) gives
// another. Readers apply no style's formatting by themselves (LibreOffice
// does not even keep a style's indents unless the paragraph states them),
// so a styled paragraph states its style's formatting too, as word
// processors write it. A list's own indent moves the paragraph's left edge
// by `listIndent` pixels.
QByteArray paragraphWords(const QTextBlockFormat &format, qreal listIndent, const QTextBlockFormat &given)
{
    static const auto defaults = propertyWords(QTextBlockFormat(), 0);
    const auto own = propertyWords(format, listIndent), style = propertyWords(given, 0);
    QByteArray words;
    for (size_t property = 0; property < PropertyCount; ++property) {
        if (property == Tabs) // a frame's words go before the tabs, as the file had them
            words += format.property(RtfFormat::ParagraphWordsProperty).toByteArray();
        if (own[property] != defaults[property] || own[property] != style[property])
            words += own[property];
    }
    return words;
}

// The level a Qt list stands for in RTF: as read, or from Qt's indent.
int listLevel(const QTextListFormat &format)
{
    if (format.hasProperty(RtfFormat::ListLevelProperty))
        return std::clamp(format.intProperty(RtfFormat::ListLevelProperty), 0, 8);
    return std::clamp(format.indent() - 1, 0, 8);
}

// The \levelnfc number of a list style, and its bullet character; a list
// without a style shows no number (headings numbered by their outline).
constexpr int kNoNumber = 255;
struct ListStyleWord
{
    QTextListFormat::Style style;
    int format;
    char16_t bullet;
};

constexpr ListStyleWord kListStyles[] = {
    {QTextListFormat::ListDisc, 23, u'\u2022'},       {QTextListFormat::ListCircle, 23, u'\u25e6'},
    {QTextListFormat::ListSquare, 23, u'\u25aa'},     {QTextListFormat::ListDecimal, 0, 0},
    {QTextListFormat::ListUpperRoman, 1, 0},          {QTextListFormat::ListLowerRoman, 2, 0},
    {QTextListFormat::ListUpperAlpha, 3, 0},          {QTextListFormat::ListLowerAlpha, 4, 0},
    {QTextListFormat::ListStyleUndefined, kNoNumber, 0},
};

const ListStyleWord &listStyle(const QTextListFormat &format)
{
    for (const auto &entry : kListStyles) {
        if (entry.style == format.style())
            return entry;
    }
    return kListStyles[0];
}

QString bulletOf(const QTextListFormat &format)
{
    const QString stated = format.stringProperty(RtfFormat::ListBulletProperty);
    return stated.isEmpty() ? QString(QChar(listStyle(format).bullet)) : stated;
}

// Qt puts a full stop after a number unless the list says otherwise.
QString suffixOf(const QTextListFormat &format)
{
    return format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
}

QString romanOf(int number)
{
    static constexpr struct
    {
        int value;
        const char *letters;
    } kRoman[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                  {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    if (number <= 0 || number >= 4000)
        return QString::number(number);
    QString text;
    for (const auto &numeral : kRoman) {
        for (; number >= numeral.value; number -= numeral.value)
            text += QLatin1String(numeral.letters);
    }
    return text;
}

QString lettersOf(int number)
{
    QString text;
    for (; number > 0; number = (number - 1) / 26)
        text.prepend(QChar(u'a' + (number - 1) % 26));
    return text.isEmpty() ? QString::number(number) : text;
}

// A list paragraph's label as the frozen text older readers show.
QString labelOf(const QTextList *list, const QTextBlock &block)
{
    const QTextListFormat format = list->format();
    const ListStyleWord &style = listStyle(format);
    if (style.format == 23)
        return bulletOf(format);
    if (style.format == kNoNumber)
        return {};
    const int start = format.hasProperty(RtfFormat::ListStartProperty)
                          ? format.intProperty(RtfFormat::ListStartProperty)
                          : 1;
    const int number = start + list->itemNumber(block);
    QString text;
    switch (format.style()) {
    case QTextListFormat::ListUpperRoman: text = romanOf(number).toUpper(); break;
    case QTextListFormat::ListLowerRoman: text = romanOf(number); break;
    case QTextListFormat::ListUpperAlpha: text = lettersOf(number).toUpper(); break;
    case QTextListFormat::ListLowerAlpha: text = lettersOf(number); break;
    default: text = QString::number(number); break;
    }
    return format.numberPrefix() + text + suffixOf(format);
}

// Lengths of a table: columns without a width of their own share what the
// others leave of a page's text width.
constexpr int kTextWidth = 9638; // twips: A4 less 2 cm margins

std::vector<int> columnEdges(const QTextTable *table)
{
    const int columns = table->columns();
    const QList<QTextLength> constraints = table->format().columnWidthConstraints();
    std::vector<int> widths(size_t(columns), -1);
    int used = 0, open = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength length = c < constraints.size() ? constraints.at(c) : QTextLength();
        if (length.type() == QTextLength::FixedLength)
            widths[size_t(c)] = RtfFormat::twipsOfPixels(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength)
            widths[size_t(c)] = qRound(length.rawValue() * kTextWidth / 100);
        if (widths[size_t(c)] > 0)
            used += widths[size_t(c)];
        else
            ++open;
    }
    const int share = open ? std::max(360, (kTextWidth - used) / open) : 0;
    std::vector<int> edges;
    int edge = 0;
    for (int width : widths) {
        edge += width > 0 ? width : share;
        // An edge further than a file may state would be read as none, and
        // the cell's text would leave the row.
        edges.push_back(std::min(edge, RtfFormat::LargestCellEdge));
    }
    return edges;
}

struct BorderWord
{
    QTextFrameFormat::BorderStyle style;
    const char *word;
};

constexpr BorderWord kBorders[] = {
    {QTextFrameFormat::BorderStyle_Dotted, "\\brdrdot"},
    {QTextFrameFormat::BorderStyle_Dashed, "\\brdrdash"},
    {QTextFrameFormat::BorderStyle_Double, "\\brdrdb"},
    {QTextFrameFormat::BorderStyle_DotDash, "\\brdrdashd"},
    {QTextFrameFormat::BorderStyle_DotDotDash, "\\brdrdashdd"},
};

constexpr const char *kParagraphEnd = "\\par\r\n";

// The end of the paragraph before a block that starts a later section.
QByteArray sectionEnd(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    if (!format.hasProperty(RtfFormat::SectionStartProperty))
        return {};
    return "\\sect" + format.property(RtfFormat::SectionStartProperty).toByteArray() + "\r\n";
}

// An empty paragraph Qt keeps before a table that opens a document or a cell.
bool onlyOpensTable(const QTextBlock &block, const QTextFrame::iterator &it)
{
    if (block.length() > 1)
        return false;
    QTextFrame::iterator next = it;
    ++next;
    return !next.atEnd() && qobject_cast<QTextTable *>(next.currentFrame());
}

// What a character style gives (`given`) and a run has not: a reader
// adds the style's toggles to the run's, so the run turns them off.
QByteArray undoneWords(const QTextCharFormat &given, const QTextCharFormat &format, const QFont &font)
{
    if (given.properties().isEmpty())
        return {};
    const struct
    {
        bool given, has;
        const char *word;
    } toggles[] = {
        {given.fontWeight() >= QFont::DemiBold, font.weight() >= QFont::DemiBold, "\\b0"},
        {given.fontItalic(), font.italic(), "\\i0"},
        {given.fontStrikeOut(), font.strikeOut(), "\\strike0"},
        {given.fontCapitalization() == QFont::AllUppercase, font.capitalization() == QFont::AllUppercase, "\\caps0"},
        {given.fontCapitalization() == QFont::SmallCaps, font.capitalization() == QFont::SmallCaps, "\\scaps0"},
        {given.boolProperty(RtfFormat::HiddenProperty), format.boolProperty(RtfFormat::HiddenProperty), "\\v0"},
        {given.underlineStyle() != QTextCharFormat::NoUnderline && !RtfFormat::underlineIsHiddenMark(given),
         format.underlineStyle() != QTextCharFormat::NoUnderline && !RtfFormat::underlineIsHiddenMark(format), "\\ulnone"},
        {given.verticalAlignment() != QTextCharFormat::AlignNormal,
         format.verticalAlignment() != QTextCharFormat::AlignNormal, "\\nosupersub"},
        {given.background().style() != Qt::NoBrush, format.background().style() != Qt::NoBrush, "\\highlight0"},
    };
    QByteArray words;
    for (const auto &toggle : toggles) {
        if (toggle.given && !toggle.has)
            words += toggle.word;
    }
    return words;
}

// Stands in a run's words for the \\cf of a colour our table does not have.
constexpr char kUndefinedColour[] = "\\cf\x01";

struct RunStyle
{
    QByteArray words; // \plain and the full character state
    const RtfCodePage *codePage = nullptr;
    QString link; // the target of a hyperlink, or empty
    bool grouped = false; // written inside a group of its own
    bool picture = false; // an image character: each is a \pict
    bool pageNumber = false; // each PageNumberText stands for \chpgn
    QByteArray kept;      // a kept group, written for each KeptGroupChar of the run
    QString noteMark;     // a footnote mark's text as shown, written as \chftn
    QByteArray field;     // the instruction of the field whose result this is
    int fieldId = -1;
};

class Writer
{
public:
    explicit Writer(const QTextDocument &document);
    QByteArray write();

private:
    int knownStyle(int formatIndex) const
    {
        return formatIndex >= 0 && size_t(formatIndex) < m_styleOfFormat.size()
                   ? m_styleOfFormat[size_t(formatIndex)]
                   : -1;
    }
    int styleOf(const QTextCharFormat &format, int formatIndex);
    int colourNumber(const QColor &colour);
    struct ParagraphWords
    {
        QByteArray words;
        const QTextList *list = nullptr;
        bool listPlaced = false; // words name the list's \\ls
        // A paragraph with its level's indents, written without them: the
        // level's as the file stated them, and the words stating them.
        QPoint levelIndents;
        QByteArray ownIndents;
    };
    const ParagraphWords &paragraphWordsOf(const QTextBlock &block);
    void writeText(QStringView text, const RtfCodePage &codePage);
    void writeWord(const QByteArray &word);
    void writePictures(const QTextFragment &fragment);
    void writePageNumbers(QStringView text, const RtfCodePage &codePage);
    void beginLink(const QString &target);
    void endLink(const QString &target);
    void beginField(const RunStyle &style, int paragraph);
    void endField(const QTextBlock &block, int paragraph);
    void writeRun(const RunStyle &style, QStringView text);
    void writeEscapedName(const QString &name, const RtfCodePage &codePage);

    void noteList(const QTextBlock &block);
    void noteTableColours(const QTextFrame *frame);
    void writeListTable();
    void writeFrame(QTextFrame::iterator it, const QTextFrame::iterator &end, int depth);
    void writeBlock(const QTextBlock &block, int depth, const char *end, bool continued);
    void writeTable(const QTextTable *table, int depth);
    void startParagraph(const QTextBlock &block);
    void appendTableDepth();
    QByteArray rowDefinition(const QTextTable *table, int row);

    const QTextDocument &m_document;
    QByteArray m_out;
    bool m_needSpace = false;

    std::vector<int> m_styleOfFormat; // format index -> style, -1 until seen
    std::vector<std::optional<ParagraphWords>> m_paragraphWords; // by block format index
    ParagraphWords m_noParagraphWords;
    std::vector<RunStyle> m_styles;
    struct FontKey
    {
        QString family;
        int charSet;
        friend bool operator==(const FontKey &, const FontKey &) = default;
        friend size_t qHash(const FontKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.family, key.charSet);
        }
    };
    QHash<FontKey, int> m_fontNumbers;
    QList<FontKey> m_fonts;
    QHash<QRgb, int> m_colourNumbers;
    QList<QRgb> m_colours;

    // The file's own tables, which kept groups refer to, come first.
    struct KeptFont
    {
        int number;
        QString name;
        int charSet; // -1: none stated
        int codePage; // 0: none stated
    };
    QList<KeptFont> m_keptFonts;
    int m_fontBase = 0;
    QVariantList m_keptColours;
    int m_colourBase = 1;
    int m_defaultFont = 0;
    QByteArray m_undefinedColour; // \\cf past the colour table, once it is complete
    int m_codePage = 1250;
    // The file's stylesheet, which the \\s and \\cs the text kept refer to,
    // and what its styles give (RtfFormat::StyleFormatsProperty).
    QByteArray m_stylesheet;
    QVariantMap m_styleFormats;

    int m_field = -1; // the field open, which may span paragraphs
    int m_fieldParagraph = -1;

    // Qt keeps each level of a nested list as a list of its own; RTF keeps
    // a list's levels together under one \ls.
    struct ListPlace
    {
        int number; // \ls and \listid
        int level;
    };
    QHash<const QTextList *, ListPlace> m_listPlaces;
    QHash<int, ListPlace> m_chainPlaces; // by RtfFormat::ListChainProperty
    struct ListLevel
    {
        const QTextList *list = nullptr;
        int left = 0, first = 0; // twips, as the level's first paragraph has them
    };
    std::vector<std::array<ListLevel, 9>> m_listLevels; // by number - 1
    std::array<const QTextList *, 9> m_openLevels{}; // the list paragraph before: its lists by level
    int m_paragraph = 0; // blocks written so far
    int m_depth = 0; // tables the paragraph being written is in
};

Writer::Writer(const QTextDocument &document)
    : m_document(document), m_stylesheet(document.property(RtfFormat::StylesheetProperty).toByteArray()),
      m_styleFormats(document.property(RtfFormat::StyleFormatsProperty).toMap())
{
    const QVariantMap kept = document.property(RtfFormat::KeptTablesProperty).toMap();
    if (kept.isEmpty())
        return;
    using namespace RtfFormat::KeptTables;
    for (const QVariant &entry : kept.value(Fonts).toList()) {
        const QVariantList values = entry.toList();
        if (values.size() != 4)
            continue;
        const KeptFont font{values.at(0).toInt(), values.at(1).toString(), values.at(2).toInt(), values.at(3).toInt()};
        if (font.number < 0 || font.number > 0xffff)
            continue;
        m_keptFonts.append(font);
        m_fontBase = qMax(m_fontBase, font.number + 1);
        // A run in one of them is written in it.
        if (font.charSet >= 0 && !m_fontNumbers.contains({font.name, font.charSet}))
            m_fontNumbers.insert({font.name, font.charSet}, font.number);
    }
    m_keptColours = kept.value(Colours).toList();
    for (qsizetype i = 1; i < m_keptColours.size(); ++i) {
        const QVariant &colour = m_keptColours.at(i);
        if (colour.isValid() && !m_colourNumbers.contains(colour.toUInt() | 0xff000000u))
            m_colourNumbers.insert(colour.toUInt() | 0xff000000u, int(i));
    }
    if (!m_keptColours.isEmpty())
        m_colourBase = int(m_keptColours.size());
    m_defaultFont = kept.value(DefaultFont).toInt();
    if (const int codePage = kept.value(CodePage).toInt(); RtfCodePage::isAvailable(codePage))
        m_codePage = codePage;
}

int Writer::colourNumber(const QColor &colour)
{
    const QRgb rgb = colour.rgb() | 0xff000000u;
    int number = m_colourNumbers.value(rgb, 0);
    if (number == 0) {
        number = m_colourBase + int(m_colours.size());
        m_colours.append(rgb);
        m_colourNumbers.insert(rgb, number);
    }
    return number;
}

// A paragraph's words, and its list: Qt tells a list paragraph by its
// format, so both are worked out once per format.
const Writer::ParagraphWords &Writer::paragraphWordsOf(const QTextBlock &block)
{
    const int index = block.blockFormatIndex();
    if (index < 0)
        return m_noParagraphWords;
    if (size_t(index) >= m_paragraphWords.size())
        m_paragraphWords.resize(size_t(index) + 1);
    std::optional<ParagraphWords> &words = m_paragraphWords[size_t(index)];
    if (!words) {
        const QTextBlockFormat format = block.blockFormat();
        words.emplace();
        QTextBlockFormat given;
        if (!m_stylesheet.isEmpty() && format.hasProperty(RtfFormat::ParagraphStyleProperty)) {
            const int style = format.intProperty(RtfFormat::ParagraphStyleProperty);
            appendNumber(words->words, "\\s", style);
            given = m_styleFormats.value(QStringLiteral("s%1").arg(style)).value<QTextFormat>().toBlockFormat();
        }
        const QTextList *list = format.objectIndex() >= 0 ? block.textList() : nullptr;
        if (list) {
            // Qt draws a list's indent on top of the paragraph's.
            const qreal listIndent = list->format().indent() * m_document.indentWidth();
            QByteArray ownIndents = paragraphWords(format, listIndent, given);
            // LibreOffice keeps a list paragraph's own indents only when its
            // right indent is stated too; without, it takes the level's.
            if (RtfFormat::twipsOfPixels(format.rightMargin()) == 0)
                ownIndents += "\\ri0";
            const QPoint levels = format.property(RtfFormat::ListIndentsProperty).toPoint();
            if (format.hasProperty(RtfFormat::ListIndentsProperty)
                && RtfFormat::twipsOfPixels(format.leftMargin() + listIndent) == levels.x()
                && RtfFormat::twipsOfPixels(format.textIndent()) == levels.y()) {
                // The level's indents, which the file left to the level:
                // stated only where our level states others (see noteList).
                QTextBlockFormat leftToLevel = format;
                leftToLevel.setLeftMargin(given.leftMargin());
                leftToLevel.setTextIndent(given.textIndent());
                words->words += paragraphWords(leftToLevel, 0, given);
                words->levelIndents = levels;
                words->ownIndents = ownIndents;
            } else {
                words->words += ownIndents;
            }
            words->list = list;
        } else {
            words->words += paragraphWords(format, 0, given);
        }
    }
    return *words;
}

// Where a list paragraph's list goes in the list table: a deeper level
// joins the list of the paragraph before it.
void Writer::noteList(const QTextBlock &block)
{
    const QTextList *list = paragraphWordsOf(block).list;
    if (!list)
        return;
    auto place = m_listPlaces.constFind(list);
    const int chain = list->format().intProperty(RtfFormat::ListChainProperty);
    if (place == m_listPlaces.constEnd() && chain != 0) {
        // A part of a list that went before: the same list of the file.
        if (const auto earlier = m_chainPlaces.constFind(chain); earlier != m_chainPlaces.constEnd())
            place = m_listPlaces.insert(list, *earlier);
    }
    if (place == m_listPlaces.constEnd()) {
        const int level = listLevel(list->format());
        int number = level > 0 && m_openLevels[size_t(level - 1)]
                         ? m_listPlaces.value(m_openLevels[size_t(level - 1)]).number
                         : 0;
        if (number == 0) {
            m_listLevels.push_back({});
            number = int(m_listLevels.size());
        }
        // A level states the indents of its paragraphs, which readers that
        // take them from the level rather than the paragraph then agree with.
        ListLevel &slot = m_listLevels[size_t(number - 1)][size_t(level)];
        if (!slot.list) {
            const QTextBlockFormat format = block.blockFormat();
            slot.list = list;
            slot.left = RtfFormat::twipsOfPixels(format.leftMargin()
                                                 + list->format().indent() * m_document.indentWidth());
            slot.first = RtfFormat::twipsOfPixels(format.textIndent());
        }
        place = m_listPlaces.insert(list, {number, level});
        if (chain != 0)
            m_chainPlaces.insert(chain, *place);
    }
    // Paragraphs of one list may differ in format.
    ParagraphWords &words = *m_paragraphWords[size_t(block.blockFormatIndex())];
    if (!words.ownIndents.isEmpty()) {
        const ListLevel &slot = m_listLevels[size_t(place->number - 1)][size_t(place->level)];
        if (slot.left != words.levelIndents.x() || slot.first != words.levelIndents.y())
            words.words += words.ownIndents;
        words.ownIndents.clear();
    }
    if (!words.listPlaced) {
        // Before the indents: LibreOffice gives a paragraph the level's
        // indents at \\ls, over any it read before.
        QByteArray list;
        appendNumber(list, "\\ls", place->number);
        appendNumber(list, "\\ilvl", place->level);
        words.words.prepend(list);
        words.listPlaced = true;
    }
    m_openLevels[size_t(place->level)] = list;
    std::fill(m_openLevels.begin() + place->level + 1, m_openLevels.end(), nullptr);
}

void Writer::noteTableColours(const QTextFrame *frame)
{
    for (const QTextFrame *child : frame->childFrames()) {
        if (const auto *table = qobject_cast<const QTextTable *>(child)) {
            for (int row = 0; row < table->rows(); ++row)
                rowDefinition(table, row);
        }
        noteTableColours(child);
    }
}

void Writer::writeListTable()
{
    if (m_listLevels.empty())
        return;
    auto hex = [this](int byte) {
        static constexpr char digits[] = "0123456789abcdef";
        const char escape[4] = {'\\', '\'', digits[(byte >> 4) & 0xf], digits[byte & 0xf]};
        m_out.append(escape, 4);
        m_needSpace = false;
    };
    const RtfCodePage &codePage = RtfCodePage::get(1250);
    m_out += "{\\*\\listtable";
    for (size_t n = 0; n < m_listLevels.size(); ++n) {
        const auto &levels = m_listLevels[n];
        // Levels no paragraph uses look like the nearest one used.
        const QTextList *model = std::find_if(levels.begin(), levels.end(), [](auto &l) { return l.list; })->list;
        appendNumber(m_out, "{\\list\\listtemplateid", int(n + 1));
        for (int level = 0; level < 9; ++level) {
            const ListLevel &slot = levels[size_t(level)];
            if (slot.list)
                model = slot.list;
            const QTextListFormat format = model->format();
            const ListStyleWord &style = listStyle(format);
            appendNumber(m_out, "{\\listlevel\\levelnfc", style.format);
            appendNumber(m_out, "\\levelnfcn", style.format);
            m_out += "\\leveljc0\\leveljcn0\\levelfollow0";
            appendNumber(m_out, "\\levelstartat",
                         format.hasProperty(RtfFormat::ListStartProperty)
                             ? format.intProperty(RtfFormat::ListStartProperty)
                             : 1);
            m_out += "{\\leveltext";
            if (style.format == 23) {
                const QString bullet = bulletOf(format).left(1);
                hex(1);
                writeText(bullet, codePage);
                m_out += ";}{\\levelnumbers;}";
            } else if (style.format == kNoNumber) {
                hex(0);
                m_out += ";}{\\levelnumbers;}";
            } else if (const QString text = format.stringProperty(RtfFormat::ListLevelTextProperty);
                       !text.isEmpty() && text.size() < 255) {
                // The file's own, the levels above by their placeholders.
                hex(int(text.size()));
                QByteArray numbers;
                for (qsizetype i = 0; i < text.size(); ++i) {
                    if (text.at(i).unicode() < 0x10) {
                        hex(text.at(i).unicode());
                        numbers += char(i + 1);
                    } else {
                        writeText(text.at(i) == QLatin1Char(';') ? QString(QLatin1Char(',')) : QString(text.at(i)), codePage);
                    }
                }
                m_out += ";}{\\levelnumbers";
                for (const char position : std::as_const(numbers))
                    hex(uchar(position));
                m_out += ";}";
            } else {
                QString prefix = format.numberPrefix(), suffix = suffixOf(format);
                prefix.remove(QLatin1Char(';'));
                suffix.remove(QLatin1Char(';'));
                hex(int(std::min<qsizetype>(prefix.size() + 1 + suffix.size(), 255)));
                writeText(prefix, codePage);
                hex(level);
                writeText(suffix, codePage);
                m_out += ";}{\\levelnumbers";
                hex(int(std::min<qsizetype>(prefix.size() + 1, 255)));
                m_out += ";}";
            }
            appendNumber(m_out, "\\fi", slot.list ? slot.first : -360);
            appendNumber(m_out, "\\li", slot.list ? slot.left : 720 + 360 * level);
            m_out += '}';
        }
        appendNumber(m_out, "\\listid", int(n + 1));
        m_out += '}';
    }
    m_out += "}{\\*\\listoverridetable";
    for (size_t n = 0; n < m_listLevels.size(); ++n) {
        appendNumber(m_out, "{\\listoverride\\listid", int(n + 1));
        appendNumber(m_out, "\\listoverridecount0\\ls", int(n + 1));
        m_out += '}';
    }
    m_out += "}\r\n";
    m_needSpace = false;
}

// The words that start a row: the row's own, then each cell's borders,
// background and right edge. Cells below one that spans rows continue it.
QByteArray Writer::rowDefinition(const QTextTable *table, int row)
{
    static constexpr const char *kSides[] = {"\\clbrdrt", "\\clbrdrb", "\\clbrdrl", "\\clbrdrr"};
    const QTextTableFormat format = table->format();
    const std::vector<int> edges = columnEdges(table);
    QByteArray out = "\\trowd";
    if (!m_stylesheet.isEmpty() && format.hasProperty(RtfFormat::TableStyleProperty))
        appendNumber(out, "\\ts", format.intProperty(RtfFormat::TableStyleProperty));
    appendNumber(out, "\\trgaph", RtfFormat::twipsOfPixels(format.cellPadding()));
    out += "\\trleft0";
    if (format.alignment() & Qt::AlignHCenter)
        out += "\\trqc";
    else if (format.alignment() & Qt::AlignRight)
        out += "\\trqr";
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.column() != column)
            continue;
        const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
        if (cell.row() != row)
            out += "\\clvmrg";
        else if (cell.rowSpan() > 1)
            out += "\\clvmgf";
        if (cellFormat.verticalAlignment() == QTextCharFormat::AlignMiddle)
            out += "\\clvertalc";
        else if (cellFormat.verticalAlignment() == QTextCharFormat::AlignBottom)
            out += "\\clvertalb";
        for (int side = 0; side < 4; ++side) {
            const int widthProperty = QTextFormat::TableCellTopBorder + side;
            const int styleProperty = QTextFormat::TableCellTopBorderStyle + side;
            const int brushProperty = QTextFormat::TableCellTopBorderBrush + side;
            const qreal width = cellFormat.hasProperty(widthProperty) ? cellFormat.doubleProperty(widthProperty)
                                                                       : format.border();
            const auto style = cellFormat.hasProperty(styleProperty)
                                   ? QTextFrameFormat::BorderStyle(cellFormat.intProperty(styleProperty))
                                   : format.borderStyle();
            if (width <= 0 || style == QTextFrameFormat::BorderStyle_None)
                continue;
            out += kSides[side];
            const auto word = std::find_if(std::begin(kBorders), std::end(kBorders),
                                           [style](const BorderWord &b) { return b.style == style; });
            // The file's own word while the side is still drawn as that word is.
            const QString compounds = cellFormat.stringProperty(RtfFormat::CompoundBordersProperty);
            const int compound = side < compounds.size() ? compounds.at(side).unicode() : 0;
            if (compound > 0 && compound <= int(std::size(RtfFormat::kCompoundBorders))
                && RtfFormat::kCompoundBorders[compound - 1].shown == style)
                out += RtfFormat::kCompoundBorders[compound - 1].word;
            else
                out += word == std::end(kBorders) ? "\\brdrs" : word->word;
            appendNumber(out, "\\brdrw", std::clamp(RtfFormat::twipsOfPixels(width), 1, 255));
            const QBrush brush = cellFormat.hasProperty(brushProperty) ? cellFormat.brushProperty(brushProperty)
                                                                       : format.borderBrush();
            if (brush.style() != Qt::NoBrush)
                appendNumber(out, "\\brdrcf", colourNumber(brush.color()));
        }
        if (const QBrush background = cellFormat.background(); background.style() != Qt::NoBrush)
            appendNumber(out, "\\clcbpat", colourNumber(background.color()));
        appendNumber(out, "\\cellx", edges[size_t(column + cell.columnSpan() - 1)]);
    }
    return out;
}

// The paragraphs and tables of a frame or cell; the last paragraph ends
// with `lastEnd` (\par, or the end of the cell).
void Writer::writeFrame(QTextFrame::iterator it, const QTextFrame::iterator &end, int depth)
{
    const char *lastEnd = depth == 0 ? kParagraphEnd : depth == 1 ? "\\cell " : "\\nestcell ";
    for (bool first = true; it != end; first = false) {
        QTextFrame::iterator next = it;
        ++next;
        if (QTextFrame *child = it.currentFrame()) {
            if (const auto *table = qobject_cast<const QTextTable *>(child))
                writeTable(table, depth + 1);
            else
                writeFrame(child->begin(), child->end(), depth);
        } else if (!(first && onlyOpensTable(it.currentBlock(), it))) {
            // A block that goes on with the paragraph before it is written into it.
            const bool goesOn = next != end && !next.currentFrame()
                                && RtfFormat::continuesParagraph(next.currentBlock());
            // One that starts a section ends the paragraph before it with the
            // section's end and what sets the next one up.
            QByteArray section = depth == 0 && next != end && !next.currentFrame()
                                     ? sectionEnd(next.currentBlock())
                                     : QByteArray();
            // \sect ends a paragraph only where its text has begun: an empty
            // one ends with \par first.
            if (!section.isEmpty() && it.currentBlock().length() <= 1)
                section.prepend("\\par");
            writeBlock(it.currentBlock(), depth,
                       goesOn                ? ""
                       : !section.isEmpty() ? section.constData()
                       : next == end         ? lastEnd
                                             : kParagraphEnd,
                       !first && RtfFormat::continuesParagraph(it.currentBlock()));
        }
        it = next;
    }
}

void Writer::writeTable(const QTextTable *table, int depth)
{
    for (int row = 0; row < table->rows(); ++row) {
        if (depth == 1)
            m_out += rowDefinition(table, row);
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.column() != column)
                continue;
            if (cell.row() != row) {
                m_out += "\\pard\\intbl";
                if (depth > 1)
                    appendNumber(m_out, "\\itap", depth);
                m_out += depth == 1 ? "\\cell " : "\\nestcell ";
                continue;
            }
            writeFrame(cell.begin(), cell.end(), depth);
        }
        if (depth == 1)
            m_out += "\\row\r\n";
        else
            m_out += "{\\*\\nesttableprops" + rowDefinition(table, row) + "\\nestrow}{\\nonesttables\\par}\r\n";
        m_needSpace = false;
    }
}

void Writer::writeBlock(const QTextBlock &block, int depth, const char *end, bool continued)
{
    DocumentTurns::pause();
    const int paragraph = m_paragraph++;
    m_depth = depth;
    if (!continued)
        startParagraph(block);
    QString link; // the hyperlink field open in this paragraph
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const RunStyle &style = m_styles[size_t(knownStyle(fragment.charFormatIndex()))];
        // A link may lie inside another field (a table of contents), not
        // the other way round.
        const bool fieldChanges = style.fieldId != m_field;
        if (fieldChanges || style.link != link) {
            endLink(link);
            link.clear();
        }
        if (fieldChanges) {
            endField(block, paragraph);
            beginField(style, paragraph);
        }
        if (style.link != link) {
            beginLink(style.link);
            link = style.link;
        }
        if (style.grouped)
            m_out += '{';
        writeWord(style.words);
        if (style.picture)
            writePictures(fragment);
        else if (style.pageNumber)
            writePageNumbers(fragment.text(), *style.codePage);
        else
            writeRun(style, fragment.text());
        if (style.grouped) {
            m_out += '}';
            m_needSpace = false;
        }
    }
    endLink(link);
    // A field goes on over the paragraph's end only when its result does,
    // and never out of a table's cell.
    if (m_field >= 0 && *end) {
        const QTextBlock next = block.next();
        const auto first = next.isValid() ? next.begin() : QTextBlock::iterator();
        if (end != kParagraphEnd || !next.isValid() || first.atEnd()
            || m_styles[size_t(knownStyle(first.fragment().charFormatIndex()))].fieldId != m_field)
            endField(block, paragraph);
    }
    if (*end) {
        m_out += end;
        m_needSpace = false;
    }
}

// After \pard: the table the paragraph is in.
void Writer::appendTableDepth()
{
    if (m_depth > 0) {
        m_out += "\\intbl";
        if (m_depth > 1)
            appendNumber(m_out, "\\itap", m_depth);
    }
}

// \pard and the paragraph's words, in a table its depth, in a list its label.
void Writer::startParagraph(const QTextBlock &block)
{
    const ParagraphWords &words = paragraphWordsOf(block);
    m_out += "\\pard";
    m_out += words.words;
    appendTableDepth();
    m_needSpace = true;
    const int blockStyle = block.length() <= 1 ? styleOf(block.charFormat(), block.charFormatIndex()) : -1;
    if (words.list) {
        // The label as text, for readers that know no lists.
        int labelStyle = blockStyle;
        if (labelStyle < 0) {
            const QTextFragment first = block.begin().fragment();
            labelStyle = knownStyle(first.charFormatIndex());
        }
        m_out += "{\\listtext";
        if (labelStyle >= 0)
            writeWord(m_styles[size_t(labelStyle)].words);
        writeText(labelOf(words.list, block), RtfCodePage::get(1250));
        m_out += "\\tab}";
        m_needSpace = false;
    }
    if (blockStyle >= 0)
        writeWord(m_styles[size_t(blockStyle)].words);
}

int Writer::styleOf(const QTextCharFormat &format, int formatIndex)
{
    if (const int known = knownStyle(formatIndex); known >= 0)
        return known;

    // What the run looks like on screen: its own properties over the
    // document's default font.
    const QFont font = format.font().resolve(m_document.defaultFont());
    QString family = font.families().value(0);
    if (family.isEmpty())
        family = font.family();
    const int charSet = RtfFormat::charSet(format);
    const FontKey key{family, charSet};
    int fontNumber = m_fontNumbers.value(key, -1);
    if (fontNumber < 0) {
        fontNumber = m_fontBase + int(m_fonts.size());
        m_fontNumbers.insert(key, fontNumber);
        m_fonts.append(key);
    }

    qreal points = font.pointSizeF();
    if (points <= 0)
        points = 12;
    const int halfPoints = qBound(2, qRound(points * 2), 3276);

    const QBrush brush = format.foreground();
    const int colour = brush.style() != Qt::NoBrush ? colourNumber(brush.color()) : 0;

    RunStyle style;
    style.words = "\\plain";
    QTextCharFormat given; // what the run's character style gives
    if (!m_stylesheet.isEmpty() && format.hasProperty(RtfFormat::CharacterStyleProperty)) {
        const int number = format.intProperty(RtfFormat::CharacterStyleProperty);
        appendNumber(style.words, "\\cs", number);
        given = m_styleFormats.value(QStringLiteral("cs%1").arg(number)).value<QTextFormat>().toCharFormat();
    }
    // What neither the text nor its style stated stays unstated while it is
    // still the default: a reader gives it what its style of that name
    // gives, as it did for the file read.
    const int unstated = m_stylesheet.isEmpty() ? 0 : format.intProperty(RtfFormat::UnstatedFontProperty);
    const bool fontStated = !(unstated & RtfFormat::FontUnstated) || fontNumber != m_defaultFont;
    if (fontStated)
        style.words += "\\f" + QByteArray::number(fontNumber);
    if (!(unstated & RtfFormat::SizeUnstated) || halfPoints != 24)
        style.words += "\\fs" + QByteArray::number(halfPoints);
    // The font shows every script here; LibreOffice takes a style's font
    // for East Asian text unless the run names its own for it.
    if (!m_stylesheet.isEmpty() && fontStated)
        style.words += "\\dbch\\af" + QByteArray::number(fontNumber);
    if (colour)
        style.words += "\\cf" + QByteArray::number(colour);
    else if (!m_stylesheet.isEmpty() && format.boolProperty(RtfFormat::AutomaticColourProperty)
             && (m_keptColours.isEmpty() || !m_keptColours.at(0).isValid()))
        style.words += "\\cf0"; // under a style stating \cf0 LibreOffice reads no colour as black, not automatic
    else if (format.boolProperty(RtfFormat::UndefinedColourProperty))
        style.words += kUndefinedColour; // numbered once the table is complete
    if (font.weight() >= QFont::DemiBold)
        style.words += "\\b";
    if (font.italic())
        style.words += "\\i";
    QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    if (!format.hasProperty(QTextFormat::TextUnderlineStyle) && !format.hasProperty(QTextFormat::FontUnderline)
        && font.underline())
        underline = QTextCharFormat::SingleUnderline;
    if (RtfFormat::underlineIsHiddenMark(format))
        underline = QTextCharFormat::NoUnderline;
    if (underline != QTextCharFormat::NoUnderline) {
        // The file's own word while the run is still shown as that word was.
        const QByteArray word = format.property(RtfFormat::UnderlineWordProperty).toByteArray();
        const RtfControl::Entry *entry = word.size() > 1 ? RtfControl::find(QByteArrayView(word).sliced(1)) : nullptr;
        const bool same = entry && entry->action == RtfControl::Action::UnderlineStyle && entry->argument == underline;
        style.words += same ? word.constData() : RtfFormat::underlineWord(underline);
    }
    // LibreOffice reads an ungrouped \super as a destination that swallows
    // the rest of the document, so raised and lowered runs get a group.
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
        style.words += "\\super";
        style.grouped = true;
    } else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) {
        style.words += "\\sub";
        style.grouped = true;
    }
    if (const int raise = format.intProperty(RtfFormat::RaiseProperty)) {
        style.words += (raise > 0 ? "\\up" : "\\dn") + QByteArray::number(qAbs(raise));
        style.grouped = true;
    }
    if (const QBrush background = format.background(); background.style() != Qt::NoBrush)
        style.words += "\\highlight" + QByteArray::number(colourNumber(background.color()));
    if (font.strikeOut())
        style.words += "\\strike";
    if (font.capitalization() == QFont::AllUppercase)
        style.words += "\\caps";
    else if (font.capitalization() == QFont::SmallCaps)
        style.words += "\\scaps";
    if (format.boolProperty(RtfFormat::HiddenProperty))
        style.words += "\\v";
    style.words += format.property(RtfFormat::CharacterWordsProperty).toByteArray();
    style.words += undoneWords(given, format, font);
    style.picture = format.isImageFormat();
    style.pageNumber = format.boolProperty(RtfFormat::PageNumberProperty);
    // \plain does not end a tracked change for every reader: a group does.
    if (const QByteArray revision = format.property(RtfFormat::RevisionProperty).toByteArray(); !revision.isEmpty()) {
        style.words += revision;
        style.grouped = true;
    }
    if (format.isAnchor())
        style.link = format.anchorHref();
    style.kept = format.property(RtfFormat::KeptGroupProperty).toByteArray();
    style.noteMark = format.property(RtfFormat::NoteMarkProperty).toString();
    style.field = format.property(RtfFormat::FieldProperty).toByteArray();
    if (!style.field.isEmpty())
        style.fieldId = format.intProperty(RtfFormat::FieldIdProperty);
    style.codePage = RtfCodePage::isSymbolFont(family, charSet) ? &RtfCodePage::symbol(family)
                                                                 : &codePageOf(charSet, m_codePage);

    if (!m_undefinedColour.isEmpty())
        style.words.replace(kUndefinedColour, m_undefinedColour);
    const int styleNumber = int(m_styles.size());
    m_styles.push_back(std::move(style));
    if (formatIndex >= 0) {
        if (size_t(formatIndex) >= m_styleOfFormat.size())
            m_styleOfFormat.resize(size_t(formatIndex) + 1, -1);
        m_styleOfFormat[size_t(formatIndex)] = styleNumber;
    }
    return styleNumber;
}

// A hyperlink is a field whose result is the link's text; a target in this
// document (#mark) is a bookmark, written with the \l switch.
void Writer::beginLink(const QString &target)
{
    if (target.isEmpty())
        return;
    m_out += "{\\field{\\*\\fldinst HYPERLINK ";
    QString quoted = target;
    if (quoted.startsWith(QLatin1Char('#'))) {
        m_out += "\\\\l ";
        quoted.remove(0, 1);
    }
    // A quote would end the target early, a backslash start a switch.
    quoted.replace(QLatin1Char('"'), QLatin1String("%22")).replace(QLatin1Char('\\'), QLatin1String("/"));
    m_out += '"';
    m_needSpace = false;
    writeText(quoted, RtfCodePage::get(1250));
    m_out += "\"}{\\fldrslt";
    m_needSpace = true;
}

void Writer::endLink(const QString &target)
{
    if (target.isEmpty())
        return;
    m_out += "}}";
    m_needSpace = false;
}

// Any other field: its instruction as the file held it, its result the
// runs that carry it, in as many paragraphs as they go on.
void Writer::beginField(const RunStyle &style, int paragraph)
{
    if (style.fieldId < 0)
        return;
    m_out += "{\\field";
    m_out += style.field;
    m_out += "{\\fldrslt";
    m_needSpace = true;
    m_field = style.fieldId;
    m_fieldParagraph = paragraph;
}

void Writer::endField(const QTextBlock &block, int paragraph)
{
    if (m_field < 0)
        return;
    m_out += "}}";
    m_needSpace = false;
    // The paragraph's format, stated inside the field's group, ended with it
    // (-1: no paragraph follows).
    if (paragraph >= 0 && paragraph != m_fieldParagraph) {
        m_out += "\\pard";
        m_out += paragraphWordsOf(block).words;
        appendTableDepth();
        m_needSpace = true;
    }
    m_field = -1;
}

// A run's text; its kept groups and footnote mark go back as they were.
void Writer::writeRun(const RunStyle &style, QStringView text)
{
    if (!style.noteMark.isEmpty() && text.startsWith(style.noteMark)) {
        writeWord("\\chftn");
        text = text.sliced(style.noteMark.size());
    }
    if (style.kept.isEmpty()) {
        writeText(text, *style.codePage);
        return;
    }
    for (;;) {
        const qsizetype at = text.indexOf(QChar(RtfFormat::KeptGroupChar));
        writeText(text.first(at < 0 ? text.size() : at), *style.codePage);
        if (at < 0)
            return;
        m_out += style.kept;
        m_needSpace = false;
        text = text.sliced(at + 1);
    }
}

void Writer::writeWord(const QByteArray &word)
{
    m_out += word;
    m_needSpace = true;
}

// One fragment holds as many pictures as characters when they look alike.
// A picture that cannot be written was named before the save (unwritable).
void Writer::writePictures(const QTextFragment &fragment)
{
    const QTextImageFormat image = fragment.charFormat().toImageFormat();
    const QByteArray picture = keepsItsDrawing(image) ? image.property(RtfFormat::ShapeGroupProperty).toByteArray()
                                                      : RtfPicture::write(m_document, image);
    for (qsizetype i = 0; i < fragment.length(); ++i)
        m_out += picture;
    m_needSpace = false;
}

// Text typed into a page number's run is written as text.
void Writer::writePageNumbers(QStringView text, const RtfCodePage &codePage)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != QChar(RtfFormat::PageNumberText))
            continue;
        writeText(text.sliced(start, i - start), codePage);
        if (i < text.size())
            writeWord("\\chpgn");
        start = i + 1;
    }
}

void Writer::writeText(QStringView text, const RtfCodePage &codePage)
{
    static constexpr char hex[] = "0123456789abcdef";
    auto writeHex = [this](unsigned b) {
        const char escape[4] = {'\\', '\'', hex[(b >> 4) & 0xf], hex[b & 0xf]};
        m_out.append(escape, 4);
        m_needSpace = false;
    };

    for (const QChar qc : text) {
        const char16_t ch = qc.unicode();
        // In a symbol font a letter's byte stands for another glyph (a is
        // alpha), so such letters are written by their number.
        if (ch >= 0x20 && ch < 0x7f && codePage.unicodeOf(uchar(ch)) == ch) {
            if (ch == '\\' || ch == '{' || ch == '}') {
                const char escape[2] = {'\\', char(ch)};
                m_out.append(escape, 2);
                m_needSpace = false;
                continue;
            }
            if (m_needSpace) {
                m_out += ' ';
                m_needSpace = false;
            }
            m_out += char(ch);
        } else if (ch == '\t') {
            writeWord("\\tab");
        } else if (ch == QChar::LineSeparator) {
            writeWord("\\line");
        } else if (ch == QChar::Nbsp) {
            m_out += "\\~";
            m_needSpace = false;
        } else if (const int glyph = codePage.isSymbolPage() ? codePage.fallbackByte(ch) : -1;
                   glyph >= 0x20 && codePage.unicodeOf(uchar(glyph)) == ch) {
            // A symbol font's glyph goes back as the font's byte for it, as
            // the file had it: readers that map such fonts otherwise (to
            // private-use characters) then show the same glyph.
            if (glyph >= 0x80 || glyph == '\\' || glyph == '{' || glyph == '}') {
                writeHex(unsigned(glyph));
            } else {
                if (m_needSpace) {
                    m_out += ' ';
                    m_needSpace = false;
                }
                m_out += char(glyph);
            }
        } else {
            // Control characters too: a bare \'hh byte would be read in the
            // font's code page, where a double-byte one may not keep them.
            // \uN takes a signed 16-bit number; the fallback is one byte, as \uc1 promises.
            char number[16] = {'\\', 'u'};
            const auto end = std::to_chars(number + 2, number + sizeof number, int(qint16(ch))).ptr;
            m_out.append(number, end - number);
            const int fallback = QChar::isSurrogate(ch) || ch < 0x80 ? -1 : codePage.fallbackByte(ch);
            writeHex(fallback >= 0 ? unsigned(fallback) : 0x3fu);
        }
    }
}

void Writer::writeEscapedName(const QString &name, const RtfCodePage &codePage)
{
    // A semicolon would end the entry early; no font name needs one.
    QString clean = name;
    clean.remove(QLatin1Char(';'));
    m_needSpace = true;
    writeText(clean, codePage);
}

QByteArray Writer::write()
{
    // A stylesheet's runs in the default font leave it unstated: \\deff names it.
    if (!m_stylesheet.isEmpty() && m_keptFonts.isEmpty())
        styleOf(QTextCharFormat(), -1);
    // First pass: the fonts and colours in use, each run's words, and the lists.
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        DocumentTurns::pause();
        if (block.length() <= 1)
            styleOf(block.charFormat(), block.charFormatIndex());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && knownStyle(fragment.charFormatIndex()) < 0)
                styleOf(fragment.charFormat(), fragment.charFormatIndex());
        }
        noteList(block);
    }
    if (m_fonts.isEmpty() && m_keptFonts.isEmpty())
        styleOf(QTextCharFormat(), -1);
    noteTableColours(m_document.rootFrame());
    // The colour table is complete: the first number past it names no colour.
    m_undefinedColour = "\\cf" + QByteArray::number(m_colourBase + int(m_colours.size()));
    for (RunStyle &style : m_styles)
        style.words.replace(kUndefinedColour, m_undefinedColour);

    m_out.reserve(m_document.characterCount() * 3 + 4096);
    m_out += "{\\rtf1\\ansi\\ansicpg" + QByteArray::number(m_codePage) + "\\deff"
             + QByteArray::number(m_defaultFont) + "\\deflang1029\\uc1{\\fonttbl";
    for (const KeptFont &font : std::as_const(m_keptFonts)) {
        m_out += "{\\f" + QByteArray::number(font.number) + "\\fnil";
        if (font.charSet >= 0)
            m_out += "\\fcharset" + QByteArray::number(font.charSet);
        if (font.codePage > 0)
            m_out += "\\cpg" + QByteArray::number(font.codePage);
        writeEscapedName(font.name, codePageOf(font.charSet, m_codePage));
        m_out += ";}";
    }
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        const FontKey &font = m_fonts.at(i);
        m_out += "{\\f" + QByteArray::number(m_fontBase + i) + "\\fnil\\fcharset" + QByteArray::number(font.charSet);
        writeEscapedName(font.family, codePageOf(font.charSet, m_codePage));
        m_out += ";}";
    }
    m_out += "}{\\colortbl ";
    if (m_keptColours.isEmpty())
        m_out += ';';
    for (const QVariant &colour : std::as_const(m_keptColours)) {
        if (colour.isValid())
            m_out += RtfKeptGroups::colourWords(colour.toUInt());
        m_out += ';';
    }
    for (const QRgb rgb : std::as_const(m_colours))
        m_out += RtfKeptGroups::colourWords(rgb) + ';';
    m_out += '}';
    m_out += m_stylesheet;
    writeListTable();
    m_out += m_document.property(RtfFormat::HeaderGroupsProperty).toByteArray();
    m_out += m_document.property(RtfFormat::InformationProperty).toByteArray();
    m_out += "\\viewkind4";
    m_out += m_document.property(RtfFormat::PageSetupProperty).toByteArray();
    m_out += m_document.property(RtfFormat::SectionGroupsProperty).toByteArray();

    const QTextFrame *root = m_document.rootFrame();
    writeFrame(root->begin(), root->end(), 0);
    m_out += '}';
    return m_out;
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument &document)
{
    Writer writer(document);
    return writer.write();
}

unsigned RtfWriter::unwritable(const QTextDocument &document)
{
    unsigned kinds = RtfLoss::None;
    if (document.property(RtfFormat::PackageStylesProperty).isValid())
        kinds |= RtfLoss::Styles;
    // Only formats in use count: the format collection keeps deleted ones.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A package file's style names: the formatting is written, not the names.
        if (block.blockFormat().hasProperty(RtfFormat::ParagraphStyleNameProperty))
            kinds |= RtfLoss::Styles;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.hasProperty(RtfFormat::CharacterStyleNameProperty))
                kinds |= RtfLoss::Styles;
            if (format.hasProperty(RtfFormat::FormerFormatProperty))
                kinds |= RtfLoss::Revisions;
            if (format.hasProperty(RtfFormat::KeptXmlProperty))
                kinds |= RtfLoss::Other; // a package file's element its reader does not know
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            if (!RtfPicture::isWritable(document, image))
                kinds |= RtfLoss::Pictures;
            // Resized, a drawing goes back as its picture in the line of text.
            else if (image.hasProperty(RtfFormat::ShapeGroupProperty) && !keepsItsDrawing(image))
                kinds |= RtfLoss::FloatingPictures;
        }
    }
    return kinds;
}
