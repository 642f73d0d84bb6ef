// The main window: the frame that holds the document windows, with the
// program's menus, toolbar, clock and date, the common dialogs, the exit
// confirmation and the error report. Its file, print, view and formatting
// commands are carried out by units of their own (FileCommands, PrintCommands,
// ViewCommands, FormatCommands), which see the window only as a DocumentFrame.
#pragma once

#include "shell/DocumentFrame.h"
#include "shell/RecentFiles.h"
#include "shell/ImageList.h"
#include "shell/MainWindowTables.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <unordered_map>

class HelpViewer;
class LongWork;
class MenuHelp;
class QColorDialog;
class QComboBox;
class QDialog;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class FileCommands;
class FormatCommands;
class ProtectionCommands;
class InsertCommands;
class ParagraphCommands;
class PrintCommands;
class ViewCommands;
class QFileDialog;
class QFontDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QKeySequence;
class QAction;
class QMenu;
class QPageSetupDialog;
class QPrintDialog;
class QTimer;
class TfrmDite;
class SpellChecker;

class TfrmHlavni : public QMainWindow, private DocumentFrame
{
    Q_OBJECT
public:
    // The program always waits this long during start-up, with its splash up.
    static constexpr int CekejMs = 3000;
    using ZdrojCasu = std::function<QDateTime()>;

    // `hodiny` tells the clock and the date panel the time (the system's when empty).
    explicit TfrmHlavni(int cekejMs = CekejMs, ZdrojCasu hodiny = {}, QWidget *parent = nullptr);
    ~TfrmHlavni() override;

    // The long-lived dialogs, created after the main window.
    void NastavDialogy(QDialog *frmAboutBox, QDialog *frmSifra);

    // --- What the document windows use ---
    const ImageList &listSeznamObrazku() const { return m_listSeznamObrazku; }
    // Spell checking, shared by every document of the run.
    SpellChecker &pravopis() const { return *m_pravopis; }
    // The caption rule: "Skribolo - " + the active document's caption, or
    // "Skribolo" without documents.
    void NastavTitulek(const QString &titulekDokumentu);
    void NastavTitulek();
    // Enables the commands that need a document (after New and Open).
    void AktivujTlacitka();
    // Disables the commands that need a document and restores the caption
    // (when the last document closes).
    void DeaktivujTlacitka();
    // F1 on a highlighted item of this menu opens the item's help topic.
    void SledujNapovedu(QWidget *menu);

    // The active document window, or none. A dialog in front does not change it.
    TfrmDite *aktivniDokument() const;
    // Every document window, in the order they were made.
    QList<TfrmDite *> dokumenty() const;
    // Brings a document window to the front, its editor taking the keys.
    void AktivujDokument(TfrmDite *dite);
    // How many document windows there are (one that is closing included).
    int PocetDokumentu() const { return documentCount(); }
    // Long work for a document window, shown in the status bar once it has
    // taken half a second (LongWork): runs the event loop until the work
    // calls `hotovo`, or until Esc when it can be given up (then false).
    // `zacni` is given the two calls, `promile` telling how far it has got.
    struct Prubeh
    {
        std::function<void()> hotovo;
        std::function<void(int)> promile;
    };
    bool PockejNaPraci(const QString &co, bool prerusitelna, QWidget *okno,
                       const std::function<void(const Prubeh &)> &zacni);
    // Work that goes on between events while nobody waits for it (the
    // spelling pass), shown the same way: each call tells how far it has
    // got; the end, or `prace` going, takes it down.
    void UkazPrubeh(QObject *prace, const QString &co, int promile);
    void SkonciPrubeh(QObject *prace);
    // Shows a font name in the font name box without applying it.
    void ZobrazDruhPisma(const QString &rodina);
    // True when Save may write the active document without asking for a name.
    bool FMaSoubor = false;

    // The common dialogs, created at their first use.
    QFileDialog *dlgOtevrit();
    QFileDialog *dlgUlozit();
    QPrintDialog *dlgTisknout();
    QPageSetupDialog *dlgTiskNastaveni();
    QFileDialog *dlgExportPdf();
    QFontDialog *dlgVyberPisma();
    QColorDialog *dlgVyberBarvy();

    // The help window, created at its first use: building a text browser
    // would be most of the start-up's own work.
    HelpViewer *napoveda();
    const QString &napovedaSoubor() const { return m_napovedaSoubor; }

    // Fills the font name box from these families (start-up passes the
    // installed ones) and selects its 63rd entry, or none when it has fewer.
    void NaplnDruhyPisma(const QStringList &rodiny);

    // Waits the start-up time while the user interface stays alive.
    void Cekej();
    void ZobrazDatum();
    void tmrCasovac1Timer();

    // The error report of the whole program: a plain box over this window.
    void aeUdalostiAplikaceException(const QString &text);

    // Opens files as "Otevřít" does, each in a window of its own: from the
    // command line, another start of the program and drops. A file that
    // cannot be read is reported and the others still open.
    void OtevritSoubory(const QStringList &cesty);

    // The files last opened or saved, listed in "&Soubor" above "K&onec".
    // Kept in memory until start-up gives it the user's settings file.
    RecentFiles &nedavneSoubory();
    // A document restored from a recovery file: its own caption and path,
    // and changed, since its changes were never saved. `ztraty` are what its
    // own file held that saving would drop, so that saving still asks first.
    TfrmDite *ObnovDokument(const QString &soubor, const QString &cesta, const QString &titulek,
                            unsigned ztraty = 0);
    void ZobrazNedavne();

