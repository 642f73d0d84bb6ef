/*
 * Converts the attribute values of OpenDocument styles into twips, colours and Qt character
 * properties. readChars() goes once over the attributes of the current element and changes only
 * what they state, so the format passed in can already carry values. Underlining is spread over
 * several attributes in no fixed order; these are gathered in the loop and matched as a whole
 * after it.
 */
#include "odf/OdtPropertyReader.h"

#include "archive/NameTable.h"
#include "archive/PackageXml.h"
#include "archive/UnderlineKinds.h"
#include "odf/OdfNames.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QColor>

using namespace OdfNames;

namespace {

using NameTable::lookUp;
using NameTable::Named;

// Gives the nearest line Qt can draw, so both dashes share one style; readChars() uses a single
// line for a name missing here. The exact kind is looked for separately at its end.
constexpr Named kUnderlines[] = {
    {u"solid", QTextCharFormat::SingleUnderline},     {u"dotted", QTextCharFormat::DotLine},
    {u"dash", QTextCharFormat::DashUnderline},        {u"long-dash", QTextCharFormat::DashUnderline},
    {u"dot-dash", QTextCharFormat::DashDotLine},      {u"dot-dot-dash", QTextCharFormat::DashDotDotLine},
    {u"wave", QTextCharFormat::WaveUnderline},
};

} // namespace

// A length ("1.2cm", "0.5in", "12pt") in twips; 0 when it is none.
int OdtPropertyReader::twips(QStringView length)
{
    static constexpr std::pair<const char16_t *, double> kUnits[] = {
        {u"cm", 1440 / 2.54}, {u"mm", 144 / 2.54}, {u"in", 1440}, {u"pt", 20}, {u"pc", 240}, {u"px", 15}};
    // No unit is the ending of another, so their order is free. "1.2cm" is 1.2 times 1440 / 2.54,
    // about 680.3, and gives 680. Text that is no number counts as 0, and a result of ten million
    // or more also gives 0, which keeps the conversion to int in range.
    for (const auto &[unit, factor] : kUnits) {
        const QStringView u(unit);
        if (length.endsWith(u)) {
            const double value = length.chopped(u.size()).toDouble();
            return std::abs(value * factor) < 1e7 ? int(std::lround(value * factor)) : 0;
        }
    }
    return 0;
}

