// The program's own start-up sequence with no wait, up to the main window's
// first paint.
#include "platform/Application.h"
#include "shell/Startup.h"
#include "shell/fHlavni.h"
#include "startup_child.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    const auto frmHlavni = Startup::run(0);
    FirstPaint paint(frmHlavni.get());
    return app.exec();
}
