// bench_documents --large [MB ...]: how the cost of large documents grows.
// Loading the sample at each size in a process of its own (time and peak
// memory; goals: 200 MB <= 2.2 x 100 MB, 100 MB <= 11 x 10 MB, memory <= 5 x
// the file), find-next through 10,000 matches in a shown window against a
// QTextDocument::find loop over the same text (goal: at most 2), and
// replace-all of about 100,000 matches against opening the document (goal:
// at most 1.0), then typing at the start, middle and end of 10 MB and 50 MB
// documents with spelling and the crash recovery on (processor time per key
// and until its repaint, by kind of key, against a small document's), and
// saving the 10 MB one in every format from a shown window against writing
// it as the bare writer does, with the longest time the window did not
// answer meanwhile. bench_documents --large typing and
// bench_documents --large saving: those alone.
#pragma once

#include <QStringList>

class QTemporaryDir;

class LargeDocumentBench
{
public:
    static int run(const QStringList &arguments);
    // The child a load runs in: prints "<ms> <peak KiB>".
    static int loadChild(const QString &path);

private:
    static int typing(const QTemporaryDir &dir);
    static int saving(const QTemporaryDir &dir);
};
