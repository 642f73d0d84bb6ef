// The baseline: the smallest Qt program with one window, up to its first paint.
#include "startup_child.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Skribolo"));
    FirstPaint paint(&window);
    window.show();
    return app.exec();
}
