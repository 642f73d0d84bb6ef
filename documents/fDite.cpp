#include "documents/fDite.h"

#include "encryption/PasswordCipher.h"

#include "documents/BackgroundLoad.h"
#include "documents/BackgroundSave.h"
#include "documents/DiskWatch.h"
#include "documents/DisplayedLines.h"
#include "documents/DocumentContextMenu.h"
#include "documents/DocumentFile.h"
#include "documents/DocumentZoom.h"
#include "documents/FindReplaceDialog.h"
#include "documents/PasswordDialog.h"
#include "documents/LayoutAhead.h"
#include "documents/CommentMarks.h"
#include "documents/SpellUnderline.h"
#include "documents/RichEdit.h"
#include "documents/TextSearch.h"
#include "platform/ErrorReport.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBoxes.h"
#include "platform/Mnemonics.h"
#include "platform/RequiredChild.h"
#include "platform/SilentCancel.h"
#include "shell/fHlavni.h"
#include "spelling/SpellChecker.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <QDir>

#include <QScopeGuard>

#include <memory>

namespace {

// Work done within this is over before anything needs showing.
constexpr int quickMs = 100;

const QString changedText = QStringLiteral("Změněn");
const QString unchangedText = QStringLiteral("Nezměněn");

// One row per command of the "Úpravy" menu; a null caption is a separator.
// The context menu offers the rows that have a context-menu name.
struct EditCommand
{
    const char *name;
    const char *caption;
    const char *hint;
    QKeySequence shortcut;
    int helpContext;
    int icon;
    void (TfrmDite::*handler)();
    const char *popupName;
    const char *popupHint;
};

} // namespace

