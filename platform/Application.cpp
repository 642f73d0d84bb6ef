#include "platform/Application.h"

#include "platform/ErrorReport.h"

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // No display name: on X11 Qt would add " — " and it to every window
    // title that does not already end in it, the message boxes' included.
    setApplicationName(QStringLiteral("skribolo"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorReport::report(std::current_exception());
        return false;
    }
}
