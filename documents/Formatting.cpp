#include "documents/Formatting.h"

#include <QCollator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <compare>
#include <cstdlib>
#include <optional>

namespace {

// Bold is read as a weight of DemiBold or more but written as exactly Bold or Normal, so a
// DemiBold run already counts as bold although setting the flag would give it another weight.
struct StyleFlag
{
    bool (*get)(const QTextCharFormat &);
    void (*set)(QTextCharFormat &, bool);
};

// Indexed by TextStyle.
constexpr StyleFlag styleFlags[] = {
    {[](const QTextCharFormat &f) { return f.fontWeight() >= QFont::DemiBold; },
     [](QTextCharFormat &f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); }},
    {[](const QTextCharFormat &f) { return f.fontItalic(); },
     [](QTextCharFormat &f, bool on) { f.setFontItalic(on); }},
    {[](const QTextCharFormat &f) { return f.fontUnderline(); },
     [](QTextCharFormat &f, bool on) { f.setFontUnderline(on); }},
    {[](const QTextCharFormat &f) { return f.fontStrikeOut(); },
     [](QTextCharFormat &f, bool on) { f.setFontStrikeOut(on); }},
};

// The enumerator's value is the row number, so the order of TextStyle and that of the table must
// stay the same: StrikeOut is 3 and picks the fourth row.
const StyleFlag &flag(TextStyle style)
{
    return styleFlags[static_cast<int>(style)];
}

// The four flags as a font carries them; an oblique face counts as italic,
// as the editor draws it slanted either way.
bool fontHas(const QFont &font, TextStyle style)
{
    switch (style) {
    case TextStyle::Bold: return font.weight() >= QFont::DemiBold;
    case TextStyle::Italic: return font.style() != QFont::StyleNormal;
    case TextStyle::Underline: return font.underline();
    case TextStyle::StrikeOut: return font.strikeOut();
    }
    // Reached only by a value outside the four enumerators.
    return false;
}

// fontChanges() walks this list, so a further style needs an entry here as well as in the table
// and in fontHas().
constexpr TextStyle allStyles[] = {TextStyle::Bold, TextStyle::Italic, TextStyle::Underline,
                                   TextStyle::StrikeOut};

// How far a face of the family is from the weight and slant asked for. A
// wrong slant outweighs any weight; among equals the face with the shortest
// name wins, as "Book" and "Bold" over "Condensed" and "Condensed Bold".
struct FaceDistance
{
    // The defaulted comparison goes through the fields in the order they are declared, which makes
    // that order the ranking: {false, 300, 9} is nearer than {true, 0, 4}.
    bool wrongSlant;
    int weight;
    qsizetype nameLength;
    auto operator<=>(const FaceDistance &) const = default;
};

} // namespace

QString Formatting::plainFamily(const QString &family)
{
    // Something other than a space must stand before the bracket, so "Nimbus Sans [urw]" becomes
    // "Nimbus Sans" while a name that is nothing but "[urw]" stays whole.
    static const QRegularExpression foundry(QStringLiteral("^(.*\\S)\\s*\\[[^\\[\\]]*\\]$"));
    const QRegularExpressionMatch match = foundry.match(family);
    return match.hasMatch() ? match.captured(1) : family;
}

QStringList Formatting::fontNames(const QStringList &families, const QLocale &locale)
{
    // "Default" is sorted in among the families, not held at the top.
    QStringList names{QStringLiteral("Default")};
    for (const QString &family : families)
        names << plainFamily(family);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    QStringList result;
    // Two foundries' versions of one family have the same plain name by now and stand side by side
    // after sorting, so comparing with the last entry kept is enough.
    for (const QString &name : std::as_const(names))
        if (result.isEmpty() || result.constLast().compare(name, Qt::CaseInsensitive) != 0)
            result << name;
    return result;
}

