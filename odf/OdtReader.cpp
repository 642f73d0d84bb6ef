/*
 * Reads an .odt package into a QTextDocument through RtfDocumentBuilder. styles.xml comes first,
 * then one pass over content.xml collects its automatic styles and inserts the text, resolving
 * style names through their parent chains. readText() handles blocks, readParagraph() and
 * readInline() their contents, and readTable() calls readText() for its cells. A finished
 * paragraph waits in m_pending until what follows shows whether it ends a cell. Comments left
 * open, tracked changes, page setup, headers and metadata are stored after the builder has
 * finished; losses gather in m_losses on the way.
 */
#include "odf/OdtReader.h"

#include "archive/DocumentExtras.h"
#include "archive/NameTable.h"
#include "archive/PackageXml.h"
#include "archive/StyleDefinitions.h"
#include "odf/OdfFields.h"
#include "odf/OdfNames.h"
#include "odf/OdtPropertyReader.h"
#include "odf/OdtRegionReader.h"
#include "platform/AppError.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfPicture.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>

using namespace OdfNames;

namespace {

int twipsOf(QStringView length)
{
    return OdtPropertyReader::twips(length);
}

qreal pixelsOf(QStringView length)
{
    return RtfFormat::pixelsOfTwips(twipsOf(length));
}

std::optional<QColor> colourOf(QStringView value)
{
    return OdtPropertyReader::colour(value);
}

using NameTable::lookUp;
using NameTable::Named;

constexpr Named kBorderStyles[] = {
    {u"solid", QTextFrameFormat::BorderStyle_Solid},   {u"double", QTextFrameFormat::BorderStyle_Double},
    {u"dotted", QTextFrameFormat::BorderStyle_Dotted}, {u"dashed", QTextFrameFormat::BorderStyle_Dashed},
    {u"groove", QTextFrameFormat::BorderStyle_Groove}, {u"ridge", QTextFrameFormat::BorderStyle_Ridge},
    {u"inset", QTextFrameFormat::BorderStyle_Inset},   {u"outset", QTextFrameFormat::BorderStyle_Outset},
};

// A border ("0.5pt solid #000000", or "none") into a cell format's side.
void readBorder(QStringView value, QTextTableCellFormat &cell, int side)
{
    // An attribute that is absent leaves the side untouched, so readStyle() can apply the common
    // border first and the single sides over it.
    if (value.isEmpty())
        return;
    int width = 0;
    std::optional<int> style;
    QColor colour(Qt::black);
    // The parts are told apart by form, not by place: "0.5pt solid #000000" gives 10 twips, a
    // solid line and black in whichever order they stand. With no colour stated the line is black.
    for (const QStringView part : value.split(u' ', Qt::SkipEmptyParts)) {
        if (const auto s = lookUp(kBorderStyles, part))
            style = s;
        else if (const auto c = colourOf(part))
            colour = *c;
        else if (const int t = twipsOf(part))
            width = t;
    }
    // A line needs both a style and a width. For "none" the side is set to zero width and no style
    // rather than skipped, which undoes a common border applied before it.
    if (!style || width <= 0) {
        cell.setProperty(QTextFormat::TableCellTopBorder + side, 0.0);
        cell.setProperty(QTextFormat::TableCellTopBorderStyle + side, QTextFrameFormat::BorderStyle_None);
        return;
    }
    cell.setProperty(QTextFormat::TableCellTopBorder + side, RtfFormat::pixelsOfTwips(width));
    cell.setProperty(QTextFormat::TableCellTopBorderStyle + side, *style);
    cell.setProperty(QTextFormat::TableCellTopBorderBrush + side, QBrush(colour));
}

// "Heading_20_1": what is no letter or digit stands as its number between
// underscores.
QString decodedName(const QString &name)
{
    static const QRegularExpression kEncoded(QStringLiteral("_([0-9a-fA-F]{1,4})_"));
    QString decoded;
    qsizetype at = 0;
    for (auto it = kEncoded.globalMatch(name); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        decoded += QStringView(name).sliced(at, match.capturedStart() - at);
        // The number is hexadecimal: the 20 in "Heading_20_1" is 32, a space, so the name becomes
        // "Heading 1". Four digits at most fit one UTF-16 unit.
        decoded += QChar(char16_t(match.captured(1).toUInt(nullptr, 16)));
        at = match.capturedEnd();
    }
    return decoded + name.sliced(at);
}

// The key of a style in m_styles. A family's default style has an empty name, so its key is
// "paragraph/" for instance. keepStyles() splits a key at the first slash, which leaves a slash
// inside a name unharmed.
QString key(const QString &family, const QString &name)
{
    return family + u'/' + name;
}

} // namespace

void OdtReader::read(QByteArrayView bytes, QTextDocument &document)
{
    DocumentExtras::readAllOrNothing(document, [&] {
        OdtReader reader(bytes, document);
        reader.run();
    });
}

OdtReader::OdtReader(QByteArrayView bytes, QTextDocument &document)
    : m_zip(bytes)
    , m_document(document)
{
}

void OdtReader::run()
{
    const QString content = QStringLiteral("content.xml");
    if (!m_zip.contains(content))
        throw AppError(QStringLiteral("Dokument je neúplný: chybí v něm jeho text, část „content.xml“."));
    if (m_zip.contains(QStringLiteral("styles.xml"))) {
        PackageXml styles(m_zip.read(QStringLiteral("styles.xml")), QStringLiteral("styles.xml"));
        readStyles(styles, false);
        // Taken now, while m_styles holds only what styles.xml defines, before the automatic
        // styles of content.xml join it.
        keepStyles();
    }
    const QByteArray bytes = m_zip.read(content);
    PackageXml xml(bytes, content);
    m_builder.emplace(m_document);
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        if (xml.is(OFFICE, u"automatic-styles") || xml.is(OFFICE, u"font-face-decls")) {
            // These elements stand before office:text in the part, so the styles are in place when
            // the text asks for them. Both go through the same function, which picks out the
            // elements it knows.
            readStyles(xml, true);
        } else if (xml.is(OFFICE, u"text")) {
            readText(xml, 0);
        }
    }
    // The last paragraph is still waiting in m_pending, with no later content to release it, and
    // has to reach the builder before finish().
    flushPending(0);
    m_builder->finish(QTextBlockFormat());
    m_builder.reset();
    // Only after the whole text is it certain that a comment still in m_openComments has no end.
    // The step edits formats in the finished document, so the builder is done by then.
    pointOpenComments();
    m_changes.store(m_document);

    const auto layout = m_pageLayouts.constFind(m_masterLayout);
    if (layout != m_pageLayouts.constEnd()) {
        DocumentExtras::PageSetup setup;
        // The order has to match kNames in readPageLayout(), which fills the array by position. A
        // zero there means not stated and leaves the default of PageSetup.
        int *fields[] = {&setup.width, &setup.height, &setup.left, &setup.right, &setup.top, &setup.bottom};
        for (size_t i = 0; i < 6; ++i) {
            if ((*layout)[i] > 0) {
                *fields[i] = (*layout)[i];
                setup.stated = true;
            }
        }
        // Derived from the size instead of read: 16838 by 11906 twips is landscape. It comes after
        // the loop so that a width or height left at its default is compared too.
        setup.landscape = setup.width > setup.height;
        if (setup.stated)
            DocumentExtras::setPageSetup(m_document, setup);
    }
    if (!m_regions.isEmpty())
        DocumentExtras::setRegions(m_document, m_regions);
    if (m_zip.contains(QStringLiteral("meta.xml")))
        readMeta(QStringLiteral("meta.xml"));
    StyleDefinitions::store(m_document, m_definitions);
    // Stored after the steps that can still add to m_losses.
    RtfLoss::store(m_document, m_losses);
    // Building the document counts as editing it, so the flag is cleared at the end.
    m_document.setModified(false);
}

