#include "rtf/RtfWriter.h"

#include "rtf/RtfCodePage.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfPicture.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QTextOption>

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

void appendNumber(QByteArray &out, const char *word, int value)
{
    out += word;
    out += QByteArray::number(value);
}

// The words after \pard that restate a paragraph's format.
QByteArray paragraphWords(const QTextBlockFormat &format)
{
    QByteArray words;
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    for (const auto &entry : kAlignments) {
        if (alignment & entry.alignment) {
            words += entry.word;
            break;
        }
    }
    const struct
    {
        const char *word;
        qreal pixels;
    } lengths[] = {
        {"\\li", format.leftMargin()},  {"\\ri", format.rightMargin()},  {"\\fi", format.textIndent()},
        {"\\sb", format.topMargin()},   {"\\sa", format.bottomMargin()},
    };
    for (const auto &length : lengths) {
        if (const int twips = RtfFormat::twipsOfPixels(length.pixels))
            appendNumber(words, length.word, twips);
    }
    const qreal height = format.lineHeight();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (height > 0 && qRound(height) != 100) {
            appendNumber(words, "\\sl", qRound(height * 240 / 100));
            words += "\\slmult1";
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        if (const int twips = RtfFormat::twipsOfPixels(height); twips > 0) {
            appendNumber(words, "\\sl", twips);
            words += "\\slmult0";
        }
        break;
    case QTextBlockFormat::FixedHeight:
        if (const int twips = RtfFormat::twipsOfPixels(height); twips > 0) {
            appendNumber(words, "\\sl", -twips);
            words += "\\slmult0";
        }
        break;
    default:
        break;
    }
    if (format.nonBreakableLines())
        words += "\\keep";
    if (format.boolProperty(RtfFormat::KeepWithNextProperty))
        words += "\\keepn";
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        words += "\\pagebb";
    const QString leaders = format.stringProperty(RtfFormat::TabLeadersProperty);
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        const QTextOption::Tab &tab = tabs.at(i);
        const int leader = i < leaders.size() ? leaders.at(i).unicode() - u'1' : -1;
        if (leader >= 0 && leader < int(std::size(RtfFormat::kTabLeaders)))
            words += RtfFormat::kTabLeaders[leader];
        switch (tab.type) {
        case QTextOption::RightTab: words += "\\tqr"; break;
        case QTextOption::CenterTab: words += "\\tqc"; break;
        case QTextOption::DelimiterTab: words += "\\tqdec"; break;
        default: break;
        }
        appendNumber(words, "\\tx", RtfFormat::twipsOfPixels(tab.position));
    }
    return words;
}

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
    const QByteArray &paragraphWordsOf(const QTextBlock &block);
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

    const QTextDocument &m_document;
    QByteArray m_out;
    bool m_needSpace = false;

    std::vector<int> m_styleOfFormat; // format index -> style, -1 until seen
    std::vector<std::optional<QByteArray>> m_paragraphWords; // by block format index
    QByteArray m_noParagraphWords;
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
    int m_codePage = 1250;

    int m_field = -1; // the field open, which may span paragraphs
    int m_fieldParagraph = -1;
};

Writer::Writer(const QTextDocument &document) : m_document(document)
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

const QByteArray &Writer::paragraphWordsOf(const QTextBlock &block)
{
    const int index = block.blockFormatIndex();
    if (index < 0)
        return m_noParagraphWords;
    if (size_t(index) >= m_paragraphWords.size())
        m_paragraphWords.resize(size_t(index) + 1);
    std::optional<QByteArray> &words = m_paragraphWords[size_t(index)];
    if (!words)
        words = paragraphWords(block.blockFormat());
    return *words;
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
    style.words = "\\plain\\f" + QByteArray::number(fontNumber) + "\\fs"
                  + QByteArray::number(halfPoints);
    if (colour)
        style.words += "\\cf" + QByteArray::number(colour);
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
    if (underline != QTextCharFormat::NoUnderline)
        style.words += RtfFormat::underlineWord(underline);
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
        m_out += paragraphWordsOf(block);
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
    const QByteArray picture = RtfPicture::write(m_document, fragment.charFormat().toImageFormat());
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
    // First pass: the fonts and colours in use, and each run's words.
    std::vector<int> blockStyles;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        if (block.length() <= 1)
            blockStyles.push_back(styleOf(block.charFormat(), block.charFormatIndex()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && knownStyle(fragment.charFormatIndex()) < 0)
                styleOf(fragment.charFormat(), fragment.charFormatIndex());
        }
    }
    if (m_fonts.isEmpty() && m_keptFonts.isEmpty())
        styleOf(QTextCharFormat(), -1);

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
        if (colour.isValid()) {
            const QRgb rgb = colour.toUInt();
            m_out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb))
                     + "\\blue" + QByteArray::number(qBlue(rgb));
        }
        m_out += ';';
    }
    for (const QRgb rgb : std::as_const(m_colours)) {
        m_out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb))
                 + "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
    }
    m_out += '}';
    m_out += m_document.property(RtfFormat::HeaderGroupsProperty).toByteArray();
    m_out += m_document.property(RtfFormat::InformationProperty).toByteArray();
    m_out += "\\viewkind4";
    m_out += m_document.property(RtfFormat::PageSetupProperty).toByteArray();
    m_out += m_document.property(RtfFormat::SectionGroupsProperty).toByteArray();

    size_t emptyBlock = 0;
    QString link; // the hyperlink field open in this paragraph
    int paragraph = 0;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next(), ++paragraph) {
        // A block that goes on with the paragraph before it is written into it.
        if (block != m_document.begin() && RtfFormat::continuesParagraph(block)) {
            if (block.length() <= 1)
                ++emptyBlock;
        } else {
            if (block != m_document.begin())
                m_out += "\\par\r\n";
            m_out += "\\pard";
            m_out += paragraphWordsOf(block);
            m_needSpace = true;
            if (block.length() <= 1)
                writeWord(m_styles[size_t(blockStyles[emptyBlock++])].words);
        }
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
        link.clear();
        // A field goes on over the paragraph's end only when its result does.
        if (m_field >= 0) {
            const QTextBlock next = block.next();
            const auto first = next.isValid() ? next.begin() : QTextBlock::iterator();
            if (!next.isValid() || first.atEnd()
                || m_styles[size_t(knownStyle(first.fragment().charFormatIndex()))].fieldId != m_field)
                endField(block, paragraph);
        }
    }
    m_out += "\\par\r\n}";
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
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    for (QTextFrame *frame : frames) {
        if (qobject_cast<QTextTable *>(frame))
            kinds |= RtfLoss::Tables;
    }
    // Only formats in use count: the format collection keeps deleted ones.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat() && !RtfPicture::isWritable(document, format.toImageFormat()))
                return kinds | RtfLoss::Pictures;
        }
    }
    return kinds;
}
