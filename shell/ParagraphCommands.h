// The paragraph, list and character commands that came with writing whole
// documents: "Odstavec", justify and the indent steps, bullets, numbering
// and "Odrážky a číslování", superscript, subscript and the highlight
// colour. They act on the active document's editor through the frame; the
// buttons that show a state show what they set.
#pragma once

#include "documents/ListEditing.h"

#include <QByteArray>
#include <QHash>
#include <QTextCharFormat>

class DocumentFrame;
class FormatCommands;
class ListDialog;
class ParagraphDialog;
class QAbstractButton;
class QTextEdit;

class ParagraphCommands
{
public:
    ParagraphCommands(DocumentFrame &frame, FormatCommands &format);
    ParagraphCommands(const ParagraphCommands &) = delete;
    ParagraphCommands &operator=(const ParagraphCommands &) = delete;

    void paragraph();
    void indent(int steps);
    void toggleList(ListEditing::Kind kind);
    void listStyle();
    void togglePosition(QTextCharFormat::VerticalAlignment position);
    void pickHighlight();

    // The dialogs, created at their first use.
    ParagraphDialog *paragraphDialog();
    ListDialog *listDialog();

private:
    QTextEdit *editor() const;
    void showLists(QTextEdit *editor);
    void setChecked(const char *button, bool checked);

    DocumentFrame &m_frame;
    FormatCommands &m_format;
    ParagraphDialog *m_paragraphDialog = nullptr;
    ListDialog *m_listDialog = nullptr;
    // The list and position buttons, found once the toolbar stands.
    QHash<QByteArray, QAbstractButton *> m_buttons;
};
