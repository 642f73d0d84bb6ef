// Our RTF against the programs people open it with: LibreOffice, pandoc and
// unrtf read what we write, and we read what LibreOffice and pandoc write.
// The tools come from the test set-up (scripts/packages-test.txt); a missing
// tool fails the suite instead of skipping it.
#include "RtfTestSupport.h"
#include "support/ExternalTool.h"

#include "rtf/RtfFile.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace RtfTest;

namespace {

// ---- the documents ---------------------------------------------------------

struct Case
{
    // Becomes the row name in casesData(), so it is what a failing test prints. Files on disk are
    // named by the case's position in the list, not by this text.
    const char *name;
    // Fills an empty document. It runs once in initTestCase() to write the file and again in each
    // data-driven test to build the expected value, so it must give the same result on every call.
    std::function<void(QTextDocument &)> make;
    bool astral; // pandoc 2.17 cannot read characters beyond U+FFFF from any RTF
};

// Flags are letters looked up one by one, so their order does not matter: "bius" and "suib" give
// the same look, and a letter other than b, i, u and s has no effect. Without a colour the default
// QColor is invalid, that is, no colour was chosen.
Look look(const QString &family, int size, QColor colour = {}, const QString &flags = {}, int charSet = -1)
{
    Look l;
    l.family = family;
    l.size = size;
    l.colour = colour;
    l.bold = flags.contains('b');
    l.italic = flags.contains('i');
    l.underline = flags.contains('u');
    l.strikeOut = flags.contains('s');
    l.charSet = charSet;
    return l;
}

const Look kPlain = look("Arial", 12);

// Built on the first call and shared afterwards. The position in this list ties everything
// together: case 2 is saved as case2.rtf, converted to fodt/case2.fodt and then to
// lo-rtf/case2.rtf, and the tests get 2 as their index column.
const QList<Case> &cases()
{
    static const QList<Case> all = {
        {"formatting",
         [](QTextDocument &d) {
             // The spaces around the styled words belong to the plain runs, so the span comparison
             // also shows whether a reader moved a space into a neighbouring run. The second
             // paragraph changes font, size and colour, then has a tab and a line break (U+2028)
             // that must stay inside the paragraph.
             DocumentBuilder(d)
                 .paragraph()
                 .run("Příliš ", kPlain)
                 .run("žluťoučký", look("Arial", 12, {}, "b"))
                 .run(" kůň ", kPlain)
                 .run("úpěl", look("Arial", 12, {}, "i"))
                 .run(" ďábelské ", kPlain)
                 .run("ódy", look("Arial", 12, {}, "u"))
                 .run(" a ", kPlain)
                 .run("škrtl", look("Arial", 12, {}, "s"))
                 .run(" vše ", kPlain)
                 .run("naráz", look("Arial", 12, {}, "bius"))
                 .paragraph()
                 .run("Velké červené ", look("Times New Roman", 20, QColor("#c00000")))
                 .run("malé modré", look("DejaVu Sans", 9, QColor("#0000ff"), "b"))
                 .run(" tab\tzde", kPlain)
                 .run("\u2028nový řádek", kPlain);
         },
         false},
        {"alignment and empty paragraphs",
         [](QTextDocument &d) {
             // The second paragraph has no run at all. describe() still writes a "paragraph" line
             // for it, so losing it fails the LibreOffice comparisons, while flagMarkup() drops
             // empty lines and does not notice it.
             DocumentBuilder(d)
                 .paragraph(Qt::AlignHCenter).run("Nadpis uprostřed", look("Arial", 16, {}, "b"))
                 .paragraph()
                 .paragraph(Qt::AlignRight).run("Vpravo", kPlain)
                 .paragraph(Qt::AlignJustify).run("Do bloku zarovnaný text odstavce.", kPlain)
                 .paragraph().run("Vlevo", kPlain);
         },
         false},
        {"special characters",
         [](QTextDocument &d) {
             // Braces and the backslash are RTF's own syntax and have to come through as text. The
             // bold "123" follows a format change directly: written as \b123, the digits would be
             // read as the control word's parameter and disappear from the text.
             DocumentBuilder(d)
                 .paragraph()
                 .run("Závorky {a} \\ zpětné lomítko, 2024", kPlain)
                 .run("123", look("Arial", 12, {}, "b"))
                 .run(" €100\u00A0Kč „uvozovky“", kPlain)
                 .paragraph()
                 .run("Привет мир", look("Arial", 12, {}, {}, 204))
                 .run(" Ελληνικά", kPlain);
         },
         false},
        {"beyond the basic plane",
         [](QTextDocument &d) {
             DocumentBuilder(d).paragraph().run("Smajlík 😀 a klíč 𝄞 konec", kPlain);
         },
         true},
    };
    return all;
}

// ---- one comparable description of a document ------------------------------

struct Span
{
    QString text;
    QString family;
    // Kept as text because both sources give the same spelling: QString::number(12.0) is "12", and
    // "12pt" from the flat XML is "12" once the unit is removed. Half sizes agree too, as "10.5".
    QString size;
    // Stays "auto" when the source sets no text colour, so a missing colour and an explicit black
    // count as different.
    QString colour = QStringLiteral("auto");
    QString flags;