    // The window's size, place, maximised state and tiling mode: taken from
    // the user's settings file, and kept there at every exit.
    void ObnovOkno(const QString &nastaveni);
    Qt::Orientation rezimDlazdic() const { return m_rezimDlazdic; }

    // --- Command handlers ---
    void itemNovy1Click();
    void itemOtevt1Click();
    void btnOtevritClick();
    void itemUlozit1Click();
    void itemUlozitJako1Click();
    void btnUlozitJakoClick();
    void itemZavritClick();
    void itemNastavitHesloClick();
    void itemOdebratHesloClick();
    void itemNedavnyClick(const QString &cesta);
    void itemTiskNastaveni1Click();
    void itemNahledTiskuClick();
    void itemTisk1Click();
    void itemExportPdfClick();
    void itemPriblizitClick();
    void itemOddalitClick();
    void itemSkutecnaVelikostClick();
    void itemStatistikaClick();
    void itemKonec1Click();
    void itemPsmo1Click();
    void itemKaskadaClick();
    void itemDlazdiceHClick();
    void itemDlazdiceVClick();
    void itemSifruj1Click();
    void itemOaplikaci1Click();
    void itemObsahClick();
    void btnTucneClick();
    void btnKurzivaClick();
    void btnPodtrzeneClick();
    void btnPreskrtnuteClick();
    void btnZarovnatVlevoClick();
    void btnZarovnatDoprostredClick();
    void btnZarovnatDopravaClick();
    void VyberZarovnani(Qt::Alignment zvolene);
    void cbDruhPismaChange();
    void cbVelikostPismaChange();
    void btnVyberBarvyClick();
    void itemOdstavecClick();
    void btnZarovnatDoBlokuClick();
    void btnZmensitOdsazeniClick();
    void btnZvetsitOdsazeniClick();
    void btnOdrazkyClick();
    void btnCislovaniClick();
    void itemOdrazkyACislovaniClick();
    void btnHorniIndexClick();
    void btnDolniIndexClick();
    void btnZvyrazneniClick();
    void itemObrazekClick();
    void itemTabulkaClick();
    void itemDatumACasClick();
    void itemZalomeniStrankyClick();
    void itemSpecialniZnakClick();
    // The units behind them, for the dialogs' tests.
    ParagraphCommands &odstavce() { return *m_odstavce; }
    InsertCommands &vlozit() { return *m_vlozit; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The frame's own controls: the document windows and the rest of the
    // program reach them only through the named calls above.
    QMdiArea *mdiArea() const { return m_mdiArea; }
    QComboBox *cbDruhPisma() const { return m_cbDruhPisma; }
    QComboBox *cbVelikostPisma() const { return m_cbVelikostPisma; }

    // The frame as the command units see it.
    QWidget *frameWindow() override { return this; }
    TfrmDite *activeDocument() const override { return aktivniDokument(); }
    TfrmDite *newDocumentWindow() override;
    int documentCount() const override;
    QList<TfrmDite *> documents() const override { return dokumenty(); }
    void activateDocument(TfrmDite *document) override { AktivujDokument(document); }
    void showCaption(const QString &documentCaption) override { NastavTitulek(documentCaption); }
    void showCaption() override { NastavTitulek(); }
    void enableDocumentCommands() override { AktivujTlacitka(); }
    bool hasFile() const override { return FMaSoubor; }
    void setHasFile(bool hasFile) override { FMaSoubor = hasFile; }

    void FormCreate();
    void FormClose();
    void VytvorMenu();
    void NajdiSkupinu();
    void VytvorListu();
    void Dlazdice(Qt::Orientation rezim);
    void SloucitMenu(QMdiSubWindow *okno);
    QAction *dalsiSeStejnymPismenem(QAction *od, const QKeySequence &pismeno) const;
    void zvyrazniNaListe(QAction *polozka);
    QDateTime ted() const;

    int m_cekejMs;
    ZdrojCasu m_hodiny;
    ImageList m_listSeznamObrazku;
    QMdiArea *m_mdiArea;
    QComboBox *m_cbDruhPisma = nullptr;
    QComboBox *m_cbVelikostPisma = nullptr;
    QLabel *m_pnlUkazCas = nullptr;
    QLabel *m_pnlUkazDatum = nullptr;
    QTimer *m_tmrCasovac1;
    SpellChecker *m_pravopis;
    MenuHelp *m_napovedaMenu;
    QMenu *m_itemFormat = nullptr;
    QPointer<QMenu> m_sloucene;
    QPointer<TfrmDite> m_aktivni; // the document whose activation ran last
    QMenu *m_itemSoubor = nullptr;
    MainWindowTables::Group m_aktivace, m_deaktivace;
    QAction *m_itemUlozit1 = nullptr;
    QPointer<QAction> m_predAlt; // the bar's item open or highlighted when Alt went down
    Qt::Orientation m_rezimDlazdic = Qt::Horizontal;
    QString m_nastaveniOkna;
    void UlozOkno() const;

    QPointer<HelpViewer> m_napoveda;
    QString m_napovedaSoubor = QStringLiteral("NAPOVEDA.HLP");
    QPointer<QDialog> m_frmAboutBox;
    QPointer<QDialog> m_frmSifra;

    std::unique_ptr<FileCommands> m_soubory;
    std::unique_ptr<FormatCommands> m_format;
    std::unique_ptr<ProtectionCommands> m_ochrana;
    std::unique_ptr<ParagraphCommands> m_odstavce;
    std::unique_ptr<InsertCommands> m_vlozit;
    std::unique_ptr<PrintCommands> m_tisk;
    std::unique_ptr<ViewCommands> m_zobrazeni;
    std::unordered_map<QObject *, std::unique_ptr<LongWork>> m_prubehy;
};
