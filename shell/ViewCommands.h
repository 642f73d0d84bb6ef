// The commands of "&Zobrazit": the active document window's zoom and the
// statistics of its document or selection.
#pragma once

class DocumentFrame;
class PrintCommands;

class ViewCommands
{
public:
    // Pages are counted as `printing` lays them out.
    ViewCommands(DocumentFrame &frame, PrintCommands &printing);

    void zoomIn();
    void zoomOut();
    void zoomReset();
    void statistics();

private:
    DocumentFrame &m_frame;
    PrintCommands &m_printing;
};
