// The open documents at the end of "&Okno", as desktop programs list them:
// the first nine with their number as the letter, the active one checked,
// and "Další okna…" for a list of them all once there are more.
#pragma once

#include <QObject>

class DocumentFrame;
class QMenu;

class WindowMenu : public QObject
{
public:
    // Fills `menu` anew each time it opens.
    WindowMenu(QMenu &menu, DocumentFrame &frame);

    static constexpr int numbered = 9;

    // Asks which of all the documents to bring to the front.
    void chooseFromAll();

private:
    void fill();

    QMenu &m_menu;
    DocumentFrame &m_frame;
};
