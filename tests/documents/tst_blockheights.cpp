// The running totals of paragraph heights against a plain list of the same
// heights, through the insertions and removals editing makes, across chunk
// boundaries.
#include "documents/BlockHeights.h"

#include <QRandomGenerator>
#include <QTest>

#include <numeric>
#include <vector>

class TestBlockHeights : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsAPlainList_data();
    void followsAPlainList();
    void findsTheEntryAtAHeight();
    void dirtyEntries();
};

namespace {

// One entry per paragraph at the same index in all three vectors, so every edit must be made to
// each of them.
struct Model
{
    std::vector<qreal> heights;
    std::vector<int> lines;
    std::vector<bool> dirty;
};

// A failing QCOMPARE returns from this function only: the test is marked failed, but the caller
// goes on with its next step. Heights are compared as doubles with a relative tolerance, so
// rounding in the running totals does not matter.
void compare(const BlockHeights &heights, const Model &model)
{
    QCOMPARE(heights.size(), int(model.heights.size()));
    QCOMPARE(heights.total(), std::accumulate(model.heights.begin(), model.heights.end(), qreal(0)));
    QCOMPARE(heights.totalLines(), std::accumulate(model.lines.begin(), model.lines.end(), 0));
    QCOMPARE(heights.dirtyCount(), int(std::count(model.dirty.begin(), model.dirty.end(), true)));
    qreal top = 0;
    int lines = 0;
    const int n = int(model.heights.size());
    // Every entry near the chunk edges and a sample of the rest.
    for (int i = 0; i <= n; i += (i % 512 < 3 || i % 512 > 509) ? 1 : 37) {
        // Summed afresh from the beginning for each sample, because the loop skips entries and a
        // carried sum would miss them.
        top = std::accumulate(model.heights.begin(), model.heights.begin() + i, qreal(0));
        lines = std::accumulate(model.lines.begin(), model.lines.begin() + i, 0);
        QCOMPARE(heights.top(i), top);
        QCOMPARE(heights.linesBefore(i), lines);
        // At i == n the totals before the end are still defined, but there is no entry to read.
        // For an empty document that is the only pass.
        if (i < n) {
            QCOMPARE(heights.height(i), model.heights[i]);
            QCOMPARE(heights.isDirty(i), bool(model.dirty[i]));
        }
    }
}

} // namespace

void TestBlockHeights::followsAPlainList_data()
{
    QTest::addColumn<int>("start");
    // The most entries one step may remove, and the most it may add; both counts are drawn from 0
    // to maxRun inclusive.
    QTest::addColumn<int>("maxRun");
    QTest::newRow("small document, single paragraphs") << 10 << 2;
    QTest::newRow("large document, pastes and cuts of many") << 5000 << 1500;
    QTest::newRow("empty document, growing") << 0 << 700;
}