void OdtReader::readStyles(PackageXml &xml, bool automatic)
{
    // As in the loops further down, the depth taken at an element's start tag recognises its own
    // end tag among those nested in it. With `automatic` false the loop runs to the end of the
    // part instead.
    const int depth = automatic ? xml.depth() : 0;
    bool inAutomatic = automatic; // the styles part has automatic styles too (its headers')
    while (xml.next() && !(automatic && xml.isEnd() && xml.depth() == depth)) {
        // Tested before end tags are passed over, because in styles.xml the start tag turns the
        // state on and the end tag turns it off again. Within content.xml it stays on.
        if (xml.is(OFFICE, u"automatic-styles"))
            inAutomatic = automatic || xml.isStart();
        if (!xml.isStart())
            continue;
        if (xml.is(STYLE, u"font-face")) {
            // The family may be quoted, as names with spaces are; the quotes are not part of the
            // name and would keep the font from being found.
            m_fonts.insert(xml.attribute(STYLE, u"name").toString(),
                           xml.attribute(SVG, u"font-family").toString().remove(u'\'').remove(u'"'));
        } else if (xml.is(STYLE, u"style")) {
            readStyle(xml, xml.attribute(STYLE, u"family").toString(), xml.attribute(STYLE, u"name").toString(), !inAutomatic);
        } else if (xml.is(STYLE, u"default-style")) {
            readStyle(xml, xml.attribute(STYLE, u"family").toString(), QString(), false);
        } else if (xml.is(TEXT, u"list-style")) {
            readListStyle(xml);
        } else if (xml.is(STYLE, u"page-layout")) {
            readPageLayout(xml);
        } else if (xml.is(STYLE, u"master-page")) {
            readMasterPage(xml);
        } else if (xml.is(TEXT, u"outline-style") || xml.is(TEXT, u"notes-configuration")) {
            xml.skipElement();
        }
    }
}

void OdtReader::readStyle(PackageXml &xml, const QString &family, const QString &name, bool named)
{
    Style style;
    // The standard paragraph style is kept like others but not counted as named, so text in it
    // carries no style name, and keepStyles() marks it as the default.
    style.named = named && name != u"Standard" && name != u"Default_20_Style";
    style.displayName = xml.hasAttribute(STYLE, u"display-name") ? xml.attribute(STYLE, u"display-name").toString()
                                                                 : decodedName(name);
    // The parent decides how chainOf() goes on. A style without one gets an empty name, which is
    // the key of the family's default style. That default has an empty name itself, so it gets
    // "\x01" as a stop mark; an empty parent would lead it back to itself and count as a circle.
    style.parent = xml.hasAttribute(STYLE, u"parent-style-name") ? xml.attribute(STYLE, u"parent-style-name").toString()
                   : name.isEmpty()                              ? QStringLiteral("\x01")
                                                                 : QString();
    style.listStyle = xml.attribute(STYLE, u"list-style-name").toString();
    style.next = xml.attribute(STYLE, u"next-style-name").toString();
    style.outlineLevel = std::clamp(xml.attribute(STYLE, u"default-outline-level").toInt(), 0, 10);
    // Listed at the first definition only, so a style defined twice is not kept twice. The list
    // keeps the order of the file, which a lookup by key would not give.
    if (named && !name.isEmpty() && (family == u"paragraph" || family == u"text") && !m_styles.contains(key(family, name)))
        m_keptStyles << key(family, name);
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart())
            continue;
        if (xml.is(STYLE, u"text-properties")) {
            OdtPropertyReader::readChars(xml, style.chars, m_fonts, m_losses);
        } else if (xml.is(STYLE, u"paragraph-properties")) {
            readBlockProperties(xml, style.block);
        } else if (xml.is(STYLE, u"table-column-properties")) {
            style.columnWidth = twipsOf(xml.attribute(STYLE, u"column-width"));
        } else if (xml.is(STYLE, u"table-cell-properties")) {
            // The common border goes to four sides first and the side's own attribute after it, so
            // the more specific one wins whatever the order of the attributes.
            for (int side = 0; side < 4; ++side)
                readBorder(xml.attribute(FO, u"border"), style.cell, side);
            // The order is that of Qt's properties for cell borders, top, bottom, left, right,
            // because readBorder() adds the index to the property of the top side.
            static constexpr const char16_t *kSides[] = {u"border-top", u"border-bottom", u"border-left", u"border-right"};
            for (int side = 0; side < 4; ++side)
                readBorder(xml.attribute(FO, kSides[side]), style.cell, side);
            if (const auto colour = colourOf(xml.attribute(FO, u"background-color")))
                style.cell.setBackground(*colour);
            const QStringView vertical = xml.attribute(STYLE, u"vertical-align");
            if (vertical == u"middle")
                style.cell.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            else if (vertical == u"bottom")
                style.cell.setVerticalAlignment(QTextCharFormat::AlignBottom);
        }
    }
    // A later style of the same name replaces the earlier one, but the first default style of a
    // family stays. As styles.xml is read first, its defaults hold.
    if (!name.isEmpty() || !m_styles.contains(key(family, name)))
        m_styles.insert(key(family, name), style);
}

