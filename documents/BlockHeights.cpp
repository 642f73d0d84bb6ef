/*
 * Keeps paragraph heights, line counts and dirty flags in a row of chunks, with totals for each
 * chunk and for the whole. Every change of an entry must adjust both levels of totals, which
 * change(), replace() and the range form of markDirty() do. Lookups by number go through locate(),
 * while the sums and searches skip whole chunks by their totals. The structure grows and shrinks
 * through replace(), which drops emptied chunks and has split() cut up one that grew too large.
 */
#include "documents/BlockHeights.h"

#include <algorithm>

namespace {
// Entries per chunk: inserting moves at most a chunk's entries, an answer
// adds up at most (entries / ChunkSize) totals and a chunk's entries.
constexpr int ChunkSize = 512;
}

void BlockHeights::reset(int count, qreal estimate)
{
    m_chunks.clear();
    m_size = 0;
    m_total = 0;
    m_lines = 0;
    m_dirty = 0;
    replace(0, 0, count, estimate);
}

std::pair<int, int> BlockHeights::locate(int index) const
{
    int chunk = 0;
    const int chunks = int(m_chunks.size());
    // Stops at the last chunk, so an index equal to the size gives the place just past its end,
    // where replace() appends. With chunks of 512 and 300 entries, 600 gives {1, 88} and 812 gives
    // {1, 300}.
    while (chunk < chunks - 1 && index >= int(m_chunks[chunk].entries.size())) {
        index -= int(m_chunks[chunk].entries.size());
        ++chunk;
    }
    return {chunk, index};
}

const BlockHeights::Entry &BlockHeights::entry(int index) const
{
    const auto [chunk, at] = locate(index);
    return m_chunks[chunk].entries[at];
}

void BlockHeights::change(int chunk, Entry &entry, const Entry &to)
{
    Chunk &c = m_chunks[chunk];
    // Totals move by the difference, so the entry may be overwritten only at the end: a height
    // going from 20 to 35 adds 15 to the chunk and to the whole.
    c.height += to.height - entry.height;
    m_total += to.height - entry.height;
    c.lines += to.lines - entry.lines;
    m_lines += to.lines - entry.lines;
    const int dirty = int(to.dirty) - int(entry.dirty);
    c.dirty += dirty;
    m_dirty += dirty;
    entry = to;
}

void BlockHeights::set(int index, qreal height, int lines)
{
    const auto [chunk, at] = locate(index);
    Entry &e = m_chunks[chunk].entries[at];
    change(chunk, e, Entry{height, lines, false, e.base});
}

void BlockHeights::setDirty(int index, qreal height, int lines)
{
    const auto [chunk, at] = locate(index);
    Entry &e = m_chunks[chunk].entries[at];
    change(chunk, e, Entry{height, lines, true, e.base});
}

void BlockHeights::setBase(int index, qreal base)
{
    const auto [chunk, at] = locate(index);
    // No total includes the base, so it is written directly.
    m_chunks[chunk].entries[at].base = base;
}

void BlockHeights::markDirty(int index)
{
    if (index < 0 || index >= m_size)
        return;
    const auto [chunk, at] = locate(index);
    Entry &e = m_chunks[chunk].entries[at];
    change(chunk, e, Entry{e.height, e.lines, true, e.base});
}

void BlockHeights::markDirty(int first, int count)
{
    first = std::max(0, first);
    count = std::min(count, m_size - first);
    if (count <= 0)
        return;
    auto [chunk, at] = locate(first);
    while (count > 0) {
        Chunk &c = m_chunks[chunk];
        for (; at < int(c.entries.size()) && count > 0; ++at, --count) {
            Entry &e = c.entries[at];
            // Entries already dirty are passed over, or they would be counted twice.
            if (!e.dirty) {
                e.dirty = true;
                ++c.dirty;
                ++m_dirty;
            }
        }
        ++chunk;
        at = 0;
    }
}

