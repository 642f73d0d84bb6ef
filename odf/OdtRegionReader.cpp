/*
 * Both overloads of paragraphs() run one loop in read(), which walks from the current element's
 * start to the end at the same depth. Text, spaces, tabs, breaks and page marks go through one
 * helper, which appends to the last paragraph and, when styles are given, to a run with the look
 * in force. That look is the top of a stack: the paragraph's own at the bottom, one more for each
 * open span.
 */
#include "odf/OdtRegionReader.h"

#include "archive/PackageXml.h"
#include "odf/OdfNames.h"
#include "rtf/RtfFormat.h"

using namespace OdfNames;

QStringList OdtRegionReader::paragraphs(PackageXml &xml, bool &formatted, DocumentExtras::KeptComment *comment)
{
    return read(xml, formatted, comment, nullptr, nullptr);
}

QStringList OdtRegionReader::paragraphs(PackageXml &xml, bool &formatted, const Looks &looks,
                                        QList<RegionParagraph> &withFormats)
{
    return read(xml, formatted, nullptr, &looks, &withFormats);
}

QStringList OdtRegionReader::read(PackageXml &xml, bool &formatted, DocumentExtras::KeptComment *comment,
                                  const Looks *looks, QList<RegionParagraph> *withFormats)
{
    QStringList paragraphs;
    const int depth = xml.depth();
    int paragraphDepth = 0;
    // The looks of the paragraph and the spans open in it, by their depth.
    std::vector<std::pair<int, QTextCharFormat>> spans;
    // Text before the first paragraph is dropped. Neighbouring pieces of equal look join into one
    // run, so "a", a tab and "b" under one span give a single run "a\tb".
    const auto add = [&](const QString &text) {
        if (paragraphs.isEmpty())
            return;
        paragraphs.last() += text;
        if (!withFormats || withFormats->isEmpty() || spans.empty())
            return;
        QList<RegionRun> &runs = withFormats->last().runs;
        if (!runs.isEmpty() && runs.last().format == spans.back().second)
            runs.last().text += text;
        else
            runs.append({text, spans.back().second});
    };
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        // A look ends with the element that brought it, so text after a nested span goes back to
        // the outer look.
        if (xml.isEnd() && !spans.empty() && spans.back().first == xml.depth())
            spans.pop_back();
        if (xml.isStart() && xml.is(TEXT, u"span")) {
            if (!looks)
                formatted = true;
            else if (!spans.empty()) {
                // A span starts from the look around it and overrides only what its own style
                // sets.
                QTextCharFormat look = spans.back().second;
                look.merge(looks->chars(QStringLiteral("text"), xml.attribute(TEXT, u"style-name").toString()));
                formatted |= !FormattedRegions::keepsAll(look);
                spans.emplace_back(xml.depth(), look);
            }
        }
        // Only direct children describe the comment itself; the continue keeps their text out of
        // its paragraphs.
        if (comment && xml.isStart() && xml.depth() == depth + 1) {
            if (xml.is(DC, u"creator")) {
                comment->author = xml.elementText();
                continue;
            } else if (xml.is(META, u"creator-initials")) {
                comment->initials = xml.elementText();
                continue;
            } else if (xml.is(DC, u"date")) {
                comment->date = QDateTime::fromString(xml.elementText(), Qt::ISODate);
                continue;
            }
        }
        if (xml.isStart() && (xml.is(TEXT, u"p") || xml.is(TEXT, u"h"))) {
            paragraphs << QString();
            paragraphDepth = xml.depth();
            if (looks && withFormats) {
                const QString style = xml.attribute(TEXT, u"style-name").toString();
                withFormats->append({looks->paragraph(style), {}});
                if (const QString name = looks->styleName(style); !name.isEmpty())
                    withFormats->last().block.setProperty(RtfFormat::ParagraphStyleNameProperty, name);
                // The paragraph's own look becomes the new bottom of the stack, under its spans.
                spans.clear();
                spans.emplace_back(xml.depth(), looks->chars(QStringLiteral("paragraph"), style));
                formatted |= !FormattedRegions::keepsAll(withFormats->last().block)
                             || !FormattedRegions::keepsAll(spans.back().second);
            }
        } else if (xml.isStart() && xml.is(TEXT, u"s")) {
            // A missing or unreadable count reads as 0 and becomes one space; 5000 becomes 1000,
            // so a file cannot ask for a huge string.
            add(QString(std::clamp(xml.attribute(TEXT, u"c").toInt(), 1, 1000), u' '));
        } else if (xml.isStart() && xml.is(TEXT, u"tab")) {
            add(QStringLiteral("\t"));
        } else if (xml.isStart() && xml.is(TEXT, u"line-break")) {
            add(QString(QChar::LineSeparator));
        } else if (xml.isStart() && xml.is(TEXT, u"page-number")) {
            add(QString(QChar(DocumentExtras::PageNumberMark)));
            // The number stored inside the field must not follow the mark as ordinary text.
            xml.skipElement();
        } else if (xml.isStart() && (xml.is(TEXT, u"note-citation") || xml.is(OFFICE, u"annotation"))) {
            xml.skipElement();
        } else if (xml.isText() && paragraphDepth > 0 && !paragraphs.isEmpty()) {
            add(xml.text().toString());
        }
    }
    return paragraphs;
}
