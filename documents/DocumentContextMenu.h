// The items the editor's context menu offers for what lies under the mouse:
// opening a link, the size of a picture, and rows, columns and cells of a
// table. Each shows only where it applies, and acts on the place clicked
// (or on the selection, when the click fell inside it).
#pragma once

#include <QObject>
#include <QPoint>
#include <QTextCursor>

class PictureSizeDialog;
class QAction;
class QMenu;
class RichEdit;

class DocumentContextMenu : public QObject
{
    Q_OBJECT
public:
    DocumentContextMenu(RichEdit &editor, QMenu &menu);

    // Shows the items that apply at `at`, in the editor's viewport.
    void prepare(const QPoint &at);
    QMenu *tableMenu() const { return m_popiTabulka; }
    PictureSizeDialog *pictureSizeDialog();

private:
    void openLink();
    void pictureSize();

    RichEdit &m_editor;
    QAction *m_popiOtevritOdkaz;
    QAction *m_popiVelikostObrazku;
    QMenu *m_popiTabulka;
    QList<std::pair<QAction *, int>> m_tableItems;
    PictureSizeDialog *m_pictureSizeDialog = nullptr;
    QTextCursor m_target;
    QString m_link;
    QPoint m_at;
};
