// The main window: the frame that holds the document windows, with the
// program's menus, toolbar, clock and date, and the exit confirmation.
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class HelpViewer;
class QDialog;
class QMdiArea;

class TfrmHlavni : public QMainWindow
{
    Q_OBJECT
public:
    // The program always waits this long during start-up, with its splash up.
    static constexpr int CekejMs = 3000;

    explicit TfrmHlavni(int cekejMs = CekejMs, QWidget *parent = nullptr);
    ~TfrmHlavni() override;

    // The long-lived dialogs, created after the main window.
    void NastavDialogy(QDialog *frmAboutBox, QDialog *frmSifra);

    QMdiArea *mdiArea() const { return m_mdiArea; }
    // The help window, created at its first use: building a text browser
    // would be most of the start-up's own work.
    HelpViewer *napoveda();
    const QString &napovedaSoubor() const { return m_napovedaSoubor; }

    // Waits the start-up time while the user interface stays alive.
    void Cekej();

    // The error report of the whole program: a plain box over this window.
    void aeUdalostiAplikaceException(const QString &text);

    void itemKonec1Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormClose();

    int m_cekejMs;
    QMdiArea *m_mdiArea;
    QPointer<HelpViewer> m_napoveda;
    QString m_napovedaSoubor = QStringLiteral("NAPOVEDA.HLP");
    QPointer<QDialog> m_frmAboutBox;
    QPointer<QDialog> m_frmSifra;
};
