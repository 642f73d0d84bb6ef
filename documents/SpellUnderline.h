// Red wavy underlines under the misspelt words of one editor, and the
// corrections offered at the top of its context menu.
//
// The underlines are drawn by the editor over its text: they never enter the
// document, so they are not saved, do not mark it changed and have no part in
// its undo history. (A syntax highlighter changes the layout's formats inside
// an edit block, which the editor reports as a change of its text.) Nor are
// they the editor's extra selections: Qt draws each of those by clipping and
// drawing its line again, so a paragraph full of foreign words made every key
// typed into it cost more than a frame. Only the words on screen are judged at
// once, after each edit, scroll or resize; the rest of the document is gone
// through in idle slices, so that scrolling finds its words already judged.
#pragma once

#include "documents/IdleSlices.h"
#include "documents/RichEdit.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTextDocument;
class SpellChecker;

class SpellUnderline : public QObject, private RichEdit::Overlay
{
    Q_OBJECT

public:
    SpellUnderline(RichEdit &editor, SpellChecker &checker, QStatusBar &status);

    // The words underlined now, each selected.
    const QList<QTextCursor> &marks() const { return m_marks; }

    // When the word at `at` (the editor's viewport coordinates) is misspelt,
    // puts its corrections at the top of `menu`: up to five suggestions,
    // "Přidat do slovníku" and "Ignorovat vše". They leave when the menu hides.
    void addCorrections(QMenu &menu, QPoint at);

    // The idle pass has gone through the whole document.
    bool isDocumentChecked() const { return m_passDone; }

Q_SIGNALS:
    void documentChecked();
    // How far the idle pass has got, in thousandths of the document, after
    // each of its slices; and that it is over, done or not.
    void passMoved(int permille);
    void passEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void schedule();
    void underlineVisible();
    void setMarks(QList<QTextCursor> marks);
    QList<QRectF> stretches(const QTextCursor &mark) const;
    void paintOver(QPainter &painter, const QRect &exposed) override;
    void dictionaryChanged();
    void startPass();
    void passSlice();
    void showNote();
    void removeCorrections();
    void dropCorrections();
    void replace(QTextCursor word, const QString &was, const QString &by);

    RichEdit &m_editor;
    SpellChecker &m_checker;
    QLabel *m_note;
    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_contentsChange;
    QMetaObject::Connection m_layoutChange;
    QTimer m_visible;
    IdleSlices m_pass;
    int m_passAt = -1; // next position of the idle pass; -1 when it is not running
    bool m_passDone = false;
    int m_editAt = -1; // the caret right after an edit: its word is still being typed
    QList<QPointer<QAction>> m_corrections;
    QList<QTextCursor> m_marks;
};
