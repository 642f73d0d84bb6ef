// The document window's editor: Qt's rich-text editor, guarded against
// clipboard and drag data that it cannot take. Qt 6.4's text control
// dereferences the first of the data's formats without looking whether there
// is one, so pasting from a cleared clipboard (or one that nothing ever filled)
// would bring the whole program down with every open document.
#pragma once

#include <QTextEdit>

class RichEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit RichEdit(QWidget *parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};
