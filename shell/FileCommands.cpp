#include "shell/FileCommands.h"

#include "documents/DocumentFile.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBoxes.h"
#include "rtf/RtfLoss.h"
#include "shell/DocumentFrame.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

namespace {

const QString nedavnyJmeno = QStringLiteral("itemNedavny%1");
const QString nedavneOddelovac = QStringLiteral("itemNedavneOddelovac");

const QString filtrTxt = QStringLiteral("Textové soubory (*.txt)");
const QString filtrRtf = QStringLiteral("RTF soubory (*.rtf)");
const QString filtrVse = QStringLiteral("Všechny soubory (*)");

// What the open and the save dialog share: Qt's own dialog and the three filters.
QFileDialog *dialogSouboru(QWidget *parent, const char *jmeno, QFileDialog::AcceptMode rezim,
                           const QStringList &filtry)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QLatin1String(jmeno));
    dialog->setAcceptMode(rezim);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters(filtry);
    // Enter pressed while the typed name's completion list is up closes the
    // dialog but not the list, which would stay over the document and take
    // every key and click.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QCompleter *completer : dialog->findChildren<QCompleter *>())
            completer->popup()->hide();
    });
    return dialog;
}

} // namespace

FileCommands::FileCommands(DocumentFrame &frame, QMenu &fileMenu)
    : m_frame(frame), m_fileMenu(fileMenu)
{
}

FileCommands::~FileCommands() = default;

// "&1 dopis.rtf" … "&9 …" between the separator above "K&onec" and "K&onec",
// with a separator of their own; nothing at all while the list is empty.
void FileCommands::showRecent()
{
    QAction *konec = nullptr;
    for (QAction *a : m_fileMenu.actions()) {
        if (a->objectName().startsWith(QLatin1String("itemNedavny")) || a->objectName() == nedavneOddelovac)
            delete a;
        else if (a->objectName() == QLatin1String("itemKonec1"))
            konec = a;
    }
    const QStringList soubory = m_recent.files();
    if (soubory.isEmpty())
        return;
    QStringList jmena;
    for (const QString &cesta : soubory)
        jmena << QFileInfo(cesta).fileName();
    QWidget *okno = m_frame.frameWindow();
    for (qsizetype i = 0; i < soubory.size(); ++i) {
        const QString &cesta = soubory.at(i);
        // Two files of one name are told apart by their folders.
        QString text = jmena.at(i);
        if (jmena.count(text) > 1)
            text += QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(QFileInfo(cesta).path()));
        auto *action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(text.replace(u'&', QStringLiteral("&&"))), okno);
        action->setObjectName(nedavnyJmeno.arg(i + 1));
        action->setStatusTip(QDir::toNativeSeparators(cesta));
        HelpViewer::setHelpContext(action, 128);
        QObject::connect(action, &QAction::triggered, okno, [this, cesta] {
            ErrorReport::guard([&] { openRecent(cesta); });
        });
        m_fileMenu.insertAction(konec, action);
    }
    auto *oddelovac = new QAction(okno);
    oddelovac->setObjectName(nedavneOddelovac);
    oddelovac->setSeparator(true);
    m_fileMenu.insertAction(konec, oddelovac);
}

void FileCommands::newDocument()
{
    TfrmDite *dite = m_frame.newDocumentWindow();
    dite->setCaption(QStringLiteral("Dokument %1").arg(m_frame.documentCount()));
    m_frame.setHasFile(false);
    dite->OznacNezmenen();
    dite->ZobrazPozici();
    m_frame.showCaption(dite->caption());
    m_frame.enableDocumentCommands();
}

void FileCommands::open(bool captionFirst)
{
    if (openDialog()->exec() != QDialog::Accepted || openDialog()->selectedFiles().isEmpty())
        return;
    QString cesta = openDialog()->selectedFiles().constFirst();
    // A name typed without an extension is the file of that name where there
    // is one, and the RTF file of that name otherwise.
    if (const QFileInfo napsany(cesta); !napsany.exists() && !napsany.fileName().contains(u'.'))
        cesta += QStringLiteral(".rtf");
    openFile(cesta, captionFirst);
}

