// The document window: one open document in the main window's document area,
// with its editor, its status bar, its own "Úpravy" menu (merged into the main
// menu bar while the window is active) and the editor's context menu.
#pragma once

#include "documents/DocumentFormat.h"
#include "documents/DocumentPassword.h"
#include "documents/RichEdit.h"

#include <QString>
#include <QWidget>

class BackgroundSave;
class DiskWatch;
class DisplayedLines;
class DocumentContextMenu;
class FindReplaceDialog;
class QDialog;
class QLabel;
class QMenu;
class QStatusBar;
class QTextCursor;
class QTextEdit;
class SpellUnderline;
class TfrmHlavni;

class TfrmDite : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmDite(TfrmHlavni &hlavni, QWidget *parent = nullptr);

    // The document's name: "Dokument N" or the bare file name. The window
    // shows it with a note when the document is kept under a password.
    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString shownCaption() const { return windowTitle(); }

    // The key the document is kept under, or none: it is opened, saved and
    // its recovery copy written with it, never in the clear.
    const DocumentPassword::Key &key() const { return m_key; }
    // Keeps it under another password, or none: the next save writes it so,
    // and until then the document counts as changed.
    void protect(DocumentPassword::Key key);

    QTextEdit *reRichEdit1() const { return m_reRichEdit1; }
    QStatusBar *sbLista() const { return m_sbLista; }
    QMenu *mmHlavniMenu2() const { return m_mmHlavniMenu2; }
    SpellUnderline *pravopis() const { return m_pravopis; }
    DocumentContextMenu *mistniNabidka() const { return m_mistniNabidka; }
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);

    bool FZmenen = false;
    bool FPrvniHledani = false;

    // The full path the document was loaded from or last saved to, if any.
    const QString &filePath() const { return m_filePath; }
    // A document restored after a crash belongs to the file it came from.
    void setFilePath(const QString &path);

    // Whether the file was changed by someone else since this window loaded
    // or saved it, and if so whether the user wants it overwritten (asked;
    // the safe answer is No). True when it was not changed.
    bool confirmOverwriteOfChangedFile();

    // Replace the content with a file's; throws AppError. A file kept under
    // a password opens with the window's key when it is the one, or with a
    // password asked for by the document's name (the file's by default);
    // giving up on it throws SilentCancel.
    void NactiSoubor(const QString &path, const QString &name = {});
    // Write the content to a file in a format, by default the one it was
    // read from or last written in, atomically; throws AppError. A large
    // document is written while the windows go on answering; false when the
    // document was changed meanwhile, so that the file holds less than it.
    bool UlozSoubor(const QString &path, DocumentFormat::Id format);
    bool UlozSoubor(const QString &path);
    // A save of the document is under way.
    bool ukladaSe() const { return m_ukladani != nullptr; }
    // Marks the document unchanged ("Nezměněn").
    void OznacNezmenen();

    // "line/column" of the end of the selection, by displayed line, from 1.
    QString pozice() const;
    void ZobrazPozici();

    void KontrolaPocetDokumentu();

    // Selects the next occurrence of `text` (case exact) after the selection,
    // or from the start of the text.
    void NajdiText(const QString &text, bool odZacatku);
    // Replaces every occurrence of `text` (ignoring case) in one undoable step.
    void Nahradit(const QString &text, const QString &nahrada);
    FindReplaceDialog *dlgNajit() const { return m_dlgNajit; }
    FindReplaceDialog *dlgNahradit() const { return m_dlgNahradit; }

    // Runs when the window becomes the active document window, and when
    // another one does.
    void FormActivate();
    void FormDeactivate();

Q_SIGNALS:
    // The document was put under another password, or none.
    void protectionChanged();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void FormClose(QCloseEvent *event);
    void dlgNajitShow();
    void dlgNajitFind();
    void dlgNahraditReplace();
    void reRichEdit1Change();
    void reRichEdit1SelectionChange();
    void showSelectionFont();
    void activateDocument();
    static void ukazDialog(QDialog *dialog);
    void ukazNalez(const QTextCursor &match);
    void scheduleDiskCheck();
    void showProtection();
    void checkDiskChange();

    void itemZpet1Click();
    void itemZnovu1Click();
    void itemKopirovatClick();
    void itemVlozit1Click();
    void itemVyjmout1Click();
    void itemVymazat1Click();
    void itemNajit1Click();
    void itemNajitDalsiClick();
    void itemNahraditClick();
    void itemVybratVse1Click();
    void itemVyprazdnitSchranku1Click();

    TfrmHlavni &m_hlavni;
    RichEdit *m_reRichEdit1;
    QStatusBar *m_sbLista;
    QLabel *m_panels[3];
    QMenu *m_mmHlavniMenu2;
    QMenu *m_pmVyskakovaciMenu1;
    FindReplaceDialog *m_dlgNajit;
    FindReplaceDialog *m_dlgNahradit;
    DisplayedLines *m_radky;
    QString m_filePath;
    QString m_caption;
    DocumentPassword::Key m_key;
    SpellUnderline *m_pravopis;
    DiskWatch *m_disk;
    bool m_askingAboutDisk = false;
    BackgroundSave *m_ukladani = nullptr; // the save under way
    DocumentContextMenu *m_mistniNabidka = nullptr;
};