    // Everything but the text. describe() uses it both as the key for joining neighbouring spans
    // and as the printed half of the line, so a field added to Span is compared only if it is
    // added here.
    QString look() const { return family + ' ' + size + ' ' + colour + ' ' + flags; }
};

struct Paragraph
{
    QString alignment;
    QList<Span> spans;
};

// Turns the paragraphs into lines that can be compared and read in a failure: one for each
// paragraph, followed by one for each stretch of text with a single look. A paragraph without text
// still gives its first line.
QStringList describe(const QList<Paragraph> &paragraphs)
{
    QStringList lines;
    for (const Paragraph &paragraph : paragraphs) {
        lines << QStringLiteral("paragraph %1").arg(paragraph.alignment);
        QList<Span> merged;
        for (const Span &span : paragraph.spans) {
            // Empty spans are dropped before the comparison with the last one, otherwise an empty
            // span of another look would split two that belong together.
            if (span.text.isEmpty())
                continue;
            // Programs cut text into spans where they like, so only a change of look counts.
            // "Velké " and "červené " in the same font, size and colour become one line, "Velké
            // červené ".
            if (!merged.isEmpty() && merged.last().look() == span.look())
                merged.last().text += span.text;
            else
                merged << span;
        }
        for (const Span &span : merged)
            lines << QStringLiteral("  \"%1\" %2").arg(visible(span.text), span.look());
    }
    return lines;
}

// The four places are fixed: bold and underlined is "b-u-", nothing is "----". flagMarkup() tests
// for exactly "----", and collectInlines() overwrites letters by position, so order and length
// must not change.
QString flagsOf(bool b, bool i, bool u, bool s)
{
    return QString(b ? "b" : "-") + (i ? "i" : "-") + (u ? "u" : "-") + (s ? "s" : "-");
}

QList<Paragraph> paragraphsOf(const QTextDocument &document)
{
    QList<Paragraph> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph paragraph;
        paragraph.alignment = alignmentName(block.blockFormat().alignment());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            Span span;
            span.text = it.fragment().text();
            // value(0) gives an empty string when the format names no family, so such a fragment
            // is compared with an empty family instead of failing here.
            span.family = format.fontFamilies().toStringList().value(0);
            span.size = QString::number(format.fontPointSize());
            // A format without a foreground has no brush, and its colour would come out as black.
            // The test leaves "auto" in place for it, while a colour that was set becomes a
            // lower-case name such as "#c00000".
            if (format.foreground().style() != Qt::NoBrush)
                span.colour = format.foreground().color().name();
            // Weights from DemiBold up count as bold, so a reader that sets a somewhat different
            // heavy weight still agrees.
            span.flags = flagsOf(format.fontWeight() >= QFont::DemiBold, format.fontItalic(),
                                 format.fontUnderline(), format.fontStrikeOut());
            paragraph.spans << span;
        }
        paragraphs << paragraph;
    }
    return paragraphs;
}

// Text with the four flags only, as {flags|text} groups; white space (tabs
// and no-break spaces too) is collapsed and never carries flags, paragraphs and line breaks are lines
// and empty lines are dropped. What tools without fonts and colours keep.
QString flagMarkup(const QString &text, const QList<QString> &flags)
{
    // The caller must pass one flags entry for each UTF-16 unit of the text, line ends included,
    // because both are read with the same index below. A shorter list would be read past its end.
    QStringList lines;
    QString line;
    QString open;
    bool space = false;
    // Closes an open group and forgets a pending space, so white space at the end of a paragraph
    // never reaches the next one. Lines that are empty after trimming are not stored.
    auto endLine = [&] {
        if (!open.isEmpty())
            line += '}';
        open.clear();
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
        line.clear();
        space = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Must come before the white space test: isSpace() is true for these characters as well,
        // and a paragraph or line break would then shrink to a single space.
        if (c == '\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            endLine();
            continue;
        }
        // White space is only noted here and written as one space when the next visible character
        // arrives, so its length and its own flags are lost on purpose.
        if (c.isSpace()) {
            space = true;
            continue;
        }
        const QString f = flags.at(i) == "----" ? QString() : flags.at(i);
        // A space ends the group even when the flags stay the same, so it does not matter whether
        // a tool made the space itself bold. Bold "ab cd" goes like this: at "c" the group is
        // closed, the space written and a new group opened, giving "{b---|ab} {b---|cd}".
        if (f != open || space) {
            if (!open.isEmpty())
                line += '}';
            if (space)
                line += ' ';
            if (!f.isEmpty())
                line += '{' + f + '|';
            open = f;
            space = false;
        }
        line += c;
    }
    endLine();
    return lines.join('\n');
}

// Collects the document's text with one flags entry per UTF-16 unit and leaves the layout to the
// overload above.
QString flagMarkup(const QTextDocument &document)
{
    QString text;
    QList<QString> flags;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QString f = flagsOf(format.fontWeight() >= QFont::DemiBold, format.fontItalic(),
                                      format.fontUnderline(), format.fontStrikeOut());
            text += it.fragment().text();
            for (qsizetype i = 0; i < it.fragment().text().size(); ++i)
                flags << f;
        }
        // The paragraph's line end needs its own flags entry, or all flags after it would be
        // shifted by one character.
        text += '\n';
        flags << QString();
    }
    return flagMarkup(text, flags);
}

// ---- LibreOffice's flat XML -------------------------------------------------

