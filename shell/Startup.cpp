#include "shell/Startup.h"

#include "platform/MessageBoxes.h"
#include "shell/fHlavni.h"
#include "shell/fLogo.h"
#include "shell/fO_aplikaci.h"

#include <QApplication>
#include <QIcon>

namespace Startup {

std::unique_ptr<TfrmHlavni> run(int cekejMs)
{
    auto frmLogo = std::make_unique<TfrmLogo>();
    frmLogo->show();
    // Painted now: nothing else reaches the event loop before the wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QApplication::setApplicationDisplayName(MessageBoxes::applicationTitle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/skribolo.png")));

    auto frmHlavni = std::make_unique<TfrmHlavni>(cekejMs);
    auto *frmAboutBox = new TfrmAboutBox(frmHlavni.get());
    // The encryption dialog joins here once it exists (encryption/fSifruj.h):
    //     auto *frmSifra = new TfrmSifra(frmHlavni.get());
    QDialog *frmSifra = nullptr;
    frmHlavni->NastavDialogy(frmAboutBox, frmSifra);

    frmLogo->hide();
    frmLogo.reset();

    frmHlavni->show();
    return frmHlavni;
}

} // namespace Startup
