// The formatting commands: the style and alignment buttons, the font name and
// size boxes, the colour button and "Písmo", acting on the active document's
// editor through the frame. The buttons show what they set; the boxes apply a
// pick from their list at once and typed text on Enter.
#pragma once

#include <QByteArray>
#include <QHash>

#include <Qt>

class DocumentFrame;
class QColorDialog;
class QAbstractButton;
class QComboBox;
class QFontDialog;
class QTextCursor;
class TfrmDite;
enum class TextStyle;

class FormatCommands
{
public:
    FormatCommands(DocumentFrame &frame, QComboBox &fontName, QComboBox &fontSize);
    FormatCommands(const FormatCommands &) = delete;
    FormatCommands &operator=(const FormatCommands &) = delete;

    // Switches the style on the selection, or off where all of it has it.
    void toggleStyle(TextStyle style);
    void align(Qt::Alignment alignment);
    void applyFontName();
    void applyFontSize();
    // Escape in a box: it shows the caret's font again.
    void cancelTyping(QComboBox &box);
    void pickColour();
    void pickFont();

    // The dialogs, created at their first use.
    QFontDialog *fontDialog();
    QColorDialog *colourDialog();

private:
    void showStyles(const QTextCursor &selection);
    void setChecked(const char *button, bool checked);
    static void giveBackFocus(TfrmDite *document);

    DocumentFrame &m_frame;
    QComboBox &m_fontName;
    QComboBox &m_fontSize;
    // The style and alignment buttons by name, found once.
    QHash<QByteArray, QAbstractButton *> m_buttons;
    QFontDialog *m_fontDialog = nullptr;
    QColorDialog *m_colourDialog = nullptr;
};
