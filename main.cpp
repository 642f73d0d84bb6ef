// Skribolo's entry point: the start-up sequence, then the message loop until
// the main window closes.
#include "platform/Application.h"
#include "platform/QtTranslation.h"
#include "shell/Startup.h"
#include "shell/fHlavni.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    // Before any window: the standard dialogs and buttons take their texts
    // when they are built.
    QtTranslation::install();
    const auto frmHlavni = Startup::run(TfrmHlavni::CekejMs);
    return app.exec();
}