std::optional<QColor> OdtPropertyReader::colour(QStringView value)
{
    // The length check keeps out the other forms QColor would accept, such as "#rgb" or one with
    // an alpha part.
    if (!value.startsWith(u'#') || value.size() != 7)
        return std::nullopt;
    const QColor colour = QColor::fromString(value);
    return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

void OdtPropertyReader::readChars(PackageXml &xml, QTextCharFormat &format, const QHash<QString, QString> &fonts,
                                  unsigned &losses)
{
    QStringView underline;
    bool underlineDouble = false, underlineBold = false, underlineWords = false;
    for (const QXmlStreamAttribute &attribute : xml.attributes()) {
        const QStringView ns = attribute.namespaceUri(), name = attribute.name(), value = attribute.value();
        if (ns == STYLE && name == u"font-name") {
            // The family list holds the western font first and the Asian one second. A new western
            // font keeps the second entry; a name that is no declared font face is taken as the
            // family itself.
            QStringList families = format.fontFamilies().toStringList();
            const QString family = fonts.value(value.toString(), value.toString());
            families = families.size() > 1 ? QStringList{family, families.at(1)} : QStringList{family};
            format.setFontFamilies(families);
        } else if (ns == FO && name == u"font-family") {
            format.setFontFamilies(QStringList{value.toString().remove(u'\'')});
        } else if (ns == STYLE && name == u"font-name-asian") {
            QStringList families = format.fontFamilies().toStringList();
            const QString family = fonts.value(value.toString(), value.toString());
            // With no western font yet, the Asian one fills the first place too, so that it still
            // lands in the second.
            format.setFontFamilies(QStringList{families.value(0, family), family});
        } else if (ns == FO && name == u"font-size") {
            // A percentage scales the size already in the format: 80% of 10pt gives 8pt. Without a
            // size there it changes nothing.
            if (value.endsWith(u'%')) {
                const double share = value.chopped(1).toDouble();
                if (share > 0 && format.fontPointSize() > 0)
                    format.setFontPointSize(format.fontPointSize() * share / 100);
            } else if (const int t = twips(value); t > 0 && t < 32768 * 10) {
                format.setFontPointSize(t / 20.0);
            }
        } else if (ns == FO && name == u"color") {
            if (const auto stated = colour(value))
                format.setForeground(*stated);
        } else if (ns == STYLE && name == u"use-window-font-color" && value == u"true") {
            format.setForeground(QBrush());
        } else if (ns == FO && name == u"font-weight") {
            format.setFontWeight(value == u"bold" || value.toInt() >= 600 ? QFont::Bold : QFont::Normal);
        } else if (ns == FO && name == u"font-style") {
            format.setFontItalic(value == u"italic" || value == u"oblique");
        } else if (ns == STYLE && name == u"text-underline-style") {
            underline = value;
            const auto style = lookUp(kUnderlines, value);
            format.setUnderlineStyle(value == u"none" ? QTextCharFormat::NoUnderline
                                                      : QTextCharFormat::UnderlineStyle(style.value_or(QTextCharFormat::SingleUnderline)));
        } else if (ns == STYLE && name == u"text-underline-type") {
            underlineDouble = value == u"double";
        } else if (ns == STYLE && name == u"text-underline-width") {
            underlineBold = value == u"bold" || value == u"thick";
        } else if (ns == STYLE && name == u"text-underline-mode") {
            underlineWords = value == u"skip-white-space";
        } else if (ns == STYLE && name == u"text-line-through-style") {
            format.setFontStrikeOut(value != u"none");
        } else if (ns == STYLE && name == u"text-position") {
            // The first word is the position, the rest the size: "super 58%" and "33% 58%" both
            // raise the text, "-33% 58%" lowers it and "0% 100%" puts it back on the line.
            const QStringView position = value.split(u' ').first();
            if (position == u"super")
                format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            else if (position == u"sub")
                format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            else if (position == u"0%")
                format.setVerticalAlignment(QTextCharFormat::AlignNormal);
            else if (position.endsWith(u'%'))
                format.setVerticalAlignment(position.startsWith(u'-') ? QTextCharFormat::AlignSubScript
                                                                      : QTextCharFormat::AlignSuperScript);
        } else if (ns == FO && name == u"background-color") {
            // Anything but a colour, such as "transparent", sets an empty brush instead of leaving
            // the property out, so that merging this style over its parent hides the parent's
            // background.
            if (const auto stated = colour(value))
                format.setBackground(*stated);
            else
                format.setBackground(QBrush());
        } else if (ns == TEXT && name == u"display") {
            format.setProperty(RtfFormat::HiddenProperty, value == u"none");
        } else if (ns == FO && name == u"font-variant") {
            format.setFontCapitalization(value == u"small-caps" ? QFont::SmallCaps : QFont::MixedCase);
        } else if (ns == FO && name == u"text-transform") {
            format.setFontCapitalization(value == u"uppercase" ? QFont::AllUppercase : QFont::MixedCase);
        }
    }
    // A line Qt does not draw: the nearest it does, the kind kept.
    if (underline.isEmpty())
        return;
    // A newly stated underline replaces the old one entirely, so a words-only mark left in the
    // format must go, also when the new value is "none".
    format.clearProperty(RtfFormat::UnderlineWordProperty);
    if (underline == u"none")
        return;
    // The style, double, bold and words-only values must all agree with a kind; apply() then sets
    // it over the approximate line chosen in the loop.
    for (const UnderlineKinds::Kind &kind : UnderlineKinds::kKinds) {
        if (underline == kind.odfStyle && underlineDouble == kind.odfDouble && underlineBold == kind.odfBold
            && underlineWords == kind.odfWords) {
            UnderlineKinds::apply(format, kind);
            return;
        }
    }
    if (underlineDouble || underlineBold || underlineWords)
        losses |= RtfLoss::CharFormatting; // no format names it: the line alone
}

