// Skribolo's entry point: the command line, the start-up sequence, then the
// message loop until the main window closes.
#include "platform/Application.h"
#include "platform/QtTranslation.h"
#include "documents/RecoveryStore.h"
#include "shell/Autosave.h"
#include "shell/CommandLine.h"
#include "shell/SingleInstance.h"
#include "shell/Startup.h"
#include "shell/fHlavni.h"

#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    const CommandLine prikazy = CommandLine::parse(QCoreApplication::arguments(), QDir::currentPath());
    if (prikazy.exitCode) {
        std::fputs(prikazy.output.toLocal8Bit().constData(), prikazy.toStandardError ? stderr : stdout);
        return *prikazy.exitCode;
    }
    // A program already running takes the files, and this start ends, before
    // it loads anything it would only need for windows of its own.
    SingleInstance instance;
    if (instance.handOver(prikazy.files))
        return 0;
    // Before any window: the standard dialogs and buttons take their texts
    // when they are built.
    QtTranslation::install();
    const auto frmHlavni = Startup::run(TfrmHlavni::CekejMs, RecentFiles::defaultSettingsFile());
    frmHlavni->nedavneSoubory().setSettingsFile(RecentFiles::defaultSettingsFile());
    frmHlavni->ZobrazNedavne();
    // Unsaved documents are kept against a crash in the user's state folder.
    RecoveryStore obnova;
    std::unique_ptr<Autosave> autosave;
    if (obnova.begin())
        autosave = std::make_unique<Autosave>(*frmHlavni, obnova);
    // Once the loop runs, so the main window is up behind any question.
    QTimer::singleShot(0, frmHlavni.get(), [&] {
        if (autosave)
            autosave->offerRestore();
        frmHlavni->OtevritSoubory(prikazy.files);
        instance.setReceiver([&](const QStringList &soubory) {
            if (frmHlavni->isMinimized())
                frmHlavni->showNormal();
            frmHlavni->raise();
            frmHlavni->activateWindow();
            frmHlavni->OtevritSoubory(soubory);
        });
    });
    const int konec = app.exec();
    // Ended normally, whatever was left unsaved: no recovery files stay.
    if (autosave)
        autosave->finish();
    return konec;
}
