#include "shell/FileCommands.h"

#include "documents/DocumentFile.h"
#include "documents/fDite.h"
#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBoxes.h"
#include "platform/ShownName.h"
#include "platform/SilentCancel.h"
#include "rtf/PlainTextFormat.h"
#include "rtf/PlainTextWriter.h"
#include "rtf/RtfLoss.h"
#include "shell/DocumentFrame.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <cstring>

namespace {

const QString nedavnyJmeno = QStringLiteral("itemNedavny%1");
const QString nedavneOddelovac = QStringLiteral("itemNedavneOddelovac");

} // namespace

// What the file dialogs share: Qt's own dialog and their filters.
QFileDialog *FileCommands::fileDialog(QWidget *parent, const char *jmeno, QFileDialog::AcceptMode rezim,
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

namespace {

// The name a plain-text file's document is offered as RTF under: its own,
// its suffix (letters and digits after the last dot) changed to ".rtf".
QString rtfName(const QString &fileName)
{
    static const QRegularExpression suffix(QStringLiteral("\\.[\\p{L}\\p{N}]{1,8}$"));
    return DocumentFormat::get(DocumentFormat::Rtf).withSuffix(QString(fileName).remove(suffix));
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

// The window that already holds the file, by its real path: a link or
// another spelling of the path is the same file.
TfrmDite *FileCommands::openedWindow(const QString &path) const
{
    const QString skutecna = QFileInfo(path).canonicalFilePath();
    if (skutecna.isEmpty())
        return nullptr;
    for (TfrmDite *dite : m_frame.documents())
        if (!dite->filePath().isEmpty() && QFileInfo(dite->filePath()).canonicalFilePath() == skutecna)
            return dite;
    return nullptr;
}

void FileCommands::openFile(const QString &path, bool captionFirst, bool noEmptyWindow)
{
    // A file opens in one window only: a second would let the later save
    // silently undo the other's.
    if (TfrmDite *otevreny = openedWindow(path)) {
        m_frame.activateDocument(otevreny);
        remember(path);
        return;
    }
    const QString jmeno = QFileInfo(path).fileName();
    TfrmDite *dite = m_frame.newDocumentWindow();
    if (captionFirst)
        dite->setCaption(jmeno);
    try {
        dite->NactiSoubor(path);
    } catch (const SilentCancel &) {
        // Given up while reading: no window is left of it.
        delete dite->parentWidget();
        if (m_frame.documentCount() == 0)
            m_frame.showCaption();
        throw;
    } catch (...) {
        // Opened from outside, a file that cannot be read leaves no empty
        // window behind: only the dialog's Open does. Nor does a password
        // the user gave up on: nothing failed.
        if (noEmptyWindow || ErrorReport::messageOf(std::current_exception()) == std::nullopt) {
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
    m_frame.showCaption(dite->shownCaption());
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
        dite->NactiSoubor(file, caption);
    } catch (...) {
        delete dite->parentWidget();
        if (m_frame.documentCount() == 0)
            m_frame.showCaption();
        throw;
    }
    QTextDocument &dokument = *dite->reRichEdit1()->document();
    RtfLoss::store(dokument, RtfLoss::stored(dokument) | losses);
    dite->setFilePath(path);
    dite->FZmenen = true;
    dite->setPanelText(0, QStringLiteral("Změněn"));
    if (!path.isEmpty())
        m_frame.setHasFile(true);
    m_frame.showCaption(dite->shownCaption());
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

// Runs the save dialog and asks before overwriting: where to write in what
// format, or nothing when the user cancelled or did not confirm. The
// document's own folder, name and format are offered; a new one's folder is
// the one last used and its name its caption.
std::optional<FileCommands::Target> FileCommands::chooseSaveFile(TfrmDite *document)
{
    const DocumentFormat &format = DocumentFormat::get(DocumentFormat::of(*document->reRichEdit1()->document()));
    const QString name = document->filePath().isEmpty() ? format.withSuffix(document->caption())
                                                        : QFileInfo(document->filePath()).fileName();
    return chooseSaveFile(document, format.id, name);
}

std::optional<FileCommands::Target> FileCommands::chooseSaveFile(TfrmDite *document, DocumentFormat::Id format,
                                                                 const QString &name)
{
    saveDialog()->setDirectory(document->filePath().isEmpty() ? lastFolder()
                                                              : QFileInfo(document->filePath()).absolutePath());
    saveDialog()->selectNameFilter(DocumentFormat::get(format).filter());
    saveDialog()->selectFile(name);
    if (saveDialog()->exec() != QDialog::Accepted || saveDialog()->selectedFiles().isEmpty())
        return std::nullopt;
    // The type is the filter's; the name gets its suffix unless it has it.
    const DocumentFormat *chosen = DocumentFormat::forFilter(saveDialog()->selectedNameFilter());
    if (!chosen)
        chosen = &DocumentFormat::get(format);
    const QFileInfo selected(saveDialog()->selectedFiles().constFirst());
    const QString path = selected.dir().filePath(chosen->withSuffix(selected.fileName()));
    if (QFileInfo::exists(path)) {
        const auto odpoved = MessageBoxes::confirmation(
            m_frame.frameWindow(), QStringLiteral("Přepsat soubor %1 ?").arg(ShownName::elided(QFileInfo(path).fileName())),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (odpoved != QMessageBox::Yes)
            return std::nullopt;
    }
    return Target{path, chosen->id};
}

// Asks before a save drops what the document's file held and the format
// cannot keep; No is the safe answer and the default.
bool FileCommands::allowLosses(TfrmDite *document, DocumentFormat::Id format)
{
    const QStringList ztraty = DocumentFile::lossesOnSave(*document->reRichEdit1()->document(), format);
    if (ztraty.isEmpty())
        return true;
    const QString text = QStringLiteral("Soubor obsahoval části, které program neumí uložit. "
                                        "Uložením se ztratí:\n\n• %1\n\nChcete dokument přesto uložit?")
                             .arg(ztraty.join(QStringLiteral("\n• ")));
    return MessageBoxes::confirmation(m_frame.frameWindow(), text, QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::No)
           == QMessageBox::Yes;
}

// Plain text in an encoding that cannot hold every character of the text
// is offered UTF-8 instead; nothing is written with a character replaced.
bool FileCommands::allowEncoding(TfrmDite *document, const QString &path)
{
    QTextDocument &text = *document->reRichEdit1()->document();
    PlainTextFormat format = PlainTextFormat::of(text);
    const QString znaky = PlainTextWriter::unencodable(text, format.encoding);
    if (znaky.isEmpty())
        return true;
    QStringList vypis;
    for (qsizetype i = 0; i < znaky.size(); i += znaky.at(i).isHighSurrogate() ? 2 : 1)
        vypis << QStringLiteral("„%1“").arg(znaky.mid(i, znaky.at(i).isHighSurrogate() ? 2 : 1));
    const QString otazka =
        QStringLiteral("Soubor %1 je prostý text v kódování %2, které nemá tyto znaky dokumentu: %3.\n\n"
                       "Uložit soubor v kódování UTF-8, které je má všechny? (Ne: neukládat.)")
            .arg(QFileInfo(path).fileName(), format.encodingName(), vypis.join(QStringLiteral(", ")));
    if (MessageBoxes::confirmation(m_frame.frameWindow(), otazka, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    format.encoding = PlainTextFormat::Utf8;
    format.storeOn(text);
    return true;
}

// Writes the document where the target says, in its format, and names the
// document after the file; false when nothing was written. Plain text that
// would lose formatting asks first: No saves it as RTF under a new name.
bool FileCommands::saveTo(TfrmDite *document, const Target &target)
{
    if (target.format == DocumentFormat::PlainText) {
        const QStringList ztraty =
            DocumentFile::lossesOnSave(*document->reRichEdit1()->document(), DocumentFormat::PlainText);
        if (!ztraty.isEmpty()) {
            const QString jmeno = QFileInfo(target.path).fileName();
            const QString otazka =
                QStringLiteral("Soubor %1 je prostý text, který neudrží:\n\n• %2\n\n"
                               "Uložit ho přesto jako prostý text a tohle ztratit?\n"
                               "(Ne: uložit dokument jako RTF pod jiným jménem.)")
                    .arg(jmeno, ztraty.join(QStringLiteral("\n• ")));
            if (MessageBoxes::confirmation(m_frame.frameWindow(), otazka, QMessageBox::Yes | QMessageBox::No,
                                           QMessageBox::No)
                != QMessageBox::Yes) {
                const auto rtf = chooseSaveFile(document, DocumentFormat::Rtf, rtfName(jmeno));
                return rtf && saveTo(document, *rtf);
            }
        }
        if (!allowEncoding(document, target.path))
            return false;
    } else if (!allowLosses(document, target.format)) {
        return false;
    }
    const bool cely = document->UlozSoubor(target.path, target.format);
    const QString jmeno = QFileInfo(target.path).fileName();
    document->setCaption(jmeno);
    if (cely)
        document->OznacNezmenen();
    m_frame.setHasFile(true);
    m_frame.showCaption(document->shownCaption());
    remember(target.path);
    return true;
}

void FileCommands::save()
{
    TfrmDite *dite = m_frame.activeDocument();
    // A second save of a document being saved would write the same again.
    if (!dite || !dite->FZmenen || dite->ukladaSe())
        return;
    // Only ever over the document's own file: one it never had is asked for.
    if (m_frame.hasFile() && !dite->filePath().isEmpty()) {
        if (!dite->confirmOverwriteOfChangedFile())
            return;
        saveTo(dite, {dite->filePath(), DocumentFormat::of(*dite->reRichEdit1()->document())});
        return;
    }
    if (const auto target = chooseSaveFile(dite))
        saveTo(dite, *target);
}

bool FileCommands::saveAs()
{
    TfrmDite *dite = m_frame.activeDocument();
    if (!dite || dite->ukladaSe())
        return false;
    const auto target = chooseSaveFile(dite);
    return target && saveTo(dite, *target);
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
        m_openDialog = fileDialog(m_frame.frameWindow(), "dlgOtevrit", QFileDialog::AcceptOpen,
                                     DocumentFormat::openFilters());
        m_openDialog->selectNameFilter(DocumentFormat::allDocumentsFilter());
        // A typed name of a missing file is accepted; loading it reports the error.
        m_openDialog->setFileMode(QFileDialog::AnyFile);
    }
    return m_openDialog;
}

QFileDialog *FileCommands::saveDialog()
{
    if (!m_saveDialog) {
        m_saveDialog = fileDialog(m_frame.frameWindow(), "dlgUlozit", QFileDialog::AcceptSave,
                                     DocumentFormat::saveFilters());
        // The Save commands ask before overwriting, in their own words, and
        // add the chosen type's suffix themselves: Qt's dialog takes a dot
        // anywhere in the name ("č. 118") for a suffix and adds none.
        m_saveDialog->setOption(QFileDialog::DontConfirmOverwrite);
        // Another type chosen renames a name that ends in a type's suffix,
        // so that what the dialog shows is what will be written.
        QObject::connect(m_saveDialog, &QFileDialog::filterSelected, m_saveDialog, [dialog = m_saveDialog](const QString &filter) {
            auto *jmeno = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            const DocumentFormat *typ = DocumentFormat::forFilter(filter);
            if (!jmeno || !typ)
                return;
            const QString text = jmeno->text();
            if (const DocumentFormat *mel = DocumentFormat::forFileName(text); mel && mel != typ)
                jmeno->setText(typ->withSuffix(text.chopped(qsizetype(std::strlen(mel->suffix)) + 1)));
        });
    }
    return m_saveDialog;
}
