/*
 * Carries pictures between RTF, the text document and the clipboard without losing their original
 * data. Control words and bytes are collected first; the image format made from them holds both as
 * properties, while the document gets a decoded image or a placeholder under a unique name.
 * Pictures from elsewhere are given the same properties, encoded as PNG or JPEG. Writing works
 * from those properties alone, so a picture Qt cannot draw still goes back out with its data, and
 * its size words change only if it was resized.
 */
#include "rtf/RtfPicture.h"

#include "rtf/RtfFormat.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QSizeF>
#include <QTextDocument>
#include <QThread>
#include <QUrl>
#include <QVariant>

#include <atomic>

namespace {

// The kinds of picture data and how a \picw counts: pixels for bitmaps,
// hundredths of a millimetre for metafiles. Qt decodes only PNG and JPEG;
// the rest is kept and shown as a box.
struct Kind
{
    const char *word;
    // Null for data that is not decoded; such a picture is shown as the placeholder.
    const char *decoder;
    bool metric;
};

constexpr Kind kKinds[] = {
    {"pngblip", "PNG", false},   {"jpegblip", "JPEG", false},  {"emfblip", nullptr, true},
    {"wmetafile", nullptr, true}, {"pmmetafile", nullptr, true}, {"macpict", nullptr, false},
    {"dibitmap", nullptr, false}, {"wbitmap", nullptr, false},
};

// A side beyond a 22-inch page is a hostile or broken file's, not a picture's.
constexpr qint64 MaxTwips = 31680;

// The size words a new size replaces.
constexpr const char *kSizeWords[] = {"picwgoal", "pichgoal", "picscalex", "picscaley"};

struct Word
{
    QByteArrayView name;
    qint64 param = 0;
    bool hasParam = false;
};

// Expects a word that starts with its backslash, as addWord() stores it. "\picscalex50" splits
// into "picscalex" and 50; a tail that is not a whole number leaves hasParam false.
Word split(QByteArrayView word)
{
    Word split;
    qsizetype end = 1; // past the backslash
    while (end < word.size() && ((word[end] >= 'a' && word[end] <= 'z') || (word[end] >= 'A' && word[end] <= 'Z')))
        ++end;
    split.name = word.sliced(1, end - 1);
    if (end < word.size()) {
        bool ok = false;
        split.param = word.sliced(end).toLongLong(&ok);
        split.hasParam = ok;
    }
    return split;
}

struct Declared
{
    const Kind *kind = nullptr;
    qint64 picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
};

Declared declaredBy(const QByteArrayList &words)
{
    // A later word overrides an earlier one of the same name, and a size word without a number
    // leaves the default. The scales start at 100 percent, so a file that states none is not
    // scaled.
    Declared declared;
    for (const QByteArray &word : words) {
        const Word w = split(word);
        for (const Kind &kind : kKinds) {
            if (w.name == kind.word)
                declared.kind = &kind;
        }
        const struct
        {
            const char *name;
            qint64 *value;
        } sizes[] = {{"picw", &declared.picw},       {"pich", &declared.pich},
                     {"picwgoal", &declared.goalw},  {"pichgoal", &declared.goalh},
                     {"picscalex", &declared.scalex}, {"picscaley", &declared.scaley}};
        for (const auto &size : sizes) {
            if (w.hasParam && w.name == size.name)
                *size.value = w.param;
        }
    }
    return declared;
}

// One side in pixels: the goal, else the picture's own size, else the
// decoded image's, else an inch; then scaled.
qreal shownSide(qint64 goal, qint64 natural, qint64 scale, int imagePixels, bool metric)
{
    // A metafile side of 2540 hundredths of a millimetre is an inch, 1440 twips; a bitmap side of
    // 96 pixels at 15 twips each is the same. The upper bound on the natural size keeps the
    // multiplication within 64 bits.
    qint64 twips = 1440;
    if (goal > 0)
        twips = goal;
    else if (natural > 0 && natural < MaxTwips * 100)
        twips = metric ? natural * 1440 / 2540 : natural * 15;
    else if (imagePixels > 0)
        twips = qint64(imagePixels) * 15;
    // A goal of 2880 at scale 50 gives 1440 twips. A scale outside the range is ignored rather
    // than shrinking the side to nothing or blowing it up.
    if (scale > 0 && scale < 100000)
        twips = twips * scale / 100;
    // Clamping to between 15 twips and 22 inches comes before the cast, so the value fits an int.
    return RtfFormat::pixelsOfTwips(int(qBound<qint64>(15, twips, MaxTwips)));
}

// What is shown for data Qt cannot draw: a grey box with a cross, drawn
// small and stretched to the declared size by the layout.
QImage placeholder()
{
    constexpr int Side = 64;
    QImage box(Side, Side, QImage::Format_RGB32);
    box.fill(QColor(0xee, 0xee, 0xee));
    const QRgb line = qRgb(0x99, 0x99, 0x99);
    for (int i = 0; i < Side; ++i) {
        box.setPixel(i, 0, line);
        box.setPixel(i, Side - 1, line);
        box.setPixel(0, i, line);
        box.setPixel(Side - 1, i, line);
        box.setPixel(i, i, line);
        box.setPixel(i, Side - 1 - i, line);
    }
    return box;
}

QString newName()
{
    // Document resources are looked up by name, so two pictures must not share one. The atomic
    // counter keeps names distinct even when documents are read on several threads.
    static std::atomic<quint64> serial{0};
    return QStringLiteral("skribolo-picture:%1").arg(++serial);
}

bool isPng(const QByteArray &bytes)
{
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

bool isJpeg(const QByteArray &bytes)
{
    return bytes.startsWith("\xff\xd8\xff");
}

QByteArray word(const char *name, qint64 value)
{
    return QByteArray("\\") + name + QByteArray::number(value);
}

// What the document shows under the format's name, as bytes when it has
// them and as an image otherwise.
void shownBy(const QTextDocument &document, const QString &name, QByteArray &encoded, QImage &image)
{
    // A data URL carries the picture in the name itself, after the comma. Percent escapes are
    // undone before base64, since '+', '/' and '=' may be escaped. Without a comma both results
    // stay empty.
    if (name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = name.indexOf(QLatin1Char(','));
        if (comma < 0)
            return;
        const QByteArray payload = name.mid(comma + 1).toLatin1();
        encoded = name.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
                      ? QByteArray::fromBase64(QByteArray::fromPercentEncoding(payload))
                      : QByteArray::fromPercentEncoding(payload);
        return;
    }
    // The resource may be the raw file or an already decoded image. Raw bytes are preferred by
    // fromEncoded(), which can keep them unchanged.
    const QVariant shown = document.resource(QTextDocument::ImageResource, QUrl(name));
    switch (shown.typeId()) {
    case QMetaType::QByteArray:
        encoded = shown.toByteArray();
        break;
    case QMetaType::QImage:
        image = shown.value<QImage>();
        break;
    case QMetaType::QPixmap:
        // A pixmap belongs to the user-interface thread.
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            image = shown.value<QPixmap>().toImage();
        break;
    default:
        break;
    }
}

} // namespace

void RtfPicture::addWord(QByteArrayView name, bool hasParam, int param)
{
    // The word is put back together as it stood in the file, so write() can emit words this code
    // does not interpret.
    QByteArray word = '\\' + name.toByteArray();
    if (hasParam)
        word += QByteArray::number(param);
    m_words.append(word);
}

void RtfPicture::addHex(QByteArrayView text)
{
    for (const char c : text) {
        int value;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else
            continue;
        // The first digit of a pair waits in m_nibble, where a negative value means none is
        // waiting. It outlives the call, so a byte whose digits arrive in two pieces of text is
        // still joined: '4', then 'f', gives 0x4f. Line breaks between digits are skipped.
        if (m_nibble < 0) {
            m_nibble = value;
        } else {
            m_data.append(char(m_nibble << 4 | value));
            m_nibble = -1;
        }
    }
}

void RtfPicture::addBytes(QByteArrayView bytes)
{
    m_data.append(bytes);
}

void RtfPicture::setShownTwips(qint64 width, qint64 height)
{
    m_shownWidth = width;
    m_shownHeight = height;
}

// Adds the image as a resource and returns the format, but puts nothing into the text; that is
// left to the caller.
QTextImageFormat RtfPicture::insertInto(QTextDocument &document, const QTextCharFormat &look) const
{
    const Declared declared = declaredBy(m_words);
    QImage image;
    // If decoding fails the image stays null, with a width and height of 0, so shownSide() moves
    // on to its inch default and the placeholder is used.
    if (declared.kind && declared.kind->decoder)
        image.loadFromData(m_data, declared.kind->decoder);
    const bool metric = declared.kind && declared.kind->metric;

    // The object type is set before the conversion because an image format is valid only with it.
    // Starting from the given look keeps its character properties on the picture.
    QTextCharFormat base = look;
    base.setObjectType(QTextFormat::ImageObject);
    QTextImageFormat format = base.toImageFormat();
    format.setName(newName());
    format.setWidth(shownSide(declared.goalw, declared.picw, declared.scalex, image.width(), metric));
    format.setHeight(shownSide(declared.goalh, declared.pich, declared.scaley, image.height(), metric));
    format.setProperty(RtfFormat::PictureWordsProperty, QVariant::fromValue(m_words));
    format.setProperty(RtfFormat::PictureDataProperty, m_data);
    // The picture's own size: a drawing's other size makes the writer state it.
    format.setProperty(RtfFormat::PictureSizeProperty, QSizeF(format.width(), format.height()));
    // This comes after the picture's own size is recorded, so write() can see the difference. Both
    // sides must be positive for the override to apply.
    if (m_shownWidth > 0 && m_shownHeight > 0) {
        format.setWidth(shownSide(m_shownWidth, 0, 100, 0, false));
        format.setHeight(shownSide(m_shownHeight, 0, 100, 0, false));
    }
    document.addResource(QTextDocument::ImageResource, QUrl(format.name()), image.isNull() ? placeholder() : image);
    return format;
}

// Fills in the words, data and size that insertInto() would have set. On failure it returns false
// and leaves the format untouched.
bool RtfPicture::fromEncoded(QTextImageFormat &format, QByteArray encoded, QImage image)
{
    if (image.isNull() && !encoded.isEmpty())
        image.loadFromData(encoded);
    if (image.isNull())
        return false;
    // PNG and JPEG bytes are kept as they came, which spares a JPEG a second encoding. Anything
    // else, including an image without bytes, is saved as PNG.
    const char *blip = isPng(encoded) ? "pngblip" : isJpeg(encoded) ? "jpegblip" : nullptr;
    if (!blip) {
        encoded.clear();
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return false;
        blip = "pngblip";
    }
    // A size the HTML gave on one side keeps the picture's proportions.
    qreal width = format.width(), height = format.height();
    // A 200 by 100 image given only a height of 50 becomes 100 wide. The image is not null here,
    // so neither division is by zero.
    if (width <= 0 && height <= 0) {
        width = image.width();
        height = image.height();
    } else if (width <= 0) {
        width = height * image.width() / image.height();
    } else if (height <= 0) {
        height = width * image.height() / image.width();
    }
    format.setWidth(width);
    format.setHeight(height);
    const QByteArrayList words = {'\\' + QByteArray(blip), word("picw", image.width()), word("pich", image.height()),
                                  word("picwgoal", RtfFormat::twipsOfPixels(width)),
                                  word("pichgoal", RtfFormat::twipsOfPixels(height))};
    format.setProperty(RtfFormat::PictureWordsProperty, QVariant::fromValue(words));
    format.setProperty(RtfFormat::PictureDataProperty, encoded);
    format.setProperty(RtfFormat::PictureSizeProperty, QSizeF(width, height));
    return true;
}

bool RtfPicture::adopt(const QTextDocument &document, QTextImageFormat &format)
{
    // A picture that already carries its data keeps it, even if the document shows only a
    // placeholder for it. The document is not changed: the caller has to use the format passed in.
    if (!format.property(RtfFormat::PictureDataProperty).toByteArray().isEmpty())
        return true;
    QByteArray encoded;
    QImage image;
    shownBy(document, format.name(), encoded, image);
    return fromEncoded(format, encoded, image);
}

QTextImageFormat RtfPicture::fromMimeData(QTextDocument &document, const QMimeData &source)
{
    QByteArray encoded;
    QImage image;
    for (const char *type : {"image/png", "image/jpeg"}) {
        if (source.hasFormat(QLatin1String(type))) {
            encoded = source.data(QLatin1String(type));
            if (image.loadFromData(encoded))
                break;
            // Bytes that failed to decode must go, or fromEncoded() could store them by their
            // signature beside an image taken from another source.
            encoded.clear();
        }
    }
    // From here on encoded stays empty, which is what makes fromEncoded() save the image as PNG.
    if (image.isNull() && source.hasImage())
        image = qvariant_cast<QImage>(source.imageData());
    // Any other image type Qt reads (BMP, GIF...) is stored as PNG.
    for (const QString &type : source.formats()) {
        if (!image.isNull())
            break;
        if (type.startsWith(QLatin1String("image/")))
            image.loadFromData(source.data(type));
    }
    QTextImageFormat format;
    format.setName(newName());
    // Not `{}`: a default image format counts as a valid one.
    if (!fromEncoded(format, encoded, image))
        return QTextFormat().toImageFormat();
    document.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
    return format;
}

bool RtfPicture::isWritable(const QTextDocument &document, const QTextImageFormat &format)
{
    // Tries the conversion on a copy, so the answer matches what write() will do, at the cost of
    // doing that work twice.
    QTextImageFormat copy = format;
    return adopt(document, copy);
}

QByteArray RtfPicture::write(const QTextDocument &document, const QTextImageFormat &format)
{
    QTextImageFormat picture = format;
    if (!adopt(document, picture))
        return {};
    QByteArrayList words = picture.property(RtfFormat::PictureWordsProperty).value<QByteArrayList>();
    const QByteArray data = picture.property(RtfFormat::PictureDataProperty).toByteArray();

    // A picture shown at another size than it came with is written at that size.
    const QSizeF taken = picture.property(RtfFormat::PictureSizeProperty).toSizeF();
    const QSizeF shown(picture.width(), picture.height());
    // Differences under half a pixel do not count as resizing, so rounding between twips and
    // pixels does not rewrite the words.
    if (shown.width() > 0 && shown.height() > 0
        && (qAbs(shown.width() - taken.width()) >= 0.5 || qAbs(shown.height() - taken.height()) >= 0.5)) {
        // The scale words go along with the goals: an old "\picscalex50" left in place would halve
        // the new width when the file is read again.
        words.removeIf([](const QByteArray &w) {
            const QByteArrayView name = split(w).name;
            return std::any_of(std::begin(kSizeWords), std::end(kSizeWords),
                               [name](const char *size) { return name == size; });
        });
        words << word("picwgoal", RtfFormat::twipsOfPixels(shown.width()))
              << word("pichgoal", RtfFormat::twipsOfPixels(shown.height()));
    }

    QByteArray out;
    // Two hex digits per byte, plus a two-character line break for every 64 bytes, which is the
    // size over 32. The rest is room for the words.
    out.reserve(data.size() * 2 + data.size() / 32 + 256);
    out += "{\\pict";
    for (const QByteArray &w : std::as_const(words))
        out += w;
    constexpr qsizetype Line = 64;
    for (qsizetype i = 0; i < data.size(); i += Line) {
        // The break before the first line also ends the last control word; otherwise the first hex
        // digits would be read as part of its number.
        out += "\r\n";
        out += data.mid(i, Line).toHex();
    }
    out += '}';
    return out;
}
