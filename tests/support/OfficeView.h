// What LibreOffice shows of a flat XML document (.fodt), line by line, for
// comparing two documents as a user of LibreOffice would see them: text,
// character and paragraph formatting, lists, tables, pictures, links,
// headers, footers, notes and tracked changes. Styles are resolved, so
// formatting stated directly or through a style reads the same.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace OfficeViewSupport {

using Props = QHash<QString, QString>;

// A length as LibreOffice writes it ("1.2cm", "0.5in", "12pt"), in twips, so
// that the same length in two units compares equal.
inline int twips(QStringView length)
{
    // The factors are twips per unit, at 1440 to the inch and 96 pixels to the inch. Both "1.27cm"
    // and "0.5in" give 720.
    static const QList<std::pair<QString, double>> units = {
        {"cm", 1440 / 2.54}, {"mm", 144 / 2.54}, {"in", 1440}, {"pt", 20}, {"pc", 240}, {"px", 15}};
    for (const auto &[unit, factor] : units) {
        if (length.endsWith(unit))
            return qRound(length.chopped(unit.size()).toDouble() * factor);
    }
    // Percentages, words and missing values also end as 0, so a caller that must tell them from a
    // zero length has to look at the text itself.
    return 0;
}

// Reads the document twice and turns it into plain lines. The first pass fills the lookup tables
// for styles, fonts, list levels and changes; the second walks the body, headers and footers and
// resolves each paragraph and span against them. Nothing changes after construction, so the
// accessors only arrange what was gathered. Two views are compared by passing their lines() to
// difference().
class OfficeView
{
public:
    // `styleNames`: each paragraph also shows its style's name and heading
    // level, each span its character style's, for formats that keep them.
    explicit OfficeView(const QByteArray &xml, bool styleNames = false)
        : m_styleNames(styleNames)
    {
        // Must come first: the content pass only looks names up, and a style, list level or change
        // not yet stored would silently read as having no formatting.
        readStyles(xml);
        readContent(xml);
    }

    // The named styles as LibreOffice reads them, a line per paragraph of
    // the body: its paragraph style, its heading level, the character styles
    // of its spans ("Heading 1 h1", "Standard cs Zvýraznění").
    QStringList styleLines() const { return m_styleLines; }

    // The definitions of the document's own styles named `names`, as
    // LibreOffice reads them: a line each with the shown names of the style
    // it is based on and of the next paragraph's style, its heading level
    // and its own formatting (what the editor keeps of it, lengths in twips).
    QStringList definitionLines(const QStringList &names) const
    {
        static const QStringList kept = {"fo:font-size", "style:font-name", "fo:font-weight", "fo:font-style",
                                         "fo:color", "style:text-underline-style", "fo:margin-left",
                                         "fo:margin-right", "fo:margin-top", "fo:margin-bottom", "fo:text-indent",
                                         "fo:text-align", "fo:line-height", "fo:keep-with-next"};
        // Turns a family/name key into the name a user sees. An undeclared style falls back to the
        // part after the slash, and the key of a family's defaults, "paragraph/", gives an empty
        // name.
        const auto shown = [&](const QString &key) {
            return key.isEmpty() ? QString() : m_displayNames.value(key, key.section('/', 1));
        };
        QStringList lines;
        for (auto it = m_named.constBegin(); it != m_named.constEnd(); ++it) {
            // Matching is by shown name, so a paragraph style and a character style of the same
            // name give a line each; the family at the start of the line tells them apart.
            if (!names.contains(it.value()))
                continue;
            // Taken straight from the style and not through resolved(), so inherited formatting
            // stays out of the line.
            const Props &props = m_styles.value(it.key());
            QString line = it.key().section('/', 0, 0) + ' ' + it.value() + " parent:" + shown(props.value("parent"))
                           + " next:" + shown(props.value("next")) + " h" + props.value("outline", "0");
            QStringList own;
            for (auto p = props.constBegin(); p != props.constEnd(); ++p) {
                // Drops the kind: "paragraph.fo:margin-left" becomes "fo:margin-left". Entries
                // without a dot, such as "parent" and "next", become empty and are skipped.
                const QString property = p.key().section('.', 1);
                if (!kept.contains(property))
                    continue;
                const int length = twips(p.value());
                // A zero from twips() counts as a length only when the text starts with 0. So
                // "0cm" is written as 0, while "bold" and "100%" stay as they are.
                own << property + '=' + (length != 0 || p.value().startsWith(u"0") ? QString::number(length) : p.value());
            }
            // A QHash has no fixed order, so the properties, and below the lines, are sorted to
            // make two documents comparable.
            own.sort();
            lines << line + ' ' + own.join(' ');
        }
        lines.sort();
        return lines;
    }

