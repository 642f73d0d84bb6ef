// Generates the benchmark's RTF: Czech prose with the formatting mix that
// word processors on Windows write (\'hh escapes under \ansicpg1250, some
// \uN, font, size and colour changes, bold and italic groups, alignments,
// tabs and line breaks). Deterministic, so runs compare.
#pragma once

#include <QByteArray>

class RtfSampleGenerator
{
public:
    // At least `bytes` long, ending at a paragraph boundary.
    static QByteArray generate(qsizetype bytes);
};