TfrmDite::TfrmDite(TfrmHlavni &hlavni, QWidget *parent)
    : QWidget(parent)
    , m_hlavni(hlavni)
    , m_reRichEdit1(new RichEdit(this))
    , m_sbLista(new QStatusBar(this))
    , m_mmHlavniMenu2(new QMenu(QStringLiteral("&Úpravy"), this))
    , m_pmVyskakovaciMenu1(new QMenu(this))
    , m_dlgNajit(new FindReplaceDialog(FindReplaceDialog::Kind::Find, this))
    , m_dlgNahradit(new FindReplaceDialog(FindReplaceDialog::Kind::Replace, this))
    , m_radky(new DisplayedLines(this))
    , m_disk(new DiskWatch(this))
{
    setObjectName(QStringLiteral("frmDite"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCaption(QStringLiteral("Dokument 1"));
    resize(792, 540);

    m_reRichEdit1->setObjectName(QStringLiteral("reRichEdit1"));
    m_reRichEdit1->setAccessibleName(QStringLiteral("Text dokumentu"));
    m_reRichEdit1->setAcceptRichText(true);
    m_reRichEdit1->setTabChangesFocus(true);
    m_reRichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    m_reRichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(12);
    m_reRichEdit1->document()->setDefaultFont(font);
    QTextCharFormat typing;
    typing.setFontFamilies({font.family()});
    typing.setFontPointSize(12);
    m_reRichEdit1->setCurrentCharFormat(typing);
    // White paper, and the selection shown only while the editor has the focus.
    QPalette palette = m_reRichEdit1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    m_reRichEdit1->setPalette(palette);
    m_reRichEdit1->document()->setModified(false);
    m_radky->setDocument(m_reRichEdit1->document());

    m_sbLista->setObjectName(QStringLiteral("sbLista"));
    m_sbLista->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(m_sbLista);
        m_panels[i]->setObjectName(QStringLiteral("sbListaPanel%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
    }
    // Descriptions, not names: a label's name is the text a reader speaks.
    m_panels[0]->setAccessibleDescription(QStringLiteral("Stav dokumentu"));
    m_panels[0]->setFixedWidth(100);
    m_panels[1]->setAccessibleDescription(QStringLiteral("Pozice kurzoru"));
    m_panels[1]->setMinimumWidth(150);
    m_panels[2]->setAccessibleDescription(QStringLiteral("Ochrana heslem"));
    m_panels[2]->hide();
    m_sbLista->addWidget(m_panels[0]);
    m_sbLista->addWidget(m_panels[1], 1);
    m_sbLista->addPermanentWidget(m_panels[2]);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_reRichEdit1, 1);
    layout->addWidget(m_sbLista);

    buildMenus();
    m_pravopis = new SpellUnderline(*m_reRichEdit1, m_hlavni.pravopis(), *m_sbLista);
    new CommentMarks(*m_reRichEdit1);
    // A large document's pass takes a while, and the status bar shows it.
    connect(m_pravopis, &SpellUnderline::passMoved, this, [this](int permille) {
        m_hlavni.UkazPrubeh(m_pravopis, QStringLiteral("Kontrola pravopisu: %1…").arg(m_caption), permille);
    });
    connect(m_pravopis, &SpellUnderline::passEnded, this, [this] { m_hlavni.SkonciPrubeh(m_pravopis); });
    new DocumentZoom(*m_reRichEdit1, *m_sbLista);
    // The desktop's other redo key too, and on only while there is a step to redo.
    QAction *znovu = requiredChild<QAction>(*this, "itemZnovu1");
    znovu->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    znovu->setEnabled(false);
    connect(m_reRichEdit1, &QTextEdit::redoAvailable, znovu, &QAction::setEnabled);

    // The editor's signal, not its document's: loading replaces the document.
    connect(m_reRichEdit1, &QTextEdit::textChanged, this, ErrorReport::handler(this, &TfrmDite::reRichEdit1Change));
    connect(m_reRichEdit1, &QTextEdit::cursorPositionChanged, this,
            ErrorReport::handler(this, &TfrmDite::reRichEdit1SelectionChange));
    connect(m_reRichEdit1, &QTextEdit::selectionChanged, this,
            ErrorReport::handler(this, &TfrmDite::reRichEdit1SelectionChange));
    connect(m_dlgNajit, &FindReplaceDialog::opened, this, ErrorReport::handler(this, &TfrmDite::dlgNajitShow));
    connect(m_dlgNajit, &FindReplaceDialog::findNext, this, ErrorReport::handler(this, &TfrmDite::dlgNajitFind));
    // The replace dialog's "Najít další" is deliberately not connected.
    connect(m_dlgNahradit, &FindReplaceDialog::replace, this,
            ErrorReport::handler(this, &TfrmDite::dlgNahraditReplace));
    // Another program's change is told when the user comes back to the
    // document, not in the middle of work in another window.
    connect(m_disk, &DiskWatch::touched, this, [this] {
        if (m_hlavni.aktivniDokument() == this)
            scheduleDiskCheck();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && m_hlavni.aktivniDokument() == this)
            scheduleDiskCheck();
    });
    m_reRichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_reRichEdit1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        ErrorReport::guard([&] { m_mistniNabidka->prepare(at); });
        ErrorReport::guard([&] { m_pravopis->addCorrections(*m_pmVyskakovaciMenu1, at); });
        m_pmVyskakovaciMenu1->popup(m_reRichEdit1->viewport()->mapToGlobal(at));
    });
}