QList<Paragraph> paragraphsOfFodt(const QByteArray &xml)
{
    using Props = QHash<QString, QString>;
    struct Style
    {
        // Name of the style this one builds on, empty at the top of a chain. props holds only what
        // the style itself sets, and resolved() adds what is inherited.
        QString parent;
        Props props;
    };
    QHash<QString, QString> fontFamilies;
    QHash<QString, Style> styles;
    Props defaults;

    // First pass: fonts and styles, wherever they are declared.
    {
        QXmlStreamReader reader(xml);
        QString current;
        // True while the reader is inside the default style for paragraphs. Its properties go to
        // defaults, the base that resolved() starts from.
        bool inDefault = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isEndElement() && reader.qualifiedName() == u"style:default-style")
                inDefault = false;
            if (!reader.isStartElement())
                continue;
            const auto name = reader.qualifiedName();
            const auto attributes = reader.attributes();
            if (name == u"style:font-face") {
                // A family name with spaces is quoted in this attribute: 'Times New Roman' has to
                // lose its quotes to equal the name Qt reports.
                QString family = attributes.value("svg:font-family").toString();
                family.remove('\'');
                fontFamilies.insert(attributes.value("style:name").toString(), family);
            } else if (name == u"style:default-style") {
                // Default styles of other families, such as graphics, are not used. Clearing
                // current as well keeps their properties from being added to the named style read
                // before them.
                inDefault = attributes.value("style:family") == u"paragraph";
                current.clear();
            } else if (name == u"style:style") {
                inDefault = false;
                current = attributes.value("style:name").toString();
                styles[current].parent = attributes.value("style:parent-style-name").toString();
            } else if (name == u"style:text-properties" || name == u"style:paragraph-properties") {
                // Text and paragraph properties share one map, keyed by the qualified attribute
                // name. That is how a single lookup later yields both fo:text-align and
                // fo:font-size.
                for (const auto &attribute : attributes) {
                    if (inDefault)
                        defaults.insert(attribute.qualifiedName().toString(), attribute.value().toString());
                    else if (!current.isEmpty())
                        styles[current].props.insert(attribute.qualifiedName().toString(), attribute.value().toString());
                }
            }
        }
    }
    // Gives the properties in force for a style: the defaults, then each ancestor from the top
    // down, then the style itself, with later values replacing earlier ones. A name that is not
    // declared yields just the defaults.
    auto resolved = [&](const QString &styleName) {
        QList<const Props *> chain;
        QString name = styleName;
        // The limit of 20 steps ends the walk if styles name each other as parents. Since
        // contains() is checked first, styles[name] never adds an entry here, and the pointers
        // kept in the chain stay valid.
        for (int guard = 0; guard < 20 && styles.contains(name); ++guard) {
            chain.prepend(&styles[name].props);
            name = styles[name].parent;
        }
        Props props = defaults;
        for (const Props *p : chain)
            props.insert(*p);
        return props;
    };
    auto spanOf = [&](const Props &props) {
        Span span;
        // Styles refer to a font by its declared name, which can differ from the family. If no
        // declaration is found, the name itself is taken as the family.
        span.family = fontFamilies.value(props.value("style:font-name"), props.value("style:font-name"));
        QString size = props.value("fo:font-size");
        size.remove("pt");
        span.size = size;
        if (props.contains("fo:color"))
            span.colour = props.value("fo:color").toLower();
        // For line styles a missing attribute means off just as "none" does, and any other value,
        // such as solid or wave, means on. The kind of line is not compared here.
        auto on = [&](const char *key) {
            const QString value = props.value(key);
            return !value.isEmpty() && value != "none" && value != "normal";
        };
        span.flags = flagsOf(props.value("fo:font-weight") == "bold", props.value("fo:font-style") == "italic",
                             on("style:text-underline-style"), on("style:text-line-through-style"));
        return span;
    };

    QList<Paragraph> paragraphs;
    QXmlStreamReader reader(xml);
    QList<Props> stack; // the properties of the open paragraph and spans
    // Paragraphs also occur outside office:text, for instance in the headers and footers of page
    // styles. They must not be counted as body text.
    bool inText = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const auto name = reader.qualifiedName();
        if (reader.isStartElement()) {
            if (name == u"office:text")
                inText = true;
            if (!inText)
                continue;
            const QString styleName = reader.attributes().value("text:style-name").toString();
            if (name == u"text:p" || name == u"text:h") {
                const Props props = resolved(styleName);
                const QString align = props.value("fo:text-align");
                Paragraph paragraph;
                // These marks are compared as text with what alignmentName() returns for our
                // document, so they have to be spelled the same. Left and start alignment, and no
                // alignment at all, give the empty string.
                paragraph.alignment = align == "center"                  ? "<c>"
                                      : align == "end" || align == "right" ? "<r>"
                                      : align == "justify"                 ? "<j>"
                                                                           : "";
                paragraphs << paragraph;
                stack = {props};
            } else if (name == u"text:span") {
                Props props = stack.isEmpty() ? Props() : stack.last();
                props.insert(resolved(styleName));
                stack << props;
            } else if (!stack.isEmpty() && !paragraphs.isEmpty()) {
                // The flat XML writes these characters as elements. text:s stands for text:c
                // spaces; without the count, toInt() gives 0 and qMax() makes it one space. Other
                // elements leave the text empty and add no span.
                QString text;
                if (name == u"text:s")
                    text = QString(qMax(1, reader.attributes().value("text:c").toInt()), ' ');
                else if (name == u"text:tab")
                    text = "\t";
                else if (name == u"text:line-break")
                    text = QString(QChar::LineSeparator);
                if (!text.isEmpty()) {
                    Span span = spanOf(stack.last());
                    span.text = text;
                    paragraphs.last().spans << span;
                }
            }
        } else if (reader.isEndElement()) {
            if (name == u"office:text")
                inText = false;
            // Each span pushed one entry and takes it off again here. The size check keeps the
            // bottom entry, the paragraph's own properties, for the text that follows the span.
            if ((name == u"text:span") && stack.size() > 1)
                stack.removeLast();
            // With the stack empty, the line breaks and indentation between paragraphs are ignored
            // by the branch for characters below.
            if (name == u"text:p" || name == u"text:h")
                stack.clear();
        } else if (reader.isCharacters() && inText && !stack.isEmpty() && !paragraphs.isEmpty()) {
            Span span = spanOf(stack.last());
            span.text = reader.text().toString();
            paragraphs.last().spans << span;
        }
    }
    return paragraphs;
}