// Fills the format from the attributes of the element, then moves on through its children for the
// tab stops. The attributes have to be read first, as they belong to the start tag the reader
// leaves behind.
void OdtReader::readBlockProperties(PackageXml &xml, QTextBlockFormat &format)
{
    for (const QXmlStreamAttribute &attribute : xml.attributes()) {
        const QStringView ns = attribute.namespaceUri(), name = attribute.name(), value = attribute.value();
        if (ns == FO && name == u"text-align") {
            format.setAlignment(value == u"center"                      ? Qt::AlignHCenter
                                : value == u"end" || value == u"right" ? Qt::AlignRight
                                : value == u"justify"                  ? Qt::AlignJustify
                                                                       : Qt::AlignLeft);
        } else if (ns == FO && name == u"margin-left") {
            format.setLeftMargin(pixelsOf(value));
        } else if (ns == FO && name == u"margin-right") {
            format.setRightMargin(pixelsOf(value));
        } else if (ns == FO && name == u"margin-top") {
            format.setTopMargin(pixelsOf(value));
        } else if (ns == FO && name == u"margin-bottom") {
            format.setBottomMargin(pixelsOf(value));
        } else if (ns == FO && name == u"text-indent") {
            format.setTextIndent(pixelsOf(value));
        } else if (ns == FO && name == u"line-height") {
            if (value.endsWith(u'%')) {
                const double share = value.chopped(1).toDouble();
                if (share == 100)
                    format.clearProperty(QTextFormat::LineHeight), format.clearProperty(QTextFormat::LineHeightType);
                else if (share > 0)
                    format.setLineHeight(share, QTextBlockFormat::ProportionalHeight);
            } else if (value != u"normal") {
                format.setLineHeight(pixelsOf(value), QTextBlockFormat::FixedHeight);
            }
        } else if (ns == STYLE && name == u"line-height-at-least") {
            format.setLineHeight(pixelsOf(value), QTextBlockFormat::MinimumHeight);
        } else if (ns == FO && name == u"break-before") {
            format.setPageBreakPolicy(value == u"page" ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
        } else if (ns == FO && name == u"break-after" && value == u"page") {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
        } else if (ns == FO && name == u"keep-together") {
            format.setNonBreakableLines(value == u"always");
        } else if (ns == FO && name == u"keep-with-next") {
            format.setProperty(RtfFormat::KeepWithNextProperty, value == u"always");
        } else if (ns == FO && (name == u"border" || name == u"background-color") && value != u"none"
                   && value != u"transparent") {
            // The model has no place for a paragraph's border or background, so a stated one is
            // only recorded as a loss.
            m_losses |= RtfLoss::ParagraphFormatting;
        }
    }
    const int depth = xml.depth();
    QList<QTextOption::Tab> tabs;
    QString leaders;
    // Tells an empty list of tab stops from none at all. An empty one is still set on the format,
    // so merging it over a parent takes the parent's tabs away.
    bool tabsStated = false;
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (xml.isStart() && xml.is(STYLE, u"tab-stops")) {
            tabsStated = true;
        } else if (xml.isStart() && xml.is(STYLE, u"tab-stop")) {
            const QStringView type = xml.attribute(STYLE, u"type");
            const auto kind = type == u"center" ? QTextOption::CenterTab
                              : type == u"right" ? QTextOption::RightTab
                              : type == u"char"  ? QTextOption::DelimiterTab
                                                 : QTextOption::LeftTab;
            QChar delimiter;
            if (kind == QTextOption::DelimiterTab)
                delimiter = xml.attribute(STYLE, u"char").isEmpty() ? QChar(u',') : xml.attribute(STYLE, u"char").at(0);
            tabs.append(QTextOption::Tab(pixelsOf(xml.attribute(STYLE, u"position")), kind, delimiter));
            const QStringView leaderStyle = xml.attribute(STYLE, u"leader-style");
            const QStringView leaderText = xml.attribute(STYLE, u"leader-text");
            QChar leader = u'0';
            if (!leaderStyle.isEmpty() && leaderStyle != u"none") {
                // The digits are those OdtParagraphPropertyWriter::tabStops() turns back: "-"
                // becomes '2' there and here, "_" is '3', "·" is '6', and other text counts as
                // dots, '1'. A solid line without text is an underline, '3'. A tab with no leader
                // still adds '0', so that the string stays in step with the tabs.
                leader = leaderText == u"-" ? u'2' : leaderText == u"_" ? u'3' : leaderText == u"·" ? u'6' : u'1';
                if (leaderStyle == u"solid" && leaderText.isEmpty())
                    leader = u'3';
            }
            leaders += leader;
        }
    }
    if (tabsStated) {
        format.setTabPositions(tabs);
        // A string of zeros says nothing, so the property is set only when at least one tab has a
        // leader.
        if (leaders.count(u'0') != leaders.size())
            format.setProperty(RtfFormat::TabLeadersProperty, leaders);
        else
            format.clearProperty(RtfFormat::TabLeadersProperty);
    }
}

void OdtReader::readListStyle(PackageXml &xml)
{
    const QString name = xml.attribute(STYLE, u"name").toString();
    std::vector<ListLevel> &levels = m_listStyles[name];
    // There are ten levels whether the style states them or not, which lets readParagraph() use an
    // index up to 9 without a check. A style read again under the same name starts afresh.
    levels.assign(10, ListLevel());
    const int depth = xml.depth();
    ListLevel *level = nullptr;
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart())
            continue;
        if (xml.namespaceUri() == TEXT && xml.name().startsWith(u"list-level-style-")) {
            // Levels count from 1 in the file and from 0 here. A missing or bad number reads as 0
            // and is raised to 1, so it lands on the first level.
            const int index = std::clamp(xml.attribute(TEXT, u"level").toInt(), 1, 10) - 1;
            level = &levels[size_t(index)];
            QTextListFormat &format = level->format;
            // Qt would add a list's own indent to the paragraph's margin. It is set to zero
            // because the level's position reaches the paragraph as margins in readParagraph().
            format.setIndent(0);
            format.setProperty(RtfFormat::ListLevelProperty, index);
            if (xml.name() == u"list-level-style-bullet") {
                const QString bullet = xml.attribute(TEXT, u"bullet-char").toString().left(1);
                format.setStyle(RtfFormat::bulletStyle(bullet));
                if (!bullet.isEmpty())
                    format.setProperty(RtfFormat::ListBulletProperty, bullet);
            } else if (xml.name() == u"list-level-style-number") {
                const QStringView kind = xml.attribute(STYLE, u"num-format");
                format.setStyle(kind == u"a"   ? QTextListFormat::ListLowerAlpha
                                : kind == u"A" ? QTextListFormat::ListUpperAlpha
                                : kind == u"i" ? QTextListFormat::ListLowerRoman
                                : kind == u"I" ? QTextListFormat::ListUpperRoman
                                               : QTextListFormat::ListDecimal);
                // An empty number format asks for no number at all. The list is read as a decimal
                // one, which does show numbers, hence the loss.
                if (kind.isEmpty())
                    m_losses |= RtfLoss::Lists;
                format.setNumberPrefix(xml.attribute(STYLE, u"num-prefix").toString());
                format.setNumberSuffix(xml.attribute(STYLE, u"num-suffix").toString());
                const int start = xml.attribute(TEXT, u"start-value").toInt();
                // One is where a list starts anyway, so only a higher start is stated.
                if (start > 1)
                    format.setProperty(RtfFormat::ListStartProperty, start);
            } else {
                format.setStyle(QTextListFormat::ListDisc);
                m_losses |= RtfLoss::Lists; // a picture as the bullet
            }
        } else if (level && xml.is(STYLE, u"list-level-label-alignment")) {
            // The newer way to place a level, with the text margin and first-line indent given
            // directly. `placed` records that the level states a position, since zero is a valid
            // one.
            level->left = twipsOf(xml.attribute(FO, u"margin-left"));
            level->indent = twipsOf(xml.attribute(FO, u"text-indent"));
            level->placed = true;
        } else if (level && xml.is(STYLE, u"list-level-properties") && xml.hasAttribute(TEXT, u"space-before")) {
            // The older way gives the room before the label and the label's width. With 0.5in and
            // 0.25in the text starts at 720 + 360 = 1080 twips and the first line at -360 from
            // there, so the label begins at 720.
            level->left = twipsOf(xml.attribute(TEXT, u"space-before")) + twipsOf(xml.attribute(TEXT, u"min-label-width"));
            level->indent = -twipsOf(xml.attribute(TEXT, u"min-label-width"));
            level->placed = true;
        }
    }
}

