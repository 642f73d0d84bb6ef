/*
 * Turns the w:style elements of a styles part into a hash by id in one pass over the XML, and at
 * the end of that pass builds the list of definitions the document keeps. Each style is stored as
 * it states itself, without what it inherits. The inherited look is worked out when chars() or
 * block() is asked for it, by following basedOn up to the document's defaults. So read() comes
 * first, and circularStyle() can be asked before any chain is followed.
 */
#include "docx/DocxStyleReader.h"

#include "archive/PackageXml.h"
#include "docx/DocxNames.h"
#include "docx/DocxProperties.h"
#include "rtf/RtfFormat.h"

#include <QSet>

#include <vector>

using namespace DocxNames;

namespace {

// Word's own styles are named in lower case ("heading 1"), which it shows,
// as other programs name theirs, capitalised.
QString shownName(QStringView name)
{
    QString shown = name.toString();
    if (!shown.isEmpty() && shown.at(0).isLower())
        shown[0] = shown.at(0).toUpper();
    return shown;
}

} // namespace

void DocxStyleReader::read(PackageXml &xml, unsigned &losses)
{
    QStringList order;
    while (xml.next()) {
        if (!xml.isStart())
            continue;
        if (xml.is(W, u"rPrDefault")) {
            while (xml.next() && !(xml.isEnd() && xml.is(W, u"rPrDefault"))) {
                if (xml.isStart() && xml.is(W, u"rPr"))
                    DocxProperties::readChars(xml, m_defaultChars, losses);
            }
        } else if (xml.is(W, u"pPrDefault")) {
            while (xml.next() && !(xml.isEnd() && xml.is(W, u"pPrDefault"))) {
                if (xml.isStart() && xml.is(W, u"pPr"))
                    DocxProperties::readBlock(xml, m_defaultBlock, losses);
            }
        } else if (xml.is(W, u"style")) {
            const QString id = xml.attribute(W, u"styleId").toString();
            const bool paragraph = xml.attribute(W, u"type") == u"paragraph";
            if (paragraph && DocxProperties::isOn(xml) && xml.attribute(W, u"default") == u"1")
                m_defaultParagraphStyle = id;
            Style style;
            style.name = id;
            const QStringView type = xml.attribute(W, u"type");
            // Points at literals, which outlive the reader's own text. Styles of other types get
            // an empty family: they stay in the hash for lookups, but keep() leaves them out.
            style.family = type == u"paragraph" ? u"paragraph" : type == u"character" ? u"character" : QStringView();
            const int depth = xml.depth();
            while (xml.next() && !(xml.isEnd() && xml.depth() == depth)) {
                if (!xml.isStart())
                    continue;
                // The table elements at the end of this chain are skipped whole, because a
                // w:tblStylePr holds run and paragraph properties of its own that would otherwise
                // be read as the style's.
                if (xml.is(W, u"basedOn"))
                    style.basedOn = xml.attribute(W, u"val").toString();
                else if (xml.is(W, u"next"))
                    style.next = xml.attribute(W, u"val").toString();
                else if (xml.is(W, u"name"))
                    style.name = shownName(xml.attribute(W, u"val"));
                else if (xml.is(W, u"rPr"))
                    DocxProperties::readChars(xml, style.chars, losses);
                else if (xml.is(W, u"pPr"))
                    DocxProperties::readBlock(xml, style.block, losses, nullptr, nullptr, &style.numId, &style.level);
                else if (xml.is(W, u"tblPr") || xml.is(W, u"tblStylePr") || xml.is(W, u"tcPr") || xml.is(W, u"trPr"))
                    xml.skipElement();
            }
            // A repeated id keeps its first place in the order, while the last definition read
            // replaces the earlier one.
            if (!m_styles.contains(id))
                order << id;
            m_styles.insert(id, style);
        }
    }
    keep(order);
}

// Walks up from each style with a fresh set of the ids passed. With A based on B and B on A, a
// walk from A holds {A}, then {A, B}, and meeting A again returns A. A parent that is not in the
// part has an empty basedOn, which ends the walk.
QString DocxStyleReader::circularStyle() const
{
    for (auto it = m_styles.constBegin(); it != m_styles.constEnd(); ++it) {
        QSet<QString> seen{it.key()};
        for (QString parent = it->basedOn; !parent.isEmpty(); parent = m_styles.value(parent).basedOn) {
            if (seen.contains(parent))
                return it.key();
            seen.insert(parent);
        }
    }
    return {};
}

// Runs after the whole part is read, because parent and next are given by id and may name a style
// that comes later. A reference to an unknown id becomes an empty name.
void DocxStyleReader::keep(const QStringList &order)
{
    QList<StyleDefinition> kept;
    for (const QString &id : order) {
        const Style &s = m_styles[id];
        if (s.family.isEmpty())
            continue;
        StyleDefinition definition;
        definition.character = s.family == u"character";
        definition.isDefault = !definition.character && id == m_defaultParagraphStyle;
        definition.name = s.name;
        definition.parent = nameOf(s.basedOn);
        definition.next = s.next == id ? QString() : nameOf(s.next);
        definition.block = s.block;
        // The outline level counts from 0 and the heading level from 1, so level 0 becomes heading
        // 1. The property is moved, not copied, so the definition states the level once.
        if (s.block.hasProperty(RtfFormat::OutlineLevelProperty)) {
            definition.block.setHeadingLevel(s.block.intProperty(RtfFormat::OutlineLevelProperty) + 1);
            definition.block.clearProperty(RtfFormat::OutlineLevelProperty);
        }
        definition.chars = s.chars;
        kept.append(definition);
    }
    m_definitions = kept;
}

const DocxStyleReader::Style *DocxStyleReader::style(const QString &id) const
{
    const auto it = m_styles.constFind(id);
    return it == m_styles.constEnd() ? nullptr : &*it;
}

QString DocxStyleReader::nameOf(const QString &id) const
{
    const Style *s = style(id);
    return s ? s->name : QString();
}

// Resolves the parent first and merges the style's own properties over it, so the nearest style
// wins. Results are cached by id, and an unknown id is cached as the plain defaults. The recursion
// has no limit of its own, so it needs chains that end.
QTextCharFormat DocxStyleReader::chars(const QString &id)
{
    const auto cached = m_resolvedChars.constFind(id);
    if (cached != m_resolvedChars.constEnd())
        return *cached;
    QTextCharFormat format;
    const Style *s = style(id);
    if (!s)
        format = m_defaultChars;
    else
        format = s->basedOn.isEmpty() ? m_defaultChars : chars(s->basedOn);
    if (s)
        format.merge(s->chars);
    m_resolvedChars.insert(id, format);
    return format;
}

// Collects the chain upwards and merges it in reverse. The numbering id and level are settled
// apart, so one may come from a parent and the other from the style itself. Where no style states
// them the caller's values stay as they were, so they must be set beforehand.
QTextBlockFormat DocxStyleReader::block(const QString &id, int *numId, int *level) const
{
    std::vector<const Style *> chain;
    // The bound of 64 also ends a chain that loops.
    for (const Style *s = style(id); s && chain.size() < 64; s = style(s->basedOn))
        chain.push_back(s);
    QTextBlockFormat format = m_defaultBlock;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        format.merge((*it)->block);
        if ((*it)->numId >= 0)
            *numId = (*it)->numId;
        if ((*it)->level >= 0)
            *level = (*it)->level;
    }
    return format;
}
