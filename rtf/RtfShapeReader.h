// Pictures (\pict) and drawings (\shp) of an RTF file. A picture is kept
// only where it is part of the text, as a field's result is; one anywhere
// else is read and dropped. A drawing that is a picture (its pib property
// holds a \pict) becomes that picture, at the drawing's size, in the line of
// text where it is anchored, and goes back as the file wrote it while it
// keeps that size; any other drawing is kept as the file wrote it.
#pragma once

#include "rtf/RtfPicture.h"

#include <QByteArray>

#include <optional>

class RtfTextOutput;
class RtfTokenizer;

class RtfShapeReader
{
public:
    // A \pict group begins, inside a drawing's properties or not, where the
    // text is shown or not.
    void beginPicture(bool inShape, bool textShown);
    // A word inside \pict: every one but \bin describes the picture and is
    // kept as it stands; \bin's data is the picture's.
    void pictureWord(QByteArrayView name, bool hasParam, int param, RtfTokenizer &tokenizer);
    void pictureHex(QByteArrayView hex) { m_picture.addHex(hex); }
    // The \pict group ends: the picture to put in the text, if any.
    std::optional<RtfPicture> endPicture();

    // A \shp group begins at `start` in the file (-1: it opens no group of
    // its own).
    void beginShape(bool shown, qsizetype start);
    bool shapeShown() const { return m_shape.shown; }
    qsizetype start() const { return m_shape.start; }
    // A drawing that is no picture goes back as the file wrote it: the
    // group from this position, or -1 where it is not to be kept.
    qsizetype keptStart() const { return m_shape.shown && !m_shape.hasPicture ? m_shape.start : -1; }
    void setBound(int side, int twips) { m_shape.bounds[side] = twips; }
    void beginPropertyName() { m_shape.propertyName.clear(); }
    void appendPropertyName(QByteArrayView bytes) { m_shape.propertyName.append(bytes.trimmed()); }
    // Only the picture is read; the rest of a drawing's properties are how
    // it is drawn and placed.
    bool readsPropertyValue() const { return m_shape.propertyName == "pib"; }
    // The \shp group ends: the picture to put in the text, if any; `losses`
    // says what the drawing lost.
    std::optional<RtfPicture> endShape(unsigned &losses);
    // The \shp group, `group` as the file wrote it (empty: it opened no
    // group of its own), ends where the file's text goes on: a drawing that
    // is a picture shows it in the line of text and keeps its group on it,
    // any other is kept where it is anchored (its text boxes are not shown).
    void closeShape(QByteArrayView group, RtfTextOutput &output, unsigned &losses);

private:
    RtfPicture m_picture; // the \pict group being read
    bool m_pictureShown = false; // whether it is part of the text
    bool m_pictureInShape = false;

    struct Shape
    {
        qint64 bounds[4] = {0, 0, 0, 0}; // left, top, right, bottom, twips
        bool shown = false;
        bool hasPicture = false;
        qsizetype start = -1;
        QByteArray propertyName;
        RtfPicture picture;
    };
    Shape m_shape;
};
