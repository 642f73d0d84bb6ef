#include "documents/TextSearch.h"

#include <QTextBlock>
#include <QTextDocument>

#include <vector>

namespace {

// A cursor selecting [start, start + length). Not inside an edit block, even
// an empty one: closing it tells every listener the content has changed.
QTextCursor selection(QTextDocument &document, int start, int length)
{
    QTextCursor cursor(&document);
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

QTextCursor TextSearch::findNext(QTextDocument &document, const QString &text, int from)
{
    if (text.isEmpty())
        return {};
    from = qMax(0, from);
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const int start = block.position();
        const qsizetype at = block.text().indexOf(text, qMax(0, from - start), Qt::CaseSensitive);
        if (at >= 0)
            return selection(document, start + int(at), int(text.size()));
    }
    return {};
}

QTextCursor TextSearch::replaceAll(QTextDocument &document, const QString &text, const QString &replacement)
{
    if (text.isEmpty())
        return {};

    // Plan every edit first, then apply them from the end backwards so that
    // the positions still to be edited stay valid. Matches inside one run of
    // uniform formatting are rewritten together as that run's new text: one
    // document edit per run instead of one per match, with the same result.
    struct Edit
    {
        int start;
        int length;
        QString text;
        QTextCharFormat format;
    };
    std::vector<Edit> edits;
    int count = 0;
    int last = -1;
    std::vector<int> matches;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString blockText = block.text();
        const int blockStart = block.position();
        matches.clear();
        for (qsizetype at = blockText.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
             at = blockText.indexOf(text, at + text.size(), Qt::CaseInsensitive))
            matches.push_back(int(at));
        if (matches.empty())
            continue;
        count += int(matches.size());
        last = blockStart + matches.back();

        // Offsets are relative to the block; `covered` is how far edits reach.
        auto match = matches.cbegin();
        int covered = 0;
        for (auto run = block.begin(); !run.atEnd() && match != matches.cend(); ++run) {
            const QTextFragment fragment = run.fragment();
            const int runStart = qMax(fragment.position() - blockStart, covered);
            const int runEnd = fragment.position() - blockStart + fragment.length();
            if (runStart >= runEnd)
                continue;
            QString rewritten;
            bool rewriting = false;
            int copied = runStart;
            while (match != matches.cend() && *match < runEnd) {
                if (*match + text.size() > runEnd) {
                    // Straddles a change of formatting: replaced on its own,
                    // in the format of its first character.
                    if (rewriting) {
                        rewritten += QStringView(blockText).mid(copied, *match - copied);
                        edits.push_back({blockStart + runStart, *match - runStart, rewritten, fragment.charFormat()});
                        rewriting = false;
                    }
                    edits.push_back({blockStart + *match, int(text.size()), replacement, fragment.charFormat()});
                    covered = *match + int(text.size());
                    ++match;
                    break;
                }
                rewriting = true;
                rewritten += QStringView(blockText).mid(copied, *match - copied);
                rewritten += replacement;
                copied = *match + int(text.size());
                ++match;
            }
            if (rewriting) {
                rewritten += QStringView(blockText).mid(copied, runEnd - copied);
                edits.push_back({blockStart + runStart, runEnd - runStart, rewritten, fragment.charFormat()});
                covered = runEnd;
            }
        }
    }
    if (edits.empty())
        return {};

    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        cursor.setPosition(it->start);
        cursor.setPosition(it->start + it->length, QTextCursor::KeepAnchor);
        cursor.insertText(it->text, it->format);
    }
    // Placed while the edit block is open: a cursor placed outside one finds
    // its place on the line, which lays the document out up to it, and the
    // last replacement is usually near the end.
    const int shift = int(replacement.size() - text.size());
    const int lastStart = last + shift * (count - 1);
    const QTextCursor result = selection(document, lastStart, int(replacement.size()));
    cursor.endEditBlock();
    return result;
}
