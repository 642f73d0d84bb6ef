// The document window's editor: Qt's rich-text editor, guarded against
// clipboard and drag data that it cannot take, keeping pasted pictures in a
// form that saving writes, and opening links on Ctrl+click.
//
// Qt 6.4's text control dereferences the first of the data's formats without
// looking whether there is one, so pasting from a cleared clipboard (or one
// that nothing ever filled) would bring the whole program down with every
// open document.
//
// A link comes from the file, that is from whoever wrote it, so only the
// schemes that name a page, a mail address or a file are handed to the
// desktop; anything else (a command, a script) is refused.
//
// The clipboard speaks RTF besides Qt's HTML and ODF: a copy offers the
// selection as text/rtf written by our writer, and a paste takes text/rtf
// first, read by our reader, so that what comes from a word processor keeps
// what the reader keeps, and what goes there keeps what the writer writes.
//
// In a list, Tab and Shift+Tab at the start of an item move it a level down
// or up, and Enter in an empty item ends the list; elsewhere Tab moves the
// focus as before. Enter in a paragraph that starts a new page does not
// start another.
//
// Its documents are laid out by EditorLayout, which costs an edit the same
// wherever in a long document it happens.
//
// It also lets one overlay draw over its text once the text is drawn: marks
// that belong to the view, not to the document.
#pragma once

#include <QPointer>
#include <QTextEdit>

class QPainter;

class RichEdit : public QTextEdit
{
    Q_OBJECT

public:
    // Draws into the viewport, in its coordinates, after the text.
    class Overlay
    {
    public:
        virtual void paintOver(QPainter &painter, const QRect &exposed) = 0;

    protected:
        ~Overlay() = default;
    };

    explicit RichEdit(QWidget *parent = nullptr);

    // Shows the document, laid out by the editor's own layout (EditorLayout).
    void setDocument(QTextDocument *document);

    // Whether a link's target is one the desktop may be asked to open.
    static bool isOpenable(const QUrl &url);

    // The link at the text cursor, or empty.
    QString linkAtCursor() const;
    // Opens the link as Ctrl+click does, or says why it is not opened.
    void openLink(const QString &href, const QPoint &where);

    // The overlay is drawn while `owner` lives.
    void setOverlay(Overlay *overlay, QObject *owner)
    {
        m_overlay = overlay;
        m_overlayOwner = owner;
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void typeOwnText();
    void keyReleaseEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void adoptLayout();
    void keepView(qreal delta);
    void keepPictures(int start, int end);
    bool insertRtf(const QMimeData &source);
    void showLinkCursor(const QPoint &position, Qt::KeyboardModifiers modifiers);

    QString m_pressedLink; // the link a Ctrl+click began on
    Overlay *m_overlay = nullptr;
    QPointer<QObject> m_overlayOwner;
};
