// The formatting vocabulary shared by the RTF reader, the RTF writer and the
// editor: plain QTextCharFormat and QTextBlockFormat properties, plus the one
// property Qt has no slot for, the Windows character set of a run.
//
// What a run carries and where it lives:
//   font name      QTextCharFormat::fontFamilies() (first entry)
//   size           fontPointSize(), whole points
//   colour         foreground(); no foreground brush means automatic colour
//   bold           fontWeight() >= QFont::DemiBold (the reader sets QFont::Bold)
//   italic, underline, strikeout   fontItalic(), fontUnderline(), fontStrikeOut()
//   character set  property RtfFormat::CharSetProperty (int, a Windows charset
//                  number as in \fcharset: 0 ANSI, 238 Central European, ...)
// Paragraphs are blocks with QTextBlockFormat::alignment(); a line break inside
// a paragraph is QChar::LineSeparator (U+2028); a tab is '\t'.
#pragma once

#include <QTextFormat>

namespace RtfFormat {

// QTextFormat user property holding the run's Windows character set.
constexpr int CharSetProperty = QTextFormat::UserProperty + 0x5246; // 'RF'

// The character set the writer assumes for runs that carry none: Central
// European, matching the Windows-1250 code page of the files we write.
constexpr int DefaultCharSet = 238;

inline bool hasCharSet(const QTextFormat &format)
{
    return format.hasProperty(CharSetProperty);
}

inline int charSet(const QTextFormat &format)
{
    return format.hasProperty(CharSetProperty) ? format.intProperty(CharSetProperty)
                                               : DefaultCharSet;
}

inline void setCharSet(QTextFormat &format, int charSet)
{
    format.setProperty(CharSetProperty, charSet);
}

} // namespace RtfFormat
