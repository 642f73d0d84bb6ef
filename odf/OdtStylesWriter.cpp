/*
 * Builds the styles part in one forward pass of the XML writer, so whatever an earlier section
 * needs is gathered before that section is written. The kept styles and the formatted headers and
 * footers are resolved first, which fills the font set, the automatic styles and the caller's map
 * of named styles. Then come the fonts, the common styles, the automatic styles with the page
 * layout, and the master page. The master page looks the region styles up again by their
 * properties and so gets the names already written.
 */
#include "odf/OdtStylesWriter.h"

#include "archive/DocumentExtras.h"
#include "archive/StyleDefinitions.h"
#include "odf/OdfNames.h"
#include "odf/OdtParagraphPropertyWriter.h"
#include "odf/OdtPartWriter.h"
#include "odf/OdtTextPropertyWriter.h"
#include "rtf/RtfFormat.h"

#include <QHash>
#include <QSet>
#include <QTextDocument>
#include <QXmlStreamWriter>

using namespace OdfNames;

namespace {

const QString kOffice = OFFICE.toString(), kStyle = STYLE.toString(), kText = TEXT.toString(), kFo = FO.toString();

using OdtParagraphPropertyWriter::lengthOfTwips;

// The styles the document keeps as the styles part states them, the
// default paragraph style as "Standard"; their fonts go into `fonts`.
QList<OdtAutoStyle> keptStyles(const QList<StyleDefinition> &definitions, QSet<QString> &fonts)
{
    const QString defaultName = StyleDefinitions::defaultName(definitions);
    // Applied to a style's own name, its parent and its next style alike, so references to the
    // default follow its renaming: if the default is "Body", a paragraph style based on "Body"
    // gets the parent "Standard".
    const auto nameOf = [&](const QString &shown) {
        return shown == defaultName ? QStringLiteral("Standard") : OdtAutoStyle::encodedName(shown);
    };
    QList<OdtAutoStyle> styles;
    QSet<QString> written;
    for (const StyleDefinition &definition : definitions) {
        OdtAutoStyle style;
        style.family = definition.character ? QStringLiteral("text") : QStringLiteral("paragraph");
        // Only paragraph styles are renamed; a character style that shares the default's name
        // keeps its own.
        style.name = definition.character ? OdtAutoStyle::encodedName(definition.name) : nameOf(definition.name);
        // The family is part of the key, so a paragraph style and a text style may share a name.
        if (written.contains(style.family + u'/' + style.name))
            continue; // two names of one name as written: the first is the style
        written.insert(style.family + u'/' + style.name);
        // The shown name is needed only where encoding changed it; the default goes out plainly as
        // "Standard".
        if (style.name != definition.name && style.name != u"Standard")
            style.head.append(kStyle, QStringLiteral("display-name"), definition.name);
        if (!definition.parent.isEmpty())
            style.parent = definition.character ? OdtAutoStyle::encodedName(definition.parent) : nameOf(definition.parent);
        if (!definition.character && !definition.next.isEmpty())
            style.head.append(kStyle, QStringLiteral("next-style-name"), nameOf(definition.next));
        if (definition.block.headingLevel() > 0)
            style.head.append(kStyle, QStringLiteral("default-outline-level"),
                              QString::number(definition.block.headingLevel()));
        // Paragraph properties and tab stops have no place in a text style.
        if (!definition.character) {
            style.paragraph = OdtParagraphPropertyWriter::attributes(definition.block, definition.block.leftMargin(),
                                                                     definition.block.textIndent(), true);
            style.tabs = OdtParagraphPropertyWriter::tabStops(definition.block);
        }
        // Also adds the fonts it uses to the set, which the caller must have complete before it
        // writes the font faces.
        style.text = OdtTextPropertyWriter::attributes(definition.chars, fonts);
        styles.append(style);
    }
    return styles;
}

} // namespace