void BlockHeights::replace(int first, int removed, int added, qreal estimate)
{
    first = std::clamp(first, 0, m_size);
    removed = std::clamp(removed, 0, m_size - first);
    if (m_chunks.empty())
        m_chunks.emplace_back();
    auto [chunk, at] = locate(first);
    // Removing may run over several chunks.
    int left = removed;
    int c = chunk, i = at;
    // Only the first chunk is entered part-way. With chunks of 512 and 300, removing 20 entries
    // from 500 on takes 12 from the first and 8 from the second.
    while (left > 0) {
        Chunk &ch = m_chunks[c];
        const int take = std::min(left, int(ch.entries.size()) - i);
        for (int k = i; k < i + take; ++k) {
            const Entry &e = ch.entries[k];
            ch.height -= e.height;
            ch.lines -= e.lines;
            ch.dirty -= int(e.dirty);
            m_total -= e.height;
            m_lines -= e.lines;
            m_dirty -= int(e.dirty);
        }
        ch.entries.erase(ch.entries.begin() + i, ch.entries.begin() + i + take);
        left -= take;
        ++c;
        i = 0;
    }
    m_size -= removed;
    // Chunks emptied by the removal go, all but one.
    m_chunks.erase(std::remove_if(m_chunks.begin(), m_chunks.end(), [](const Chunk &ch) { return ch.entries.empty(); }),
                   m_chunks.end());
    if (m_chunks.empty())
        m_chunks.emplace_back();
    // Dropping chunks shifts the numbers of those after them, so the place is looked up again.
    std::tie(chunk, at) = locate(first);
    Chunk &target = m_chunks[chunk];
    target.entries.insert(target.entries.begin() + at, size_t(added), Entry{estimate, 1, true});
    target.height += estimate * added;
    target.lines += added;
    target.dirty += added;
    m_total += estimate * added;
    m_lines += added;
    m_dirty += added;
    m_size += added;
    // Splitting starts above 1024 entries but cuts to 512, so the full parts have room to grow
    // before the next split. `target` is not valid after this call.
    if (int(target.entries.size()) > 2 * ChunkSize)
        split(chunk);
}

void BlockHeights::split(int chunk)
{
    std::vector<Chunk> parts;
    const std::vector<Entry> &entries = m_chunks[chunk].entries;
    // 1200 entries become parts of 512, 512 and 176. The overall totals stay as they are, since
    // the entries are the same.
    for (size_t from = 0; from < entries.size(); from += ChunkSize) {
        Chunk part;
        part.entries.assign(entries.begin() + from, entries.begin() + std::min(entries.size(), from + ChunkSize));
        for (const Entry &e : part.entries) {
            part.height += e.height;
            part.lines += e.lines;
            part.dirty += int(e.dirty);
        }
        parts.push_back(std::move(part));
    }
    m_chunks.erase(m_chunks.begin() + chunk);
    m_chunks.insert(m_chunks.begin() + chunk, std::make_move_iterator(parts.begin()),
                    std::make_move_iterator(parts.end()));
}

template <typename T>
T BlockHeights::sumBefore(int index, T Chunk::*chunkTotal, T Entry::*value) const
{
    T sum = 0;
    for (const Chunk &c : m_chunks) {
        const int n = int(c.entries.size());
        // A chunk wholly before the index counts by its total. For index 600 with chunks of 512
        // and 300, that is the first total plus 88 single entries.
        if (index >= n) {
            sum += c.*chunkTotal;
            index -= n;
            continue;
        }
        for (int i = 0; i < index; ++i)
            sum += c.entries[i].*value;
        break;
    }
    return sum;
}

qreal BlockHeights::top(int index) const
{
    return sumBefore(index, &Chunk::height, &Entry::height);
}

int BlockHeights::linesBefore(int index) const
{
    return sumBefore(index, &Chunk::lines, &Entry::lines);
}

int BlockHeights::at(qreal y) const
{
    if (m_size == 0)
        return -1;
    int base = 0;
    qreal sum = 0;
    for (const Chunk &c : m_chunks) {
        const int n = int(c.entries.size());
        // A height on a boundary belongs to the entry below it: with heights 20, 30 and 10, y = 20
        // finds entry 1, and y = 60 or more falls through to the last entry.
        if (y >= sum + c.height) {
            sum += c.height;
            base += n;
            continue;
        }
        for (int i = 0; i < n; ++i) {
            sum += c.entries[i].height;
            if (y < sum)
                return base + i;
        }
        // Reached when rounding leaves the sum of the entries slightly below the chunk's running
        // total.
        return base + n - 1;
    }
    return m_size - 1;
}

int BlockHeights::nextDirty(int from) const
{
    int base = 0;
    for (const Chunk &c : m_chunks) {
        const int n = int(c.entries.size());
        // Chunks that end before `from` or hold nothing dirty are skipped. In chunks after the one
        // holding `from` the difference is negative, so the scan starts at 0.
        if (from < base + n && c.dirty > 0) {
            for (int i = std::max(0, from - base); i < n; ++i)
                if (c.entries[i].dirty)
                    return base + i;
        }
        base += n;
    }
    return -1;
}