// ---- pandoc's JSON ----------------------------------------------------------

void collectInlines(const QJsonArray &inlines, const QString &flags, QString &text, QList<QString> &flagList)
{
    // Walks pandoc's nested inlines and appends to text and flagList in step. The flags come from
    // the enclosing elements, so each level passes down its own copy.
    for (const QJsonValue &value : inlines) {
        const QJsonObject inl = value.toObject();
        const QString type = inl.value("t").toString();
        auto add = [&](const QString &s) {
            text += s;
            for (qsizetype i = 0; i < s.size(); ++i)
                flagList << flags;
        };
        // Descends with one more flag set. Strong around Emph goes from "----" to "b---" to
        // "bi--"; the caller's flags are untouched, so text after the element is plain again.
        auto with = [&](int position) {
            QString f = flags;
            f[position] = QString("bius").at(position);
            collectInlines(inl.value("c").toArray(), f, text, flagList);
        };
        // What "c" holds depends on the type: a string for Str, a list of inlines for Strong and
        // its like, and for Span a pair of attributes and inlines, hence at(1). A type without a
        // branch here adds nothing, so its text would be absent from the markup.
        if (type == "Str")
            add(inl.value("c").toString());
        else if (type == "Space" || type == "SoftBreak")
            add(" ");
        else if (type == "LineBreak")
            add(QString(QChar::LineSeparator));
        else if (type == "Strong")
            with(0);
        else if (type == "Emph")
            with(1);
        else if (type == "Underline")
            with(2);
        else if (type == "Strikeout")
            with(3);
        else if (type == "Span")
            collectInlines(inl.value("c").toArray().at(1).toArray(), flags, text, flagList);
    }
}

QString flagMarkupOfPandoc(const QByteArray &json)
{
    QString text;
    QList<QString> flags;
    // Output that is not valid JSON gives an empty object and no blocks, so the result is an empty
    // string, which cannot match a document with text.
    for (const QJsonValue &block : QJsonDocument::fromJson(json).object().value("blocks").toArray()) {
        const QJsonObject object = block.toObject();
        const QString type = object.value("t").toString();
        if (type == "Para" || type == "Plain")
            collectInlines(object.value("c").toArray(), "----", text, flags);
        // Written for every block, also for one whose type is not read, so that neighbouring
        // paragraphs never run together. flagMarkup() removes the empty lines this leaves.
        text += '\n';
        flags << QString();
    }
    return flagMarkup(text, flags);
}

// Formatting beyond the runs' look, for the trip through LibreOffice: lengths
// are whole tenths of an inch, which LibreOffice stores exactly.
void makeFormatted(QTextDocument &d)
{
    QTextBlockFormat indented, spaced, exactly, breakBefore, tabs;
    // An inch has 1440 twips, so a tenth is 144: the left margin of 720 is 0.5 inch, the right one
    // of 288 is 0.2, and the first line hangs out by 0.1. New lengths should be multiples of 144
    // too.
    indented.setLeftMargin(RtfFormat::pixelsOfTwips(720));
    indented.setRightMargin(RtfFormat::pixelsOfTwips(288));
    indented.setTextIndent(RtfFormat::pixelsOfTwips(-144));
    spaced.setTopMargin(RtfFormat::pixelsOfTwips(144));
    spaced.setBottomMargin(RtfFormat::pixelsOfTwips(288));
    spaced.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    exactly.setLineHeight(RtfFormat::pixelsOfTwips(432), QTextBlockFormat::FixedHeight);
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    breakBefore.setAlignment(Qt::AlignJustify);
    tabs.setTabPositions({QTextOption::Tab(RtfFormat::pixelsOfTwips(1440), QTextOption::LeftTab),
                          QTextOption::Tab(RtfFormat::pixelsOfTwips(2880), QTextOption::RightTab),
                          QTextOption::Tab(RtfFormat::pixelsOfTwips(4320), QTextOption::CenterTab)});
    Look wave = kPlain, dotted = kPlain, up = kPlain, down = kPlain, marked = kPlain, link = kPlain, half = kPlain;
    wave.underlineStyle = QTextCharFormat::WaveUnderline;
    dotted.underlineStyle = QTextCharFormat::DotLine;
    up.vertical = QTextCharFormat::AlignSuperScript;
    down.vertical = QTextCharFormat::AlignSubScript;
    marked.background = QColor("#ffff00");
    link.link = QStringLiteral("https://example.cz/stranka");
    // RTF counts font sizes in half points, so 10.5 is written as 21. A reader or writer that
    // rounds to whole points would fail on this run.
    half.size = 10.5;
    DocumentBuilder(d)
        .paragraph(indented).run("Odsazený ", kPlain).run("vlnka", wave).run(" tečky", dotted)
        .paragraph(spaced).run("m", kPlain).run("2", up).run(" H", kPlain).run("2", down).run("O ", kPlain)
        .run("zvýrazněno", marked)
        .paragraph(exactly).run("Odkaz ", kPlain).run("na stránku", link).run(" a půl bodu", half)
        .paragraph(breakBefore).run("Na nové stránce", kPlain)
        .paragraph(tabs).run("a\tb\tc", kPlain);
    // Page size and margins travel as a document property holding the RTF control words
    // themselves. formattingSurvivesLibreOffice() searches for these four words, so a change here
    // needs the same change there.
    d.setProperty(RtfFormat::PageSetupProperty, QByteArray("\\paperw11906\\paperh16838\\margl1701\\margr1134"));
}