namespace {

// Whether every selected run has it; with nothing selected, or only empty
// paragraphs, whether the text typed next would.
template <typename Has>
bool allSelected(const QTextCursor &cursor, Has has)
{
    if (!cursor.hasSelection())
        return has(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    bool anyText = false;
    for (QTextBlock block = cursor.document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            if (!has(fragment.charFormat()))
                return false;
            anyText = true;
        }
    }
    return anyText || has(cursor.charFormat());
}

} // namespace

bool Formatting::hasStyle(const QTextCursor &cursor, TextStyle style)
{
    return allSelected(cursor, flag(style).get);
}

bool Formatting::hasPosition(const QTextCursor &cursor, QTextCharFormat::VerticalAlignment position)
{
    return allSelected(cursor, [position](const QTextCharFormat &f) { return f.verticalAlignment() == position; });
}

QTextCharFormat Formatting::positionFormat(QTextCharFormat::VerticalAlignment position)
{
    QTextCharFormat format;
    format.setVerticalAlignment(position);
    return format;
}

QTextCharFormat Formatting::styleFormat(TextStyle style, bool on)
{
    QTextCharFormat format;
    flag(style).set(format, on);
    return format;
}

QTextCharFormat Formatting::sizeFormat(int points)
{
    QTextCharFormat format;
    format.setFontPointSize(std::clamp(points, smallestSize, largestSize));
    return format;
}

QFont Formatting::selectionFont(const QTextCursor &cursor)
{
    // Attributes that the text does not set itself are filled in from the document's default font.
    QFont font = cursor.charFormat().font().resolve(cursor.document()->defaultFont());
    // The fraction is cut off, so 10.5 shows as 10; a font sized in pixels reports -1 and is left
    // alone.
    if (font.pointSizeF() > 0)
        font.setPointSize(int(font.pointSizeF()));
    // The format at the cursor describes one place only, so the flags are set again from the whole
    // selection; a partly bold selection shows as not bold.
    font.setBold(hasStyle(cursor, TextStyle::Bold));
    font.setItalic(hasStyle(cursor, TextStyle::Italic));
    font.setUnderline(hasStyle(cursor, TextStyle::Underline));
    font.setStrikeOut(hasStyle(cursor, TextStyle::StrikeOut));
    return font;
}

QFont Formatting::dialogFont(const QFont &font)
{
    QFont shown = font;
    QString family = plainFamily(font.family());
    if (!QFontDatabase::hasFamily(family))
        family = QFontInfo(font).family();
    shown.setFamilies({family});
    const bool slanted = fontHas(font, TextStyle::Italic);
    std::optional<FaceDistance> best;
    for (const QString &face : QFontDatabase::styles(family)) {
        const QFont candidate = QFontDatabase::font(family, face, 12);
        // For an upright weight of 700, "Bold" gives {false, 0, 4} and "Condensed Bold" {false, 0,
        // 14}, so "Bold" wins. The size of 12 serves only to build the candidate and plays no part
        // in the distance.
        const FaceDistance distance{(candidate.style() != QFont::StyleNormal) != slanted,
                                    std::abs(candidate.weight() - font.weight()), face.size()};
        if (!best || distance < *best) {
            best = distance;
            shown.setStyleName(face);
        }
    }
    return shown;
}

QTextCharFormat Formatting::fontChanges(const QFont &shown, const QFont &chosen)
{
    QTextCharFormat format;
    const QString family = plainFamily(chosen.family());
    // Both names are compared without their foundry, so a differing suffix alone is no change.
    if (family != plainFamily(shown.family()))
        format.setFontFamilies({family});
    for (const TextStyle style : allStyles)
        if (fontHas(chosen, style) != fontHas(shown, style))
            flag(style).set(format, fontHas(chosen, style));
    // Text of 10.5 points was shown as 10; if the dialog still says 10, no size is set and the
    // text keeps its 10.5.
    if (chosen.pointSize() > 0 && chosen.pointSize() != shown.pointSize())
        format.setFontPointSize(chosen.pointSize());
    return format;
}
