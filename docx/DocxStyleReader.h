// A WordprocessingML styles part: the styles by id, the formats each gives
// with its ancestors' over the document's defaults, and the paragraph and
// character styles kept on the document (see StyleDefinitions).
#pragma once

#include "archive/StyleDefinitions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextCharFormat>

class PackageXml;

class DocxStyleReader
{
public:
    struct Style
    {
        QString name; // as shown
        QString basedOn;
        QString next;
        QStringView family; // "paragraph", "character"; empty for others
        QTextCharFormat chars;
        QTextBlockFormat block;
        int numId = -1, level = -1;
    };

    void read(PackageXml &xml, unsigned &losses);
    // A style whose chain of styles each based on the next comes back to
    // it; empty when every chain ends.
    QString circularStyle() const;

    const Style *style(const QString &id) const;
    // The style's name as shown; empty for none of that id.
    QString nameOf(const QString &id) const;
    // The run formats a style gives, its ancestors' first, over the defaults.
    QTextCharFormat chars(const QString &id);
    // The paragraph format a style gives, its ancestors' first, over the
    // defaults, and the numbering level the nearest of them names.
    QTextBlockFormat block(const QString &id, int *numId, int *level) const;

    const QString &defaultParagraphStyle() const { return m_defaultParagraphStyle; }
    const QTextBlockFormat &defaultBlock() const { return m_defaultBlock; }
    // The paragraph and character styles to keep on the document, in the
    // part's order.
    const QList<StyleDefinition> &definitions() const { return m_definitions; }

private:
    void keep(const QStringList &order);

    QHash<QString, Style> m_styles;
    QString m_defaultParagraphStyle;
    QTextCharFormat m_defaultChars;
    QTextBlockFormat m_defaultBlock;
    QHash<QString, QTextCharFormat> m_resolvedChars;
    QList<StyleDefinition> m_definitions;
};