void TfrmDite::buildMenus()
{
    static const EditCommand commands[] = {
        {"itemZpet1", "Zpět", "O jednu akci zpět", QKeySequence(Qt::CTRL | Qt::Key_Z), 109, 4,
         &TfrmDite::itemZpet1Click, "popiZpet", "Vrátí se o akci zpět"},
        {"itemZnovu1", "Znovu", "Zopakuje vrácenou akci", QKeySequence(Qt::CTRL | Qt::Key_Y), 129, -1,
         &TfrmDite::itemZnovu1Click, nullptr, nullptr},
        {nullptr, nullptr, nullptr, {}, 0, -1, nullptr, "", nullptr},
        {"itemKopirovat", "Kopírovat", "Kopírovat vybraný text", QKeySequence(Qt::CTRL | Qt::Key_C), 110, 6,
         &TfrmDite::itemKopirovatClick, "popiKopirovat", nullptr},
        {"itemVlozit1", "Vložit", "Vložit vybraný text", QKeySequence(Qt::CTRL | Qt::Key_V), 111, 7,
         &TfrmDite::itemVlozit1Click, "popiVlozit", nullptr},
        {"itemVyjmout1", "Vyjmout", "Vyjmout text", QKeySequence(Qt::CTRL | Qt::Key_X), 112, 5,
         &TfrmDite::itemVyjmout1Click, "popiVyjmout", nullptr},
        {"itemVymazat1", "Vymazat", "Vymazat text", QKeySequence(Qt::CTRL | Qt::Key_D), 113, -1,
         &TfrmDite::itemVymazat1Click, "popiVymazat", nullptr},
        {nullptr, nullptr, nullptr, {}, 0, -1, nullptr, "", nullptr},
        {"itemNajit1", "Najít", "Find|Finds the specified text", QKeySequence(Qt::CTRL | Qt::Key_F), 114, -1,
         &TfrmDite::itemNajit1Click, nullptr, nullptr},
        {"itemNajitDalsi", "Najít další", "Find Next|Repeats the last find", QKeySequence(Qt::Key_F3), 115, -1,
         &TfrmDite::itemNajitDalsiClick, nullptr, nullptr},
        {"itemNahradit", "Nahradit", "Replace|Replaces specific text with different text",
         QKeySequence(Qt::CTRL | Qt::Key_H), 116, -1, &TfrmDite::itemNahraditClick, nullptr, nullptr},
        {nullptr, nullptr, nullptr, {}, 0, -1, nullptr, nullptr, nullptr},
        {"itemVybratVse1", "Vybrat vše", "Vybere celý dokument", QKeySequence(Qt::CTRL | Qt::Key_A), 117, -1,
         &TfrmDite::itemVybratVse1Click, "popiVybratVse", nullptr},
        {"itemVyprazdnitSchranku1", "Vyprázdnit schránku", nullptr, {}, 118, -1,
         &TfrmDite::itemVyprazdnitSchranku1Click, nullptr, nullptr},
    };

    m_mmHlavniMenu2->setObjectName(QStringLiteral("itemUpravy"));
    m_pmVyskakovaciMenu1->setObjectName(QStringLiteral("pmVyskakovaciMenu1"));
    for (const EditCommand &c : commands) {
        if (!c.caption) {
            m_mmHlavniMenu2->addSeparator();
            if (c.popupName)
                m_pmVyskakovaciMenu1->addSeparator();
            continue;
        }
        QAction *item = m_mmHlavniMenu2->addAction(QString::fromUtf8(c.caption));
        item->setObjectName(QString::fromLatin1(c.name));
        item->setShortcut(c.shortcut);
        item->setShortcutContext(Qt::WindowShortcut);
        HelpViewer::setHelpContext(item, c.helpContext);
        if (c.hint)
            item->setStatusTip(QString::fromUtf8(c.hint));
        if (c.icon >= 0)
            item->setIcon(m_hlavni.listSeznamObrazku().ikona(c.icon));
        connect(item, &QAction::triggered, this, [this, handler = c.handler] {
            ErrorReport::guard([&] { (this->*handler)(); });
        });
        if (c.popupName) {
            QAction *popup = m_pmVyskakovaciMenu1->addAction(QString::fromUtf8(c.caption));
            popup->setObjectName(QString::fromLatin1(c.popupName));
            if (c.popupHint)
                popup->setStatusTip(QString::fromUtf8(c.popupHint));
            HelpViewer::setHelpContext(popup, c.helpContext);
            connect(popup, &QAction::triggered, item, &QAction::trigger);
        }
    }
    m_mistniNabidka = new DocumentContextMenu(*m_reRichEdit1, *m_pmVyskakovaciMenu1);
    m_hlavni.SledujNapovedu(m_pmVyskakovaciMenu1);
    m_hlavni.SledujNapovedu(m_mistniNabidka->tableMenu());
    Mnemonics::apply(*m_mmHlavniMenu2);
    Mnemonics::apply(*m_pmVyskakovaciMenu1);
}

void TfrmDite::setCaption(const QString &caption)
{
    m_caption = caption;
    setWindowTitle(m_key ? QStringLiteral("%1 (chráněno heslem)").arg(caption) : caption);
}

void TfrmDite::showProtection()
{
    setCaption(m_caption);
    setPanelText(2, m_key ? QStringLiteral("Chráněno heslem") : QString());
    m_panels[2]->setVisible(bool(m_key));
    if (m_hlavni.aktivniDokument() == this)
        m_hlavni.NastavTitulek(shownCaption());
}

