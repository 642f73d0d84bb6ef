// The heights of a document's paragraphs on screen, one entry for each
// paragraph by its number, with running totals, so that a paragraph's place
// (the total of the heights before it) and the paragraph at a given height
// are found without walking the document, and paragraphs come and go in
// place. Entries are held in chunks, each with its own totals: an answer adds
// up the chunk totals before the entry and the entries of its own chunk.
//
// An entry not laid out yet (new, or changed since) holds an estimate and is
// "dirty"; its displayed line count is an estimate too.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <utility>
#include <vector>

class BlockHeights
{
public:
    int size() const { return m_size; }
    // `count` dirty entries of `estimate` each, and nothing else.
    void reset(int count, qreal estimate);
    // Entries [first, first + removed) give way to `added` dirty ones.
    void replace(int first, int removed, int added, qreal estimate);

    qreal height(int index) const { return entry(index).height; }
    int lines(int index) const { return entry(index).lines; }
    bool isDirty(int index) const { return entry(index).dirty; }
    // A laid-out entry.
    void set(int index, qreal height, int lines);
    // An estimated one: laid out again before it is shown.
    void setDirty(int index, qreal height, int lines);
    // The same for entries [first, first + count), each given the height and
    // line count `valueOf(index, height, lines)` returns, in one walk over
    // the chunks (a whole document's new estimates cost its length, not its
    // length times its chunks).
    template <typename F>
    void setDirty(int first, int count, F valueOf);
    void markDirty(int index);
    void markDirty(int first, int count);
    // Where the entry's lines were last placed (a value its owner keeps).
    qreal base(int index) const { return entry(index).base; }
    void setBase(int index, qreal base);

    // The total of the heights before the entry (of all, for size()).
    qreal top(int index) const;
    // The lines of the entries before it.
    int linesBefore(int index) const;
    qreal total() const { return m_total; }
    int totalLines() const { return m_lines; }
    int dirtyCount() const { return m_dirty; }
    // The entry whose span holds `y`: the first one for y above the top, the
    // last one below the bottom, -1 when there are none.
    int at(qreal y) const;
    // The first dirty entry from `from` on, or -1.
    int nextDirty(int from) const;

private:
    struct Entry
    {
        qreal height = 0;
        int lines = 1;
        bool dirty = true;
        qreal base = 0;
    };
    struct Chunk
    {
        std::vector<Entry> entries;
        qreal height = 0;
        int lines = 0;
        int dirty = 0;
    };

    const Entry &entry(int index) const;
    template <typename T>
    T sumBefore(int index, T Chunk::*chunkTotal, T Entry::*value) const;
    // The chunk holding the index and the index within it.
    std::pair<int, int> locate(int index) const;
    void change(int chunk, Entry &entry, const Entry &to);
    void split(int chunk);

    std::vector<Chunk> m_chunks;
    int m_size = 0;
    qreal m_total = 0;
    int m_lines = 0;
    int m_dirty = 0;
};

template <typename F>
void BlockHeights::setDirty(int first, int count, F valueOf)
{
    first = std::max(0, first);
    count = std::min(count, m_size - first);
    if (count <= 0)
        return;
    auto [chunk, at] = locate(first);
    for (int index = first; count > 0; ++chunk, at = 0) {
        for (; at < int(m_chunks[chunk].entries.size()) && count > 0; ++at, --count, ++index) {
            Entry &e = m_chunks[chunk].entries[at];
            const std::pair<qreal, int> value = valueOf(index, e.height, e.lines);
            change(chunk, e, Entry{value.first, value.second, true, e.base});
        }
    }
}
