// The underlines Qt does not draw (double, thick, long dashes, words only):
// shown as the nearest one it does, with the RTF word for the kind kept on
// the run (RtfFormat::UnderlineWordProperty), so that every format writes
// back the kind the file had. Each kind as the package formats state it.
#pragma once

#include "rtf/RtfFormat.h"

#include <QTextCharFormat>

namespace UnderlineKinds {

struct Kind
{
    const char *rtfWord;
    QTextCharFormat::UnderlineStyle shown;
    const char16_t *docx; // w:u's value
    // OpenDocument: the line's style and type, and whether it is bold
    // (style:text-underline-width) or leaves out spaces (mode skip-white-space).
    const char16_t *odfStyle;
    bool odfDouble, odfBold, odfWords;
};

constexpr Kind kKinds[] = {
    {"\\uldb", QTextCharFormat::SingleUnderline, u"double", u"solid", true, false, false},
    {"\\ulth", QTextCharFormat::SingleUnderline, u"thick", u"solid", false, true, false},
    {"\\ulw", QTextCharFormat::SingleUnderline, u"words", u"solid", false, false, true},
    {"\\ulthd", QTextCharFormat::DotLine, u"dottedHeavy", u"dotted", false, true, false},
    {"\\ulldash", QTextCharFormat::DashUnderline, u"dashLong", u"long-dash", false, false, false},
    {"\\ulthdash", QTextCharFormat::DashUnderline, u"dashedHeavy", u"dash", false, true, false},
    {"\\ulthldash", QTextCharFormat::DashUnderline, u"dashLongHeavy", u"long-dash", false, true, false},
    {"\\ulthdashd", QTextCharFormat::DashDotLine, u"dashDotHeavy", u"dot-dash", false, true, false},
    {"\\ulthdashdd", QTextCharFormat::DashDotDotLine, u"dashDotDotHeavy", u"dot-dot-dash", false, true, false},
    {"\\ulhwave", QTextCharFormat::WaveUnderline, u"wavyHeavy", u"wave", false, true, false},
    {"\\ululdbwave", QTextCharFormat::WaveUnderline, u"wavyDouble", u"wave", true, false, false},
};

// Shows `kind` on the run and keeps its word.
inline void apply(QTextCharFormat &format, const Kind &kind)
{
    format.setUnderlineStyle(kind.shown);
    format.setProperty(RtfFormat::UnderlineWordProperty, QByteArray(kind.rtfWord));
}

// The kind a run keeps while it is still shown as that kind was; none for
// a run whose underline is one Qt draws, or was changed here since.
inline const Kind *keptKind(const QTextCharFormat &format)
{
    if (!format.hasProperty(RtfFormat::UnderlineWordProperty))
        return nullptr;
    const QByteArray word = format.property(RtfFormat::UnderlineWordProperty).toByteArray();
    for (const Kind &kind : kKinds) {
        if (word == kind.rtfWord)
            return kind.shown == format.underlineStyle() ? &kind : nullptr;
    }
    return nullptr;
}

} // namespace UnderlineKinds
