/*
 * Reads and changes the format of whole paragraphs in a QTextDocument, whatever part of them is
 * selected. A paragraph may span several text blocks, the later ones marked with ContinuedState,
 * so paragraphs() first widens the selection and the other methods work on its result. read()
 * reduces the blocks to the settings they share, and apply() merges just the given settings back.
 * Both convert between the document's pixels and the centimetres and points of ParagraphSettings.
 * changeIndent leaves selections that touch a list to ListEditing.
 */
#include "documents/ParagraphFormat.h"

#include "documents/ListEditing.h"
#include "rtf/RtfFormat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace {

// Lengths are compared as the file keeps them, in whole twips: a value read
// from the dialog and one read from a file must agree when they look alike.
bool sameLength(qreal a, qreal b)
{
    return RtfFormat::twipsOfPixels(a) == RtfFormat::twipsOfPixels(b);
}

// The line spacing as the dialog names it.
std::pair<LineSpacing, double> spacingOf(const QTextBlockFormat &format)
{
    const qreal height = format.lineHeight();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Rounded, so 99.6 % still counts as single; a height of zero or less does too.
        if (qRound(height) == 100 || height <= 0)
            return {LineSpacing::Single, 1};
        if (qRound(height) == 150)
            return {LineSpacing::OneAndHalf, 1.5};
        if (qRound(height) == 200)
            return {LineSpacing::Double, 2};
        // A multiple is a factor here and a percentage in the format: 115 becomes 1.15. A multiple
        // of 1.5 set by the user is stored as 150 and so comes back as OneAndHalf.
        return {LineSpacing::Multiple, height / 100};
    case QTextBlockFormat::MinimumHeight:
        return {LineSpacing::AtLeast, ParagraphFormat::pointsOfPixels(height)};
    case QTextBlockFormat::FixedHeight:
        return {LineSpacing::Exactly, ParagraphFormat::pointsOfPixels(height)};
    default:
        return {LineSpacing::Single, 1};
    }
}

// Keeps a field only while every paragraph agrees on it.
template <typename T>
void agree(std::optional<T> &field, bool &seen, const T &value, bool same)
{
    // The first paragraph alone fills the field. Once reset it stays empty, even if later
    // paragraphs match the first again: 1 cm, 2 cm, 1 cm gives nothing.
    if (!seen)
        field = value;
    else if (field && !same)
        field.reset();
}

} // namespace

QTextCursor ParagraphFormat::paragraphs(const QTextCursor &selection)
{
    QTextDocument *document = selection.document();
    QTextBlock first = document->findBlock(selection.selectionStart());
    // Walks up to the block that begins the paragraph; the check on previous() ends the walk at
    // the top of the document even if its first block is marked as continued.
    while (first.userState() == RtfFormat::ContinuedState && first.previous().isValid())
        first = first.previous();
    // A selection that ends right at the start of a block takes in that block too.
    QTextBlock last = document->findBlock(selection.selectionEnd());
    while (last.next().isValid() && last.next().userState() == RtfFormat::ContinuedState)
        last = last.next();
    QTextCursor cursor(document);
    cursor.setPosition(first.position());
    // Stops before the block's separator. A block at 10 with five characters has length 6, so the
    // end is 15; 16 would already be in the next block and callers would take that one in.
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    return cursor;
}

ParagraphSettings ParagraphFormat::read(const QTextCursor &selection)
{
    ParagraphSettings s;
    const QTextCursor whole = paragraphs(selection);
    QTextDocument *document = selection.document();
    bool seen = false;
    QTextBlockFormat firstFormat;
    std::pair<LineSpacing, double> firstSpacing;
    // The comparison includes equality because an empty last block starts exactly at the
    // selection's end.
    for (QTextBlock block = document->findBlock(whole.selectionStart());
         block.isValid() && block.position() <= whole.selectionEnd(); block = block.next()) {
        const QTextBlockFormat f = block.blockFormat();
        const auto spacing = spacingOf(f);
        // Set before the comparisons, so the first block is compared with itself and each later
        // one with the first.
        if (!seen) {
            firstFormat = f;
            firstSpacing = spacing;
        }
        agree(s.leftCm, seen, cmOfPixels(f.leftMargin()), sameLength(f.leftMargin(), firstFormat.leftMargin()));
        agree(s.rightCm, seen, cmOfPixels(f.rightMargin()), sameLength(f.rightMargin(), firstFormat.rightMargin()));
        agree(s.firstLineCm, seen, cmOfPixels(f.textIndent()), sameLength(f.textIndent(), firstFormat.textIndent()));
        agree(s.beforePt, seen, pointsOfPixels(f.topMargin()), sameLength(f.topMargin(), firstFormat.topMargin()));
        agree(s.afterPt, seen, pointsOfPixels(f.bottomMargin()),
              sameLength(f.bottomMargin(), firstFormat.bottomMargin()));
        agree(s.spacing, seen, spacing.first, spacing.first == firstSpacing.first);
        // Compared apart from the kind, with a tolerance: 1.15 and 1.152 count as equal, and the
        // first block's value is kept.
        agree(s.spacingValue, seen, spacing.second, std::abs(spacing.second - firstSpacing.second) < 0.01);
        const Qt::Alignment alignment = f.alignment() & Qt::AlignHorizontal_Mask;
        agree(s.alignment, seen, alignment,
              alignment == (firstFormat.alignment() & Qt::AlignHorizontal_Mask));
        // Must come after all the fields, since agree fills a field only while this is false.
        seen = true;
    }
    return s;
}

