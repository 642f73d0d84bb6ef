// The "Vložit" menu's commands: a picture from a file, a table, the date and
// time, a page break and a special character, put at the active document's
// caret through the frame.
#pragma once

#include <QDateTime>

#include <functional>

class DateTimeDialog;
class DocumentFrame;
class QFileDialog;
class QTextEdit;
class SpecialCharacterDialog;
class TableDialog;

class InsertCommands
{
public:
    using Clock = std::function<QDateTime()>;
    // `clock` tells the date and time (the system's when empty).
    explicit InsertCommands(DocumentFrame &frame, Clock clock = {});
    InsertCommands(const InsertCommands &) = delete;
    InsertCommands &operator=(const InsertCommands &) = delete;

    void picture();
    void table();
    void dateTime();
    void pageBreak();
    void specialCharacter();

    // The dialogs, created at their first use.
    QFileDialog *pictureDialog();
    TableDialog *tableDialog();
    DateTimeDialog *dateTimeDialog();
    SpecialCharacterDialog *specialCharacterDialog();

private:
    QTextEdit *editor() const;

    DocumentFrame &m_frame;
    Clock m_clock;
    QFileDialog *m_pictureDialog = nullptr;
    TableDialog *m_tableDialog = nullptr;
    DateTimeDialog *m_dateTimeDialog = nullptr;
    SpecialCharacterDialog *m_specialCharacterDialog = nullptr;
};
