// The style definitions of a styles part (w:style), from the styles a
// document keeps (StyleDefinitions) and those its text names.
#pragma once

#include "archive/StyleDefinitions.h"

#include <QList>
#include <QSet>
#include <QString>

class QXmlStreamWriter;

class DocxStyleWriter
{
public:
    // The kept styles, the default paragraph style as "Normal" (a bare one
    // when none is kept); the ids written.
    static QSet<QString> writeKept(QXmlStreamWriter &xml, const QList<StyleDefinition> &styles);
    // A style the text names but the document keeps no definition of: its
    // name and heading level (0 for none).
    static void writeNamed(QXmlStreamWriter &xml, bool character, const QString &name, int heading);
};
