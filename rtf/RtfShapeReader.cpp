/*
 * Gathers a \pict group's words and data, and decides at the end of a group what reaches the text.
 * A picture outside a drawing is handed back by endPicture(); one inside is parked in the current
 * shape until the drawing ends and its bounds can size it. One picture and one shape are held at a
 * time, and each begin call discards what was left from before.
 */
#include "rtf/RtfShapeReader.h"

#include "rtf/RtfKeptGroups.h"
#include "rtf/RtfLoss.h"
#include "rtf/RtfTextOutput.h"
#include "rtf/RtfTokenizer.h"

#include <utility>

void RtfShapeReader::beginPicture(bool inShape, bool textShown)
{
    m_picture = RtfPicture{};
    m_pictureInShape = inShape;
    m_pictureShown = inShape ? m_shape.shown : textShown;
}

void RtfShapeReader::pictureWord(QByteArrayView name, bool hasParam, int param, RtfTokenizer &tokenizer)
{
    if (name == "bin") {
        if (hasParam && param > 0) {
            const QByteArrayView data = tokenizer.data();
            const qsizetype start = tokenizer.position();
            // The stated length may exceed what is left of the data, so the view is cut to it:
            // \bin500 with 120 bytes left adds 120.
            m_picture.addBytes(data.sliced(start, qMin<qsizetype>(param, data.size() - start)));
            tokenizer.skipBytes(param);
        }
        return;
    }
    // Only words describe a picture: a symbol (\<newline>, \~) or a word too
    // long to be one (which comes without its name) would be written back as
    // something else.
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!name.isEmpty() && isLetter(name.front()))
        m_picture.addWord(name, hasParam, param);
}

std::optional<RtfPicture> RtfShapeReader::endPicture()
{
    if (!m_pictureShown || m_picture.isEmpty())
        return std::nullopt;
    if (m_pictureInShape) {
        // A later picture in the same drawing replaces this one.
        m_shape.picture = std::exchange(m_picture, RtfPicture{});
        m_shape.hasPicture = true;
        return std::nullopt;
    }
    return std::exchange(m_picture, RtfPicture{});
}

void RtfShapeReader::beginShape(bool shown, qsizetype start)
{
    m_shape = Shape{};
    m_shape.shown = shown;
    m_shape.start = start;
}

std::optional<RtfPicture> RtfShapeReader::endShape(unsigned &losses)
{
    if (!m_shape.shown)
        return std::nullopt;
    if (!m_shape.hasPicture) {
        losses |= RtfLoss::Objects;
        return std::nullopt;
    }
    const qint64 *b = m_shape.bounds;
    // A left bound of 1440 and a right one of 4320 give a width of 2880 twips.
    m_shape.picture.setShownTwips(b[2] - b[0], b[3] - b[1]);
    RtfPicture picture = std::exchange(m_shape, Shape{}).picture;
    losses |= RtfLoss::FloatingPictures;
    return picture;
}

void RtfShapeReader::closeShape(QByteArrayView group, RtfTextOutput &output, unsigned &losses)
{
    const bool keepable = RtfKeptGroups::isKeepable(group, "shp", true, true);
    if (keptStart() < 0) {
        // Collected apart from `losses`, so that clearing the bit below cannot erase a loss
        // recorded for an earlier drawing.
        unsigned shapeLosses = 0;
        const std::optional<RtfPicture> picture = endShape(shapeLosses);
        if (picture && keepable)
            shapeLosses &= ~RtfLoss::FloatingPictures;
        losses |= shapeLosses;
        output.insertPicture(picture, picture && keepable ? group : QByteArrayView());
        return;
    }
    if (!keepable) {
        losses |= RtfLoss::Objects;
        return;
    }
    output.insertAnchoredGroup(group.toByteArray());
}
