// The lists of an RTF file: the list table's definitions by \listid, the
// overrides that paragraphs name by \ls, and the older \pn paragraphs that
// state their numbering each. A list paragraph's frozen \listtext label is
// what a reader without lists shows; it is kept as text only where the
// paragraph turns out to be in no list.
#pragma once

#include "rtf/RtfReaderState.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextListFormat>

#include <limits>

class RtfDocumentBuilder;

class RtfListReader
{
public:
    // A level of a list, or a \pn paragraph's numbering: \levelnfc's number
    // for the style, and the text around the number.
    struct Numbering
    {
        int format = 0;
        int level = 0;
        int start = 1;
        int indent = 0; // twips, 0: not stated
        QString text; // \leveltext: placeholders below U+0010 stand for level numbers
        QString before, after; // \pntxtb, \pntxta
        friend bool operator==(const Numbering &, const Numbering &) = default;
    };

    // A list destination opens in `group`.
    void begin(RtfReading::Destination destination);
    void beginNumberingText(bool after);
    // \listid, \ls, \ilvl... where they stand.
    void setValue(RtfReading::GroupState &group, int field, int value);
    void setNumberingValue(int field, int value);
    // The text a list destination's characters go to, or null.
    QString *textOf(RtfReading::Destination destination);
    // The group of `destination` closes inside `parent`: what it described
    // is complete.
    void closeGroup(RtfReading::Destination destination, const RtfReading::ParaState &para,
                    RtfReading::GroupState &parent);

    const Numbering *numberingOf(const RtfReading::ParaState &para) const;
    const Numbering *listLevelOf(const RtfReading::ParaState &para) const;
    // The list a paragraph ending now joins, -1 for none. A list paragraph
    // without indents of its own takes its level's, so the label has room.
    int listOf(RtfReading::ParaState &para, RtfDocumentBuilder &builder, unsigned &losses);

    bool hasLabel() const { return !m_label.isEmpty(); }
    // The label read, as the text the paragraph keeps of it.
    QString takeLabel(const RtfReading::ParaState &para);

private:
    struct ListDefinition
    {
        int id = 0;
        QList<Numbering> levels;
    };

    static QTextListFormat listFormat(const Numbering &numbering, unsigned &losses,
                                      const QStringList &levelNumbers = {});
    QStringList levelNumbers(const RtfReading::ParaState &para) const;

    // Definitions by \listid, overrides by \ls, and the lists made of them
    // so far by \ls and level (a level restarts after a paragraph of a level
    // above it); \pn numberings, whose list lasts while they follow each
    // other.
    QHash<int, ListDefinition> m_listDefinitions;
    QHash<int, int> m_listOverrides;
    QHash<qint64, int> m_listInstances;
    QHash<qint64, int> m_itemCounts; // paragraphs in each of those so far
    ListDefinition m_listEntry;
    Numbering m_levelEntry;
    int m_overrideList = 0, m_overrideNumber = 0;
    // Where the search for a number of the reader's own lists goes on: every
    // number below it is taken, since no definition is ever removed.
    int m_nextOwnList = std::numeric_limits<int>::min();
    QList<Numbering> m_overrideLevels; // the override's \\lfolevel levels being read
    QList<Numbering> m_numberings;
    Numbering m_numberingEntry;
    QHash<int, int> m_numberingInstances;
    bool m_numberingAfter = false; // \pntxta, not \pntxtb, is being read
    QString m_label;
};
