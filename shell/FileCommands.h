// The file commands: New, Open (also of files from the command line, a later
// start, drops and the recent files list), Save, Save As, Close, Print and
// Print setup, and the restoring of a recovered document. They act on the
// active document through the frame, run the file and print dialogs, and
// keep the recent files list in "&Soubor".
#pragma once

#include "documents/DocumentFormat.h"
#include "shell/RecentFiles.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DocumentFrame;
class QFileDialog;
class QMenu;
class QMimeData;
class QPageSetupDialog;
class QPrintDialog;
class QPrinter;
class TfrmDite;

class FileCommands
{
public:
    // `fileMenu` is "&Soubor": the recent files stand above its "K&onec".
    FileCommands(DocumentFrame &frame, QMenu &fileMenu);
    ~FileCommands();
    FileCommands(const FileCommands &) = delete;
    FileCommands &operator=(const FileCommands &) = delete;

    void newDocument();
    // Runs the open dialog; `captionFirst` names the window before loading.
    void open(bool captionFirst);
    // Each file as Open would, a file that cannot be read reported and the
    // others still opened, without an empty window for a failed one.
    void openFiles(const QStringList &paths);
    void openRecent(const QString &path);
    // The local files a drag carries; none when it carries anything else.
    static QStringList droppedFiles(const QMimeData *data);
    // Opens them once the drag is over: a report must not run inside it.
    void openDropped(const QStringList &paths);
    TfrmDite *restore(const QString &file, const QString &path, const QString &caption, unsigned losses);

    void save();
    // False when nothing was written.
    bool saveAs();
    void close();
    void printSetup();
    void print();

    RecentFiles &recent() { return m_recent; }
    void showRecent();

    // The dialogs, created at their first use.
    QFileDialog *openDialog();
    QFileDialog *saveDialog();
    QPrintDialog *printDialog();
    QPageSetupDialog *pageSetupDialog();

private:
    // Where a document is to be written, and in what format.
    struct Target
    {
        QString path;
        DocumentFormat::Id format;
    };

    void openFile(const QString &path, bool captionFirst, bool noEmptyWindow = false);
    std::optional<Target> chooseSaveFile(TfrmDite *document);
    std::optional<Target> chooseSaveFile(TfrmDite *document, DocumentFormat::Id format, const QString &name);
    bool allowLosses(TfrmDite *document, DocumentFormat::Id format);
    bool allowEncoding(TfrmDite *document, const QString &path);
    bool saveTo(TfrmDite *document, const Target &target);
    void remember(const QString &path);
    QString lastFolder() const;
    QPrinter *printer();

    DocumentFrame &m_frame;
    QMenu &m_fileMenu;
    RecentFiles m_recent;
    QString m_lastFolder;
    std::unique_ptr<QPrinter> m_printer;
    QFileDialog *m_openDialog = nullptr;
    QFileDialog *m_saveDialog = nullptr;
    QPrintDialog *m_printDialog = nullptr;
    QPageSetupDialog *m_pageSetupDialog = nullptr;
};
