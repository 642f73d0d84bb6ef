/*
 * Builds the start-up windows in order: the splash is painted first, the main window is
 * constructed while it shows, and the main window appears only once the splash is gone.
 */
#include "shell/Startup.h"

#include "encryption/fSifruj.h"
#include "shell/fHlavni.h"
#include "shell/fLogo.h"
#include "shell/fO_aplikaci.h"

#include <QApplication>
#include <QIcon>

namespace Startup {

std::unique_ptr<TfrmHlavni> run(int cekejMs, const QString &settingsFile)
{
    auto frmLogo = std::make_unique<TfrmLogo>();
    frmLogo->show();
    // Painted now: nothing else reaches the event loop before the wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/skribolo.png")));

    // The constructor waits out `cekejMs` in its own event loop, so the splash stays up that long.
    auto frmHlavni = std::make_unique<TfrmHlavni>(cekejMs);
    auto *frmAboutBox = new TfrmAboutBox(frmHlavni.get());
    auto *frmSifra = new TfrmSifra(frmHlavni.get());
    frmHlavni->NastavDialogy(frmAboutBox, frmSifra);

    frmLogo->hide();
    frmLogo.reset();

    // Before show(), so that the window opens at its kept place. Closing writes the geometry back
    // to this file; with no file, nothing is kept.
    if (!settingsFile.isEmpty())
        frmHlavni->ObnovOkno(settingsFile);
    frmHlavni->show();
    return frmHlavni;
}

} // namespace Startup
