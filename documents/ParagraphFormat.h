// Paragraph formatting without windows: what the paragraph dialog shows of
// the paragraphs a selection touches, the changes it gives them, and the
// indent steps of the toolbar. Lengths are in the units the dialog shows:
// indents in centimetres, spacing in points.
#pragma once

#include <QTextBlockFormat>

#include <optional>

class QTextCursor;

enum class LineSpacing { Single, OneAndHalf, Double, AtLeast, Exactly, Multiple };

// A field is empty where the paragraphs differ (as read) or where the user
// left it alone (as applied).
struct ParagraphSettings
{
    std::optional<double> leftCm, rightCm, firstLineCm;
    std::optional<double> beforePt, afterPt;
    std::optional<LineSpacing> spacing;
    // Points for AtLeast and Exactly, a factor of a line for Multiple.
    std::optional<double> spacingValue;
    std::optional<Qt::Alignment> alignment;

    bool operator==(const ParagraphSettings &) const = default;
};

class ParagraphFormat
{
public:
    // One step of the indent buttons.
    static constexpr double IndentStepCm = 1.25;

    static qreal pixelsOfCm(double cm) { return cm / 2.54 * 96; }
    static double cmOfPixels(qreal pixels) { return pixels * 2.54 / 96; }
    static qreal pixelsOfPoints(double points) { return points * 96 / 72; }
    static double pointsOfPixels(qreal pixels) { return pixels * 72 / 96; }

    // What the paragraphs the selection touches have in common.
    static ParagraphSettings read(const QTextCursor &selection);
    // Gives those paragraphs the fields that are set, in one undo step.
    static void apply(const QTextCursor &selection, const ParagraphSettings &changes);
    // Moves their left indent by whole steps (never left of the margin);
    // list items change their level instead.
    static void changeIndent(const QTextCursor &selection, int steps);

    // A cursor over the whole paragraphs the selection touches: a paragraph
    // kept as several blocks counts whole.
    static QTextCursor paragraphs(const QTextCursor &selection);
};