void ParagraphFormat::apply(const QTextCursor &selection, const ParagraphSettings &changes)
{
    // Holds only the properties set below, so the merge leaves each paragraph's other properties
    // as they are.
    QTextBlockFormat format;
    if (changes.leftCm)
        format.setLeftMargin(pixelsOfCm(*changes.leftCm));
    if (changes.rightCm)
        format.setRightMargin(pixelsOfCm(*changes.rightCm));
    if (changes.firstLineCm)
        format.setTextIndent(pixelsOfCm(*changes.firstLineCm));
    if (changes.beforePt)
        format.setTopMargin(pixelsOfPoints(*changes.beforePt));
    if (changes.afterPt)
        format.setBottomMargin(pixelsOfPoints(*changes.afterPt));
    if (changes.alignment)
        format.setAlignment(*changes.alignment);
    if (changes.spacing) {
        // Used by the last three kinds alone. A spacingValue without a spacing has no effect.
        const double value = changes.spacingValue.value_or(1);
        switch (*changes.spacing) {
        case LineSpacing::Single: format.setLineHeight(100, QTextBlockFormat::ProportionalHeight); break;
        case LineSpacing::OneAndHalf: format.setLineHeight(150, QTextBlockFormat::ProportionalHeight); break;
        case LineSpacing::Double: format.setLineHeight(200, QTextBlockFormat::ProportionalHeight); break;
        case LineSpacing::Multiple: format.setLineHeight(value * 100, QTextBlockFormat::ProportionalHeight); break;
        case LineSpacing::AtLeast:
            format.setLineHeight(pixelsOfPoints(value), QTextBlockFormat::MinimumHeight);
            break;
        case LineSpacing::Exactly:
            format.setLineHeight(pixelsOfPoints(value), QTextBlockFormat::FixedHeight);
            break;
        }
    }
    if (format.properties().isEmpty())
        return;
    paragraphs(selection).mergeBlockFormat(format);
}

void ParagraphFormat::changeIndent(const QTextCursor &selection, int steps)
{
    // One list item is enough to send the whole selection there, and changeLevel passes over the
    // paragraphs outside lists.
    if (ListEditing::inList(selection)) {
        ListEditing::changeLevel(selection, steps);
        return;
    }
    QTextCursor whole = paragraphs(selection);
    QTextDocument *document = selection.document();
    const qreal step = pixelsOfCm(IndentStepCm);
    // Groups the changes to all blocks into one undo step.
    whole.beginEditBlock();
    for (QTextBlock block = document->findBlock(whole.selectionStart());
         block.isValid() && block.position() <= whole.selectionEnd(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        // To the next whole step, so that indents read from a file line up
        // with the ones made here.
        const double at = format.leftMargin() / step;
        // From 1.4 steps, one step deeper gives 2 and one step back gives 1. The small tolerance
        // is for whole steps that come out inexact: 1.9999999 would otherwise round down to 1 and
        // move to 2, which is no visible move.
        const double moved = steps > 0 ? std::floor(at + 1e-6) + steps : std::ceil(at - 1e-6) + steps;
        // Moving back stops at the margin: from 0 the result stays 0.
        format.setLeftMargin(std::max(0.0, moved) * step);
        QTextCursor one(block);
        // Replaces the block's whole format, which loses nothing because it began as a copy of
        // that block's own. A single merge would not do, as each block gets its own margin.
        one.setBlockFormat(format);
    }
    whole.endEditBlock();
}
