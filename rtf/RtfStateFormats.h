// The Qt formats of the reader's group states, each made once: a file
// states its formats again and again, and most runs share a few.
#pragma once

#include "rtf/RtfReaderState.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <optional>

class RtfKeptGroups;
class RtfStyleReader;
class RtfTextDecoder;

class RtfStateFormats
{
public:
    // `decoder` knows the fonts, `colours` is the colour table, `kept` holds
    // the links, fields and revisions that character states refer to.
    const QTextCharFormat &charFormat(const RtfReading::CharState &chars, const RtfTextDecoder &decoder,
                                      const QList<std::optional<QColor>> &colours, const RtfKeptGroups &kept);
    const QTextBlockFormat &blockFormat(const RtfReading::ParaState &para, const RtfKeptGroups &kept,
                                        const RtfStyleReader &styles);
    // The font or colour table changed: character formats are made again.
    void tablesChanged();

private:
    QHash<RtfReading::CharState, QTextCharFormat> m_charFormats;
    QHash<RtfReading::ParaState, QTextBlockFormat> m_blockFormats;
};