    QStringList lines() const
    {
        QStringList all = m_body;
        // The set keeps one copy of equal headers and has no order of its own; sorting makes the
        // result repeatable.
        QStringList regions(m_regions.begin(), m_regions.end());
        regions.sort();
        all += regions;
        return all;
    }

private:
    // Text in one look. An empty look marks a marker such as "[footnote]", which is printed
    // without quotes; real text cannot have one, since lookOf() always writes at least the colour
    // and the four flags.
    struct Span
    {
        QString text;
        QString look;
    };

    // Collected while the paragraph is open and turned into lines only at its end tag.
    struct Paragraph
    {
        QString head;
        QList<Span> spans;
        QStringList after; // notes inside the paragraph, shown below it
    };

    // Styles, fonts, list levels and tracked changes, wherever declared.
    void readStyles(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        // style is the key of the style whose properties are being read, and it outlives the
        // style's end tag. It must therefore be cleared wherever properties of something else
        // follow.
        QString style, listStyle, region;
        // True from the start of office:styles until office:automatic-styles begins; only styles
        // met in between count as the document's own.
        bool named = false;
        bool automatic = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isEndElement() && reader.qualifiedName() == u"office:automatic-styles")
                automatic = false;
            if (!reader.isStartElement())
                continue;
            const auto name = reader.qualifiedName();
            const auto a = reader.attributes();
            if (name == u"office:automatic-styles")
                automatic = true;
            // Stands outside the chain of conditions below, which handles the same element again
            // for its properties.
            if (name == u"style:style") {
                const QString key = a.value("style:family").toString() + '/' + a.value("style:name").toString();
                if (automatic)
                    m_automatic.insert(key);
                m_displayNames.insert(key, a.hasAttribute("style:display-name") ? a.value("style:display-name").toString()
                                                                                 : a.value("style:name").toString());
            }
            if (name == u"style:font-face") {
                // Quotes around a family name with spaces are removed, so quoted and unquoted
                // spellings compare equal.
                m_fonts.insert(a.value("style:name").toString(),
                               a.value("svg:font-family").toString().remove('\''));
            } else if (name == u"office:styles" || name == u"office:automatic-styles") {
                named = name == u"office:styles";
            } else if (name == u"style:style" || name == u"style:default-style") {
                const QString family = a.value("style:family").toString();
                // A default style has no name, so its key is just "paragraph/" or "text/". Styles
                // without a parent are linked to that key below, which makes the family's defaults
                // the root of their chain.
                style = family + '/' + a.value("style:name").toString();
                // Standard is left out, so a paragraph in it shows no style name in the content
                // lines.
                if (named && name == u"style:style" && a.value("style:name") != u"Standard")
                    m_named.insert(style, a.hasAttribute("style:display-name") ? a.value("style:display-name").toString()
                                                                               : a.value("style:name").toString());
                // Creates the entry even for a style without properties. The chain walks stop at a
                // key that is not in the table, so a missing entry would cut off its parents.
                Props &props = m_styles[style];
                if (a.hasAttribute("style:parent-style-name"))
                    props.insert("parent", family + '/' + a.value("style:parent-style-name").toString());
                else if (name == u"style:style")
                    props.insert("parent", family + '/');
                if (a.hasAttribute("style:list-style-name"))
                    props.insert("list", a.value("style:list-style-name").toString());
                if (a.hasAttribute("style:next-style-name"))
                    props.insert("next", family + '/' + a.value("style:next-style-name").toString());
                if (a.hasAttribute("style:default-outline-level"))
                    props.insert("outline", a.value("style:default-outline-level").toString());
            } else if (name.endsWith(u"-properties") && name.startsWith(u"style:") && !style.isEmpty()) {
                // The numbers are the lengths of "style:" (6) and of both affixes together (17).
                // "style:text-properties" has 21 characters, so 4 are kept: "text". Its attributes
                // are then stored as "text.fo:color" and the like.
                const QString kind = name.mid(6, name.size() - 17).toString(); // text, paragraph, table-cell...
                for (const auto &attribute : a)
                    m_styles[style].insert(kind + '.' + attribute.qualifiedName().toString(),
                                           attribute.value().toString());
            } else if (name == u"style:tab-stop" && !style.isEmpty()) {
                // The stops of a style are joined into one string in document order. A style with
                // stops of its own therefore replaces its parent's whole set when the chain is
                // resolved.
                QString &tabs = m_styles[style]["paragraph.tabs"];
                const QString type = a.value("style:type").isEmpty() ? "left" : a.value("style:type").toString();
                const QString leader = a.value("style:leader-style").isEmpty() ||
                                               a.value("style:leader-style") == u"none"
                                           ? QString()
                                           : a.value("style:leader-text").toString();
                // A left stop at 2cm adds " left@1134"; a right one with a dotted leader puts the
                // dot before the @ sign.
                tabs += QStringLiteral(" %1%2%3@%4")
                            .arg(type, leader, a.value("style:char").toString())
                            .arg(twips(a.value("style:position")));
            } else if (name == u"text:list-style") {
                listStyle = a.value("style:name").toString();
                // The levels of a list style carry text properties too, for the bullet or number.
                // Without this they would be added to the style read last.
                style.clear();
            } else if (name == u"style:page-layout" || name == u"style:master-page") {
                style.clear(); // their properties are no paragraph's or text's
            } else if (name.startsWith(u"text:list-level-style-")) {
                const QString level = a.value("text:level").toString();
                QString kind;
                if (name == u"text:list-level-style-bullet")
                    kind = "bullet " + a.value("text:bullet-char").toString();
                else if (name == u"text:list-level-style-number")
                    kind = QStringLiteral("number %1%2%3")
                               .arg(a.value("style:num-prefix").toString(), a.value("style:num-format").toString(),
                                    a.value("style:num-suffix").toString());
                else
                    kind = "image";
                // A start at 1 is the default and is not shown, so stating it or leaving it out
                // reads the same.
                if (a.hasAttribute("text:start-value") && a.value("text:start-value") != u"1")
                    kind += " from " + a.value("text:start-value").toString();
                // The key joins list style and level, as in "L1/2". Numbering such as 1. is stored
                // as "number 1.".
                m_listLevels.insert(listStyle + '/' + level, kind);
            } else if (name == u"text:changed-region") {
                region = a.value("text:id").toString();
            } else if (!region.isEmpty() &&
                       (name == u"text:deletion" || name == u"text:insertion" || name == u"text:format-change")) {
                // The kind, who and when (to the minute, as every format
                // keeps it) and a deletion's text.
                QString change = name.mid(5).toString(), text;
                // Copied because name is a view into the reader, which the next readNext()
                // invalidates.
                const auto end = name.toString();
                // Consumes the whole element up to its own end tag, so the paragraphs of deleted
                // text are not met by the outer loop.
                while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::EndElement && reader.qualifiedName() == end)) {
                    if (reader.isStartElement() && reader.qualifiedName() == u"dc:creator")
                        change += ' ' + reader.readElementText();
                    else if (reader.isStartElement() && reader.qualifiedName() == u"dc:date")
                        change += ' ' + reader.readElementText().left(16);
                    else if (reader.isStartElement() && reader.qualifiedName() == u"text:p" && !text.isEmpty())
                        text += " / ";
                    else if (reader.isCharacters() && !reader.isWhitespace())
                        text += reader.text();
                }
                // A deletion reads like "deletion User 2024-05-01T10:30: old text", with " / "
                // between its paragraphs.
                m_changes.insert(region, text.isEmpty() ? change : change + ": " + text);
                // With the id cleared, only the first change in a region is stored.
                region.clear();
            }
        }
    }

    // The name of the first of the document's own styles in a style's chain.
    QString namedStyle(const QString &family, const QString &name) const
    {
        // Starts with the style itself, so a named style returns its own name, while an automatic
        // P3 based on Heading 1 returns "Heading 1". A chain that only reaches Standard gives an
        // empty name. The limit of 20 steps ends a chain that loops.
        QString key = family + '/' + name;
        for (int guard = 0; guard < 20 && m_styles.contains(key); ++guard) {
            if (m_named.contains(key))
                return m_named.value(key);
            key = m_styles.value(key).value("parent");
        }
        return {};
    }

    // The style's properties with its parents' and its family's defaults.
    Props resolved(const QString &family, const QString &name) const
    {
        // Built with the root in front, so that when the entries are merged below, a nearer style
        // overwrites its parents. If the defaults say 10pt, Standard 12pt and P1 only bold, P1
        // resolves to 12pt bold. An undeclared name gives no properties at all, not even the
        // defaults.
        QList<const Props *> chain;
        QString key = family + '/' + name;
        for (int guard = 0; guard < 20 && m_styles.contains(key); ++guard) {
            // Pointers into the table stay valid because a const method does not change it.
            chain.prepend(&*m_styles.constFind(key));
            const QString parent = m_styles.value(key).value("parent");
            if (parent == key)
                break;
            key = parent;
        }
        Props props;
        for (const Props *p : chain)
            props.insert(*p);
        return props;
    }

    // The named style an automatic one is made from, by its shown name.
    QString lineStyle(const QString &family, const QString &name) const
    {
        // Climbs only while the style is automatic and stops at the first one that is not. Unlike
        // namedStyle() it can therefore return Standard. An automatic text style without a parent
        // leads to "text/", which has no shown name, so the result is empty.
        QString key = family + '/' + name;
        for (int guard = 0; guard < 20 && m_automatic.contains(key); ++guard)
            key = m_styles.value(key).value("parent");
        return m_automatic.contains(key) ? QString() : m_displayNames.value(key);
    }

    // A header or footer of a page style.
    static bool isRegion(QStringView name)
    {
        static const QStringList names = {"style:header", "style:header-left", "style:header-first",
                                          "style:footer", "style:footer-left", "style:footer-first"};
        return names.contains(name);
    }

    // One such character is enough to treat the whole text as Asian, for which the document states
    // a separate font and size.
    static bool isCjk(const QString &text)
    {
        for (const QChar c : text) {
            const auto script = c.script();
            if (script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana ||
                script == QChar::Script_Hangul)
                return true;
        }
        return false;
    }

    QString lookOf(const Props &p, const QString &text) const
    {
        // Styles name a declared font face; the look shows its family, or the name itself when no
        // face was declared.
        auto font = [&](const QString &key) { return m_fonts.value(p.value(key), p.value(key)); };
        // Font, size, colour and the four flags are written in a fixed order, as in "Liberation
        // Serif 12pt auto B---". What follows is added only when it differs from the plain state,
        // so leaving a property out and stating its default compare equal.
        QStringList parts;
        if (isCjk(text))
            parts << font("text.style:font-name-asian") << p.value("text.style:font-size-asian");
        else
            parts << font("text.style:font-name") << p.value("text.fo:font-size");
        const QString colour = p.value("text.fo:color").toLower();
        parts << (colour.isEmpty() ? QStringLiteral("auto") : colour);
        parts << QString("%1%2%3%4")
                     .arg(p.value("text.fo:font-weight") == u"bold" ? 'B' : '-')
                     .arg(p.value("text.fo:font-style") == u"italic" ? 'I' : '-')
                     .arg(p.value("text.style:text-underline-style", "none") != u"none" ? 'U' : '-')
                     .arg(p.value("text.style:text-line-through-style", "none") != u"none" ? 's' : '-');
        // The underline's style, type, weight and word mode are spelt out, for example
        // "ul:solid/single", as the U flag alone would hide a change from single to double.
        if (p.value("text.style:text-underline-style", "none") != u"none")
            parts << "ul:" + p.value("text.style:text-underline-style") + '/' +
                         p.value("text.style:text-underline-type", "single") +
                         (p.value("text.style:text-underline-width") == u"bold" ? "/bold" : "") +
                         (p.value("text.style:text-underline-mode") == u"skip-white-space" ? "/words" : "");
        const QString position = p.value("text.style:text-position");
        // A shift of 0% is ordinary text even when stated; "super 58%" is shown.
        if (!position.isEmpty() && !position.startsWith(u"0% "))
            parts << "pos:" + position;
        const QString background = p.value("text.fo:background-color");
        if (!background.isEmpty() && background != u"transparent")
            parts << "bg:" + background.toLower();
        if (p.value("text.text:display") == u"none")
            parts << "hidden";
        if (p.value("text.fo:font-variant") == u"small-caps")
            parts << "small-caps";
        if (const QString language = p.value("text.fo:language"); !language.isEmpty())
            parts << "lang:" + language + '-' + p.value("text.fo:country");
        if (p.value("text.fo:text-transform") == u"uppercase")
            parts << "caps";
        // These two keys are put in by readContent() and come from no style; having no kind before
        // a dot, they cannot clash with a stored attribute.
        if (p.contains("link"))
            parts << "link:" + p.value("link");
        if (p.contains("charStyle"))
            parts << "cs:" + p.value("charStyle");
        return parts.join(' ');
    }

    QString paragraphHead(const Props &p) const
    {
        QStringList parts{"p"};
        // Left and start alignment are not mentioned, and end is written as right, so equivalent
        // values read the same.
        const QString align = p.value("paragraph.fo:text-align");
        if (align == u"center" || align == u"justify")
            parts << align;
        else if (align == u"end" || align == u"right")
            parts << "right";
        const int left = twips(p.value("paragraph.fo:margin-left")), right = twips(p.value("paragraph.fo:margin-right")),
                  first = twips(p.value("paragraph.fo:text-indent"));
        // Left, right and first line in twips: a hanging indent may read "indent 720/0/-360". A
        // paragraph with three zeros shows nothing.
        if (left || right || first)
            parts << QStringLiteral("indent %1/%2/%3").arg(left).arg(right).arg(first);
        const int before = twips(p.value("paragraph.fo:margin-top")), after = twips(p.value("paragraph.fo:margin-bottom"));
        if (before || after)
            parts << QStringLiteral("space %1/%2").arg(before).arg(after);
        // A percentage is relative spacing and is kept as written, except 100%, the default. Any
        // other value is an exact height, written like "line =240"; a minimum height has its own
        // property below and reads "line >=240".
        const QString height = p.value("paragraph.fo:line-height");
        if (height.endsWith('%') && height != u"100%")
            parts << "line " + height;
        else if (!height.isEmpty() && !height.endsWith('%'))
            parts << QStringLiteral("line =%1").arg(twips(height));
        if (p.contains("paragraph.style:line-height-at-least"))
            parts << QStringLiteral("line >=%1").arg(twips(p.value("paragraph.style:line-height-at-least")));
        for (const char *key : {"paragraph.fo:break-before", "paragraph.fo:break-after"}) {
            const QString value = p.value(key);
            // The 13 characters cut off are "paragraph.fo:", which leaves "break-before:page".
            if (!value.isEmpty() && value != u"auto")
                parts << QString(key).mid(13) + ':' + value;
        }
        if (p.value("paragraph.fo:keep-together") == u"always")
            parts << "keep";
        if (p.value("paragraph.fo:keep-with-next") == u"always")
            parts << "keep-next";
        if (p.contains("paragraph.tabs"))
            parts << "tabs" + p.value("paragraph.tabs");
        return parts.join(' ');
    }

    // One forward pass with stacks for what is open: start tags push or set state, end tags pop it
    // and hand out finished lines. A branch that skips or reads an element to its end consumes the
    // end tag too, so such an element must not push anything.
    void readContent(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        QList<Props> looks;           // the open paragraph's and spans' properties
        QList<Paragraph> paragraphs;  // open paragraphs: a note's are inside another
        QStringList lists;            // list style of each open list
        QString region;               // the header or footer being read
        QStringList regionLines;
        QString note;
        QString picture, pictureKind; // the frame being read
        bool inText = false, inImage = false, inPicture = false;
        // Sends finished lines to the innermost place still open: the enclosing paragraph, else
        // the header or footer, else the body. This is how a footnote's paragraph ends up below
        // the one that refers to it.
        auto put = [&](const QStringList &lines) {
            if (!paragraphs.isEmpty())
                paragraphs.last().after += lines;
            else if (!region.isEmpty())
                regionLines += lines;
            else
                m_body += lines;
        };
        auto addText = [&](const QString &text) {
            if (paragraphs.isEmpty() || looks.isEmpty())
                return;
            QList<Span> &spans = paragraphs.last().spans;
            // The text is passed along because its script decides which font is shown.
            // Neighbouring pieces of equal look are joined, so it makes no difference how a
            // document splits its spans.
            const QString look = lookOf(looks.last(), text);
            if (!spans.isEmpty() && spans.last().look == look)
                spans.last().text += text;
            else
                spans << Span{text, look};
        };
        // Markers are never joined with text and keep the pieces on either side apart, so the
        // place of a bookmark or change in the text is compared too.
        auto marker = [&](const QString &text) {
            if (!paragraphs.isEmpty())
                paragraphs.last().spans << Span{text, QString()};
        };
        while (!reader.atEnd()) {
            reader.readNext();
            const auto name = reader.qualifiedName();
            const auto a = reader.attributes();
            if (reader.isStartElement()) {
                if (name == u"office:text") {
                    inText = true;
                } else if (isRegion(name)) {
                    // Headers and footers are declared with the page styles, outside the body; a
                    // name set here lets their content past the check for the body below.
                    region = name.mid(6).toString();
                    regionLines.clear();
                } else if (name == u"text:tracked-changes" || name == u"text:sequence-decls" ||
                           name == u"text:note-citation" || name == u"office:change-info") {
                    // Tracked changes were stored by readStyles(), and a note's own number is
                    // replaced by its marker. Read as content, they would appear twice.
                    reader.skipCurrentElement();
                } else if (!inText && region.isEmpty()) {
                    // Ignores whatever stands outside both the body and a header or footer, such
                    // as the style declarations.
                    continue;
                } else if ((name == u"text:p" || name == u"text:h") && inPicture) {
                    reader.skipCurrentElement(); // the empty text LibreOffice gives some pictures
                } else if (name == u"text:p" || name == u"text:h") {
                    Props props = resolved("paragraph", a.value("text:style-name").toString());
                    Paragraph paragraph;
                    paragraph.head = paragraphHead(props);
                    if (m_styleNames) {
                        const QString named = namedStyle("paragraph", a.value("text:style-name").toString());
                        if (!named.isEmpty())
                            paragraph.head += " style:" + named;
                        if (name == u"text:h")
                            paragraph.head += " h" + (a.hasAttribute("text:outline-level") ? a.value("text:outline-level").toString() : "1");
                    }
                    if (!lists.isEmpty()) {
                        // The number of open lists is the level, looked up in the style of the
                        // outermost one: two open lists under L1 ask for "L1/2". An undeclared
                        // level shows as "?".
                        const QString level = QString::number(lists.size());
                        const QString kind = m_listLevels.value(lists.first() + '/' + level, "?");
                        if (kind != u"number ") // a level that shows no number is no list to the eye
                            paragraph.head += QStringLiteral(" list %1 %2").arg(level, kind);
                    }
                    if (!note.isEmpty())
                        paragraph.head = "note " + note + "> " + paragraph.head;
                    // Only paragraphs that are not inside another get a style line, so notes add
                    // none, while those in table cells do.
                    if (inText && paragraphs.isEmpty())
                        m_styleLines << lineStyle("paragraph", a.value("text:style-name").toString())
                                            + (name == u"text:h" ? " h" + a.value("text:outline-level").toString() : QString());
                    paragraphs << paragraph;
                    // Pushed together with the paragraph and popped with it at the end tag; the
                    // two stacks must stay in step.
                    looks << props;
                } else if (name == u"text:list") {
                    QString listStyle = a.value("text:style-name").toString();
                    // A nested list without a style of its own takes the outermost one's. An entry
                    // is pushed even when its name is empty, because the end tag removes one.
                    lists << (lists.isEmpty() || !listStyle.isEmpty() ? listStyle : lists.first());
                } else if (name == u"text:span" || name == u"text:a") {
                    // A span starts from the look around it and overrides only what its own style
                    // chain states, so bold around italic gives both.
                    Props props = looks.isEmpty() ? Props() : looks.last();
                    if (name == u"text:a")
                        props.insert("link", a.value("xlink:href").toString());
                    if (a.hasAttribute("text:style-name"))
                        props.insert(resolved("text", a.value("text:style-name").toString()));
                    if (m_styleNames && a.hasAttribute("text:style-name")) {
                        const QString named = namedStyle("text", a.value("text:style-name").toString());
                        if (!named.isEmpty())
                            props.insert("charStyle", named);
                    }
                    if (a.hasAttribute("text:style-name")) {
                        const QString named = lineStyle("text", a.value("text:style-name").toString());
                        // Adds to the line of the body paragraph now open. A size of 1 excludes
                        // spans in notes, which would otherwise be credited to the paragraph that
                        // holds them. Consecutive spans of the same character style are named
                        // once.
                        if (!named.isEmpty() && inText && paragraphs.size() == 1 && !m_styleLines.isEmpty()
                            && !m_styleLines.last().endsWith(" cs " + named))
                            m_styleLines.last() += " cs " + named;
                    }
                    looks << props;
                } else if (name == u"text:s") {
                    // Runs of spaces are stored as a count. A missing count converts to 0 and is
                    // raised to the single space it means.
                    addText(QString(qMax(1, a.value("text:c").toInt()), ' '));
                } else if (name == u"text:tab") {
                    addText(QStringLiteral("\t"));
                } else if (name == u"text:line-break") {
                    addText(QStringLiteral("↵"));
                } else if (name == u"office:annotation") {
                    // A comment: its author and text where it stands (its
                    // date and look are the program's business).
                    QString author;
                    QStringList texts;
                    // Reads the comment to its end, so its paragraphs are not taken for the
                    // document's. readElementText() consumes the child's end tag as well, which is
                    // why only other children change the depth.
                    for (int depth = 1; depth > 0 && !reader.atEnd();) {
                        reader.readNext();
                        if (reader.isStartElement() && reader.qualifiedName() == u"dc:creator")
                            author = reader.readElementText();
                        else if (reader.isStartElement() && reader.qualifiedName() == u"text:p")
                            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
                        else if (reader.isStartElement())
                            ++depth;
                        else if (reader.isEndElement())
                            --depth;
                    }
                    marker("[comment " + author + ": " + texts.join(" / ") + "]");
                } else if (name == u"office:annotation-end") {
                    marker("[comment end]");
                } else if (name == u"text:note") {
                    // The marker goes into the referring paragraph now, while it is still the last
                    // one; the class stays set until the note ends and is put before each of its
                    // paragraphs.
                    note = a.value("text:note-class").toString();
                    marker("[" + note + "]");
                } else if (name == u"text:change-start" || name == u"text:change") {
                    // The stored description opens the marked stretch and "<]" closes it. A
                    // text:change is a single point, such as a deletion, and has no closing
                    // marker.
                    marker("[" + m_changes.value(a.value("text:change-id").toString(), "change") + ">");
                } else if (name == u"text:change-end") {
                    marker("<]");
                } else if (name == u"text:bookmark" || name == u"text:bookmark-start") {
                    marker("[bookmark " + a.value("text:name").toString() + "]");
                } else if (name == u"draw:image") {
                    inPicture = true;
                } else if (name == u"draw:frame") {
                    picture = QStringLiteral("%1x%2").arg(twips(a.value("svg:width"))).arg(twips(a.value("svg:height")));
                    // Stays "none" if the frame holds no embedded data. The marker is written at
                    // the frame's end, when the kind is known.
                    pictureKind = "none";
                } else if (name == u"office:binary-data") {
                    inImage = true;
                } else if (name == u"table:table") {
                    put({"table"});
                } else if (name == u"table:table-column") {
                    const Props props = resolved("table-column", a.value("table:style-name").toString());
                    // Repeated columns are written out one by one, so three equal columns read the
                    // same whether declared once with a count or separately.
                    const int repeat = qMax(1, a.value("table:number-columns-repeated").toInt());
                    for (int i = 0; i < repeat; ++i)
                        put({QStringLiteral("column %1").arg(twips(props.value("table-column.style:column-width")))});
                } else if (name == u"table:table-row") {
                    put({"row"});
                } else if (name == u"table:table-cell") {
                    const Props props = resolved("table-cell", a.value("table:style-name").toString());
                    QString cell = QStringLiteral("cell %1x%2")
                                       .arg(qMax(1, a.value("table:number-columns-spanned").toInt()))
                                       .arg(qMax(1, a.value("table:number-rows-spanned").toInt()));
                    const QString background = props.value("table-cell.fo:background-color");
                    if (!background.isEmpty() && background != u"transparent")
                        cell += " bg" + background.toLower();
                    QStringList borders;
                    for (const char *side : {"top", "bottom", "left", "right"}) {
                        // A side's own border wins over the one for all sides, and without either
                        // it is "none". Four equal sides are then reduced to a single entry.
                        borders << props.value(QStringLiteral("table-cell.fo:border-") + side,
                                               props.value("table-cell.fo:border", "none"));
                    }
                    borders.removeDuplicates();
                    cell += " border " + borders.join('/');
                    put({cell});
                } else if (name == u"table:covered-table-cell") {
                    put({"covered"});
                } else if (name.startsWith(u"text:") && name != u"text:soft-page-break" &&
                           name != u"text:list-item" && name != u"text:list-header" &&
                           name != u"text:note-body" && name != u"text:bookmark-end") {
                    // A field gives its element name, such as "[page-number]", and the text inside
                    // it follows as ordinary text.
                    marker("[" + name.mid(5).toString() + "]"); // fields and what else a paragraph holds
                }
            } else if (reader.isEndElement()) {
                if (name == u"office:text") {
                    inText = false;
                } else if (isRegion(name) && !region.isEmpty()) {
                    // Lines are joined into one entry so that a header is compared as a whole;
                    // page styles with the same header share one entry.
                    m_regions.insert(region + ": " + regionLines.join(" / "));
                    region.clear();
                } else if (name == u"text:p" || name == u"text:h") {
                    if (paragraphs.isEmpty())
                        continue;
                    // Taken off the stack before put() is called, otherwise the paragraph's lines
                    // would be added to the paragraph itself and lost.
                    const Paragraph paragraph = paragraphs.takeLast();
                    looks.removeLast();
                    QStringList lines{paragraph.head};
                    for (const Span &span : paragraph.spans)
                        lines << (span.look.isEmpty() ? "  " + span.text
                                                      : QStringLiteral("  \"%1\" %2").arg(span.text, span.look));
                    // The paragraph's own lines come first, then the notes gathered while it was
                    // open.
                    put(lines + paragraph.after);
                } else if (name == u"text:list") {
                    if (!lists.isEmpty())
                        lists.removeLast();
                } else if (name == u"text:span" || name == u"text:a") {
                    // The first entry belongs to the paragraph and is removed by its own end tag.
                    if (looks.size() > 1)
                        looks.removeLast();
                } else if (name == u"text:note") {
                    note.clear();
                } else if (name == u"office:binary-data") {
                    inImage = false;
                } else if (name == u"draw:image") {
                    inPicture = false;
                } else if (name == u"draw:frame") {
                    marker(QStringLiteral("[picture %1 %2]").arg(pictureKind, picture));
                } else if (name == u"table:table") {
                    put({"end table"});
                }
            } else if (reader.isCharacters() && inImage) {
                // The picture's format, from the first bytes of its data.
                const auto data = reader.text().trimmed();
                // The data is Base64 text, so the PNG and JPEG signatures are matched in their
                // encoded form.
                pictureKind = data.startsWith(u"iVBOR") ? "png" : data.startsWith(u"/9j/") ? "jpeg" : "other";
            } else if (reader.isCharacters() && !(reader.isWhitespace() && reader.text().contains('\n'))) {
                addText(reader.text().toString()); // not the indentation LibreOffice puts between elements
            }
        }
    }

    bool m_styleNames = false;
    QHash<QString, QString> m_fonts;
    // Keyed by family/name, with the family's defaults under the bare "family/". Holds each
    // style's own properties, plus its links as "parent", "next" and "list".
    QHash<QString, Props> m_styles;
    QHash<QString, QString> m_named; // family/name -> shown name, of the document's own styles
    QSet<QString> m_automatic; // family/name of the automatic styles
    // Covers automatic styles as well as named ones, by family/name key.
    QHash<QString, QString> m_displayNames;
    QStringList m_styleLines;
    // List style/level to a description of its bullet or number.
    QHash<QString, QString> m_listLevels;
    // Change id to the kind, author, time and deleted text.
    QHash<QString, QString> m_changes;
    QStringList m_body;
    QSet<QString> m_regions;
};

// The lines that differ, for a failure message that shows them all.
inline QString difference(const QStringList &ours, const QStringList &original)
{
    // Stays empty when the lists are equal, so a test can check for that and print the result
    // otherwise.
    QString out;
    for (qsizetype i = 0; i < qMax(ours.size(), original.size()); ++i) {
        const QString a = ours.value(i, "<none>"), b = original.value(i, "<none>");
        if (a != b)
            out += QStringLiteral("\n  line %1\n    original: %2\n    ours:     %3").arg(i).arg(b, a);
    }
    return out;
}

} // namespace OfficeViewSupport

using OfficeViewSupport::OfficeView;
using OfficeViewSupport::difference;
