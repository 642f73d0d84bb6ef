// The main window's file commands: New, Open (also of files from the command
// line, a later start, drops and the recent files list), Save, Save As,
// Close, Print and Print setup, acting on the active document window.
#include "shell/fHlavni.h"

#include "documents/DocumentFile.h"
#include "documents/fDite.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBoxes.h"
#include "rtf/RtfLoss.h"
#include "shell/RozlozeniOken.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

namespace {

const QString nedavnyJmeno = QStringLiteral("itemNedavny%1");
const QString nedavneOddelovac = QStringLiteral("itemNedavneOddelovac");

} // namespace

// "&1 dopis.rtf" … "&9 …" between the separator above "K&onec" and "K&onec",
// with a separator of their own; nothing at all while the list is empty.
void TfrmHlavni::ZobrazNedavne()
{
    for (QAction *a : m_itemSoubor->actions())
        if (a->objectName().startsWith(QLatin1String("itemNedavny")) || a->objectName() == nedavneOddelovac)
            delete a;
    const QStringList soubory = m_nedavne.files();
    if (soubory.isEmpty())
        return;
    QStringList jmena;
    for (const QString &cesta : soubory)
        jmena << QFileInfo(cesta).fileName();
    QAction *konec = findChild<QAction *>(QStringLiteral("itemKonec1"));
    for (qsizetype i = 0; i < soubory.size(); ++i) {
        const QString &cesta = soubory.at(i);
        // Two files of one name are told apart by their folders.
        QString text = jmena.at(i);
        if (jmena.count(text) > 1)
            text += QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(QFileInfo(cesta).path()));
        auto *action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(text.replace(u'&', QStringLiteral("&&"))), this);
        action->setObjectName(nedavnyJmeno.arg(i + 1));
        action->setStatusTip(QDir::toNativeSeparators(cesta));
        HelpViewer::setHelpContext(action, 128);
        connect(action, &QAction::triggered, this, [this, cesta] {
            ErrorReport::guard([&] { itemNedavnyClick(cesta); });
        });
        m_itemSoubor->insertAction(konec, action);
    }
    auto *oddelovac = new QAction(this);
    oddelovac->setObjectName(nedavneOddelovac);
    oddelovac->setSeparator(true);
    m_itemSoubor->insertAction(konec, oddelovac);
}

TfrmDite *TfrmHlavni::aktivniDokument() const
{
    QMdiSubWindow *okno = m_mdiArea->currentSubWindow();
    return okno ? qobject_cast<TfrmDite *>(okno->widget()) : nullptr;
}

TfrmDite *TfrmHlavni::VytvorDokument()
{
    std::optional<QRect> predchozi;
    const QList<QMdiSubWindow *> dosavadni = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = dosavadni.crbegin(); it != dosavadni.crend() && !predchozi; ++it)
        if ((*it)->isVisible() && !(*it)->isMinimized() && !(*it)->isMaximized())
            predchozi = (*it)->geometry();
    auto *dite = new TfrmDite(*this);
    QMdiSubWindow *okno = m_mdiArea->addSubWindow(dite);
    okno->setAttribute(Qt::WA_DeleteOnClose);
    okno->setWindowIcon(windowIcon());
    // The window's own menu closes it with the desktop's key for closing,
    // Ctrl+W, which "Zavřít" carries too: with both, the key would do nothing.
    for (QAction *polozka : okno->systemMenu()->actions())
        polozka->setShortcuts({});
    // Its usual size where the area has room, down and right of the last one.
    okno->setGeometry(RozlozeniOken::novyDokument(m_mdiArea->viewport()->rect(), predchozi, QSize(792, 540),
                                                  krokOken()));
    okno->show();
    dite->reRichEdit1()->setFocus();
    return dite;
}

void TfrmHlavni::itemNovy1Click()
{
    TfrmDite *dite = VytvorDokument();
    dite->setCaption(QStringLiteral("Dokument %1").arg(m_mdiArea->subWindowList().size()));
    FMaSoubor = false;
    dite->OznacNezmenen();
    dite->ZobrazPozici();
    NastavTitulek(dite->caption());
    AktivujTlacitka();
}

void TfrmHlavni::Otevrit(bool titulekNejdriv)
{
    if (dlgOtevrit()->exec() != QDialog::Accepted || dlgOtevrit()->selectedFiles().isEmpty())
        return;
    QString cesta = dlgOtevrit()->selectedFiles().constFirst();
    // A name typed without an extension is the file of that name where there
    // is one, and the RTF file of that name otherwise.
    if (const QFileInfo napsany(cesta); !napsany.exists() && !napsany.fileName().contains(u'.'))
        cesta += QStringLiteral(".rtf");
    OtevritSoubor(cesta, titulekNejdriv);
}