// Pictures as they come in: a PNG at a goal size, a JPEG at its own size and
// a PNG stretched, inside a link. LibreOffice writes a size as a whole
// percentage of the picture's own, so the sizes here are such.
void makePictures(QTextDocument &d)
{
    // Goal sizes are in twips, 15 to a pixel at 96 dpi. The first PNG, 40x20, is shown at 1500/15
    // by 750/15 = 100x50, or 250 percent. The last, 64x64, becomes 96x128, or 150 by 200 percent.
    // The JPEG has no goal size and stays 30x60.
    RtfFile::load("{\\rtf1 Logo {\\pict\\pngblip\\picw40\\pich20\\picwgoal1500\\pichgoal750 "
                      + imageBytes("PNG", 40, 20).toHex() + "} a fotka {\\pict\\jpegblip\\picw30\\pich60 "
                      + imageBytes("JPEG", 30, 60).toHex() + "}\\par {\\field{\\*\\fldinst HYPERLINK \"https://example.cz\"}"
                      "{\\fldrslt {\\pict\\pngblip\\picw64\\pich64\\picwgoal1440\\pichgoal1920 "
                      + imageBytes("PNG", 64, 64).toHex() + "}}}\\par}",
                  d);
}

// A picture's kind and size, without the bytes, which LibreOffice may
// encode anew.
QStringList pictureShapes(const QTextDocument &document)
{
    // Takes out the number before the last word of each entry, so "100x50 1234 shown" becomes
    // "100x50 shown". The dollar sign ties the match to the end and leaves the size alone.
    return pictures(document).replaceInStrings(QRegularExpression(" \\d+ (shown|box)$"), " \\1");
}

// What the trip must keep: each paragraph's format, and each run's text with
// underline style, raised or lowered, background, size and link.
QStringList formattingOf(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Written for every block, including one without text, so a paragraph that is lost or
        // added shifts the list and fails the comparison.
        lines << alignmentName(block.blockFormat().alignment()) + describeParagraph(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Fragments are not joined here as they are in describe(). If the trip leaves a format
            // difference that splits a run, the result has one more line even where this line's
            // own fields are equal.
            lines << QStringLiteral("  \"%1\" ul%2 va%3 bg%4 %5pt %6")
                         .arg(it.fragment().text())
                         .arg(int(format.underlineStyle()))
                         .arg(int(format.verticalAlignment()))
                         .arg(format.background().style() == Qt::NoBrush ? QStringLiteral("none")
                                                                          : format.background().color().name())
                         .arg(format.fontPointSize())
                         .arg(format.isAnchor() ? format.anchorHref() : QString());
        }
    }
    return lines;
}

