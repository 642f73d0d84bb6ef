#include "shell/PrintCommands.h"

#include "shell/FileCommands.h"

#include "documents/fDite.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/FileOwnership.h"
#include "printing/PagePainter.h"
#include "shell/DocumentFrame.h"
#include "shell/RecentFiles.h"
#include "shell/WaitCursor.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextEdit>

namespace {

QTextDocument &documentOf(TfrmDite &dite)
{
    return *dite.reRichEdit1()->document();
}

// A page a device or dialog handed back, as a document keeps it.
QPageLayout standardMode(QPageLayout page)
{
    page.setMode(QPageLayout::StandardMode);
    return page;
}

} // namespace

PrintCommands::PrintCommands(DocumentFrame &frame, const RecentFiles &settings, const FileCommands &files)
    : m_frame(frame), m_settings(settings), m_files(files)
{
}

QString PrintCommands::besideDocument(const TfrmDite &document, const QString &suffix) const
{
    const QFileInfo soubor(document.filePath());
    const QString slozka = document.filePath().isEmpty() ? m_files.lastFolder() : soubor.absolutePath();
    const QString jmeno = document.filePath().isEmpty() ? document.caption() : soubor.completeBaseName();
    return QDir(slozka).filePath(jmeno + suffix);
}

PrintCommands::~PrintCommands() = default;

QPageLayout PrintCommands::defaultPage()
{
    m_defaults.setSettingsFile(m_settings.settingsFile());
    return m_defaults.page();
}

PageSetup PrintCommands::pageOf(const QTextDocument &document)
{
    return PageSetup::of(document, defaultPage());
}

void PrintCommands::newDocument()
{
    if (TfrmDite *dite = m_frame.activeDocument())
        PageSetup::store(documentOf(*dite), defaultPage());
}

QPrinter *PrintCommands::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void PrintCommands::showPage(TfrmDite &document)
{
    printer()->setFullPage(false);
    printer()->setPageLayout(pageOf(documentOf(document)).page);
    printer()->setDocName(document.caption());
}

// The page chosen becomes the document's, and the default for new ones.
void PrintCommands::printSetup()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (dite)
        showPage(*dite);
    // Qt's page setup reads the printer only when it is made: each setup
    // gets a dialog of its own, showing the document's page.
    const std::unique_ptr<QPageSetupDialog> dialog(pageSetupDialog());
    m_pageSetupDialog = nullptr;
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QPageLayout chosen = standardMode(printer()->pageLayout());
    m_defaults.setSettingsFile(m_settings.settingsFile());
    m_defaults.store(chosen);
    if (!dite)
        return;
    QTextDocument &document = documentOf(*dite);
    const QByteArray before = PageSetup::words(pageOf(document).page);
    const bool stated = PageSetup::isStated(document);
    PageSetup::store(document, chosen);
    // The page is part of the document, saved with it: a change to it is one
    // to the document, which the window marks and the recovery copy takes.
    if (!stated || PageSetup::words(chosen) != before)
        Q_EMIT document.contentsChanged();
}

void PrintCommands::preview()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    showPage(*dite);
    QTextDocument &document = documentOf(*dite);
    QPrintPreviewDialog dialog(printer(), m_frame.frameWindow());
    dialog.setObjectName(QStringLiteral("dlgNahledTisku"));
    dialog.setWindowTitle(QStringLiteral("Náhled tisku - %1").arg(dite->caption()));
    // The preview's own page setup holds for this preview and its printing.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, &document](QPrinter *device) {
        ErrorReport::guard([&] {
            const WaitCursor wait;
            PageSetup setup = pageOf(document);
            setup.page = standardMode(device->pageLayout());
            if (!PagePainter(document, setup).print(*device))
                throw AppError(QStringLiteral("Printer selected is not valid"));
        });
    });
    if (auto *pages = dialog.findChild<QPrintPreviewWidget *>())
        pages->fitInView();
    if (const QScreen *screen = m_frame.frameWindow()->screen()) {
        const QRect area = screen->availableGeometry();
        dialog.resize(std::min(area.width(), 900), std::min(area.height(), area.height() * 9 / 10));
    }
    dialog.exec();
}

