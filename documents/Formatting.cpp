#include "documents/Formatting.h"

#include <QCollator>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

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

const StyleFlag &flag(TextStyle style)
{
    return styleFlags[static_cast<int>(style)];
}

constexpr TextStyle allStyles[] = {TextStyle::Bold, TextStyle::Italic, TextStyle::Underline,
                                   TextStyle::StrikeOut};

} // namespace

QStringList Formatting::fontNames(const QStringList &families, const QLocale &locale)
{
    QStringList names{QStringLiteral("Default")};
    names += families;
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    QStringList result;
    for (const QString &name : std::as_const(names))
        if (result.isEmpty() || result.constLast().compare(name, Qt::CaseInsensitive) != 0)
            result << name;
    return result;
}

bool Formatting::hasStyle(const QTextCursor &cursor, TextStyle style)
{
    const StyleFlag &f = flag(style);
    if (!cursor.hasSelection())
        return f.get(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    bool anyText = false;
    for (QTextBlock block = cursor.document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            if (!f.get(fragment.charFormat()))
                return false;
            anyText = true;
        }
    }
    // Only empty paragraphs selected: they take what is typed into them.
    return anyText || f.get(cursor.charFormat());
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
    format.setFontPointSize(std::clamp(points, 1, 1638));
    return format;
}

QFont Formatting::selectionFont(const QTextCursor &cursor)
{
    QFont font = cursor.charFormat().font().resolve(cursor.document()->defaultFont());
    if (font.pointSizeF() > 0)
        font.setPointSize(int(font.pointSizeF()));
    font.setBold(hasStyle(cursor, TextStyle::Bold));
    font.setItalic(hasStyle(cursor, TextStyle::Italic));
    font.setUnderline(hasStyle(cursor, TextStyle::Underline));
    font.setStrikeOut(hasStyle(cursor, TextStyle::StrikeOut));
    return font;
}

QTextCharFormat Formatting::fontFormat(const QFont &font)
{
    QTextCharFormat format;
    format.setFontFamilies({font.family()});
    const bool styles[] = {font.weight() >= QFont::DemiBold, font.italic(), font.underline(),
                           font.strikeOut()};
    for (const TextStyle style : allStyles)
        flag(style).set(format, styles[static_cast<int>(style)]);
    if (font.pointSize() > 0)
        format.setFontPointSize(font.pointSize());
    return format;
}
