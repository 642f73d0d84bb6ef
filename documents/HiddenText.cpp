/*
 * Strips the marked runs in two passes, first walking the fragments to note what goes and then
 * deleting, so that the document does not change under the iterators of the walk.
 */
#include "documents/HiddenText.h"

#include "rtf/RtfFormat.h"

#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

QList<std::pair<int, int>> HiddenText::remove(QTextDocument &document)
{
    QList<std::pair<int, int>> runs; // position, length
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // The hidden property has to be true to count, but a kept group is recognised by the
            // property being there at all, whatever its value.
            if (format.boolProperty(RtfFormat::HiddenProperty) || format.hasProperty(RtfFormat::KeptGroupProperty))
                runs.append({fragment.position(), fragment.length()});
        }
    }
    // From the end, so that the positions before stay where they were.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        cursor.setPosition(run->first);
        cursor.setPosition(run->first + run->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    return runs;
}