void FileCommands::openFile(const QString &path, bool captionFirst, bool noEmptyWindow)
{
    const QString jmeno = QFileInfo(path).fileName();
    TfrmDite *dite = m_frame.newDocumentWindow();
    if (captionFirst)
        dite->setCaption(jmeno);
    try {
        dite->NactiSoubor(path);
    } catch (...) {
        // Opened from outside, a file that cannot be read leaves no empty
        // window behind: only the dialog's Open does.
        if (noEmptyWindow) {
            delete dite->parentWidget();
            if (m_frame.documentCount() == 0)
                m_frame.showCaption();
        }
        throw;
    }
    if (!captionFirst)
        dite->setCaption(jmeno);
    dite->OznacNezmenen();
    m_frame.setHasFile(true);
    m_frame.showCaption(jmeno);
    m_frame.enableDocumentCommands();
    remember(path);
    const QString upozorneni = DocumentFile::openNotice(*dite->reRichEdit1()->document(), path);
    if (!upozorneni.isEmpty())
        MessageBoxes::information(m_frame.frameWindow(), upozorneni);
}

// A file opened or saved: first in the recent list, its folder the next
// start of a new document's save dialog.
void FileCommands::remember(const QString &path)
{
    m_lastFolder = QFileInfo(path).absolutePath();
    m_recent.add(path);
    showRecent();
}

QString FileCommands::lastFolder() const
{
    if (!m_lastFolder.isEmpty())
        return m_lastFolder;
    const QStringList nedavne = m_recent.files();
    if (!nedavne.isEmpty() && QFileInfo(nedavne.constFirst()).dir().exists())
        return QFileInfo(nedavne.constFirst()).absolutePath();
    const QString dokumenty = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(dokumenty).exists() ? dokumenty : QDir::homePath();
}

TfrmDite *FileCommands::restore(const QString &file, const QString &path, const QString &caption, unsigned losses)
{
    TfrmDite *dite = m_frame.newDocumentWindow();
    dite->setCaption(caption);
    try {
        dite->NactiSoubor(file);
    } catch (...) {
        delete dite->parentWidget();
        throw;
    }
    QTextDocument &dokument = *dite->reRichEdit1()->document();
    RtfLoss::store(dokument, RtfLoss::stored(dokument) | losses);
    dite->setFilePath(path);
    dite->FZmenen = true;
    dite->setPanelText(0, QStringLiteral("Změněn"));
    if (!path.isEmpty())
        m_frame.setHasFile(true);
    m_frame.showCaption(caption);
    m_frame.enableDocumentCommands();
    return dite;
}

void FileCommands::openRecent(const QString &path)
{
    // One that is gone leaves the list; opening it still says why.
    if (!QFileInfo::exists(path)) {
        m_recent.remove(path);
        showRecent();
    }
    openFiles({path});
}

void FileCommands::openFiles(const QStringList &paths)
{
    for (const QString &cesta : paths)
        ErrorReport::guard([&] { openFile(cesta, false, true); });
}

QStringList FileCommands::droppedFiles(const QMimeData *data)
{
    QStringList cesty;
    if (!data || !data->hasUrls())
        return cesty;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        cesty << url.toLocalFile();
    }
    return cesty;
}

void FileCommands::openDropped(const QStringList &paths)
{
    QTimer::singleShot(0, m_frame.frameWindow(), [this, paths] { openFiles(paths); });
}

