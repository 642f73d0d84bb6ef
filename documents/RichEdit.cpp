#include "documents/RichEdit.h"

#include <QMimeData>

RichEdit::RichEdit(QWidget *parent)
    : QTextEdit(parent)
{
}

// Paste, drop and middle-click all come through these two: missing data, data
// without a single format and data in formats the editor does not read are
// all nothing to insert.
bool RichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source && !source->formats().isEmpty() && QTextEdit::canInsertFromMimeData(source);
}

void RichEdit::insertFromMimeData(const QMimeData *source)
{
    if (canInsertFromMimeData(source))
        QTextEdit::insertFromMimeData(source);
}
