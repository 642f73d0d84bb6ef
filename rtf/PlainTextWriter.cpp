/*
 * Flattens a document to one string, encodes it, and reports what that drops. text() is the shared
 * source: unencodable() searches the same string that write() encodes, and write() runs that
 * search itself and throws before producing bytes. The loss side is separate: losses() gathers
 * bits from frames, blocks and fragments, and lossesOnSave() turns them into words.
 */
#include "rtf/PlainTextWriter.h"

#include "platform/AppError.h"
#include "rtf/DocumentTurns.h"
#include "rtf/RtfCodePage.h"
#include "rtf/RtfFormat.h"
#include "rtf/RtfLoss.h"

#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// Whether text in the format looks any different from the document's own
// text: the formatting of the vocabulary in RtfFormat.h. A property set back
// to its default (bold switched on and off again) is no formatting.
bool isFormatted(const QTextCharFormat &format, const QFont &base)
{
    // Attributes the format leaves unset come from the base font, so only explicit differences
    // show: with a 12 pt base and a format that sets bold alone, family and size compare equal and
    // only bold differs.
    const QFont font = format.font().resolve(base);
    if (font.family() != base.family() || font.pointSizeF() != base.pointSizeF() || font.bold() != base.bold()
        || font.italic() != base.italic() || font.underline() != base.underline()
        || font.strikeOut() != base.strikeOut() || font.capitalization() != base.capitalization())
        return true;
    // A brush property can be present yet hold NoBrush, which paints nothing, so the style is
    // tested too.
    return (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
           || (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
           || (format.hasProperty(QTextFormat::TextUnderlineStyle)
               && format.underlineStyle() != QTextCharFormat::NoUnderline)
           || format.verticalAlignment() != QTextCharFormat::AlignNormal || format.baselineOffset() != 0
           || format.intProperty(RtfFormat::RaiseProperty) != 0;
}

bool isFormatted(const QTextBlockFormat &format)
{
    // With the vertical bits masked off, right, centred or justified text counts as formatting;
    // left or no horizontal flag is the default.
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    return (horizontal != Qt::AlignLeft && horizontal != Qt::AlignLeading && horizontal != 0)
           || format.leftMargin() != 0 || format.rightMargin() != 0 || format.topMargin() != 0
           || format.bottomMargin() != 0 || format.textIndent() != 0 || format.indent() != 0
           || (format.hasProperty(QTextFormat::LineHeightType)
               && format.lineHeightType() != QTextBlockFormat::SingleHeight)
           || !format.tabPositions().isEmpty()
           || (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush);
}

unsigned charLosses(const QTextCharFormat &format, const QFont &base)
{
    // The kinds are bits, so one fragment can report several: a bold link gives Fields and
    // CharFormatting.
    unsigned kinds = RtfLoss::None;
    if (format.isImageFormat())
        kinds |= RtfLoss::Pictures;
    if (format.isAnchor())
        kinds |= RtfLoss::Fields;
    if (format.boolProperty(RtfFormat::HiddenProperty))
        kinds |= RtfLoss::HiddenText;
    if (isFormatted(format, base))
        kinds |= RtfLoss::CharFormatting;
    return kinds;
}

unsigned blockLosses(const QTextBlock &block)
{
    unsigned kinds = RtfLoss::None;
    const QTextBlockFormat format = block.blockFormat();
    if (block.textList())
        kinds |= RtfLoss::Lists;
    if (format.pageBreakPolicy() != QTextFormat::PageBreak_Auto)
        kinds |= RtfLoss::PageBreaks;
    if (isFormatted(format))
        kinds |= RtfLoss::ParagraphFormatting;
    return kinds;
}

// Plain text's own words for the formatting it loses: all of it, where the
// RTF writer loses only a part.
const RtfLoss::Kind kAllOf[] = {RtfLoss::CharFormatting, RtfLoss::ParagraphFormatting};
// Paired with kAllOf by index: lossesOnSave() reads both with the same i, so a kind added there
// needs its text at the same place here.
constexpr const char *kAllOfText[] = {
    "formátování znaků (písmo, velikost, barva, tučné, kurzíva, podtržení...)",
    "formátování odstavců (zarovnání, odsazení, mezery, tabulátory...)",
};

} // namespace

QString PlainTextWriter::text(const QTextDocument &document)
{
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        DocumentTurns::pause();
        // The line end goes before a block, not after it, so blocks "a" and "b" give "a\nb" with
        // nothing trailing; a block that continues the paragraph is joined directly.
        if (block != document.begin() && !RtfFormat::continuesParagraph(block))
            text += u'\n';
        // A picture is a character of its own, which plain text leaves out.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat())
                text += it.fragment().text();
        }
    }
    // Must happen before write() swaps in the format's line end, so that breaks inside paragraphs
    // are converted too; left as U+2028 they would also be reported as unencodable in
    // Windows-1250.
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QByteArray PlainTextWriter::write(const QTextDocument &document)
{
    return write(document, PlainTextFormat::of(document));
}

