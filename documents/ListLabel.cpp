#include "documents/ListLabel.h"

#include "rtf/RtfFormat.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

QString alphabetic(int number, char16_t first)
{
    QString text;
    while (number > 0) {
        --number;
        text.prepend(QChar(char16_t(first + number % 26)));
        number /= 26;
    }
    return text;
}

QString roman(int number, bool upper)
{
    if (number <= 0 || number >= 5000)
        return QString::number(number);
    static constexpr struct
    {
        int value;
        const char *digits;
    } table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                 {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString text;
    for (const auto &step : table) {
        while (number >= step.value) {
            text += QLatin1String(step.digits);
            number -= step.value;
        }
    }
    return upper ? text.toUpper() : text;
}

// The item's number, from the list's own first number.
int numberOf(const QTextBlock &block, const QTextList &list)
{
    const QTextListFormat format = list.format();
    return list.itemNumber(block)
           + (format.hasProperty(RtfFormat::ListStartProperty) ? format.intProperty(RtfFormat::ListStartProperty) : 1);
}

} // namespace

namespace ListLabel {

QString text(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return {};
    const QTextListFormat format = list->format();
    if (format.style() >= QTextListFormat::ListSquare && format.style() <= QTextListFormat::ListDisc)
        return {};
    const int number = numberOf(block, *list);
    QString digits;
    switch (format.style()) {
    case QTextListFormat::ListDecimal:
        digits = QString::number(number);
        break;
    case QTextListFormat::ListLowerAlpha:
        digits = alphabetic(number, u'a');
        break;
    case QTextListFormat::ListUpperAlpha:
        digits = alphabetic(number, u'A');
        break;
    case QTextListFormat::ListLowerRoman:
        digits = roman(number, false);
        break;
    case QTextListFormat::ListUpperRoman:
        digits = roman(number, true);
        break;
    default:
        return {};
    }
    const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
    return format.numberPrefix() + digits + suffix;
}

void draw(QPainter &painter, QPaintDevice *layoutDevice, const QTextBlock &block, qreal lineStart, qreal baseline)
{
    const QTextList *list = block.textList();
    if (!list)
        return;
    // In the font and colour of the text it stands before: the item's first
    // character's (a paragraph read from a file often has no format of its
    // own), an empty item's own.
    const QTextBlock::iterator first = block.begin();
    const QTextCharFormat format = first.atEnd() ? block.charFormat() : first.fragment().charFormat();
    // As large as the text is at the layout's resolution (the zoom): the
    // painter draws at its own device's.
    QFont font = format.font();
    if (layoutDevice && painter.device() && painter.device()->logicalDpiY() > 0) {
        const qreal scale = qreal(layoutDevice->logicalDpiY()) / painter.device()->logicalDpiY();
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale);
        else if (font.pixelSize() > 0)
            font.setPixelSize(qMax(1, qRound(font.pixelSize() * scale)));
    }
    // A font the document's default font gave has no attribute set of its
    // own, and the painter would take all but the size from its own font.
    font.setResolveMask(QFont::AllPropertiesResolved);
    const QFontMetricsF metrics(font, painter.device());
    const QString label = text(block);
    painter.save();
    painter.setFont(font);
    if (const QBrush foreground = format.foreground(); foreground.style() != Qt::NoBrush)
        painter.setPen(foreground.color());
    const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
    if (!label.isEmpty()) {
        painter.drawText(QPointF(lineStart - space - metrics.horizontalAdvance(label), baseline), label);
    } else {
        const qreal size = qMax(qreal(3), metrics.ascent() / 3);
        const QRectF mark(lineStart - space - size, baseline - metrics.xHeight() / 2 - size / 2, size, size);
        painter.setRenderHint(QPainter::Antialiasing);
        switch (list->format().style()) {
        case QTextListFormat::ListCircle:
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(mark);
            break;
        case QTextListFormat::ListSquare:
            painter.fillRect(mark, painter.pen().color());
            break;
        default:
            painter.setBrush(painter.pen().color());
            painter.drawEllipse(mark);
            break;
        }
    }
    painter.restore();
}

}