// Runs the save dialog and asks before overwriting: the chosen path, or an
// empty one when the user cancelled or did not confirm.
QString FileCommands::chooseSaveFile()
{
    // In the document's own folder under its own name; a new one in the
    // folder last used, named after its caption.
    if (const TfrmDite *dite = m_frame.activeDocument()) {
        const QFileInfo soubor(dite->filePath());
        saveDialog()->setDirectory(dite->filePath().isEmpty() ? lastFolder() : soubor.absolutePath());
        saveDialog()->selectFile(dite->filePath().isEmpty() ? dite->caption() + QStringLiteral(".rtf")
                                                            : soubor.fileName());
    }
    if (saveDialog()->exec() != QDialog::Accepted || saveDialog()->selectedFiles().isEmpty())
        return {};
    const QString cesta = saveDialog()->selectedFiles().constFirst();
    if (QFileInfo::exists(cesta)) {
        const auto odpoved = MessageBoxes::confirmation(
            m_frame.frameWindow(), QStringLiteral("Přepsat soubor %1 ?").arg(QFileInfo(cesta).fileName()),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (odpoved != QMessageBox::Yes)
            return {};
    }
    return cesta;
}

// Asks before a save drops what the document's file held and RTF writing
// cannot keep; No is the safe answer and the default.
bool FileCommands::allowLosses(TfrmDite *document)
{
    const QStringList ztraty = DocumentFile::lossesOnSave(*document->reRichEdit1()->document());
    if (ztraty.isEmpty())
        return true;
    const QString text = QStringLiteral("Soubor obsahoval části, které program neumí uložit. "
                                        "Uložením se ztratí:\n\n• %1\n\nChcete dokument přesto uložit?")
                             .arg(ztraty.join(QStringLiteral("\n• ")));
    return MessageBoxes::confirmation(m_frame.frameWindow(), text, QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::No)
           == QMessageBox::Yes;
}

// Writes the document under a newly chosen name and names it after the file;
// false when the user would rather not lose what the file held.
bool FileCommands::saveAs(TfrmDite *document, const QString &path)
{
    if (!allowLosses(document))
        return false;
    document->UlozSoubor(path);
    const QString jmeno = QFileInfo(path).fileName();
    document->setCaption(jmeno);
    document->OznacNezmenen();
    m_frame.setHasFile(true);
    m_frame.showCaption(jmeno);
    remember(path);
    return true;
}

void FileCommands::save()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite || !dite->FZmenen)
        return;
    // Only ever over the document's own file: one it never had is asked for.
    if (m_frame.hasFile() && !dite->filePath().isEmpty()) {
        if (!allowLosses(dite))
            return;
        dite->UlozSoubor(dite->filePath());
        dite->OznacNezmenen();
        remember(dite->filePath());
        return;
    }
    const QString cesta = chooseSaveFile();
    if (!cesta.isEmpty())
        saveAs(dite, cesta);
}

bool FileCommands::saveAs()
{
    const QString cesta = chooseSaveFile();
    TfrmDite *dite = m_frame.activeDocument();
    if (cesta.isEmpty() || !dite)
        return false;
    return saveAs(dite, cesta);
}

void FileCommands::close()
{
    if (TfrmDite *dite = m_frame.activeDocument())
        if (auto *okno = qobject_cast<QMdiSubWindow *>(dite->parentWidget()))
            okno->close();
}

QFileDialog *FileCommands::openDialog()
{
    if (!m_openDialog) {
        m_openDialog = dialogSouboru(m_frame.frameWindow(), "dlgOtevrit", QFileDialog::AcceptOpen,
                                     {filtrTxt, filtrRtf, filtrVse});
        m_openDialog->selectNameFilter(filtrRtf);
        // A typed name of a missing file is accepted; loading it reports the error.
        m_openDialog->setFileMode(QFileDialog::AnyFile);
    }
    return m_openDialog;
}

QFileDialog *FileCommands::saveDialog()
{
    if (!m_saveDialog) {
        m_saveDialog = dialogSouboru(m_frame.frameWindow(), "dlgUlozit", QFileDialog::AcceptSave,
                                     {filtrRtf, filtrTxt, filtrVse});
        // The Save commands ask before overwriting, in their own words.
        m_saveDialog->setOption(QFileDialog::DontConfirmOverwrite);
        m_saveDialog->setDefaultSuffix(QStringLiteral("rtf"));
    }
    return m_saveDialog;
}