// Returns the style without a name, which the caller assigns. Its parent is the paragraph's named
// style, or "Standard" when it has none.
OdtAutoStyle OdtStylesWriter::keptParagraphStyle(const RegionParagraph &paragraph, NamedStyles &namedStyles)
{
    OdtAutoStyle style;
    style.family = QStringLiteral("paragraph");
    const QString named = paragraph.block.stringProperty(RtfFormat::ParagraphStyleNameProperty);
    style.parent = named.isEmpty() ? QStringLiteral("Standard") : OdtAutoStyle::encodedName(named);
    // Registers the parent so that write() declares it even if no definition was kept. Level 0
    // means no outline level, and an entry already there keeps its own level.
    if (!named.isEmpty() && !namedStyles.contains({style.family, named}))
        namedStyles.insert({style.family, named}, 0);
    style.paragraph = OdtParagraphPropertyWriter::attributes(paragraph.block, paragraph.block.leftMargin(),
                                                             paragraph.block.textIndent(), true);
    style.tabs = OdtParagraphPropertyWriter::tabStops(paragraph.block);
    return style;
}

QByteArray OdtStylesWriter::write(const QTextDocument &document, NamedStyles &named)
{
    const DocumentExtras::PageSetup page = DocumentExtras::pageSetup(document);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    OdtPartWriter::startPart(xml, QStringLiteral("document-styles"));
    const auto [family, size] = DocumentExtras::baseLook(document);
    // Starts with the base font, which the default style names below; the kept styles and the
    // formatted regions add theirs.
    QSet<QString> fonts{family};
    const QList<OdtAutoStyle> kept = keptStyles(StyleDefinitions::of(document), fonts);
    // The automatic styles of formatted headers and footers, which live in
    // this part: found once before they are written, by their properties.
    const QList<DocumentExtras::Region> regions = DocumentExtras::regions(document);
    QList<OdtAutoStyle> regionStyles;
    QHash<QString, QString> regionStyleNames; // keyOf() -> name
    // Gives a style its automatic name, the same one for equal properties. The number counts
    // paragraph and text styles together: a first paragraph style is "MP1" and a text style after
    // it "MT2".
    const auto regionStyle = [&](OdtAutoStyle style, const char *prefix) {
        // A style that adds nothing to "Standard" is not created; the empty name tells the caller
        // to write no style-name attribute.
        if (style.paragraph.isEmpty() && style.text.isEmpty() && style.tabs.isEmpty()
            && (style.parent.isEmpty() || style.parent == u"Standard"))
            return QString();
        // The key is taken while the name is still empty, so a second request with the same
        // properties finds the first style.
        const QString key = style.key();
        if (const auto it = regionStyleNames.constFind(key); it != regionStyleNames.constEnd())
            return *it;
        style.name = QString::fromLatin1(prefix) + QString::number(regionStyles.size() + 1);
        regionStyles.append(style);
        return *regionStyleNames.insert(key, style.name);
    };
    // Formatted ones state all their look, and the style they had.
    const auto paragraphStyleOf = [&](const RegionParagraph &paragraph) {
        return regionStyle(keptParagraphStyle(paragraph, named), "MP");
    };
    const auto textStyleOf = [&](const RegionRun &run) {
        OdtAutoStyle style;
        style.family = QStringLiteral("text");
        style.text = OdtTextPropertyWriter::attributes(run.format, fonts);
        return regionStyle(style, "MT");
    };
    // The names returned here are ignored; the calls matter for what they fill. Without this pass
    // the regions' fonts, parent styles and automatic styles would turn up only after their
    // sections had been written.
    for (const DocumentExtras::Region &region : regions) {
        for (const RegionParagraph &paragraph : region.formatted) {
            paragraphStyleOf(paragraph);
            for (const RegionRun &run : paragraph.runs)
                textStyleOf(run);
        }
    }
    // The font set has to be complete here, since a font added later can no longer be declared.
    OdtPartWriter::writeFontFaces(xml, fonts);
    xml.writeStartElement(kOffice, QStringLiteral("styles"));
    xml.writeStartElement(kStyle, QStringLiteral("default-style"));
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
    // An empty element takes the attributes written after it and closes itself, so the next end
    // element closes default-style. The same holds for the graphic and page layout properties
    // below.
    xml.writeEmptyElement(kStyle, QStringLiteral("text-properties"));
    xml.writeAttribute(kStyle, QStringLiteral("use-window-font-color"), QStringLiteral("true"));
    xml.writeAttribute(kStyle, QStringLiteral("font-name"), family);
    xml.writeAttribute(kFo, QStringLiteral("font-size"), OdtTextPropertyWriter::points(size));
    // OpenDocument keeps separate sizes for Asian and complex scripts; with only the first set,
    // such text would not follow the base size.
    xml.writeAttribute(kStyle, QStringLiteral("font-size-asian"), OdtTextPropertyWriter::points(size));
    xml.writeAttribute(kStyle, QStringLiteral("font-size-complex"), OdtTextPropertyWriter::points(size));
    xml.writeEndElement();
    // The styles the document keeps, then those the text names without a
    // definition kept: their names and heading levels (their formatting is
    // on the text itself).
    QSet<QString> written;
    for (const OdtAutoStyle &style : kept) {
        style.write(xml);
        written.insert(style.family + u'/' + style.name);
    }
    // The fallback styles below and region paragraphs without a named style have "Standard" as
    // their parent, so it must exist even when no default style was kept.
    if (!written.contains(QStringLiteral("paragraph/Standard"))) {
        xml.writeStartElement(kStyle, QStringLiteral("style"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Standard"));
        xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
        xml.writeEndElement();
    }
    for (auto it = named.constBegin(); it != named.constEnd(); ++it) {
        const auto &[styleFamily, name] = it.key();
        // The test uses the encoded name, as the set does; a kept definition wins over the bare
        // declaration here.
        if (OdtAutoStyle::encodedName(name) == u"Standard" || written.contains(styleFamily + u'/' + OdtAutoStyle::encodedName(name)))
            continue;
        xml.writeStartElement(kStyle, QStringLiteral("style"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), OdtAutoStyle::encodedName(name));
        xml.writeAttribute(kStyle, QStringLiteral("display-name"), name);
        xml.writeAttribute(kStyle, QStringLiteral("family"), styleFamily);
        if (styleFamily == u"paragraph")
            xml.writeAttribute(kStyle, QStringLiteral("parent-style-name"), QStringLiteral("Standard"));
        // The map's value is the heading level: 2 writes an outline level of 2, while 0 marks a
        // style that is no heading.
        if (it.value() > 0)
            xml.writeAttribute(kStyle, QStringLiteral("default-outline-level"), QString::number(it.value()));
        xml.writeEndElement();
    }
    xml.writeStartElement(kStyle, QStringLiteral("style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Graphics"));
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("graphic"));
    xml.writeEmptyElement(kStyle, QStringLiteral("graphic-properties"));
    // Anchors a frame as a character, so that it moves with the text of its line.
    xml.writeAttribute(kText, QStringLiteral("anchor-type"), QStringLiteral("as-char"));
    xml.writeAttribute(kStyle, QStringLiteral("vertical-pos"), QStringLiteral("top"));
    xml.writeAttribute(kStyle, QStringLiteral("vertical-rel"), QStringLiteral("baseline"));
    xml.writeEndElement();
    xml.writeEndElement(); // styles
    xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    // The list must be final by now: a style first found while the master page is written would be
    // named there but never defined.
    for (const OdtAutoStyle &style : std::as_const(regionStyles))
        style.write(xml);
    xml.writeStartElement(kStyle, QStringLiteral("page-layout"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("pm1"));
    // Written even when the document states no page setup, because the master page refers to "pm1"
    // in either case.
    xml.writeEmptyElement(kStyle, QStringLiteral("page-layout-properties"));
    if (page.stated) {
        xml.writeAttribute(kFo, QStringLiteral("page-width"), lengthOfTwips(page.width));
        xml.writeAttribute(kFo, QStringLiteral("page-height"), lengthOfTwips(page.height));
        // Width and height above go out as they are stored; the orientation does not swap them.
        xml.writeAttribute(kStyle, QStringLiteral("print-orientation"), page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        xml.writeAttribute(kFo, QStringLiteral("margin-top"), lengthOfTwips(page.top));
        xml.writeAttribute(kFo, QStringLiteral("margin-bottom"), lengthOfTwips(page.bottom));
        xml.writeAttribute(kFo, QStringLiteral("margin-left"), lengthOfTwips(page.left));
        xml.writeAttribute(kFo, QStringLiteral("margin-right"), lengthOfTwips(page.right));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(kOffice, QStringLiteral("master-styles"));
    xml.writeStartElement(kStyle, QStringLiteral("master-page"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Standard"));
    xml.writeAttribute(kStyle, QStringLiteral("page-layout-name"), QStringLiteral("pm1"));
    using DocumentExtras::RegionKind;
    static constexpr std::pair<RegionKind, const char *> kRegions[] = {
        {RegionKind::Header, "header"},           {RegionKind::HeaderLeft, "header-left"},
        {RegionKind::HeaderFirst, "header-first"}, {RegionKind::Footer, "footer"},
        {RegionKind::FooterLeft, "footer-left"},   {RegionKind::FooterFirst, "footer-first"},
    };
    // The table sets the order of the elements, whatever order the document keeps its regions in.
    for (const auto &[kind, name] : kRegions) {
        for (const DocumentExtras::Region &region : regions) {
            if (region.kind != kind)
                continue;
            xml.writeStartElement(kStyle, QString::fromLatin1(name));
            // Formatted paragraphs take precedence over the plain text. A region with neither is
            // treated as one empty line of text.
            const QList<RegionParagraph> paragraphs =
                !region.formatted.isEmpty() ? region.formatted
                                            : FormattedRegions::plain(region.paragraphs.isEmpty() ? QStringList{QString()}
                                                                                                  : region.paragraphs);
            for (const RegionParagraph &paragraph : paragraphs) {
                xml.writeStartElement(kText, QStringLiteral("p"));
                // For formatted regions this finds the names given in the first pass, since equal
                // properties make equal keys.
                if (const QString style = paragraphStyleOf(paragraph); !style.isEmpty())
                    xml.writeAttribute(kText, QStringLiteral("style-name"), style);
                for (const RegionRun &run : paragraph.runs) {
                    const QString style = textStyleOf(run);
                    if (!style.isEmpty()) {
                        xml.writeStartElement(kText, QStringLiteral("span"));
                        xml.writeAttribute(kText, QStringLiteral("style-name"), style);
                    }
                    // The text is cut at the marks and a field goes before each piece but the
                    // first: "Page # of #", with # as the mark, gives "Page ", " of " and an empty
                    // piece, so two fields.
                    const QStringList pieces = run.text.split(QChar(DocumentExtras::PageNumberMark));
                    for (qsizetype i = 0; i < pieces.size(); ++i) {
                        if (i > 0) {
                            xml.writeStartElement(kText, QStringLiteral("page-number"));
                            xml.writeAttribute(kText, QStringLiteral("select-page"), QStringLiteral("current"));
                            // Only a stored value for the field; a program that lays out the pages
                            // replaces it with the real number.
                            xml.writeCharacters(QStringLiteral("1"));
                            xml.writeEndElement();
                        }
                        OdtPartWriter::writeText(xml, pieces.at(i));
                    }
                    if (!style.isEmpty())
                        xml.writeEndElement();
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
            // Only the first region of a kind is written, so a repeated one cannot produce a
            // second element of that name.
            break;
        }
    }
    // Also closes the elements still open, among them the master page and master-styles.
    xml.writeEndDocument();
    return bytes;
}
