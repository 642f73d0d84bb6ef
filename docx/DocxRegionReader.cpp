/*
 * Flattens the paragraphs inside one XML element into plain strings and, on request, into parallel
 * runs that keep their formatting. A single loop walks the start and end tags without recursion;
 * what it must remember between tags sits in locals: the look of the current run, the stack of
 * open fields and whether a deletion is open. Text goes through one helper that feeds both
 * results, so that they stay in step. The order of the branches matters: field tags are handled
 * before the test for hidden text, since they are what ends the hiding.
 */
#include "docx/DocxRegionReader.h"

#include "archive/DocumentExtras.h"
#include "archive/PackageXml.h"
#include "docx/DocxNames.h"
#include "docx/DocxProperties.h"
#include "rtf/RtfFormat.h"

#include <vector>

using namespace DocxNames;

namespace {

// Compares the first word only: " PAGE \* MERGEFORMAT " matches, "PAGEREF x" does not. An empty
// instruction splits into one empty word, so first() still has something to return.
bool isPageField(QStringView instruction)
{
    return instruction.trimmed().split(u' ').first() == u"PAGE";
}

} // namespace

QStringList DocxRegionReader::paragraphs(PackageXml &xml, bool &formatted, QList<RegionParagraph> *withFormats,
                                         const std::function<QString(const QString &)> &styleName)
{
    static constexpr const char16_t *kFormats[] = {u"b", u"i", u"u", u"color", u"highlight", u"strike",
                                                   u"dstrike", u"vertAlign", u"shd", u"caps", u"smallCaps"};
    QStringList paragraphs;
    QTextCharFormat look; // of the current run
    unsigned losses = 0; // what a header or note has beyond its text is told by `formatted`
    // Needs a paragraph to exist, as last() on an empty list is undefined; the loop passes over
    // content before the first one. Neighbouring runs of equal look are joined: "Hel" and "lo"
    // become one run "Hello".
    const auto add = [&](const QString &text) {
        paragraphs.last() += text;
        if (!withFormats || withFormats->isEmpty())
            return;
        QList<RegionRun> &runs = withFormats->last().runs;
        if (!runs.isEmpty() && runs.last().format == look)
            runs.last().text += text;
        else
            runs.append({text, look});
    };
    const int depth = xml.depth();
    bool inDeleted = false;
    // Fields: the page number's stands as the mark, the shown result of others as text.
    struct Field
    {
        QString instruction;
        bool inResult = false;
    };
    std::vector<Field> fields;
    int pageField = 0; // depth of the fldSimple giving the page number, 0 when none
    // Each open field must have reached its result, not just the innermost: the result of a field
    // nested in another's instruction stays hidden.
    const auto shown = [&] {
        return pageField == 0
               && std::all_of(fields.begin(), fields.end(),
                              [](const Field &f) { return f.inResult && !isPageField(f.instruction); });
    };
    while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
        if (xml.isEnd() && xml.is(W, u"del"))
            inDeleted = false;
        if (xml.isEnd() && xml.depth() == pageField)
            pageField = 0;
        if (!xml.isStart() || xml.namespaceUri() != W)
            continue;
        const QStringView name = xml.name();
        const auto among = [&](const auto &names) {
            return std::any_of(std::begin(names), std::end(names), [&](const char16_t *f) { return name == f; });
        };
        // With the formats kept, what they do not keep is told where they are read.
        if (!withFormats && among(kFormats) && DocxProperties::isOn(xml))
            formatted = true;
        else if (!withFormats && name == u"jc" && xml.attribute(W, u"val") != u"left" && xml.attribute(W, u"val") != u"start")
            formatted = true;
        if (name == u"p") {
            paragraphs << QString();
            look = QTextCharFormat();
            if (withFormats)
                withFormats->append(RegionParagraph());
        } else if (withFormats && !withFormats->isEmpty() && name == u"pPr") {
            QTextBlockFormat &block = withFormats->last().block;
            QString style;
            DocxProperties::readBlock(xml, block, losses, nullptr, &style);
            if (const QString name = styleName && !style.isEmpty() ? styleName(style) : QString(); !name.isEmpty())
                block.setProperty(RtfFormat::ParagraphStyleNameProperty, name);
            if (!FormattedRegions::keepsAll(block))
                formatted = true;
        } else if (withFormats && name == u"r") {
            // A run without rPr must not inherit the look of the run before it.
            look = QTextCharFormat();
        } else if (withFormats && name == u"rPr") {
            DocxProperties::readChars(xml, look, losses);
            if (!FormattedRegions::keepsAll(look))
                formatted = true;
        } else if (paragraphs.isEmpty()) {
            continue;
        } else if (name == u"fldSimple" && isPageField(xml.attribute(W, u"instr"))) {
            add(QChar(DocumentExtras::PageNumberMark));
            // Hides the number cached inside the field, so that the text gets the mark and not a
            // "3" after it; the end tag at this depth lifts the hiding.
            pageField = xml.depth();
        } else if (name == u"fldChar") {
            const QStringView type = xml.attribute(W, u"fldCharType");
            if (type == u"begin") {
                fields.push_back(Field());
            } else if (type == u"separate" && !fields.empty()) {
                fields.back().inResult = true;
                if (isPageField(fields.back().instruction))
                    add(QChar(DocumentExtras::PageNumberMark));
            } else if (type == u"end" && !fields.empty()) {
                fields.pop_back();
            }
        } else if (name == u"instrText") {
            const QString instruction = xml.elementText();
            // An instruction may be split over several runs, as " PA" and "GE ", so the pieces are
            // joined here and judged at the separator.
            if (!fields.empty())
                fields.back().instruction += instruction;
        } else if (!shown()) {
            continue;
        } else if (name == u"t") {
            add(xml.elementText());
        } else if (name == u"tab") {
            add(QStringLiteral("\t"));
        } else if (name == u"br" || name == u"cr") {
            add(QString(QChar::LineSeparator));
        } else if (name == u"del") {
            inDeleted = true;
        } else if (name == u"delText" || inDeleted) {
            xml.skipElement();
        }
    }
    return paragraphs;
}
