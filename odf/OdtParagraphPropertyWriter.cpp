/*
 * Turns a QTextBlockFormat into the attribute list of a paragraph-properties element, and its tab
 * stops into one list apiece; putting them into XML is left to the caller. Pixel lengths go
 * through length(), which makes whole twips of them, and then through lengthOfTwips(), which
 * prints points. No state is kept between calls, so their order does not matter.
 */
#include "odf/OdtParagraphPropertyWriter.h"

#include "archive/NameTable.h"
#include "odf/OdfNames.h"
#include "rtf/RtfFormat.h"

#include <QTextFormat>

using namespace OdfNames;

namespace {

const QString kStyle = STYLE.toString(), kFo = FO.toString();

// DelimiterTab, which aligns at a chosen character, is the type "char" here; tabStops() then
// states the character too.
constexpr std::pair<int, const char *> kTabKinds[] = {
    {QTextOption::LeftTab, "left"}, {QTextOption::CenterTab, "center"}, {QTextOption::RightTab, "right"},
    {QTextOption::DelimiterTab, "char"},
};

// The leaders in the order of RtfFormat::kTabLeaders: style and text.
constexpr std::pair<const char *, const char *> kTabLeaders[] = {
    {"dotted", "."}, {"solid", "-"}, {"solid", "_"}, {"solid", "_"}, {"solid", "="}, {"dotted", "·"}};

using NameTable::nameOf;

} // namespace

namespace OdtParagraphPropertyWriter {

QString lengthOfTwips(int twips)
{
    // A twip is 0.05pt, so two decimals hold a whole number of twips exactly: 567 twips give
    // "28.35pt", and 28.35 times 20 is 567 again on reading.
    return QString::number(twips / 20.0, 'f', 2) + QStringLiteral("pt");
}

QString length(qreal pixels)
{
    return lengthOfTwips(RtfFormat::twipsOfPixels(pixels));
}

// Zero side margins and first-line indents are left out, but a zero top or bottom margin is
// written when the format has the property, since a stated 0pt is not the same as stating nothing.
QXmlStreamAttributes attributes(const QTextBlockFormat &format, qreal left, qreal first, bool indents)
{
    QXmlStreamAttributes p;
    if (format.hasProperty(QTextFormat::BlockAlignment)) {
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        p.append(kFo, QStringLiteral("text-align"), alignment & Qt::AlignHCenter ? QStringLiteral("center")
                                                    : alignment & Qt::AlignJustify ? QStringLiteral("justify")
                                                    : alignment & Qt::AlignRight   ? QStringLiteral("end")
                                                                                   : QStringLiteral("start"));
    }
    if (left != 0 && indents)
        p.append(kFo, QStringLiteral("margin-left"), length(left));
    if (format.rightMargin() != 0)
        p.append(kFo, QStringLiteral("margin-right"), length(format.rightMargin()));
    if (first != 0 && indents)
        p.append(kFo, QStringLiteral("text-indent"), length(first));
    if (format.hasProperty(QTextFormat::BlockTopMargin))
        p.append(kFo, QStringLiteral("margin-top"), length(format.topMargin()));
    if (format.hasProperty(QTextFormat::BlockBottomMargin))
        p.append(kFo, QStringLiteral("margin-bottom"), length(format.bottomMargin()));
    // Only a proportional height is a percentage, rounded to a whole one (115.4 gives "115%"); the
    // fixed and minimum heights are pixels and become points. Single spacing falls to the default
    // and states nothing.
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        p.append(kFo, QStringLiteral("line-height"), QString::number(qRound(format.lineHeight())) + u'%');
        break;
    case QTextBlockFormat::FixedHeight:
        p.append(kFo, QStringLiteral("line-height"), length(format.lineHeight()));
        break;
    case QTextBlockFormat::MinimumHeight:
        p.append(kStyle, QStringLiteral("line-height-at-least"), length(format.lineHeight()));
        break;
    default:
        break;
    }
    // The policy is a set of flags, so one paragraph can state a break on both sides.
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        p.append(kFo, QStringLiteral("break-before"), QStringLiteral("page"));
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
        p.append(kFo, QStringLiteral("break-after"), QStringLiteral("page"));
    if (format.nonBreakableLines())
        p.append(kFo, QStringLiteral("keep-together"), QStringLiteral("always"));
    if (format.boolProperty(RtfFormat::KeepWithNextProperty))
        p.append(kFo, QStringLiteral("keep-with-next"), QStringLiteral("always"));
    return p;
}

QList<QXmlStreamAttributes> tabStops(const QTextBlockFormat &format)
{
    QList<QXmlStreamAttributes> stops;
    const QString leaders = format.stringProperty(RtfFormat::TabLeadersProperty);
    const QList<QTextOption::Tab> tabs = format.tabPositions();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        QXmlStreamAttributes tab;
        tab.append(kStyle, QStringLiteral("position"), length(tabs[i].position));
        tab.append(kStyle, QStringLiteral("type"), QString::fromLatin1(nameOf(kTabKinds, tabs[i].type, "left")));
        if (tabs[i].type == QTextOption::DelimiterTab)
            tab.append(kStyle, QStringLiteral("char"), tabs[i].delimiter.isNull() ? QStringLiteral(",") : QString(tabs[i].delimiter));
        // Character i of the leader string belongs to tab i: '0' is no leader, '1' the first table
        // entry. So '3' gives index 2, a solid "_". A string shorter than the tab list gives -1,
        // which also means none.
        const int leader = leaders.size() > i ? leaders.at(i).unicode() - u'1' : -1;
        if (leader >= 0 && leader < int(std::size(kTabLeaders))) {
            tab.append(kStyle, QStringLiteral("leader-style"), QString::fromLatin1(kTabLeaders[leader].first));
            tab.append(kStyle, QStringLiteral("leader-text"), QString::fromUtf8(kTabLeaders[leader].second));
        }
        stops.append(tab);
    }
    return stops;
}

} // namespace OdtParagraphPropertyWriter