void OdtReader::readPageLayout(PackageXml &xml)
{
    const QString name = xml.attribute(STYLE, u"name").toString();
    std::array<int, 6> values{};
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (xml.isStart() && xml.is(STYLE, u"page-layout-properties")) {
            static constexpr const char16_t *kNames[] = {u"page-width", u"page-height", u"margin-left",
                                                         u"margin-right", u"margin-top", u"margin-bottom"};
            // An attribute that is missing or no length gives 0, which run() takes as not stated.
            // The upper limit is 63360 twips, or 44 inches.
            for (size_t i = 0; i < 6; ++i)
                values[i] = std::clamp(twipsOf(xml.attribute(FO, kNames[i])), 0, 31680 * 2);
        } else if (xml.isStart() && (xml.is(STYLE, u"header-style") || xml.is(STYLE, u"footer-style"))) {
            xml.skipElement();
        }
    }
    m_pageLayouts.insert(name, values);
}


void OdtReader::readMasterPage(PackageXml &xml)
{
    // A layout name already set means a master page was read before this one. Further ones are
    // skipped with their headers and footers, and the loss is recorded.
    if (!m_masterLayout.isEmpty()) {
        xml.skipElement(); // the first master page is the document's
        m_losses |= RtfLoss::PageSetup;
        return;
    }
    m_masterLayout = xml.attribute(STYLE, u"page-layout-name").toString();
    static constexpr std::pair<const char16_t *, DocumentExtras::RegionKind> kRegions[] = {
        {u"header", DocumentExtras::RegionKind::Header},           {u"footer", DocumentExtras::RegionKind::Footer},
        {u"header-first", DocumentExtras::RegionKind::HeaderFirst}, {u"footer-first", DocumentExtras::RegionKind::FooterFirst},
        {u"header-left", DocumentExtras::RegionKind::HeaderLeft},   {u"footer-left", DocumentExtras::RegionKind::FooterLeft},
    };
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart() || xml.namespaceUri() != STYLE)
            continue;
        for (const auto &[name, kind] : kRegions) {
            if (xml.name() == name) {
                // A header or footer can be present but switched off; it is then passed over as if
                // it were not there.
                if (xml.attribute(STYLE, u"display") == u"false")
                    xml.skipElement();
                else
                {
                    bool formatted = false;
                    // Headers are read while styles.xml is still being gone through, so their
                    // looks are resolved from the styles read up to this point, where the master
                    // pages follow the style definitions.
                    const OdtRegionReader::Looks looks = regionLooks();
                    DocumentExtras::Region region{kind, {}, {}};
                    region.paragraphs = OdtRegionReader::paragraphs(xml, formatted, looks, region.formatted);
                    m_regions.append(region);
                    if (formatted)
                        m_losses |= RtfLoss::HeadersFooters;
                }
                break;
            }
        }
    }
}

void OdtReader::readMeta(const QString &part)
{
    static const DocumentExtras::InfoElements kElements = {{
        {DC, u"title"}, {DC, u"subject"}, {META, u"initial-creator"}, {META, u"keyword"}, {DC, u"description"}, {DC, u"creator"},
    }};
    PackageXml xml(m_zip.read(part), part);
    DocumentExtras::readInfo(xml, m_document, kElements);
}


// Finds a style, or null when there is none. The pointer leads into m_styles, so it must not be
// kept across a later insertion there.
const OdtReader::Style *OdtReader::style(const QString &family, const QString &name) const
{
    const auto it = m_styles.constFind(key(family, name));
    return it == m_styles.constEnd() ? nullptr : &*it;
}

namespace {

// The style and its ancestors, the family's default last; a chain that
// comes back on itself is refused.
template <typename Lookup>
std::vector<const void *> chainOf(const QString &name, Lookup lookup)
{
    // Nearest style first. The pointers are untyped and the callers cast them back to Style, the
    // type their lookups return; they hold only as long as those of style().
    std::vector<const void *> chain;
    QString current = name;
    QSet<QString> seen;
    for (;;) {
        // If A names B as its parent and B names A, the second visit to A ends the load here;
        // without this the loop would never finish. The message names the style the search began
        // with.
        if (seen.contains(current))
            throw AppError(QStringLiteral("Dokument odkazuje kruhem sám na sebe (styl „%1“ vychází sám ze sebe); "
                                          "nebyl otevřen.")
                               .arg(name));
        seen.insert(current);
        const auto *style = lookup(current);
        // A name that is not defined ends the chain without going on to the family's default, so
        // an unknown style gives an empty chain and an empty format.
        if (!style)
            break;
        chain.push_back(style);
        if (style->parent == u"\x01")
            break;
        current = style->parent;
    }
    return chain;
}

} // namespace

// The functions refer to this reader, so they may be used only while it lives. The one for
// characters takes a style's full look and removes the properties whose value equals that of the
// family's default, for example a font size of 12pt when the default is 12pt too.
OdtRegionReader::Looks OdtReader::regionLooks()
{
    // What the styles give beyond the document's defaults,
    // as a header of a Word file states it.
    return OdtRegionReader::Looks{
        [&](const QString &name) { return block(name); },
        [&](const QString &family, const QString &name) {
            QTextCharFormat format = chars(family, name);
            if (const Style *defaults = style(family, QString())) {
                // The defaults are walked in a map of their own, so clearing properties from
                // `format` does not disturb the loop.
                const QMap<int, QVariant> properties = defaults->chars.properties();
                for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
                    if (format.property(it.key()) == it.value())
                        format.clearProperty(it.key());
                }
            }
            return format;
        },
        [&](const QString &name) { return namedStyle(QStringLiteral("paragraph"), name); }};
}

