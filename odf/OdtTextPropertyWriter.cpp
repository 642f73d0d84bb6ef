/*
 * Turns one character format into the attribute list of a text style and collects the names of the
 * fonts it meets. Weight, italics, underline and strike-out are written when the format states
 * them, off as well as on, so a run can undo what its parent style sets, and what it leaves unsaid
 * stays out of the list. The caller's font set is only added to, so one set can gather the fonts
 * of many formats.
 */
#include "odf/OdtTextPropertyWriter.h"

#include "archive/NameTable.h"
#include "archive/UnderlineKinds.h"
#include "odf/OdfNames.h"
#include "rtf/RtfFormat.h"

#include <QTextCharFormat>

using namespace OdfNames;

namespace {

const QString kStyle = STYLE.toString(), kText = TEXT.toString(), kFo = FO.toString();

// Serves underlines for which UnderlineKinds keeps no kind; a style missing here is written as
// none.
constexpr std::pair<int, const char *> kUnderlines[] = {
    {QTextCharFormat::SingleUnderline, "solid"},     {QTextCharFormat::DashUnderline, "dash"},
    {QTextCharFormat::DotLine, "dotted"},            {QTextCharFormat::DashDotLine, "dot-dash"},
    {QTextCharFormat::DashDotDotLine, "dot-dot-dash"}, {QTextCharFormat::WaveUnderline, "wave"},
};

using NameTable::nameOf;

} // namespace

QString OdtTextPropertyWriter::points(qreal value)
{
    // Six significant digits without trailing zeros: 12 gives "12pt", 10.5 gives "10.5pt".
    return QString::number(value, 'g', 6) + QStringLiteral("pt");
}

QXmlStreamAttributes OdtTextPropertyWriter::attributes(const QTextCharFormat &format, QSet<QString> &fonts)
{
    QXmlStreamAttributes a;
    const QStringList families = format.fontFamilies().toStringList();
    // The first family is the font of the text, the second its font for Asian script. An empty
    // name is skipped, and the second counts only when there is a first.
    if (!families.isEmpty() && !families.first().isEmpty()) {
        fonts.insert(families.first());
        a.append(kStyle, QStringLiteral("font-name"), families.first());
        if (families.size() > 1 && !families.at(1).isEmpty()) {
            fonts.insert(families.at(1));
            a.append(kStyle, QStringLiteral("font-name-asian"), families.at(1));
        }
    }
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0) {
        // Qt holds one size for the run, so it is repeated for the three script groups; otherwise
        // Asian and complex text would keep the size of the style above.
        a.append(kFo, QStringLiteral("font-size"), points(format.fontPointSize()));
        a.append(kStyle, QStringLiteral("font-size-asian"), points(format.fontPointSize()));
        a.append(kStyle, QStringLiteral("font-size-complex"), points(format.fontPointSize()));
    }
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        a.append(kFo, QStringLiteral("color"), format.foreground().color().name());
    if (format.hasProperty(QTextFormat::FontWeight)) {
        // Two weights are written: DemiBold (600) and heavier become bold, Medium (500) becomes
        // normal.
        const QString weight = format.fontWeight() >= QFont::DemiBold ? QStringLiteral("bold") : QStringLiteral("normal");
        a.append(kFo, QStringLiteral("font-weight"), weight);
        a.append(kStyle, QStringLiteral("font-weight-asian"), weight);
    }
    if (format.hasProperty(QTextFormat::FontItalic)) {
        const QString style = format.fontItalic() ? QStringLiteral("italic") : QStringLiteral("normal");
        a.append(kFo, QStringLiteral("font-style"), style);
        a.append(kStyle, QStringLiteral("font-style-asian"), style);
    }
    if (format.hasProperty(QTextFormat::TextUnderlineStyle) && !RtfFormat::underlineIsHiddenMark(format)) {
        const UnderlineKinds::Kind *kind = UnderlineKinds::keptKind(format);
        // A kept kind wins over Qt's own underline style, as it can also say double, words only or
        // bold.
        a.append(kStyle, QStringLiteral("text-underline-style"),
                 kind ? QString::fromUtf16(kind->odfStyle) : QString::fromLatin1(nameOf(kUnderlines, format.underlineStyle(), "none")));
        if (format.underlineStyle() != QTextCharFormat::NoUnderline) {
            if (kind && kind->odfDouble)
                a.append(kStyle, QStringLiteral("text-underline-type"), QStringLiteral("double"));
            if (kind && kind->odfWords)
                a.append(kStyle, QStringLiteral("text-underline-mode"), QStringLiteral("skip-white-space"));
            a.append(kStyle, QStringLiteral("text-underline-width"), kind && kind->odfBold ? QStringLiteral("bold") : QStringLiteral("auto"));
            a.append(kStyle, QStringLiteral("text-underline-color"), QStringLiteral("font-color"));
        }
    }
    if (format.hasProperty(QTextFormat::FontStrikeOut))
        a.append(kStyle, QStringLiteral("text-line-through-style"), format.fontStrikeOut() ? QStringLiteral("solid") : QStringLiteral("none"));
    if (format.hasProperty(RtfFormat::RaiseProperty) && format.fontPointSize() > 0) {
        // The property counts half-points, made a percentage of the font size: 6 at 12pt gives 6 *
        // 50 / 12 = 25, so "25% 100%", with letters at full size. A negative value lowers the
        // text. Without a size there is nothing to divide by, and the vertical alignment decides.
        const int percent = qRound(format.intProperty(RtfFormat::RaiseProperty) * 50 / format.fontPointSize());
        a.append(kStyle, QStringLiteral("text-position"), QStringLiteral("%1% 100%").arg(percent));
    } else if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
        a.append(kStyle, QStringLiteral("text-position"), QStringLiteral("super 58%"));
    } else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) {
        a.append(kStyle, QStringLiteral("text-position"), QStringLiteral("sub 58%"));
    }
    if (format.background().style() != Qt::NoBrush)
        a.append(kFo, QStringLiteral("background-color"), format.background().color().name());
    if (format.boolProperty(RtfFormat::HiddenProperty))
        a.append(kText, QStringLiteral("display"), QStringLiteral("none"));
    if (format.fontCapitalization() == QFont::SmallCaps)
        a.append(kFo, QStringLiteral("font-variant"), QStringLiteral("small-caps"));
    else if (format.fontCapitalization() == QFont::AllUppercase)
        a.append(kFo, QStringLiteral("text-transform"), QStringLiteral("uppercase"));
    return a;
}
