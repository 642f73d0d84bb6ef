/*
 * Packs a list of styles into one dynamic property of the QTextDocument and unpacks it again.
 * store() writes each style as a list of seven values, and of() reads them back by position.
 * defaultName() searches a list already at hand and touches no document.
 */
#include "archive/StyleDefinitions.h"

#include "rtf/RtfFormat.h"

#include <QTextDocument>
#include <QVariant>

namespace {

constexpr const char *kProperty = RtfFormat::PackageStylesProperty;

// The positions in a stored entry, in the order store() lists its values; changing one means
// changing the other. FieldCount stays last, so that it is their number.
enum Field { Character, IsDefault, Name, Parent, Next, Block, Chars, FieldCount };

} // namespace

namespace StyleDefinitions {

QList<StyleDefinition> of(const QTextDocument &document)
{
    QList<StyleDefinition> styles;
    for (const QVariant &entry : document.property(kProperty).toList()) {
        const QVariantList fields = entry.toList();
        // at() below needs every position present, so an entry of another length is passed over.
        if (fields.size() != FieldCount)
            continue;
        StyleDefinition style;
        style.character = fields.at(Character).toBool();
        style.isDefault = fields.at(IsDefault).toBool();
        style.name = fields.at(Name).toString();
        style.parent = fields.at(Parent).toString();
        style.next = fields.at(Next).toString();
        style.block = fields.at(Block).value<QTextFormat>().toBlockFormat();
        style.chars = fields.at(Chars).value<QTextFormat>().toCharFormat();
        styles.append(style);
    }
    return styles;
}

void store(QTextDocument &document, const QList<StyleDefinition> &styles)
{
    QVariantList list;
    for (const StyleDefinition &style : styles) {
        list.append(QVariant(QVariantList{style.character, style.isDefault, style.name, style.parent, style.next,
                                          QVariant::fromValue<QTextFormat>(style.block),
                                          QVariant::fromValue<QTextFormat>(style.chars)}));
    }
    // Setting an invalid QVariant removes a dynamic property, so an empty list leaves nothing
    // behind.
    document.setProperty(kProperty, list.isEmpty() ? QVariant() : QVariant(list));
}

QString defaultName(const QList<StyleDefinition> &styles)
{
    for (const StyleDefinition &style : styles) {
        if (style.isDefault && !style.character)
            return style.name;
    }
    return {};
}

} // namespace StyleDefinitions
