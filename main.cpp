// Skribolo's entry point: the start-up sequence, then the message loop until
// the main window closes.
#include "platform/Application.h"
#include "shell/Startup.h"
#include "shell/fHlavni.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    const auto frmHlavni = Startup::run(TfrmHlavni::CekejMs);
    return app.exec();
}