void TfrmHlavni::OtevritSoubor(const QString &cesta, bool titulekNejdriv, bool bezPrazdnehoOkna)
{
    const QString jmeno = QFileInfo(cesta).fileName();
    TfrmDite *dite = VytvorDokument();
    if (titulekNejdriv)
        dite->setCaption(jmeno);
    try {
        dite->NactiSoubor(cesta);
    } catch (...) {
        // Opened from outside, a file that cannot be read leaves no empty
        // window behind: only the dialog's Open does.
        if (bezPrazdnehoOkna) {
            delete dite->parentWidget();
            if (m_mdiArea->subWindowList().isEmpty())
                NastavTitulek();
        }
        throw;
    }
    if (!titulekNejdriv)
        dite->setCaption(jmeno);
    dite->OznacNezmenen();
    FMaSoubor = true;
    NastavTitulek(jmeno);
    AktivujTlacitka();
    Zapamatuj(cesta);
    const QString upozorneni = DocumentFile::openNotice(*dite->reRichEdit1()->document(), cesta);
    if (!upozorneni.isEmpty())
        MessageBoxes::information(this, upozorneni);
}

// A file opened or saved: first in the recent list, its folder the next
// start of a new document's save dialog.
void TfrmHlavni::Zapamatuj(const QString &cesta)
{
    m_posledniSlozka = QFileInfo(cesta).absolutePath();
    m_nedavne.add(cesta);
    ZobrazNedavne();
}

QString TfrmHlavni::PosledniSlozka() const
{
    if (!m_posledniSlozka.isEmpty())
        return m_posledniSlozka;
    const QStringList nedavne = m_nedavne.files();
    if (!nedavne.isEmpty() && QFileInfo(nedavne.constFirst()).dir().exists())
        return QFileInfo(nedavne.constFirst()).absolutePath();
    const QString dokumenty = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(dokumenty).exists() ? dokumenty : QDir::homePath();
}

TfrmDite *TfrmHlavni::ObnovDokument(const QString &soubor, const QString &cesta, const QString &titulek,
                                     unsigned ztraty)
{
    TfrmDite *dite = VytvorDokument();
    dite->setCaption(titulek);
    try {
        dite->NactiSoubor(soubor);
    } catch (...) {
        delete dite->parentWidget();
        throw;
    }
    QTextDocument &dokument = *dite->reRichEdit1()->document();
    RtfLoss::store(dokument, RtfLoss::stored(dokument) | ztraty);
    dite->setFilePath(cesta);
    dite->FZmenen = true;
    dite->setPanelText(0, QStringLiteral("Změněn"));
    if (!cesta.isEmpty())
        FMaSoubor = true;
    NastavTitulek(titulek);
    AktivujTlacitka();
    return dite;
}

void TfrmHlavni::itemNedavnyClick(const QString &cesta)
{
    // One that is gone leaves the list; opening it still says why.
    if (!QFileInfo::exists(cesta)) {
        m_nedavne.remove(cesta);
        ZobrazNedavne();
    }
    OtevritSoubory({cesta});
}

void TfrmHlavni::OtevritSoubory(const QStringList &cesty)
{
    for (const QString &cesta : cesty) {
        ErrorReport::guard([&] { OtevritSoubor(cesta, false, true); });
    }
}

namespace {

// The local files a drag carries; none when it carries anything else.
QStringList soubory(const QMimeData *data)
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

} // namespace