// A file with what the editor keeps without showing it: a header and a
// footer in fonts and colours of their own, a footnote, a bookmark, date and
// page fields, tracked changes and a destination nobody knows.
const QByteArray kKeptRtf =
    "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}{\\f1\\froman\\fcharset238 Times New Roman;}"
    "{\\f2\\fmodern\\fcharset238 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "{\\*\\revtbl {Unknown;}{Jan Nov\\'e1k;}}\r\n"
    "\\paperw11906\\paperh16838\\margl1134\\margr1134\\titlepg\r\n"
    "{\\header \\pard\\plain\\f1\\fs20\\cf1 Hlavi\\'e8ka str\\'e1nky\\par}\r\n"
    "{\\headerf \\pard\\plain\\f2\\fs20\\cf2 Prvn\\'ed strana\\par}\r\n"
    "{\\footer \\pard\\plain\\f2\\fs16\\cf2 Pati\\'e8ka\\par}\r\n"
    "{\\*\\mojedest tajn\\'e9}\r\n"
    "\\pard\\plain\\f0\\fs24 Text{\\super\\chftn}{\\footnote \\pard\\plain\\f1\\fs20\\cf1{\\super\\chftn} Pozn\\'e1mka pod \\'e8arou.}"
    " dal\\'9a\\'ed {\\*\\bkmkstart zalozka}ozna\\'e8en\\'e9{\\*\\bkmkend zalozka} slovo.\\par\r\n"
    "Dnes je {\\field{\\*\\fldinst DATE \\\\@ \"d.M.yyyy\"}{\\fldrslt 1.2.2024}} a strana {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}"
    "{\\*\\jinadest x}.\\par\r\n"
    "Vlo\\'9eeno {\\revised\\revauth1\\revdttm1234567 nov\\'e9} a {\\deleted\\revauthdel1\\revdttmdel1234567\\f2\\cf1 smazan\\'e9} konec.\\par\r\n"
    "}\r\n";

// What LibreOffice read from a file, beyond the runs' look: the text of the
// page styles' headers and footers and of the body, in order, with notes,
// bookmarks, fields and tracked changes as the elements that hold them, and
// each piece of text with the font and colour it is shown in.
QStringList keptContentOfFodt(const QByteArray &xml)
{
    using Props = QHash<QString, QString>;
    // Same shape as in paragraphsOfFodt(), but only text properties are collected and default
    // styles are left out, because this comparison needs just font and colour.
    struct Style
    {
        QString parent;
        Props props;
    };
    QHash<QString, QString> fontFamilies;
    QHash<QString, Style> styles;
    {
        QXmlStreamReader reader(xml);
        QString current;
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            const auto attributes = reader.attributes();
            if (reader.qualifiedName() == u"style:font-face") {
                QString family = attributes.value("svg:font-family").toString();
                fontFamilies.insert(attributes.value("style:name").toString(), family.remove('\''));
            } else if (reader.qualifiedName() == u"style:style") {
                current = attributes.value("style:name").toString();
                styles[current].parent = attributes.value("style:parent-style-name").toString();
            } else if (reader.qualifiedName() == u"style:text-properties" && !current.isEmpty()) {
                for (const auto &attribute : attributes)
                    styles[current].props.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            }
        }
    }
    // Lays a style chain over the properties of the enclosing element, passed by value. With an
    // empty or undeclared name they come back unchanged, so an element without a style keeps the
    // look around it.
    const auto resolve = [&](QString name, Props props) {
        QList<const Props *> chain;
        for (int guard = 0; guard < 20 && styles.contains(name); ++guard) {
            chain.prepend(&styles[name].props);
            name = styles[name].parent;
        }
        for (const Props *p : chain)
            props.insert(*p);
        return props;
    };

    // These elements style or space the text, or depend on the layout, and get no line of their
    // own. Text within them is still listed, with their look applied.
    static const QStringList skipped = {"span", "s", "tab", "soft-page-break", "sequence-decls", "sequence-decl",
                                        "line-break", "a", "bookmark-ref"};
    QStringList lines;
    QXmlStreamReader reader(xml);
    // Starts with one empty entry so that last() is valid for the outermost element. After that,
    // each element inside the wanted parts has exactly one entry.
    QList<Props> looks{Props()};
    int inside = 0; // within master styles or the body
    while (!reader.atEnd()) {
        reader.readNext();
        // The name without its prefix, unlike the qualified names in the pass above, so "body"
        // matches office:body and the output reads "<date>" instead of "<text:date>".
        const QString name = reader.name().toString();
        if (reader.isStartElement()) {
            if (name == "master-styles" || name == "body")
                ++inside;
            if (!inside)
                continue;
            const auto attributes = reader.attributes();
            // Must come before the test for skipped names. The end of every element takes an entry
            // off, so a skipped one that pushed none would leave the rest of the text with the
            // wrong look.
            looks << resolve(attributes.value("text:style-name").toString(), looks.last());
            if (skipped.contains(name) || name == "master-styles" || name == "body")
                continue;
            QString line = '<' + name;
            // The attributes that tell similar elements apart: a bookmark becomes "<bookmark-start
            // zalozka>", and a note shows its class.
            for (const char *attribute : {"text:name", "text:note-class", "style:name"}) {
                if (attributes.hasAttribute(attribute))
                    line += ' ' + attributes.value(attribute).toString();
            }
            lines << line + '>';
        } else if (reader.isEndElement()) {
            if (!inside)
                continue;
            // The mirror image of the start: there the counter goes up before the push, here the
            // entry comes off before the counter goes down, so master-styles and body themselves
            // are balanced too.
            looks.removeLast();
            if (name == "master-styles" || name == "body")
                --inside;
        } else if (reader.isCharacters() && inside && !reader.text().trimmed().isEmpty()) {
            const Props &look = looks.last();
            // Each piece of text gets its own line and pieces are not joined. White space is
            // simplified, so line breaks in the XML do not matter. Without a colour the line ends
            // after the font.
            lines << QStringLiteral("  \"%1\" %2 %3")
                         .arg(reader.text().toString().simplified(),
                              fontFamilies.value(look.value("style:font-name"), look.value("style:font-name")),
                              look.value("fo:color"));
        }
    }
    return lines;
}

} // namespace

// Qt Test calls initTestCase() first and runs each slot once for every row of its _data slot. All
// LibreOffice work is done up front and its tests only read the resulting files; pandoc and unrtf
// are started by the tests themselves.
class TestRtfInterop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void libreOfficeReadsOurs_data() { casesData(); }
    void libreOfficeReadsOurs();
    void pandocReadsOurs_data() { casesData(); }
    void pandocReadsOurs();
    void unrtfReadsOurs_data() { casesData(); }
    void unrtfReadsOurs();
    void weReadLibreOffice_data() { casesData(); }
    void weReadLibreOffice();
    void weReadPandoc();
    void formattingSurvivesLibreOffice();
    void picturesSurviveLibreOffice();
    void keptThroughOpenAndSave();

private:
    void casesData();
    QString ours(int index) const { return m_dir.filePath(QStringLiteral("case%1.rtf").arg(index)); }

    // Holds everything the suite writes, LibreOffice's profile included, and is removed together
    // with the test object.
    QTemporaryDir m_dir;
    QString m_pandoc, m_unrtf, m_soffice;
};

