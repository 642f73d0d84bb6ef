// The comments a document kept from its file, shown in the editor: the text
// each one comments on with a pale background, and what the comment says
// (and who wrote it) as the tooltip over that text, and at the caret when it
// enters that text. The marks are the
// editor's extra selections: they never enter the document, so they are
// not saved, do not mark it changed and have no part in its undo history.
// Their cursors follow the edits; the comments are found again only when
// the editor gets another document, or an edit removes text or brings
// kept groups (which a comment may be).
#pragma once

#include "rtf/RtfComments.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>

class QTextDocument;
class QTextEdit;

class CommentMarks : public QObject
{
    Q_OBJECT

public:
    explicit CommentMarks(QTextEdit &editor);

    // The comment over the text at `position` (a document position), or none.
    const RtfComments::Comment *commentAt(int position) const;

    static QString toolTipOf(const RtfComments::Comment &comment);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void mark();

    QTextEdit &m_editor;
    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_contentsChange;
    QTimer m_again;
    QList<RtfComments::Comment> m_comments;
    RtfComments::Texts m_commentTexts; // what the groups said at the last look
    QList<QTextCursor> m_ranges; // each comment's text, following the edits
    const RtfComments::Comment *m_caretComment = nullptr; // the one the caret is in
};