void TfrmDite::protect(DocumentPassword::Key key)
{
    m_key = std::move(key);
    showProtection();
    reRichEdit1Change();
    Q_EMIT protectionChanged();
}

QString TfrmDite::panelText(int panel) const
{
    return m_panels[panel]->text();
}

void TfrmDite::setPanelText(int panel, const QString &text)
{
    m_panels[panel]->setText(text);
}

namespace {

// Whether the file begins as the password cipher's files do; one that cannot
// be read is left to the loader, which says why.
bool isUnderPassword(const QString &path)
{
    // Only a regular file: opening a pipe would wait for a writer.
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)
           && PasswordCipher::looksEncrypted(file.read(64));
}

} // namespace

void TfrmDite::NactiSoubor(const QString &path, const QString &name)
{
    // Built apart from the editor and then handed over: the editor lays a
    // new document out lazily, screen by screen, where loading into the shown
    // one would lay out the whole text before the window could paint. A
    // plain file is read on a worker, so that a large file leaves the windows
    // answering, and Esc gives it up (the window keeps what it had); one
    // under a password is read here, as its password is asked for first.
    DocumentPassword::Key key = m_key;
    std::unique_ptr<QTextDocument> document;
    if (isUnderPassword(path)) {
        document = std::make_unique<QTextDocument>();
        document->setDefaultFont(m_reRichEdit1->document()->defaultFont());
        DocumentFile::load(path, *document, key,
                           PasswordDialog::prompt(window(), name.isEmpty() ? QFileInfo(path).fileName() : name));
    } else {
        BackgroundLoad load(path, m_reRichEdit1->document()->defaultFont());
        if (!load.waitFor(quickMs)) {
            // What was typed meanwhile would be lost to the file read.
            const bool readOnly = m_reRichEdit1->isReadOnly();
            m_reRichEdit1->setReadOnly(true);
            QTimer progress;
            const bool read = m_hlavni.PockejNaPraci(
                QStringLiteral("Otevírání souboru %1…").arg(QFileInfo(path).fileName()), true, parentWidget(),
                [&](const TfrmHlavni::Prubeh &prubeh) {
                    load.whenFinished(prubeh.hotovo);
                    connect(&progress, &QTimer::timeout, this, [&load, prubeh] {
                        if (const int permille = load.permille(); permille > 0)
                            prubeh.promile(permille);
                    });
                    progress.start(100);
                });
            m_reRichEdit1->setReadOnly(readOnly);
            if (!read)
                throw SilentCancel();
        }
        document = load.take();
        key = {};
    }
    // The editor releases the document it made itself; one of ours goes here.
    const QPointer<QTextDocument> previous = m_reRichEdit1->document();
    document->setParent(m_reRichEdit1);
    m_radky->setDocument(document.get());
    m_reRichEdit1->setDocument(document.release());
    if (previous && previous->parent() == m_reRichEdit1)
        delete previous;
    m_filePath = QFileInfo(path).absoluteFilePath();
    m_disk->track(m_filePath);
    if (key != m_key) {
        m_key = std::move(key);
        showProtection();
    }
    m_reRichEdit1->moveCursor(QTextCursor::Start);
    // The caret stays at the start, so the editor reports no move: what the
    // selection change shows (the font box, the position) is shown here.
    reRichEdit1SelectionChange();
}

bool TfrmDite::UlozSoubor(const QString &path)
{
    return UlozSoubor(path, DocumentFormat::of(*m_reRichEdit1->document()));
}