// A failed check here makes Qt Test skip all the test functions, so they can rely on the three
// program paths and on the converted cases being there.
void TestRtfInterop::initTestCase()
{
    m_pandoc = QStandardPaths::findExecutable("pandoc");
    m_unrtf = QStandardPaths::findExecutable("unrtf");
    m_soffice = QStandardPaths::findExecutable("soffice");
    QVERIFY2(!m_pandoc.isEmpty(), "pandoc not found: install the packages in scripts/packages-test.txt");
    QVERIFY2(!m_unrtf.isEmpty(), "unrtf not found: install the packages in scripts/packages-test.txt");
    QVERIFY2(!m_soffice.isEmpty(), "soffice (LibreOffice) not found: install the packages in scripts/packages-test.txt");
    QVERIFY(m_dir.isValid());

    QStringList files;
    for (int i = 0; i < cases().size(); ++i) {
        QTextDocument document;
        cases().at(i).make(document);
        TestFiles::write(ours(i), RtfFile::save(document));
        files << ours(i);
    }
    QTextDocument formatted;
    makeFormatted(formatted);
    TestFiles::write(m_dir.filePath("formatted.rtf"), RtfFile::save(formatted));
    files << m_dir.filePath("formatted.rtf");
    QTextDocument pictured;
    makePictures(pictured);
    TestFiles::write(m_dir.filePath("pictures.rtf"), RtfFile::save(pictured));
    files << m_dir.filePath("pictures.rtf");
    QTextDocument kept;
    RtfFile::load(kKeptRtf, kept);
    // The original bytes and our saved version are both converted, because
    // keptThroughOpenAndSave() compares what LibreOffice makes of each.
    TestFiles::write(m_dir.filePath("kept.rtf"), kKeptRtf);
    TestFiles::write(m_dir.filePath("kept-saved.rtf"), RtfFile::save(kept));
    files << m_dir.filePath("kept.rtf") << m_dir.filePath("kept-saved.rtf");

    // LibreOffice converts everything in two calls, with a profile of its own
    // so that parallel runs do not meet: our RTF to flat XML, then that XML
    // back to LibreOffice's own RTF.
    const QString profile = "-env:UserInstallation=" + QUrl::fromLocalFile(m_dir.filePath("lo-profile")).toString();
    // LibreOffice keeps the base name and changes the extension, so case0.rtf arrives as
    // fodt/case0.fodt. The names built below and in the tests depend on that.
    ExternalTool::run(m_soffice, QStringList{"--headless", profile, "--convert-to", "fodt", "--outdir", m_dir.filePath("fodt")} + files, 180000);
    QStringList fodts;
    for (int i = 0; i < cases().size(); ++i) {
        const QString fodt = m_dir.filePath(QStringLiteral("fodt/case%1.fodt").arg(i));
        QVERIFY2(QFile::exists(fodt), qPrintable("LibreOffice wrote no " + fodt));
        fodts << fodt;
    }
    // The two kept files are not sent back to RTF, since their test compares the flat XML. The
    // results for formatted and pictures are checked in their own tests, which need the RTF header
    // at the start.
    fodts << m_dir.filePath("fodt/formatted.fodt") << m_dir.filePath("fodt/pictures.fodt");
    ExternalTool::run(m_soffice, QStringList{"--headless", profile, "--convert-to", "rtf", "--outdir", m_dir.filePath("lo-rtf")} + fodts, 180000);
}

void TestRtfInterop::casesData()
{
    // One row for each case, carrying only its index. The tests fetch it, build the document again
    // and find the files by number.
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases().at(i).name) << i;
}

void TestRtfInterop::libreOfficeReadsOurs()
{
    QFETCH(int, index);
    QTextDocument document;
    cases().at(index).make(document);
    // This XML was made in initTestCase() from the RTF we saved. The expected side comes from a
    // newly built document, not from reading our own file, so an error shared by our writer and
    // reader cannot hide.
    const QByteArray fodt = TestFiles::contents(m_dir.filePath(QStringLiteral("fodt/case%1.fodt").arg(index)));
    QVERIFY(!fodt.isEmpty());
    QCOMPARE(describe(paragraphsOfFodt(fodt)), describe(paragraphsOf(document)));
}

void TestRtfInterop::pandocReadsOurs()
{
    QFETCH(int, index);
    // Skips only the row for this case; the others still run.
    if (cases().at(index).astral)
        QSKIP("pandoc 2.17 turns every surrogate pair in RTF into two replacement characters");
    QTextDocument document;
    cases().at(index).make(document);
    const QByteArray json = ExternalTool::run(m_pandoc, {"-f", "rtf", "-t", "json", ours(index)}).output;
    QVERIFY(!json.isEmpty());
    // pandoc's output is compared by text and the four flags only, so fonts, sizes, colours and
    // alignment are left to the LibreOffice tests.
    QCOMPARE(flagMarkupOfPandoc(json), flagMarkup(document));
}

void TestRtfInterop::unrtfReadsOurs()
{
    QFETCH(int, index);
    QTextDocument document;
    cases().at(index).make(document);
    const QByteArray html = ExternalTool::run(m_unrtf, {"--html", ours(index)}).output;
    // Checks that unrtf produced a page at all, so a failed run is reported here and not as a
    // difference in text.
    QVERIFY(html.contains("<body>"));
    QTextDocument fromHtml;
    // Qt's HTML import turns unrtf's markup into a document, so both sides go through the same
    // flagMarkup().
    fromHtml.setHtml(QString::fromUtf8(html));
    QCOMPARE(flagMarkup(fromHtml), flagMarkup(document));
}

