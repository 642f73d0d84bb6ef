// A paragraph's formatting as the attributes of an OpenDocument style's
// paragraph-properties element and its tab stops.
#pragma once

#include <QList>
#include <QString>
#include <QXmlStreamAttributes>

class QTextBlockFormat;

namespace OdtParagraphPropertyWriter {

// `left`, `first`: the paragraph's indents in pixels, stated when `indents`.
QXmlStreamAttributes attributes(const QTextBlockFormat &format, qreal left, qreal first, bool indents);
// Each tab stop's attributes.
QList<QXmlStreamAttributes> tabStops(const QTextBlockFormat &format);

// Lengths in points: twips are twentieths of them, so lengths go and come
// back exact.
QString lengthOfTwips(int twips);
QString length(qreal pixels);

} // namespace OdtParagraphPropertyWriter