bool TfrmDite::UlozSoubor(const QString &path, DocumentFormat::Id format)
{
    // Written on a worker: a large document leaves the windows answering
    // meanwhile, the text read-only. A change made from a menu while the
    // worker reads starts its writing over; one made after that is not in
    // the file, and the document stays changed. So does one made under
    // another password.
    const QPointer<QTextDocument> document = m_reRichEdit1->document();
    const DocumentPassword::Key key = m_key;
    bool missed;
    {
        BackgroundSave save(*document, path, format, key);
        m_ukladani = &save;
        const auto saving = qScopeGuard([this] { m_ukladani = nullptr; });
        if (!save.waitFor(quickMs)) {
            const bool readOnly = m_reRichEdit1->isReadOnly();
            m_reRichEdit1->setReadOnly(true);
            // The worker reads the document in turns between events.
            QTimer turns;
            m_hlavni.PockejNaPraci(QStringLiteral("Ukládání souboru %1…").arg(QFileInfo(path).fileName()), false,
                                   parentWidget(), [&](const TfrmHlavni::Prubeh &prubeh) {
                                       save.whenFinished(prubeh.hotovo);
                                       connect(&turns, &QTimer::timeout, this, [&save, &turns, prubeh] {
                                           if (save.step(10))
                                               turns.stop();
                                           if (const int permille = save.permille(); permille > 0)
                                               prubeh.promile(permille);
                                       });
                                       turns.start(0);
                                   });
            m_reRichEdit1->setReadOnly(readOnly);
        }
        save.result();
        missed = save.missedChanges();
    }
    if (document)
        DocumentFile::markSaved(*document, format);
    m_filePath = QFileInfo(path).absoluteFilePath();
    m_disk->track(m_filePath); // our own write is no change by someone else
    return !missed && m_key == key;
}

void TfrmDite::setFilePath(const QString &path)
{
    m_filePath = path;
    m_disk->track(path);
}

void TfrmDite::OznacNezmenen()
{
    FZmenen = false;
    setPanelText(0, unchangedText);
}

QString TfrmDite::pozice() const
{
    const int position = m_reRichEdit1->textCursor().selectionEnd();
    const DisplayedLines::Line displayed = m_radky->at(position);
    int column = position - displayed.block.position();
    if (displayed.line.isValid())
        column -= displayed.line.textStart();
    return QStringLiteral("%1/%2").arg(displayed.number + 1).arg(column + 1);
}

void TfrmDite::ZobrazPozici()
{
    setPanelText(1, pozice());
}

void TfrmDite::KontrolaPocetDokumentu()
{
    // Still counted: the window is released only after its close handler.
    if (m_hlavni.PocetDokumentu() == 1)
        m_hlavni.DeaktivujTlacitka();
}

void TfrmDite::closeEvent(QCloseEvent *event)
{
    try {
        FormClose(event);
        event->accept();
    } catch (...) {
        event->ignore();
        ErrorReport::report(std::current_exception());
    }
}

