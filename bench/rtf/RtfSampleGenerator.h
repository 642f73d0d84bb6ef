// Generates the benchmark's RTF: Czech prose with the formatting mix that
// word processors on Windows write (\'hh escapes under \ansicpg1250, some
// \uN, font, size and colour changes, bold and italic groups, alignments,
// tabs and line breaks), and what richer files hold: indented and spaced
// paragraphs with tab stops, bulleted list paragraphs, a table every 200
// paragraphs, hyperlinks, superscripts, highlights and a few pictures.
// Deterministic, so runs compare.
#pragma once

#include <QByteArray>

class RtfSampleGenerator
{
public:
    // At least `bytes` long, ending at a paragraph boundary.
    static QByteArray generate(qsizetype bytes);

    // One paragraph of `runs` runs, each with a formatting of its own: the
    // worst case for a reader that builds a format per run.
    static QByteArray generateRuns(int runs);

    // One paragraph of `runs` runs, bold and italic by turns.
    static QByteArray generateAlternatingRuns(int runs);
};
