// The document window: one open document in the main window's document area,
// with its editor, its status bar, its own "Úpravy" menu (merged into the main
// menu bar while the window is active) and the editor's context menu.
#pragma once

#include "documents/DocumentFormat.h"
#include "documents/RichEdit.h"

#include <QString>
#include <QWidget>

class DisplayedLines;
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

    // The document's name: "Dokument N" or the bare file name.
    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption);

    QTextEdit *reRichEdit1() const { return m_reRichEdit1; }
    QStatusBar *sbLista() const { return m_sbLista; }
    QMenu *mmHlavniMenu2() const { return m_mmHlavniMenu2; }
    SpellUnderline *pravopis() const { return m_pravopis; }
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);

    bool FZmenen = false;
    bool FPrvniHledani = false;

    // The full path the document was loaded from or last saved to, if any.
    const QString &filePath() const { return m_filePath; }
    // A document restored after a crash belongs to the file it came from.
    void setFilePath(const QString &path) { m_filePath = path; }

    // Replace the content with a file's; throws AppError.
    void NactiSoubor(const QString &path);
    // Write the content to a file in a format, by default the one it was
    // read from or last written in, atomically; throws AppError.
    void UlozSoubor(const QString &path, DocumentFormat::Id format);
    void UlozSoubor(const QString &path);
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

    // Runs when the window becomes the active document window.
    void FormActivate();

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
    QLabel *m_panels[2];
    QMenu *m_mmHlavniMenu2;
    QMenu *m_pmVyskakovaciMenu1;
    FindReplaceDialog *m_dlgNajit;
    FindReplaceDialog *m_dlgNahradit;
    DisplayedLines *m_radky;
    QString m_filePath;
    SpellUnderline *m_pravopis;
};
