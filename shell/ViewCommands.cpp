/*
 * Zoom and statistics act on the document that is active when the command runs, and do nothing
 * when there is none. Zooming goes to the DocumentZoom of that document's editor. Statistics lays
 * the document out on the print commands' page, counts the whole and any selection, then shows
 * both in a dialog.
 */
#include "shell/ViewCommands.h"

#include "documents/DocumentZoom.h"
#include "documents/StatisticsDialog.h"
#include "documents/fDite.h"
#include "printing/PagePainter.h"
#include "shell/DocumentFrame.h"
#include "shell/PrintCommands.h"
#include "shell/WaitCursor.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

DocumentZoom *zoomOf(DocumentFrame &frame)
{
    const TfrmDite *dite = frame.activeDocument();
    return dite ? DocumentZoom::of(dite->reRichEdit1()) : nullptr;
}

} // namespace

ViewCommands::ViewCommands(DocumentFrame &frame, PrintCommands &printing)
    : m_frame(frame), m_printing(printing)
{
}

void ViewCommands::zoomIn()
{
    if (DocumentZoom *zoom = zoomOf(m_frame))
        zoom->zoomIn();
}

void ViewCommands::zoomOut()
{
    if (DocumentZoom *zoom = zoomOf(m_frame))
        zoom->zoomOut();
}

void ViewCommands::zoomReset()
{
    if (DocumentZoom *zoom = zoomOf(m_frame))
        zoom->reset();
}

void ViewCommands::statistics()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    const QTextDocument &document = *dite->reRichEdit1()->document();
    const QTextCursor selected = dite->reRichEdit1()->textCursor();
    StatisticsDialog::Counts whole;
    std::optional<StatisticsDialog::Counts> part;
    {
        // This block ends the wait pointer and drops the page layout before the dialog opens.
        const WaitCursor wait;
        const PagePainter pages(document, m_printing.pageOf(document));
        whole = {TextStatistics::of(document), pages.pageCount()};
        if (selected.hasSelection()) {
            const int from = selected.selectionStart();
            const int to = selected.selectionEnd();
            // `to` is one past the last selected character, so `to - 1` finds the last page; `to`
            // itself could already lie on the next one. From page 2 to page 3 gives 3 - 2 + 1 = 2
            // pages.
            part = StatisticsDialog::Counts{TextStatistics::of(document, from, to),
                                            pages.pageOf(std::max(from, to - 1)) - pages.pageOf(from) + 1};
        }
    }
    StatisticsDialog dialog(whole, part, m_frame.frameWindow());
    dialog.exec();
}
