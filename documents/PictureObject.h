// Pictures in the editor's own layout: an image character is as large as its
// format says (or as its image, keeping the proportions when only one side
// is given), grown with the layout's resolution, and drawn from the
// document's resources.
#pragma once

#include <QObject>
#include <QTextObjectInterface>

class PictureObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *document, int positionInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int positionInDocument,
                    const QTextFormat &format) override;
};