// Files dropped on the frame or the document area open; an editor keeps its
// own drop of text, since it takes the drag before the frame sees it.
void TfrmHlavni::dragEnterEvent(QDragEnterEvent *event)
{
    if (!soubory(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmHlavni::dragMoveEvent(QDragMoveEvent *event)
{
    if (!soubory(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmHlavni::dropEvent(QDropEvent *event)
{
    const QStringList cesty = soubory(event->mimeData());
    if (cesty.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drag has ended: a failure's report must not run inside it.
    QTimer::singleShot(0, this, [this, cesty] { OtevritSoubory(cesty); });
}

void TfrmHlavni::itemOtevt1Click()
{
    Otevrit(false);
}

void TfrmHlavni::btnOtevritClick()
{
    Otevrit(true);
}

// Runs the save dialog and asks before overwriting: the chosen path, or an
// empty one when the user cancelled or did not confirm.
QString TfrmHlavni::VyberSouborKUlozeni()
{
    // In the document's own folder under its own name; a new one in the
    // folder last used, named after its caption.
    if (const TfrmDite *dite = aktivniDokument()) {
        const QFileInfo soubor(dite->filePath());
        dlgUlozit()->setDirectory(dite->filePath().isEmpty() ? PosledniSlozka() : soubor.absolutePath());
        dlgUlozit()->selectFile(dite->filePath().isEmpty() ? dite->caption() + QStringLiteral(".rtf")
                                                           : soubor.fileName());
    }
    if (dlgUlozit()->exec() != QDialog::Accepted || dlgUlozit()->selectedFiles().isEmpty())
        return {};
    const QString cesta = dlgUlozit()->selectedFiles().constFirst();
    if (QFileInfo::exists(cesta)) {
        const auto odpoved = MessageBoxes::confirmation(
            this, QStringLiteral("Přepsat soubor %1 ?").arg(QFileInfo(cesta).fileName()),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (odpoved != QMessageBox::Yes)
            return {};
    }
    return cesta;
}

// Asks before a save drops what the document's file held and RTF writing
// cannot keep; No is the safe answer and the default.
bool TfrmHlavni::PovolZtraty(TfrmDite *dite)
{
    const QStringList ztraty = DocumentFile::lossesOnSave(*dite->reRichEdit1()->document());
    if (ztraty.isEmpty())
        return true;
    const QString text = QStringLiteral("Soubor obsahoval části, které program neumí uložit. "
                                        "Uložením se ztratí:\n\n• %1\n\nChcete dokument přesto uložit?")
                             .arg(ztraty.join(QStringLiteral("\n• ")));
    return MessageBoxes::confirmation(this, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

// Writes the document under a newly chosen name and names it after the file;
// false when the user would rather not lose what the file held.
bool TfrmHlavni::Uloz(TfrmDite *dite, const QString &cesta)
{
    if (!PovolZtraty(dite))
        return false;
    dite->UlozSoubor(cesta);
    const QString jmeno = QFileInfo(cesta).fileName();
    dite->setCaption(jmeno);
    dite->OznacNezmenen();
    FMaSoubor = true;
    NastavTitulek(jmeno);
    Zapamatuj(cesta);
    return true;
}

void TfrmHlavni::itemUlozit1Click()
{
    TfrmDite *dite = aktivniDokument();
    if (!dite || !dite->FZmenen)
        return;
    // Only ever over the document's own file: one it never had is asked for.
    if (FMaSoubor && !dite->filePath().isEmpty()) {
        if (!PovolZtraty(dite))
            return;
        dite->UlozSoubor(dite->filePath());
        dite->OznacNezmenen();
        Zapamatuj(dite->filePath());
        return;
    }
    const QString cesta = VyberSouborKUlozeni();
    if (!cesta.isEmpty())
        Uloz(dite, cesta);
}

bool TfrmHlavni::UlozitJako()
{
    const QString cesta = VyberSouborKUlozeni();
    TfrmDite *dite = aktivniDokument();
    if (cesta.isEmpty() || !dite)
        return false;
    return Uloz(dite, cesta);
}

void TfrmHlavni::itemUlozitJako1Click()
{
    UlozitJako();
}

void TfrmHlavni::btnUlozitJakoClick()
{
    // As the menu's, but it also enables Save.
    if (!UlozitJako())
        return;
    if (QAction *ulozit = findChild<QAction *>(QStringLiteral("itemUlozit1")))
        ulozit->setEnabled(true);
}

void TfrmHlavni::itemZavritClick()
{
    if (QMdiSubWindow *okno = m_mdiArea->currentSubWindow())
        okno->close();
}

void TfrmHlavni::itemTiskNastaveni1Click()
{
    dlgTiskNastaveni()->exec();
}

void TfrmHlavni::itemTisk1Click()
{
    TfrmDite *dite = aktivniDokument();
    if (!dite)
        return;
    // Qt's print dialog reads the page's orientation and paper when it first
    // shows and writes them back into the printer at every print after, over
    // what the page setup chose since: each print gets a dialog of its own.
    const std::unique_ptr<QPrintDialog> dialog(dlgTisknout());
    m_dlgTisknout = nullptr;
    if (dialog->exec() != QDialog::Accepted)
        return;
    QPrinter *tiskarna = dialog->printer();
    tiskarna->setDocName(dite->caption());
    tiskarna->setFullPage(false);
    // Pages are filled from the top-left corner of the printable area: a
    // copy laid out on the printer's page with no margins of its own.
    std::unique_ptr<QTextDocument> kopie(dite->reRichEdit1()->document()->clone());
    kopie->documentLayout()->setPaintDevice(tiskarna);
    kopie->setDocumentMargin(0);
    kopie->setPageSize(tiskarna->pageRect(QPrinter::DevicePixel).size());
    kopie->print(tiskarna);
    if (tiskarna->printerState() == QPrinter::Error)
        throw AppError(QStringLiteral("Printer selected is not valid"));
}