void TfrmDite::FormClose(QCloseEvent *)
{
    if (FZmenen) {
        const auto answer = MessageBoxes::confirmation(
            this, QStringLiteral("V dokumentu byly provedeny změny, chcete je uložit?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            throw SilentCancel();
        if (answer == QMessageBox::Yes) {
            m_hlavni.itemUlozitJako1Click();
            if (FZmenen)
                throw SilentCancel();
        }
    }
    KontrolaPocetDokumentu();
}

void TfrmDite::FormActivate()
{
    m_hlavni.NastavTitulek(shownCaption());
    showSelectionFont();
    scheduleDiskCheck();
    m_dlgNajit->comeBack();
    m_dlgNahradit->comeBack();
}

// Its dialogs would search this document while another one is in front.
void TfrmDite::FormDeactivate()
{
    m_dlgNajit->stepAside();
    m_dlgNahradit->stepAside();
}

void TfrmDite::reRichEdit1Change()
{
    if (m_ukladani)
        m_ukladani->changed();
    FZmenen = true;
    setPanelText(0, changedText);
}

void TfrmDite::reRichEdit1SelectionChange()
{
    showSelectionFont();
    ZobrazPozici();
}

void TfrmDite::showSelectionFont()
{
    // Shown, not picked: the box applies only what the user picks or types.
    m_hlavni.ZobrazDruhPisma(m_reRichEdit1->currentCharFormat().font().family());
}

void TfrmDite::itemZpet1Click()
{
    m_reRichEdit1->undo();
}

void TfrmDite::itemZnovu1Click()
{
    m_reRichEdit1->redo();
}

void TfrmDite::itemKopirovatClick()
{
    m_reRichEdit1->copy();
}

void TfrmDite::itemVlozit1Click()
{
    m_reRichEdit1->paste();
}

void TfrmDite::itemVyjmout1Click()
{
    m_reRichEdit1->cut();
}

void TfrmDite::itemVymazat1Click()
{
    QTextCursor cursor = m_reRichEdit1->textCursor();
    cursor.removeSelectedText();
}

void TfrmDite::itemVybratVse1Click()
{
    m_reRichEdit1->selectAll();
}

void TfrmDite::itemVyprazdnitSchranku1Click()
{
    QGuiApplication::clipboard()->clear();
}

void TfrmDite::itemNajit1Click()
{
    ukazDialog(m_dlgNajit);
}

void TfrmDite::itemNajitDalsiClick()
{
    if (m_dlgNajit->findText().isEmpty())
        itemNajit1Click();
    else
        NajdiText(m_dlgNajit->findText(), false);
}

void TfrmDite::itemNahraditClick()
{
    MessageBoxes::information(this, QStringLiteral("Nahrazovat můžete pouze najednou v celém textu."));
    ukazDialog(m_dlgNahradit);
}

// Opens a modeless dialog, or brings it to the front when it is open.
void TfrmDite::ukazDialog(QDialog *dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void TfrmDite::dlgNajitShow()
{
    FPrvniHledani = true;
}

void TfrmDite::dlgNajitFind()
{
    NajdiText(m_dlgNajit->findText(), FPrvniHledani);
    FPrvniHledani = false;
}

void TfrmDite::dlgNahraditReplace()
{
    Nahradit(m_dlgNahradit->findText(), m_dlgNahradit->replaceText());
}

void TfrmDite::NajdiText(const QString &text, bool odZacatku)
{
    const QTextCursor selection = m_reRichEdit1->textCursor();
    const int from = (odZacatku || !selection.hasSelection()) ? 0 : selection.selectionEnd();
    const QTextCursor found = TextSearch::findNext(*m_reRichEdit1->document(), text, from);
    if (found.isNull())
        return;
    activateDocument();
    ukazNalez(found);
}

void TfrmDite::Nahradit(const QString &text, const QString &nahrada)
{
    QTextDocument &document = *m_reRichEdit1->document();
    const QTextCursor last = TextSearch::replaceAll(document, text, nahrada);
    if (last.isNull())
        return;
    // Showing the last replacement lays the document out up to it, which in
    // a large one takes a while: done in slices, shown in the status bar, and
    // Esc undoes the replacing. The text cannot be typed into meanwhile; a
    // change from a menu (Undo, say) ends the showing, and then Esc has no
    // replacing left to take back.
    LayoutAhead ahead(document, last.selectionStart());
    if (!ahead.step(quickMs)) {
        const int revision = document.revision();
        const bool readOnly = m_reRichEdit1->isReadOnly();
        m_reRichEdit1->setReadOnly(true);
        QTimer slices;
        const bool done = m_hlavni.PockejNaPraci(
            QStringLiteral("Nahrazování…"), true, parentWidget(), [&](const TfrmHlavni::Prubeh &prubeh) {
                connect(&slices, &QTimer::timeout, this, [&, prubeh] {
                    if (document.revision() != revision || ahead.step(20))
                        prubeh.hotovo();
                    else
                        prubeh.promile(ahead.permille());
                });
                slices.start(0);
            });
        m_reRichEdit1->setReadOnly(readOnly);
        if (document.revision() != revision)
            return;
        if (!done) {
            document.undo();
            return;
        }
    }
    activateDocument();
    ukazNalez(last);
}

// Selects a match. One lying outside the view is brought to the middle of it,
// with context on both sides, so the following matches come into view without
// the text creeping up a line or two at every step. An open find or replace
// dialog that covers the match moves off it.
void TfrmDite::ukazNalez(const QTextCursor &match)
{
    const DisplayedLines::Line displayed = m_radky->at(match.selectionStart());
    if (displayed.line.isValid()) {
        const qreal top = displayed.blockRect.top() + displayed.line.y();
        QScrollBar *bar = m_reRichEdit1->verticalScrollBar();
        const int viewHeight = m_reRichEdit1->viewport()->height();
        if (top < bar->value() || top + displayed.line.height() > bar->value() + viewHeight)
            bar->setValue(qRound(top + (displayed.line.height() - viewHeight) / 2));
    }
    m_reRichEdit1->setTextCursor(match);

    QTextCursor start = match;
    start.setPosition(match.selectionStart());
    QTextCursor end = match;
    end.setPosition(match.selectionEnd());
    const QRect first = m_reRichEdit1->cursorRect(start);
    const QRect last = m_reRichEdit1->cursorRect(end);
    QRect shown = first.united(last);
    if (first.top() != last.top()) {
        // Wrapped onto the next line: both lines, across the view.
        shown.setLeft(0);
        shown.setRight(m_reRichEdit1->viewport()->width() - 1);
    }
    shown.moveTopLeft(m_reRichEdit1->viewport()->mapToGlobal(shown.topLeft()));
    for (FindReplaceDialog *dialog : {m_dlgNajit, m_dlgNahradit})
        if (dialog->isVisible())
            dialog->keepClearOf(shown);
}

// The document's window in front with its editor taking the keys, so the
// selection shows and F3 goes on from it; an open dialog stays open.
void TfrmDite::activateDocument()
{
    m_hlavni.AktivujDokument(this);
    if (QWidget *frame = window(); frame != QApplication::activeWindow())
        frame->activateWindow();
    m_reRichEdit1->setFocus();
}

// Asked from the event loop: activation and the watcher's signal come in the
// middle of Qt's own handling, where a modal box would nest inside it.
void TfrmDite::scheduleDiskCheck()
{
    QTimer::singleShot(0, this, ErrorReport::handler(this, &TfrmDite::checkDiskChange));
}

void TfrmDite::checkDiskChange()
{
    // Our own save touches the file; it is tracked anew once written.
    if (m_askingAboutDisk || m_ukladani || !m_disk->untold())
        return;
    // Not over another dialog: come back when it has gone.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(500, this, [this] {
            if (m_hlavni.aktivniDokument() == this)
                scheduleDiskCheck();
        });
        return;
    }
    m_askingAboutDisk = true;
    // The boxes (and the password a reload may ask for) take the focus; the
    // user goes on typing in the document they came back to.
    const auto done = qScopeGuard([this] {
        m_askingAboutDisk = false;
        if (m_hlavni.aktivniDokument() == this)
            m_reRichEdit1->setFocus();
    });
    const DiskWatch::State state = m_disk->state();
    m_disk->tellingDone();
    const QString name = QDir::toNativeSeparators(m_filePath);
    switch (state) {
    case DiskWatch::State::Unchanged:
        return;
    case DiskWatch::State::Changed: {
        QString text = QStringLiteral("Soubor %1 byl změněn jiným programem. Načíst jej znovu?").arg(name);
        // Reloading throws away what the window holds: then No is the safe answer.
        if (FZmenen)
            text += QStringLiteral("\n\nZměny v okně, které nejsou uložené, by se ztratily.");
        const auto answer = MessageBoxes::confirmation(this, text, QMessageBox::Yes | QMessageBox::No,
                                                       FZmenen ? QMessageBox::No : QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            NactiSoubor(m_filePath);
            OznacNezmenen();
        }
        return;
    }
    case DiskWatch::State::Missing:
        MessageBoxes::information(this, QStringLiteral("Soubor %1 byl smazán nebo přesunut jiným programem. "
                                                       "Text zůstává v okně; když jej uložíte, soubor vznikne znovu.")
                                            .arg(name));
        break;
    case DiskWatch::State::NotAFile:
        MessageBoxes::information(this, QStringLiteral("Místo souboru %1 je teď složka nebo jiný objekt než soubor. "
                                                       "Text zůstává v okně; uložte jej pod jiným jménem.")
                                            .arg(name));
        break;
    }
    // The text is now only here: closing the window must ask.
    reRichEdit1Change();
}

bool TfrmDite::confirmOverwriteOfChangedFile()
{
    if (m_disk->state() != DiskWatch::State::Changed)
        return true;
    m_disk->tellingDone();
    return MessageBoxes::confirmation(this,
                                      QStringLiteral("Soubor %1 byl od načtení změněn jiným programem. "
                                                     "Přepsat jej textem z okna?")
                                          .arg(QDir::toNativeSeparators(m_filePath)),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}