// Turns the styles listed in m_keptStyles, in their order, into definitions that refer to one
// another by the name shown to the user instead of the name in the file. Each holds only what the
// style itself states, unmerged, with its parent named beside it.
void OdtReader::keepStyles()
{
    QList<StyleDefinition> kept;
    for (const QString &styleKey : std::as_const(m_keptStyles)) {
        const Style &s = m_styles[styleKey];
        const QString family = styleKey.section(u'/', 0, 0);
        const auto shown = [&](const QString &name) {
            // An empty name would find the family's default style, so it is answered before the
            // lookup. A parent or next style that is not defined also comes out empty.
            const Style *other = name.isEmpty() ? nullptr : style(family, name);
            return other ? other->displayName : QString();
        };
        StyleDefinition definition;
        definition.character = family == u"text";
        definition.isDefault = !definition.character && !s.named;
        definition.name = s.displayName;
        definition.parent = shown(s.parent);
        // A style followed by itself is the plain case and is kept as having no next style.
        definition.next = s.next == styleKey.section(u'/', 1) ? QString() : shown(s.next);
        definition.block = s.block;
        if (s.outlineLevel > 0)
            definition.block.setHeadingLevel(s.outlineLevel);
        definition.chars = s.chars;
        kept.append(definition);
    }
    m_definitions = kept;
}

QString OdtReader::namedStyle(const QString &family, const QString &name)
{
    // Asked for every paragraph and span: each style's answer once.
    const QString styleKey = key(family, name);
    if (const auto cached = m_namedStyles.constFind(styleKey); cached != m_namedStyles.constEnd())
        return *cached;
    QString named;
    // Text mostly points to an automatic style, so the answer is the first named style on the way
    // up: "P1" with the parent "Heading_20_1" gives "Heading 1". Text based on the standard style
    // alone gives an empty name.
    for (const void *s : chainOf(name, [&](const QString &n) { return style(family, n); })) {
        if (static_cast<const Style *>(s)->named) {
            named = static_cast<const Style *>(s)->displayName;
            break;
        }
    }
    m_namedStyles.insert(styleKey, named);
    return named;
}

QTextCharFormat OdtReader::chars(const QString &family, const QString &name)
{
    QTextCharFormat format;
    const auto chain = chainOf(name, [&](const QString &n) { return style(family, n); });
    // The chain is walked backwards, from the family's default to the style itself, so a nearer
    // style overrides what it inherits.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        format.merge(static_cast<const Style *>(*it)->chars);
    return format;
}

QTextBlockFormat OdtReader::block(const QString &name)
{
    QTextBlockFormat format;
    // Follows the same rule as chars(): the paragraph's own style is merged last and wins.
    const auto chain = chainOf(name, [&](const QString &n) { return style(QStringLiteral("paragraph"), n); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        format.merge(static_cast<const Style *>(*it)->block);
    return format;
}

// A named comment whose covered text never ends (LibreOffice names every
// comment, replies too) stands on the point where it starts, as LibreOffice
// reads it: its start mark becomes the comment.
void OdtReader::pointOpenComments()
{
    if (m_openComments.isEmpty())
        return;
    // The places are collected first and changed afterwards, because setting a format can split or
    // join the fragments the loop is walking over.
    std::vector<std::pair<int, QTextCharFormat>> marks;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextCharFormat format = it.fragment().charFormat();
            const auto mark = DocumentExtras::commentMarkOf(format.property(RtfFormat::KeptGroupProperty).toByteArray());
            if (!mark || mark->end || !m_openComments.contains(mark->id))
                continue;
            // Only the kept group in the format changes. The character that carries it stays, so
            // the collected positions remain right while the second loop replaces one after
            // another.
            format.setProperty(RtfFormat::KeptGroupProperty, DocumentExtras::commentGroup(m_openComments.value(mark->id)));
            marks.emplace_back(it.fragment().position(), format);
        }
    }
    QTextCursor cursor(&m_document);
    for (const auto &[position, format] : marks) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

// Adds what lies over the styles, the open tracked changes and the current link. It depends on
// m_changes and m_link at the time of the call, so callers pass a plain look and ask again when
// either has changed.
QTextCharFormat OdtReader::finalChars(QTextCharFormat format) const
{
    m_changes.mark(format);
    return DocumentExtras::shownLook(std::move(format), m_link);
}

// Ends the waiting paragraph as an ordinary one. This must happen before the next paragraph or
// table puts anything into the builder. At the end of a cell readTable() takes the waiting
// paragraph itself, since endCell() ends it there.
void OdtReader::flushPending(int tableDepth)
{
    if (!m_pending)
        return;
    m_builder->endParagraph(m_pending->block, m_pending->mark, tableDepth, m_pending->list);
    m_pending.reset();
}

// Reads the blocks inside the current element: the body, a table cell, or a table nested too
// deeply. The last paragraph is left in m_pending for the caller, who knows what ends there.
// Wrapping elements such as sections and list items are simply entered, so their contents turn up
// in this same loop.
void OdtReader::readText(PackageXml &xml, int tableDepth)
{
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (xml.isEnd() && xml.is(TEXT, u"list")) {
            // Lists are entered without a call of their own, so the entry pushed at the start tag
            // is taken off here. The number of entries is the nesting depth readParagraph() works
            // from.
            m_openLists.pop_back();
            continue;
        }
        if (!xml.isStart())
            continue;
        const QStringView ns = xml.namespaceUri(), name = xml.name();
        if (ns == TEXT && (name == u"p" || name == u"h")) {
            flushPending(tableDepth);
            readParagraph(xml, tableDepth, false);
        } else if (ns == TEXT && name == u"list") {
            OpenList list;
            list.style = xml.attribute(TEXT, u"style-name").toString();
            // An inner list that names no style uses the one around it.
            if (list.style.isEmpty() && !m_openLists.empty())
                list.style = m_openLists.back().style;
            list.continued = xml.attribute(TEXT, u"continue-numbering") == u"true" || xml.hasAttribute(TEXT, u"continue-list");
            // A list of its own numbers from its start.
            if (m_openLists.empty() && !list.continued)
                m_listInstances.remove(list.style);
            m_openLists.push_back(list);
        } else if (ns == TABLE && name == u"table") {
            flushPending(tableDepth);
            readTable(xml, tableDepth + 1);
        } else if (ns == TEXT && name == u"tracked-changes") {
            m_changes.readRegions(xml);
        } else if (ns == TEXT && (name == u"list-item" || name == u"list-header" || name == u"section"
                                  || name == u"soft-page-break" || name == u"index-body")) {
            continue;
        } else if (ns == TABLE && (name == u"table-row" || name == u"table-cell" || name == u"table-rows"
                                   || name == u"table-header-rows" || name == u"covered-table-cell")) {
            continue; // a table deeper than kept: its text only
        } else if (ns == TEXT && (name == u"sequence-decls" || name == u"variable-decls" || name == u"user-field-decls")) {
            xml.skipElement();
        } else if (ns == TEXT && (name == u"table-of-content" || name == u"alphabetical-index" || name == u"bibliography")) {
            // Only the loss is noted and the element is entered: the entries stay as ordinary
            // paragraphs, but no longer as an index that can be updated. The template it is built
            // from is skipped below.
            m_losses |= RtfLoss::Fields;
        } else if (ns == TEXT && (name == u"index-title-template" || name == u"table-of-content-source")) {
            xml.skipElement();
        } else if (ns == OFFICE && name == u"forms") {
            xml.skipElement();
        } else {
            // An unknown block goes with its whole content, unlike an unknown text element inside
            // a paragraph, whose text readInline() keeps.
            m_losses |= RtfLoss::Other;
            xml.skipElement();
        }
    }
}

