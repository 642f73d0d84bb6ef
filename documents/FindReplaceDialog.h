// The modeless find and replace dialogs of a document window: a search text
// (and for replacing, a replacement text) with their buttons. Case, whole-word
// and direction options are deliberately absent: finding always goes forward
// and matches case, replacing always covers the whole text and ignores case.
// A dialog opened for the first time stands where the last one of its kind
// (of any document) stood.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class FindReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Kind { Find, Replace };

    FindReplaceDialog(Kind kind, QWidget *parent);

    QString findText() const;
    void setFindText(const QString &text);
    QString replaceText() const;

    // Moves the dialog off a rectangle of the screen (a match it would hide).
    void keepClearOf(const QRect &area);

    // Its document window is no longer the active one: an open dialog goes
    // out of sight, and comes back when the window is active again, without
    // counting as opened and without taking the keys.
    void stepAside();
    void comeBack();
    bool isAside() const { return m_aside; }

Q_SIGNALS:
    void opened();      // shown after having been closed
    void findNext();
    void replace();     // "Nahradit" and "Nahradit vše" alike

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    bool m_aside = false;
    bool m_comingBack = false;
    bool m_placed = false;
    QLineEdit *m_find;
    QLineEdit *m_replace = nullptr;
};