QByteArray PlainTextWriter::write(const QTextDocument &document, const PlainTextFormat &format)
{
    // One hit is enough to refuse, so the search stops at the first.
    if (!unencodable(document, format.encoding, 1).isEmpty())
        throw AppError(QStringLiteral("Text dokumentu nelze zapsat v kódování %1.").arg(format.encodingName()));
    QString content = text(document);
    // Swapped as characters before encoding, so in UTF-16 CR and LF each become a full two-byte
    // unit.
    if (format.lineEnd != PlainTextFormat::Lf)
        content.replace(u'\n', QLatin1StringView(format.lineEndBytes()));
    switch (format.encoding) {
    case PlainTextFormat::Utf8:
        return content.toUtf8();
    case PlainTextFormat::Utf8Bom:
        return "\xEF\xBB\xBF" + content.toUtf8();
    case PlainTextFormat::Utf16Le:
    case PlainTextFormat::Utf16Be: {
        QStringEncoder encoder(format.encoding == PlainTextFormat::Utf16Le ? QStringConverter::Utf16LE
                                                                            : QStringConverter::Utf16BE,
                               QStringConverter::Flag::WriteBom);
        return encoder.encode(content);
    }
    case PlainTextFormat::Windows1250:
        break;
    }
    const RtfCodePage &page = RtfCodePage::get(1250);
    // One byte per UTF-16 unit, so the size is known in advance. The check at the top has ruled
    // out -1 from fallbackByte(), which the cast would turn into byte 0xFF.
    QByteArray bytes(content.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : std::as_const(content))
        *out++ = char(page.fallbackByte(c.unicode()));
    return bytes;
}

QString PlainTextWriter::unencodable(const QTextDocument &document, PlainTextFormat::Encoding encoding, int max)
{
    if (encoding != PlainTextFormat::Windows1250)
        return {};
    const RtfCodePage &page = RtfCodePage::get(1250);
    QStringList found;
    const QString content = text(document);
    for (qsizetype i = 0; i < content.size() && found.size() < max; ++i) {
        if (page.fallbackByte(content.at(i).unicode()) >= 0)
            continue;
        // A character beyond U+FFFF is the pair of its halves, kept together.
        const qsizetype length = content.at(i).isHighSurrogate() && i + 1 < content.size() ? 2 : 1;
        // In "a", U+1F600, "b", U+1F600 the pair at index 1 is stored and i steps over its low
        // half; the pair at index 4 is already in the list and is not added again.
        if (const QString character = content.mid(i, length); !found.contains(character))
            found << character;
        i += length - 1;
    }
    return found.join(QString());
}

unsigned PlainTextWriter::losses(const QTextDocument &document)
{
    unsigned kinds = RtfLoss::stored(document);
    const QFont base = document.defaultFont();
    // Looks only at direct children of the root frame; the text in table cells is reached by the
    // block loop below.
    for (const QTextFrame *frame : document.rootFrame()->childFrames())
        kinds |= qobject_cast<const QTextTable *>(frame) ? RtfLoss::Tables : RtfLoss::Other;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        kinds |= blockLosses(block);
        for (auto it = block.begin(); !it.atEnd(); ++it)
            kinds |= charLosses(it.fragment().charFormat(), base);
    }
    return kinds;
}

QStringList PlainTextWriter::lossesOnSave(const QTextDocument &document)
{
    unsigned kinds = losses(document);
    QStringList names;
    for (size_t i = 0; i < std::size(kAllOf); ++i) {
        if (kinds & kAllOf[i])
            names << QString::fromUtf8(kAllOfText[i]);
        // Cleared so that describe() does not name the kind a second time.
        kinds &= ~unsigned(kAllOf[i]);
    }
    return names + RtfLoss::describe(kinds);
}
