// The commands that put a document on paper: Print setup (the document's
// page, which also becomes the user's default for new documents), Print
// preview, Print and Export to PDF. Each acts on the active document through
// the frame; the pages themselves are PagePainter's.
#pragma once

#include "printing/PageDefaults.h"
#include "printing/PageSetup.h"

#include <memory>

class DocumentFrame;
class FileCommands;
class QFileDialog;
class QPageSetupDialog;
class QPrintDialog;
class QPrinter;
class QTextDocument;
class RecentFiles;
class TfrmDite;

class PrintCommands
{
public:
    // The user's default page is kept in the settings file of `settings`.
    PrintCommands(DocumentFrame &frame, const RecentFiles &settings, const FileCommands &files);
    ~PrintCommands();
    PrintCommands(const PrintCommands &) = delete;
    PrintCommands &operator=(const PrintCommands &) = delete;

    // A new document's page is the user's default at its making.
    void newDocument();
    void printSetup();
    void preview();
    void print();
    void exportPdf();

    // The page the document prints on: its own, the user's default for
    // whatever it does not state.
    PageSetup pageOf(const QTextDocument &document);
    QPageLayout defaultPage();

    // The dialogs, created at their first use.
    QPrintDialog *printDialog();
    QPageSetupDialog *pageSetupDialog();
    QFileDialog *pdfDialog();

private:
    // The document's name with `suffix`, in its folder (a new one's: its
    // caption, in the folder last used).
    QString besideDocument(const TfrmDite &document, const QString &suffix) const;

    QPrinter *printer();
    // The printer set to the document's page, as the dialogs show it.
    void showPage(TfrmDite &document);

    DocumentFrame &m_frame;
    const RecentFiles &m_settings;
    const FileCommands &m_files;
    PageDefaults m_defaults;
    std::unique_ptr<QPrinter> m_printer;
    QPrintDialog *m_printDialog = nullptr;
    QPageSetupDialog *m_pageSetupDialog = nullptr;
    QFileDialog *m_pdfDialog = nullptr;
};