void PrintCommands::print()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    showPage(*dite);
    // Qt's print dialog reads the page's orientation and paper when it first
    // shows and writes them back into the printer at every print after, over
    // what the page setup chose since: each print gets a dialog of its own.
    const std::unique_ptr<QPrintDialog> dialog(printDialog());
    m_printDialog = nullptr;
    // Printing to a file offers the document's name, in its folder.
    if (auto *soubor = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
        soubor->setText(QDir::toNativeSeparators(besideDocument(*dite, QStringLiteral(".pdf"))));
    if (dialog->exec() != QDialog::Accepted)
        return;
    QPrinter *tiskarna = dialog->printer();
    tiskarna->setDocName(dite->caption());
    const WaitCursor wait;
    // The paper and orientation as the dialog left them, on the document's margins.
    PageSetup setup = pageOf(documentOf(*dite));
    setup.page = standardMode(tiskarna->pageLayout());
    const PagePainter pages(documentOf(*dite), setup);
    const bool range = tiskarna->printRange() == QPrinter::PageRange && tiskarna->fromPage() > 0;
    if (!pages.print(*tiskarna, range ? tiskarna->fromPage() : 1, range ? tiskarna->toPage() : 0)
        || tiskarna->printerState() == QPrinter::Error)
        throw AppError(QStringLiteral("Printer selected is not valid"));
}

// The same pages as printing, into a PDF file named after the document,
// written whole or not at all.
void PrintCommands::exportPdf()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite)
        return;
    QFileDialog *dialog = pdfDialog();
    const QFileInfo offered(besideDocument(*dite, QStringLiteral(".pdf")));
    dialog->setDirectory(offered.dir().exists() ? offered.absolutePath() : QDir::homePath());
    dialog->selectFile(offered.fileName());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString cesta = QFileInfo(dialog->selectedFiles().constFirst()).absoluteFilePath();
    const WaitCursor wait;
    const PagePainter pages(documentOf(*dite), pageOf(documentOf(*dite)));
    QSaveFile file(cesta);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError::cannotCreate(cesta, file.errorString());
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(dite->caption());
        pdf.setCreator(QStringLiteral("Skribolo"));
        if (!pages.print(pdf))
            throw AppError::cannotWrite(cesta, file.errorString());
    }
    FileOwnership::keep(file);
    if (file.error() != QFileDevice::NoError || !file.commit())
        throw AppError::cannotWrite(cesta, file.errorString());
}

QPrintDialog *PrintCommands::printDialog()
{
    if (!m_printDialog) {
        m_printDialog = new QPrintDialog(printer(), m_frame.frameWindow());
        m_printDialog->setObjectName(QStringLiteral("dlgTisknout"));
    }
    return m_printDialog;
}

QPageSetupDialog *PrintCommands::pageSetupDialog()
{
    if (!m_pageSetupDialog) {
        m_pageSetupDialog = new QPageSetupDialog(printer(), m_frame.frameWindow());
        m_pageSetupDialog->setObjectName(QStringLiteral("dlgTiskNastaveni"));
    }
    return m_pageSetupDialog;
}

QFileDialog *PrintCommands::pdfDialog()
{
    if (!m_pdfDialog) {
        m_pdfDialog = new QFileDialog(m_frame.frameWindow(), QStringLiteral("Exportovat do PDF"));
        m_pdfDialog->setObjectName(QStringLiteral("dlgExportPdf"));
        m_pdfDialog->setAcceptMode(QFileDialog::AcceptSave);
        m_pdfDialog->setOption(QFileDialog::DontUseNativeDialog);
        m_pdfDialog->setNameFilters({QStringLiteral("Dokumenty PDF (*.pdf)")});
        m_pdfDialog->setDefaultSuffix(QStringLiteral("pdf"));
    }
    return m_pdfDialog;
}
