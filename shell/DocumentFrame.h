// What the file and formatting commands see of the main window: the window
// their boxes stand over, the active document, a new document window, the
// caption and the commands that need a document. The main window is the one
// frame there is; the commands know nothing else of it.
#pragma once

#include <QList>
#include <QString>

class QWidget;
class TfrmDite;

class DocumentFrame
{
public:
    virtual ~DocumentFrame() = default;

    // The window the commands' dialogs and boxes belong to.
    virtual QWidget *frameWindow() = 0;
    // The active document window, or none. A dialog in front does not change it.
    virtual TfrmDite *activeDocument() const = 0;
    // A new, empty document window, shown, its editor taking the keys.
    virtual TfrmDite *newDocumentWindow() = 0;
    virtual int documentCount() const = 0;
    // Every document window, and bringing one of them to the front.
    virtual QList<TfrmDite *> documents() const = 0;
    virtual void activateDocument(TfrmDite *document) = 0;
    // The frame's caption: with the document's caption, or without a document.
    virtual void showCaption(const QString &documentCaption) = 0;
    virtual void showCaption() = 0;
    // Enables the commands that need a document.
    virtual void enableDocumentCommands() = 0;
    // Whether Save may write the active document without asking for a name.
    virtual bool hasFile() const = 0;
    virtual void setHasFile(bool hasFile) = 0;

protected:
    DocumentFrame() = default;
    DocumentFrame(const DocumentFrame &) = default;
    DocumentFrame &operator=(const DocumentFrame &) = default;
};