void OdtReader::readParagraph(PackageXml &xml, int tableDepth, bool)
{
    const QString styleName = xml.attribute(TEXT, u"style-name").toString();
    // The style's formatting comes first; the heading level and the list position below are added
    // over it.
    QTextBlockFormat format = block(styleName);
    if (const QString named = namedStyle(QStringLiteral("paragraph"), styleName); !named.isEmpty())
        format.setProperty(RtfFormat::ParagraphStyleNameProperty, named);
    if (xml.name() == u"h") {
        // A heading without a level reads as 0 and becomes level 1. The outline property counts
        // from 0 and ends at 8, so level 1 gives 0, while levels 9 and 10 both give 8.
        const int level = std::clamp(xml.attribute(TEXT, u"outline-level").toInt(), 1, 10);
        format.setHeadingLevel(level);
        format.setProperty(RtfFormat::OutlineLevelProperty, std::min(level, 9) - 1);
    }
    const QTextCharFormat look = chars(QStringLiteral("paragraph"), styleName);
    int list = -1;
    if (!m_openLists.empty()) {
        // The outermost list's style rules the inner levels too, so a nested list shares its
        // numbering table. Two open lists mean level index 1; nesting beyond ten stays at index 9.
        const QString listStyle = m_openLists.front().style;
        const int level = std::min(int(m_openLists.size()) - 1, 9);
        const auto levels = m_listStyles.constFind(listStyle);
        if (levels != m_listStyles.constEnd()) {
            const ListLevel &definition = levels->at(size_t(level));
            // Holds the builder's list for each level of this style, -1 where none is running.
            // Items at levels 0, 1, 0, 1 share one outer list, but the second item at level 1
            // starts a new inner one, because the outer item before it reset that place.
            std::vector<int> &instances = m_listInstances[listStyle];
            instances.resize(10, -1);
            // A shallower item ends the deeper lists' numbering.
            for (size_t deeper = size_t(level) + 1; deeper < instances.size(); ++deeper)
                instances[deeper] = -1;
            if (instances[size_t(level)] < 0)
                instances[size_t(level)] = m_builder->addList(definition.format.propertyCount() ? definition.format : QTextListFormat());
            list = instances[size_t(level)];
            // The level's position is used only when neither the paragraph nor a style it inherits
            // from states a left margin.
            if (definition.placed && !format.hasProperty(QTextFormat::BlockLeftMargin)) {
                format.setLeftMargin(RtfFormat::pixelsOfTwips(definition.left));
                format.setTextIndent(RtfFormat::pixelsOfTwips(definition.indent));
            }
        }
    }
    readInline(xml, tableDepth, format, look);
    if (m_changes.insertionOpen())
        m_losses |= RtfLoss::Revisions; // the paragraph's end was inserted: only its text is kept so
    // Made after the text has been read, so the paragraph's mark gets the tracked changes open at
    // its end, not those open at its start.
    m_pending = Pending{format, finalChars(look), list};
}

