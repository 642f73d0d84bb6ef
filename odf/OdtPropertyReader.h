// The values of OpenDocument styles: lengths, colours, and a style's text
// properties (style:text-properties) as a Qt character format.
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

class PackageXml;
class QColor;
class QTextCharFormat;

class OdtPropertyReader
{
public:
    // A length ("1.2cm", "0.5in", "12pt") in twips; 0 when it is none.
    static int twips(QStringView length);
    // "#c9211e"; none for anything else.
    static std::optional<QColor> colour(QStringView value);

    // The attributes of the current text-properties element; `fonts` maps
    // the document's font faces to their families. What Qt has no slot for
    // is recorded in `losses` (RtfLoss kinds).
    static void readChars(PackageXml &xml, QTextCharFormat &format, const QHash<QString, QString> &fonts,
                          unsigned &losses);
};
