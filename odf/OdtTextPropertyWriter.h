// A run's formatting as the attributes of an OpenDocument style's
// text-properties element.
#pragma once

#include <QSet>
#include <QString>
#include <QXmlStreamAttributes>

class QTextCharFormat;

class OdtTextPropertyWriter
{
public:
    // The fonts named go into `fonts`, for the document's font faces.
    static QXmlStreamAttributes attributes(const QTextCharFormat &format, QSet<QString> &fonts);
    // A font size or border width: "11pt".
    static QString points(qreal value);
};