void TestRtfInterop::weReadLibreOffice()
{
    QFETCH(int, index);
    QTextDocument document;
    cases().at(index).make(document);
    // This RTF was written by LibreOffice from the flat XML, which came from our file. A failure
    // here can therefore start in our writer; libreOfficeReadsOurs() for the same case tells which
    // half is at fault.
    const QByteArray rtf = TestFiles::contents(m_dir.filePath(QStringLiteral("lo-rtf/case%1.rtf").arg(index)));
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QTextDocument back;
    RtfFile::load(rtf, back);
    QCOMPARE(describe(paragraphsOf(back)), describe(paragraphsOf(document)));
}

void TestRtfInterop::weReadPandoc()
{
    const QString markdown = m_dir.filePath("pandoc.md");
    // The backslash before the line end is a hard line break in pandoc's Markdown and must arrive
    // as a break within the paragraph, shown as ↵ below. The strong text around an emphasis must
    // give both flags on one word.
    TestFiles::write(markdown, "Příliš **žluťoučký** *kůň* ~~úpěl~~ [ďábelské]{.underline} ódy 😀 €\\\n"
                               "nový řádek\n\nDruhý **_odstavec_**.\n");
    // With -s pandoc writes a complete document. Without it there would be only a fragment,
    // lacking the {\rtf1 header that the next check looks for.
    const QByteArray rtf = ExternalTool::run(m_pandoc, {"-f", "markdown", "-t", "rtf", "-s", markdown}).output;
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QTextDocument document;
    RtfFile::load(rtf, document);
    QCOMPARE(markup(document), QStringLiteral("Příliš {b|žluťoučký} {i|kůň} {s|úpěl} {u|ďábelské} ódy 😀 €↵nový řádek\n"
                                              "Druhý {bi|odstavec}."));
}

// Ours to LibreOffice's own format, back to RTF by LibreOffice, and read by
// us: every paragraph and run format we write must make the whole trip.
void TestRtfInterop::formattingSurvivesLibreOffice()
{
    QTextDocument document;
    makeFormatted(document);
    const QByteArray rtf = TestFiles::contents(m_dir.filePath("lo-rtf/formatted.rtf"));
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QTextDocument back;
    RtfFile::load(rtf, back);
    // Prints both lists in full, ours after the separator, because QCOMPARE names only the first
    // entry that differs.
    if (formattingOf(back) != formattingOf(document))
        qDebug().noquote() << formattingOf(back).join("\n") << "\n----\n" << formattingOf(document).join("\n");
    QCOMPARE(formattingOf(back), formattingOf(document));
    const QByteArray page = back.property(RtfFormat::PageSetupProperty).toByteArray();
    // Looks for single words instead of comparing the whole property, as LibreOffice may write
    // more page settings or put them in another order.
    for (const char *word : {"\\paperw11906", "\\paperh16838", "\\margl1701", "\\margr1134"})
        QVERIFY2(page.contains(word), page.constData());
}

// Ours to LibreOffice and back: as many pictures, of the same kinds and sizes.
void TestRtfInterop::picturesSurviveLibreOffice()
{
    QTextDocument document;
    makePictures(document);
    // Checks the starting document against fixed sizes first. If loading lost the pictures, the
    // comparison at the end could otherwise pass with two equally wrong lists.
    QCOMPARE(pictureShapes(document), QStringList({"\\pngblip 100x50 shown", "\\jpegblip 30x60 shown",
                                                   "\\pngblip 96x128 shown"}));
    const QByteArray rtf = TestFiles::contents(m_dir.filePath("lo-rtf/pictures.rtf"));
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QTextDocument back;
    RtfFile::load(rtf, back);
    QCOMPARE(pictureShapes(back), pictureShapes(document));
}

// A file opened and saved with no edits reads in LibreOffice as the
// original does: headers, footers, notes, bookmarks, fields, tracked changes.
void TestRtfInterop::keptThroughOpenAndSave()
{
    const QStringList original = keptContentOfFodt(TestFiles::contents(m_dir.filePath("fodt/kept.fodt")));
    const QStringList saved = keptContentOfFodt(TestFiles::contents(m_dir.filePath("fodt/kept-saved.fodt")));
    // Makes sure LibreOffice saw the notes, fields and changes in the original at all. Two lists
    // that both lack them would be equal and prove nothing.
    for (const char *expected : {"\"Hlavička stránky\" Times New Roman #ff0000", "\"Patička\" Courier New #0000ff",
                                 "\"Poznámka pod čarou.\" Times New Roman #ff0000", "<bookmark-start zalozka>",
                                 "<page-number>", "<date>", "<deletion>", "\"smazané\" Courier New #ff0000"})
        QVERIFY2(original.join('\n').contains(QString::fromUtf8(expected)), qPrintable(original.join('\n')));
    if (saved != original)
        qDebug().noquote() << saved.join('\n') << "\n----\n" << original.join('\n');
    QCOMPARE(saved, original);
}

// Supplies main() with the application object that fonts and text documents need. The moc file
// follows because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRtfInterop)
#include "tst_rtfinterop.moc"