// Inserts the text of the current element and calls itself for nested ones. `look` is the plain
// formatting handed down to them, while `shown` is the same with changes and the link added and is
// what reaches the builder. Keeping them apart stops a nested span from inheriting marks that no
// longer apply.
void OdtReader::readInline(PackageXml &xml, int tableDepth, const QTextBlockFormat &block, const QTextCharFormat &look)
{
    const int depth = xml.depth();
    QTextCharFormat shown = finalChars(look); // again where a tracked change starts or ends
    bool spacePending = false;
    // Takes `shown` by reference, so text after a change mark gets the format worked out anew
    // there.
    const auto insert = [&](const QString &text) {
        m_builder->insertText(text, shown, block, tableDepth);
    };
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (xml.isText()) {
            // White space in the text collapses to one space; text:s states more.
            QString text;
            text.reserve(xml.text().size());
            for (const QChar c : xml.text()) {
                // Line breaks and tabs in the XML count as spaces here: "a", a line break, four
                // spaces and "b" give "a b". Real tabs and breaks come as elements of their own.
                const bool space = c == u' ' || c == u'\n' || c == u'\t' || c == u'\r';
                if (space) {
                    if (!spacePending)
                        text += u' ';
                    spacePending = true;
                } else {
                    text += c;
                    spacePending = false;
                }
            }
            if (!text.isEmpty())
                insert(text);
            continue;
        }
        if (!xml.isStart())
            continue;
        spacePending = false;
        const QStringView ns = xml.namespaceUri(), name = xml.name();
        if (ns == TEXT && (name == u"span" || name == u"a")) {
            QTextCharFormat format = look;
            const QString styleName = xml.attribute(TEXT, u"style-name").toString();
            if (!styleName.isEmpty()) {
                if (const QString named = namedStyle(QStringLiteral("text"), styleName); !named.isEmpty())
                    format.setProperty(RtfFormat::CharacterStyleNameProperty, named);
                // Merged over the look of the surrounding text from the farthest ancestor to the
                // span's own style, so what the span leaves unstated stays as the paragraph has
                // it.
                const auto chain = chainOf(styleName, [&](const QString &n) { return style(QStringLiteral("text"), n); });
                for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                    format.merge(static_cast<const Style *>(*it)->chars);
            }
            // The link is shared state that finalChars() reads in the nested call. The outer one
            // is put back afterwards so that the text behind the link is free of it.
            const QString outer = m_link;
            if (name == u"a")
                m_link = xml.attribute(XLINK, u"href").toString();
            readInline(xml, tableDepth, block, format);
            m_link = outer;
        } else if (ns == TEXT && name == u"s") {
            // A missing count reads as 0 and means one space. The upper limit keeps a huge number
            // in the file from filling memory.
            insert(QString(std::clamp(xml.attribute(TEXT, u"c").toInt(), 1, 10000), u' '));
        } else if (ns == TEXT && name == u"tab") {
            insert(QStringLiteral("\t"));
        } else if (ns == TEXT && name == u"line-break") {
            insert(QString(QChar::LineSeparator));
        } else if (ns == TEXT && name == u"note") {
            readNote(xml, tableDepth, block, look);
        } else if (ns == DRAW && name == u"frame") {
            readFrame(xml, tableDepth, block, shown);
        } else if (ns == DRAW) {
            m_losses |= RtfLoss::Objects;
            xml.skipElement();
        } else if (ns == TEXT && (name == u"bookmark" || name == u"bookmark-start" || name == u"bookmark-end")) {
            const QString bookmark = xml.attribute(TEXT, u"name").toString();
            // A plain bookmark passes both tests and gets its start and end at the same point; the
            // other two element names pass one each.
            if (name != u"bookmark-end")
                DocumentExtras::insertBookmark(*m_builder, bookmark, false, shown, block, tableDepth);
            if (name != u"bookmark-start")
                DocumentExtras::insertBookmark(*m_builder, bookmark, true, shown, block, tableDepth);
        } else if (ns == TEXT && (name == u"reference-mark" || name == u"reference-mark-start" || name == u"reference-mark-end")) {
            m_losses |= RtfLoss::Bookmarks;
        } else if (ns == TEXT && (name == u"change-start" || name == u"change-end")) {
            if (name == u"change-start")
                m_changes.start(xml.attribute(TEXT, u"change-id").toString());
            else
                m_changes.end(xml.attribute(TEXT, u"change-id").toString());
            shown = finalChars(look);
        } else if (ns == TEXT && name == u"change") {
            if (const QByteArray group = m_changes.deletionGroup(xml.attribute(TEXT, u"change-id").toString(), shown);
                !group.isEmpty())
                DocumentExtras::insertKept(*m_builder, group, shown, block, tableDepth);
        } else if (ns == OFFICE && name == u"annotation") {
            // Where it covers text, it stands at the start; the comment is
            // kept where the covered text ends, as the other formats have it.
            DocumentExtras::KeptComment comment;
            comment.id = xml.attribute(OFFICE, u"name").toString();
            comment.parent = xml.attribute(LOEXT, u"parent-name").toString();
            bool formatted = false;
            comment.paragraphs = OdtRegionReader::paragraphs(xml, formatted, &comment);
            if (formatted)
                m_losses |= RtfLoss::Comments; // their text stays
            // A reply stands on a point after the comment it answers.
            if (comment.id.isEmpty() || !comment.parent.isEmpty()) {
                // Comments without a name get one made from a counter, "c1", "c2" and so on, so
                // they can still be told apart.
                if (comment.id.isEmpty())
                    comment.id = QStringLiteral("c%1").arg(++m_pointComments);
                DocumentExtras::insertKept(*m_builder, DocumentExtras::commentGroup(comment), shown, block, tableDepth);
            } else {
                // A named comment leaves only its start mark here. Its content waits in
                // m_openComments until the end mark of the same name, or until pointOpenComments()
                // if none comes.
                DocumentExtras::insertKept(*m_builder, DocumentExtras::commentMarkGroup({comment.id, false}), shown, block, tableDepth);
                m_openComments.insert(comment.id, comment);
            }
        } else if (ns == OFFICE && name == u"annotation-end") {
            // An end whose name matches no open comment is ignored. Otherwise the end mark goes in
            // before the comment itself, and the entry is removed last because `comment` refers to
            // it until then.
            const auto comment = m_openComments.constFind(xml.attribute(OFFICE, u"name").toString());
            if (comment != m_openComments.constEnd()) {
                DocumentExtras::insertKept(*m_builder, DocumentExtras::commentMarkGroup({comment->id, true}), shown, block, tableDepth);
                DocumentExtras::insertKept(*m_builder, DocumentExtras::commentGroup(*comment), shown, block, tableDepth);
                m_openComments.erase(comment);
            }
            xml.skipElement();
        } else if (ns == TEXT && (name == u"soft-page-break" || name == u"toc-mark" || name == u"alphabetical-index-mark")) {
            continue;
        } else if (ns == TEXT && (name == u"ruby" || name == u"ruby-base" || name == u"meta" || name == u"meta-field")) {
            readInline(xml, tableDepth, block, look);
        } else if (ns == TEXT && name == u"ruby-text") {
            xml.skipElement();
        } else if (const OdfFields::Field *field = ns == TEXT ? OdfFields::byElement(name) : nullptr) {
            // Its shown text carries the field, as one of the other formats would.
            QTextCharFormat result = look;
            result.setProperty(RtfFormat::FieldProperty, DocumentExtras::fieldGroup(QString::fromUtf16(field->instruction)));
            // The running number keeps two neighbouring fields with the same instruction apart;
            // without it their text would have equal formats and run together as one.
            result.setProperty(RtfFormat::FieldIdProperty, m_fieldCount++);
            readInline(xml, tableDepth, block, result);
        } else if (ns == TEXT) {
            m_losses |= RtfLoss::Fields; // a field: its shown text stays as text
            readInline(xml, tableDepth, block, look);
        } else {
            // Another program's: written back where it stood when the
            // document is saved as OpenDocument again.
            QTextCharFormat kept = shown;
            // elementXml() takes the element as it stands, and the first line, "odt", records
            // which format it belongs to. One KeptGroupChar holds its place in the text;
            // OdtPartWriter::writeText() drops that character, so it is never written as text.
            kept.setProperty(RtfFormat::KeptXmlProperty, QStringLiteral("odt\n") + xml.elementXml());
            m_builder->insertText(QString(QChar(RtfFormat::KeptGroupChar)), kept, block, tableDepth);
        }
    }
}

void OdtReader::readNote(PackageXml &xml, int tableDepth, const QTextBlockFormat &block, const QTextCharFormat &look)
{
    const bool endnote = xml.attribute(TEXT, u"note-class") == u"endnote";
    QStringList paragraphs;
    QList<RegionParagraph> formats;
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        // Only the body is read. The note's printed number is skipped along with anything else
        // beside the body; insertNote() receives m_noteMarks for the marks instead.
        if (xml.isStart() && xml.is(TEXT, u"note-body"))
        {
            bool formatted = false;
            paragraphs = OdtRegionReader::paragraphs(xml, formatted, regionLooks(), formats);
            if (formatted)
                m_losses |= RtfLoss::Notes;
        }
        else if (xml.isStart())
            xml.skipElement();
    }
    DocumentExtras::insertNote(*m_builder, m_noteMarks, paragraphs, endnote, finalChars(look), block, tableDepth, formats);
}

void OdtReader::readFrame(PackageXml &xml, int tableDepth, const QTextBlockFormat &block, const QTextCharFormat &look)
{
    const int width = twipsOf(xml.attribute(SVG, u"width")), height = twipsOf(xml.attribute(SVG, u"height"));
    // A picture anchored to a page or paragraph is still placed in the line at this point, so its
    // position is what gets lost.
    if (xml.attribute(TEXT, u"anchor-type") != u"as-char")
        m_losses |= RtfLoss::FloatingPictures;
    const int depth = xml.depth();
    bool placed = false;
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart())
            continue;
        // Images are tried until one is placed. If the first cannot be used, the next in the frame
        // gets its turn; after a success the rest are skipped.
        if (xml.is(DRAW, u"image") && !placed) {
            QByteArray bytes;
            const QString href = xml.attribute(XLINK, u"href").toString();
            if (!href.isEmpty()) {
                // An address with a scheme points outside the package. It is not fetched, only
                // recorded as a loss.
                if (href.contains(u"://")) {
                    m_losses |= RtfLoss::Pictures; // a link to a picture elsewhere
                    xml.skipElement();
                    continue;
                }
                bytes = m_zip.read(ZipReader::resolve(QString(), href));
                xml.skipElement();
            } else {
                const int imageDepth = xml.depth();
                while (xml.next() && !(xml.isEnd() && xml.depth() == imageDepth)) {
                    // Without a reference the picture stands in the XML itself, as base64 text.
                    if (xml.isStart() && xml.is(OFFICE, u"binary-data"))
                        bytes = QByteArray::fromBase64(xml.elementText().toLatin1());
                }
            }
            placed = DocumentExtras::insertPicture(*m_builder, bytes, width, height, look, block, tableDepth);
            if (!placed)
                m_losses |= RtfLoss::Pictures;
        } else if (xml.is(DRAW, u"text-box") || xml.is(DRAW, u"object") || xml.is(DRAW, u"object-ole")) {
            m_losses |= RtfLoss::Objects;
            xml.skipElement();
        } else if (xml.is(DRAW, u"image") || xml.is(SVG, u"title") || xml.is(SVG, u"desc")) {
            xml.skipElement(); // a second picture is the first one's stand-in
        }
    }
}

