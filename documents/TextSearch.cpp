#include "documents/TextSearch.h"

#include <QTextBlock>
#include <QTextDocument>

#include <vector>

QTextCursor TextSearch::findNext(const QTextDocument &document, const QString &text, int from)
{
    if (text.isEmpty())
        return {};
    return document.find(text, qMax(0, from), QTextDocument::FindCaseSensitively);
}

QTextCursor TextSearch::replaceAll(QTextDocument &document, const QString &text, const QString &replacement)
{
    if (text.isEmpty())
        return {};

    // Collect the matches first, then edit from the end backwards: positions of
    // the matches still to be replaced stay valid, and each edit is one cheap
    // piece-table operation instead of a fresh search through the document.
    std::vector<int> matches;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString blockText = block.text();
        qsizetype at = blockText.indexOf(text, 0, Qt::CaseInsensitive);
        while (at >= 0) {
            matches.push_back(block.position() + int(at));
            at = blockText.indexOf(text, at + text.size(), Qt::CaseInsensitive);
        }
    }
    if (matches.empty())
        return {};

    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        // The replacement takes the format of the first character it replaces.
        cursor.setPosition(*it + 1);
        const QTextCharFormat format = cursor.charFormat();
        cursor.setPosition(*it);
        cursor.setPosition(*it + int(text.size()), QTextCursor::KeepAnchor);
        cursor.insertText(replacement, format);
    }
    cursor.endEditBlock();

    const int shift = int(replacement.size() - text.size());
    const int last = matches.back() + shift * int(matches.size() - 1);
    cursor.setPosition(last);
    cursor.setPosition(last + int(replacement.size()), QTextCursor::KeepAnchor);
    return cursor;
}
