// A picture in a document: an image character whose format carries the
// words and bytes of the RTF \pict group it is written as, so that saving
// writes back what was read, byte for byte, and never depends on what the
// screen shows. The document's resource under the format's name is only what
// is shown: the decoded PNG or JPEG, or for data Qt cannot draw (metafiles) a
// box of the declared size.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QTextImageFormat>

class QImage;
class QMimeData;
class QTextDocument;

class RtfPicture
{
public:
    // Reading a \pict group: its words (all but \bin), and its data as hex
    // digits or as \bin bytes.
    void addWord(QByteArrayView name, bool hasParam, int param);
    void addHex(QByteArrayView text);
    void addBytes(QByteArrayView bytes);
    bool isEmpty() const { return m_data.isEmpty(); }

    // The size a drawing gives the picture it holds, over the picture's own.
    void setShownTwips(qint64 width, qint64 height);

    // The picture as an image character with the run's look, its resource
    // added to the document.
    QTextImageFormat insertInto(QTextDocument &document, const QTextCharFormat &look) const;

    // An image format's picture as a \pict group; empty when the format holds
    // none and the document's resource shows no image either.
    static QByteArray write(const QTextDocument &document, const QTextImageFormat &format);

    // Gives an image that came in some other way (pasted HTML, an image from
    // the clipboard) the words and bytes of a picture, taken from what the
    // document shows under its name. False when that is no image.
    static bool adopt(const QTextDocument &document, QTextImageFormat &format);

    // A picture from the clipboard's image data (PNG and JPEG bytes kept as
    // they are, anything else Qt reads stored as PNG), or an invalid format.
    static QTextImageFormat fromMimeData(QTextDocument &document, const QMimeData &source);

    // Whether write() has something to write for the format.
    static bool isWritable(const QTextDocument &document, const QTextImageFormat &format);

private:
    static bool fromEncoded(QTextImageFormat &format, QByteArray encoded, QImage image);

    QByteArrayList m_words;
    QByteArray m_data;
    qint64 m_shownWidth = 0, m_shownHeight = 0; // twips; 0: the picture's own
    int m_nibble = -1; // the high half of a hex byte read, until its low half comes
};