// Hands the cells to the builder one by one and each row with the right edges of its cells. Merged
// cells need care: the file lists the places they cover as covered cells, while the builder wants
// nothing for those to the right and a cell marked `spanned` for those below.
void OdtReader::readTable(PackageXml &xml, int tableDepth)
{
    if (tableDepth > RtfDocumentBuilder::MaxTableDepth) {
        // Passing the outer depth makes the cells' paragraphs part of the enclosing cell.
        // readText() walks through the rows and cells as mere wrappers.
        readText(xml, tableDepth - 1);
        return;
    }
    const QString tableStyle = xml.attribute(TABLE, u"style-name").toString();
    Q_UNUSED(tableStyle);
    std::vector<int> widths;
    std::vector<int> spanRows, spanColumns; // per column: rows still covered by a cell above, and its width in columns
    const int depth = xml.depth();
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (!xml.isStart())
            continue;
        if (xml.is(TABLE, u"table-column")) {
            const Style *column = style(QStringLiteral("table-column"), xml.attribute(TABLE, u"style-name").toString());
            // One element can stand for many columns. Repeats are limited and the total stops at
            // 1024, so a large number cannot blow up the table; a column with no known width gets
            // 1440 twips, one inch.
            const int repeat = std::clamp(xml.attribute(TABLE, u"number-columns-repeated").toInt(), 1, 1024);
            for (int i = 0; i < repeat && widths.size() < 1024; ++i)
                widths.push_back(column && column->columnWidth > 0 ? column->columnWidth : 1440);
        } else if (xml.is(TABLE, u"table-row")) {
            // Only ever grows, so the counts of rows still covered carry over from one row to the
            // next.
            spanRows.resize(std::max(spanRows.size(), widths.size()), 0);
            spanColumns.resize(spanRows.size(), 1);
            RtfDocumentBuilder::RowDefinition row;
            size_t column = 0;
            int horizontallyCovered = 0;
            // The distance from the table's left side to the end of the first `end` columns: with
            // widths 1440 and 2880, edge(1) is 1440 and edge(2) is 4320. Columns never declared
            // count as an inch.
            const auto edge = [&](size_t end) {
                int right = 0;
                for (size_t c = 0; c < end; ++c)
                    right += c < widths.size() ? widths[c] : 1440;
                return right;
            };
            const int rowDepth = xml.depth();
            while (xml.next() && !(xml.isEnd() && xml.depth() == rowDepth)) {
                if (!xml.isStart())
                    continue;
                // A row may have more cells than the table declared columns, so both lists grow
                // before they are indexed.
                if (column >= spanRows.size()) {
                    spanRows.resize(column + 1, 0);
                    spanColumns.resize(column + 1, 1);
                }
                if (xml.is(TABLE, u"table-cell")) {
                    RtfDocumentBuilder::CellDefinition cell;
                    const int columns = std::clamp(xml.attribute(TABLE, u"number-columns-spanned").toInt(), 1, 1024);
                    const int rows = std::clamp(xml.attribute(TABLE, u"number-rows-spanned").toInt(), 1, 1 << 20);
                    if (const Style *s = style(QStringLiteral("table-cell"), xml.attribute(TABLE, u"style-name").toString()))
                        cell.format = s->cell;
                    if (rows > 1) {
                        cell.spanFirst = true;
                        // A cell three rows high leaves 2 here, one for each row below. Its width
                        // is kept beside it, because the covered cells in those rows do not state
                        // it.
                        spanRows[column] = rows - 1;
                        spanColumns[column] = columns;
                    }
                    readText(xml, tableDepth);
                    // Worked out before `column` moves on. A cell two columns wide that starts at
                    // column 1 ends at edge(3).
                    cell.right = edge(column + size_t(columns));
                    row.cells.push_back(cell);
                    // The cell's last paragraph is still waiting and is ended by endCell() rather
                    // than as a paragraph, which would leave an empty one behind it. A cell with
                    // nothing waiting gets an empty ending.
                    if (m_pending) {
                        m_builder->endCell(m_pending->block, m_pending->mark, tableDepth, m_pending->list);
                        m_pending.reset();
                    } else {
                        m_builder->endCell(QTextBlockFormat(), QTextCharFormat(), tableDepth);
                    }
                    column += size_t(columns);
                    // `column` has already passed the cell's full width, so the covered cells that
                    // follow it are only counted off, not added again. A cell three columns wide
                    // leaves 2.
                    horizontallyCovered = columns - 1;
                } else if (xml.is(TABLE, u"covered-table-cell")) {
                    if (horizontallyCovered > 0) {
                        --horizontallyCovered;
                    } else if (spanRows[column] > 0) {
                        // A cell from a row above reaches down here, so one `spanned` cell of its
                        // full width is added and one row is used up. For a cell two columns wide,
                        // the next covered cell in this row then falls under the count above.
                        --spanRows[column];
                        RtfDocumentBuilder::CellDefinition cell;
                        cell.spanned = true;
                        const int columns = spanColumns[column];
                        cell.right = edge(column + size_t(columns));
                        row.cells.push_back(cell);
                        m_builder->endCell(QTextBlockFormat(), QTextCharFormat(), tableDepth);
                        horizontallyCovered = columns - 1;
                        column += size_t(columns);
                    } else {
                        // No merged cell accounts for this place, so an empty cell is added to
                        // keep the later ones in their columns. `column` is raised first because
                        // the edge has to include this column.
                        RtfDocumentBuilder::CellDefinition cell;
                        cell.right = edge(++column);
                        row.cells.push_back(cell);
                        m_builder->endCell(QTextBlockFormat(), QTextCharFormat(), tableDepth);
                    }
                    xml.skipElement();
                }
            }
            // A row that gave no cells is not reported to the builder.
            if (!row.cells.empty())
                m_builder->endRow(tableDepth, row);
        } else if (xml.is(TABLE, u"table-header-rows") || xml.is(TABLE, u"table-rows") || xml.is(TABLE, u"table-columns")
                   || xml.is(TABLE, u"table-header-columns")) {
            continue;
        } else {
            xml.skipElement();
        }
    }
}
