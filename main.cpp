// Skribolo's entry point.
#include "platform/Application.h"

#include <QMainWindow>

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Skribolo"));
    window.show();
    return app.exec();
}