// Random edits as typing, Enter, Backspace, paste and cut make them, each
// followed by laying out a few entries.
void TestBlockHeights::followsAPlainList()
{
    QFETCH(int, start);
    QFETCH(int, maxRun);
    // The seed depends only on the row, so a failure repeats with the same edits, e.g. 4252 for
    // the start of 10.
    QRandomGenerator random(4242 + start);
    BlockHeights heights;
    Model model;
    heights.reset(start, 10);
    model.heights.assign(start, 10);
    model.lines.assign(start, 1);
    // A fresh entry counts as dirty, with one line and the estimated height, until set() gives it
    // a measured one.
    model.dirty.assign(start, true);
    compare(heights, model);
    for (int step = 0; step < 300; ++step) {
        const int size = int(model.heights.size());
        // May equal size, which makes the edit an append.
        const int first = size == 0 ? 0 : int(random.bounded(size + 1));
        // Clipped to what is left: with 10 entries, first 9 and a draw of 2, one entry is removed.
        const int removed = qMin(size - first, int(random.bounded(maxRun + 1)));
        const int added = int(random.bounded(maxRun + 1));
        heights.replace(first, removed, added, 7);
        // Removal comes before insertion, both at first, matching what replace() is expected to do
        // in one call.
        model.heights.erase(model.heights.begin() + first, model.heights.begin() + first + removed);
        model.lines.erase(model.lines.begin() + first, model.lines.begin() + first + removed);
        model.dirty.erase(model.dirty.begin() + first, model.dirty.begin() + first + removed);
        model.heights.insert(model.heights.begin() + first, added, 7);
        model.lines.insert(model.lines.begin() + first, added, 1);
        model.dirty.insert(model.dirty.begin() + first, added, true);
        for (int k = 0; k < 5 && !model.heights.empty(); ++k) {
            const int at = int(random.bounded(int(model.heights.size())));
            const qreal h = random.bounded(40);
            const int l = int(random.bounded(4));
            heights.set(at, h, l);
            model.heights[at] = h;
            model.lines[at] = l;
            model.dirty[at] = false;
        }
        // A run of new estimates, as after a zoom or a paste.
        if (step % 10 == 0 && !model.heights.empty()) {
            const int from = int(random.bounded(int(model.heights.size())));
            const int run = int(random.bounded(maxRun + 1));
            // The index term checks that the callback is given the position in the whole document:
            // height 10 at index 5 becomes 10 * 1.5 + 2 = 17.
            heights.setDirty(from, run, [](int index, qreal height, int lines) {
                return std::pair(height * 1.5 + index % 3, lines + 1);
            });
            // The run may reach past the end, where setDirty() must stop: 100 entries, from 95 and
            // run 20 touch 95 to 99 only.
            for (int i = from; i < std::min(from + run, int(model.heights.size())); ++i) {
                model.heights[i] = model.heights[i] * 1.5 + i % 3;
                ++model.lines[i];
                model.dirty[i] = true;
            }
        }
        // Summing the model is slow, so only some steps are compared; the comparison after the
        // loop covers the edits following step 275.
        if (step % 25 == 0)
            compare(heights, model);
    }
    compare(heights, model);
}

void TestBlockHeights::findsTheEntryAtAHeight()
{
    BlockHeights heights;
    QCOMPARE(heights.at(5), -1);
    heights.reset(2000, 10);
    heights.set(0, 0, 0);      // a hidden paragraph takes no room
    heights.set(1, 20, 2);
    heights.set(1500, 0, 1);   // one tucked into a table
    // A height above the top gives the first entry even though it is hidden, while 0 itself skips
    // it for entry 1, the first with any room.
    QCOMPARE(heights.at(-3), 0);
    QCOMPARE(heights.at(0), 1);
    QCOMPARE(heights.at(19.9), 1);
    // Entry 1 spans [0, 20), so its lower edge already belongs to entry 2.
    QCOMPARE(heights.at(20), 2);
    // Entry 1499 spans [20 + 1497 * 10, + 10); 1500 takes none.
    QCOMPARE(heights.at(20 + 1497 * 10 + 9.5), 1499);
    // 15000 is the top of both 1500 and 1501; the one without height is passed over.
    QCOMPARE(heights.at(20 + 1498 * 10), 1501);
    // Past the end the last entry is given, not -1, which is kept for an empty list.
    QCOMPARE(heights.at(1e9), 1999);
    QCOMPARE(heights.top(1501), heights.top(1500));
}

void TestBlockHeights::dirtyEntries()
{
    BlockHeights heights;
    heights.reset(3000, 5);
    // reset() leaves all entries dirty and set() cleans them, so only 7 and 2999 remain.
    for (int i = 0; i < 3000; ++i)
        if (i != 7 && i != 2999)
            heights.set(i, 5, 1);
    QCOMPARE(heights.dirtyCount(), 2);
    QCOMPARE(heights.nextDirty(0), 7);
    QCOMPARE(heights.nextDirty(8), 2999);
    heights.set(2999, 5, 1);
    // The search runs forward only: entry 7 is still dirty but lies before 8.
    QCOMPARE(heights.nextDirty(8), -1);
    heights.markDirty(1200);
    heights.markDirty(-1);   // no such entries: nothing happens
    heights.markDirty(3000);
    QCOMPARE(heights.nextDirty(8), 1200);
    // Takes out 1000 to 1499, and the dirty mark at 1200 must go with its entry. Marking changed
    // no height, so 2500 entries of 5 remain.
    heights.replace(1000, 500, 0, 0);
    QCOMPARE(heights.nextDirty(8), -1);
    QCOMPARE(heights.size(), 2500);
    QCOMPARE(heights.total(), 2500 * 5.0);
}

QTEST_APPLESS_MAIN(TestBlockHeights)
#include "tst_blockheights.moc"
