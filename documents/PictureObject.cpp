/*
 * Lets the text layout treat a picture as one character: intrinsicSize tells it how much room to
 * reserve, and drawObject later paints into the rectangle that results. Both look the picture up
 * by its format's name through imageOf, and both have a fallback when no image is found.
 */
#include "documents/PictureObject.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QUrl>

namespace {

QImage imageOf(QTextDocument *document, const QTextImageFormat &format)
{
    const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(format.name()));
    // A resource may be held as an image, a pixmap or still encoded bytes. Anything else, or bytes
    // that do not decode, gives a null image, which the callers must handle.
    if (resource.canConvert<QImage>() && resource.userType() == QMetaType::QImage)
        return resource.value<QImage>();
    if (resource.userType() == QMetaType::QPixmap)
        return resource.value<QPixmap>().toImage();
    if (resource.userType() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return {};
}

} // namespace

QSizeF PictureObject::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    const QTextImageFormat picture = format.toImageFormat();
    const bool hasWidth = picture.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = picture.hasProperty(QTextFormat::ImageHeight);
    QSizeF size(picture.width(), picture.height());
    QImage image;
    // The image is fetched only when a side is missing; with both given, its size does not matter.
    if (!hasWidth || !hasHeight) {
        image = imageOf(document, picture);
        // A missing image still gets a 16 by 16 box. Dividing by the pixel ratio makes a 200 by
        // 100 image of ratio 2 count as 100 by 50.
        const QSizeF natural = image.isNull() ? QSizeF(16, 16) : QSizeF(image.size()) / image.devicePixelRatio();
        // With one side given, the other keeps the proportions: a natural 100 by 50 with width 60
        // gets height 50 * 60 / 100 = 30. The tests for zero avoid a division by it.
        if (!hasWidth && !hasHeight)
            size = natural;
        else if (!hasWidth)
            size.setWidth(natural.height() > 0 ? natural.width() * size.height() / natural.height() : 0);
        else
            size.setHeight(natural.width() > 0 ? natural.height() * size.width() / natural.width() : 0);
    }
    // Sizes are meant for 96 dpi, so a device of 192 dpi doubles them.
    if (const QPaintDevice *device = document->documentLayout()->paintDevice())
        size *= device->logicalDpiY() / 96.0;
    return QSizeF(qRound(size.width()), qRound(size.height()));
}

void PictureObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int,
                               const QTextFormat &format)
{
    const QImage image = imageOf(document, format.toImageFormat());
    if (image.isNull()) {
        // The outline is drawn one pixel beyond a rectangle's right and bottom edges, so it is
        // shrunk to stay inside the reserved room.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        return;
    }
    painter->drawImage(rect, image);
}
