// The formatting of headers' and footers' paragraphs, kept in their RTF
// groups as the words RTF states it with: alignment, indents and spacing of
// a paragraph, font, size, colour, background, bold, italic, underline,
// strikeout and raised or lowered text of a run. Fonts and colours are
// numbered in the document's kept tables (RtfFormat::KeptTablesProperty),
// which the RTF writer writes, so the groups are written to RTF as they are.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

class QTextDocument;

// A run's text: DocumentExtras::PageNumberMark for the page's number.
struct RegionRun
{
    QString text;
    QTextCharFormat format;
};

struct RegionParagraph
{
    QTextBlockFormat block;
    QList<RegionRun> runs;
};

namespace FormattedRegions {

// The paragraphs as RTF, after the group's destination word; fonts and
// colours they use are added to `document`'s kept tables.
QByteArray rtf(QTextDocument &document, const QList<RegionParagraph> &paragraphs);

// Paragraphs of text, formatted by nothing of their own.
QList<RegionParagraph> plain(const QStringList &paragraphs);

// Whether the paragraphs state no formatting (or there are none).
bool isPlain(const QList<RegionParagraph> &paragraphs);

// The kept tables as RTF, for reading a group on its own.
QByteArray tablesRtf(const QTextDocument &document);

// The paragraphs of a document read from a group, with their formatting.
QList<RegionParagraph> paragraphsOf(const QTextDocument &group);

// Whether the RTF of rtf() states all a paragraph's or run's formatting:
// what it does not is what the package readers tell as not kept.
bool keepsAll(const QTextBlockFormat &format);
bool keepsAll(const QTextCharFormat &format);

// Whether a group states nothing but what rtf() writes, which the package
// formats keep.
bool keepsAll(const QByteArray &group);

} // namespace FormattedRegions
