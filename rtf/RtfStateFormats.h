// The Qt formats of the reader's group states, each made once: a file
// states its formats again and again, and most runs share a few; and the
// file's colour table they take their colours from.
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
    // `decoder` knows the fonts, `kept` holds the links, fields and words
    // that character states refer to.
    const QTextCharFormat &charFormat(const RtfReading::CharState &chars, const RtfTextDecoder &decoder,
                                      const RtfKeptGroups &kept);
    const QTextBlockFormat &blockFormat(const RtfReading::ParaState &para, const RtfKeptGroups &kept,
                                        const RtfStyleReader &styles);
    // The font or colour table changed: character formats are made again.
    void tablesChanged();

    // The colour table: \red, \green, \blue (component 0 to 2) of the
    // entry being read, which a semicolon ends.
    const QList<std::optional<QColor>> &colours() const { return m_colours; }
    void setColourComponent(int component, int value) { m_entry[component] = value; }
    bool hasColourEntry() const { return m_entry[0] >= 0 || m_entry[1] >= 0 || m_entry[2] >= 0; }
    void commitColour();

private:
    QHash<RtfReading::CharState, QTextCharFormat> m_charFormats;
    QHash<RtfReading::ParaState, QTextBlockFormat> m_blockFormats;
    QList<std::optional<QColor>> m_colours;
    int m_entry[3] = {-1, -1, -1};
};
